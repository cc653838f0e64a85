#ifndef SAMPLE_NOTE_VIEW_H
#define SAMPLE_NOTE_VIEW_H

#include <Mime.h>
#include <View.h>

// The note's replicant, drawn from what it archives.
class _EXPORT SampleNoteView : public BView {
public:
	SampleNoteView(BRect frame, const char* name, const char* addOn);
	SampleNoteView(BMessage* archive);
	virtual ~SampleNoteView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	// What the sample's About box says it is.
	static const char* About();

	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);

private:
	char fAddOn[B_MIME_TYPE_LENGTH];
};

#endif // SAMPLE_NOTE_VIEW_H
