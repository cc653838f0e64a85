#ifndef X_HEADER_LIST_ITEM_H
#define X_HEADER_LIST_ITEM_H

#include <GraphicsDefs.h>
#include <ListItem.h>

// The title bar above one shelf's rows: white text on a colour of its own.
// It is disabled for all its life.
class xHeaderListItem : public BListItem {
public:
	xHeaderListItem(const char* text, rgb_color color);
	virtual ~xHeaderListItem();

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	virtual void Update(BView* owner, const BFont* font);

	char* fText;
	// From the bottom of the frame up to the title's baseline.
	int32 fBaselineOffset;
	rgb_color fColor;
};

#endif // X_HEADER_LIST_ITEM_H
