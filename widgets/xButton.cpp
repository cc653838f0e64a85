#include "xButton.h"

#include <math.h>

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <Resources.h>
#include <String.h>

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
	delete fBitmap;
	fBitmap = NULL;

	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return;

	size_t size;
	const void* data = resources->LoadResource('BBMP', Label(), &size);
	if (data == NULL)
		return;

	BMessage* archive = new BMessage();
	if (archive->Unflatten((const char*)data) == B_OK)
		fBitmap = new BBitmap(archive);
	delete archive;

	// A damaged archive leaves the button without a picture.
	if (fBitmap != NULL && !fBitmap->IsValid()) {
		delete fBitmap;
		fBitmap = NULL;
	}
}
