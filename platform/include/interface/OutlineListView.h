#ifndef _OUTLINE_LIST_VIEW_H
#define _OUTLINE_LIST_VIEW_H

#include <ListView.h>

// A list of items in a hierarchy: an item's subitems follow it, one outline
// level deeper, and show only while it is expanded. The "full list" holds
// every item; the list the view shows (BListView's) only the visible ones.
class BOutlineListView : public BListView {
public:
	BOutlineListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
	                 uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                 uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	BOutlineListView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BOutlineListView();

	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MouseUp(BPoint where);
	virtual void Draw(BRect updateRect);

	virtual bool AddUnder(BListItem* item, BListItem* underItem);
	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 fullListIndex);
	virtual bool AddList(BList* newItems);
	virtual bool AddList(BList* newItems, int32 fullListIndex);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 fullListIndex);
	virtual bool RemoveItems(int32 fullListIndex, int32 count);

	BListItem* FullListItemAt(int32 fullListIndex) const;
	int32 FullListIndexOf(BPoint point) const;
	int32 FullListIndexOf(BListItem* item) const;
	BListItem* FullListFirstItem() const;
	BListItem* FullListLastItem() const;
	bool FullListHasItem(BListItem* item) const;
	int32 FullListCountItems() const;
	int32 FullListCurrentSelection(int32 index = 0) const;
	virtual void MakeEmpty();
	bool FullListIsEmpty() const;
	void FullListDoForEach(bool (*func)(BListItem* item));
	void FullListDoForEach(bool (*func)(BListItem* item, void* arg), void* arg);

	BListItem* Superitem(const BListItem* item);

	void Expand(BListItem* item);
	void Collapse(BListItem* item);
	bool IsExpanded(int32 fullListIndex);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool focused = true);
	virtual void AllAttached();
	virtual void AllDetached();
	virtual void DetachedFromWindow();

	void FullListSortItems(int (*compareFunc)(const BListItem*, const BListItem*));
	void SortItemsUnder(BListItem* underItem, bool oneLevelOnly,
	                    int (*compareFunc)(const BListItem*, const BListItem*));
	int32 CountItemsUnder(BListItem* underItem, bool oneLevelOnly) const;
	BListItem* EachItemUnder(BListItem* underItem, bool oneLevelOnly,
	                         BListItem* (*eachFunc)(BListItem*, void*), void* arg);
	BListItem* ItemUnderAt(BListItem* underItem, bool oneLevelOnly, int32 index) const;

protected:
	virtual void ExpandOrCollapse(BListItem* underItem, bool expand);
	virtual void DrawLatch(BRect itemRect, int32 level, bool collapsed, bool highlighted,
	                       bool misTracked);

private:
	BOutlineListView(const BOutlineListView&);
	BOutlineListView& operator=(const BOutlineListView&);

	int32 _SubtreeEnd(int32 fullIndex) const;
	bool _HasSubitems(int32 fullIndex) const;
	bool _IsShown(int32 fullIndex) const;
	int32 _VisibleIndexBefore(int32 fullIndex) const;
	void _Rebuild();
	BRect _LatchFrame(BRect itemFrame, uint32 level) const;

	BList fFullList;
	// Items made from an archive, which the view deletes with itself.
	BList* fOwnedItems;
};

#endif // _OUTLINE_LIST_VIEW_H
