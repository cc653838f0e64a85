#include "ShelfHostView.h"

#include <Bitmap.h>
#include <Message.h>
#include <Shelf.h>
#include <String.h>

#include "interface/private/ShelfPrivate.h"

#include <stdio.h>

namespace {

const rgb_color kDesktopColor = {51, 102, 152, 255};
const rgb_color kTrayColor = {216, 216, 216, 255};
const rgb_color kBoxColor = {236, 236, 236, 255};
const rgb_color kBoxFrameColor = {64, 64, 64, 255};
const rgb_color kTextColor = {0, 0, 0, 255};
const rgb_color kQuietTextColor = {96, 96, 96, 255};
const rgb_color kZombieColor = {160, 160, 160, 255};

const float kMinBoxWidth = 160;
const float kMaxBoxWidth = 280;
const float kMinBoxHeight = 44;
const float kMaxBoxHeight = 160;

float clamp(float value, float low, float high)
{
	return value < low ? low : (value > high ? high : value);
}

} // namespace

ShelfHostView::ShelfHostView(BRect frame, const char* name, Style style)
    : BView(frame, name, B_FOLLOW_ALL, B_WILL_DRAW), fStyle(style), fShelf(NULL),
      fIconsGeneration(0)
{
	SetViewColor(style == kDesktopStyle ? kDesktopColor : kTrayColor);
	SetLowColor(style == kDesktopStyle ? kDesktopColor : kTrayColor);
}

ShelfHostView::~ShelfHostView() {}

void ShelfHostView::SetShelf(BShelf* shelf)
{
	fShelf = shelf;
	Invalidate();
}

BShelf* ShelfHostView::Shelf() const
{
	return fShelf;
}

void ShelfHostView::Draw(BRect)
{
	// The window has filled the view colour in already.
	SetLowColor(ViewColor());
	if (fShelf == NULL)
		return;

	// A provider installed since the last change shows at the next one.
	uint32 generation = BShelf::Private(fShelf).Generation();
	if (generation != fIconsGeneration) {
		fIcons.Clear();
		fIconsGeneration = generation;
	}

	// Live views draw themselves; on the Desktop a zombie gets its
	// placeholder, and the tray leaves it out.
	if (fStyle != kDesktopStyle || !fShelf->DisplaysZombies())
		return;
	int32 count = fShelf->CountReplicants();
	for (int32 i = 0; i < count; i++) {
		if (BShelf::Private(fShelf).IsZombie(i))
			DrawDesktopReplicant(i);
	}
}

void ShelfHostView::DrawDesktopReplicant(int32 index)
{
	uint32 id = 0;
	BMessage* archive = fShelf->ReplicantAt(index, NULL, &id);
	if (archive == NULL)
		return;
	BPoint where = BShelf::Private(fShelf).PositionAt(index);
	BRect frame;
	float width = kMinBoxWidth;
	float height = kMinBoxHeight;
	if (archive->FindRect("_frame", &frame) == B_OK) {
		width = clamp(frame.Width(), kMinBoxWidth, kMaxBoxWidth);
		height = clamp(frame.Height(), kMinBoxHeight, kMaxBoxHeight);
	}
	// Keep every replicant in sight, even one saved at a far position.
	BRect bounds = Bounds();
	where.x = clamp(where.x, bounds.left, bounds.right - width);
	where.y = clamp(where.y, bounds.top, bounds.bottom - height);
	BRect box(where.x, where.y, where.x + width, where.y + height);

	SetHighColor(kBoxColor);
	FillRect(box);
	SetHighColor(kBoxFrameColor);
	StrokeRect(box);

	const char* signature = NULL;
	archive->FindString("add_on", &signature);
	DrawIcon(signature, BPoint(box.left + 4, box.top + 4));

	const char* name = NULL;
	if (archive->FindString("_name", &name) != B_OK || name[0] == '\0')
		name = "(unnamed)";
	SetLowColor(kBoxColor);
	SetHighColor(kTextColor);
	BString label(name);
	TruncateString(&label, B_TRUNCATE_END, box.Width() - 28);
	DrawString(label.String(), BPoint(box.left + 24, box.top + 15));

	SetHighColor(kQuietTextColor);
	BString detail(signature != NULL ? signature : "no add-on");
	TruncateString(&detail, B_TRUNCATE_MIDDLE, box.Width() - 8);
	DrawString(detail.String(), BPoint(box.left + 4, box.top + 31));
	char idText[32];
	snprintf(idText, sizeof(idText), "id %u", (unsigned)id);
	DrawString(idText, BPoint(box.left + 4, box.top + 42));
}

void ShelfHostView::DrawIcon(const char* signature, BPoint where)
{
	BRect square(where.x, where.y, where.x + 15, where.y + 15);
	if (signature == NULL) {
		// Nothing says who provides it: an empty frame.
		SetHighColor(kZombieColor);
		StrokeRect(square);
		return;
	}
	const BBitmap* icon = fIcons.IconFor(signature);
	if (icon != NULL) {
		SetDrawingMode(B_OP_OVER);
		DrawBitmap(icon, where);
		SetDrawingMode(B_OP_COPY);
		return;
	}
	// A provider nobody can find: a grey square with a question mark.
	SetHighColor(kZombieColor);
	FillRect(square);
	SetHighColor(kTextColor);
	SetLowColor(kZombieColor);
	DrawString("?", BPoint(where.x + 5, where.y + 12));
}
