#ifndef _LIST_VIEW_H
#define _LIST_VIEW_H

#include <Invoker.h>
#include <List.h>
#include <ListItem.h>
#include <View.h>

class BArchivable;
class BList;
class BScrollView;

enum list_view_type { B_SINGLE_SELECTION_LIST, B_MULTIPLE_SELECTION_LIST };

// A scrolling column of BListItems with single or multiple selection.
class BListView : public BView, public BInvoker {
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
	          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	          uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	BListView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BListView();

	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focused = true);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void TargetedByScrollView(BScrollView* scrollView);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 index);
	virtual bool AddList(BList* items);
	virtual bool AddList(BList* items, int32 index);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 index);
	virtual bool RemoveItems(int32 index, int32 count);

	virtual void SetSelectionMessage(BMessage* message);
	virtual void SetInvocationMessage(BMessage* message);
	BMessage* SelectionMessage() const;
	uint32 SelectionCommand() const;
	BMessage* InvocationMessage() const;
	uint32 InvocationCommand() const;

	virtual void SetListType(list_view_type type);
	list_view_type ListType() const;

	BListItem* ItemAt(int32 index) const;
	int32 IndexOf(BPoint point) const;
	int32 IndexOf(BListItem* item) const;
	BListItem* FirstItem() const;
	BListItem* LastItem() const;
	bool HasItem(BListItem* item) const;
	int32 CountItems() const;
	virtual void MakeEmpty();
	bool IsEmpty() const;
	void DoForEach(bool (*func)(BListItem* item));
	void DoForEach(bool (*func)(BListItem* item, void* arg), void* arg);
	const BListItem** Items() const;
	void InvalidateItem(int32 index);
	void ScrollToSelection();

	void Select(int32 index, bool extend = false);
	void Select(int32 from, int32 to, bool extend = false);
	bool IsItemSelected(int32 index) const;
	int32 CurrentSelection(int32 index = 0) const;
	virtual status_t Invoke(BMessage* message = NULL);

	void DeselectAll();
	void DeselectExcept(int32 exceptFrom, int32 exceptTo);
	void Deselect(int32 index);

	virtual void SelectionChanged();

	void SortItems(int (*compare)(const void*, const void*));
	bool SwapItems(int32 a, int32 b);
	bool MoveItem(int32 from, int32 to);
	bool ReplaceItem(int32 index, BListItem* item);

	BRect ItemFrame(int32 index);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);

	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void WindowActivated(bool active);
	virtual void FrameMoved(BPoint newPosition);
	virtual void AllAttached();
	virtual void AllDetached();
	virtual status_t Perform(perform_code code, void* arg);
	virtual void ScrollTo(BPoint where);
	inline void ScrollTo(float x, float y) { ScrollTo(BPoint(x, y)); }

protected:
	// Called once the pointer, pressed on an item, moves with the button held;
	// true when the derived class started a drag of its own.
	virtual bool InitiateDrag(BPoint where, int32 index, bool wasSelected);

private:
	BListView(const BListView&);
	BListView& operator=(const BListView&);

	bool _InsertAt(BListItem* item, int32 index);
	bool _SelectOne(int32 index, bool extend, bool notify);
	bool _DeselectOne(int32 index);
	bool _DeselectAllBut(int32 from, int32 to);
	void _SelectionMessage();
	void _UpdateItem(BListItem* item);
	void _UpdateAllItems();
	void _FixupScrollBar();
	void _InvalidateFrom(int32 index);
	void _ScrollToIndex(int32 index);
	bool _Reserve(int32 count);
	void _ScriptingReply(BMessage* message, BMessage* reply, status_t error);

	BListItem** fItems;
	int32 fCount;
	int32 fCapacity;
	list_view_type fListType;
	int32 fAnchorIndex;
	BMessage* fSelectMessage;
	BScrollView* fScrollView;
	float fWidth;
	bool fInSelectionNotify;
	// Items the list made from its archive: it deletes those still in it.
	BList* fArchivedItems;
	// The press a drag may start from (fDragIndex -1: none).
	int32 fDragIndex;
	BPoint fDragWhere;
	bool fDragWasSelected;
};

#endif // _LIST_VIEW_H
