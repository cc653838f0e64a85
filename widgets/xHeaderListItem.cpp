#include "xHeaderListItem.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <Font.h>
#include <View.h>

#include "Colors.h"

xHeaderListItem::xHeaderListItem(const char* text, rgb_color color) : BListItem(0, true)
{
	fColor = color;
	fText = strdup(text != NULL ? text : "");
	fBaselineOffset = 0;
	// A header is a title, never something to select or delete.
	SetEnabled(false);
}

xHeaderListItem::~xHeaderListItem()
{
	free(fText);
}

void xHeaderListItem::DrawItem(BView* owner, BRect frame, bool /*complete*/)
{
	owner->SetLowColor(fColor);
	owner->FillRect(frame, B_SOLID_LOW);
	owner->SetHighColor(kWhite);
	owner->MovePenTo(frame.left + 4, frame.bottom - fBaselineOffset);
	owner->DrawString(fText);
}

void xHeaderListItem::Update(BView* /*owner*/, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);

	SetHeight(ceil((double)height.ascent + (double)height.descent + (double)height.leading) + 2);
	fBaselineOffset = (int32)ceil(height.descent);
}
