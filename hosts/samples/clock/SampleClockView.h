#ifndef SAMPLE_CLOCK_VIEW_H
#define SAMPLE_CLOCK_VIEW_H

#include <Mime.h>
#include <View.h>

class BMessageRunner;

// The clock's replicant: the time of day, redrawn once a second, and a bar
// that fills as the minute goes.
class _EXPORT SampleClockView : public BView {
public:
	SampleClockView(BRect frame, const char* name, const char* addOn);
	SampleClockView(BMessage* archive);
	virtual ~SampleClockView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	// What the sample's About box says it is.
	static const char* About();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);

private:
	void _StartTicking();

	char fAddOn[B_MIME_TYPE_LENGTH];
	BMessageRunner* fTicker;
};

#endif // SAMPLE_CLOCK_VIEW_H
