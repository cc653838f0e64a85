#include "SampleClockView.h"

#include <AppDefs.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <Window.h>

#include "SampleAbout.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

const uint32 kTick = 'tick';
const uint32 kFirstTick = 'tck1';

SampleClockView::SampleClockView(BRect frame, const char* name, const char* addOn)
    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW), fTicker(NULL)
{
	strncpy(fAddOn, addOn != NULL ? addOn : "", sizeof(fAddOn) - 1);
	fAddOn[sizeof(fAddOn) - 1] = '\0';
	SetViewColor(255, 255, 232);
}

SampleClockView::SampleClockView(BMessage* archive) : BView(archive), fTicker(NULL)
{
	fAddOn[0] = '\0';
}

SampleClockView::~SampleClockView()
{
	delete fTicker;
}

BArchivable* SampleClockView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "SampleClockView"))
		return NULL;
	return new SampleClockView(archive);
}

status_t SampleClockView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && fAddOn[0] != '\0')
		status = archive->AddString("add_on", fAddOn);
	return status;
}

const char* SampleClockView::About()
{
	return "The time of day, redrawn once a second, and a bar that fills as the minute goes.";
}

void SampleClockView::AttachedToWindow()
{
	_StartTicking();
}

void SampleClockView::DetachedFromWindow()
{
	delete fTicker;
	fTicker = NULL;
}

void SampleClockView::Draw(BRect)
{
	BRect bounds = Bounds();
	time_t now = time(NULL);
	struct tm local;
	localtime_r(&now, &local);

	SetHighColor(96, 96, 96);
	StrokeRect(bounds);
	char text[16];
	snprintf(text, sizeof(text), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
	SetHighColor(0, 0, 0);
	SetLowColor(ViewColor());
	if (bounds.Height() < 30) {
		// One row, as in the Deskbar's tray: the time alone.
		SetFontSize(10);
		DrawString(text, BPoint(bounds.left + 3, bounds.bottom - 4));
		return;
	}
	SetFontSize(18);
	DrawString(text, BPoint(bounds.left + 10, bounds.top + 26));

	// The minute's bar: one step a second.
	BRect bar(bounds.left + 8, bounds.bottom - 12, bounds.right - 8, bounds.bottom - 6);
	SetHighColor(200, 200, 200);
	FillRect(bar);
	bar.right = bar.left + (bar.Width() * local.tm_sec) / 59;
	SetHighColor(40, 90, 200);
	FillRect(bar);
}

void SampleClockView::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kFirstTick: {
		// From the turn of this second on, a message a second.
		delete fTicker;
		BMessage tick(kTick);
		fTicker = new BMessageRunner(BMessenger(this), &tick, 1000000);
		Invalidate();
		break;
	}
	case kTick:
		Invalidate();
		break;
	case B_ABOUT_REQUESTED:
		// The dragger's "About" item, here or on a shelf.
		show_sample_about(Name(), About());
		break;
	default:
		BView::MessageReceived(message);
	}
}

void SampleClockView::_StartTicking()
{
	// The first tick waits for the turn of the second, as the clock's face
	// does; clocks on one shelf then tick together and are drawn together.
	struct timeval now;
	gettimeofday(&now, NULL);
	bigtime_t toNextSecond = 1000000 - now.tv_usec;
	BMessage first(kFirstTick);
	delete fTicker;
	fTicker = new BMessageRunner(BMessenger(this), &first, toNextSecond, 1);
}
