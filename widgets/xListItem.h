#ifndef X_LIST_ITEM_H
#define X_LIST_ITEM_H

#include <ListItem.h>

class BBitmap;

// A row of the replicant list: the mini icon of the replicant's application
// and the replicant's name. The row is known by its replicant id and shelf
// target, which the window reads directly.
class xListItem : public BListItem {
public:
	xListItem(const char* text, BBitmap* icon, int32 id, int32 target);
	virtual ~xListItem();

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	virtual void Update(BView* owner, const BFont* font);

	char* fText;
	BBitmap* fBitmap;
	int32 fId;
	int32 fTarget;
	// From the bottom of the frame up to the text's baseline.
	int32 fBaselineOffset;
	// From the top of the frame down to the icon's top.
	int32 fIconOffset;
};

#endif // X_LIST_ITEM_H
