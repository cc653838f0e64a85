#include "xButton.h"

#include <math.h>

#include <Bitmap.h>
#include <String.h>

#include "ArchivedBitmap.h"

xButton::xButton(BRect frame, const char* name, const char* label, BMessage* message)
    : BButton(frame, name, label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      fBitmap(NULL), fBitmapTop(0)
{
	// The picture is named after the label as given, before it is padded.
	LoadBitmap();

	// Leading spaces keep the label clear of the picture at the left end.
	int32 spaces = 0;
	float spaceWidth = StringWidth(" ");
	if (spaceWidth > 0)
		spaces = (int32)floor(20 / spaceWidth);

	BString padded;
	if (spaces > 0)
		padded.SetTo(' ', spaces);
	padded.Append(label);
	SetLabel(padded.String());
}

xButton::~xButton()
{
	delete fBitmap;
}

void xButton::Draw(BRect updateRect)
{
	BButton::Draw(updateRect);

	MovePenTo(8, fBitmapTop);
	// A disabled button's picture is blended into its face.
	SetDrawingMode(IsEnabled() ? B_OP_ALPHA : B_OP_BLEND);
	if (fBitmap != NULL)
		DrawBitmap(fBitmap);
	SetDrawingMode(B_OP_COPY);
}

void xButton::ResizeToPreferred()
{
	float width;
	float height;
	GetPreferredSize(&width, &height);
	if (height < 26)
		height = 26;

	ResizeTo(width, height);
	fBitmapTop = height * 0.5 - 8;
}

void xButton::LoadBitmap()
{
	// A missing or damaged picture leaves the button without one.
	delete fBitmap;
	fBitmap = load_archived_bitmap(Label());
}
