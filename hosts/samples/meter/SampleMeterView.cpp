#include "SampleMeterView.h"

#include <AppDefs.h>
#include <Message.h>

#include "SampleAbout.h"

#include <string.h>

SampleMeterView::SampleMeterView(BRect frame, const char* name, const char* addOn)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW)
{
	strncpy(fAddOn, addOn != NULL ? addOn : "", sizeof(fAddOn) - 1);
	fAddOn[sizeof(fAddOn) - 1] = '\0';
	SetViewColor(232, 240, 232);
}

SampleMeterView::SampleMeterView(BMessage* archive) : BView(archive)
{
	fAddOn[0] = '\0';
}

SampleMeterView::~SampleMeterView() {}

BArchivable* SampleMeterView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "SampleMeterView"))
		return NULL;
	return new SampleMeterView(archive);
}

status_t SampleMeterView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && fAddOn[0] != '\0')
		status = archive->AddString("add_on", fAddOn);
	return status;
}

const char* SampleMeterView::About()
{
	return "A level meter of five bars, the louder ones redder.";
}

void SampleMeterView::Draw(BRect)
{
	// Five bars of a level meter, the louder ones redder.
	BRect bounds = Bounds();
	SetHighColor(96, 96, 96);
	StrokeRect(bounds);
	float width = (bounds.Width() - 12) / 5;
	for (int i = 0; i < 5; i++) {
		float height = (bounds.Height() - 12) * (i + 1) / 5;
		BRect bar(bounds.left + 6 + i * width, bounds.bottom - 6 - height,
		          bounds.left + 6 + (i + 1) * width - 3, bounds.bottom - 6);
		SetHighColor(60 + i * 45, 180 - i * 25, 60);
		FillRect(bar);
	}
}

void SampleMeterView::MessageReceived(BMessage* message)
{
	if (message->what == B_ABOUT_REQUESTED) {
		// The dragger's "About" item, here or on a shelf.
		show_sample_about(Name(), About());
		return;
	}
	BView::MessageReceived(message);
}
