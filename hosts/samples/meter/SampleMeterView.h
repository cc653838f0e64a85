#ifndef SAMPLE_METER_VIEW_H
#define SAMPLE_METER_VIEW_H

#include <Mime.h>
#include <View.h>

// The meter's replicant, drawn from what it archives.
class _EXPORT SampleMeterView : public BView {
public:
	SampleMeterView(BRect frame, const char* name, const char* addOn);
	SampleMeterView(BMessage* archive);
	virtual ~SampleMeterView();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	// What the sample's About box says it is.
	static const char* About();

	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);

private:
	char fAddOn[B_MIME_TYPE_LENGTH];
};

#endif // SAMPLE_METER_VIEW_H
