#include "SampleNoteView.h"

#include <AppDefs.h>
#include <Message.h>

#include "SampleAbout.h"

#include <string.h>

SampleNoteView::SampleNoteView(BRect frame, const char* name, const char* addOn)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW)
{
	strncpy(fAddOn, addOn != NULL ? addOn : "", sizeof(fAddOn) - 1);
	fAddOn[sizeof(fAddOn) - 1] = '\0';
	SetViewColor(255, 244, 160);
}

SampleNoteView::SampleNoteView(BMessage* archive) : BView(archive)
{
	fAddOn[0] = '\0';
}

SampleNoteView::~SampleNoteView() {}

BArchivable* SampleNoteView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "SampleNoteView"))
		return NULL;
	return new SampleNoteView(archive);
}

status_t SampleNoteView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && fAddOn[0] != '\0')
		status = archive->AddString("add_on", fAddOn);
	return status;
}

const char* SampleNoteView::About()
{
	return "A yellow note with its name written on it.";
}

void SampleNoteView::Draw(BRect)
{
	// A yellow note with its name written on it and a few ruled lines.
	BRect bounds = Bounds();
	SetHighColor(200, 180, 80);
	StrokeRect(bounds);
	SetHighColor(60, 50, 20);
	SetLowColor(ViewColor());
	DrawString(Name() != NULL ? Name() : "", BPoint(bounds.left + 8, bounds.top + 16));
	SetHighColor(220, 200, 110);
	for (float y = bounds.top + 30; y < bounds.bottom - 4; y += 12)
		StrokeLine(BPoint(bounds.left + 6, y), BPoint(bounds.right - 6, y));
}

void SampleNoteView::MessageReceived(BMessage* message)
{
	if (message->what == B_ABOUT_REQUESTED) {
		// The dragger's "About" item, here or on a shelf.
		show_sample_about(Name(), About());
		return;
	}
	BView::MessageReceived(message);
}
