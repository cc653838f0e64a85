#include "xListItem.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Bitmap.h>
#include <Font.h>
#include <View.h>

#include "Colors.h"

xListItem::xListItem(const char* text, BBitmap* icon, int32 id, int32 target) : BListItem(0, true)
{
	fText = strdup(text != NULL ? text : "");
	// A replicant whose icon could not be found has none; its row then
	// leaves the icon area to the background.
	fBitmap = icon != NULL ? new BBitmap(icon, false, false) : NULL;
	fId = id;
	fTarget = target;
	fBaselineOffset = 0;
	fIconOffset = 0;
}

xListItem::~xListItem()
{
	free(fText);
	delete fBitmap;
}

void xListItem::DrawItem(BView* owner, BRect frame, bool /*complete*/)
{
	rgb_color background = IsSelected() ? kHighlight : owner->ViewColor();
	owner->SetLowColor(background);
	owner->FillRect(frame, B_SOLID_LOW);

	owner->SetDrawingMode(B_OP_ALPHA);
	if (fBitmap != NULL)
		owner->DrawBitmap(fBitmap, BPoint(frame.left + 4, frame.top + fIconOffset));
	owner->SetDrawingMode(B_OP_COPY);

	owner->MovePenTo(frame.left + 28, frame.bottom - fBaselineOffset);
	owner->SetHighColor(IsEnabled() ? kBlack : kMedGrey);
	owner->DrawString(fText);
}

void xListItem::Update(BView* /*owner*/, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);

	// The row is never lower than the icon needs; the leading does not count.
	double textHeight = ceil((double)height.ascent + (double)height.descent);
	SetHeight(textHeight < 20 ? 20 : textHeight);

	fBaselineOffset = (int32)ceil(height.descent) + 2;
	fIconOffset = (int32)((Height() - 16) * 0.5);
}
