#include <ListView.h>

#include <List.h>
#include <Message.h>
#include <OS.h>
#include <PropertyInfo.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char* const kListViewSuite = "suite/vnd.Be-list-view";

bool is_scripting_command(uint32 what)
{
	return what == B_GET_PROPERTY || what == B_SET_PROPERTY || what == B_COUNT_PROPERTIES ||
	       what == B_EXECUTE_PROPERTY;
}

int32 current_modifiers(BView* view)
{
	int32 value = 0;
	BWindow* window = view->Window();
	BMessage* message = window != NULL ? window->CurrentMessage() : NULL;
	if (message == NULL || message->FindInt32("modifiers", &value) != B_OK)
		value = static_cast<int32>(modifiers());
	return value;
}

// The list view suite, as the platform publishes it.
property_info sListViewProperties[] = {
    {"Item",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the number of BListItems currently in the list.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Item",
     {B_EXECUTE_PROPERTY, 0},
     {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER,
      0},
     "Select and invoke the specified items, first removing any existing selection.",
     0,
     {},
     {},
     {}},
    {"Selection",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns int32 count of items in the selection.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Selection",
     {B_EXECUTE_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Invoke items in selection.",
     0,
     {},
     {},
     {}},
    {"Selection",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns int32 indices of all items in the selection.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Selection",
     {B_SET_PROPERTY, 0},
     {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER,
      0},
     "Extends current selection or deselects specified items. Boolean field \"data\" chooses "
     "selection or deselection.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Selection",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Select or deselect all items in the selection. Boolean field \"data\" chooses selection or "
     "deselection.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {}};

} // namespace

BListView::BListView(BRect frame, const char* name, list_view_type type, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), fItems(NULL), fCount(0), fCapacity(0),
      fListType(type), fAnchorIndex(-1), fSelectMessage(NULL), fScrollView(NULL), fWidth(-1),
      fInSelectionNotify(false), fArchivedItems(NULL), fDragIndex(-1), fDragWasSelected(false)
{
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
}

BListView::BListView(BMessage* archive)
    : BView(archive), fItems(NULL), fCount(0), fCapacity(0), fListType(B_SINGLE_SELECTION_LIST),
      fAnchorIndex(-1), fSelectMessage(NULL), fScrollView(NULL), fWidth(-1),
      fInSelectionNotify(false), fArchivedItems(NULL), fDragIndex(-1), fDragWasSelected(false)
{
	if (archive == NULL)
		return;
	int32 type;
	if (archive->FindInt32("_lv_type", &type) == B_OK && type == B_MULTIPLE_SELECTION_LIST)
		fListType = B_MULTIPLE_SELECTION_LIST;
	BMessage message;
	if (archive->FindMessage("_msg", &message) == B_OK)
		SetSelectionMessage(new BMessage(message));
	if (archive->FindMessage("_2nd_msg", &message) == B_OK)
		SetInvocationMessage(new BMessage(message));
	// Items archived with deep; one whose class is unknown here is left out.
	BMessage itemArchive;
	for (int32 i = 0; archive->FindMessage("_l_items", i, &itemArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BListItem* item = dynamic_cast<BListItem*>(object);
		if (item == NULL || !AddItem(item)) {
			delete object;
			continue;
		}
		if (fArchivedItems == NULL)
			fArchivedItems = new BList;
		fArchivedItems->AddItem(item);
	}
}

BArchivable* BListView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BListView"))
		return NULL;
	return new BListView(archive);
}

status_t BListView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("_lv_type", (int32)fListType);
	if (status == B_OK && fSelectMessage != NULL)
		status = archive->AddMessage("_msg", fSelectMessage);
	if (status == B_OK && InvocationMessage() != NULL)
		status = archive->AddMessage("_2nd_msg", InvocationMessage());
	for (int32 i = 0; deep && status == B_OK && i < fCount; i++) {
		BMessage itemArchive;
		if (ItemAt(i)->Archive(&itemArchive, true) == B_OK)
			status = archive->AddMessage("_l_items", &itemArchive);
	}
	return status;
}

BListView::~BListView()
{
	// Bars that scroll this list must not keep pointing at it.
	if (BScrollBar* bar = ScrollBar(B_VERTICAL))
		bar->SetTarget(static_cast<BView*>(NULL));
	if (BScrollBar* bar = ScrollBar(B_HORIZONTAL))
		bar->SetTarget(static_cast<BView*>(NULL));
	// The items belong to whoever added them; only the list itself goes.
	if (fArchivedItems != NULL) {
		for (int32 i = 0; i < fArchivedItems->CountItems(); i++) {
			BListItem* item = static_cast<BListItem*>(fArchivedItems->ItemAt(i));
			if (HasItem(item))
				delete item;
		}
		delete fArchivedItems;
	}
	free(fItems);
	delete fSelectMessage;
}

// #pragma mark - Hooks

void BListView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (!Messenger().IsValid())
		SetTarget(Window());
	_UpdateAllItems();
	_FixupScrollBar();
}

void BListView::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BListView::Draw(BRect updateRect)
{
	if (Bounds().Width() != fWidth) {
		_UpdateAllItems();
		_FixupScrollBar();
	}

	float top = 0;
	for (int32 i = 0; i < fCount; i++) {
		BListItem* item = fItems[i];
		if (!item->fUpdated)
			_UpdateItem(item);
		BRect frame(Bounds().left, top, Bounds().right, top + item->Height());
		top = frame.bottom + 1;
		if (frame.bottom < updateRect.top)
			continue;
		if (frame.top > updateRect.bottom)
			break;
		item->DrawItem(this, frame, true);
	}
}

void BListView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	if (newWidth != fWidth) {
		_UpdateAllItems();
		Invalidate();
	}
	_FixupScrollBar();
}

void BListView::TargetedByScrollView(BScrollView* scrollView)
{
	fScrollView = scrollView;
	BView::TargetedByScrollView(scrollView);
}

void BListView::SetFont(const BFont* font, uint32 mask)
{
	BView::SetFont(font, mask);
	if (Window() == NULL)
		return;
	_UpdateAllItems();
	_FixupScrollBar();
	Invalidate();
}

void BListView::MakeFocus(bool focused)
{
	if (focused == IsFocus())
		return;
	BView::MakeFocus(focused);
	// The list shows its focus by the scroll view's frame.
	if (fScrollView != NULL)
		fScrollView->SetBorderHighlighted(focused);
}

void BListView::MouseDown(BPoint where)
{
	if ((Flags() & B_NAVIGABLE) != 0 && !IsFocus())
		MakeFocus(true);

	int32 index = IndexOf(where);
	if (index < 0 || !fItems[index]->IsEnabled())
		return;

	fDragIndex = index;
	fDragWhere = where;
	fDragWasSelected = fItems[index]->IsSelected();

	int32 clicks = 1;
	BWindow* window = Window();
	BMessage* message = window != NULL ? window->CurrentMessage() : NULL;
	if (message != NULL && message->FindInt32("clicks", &clicks) != B_OK)
		clicks = 1;

	if (fListType == B_MULTIPLE_SELECTION_LIST) {
		int32 mods = current_modifiers(this);
		if ((mods & B_SHIFT_KEY) != 0 && fAnchorIndex >= 0) {
			int32 from = min_c(fAnchorIndex, index);
			int32 to = max_c(fAnchorIndex, index);
			int32 anchor = fAnchorIndex;
			Select(from, to, false);
			fAnchorIndex = anchor;
		} else if ((mods & B_COMMAND_KEY) != 0) {
			if (fItems[index]->IsSelected())
				Deselect(index);
			else
				Select(index, true);
		} else {
			Select(index, false);
		}
	} else {
		Select(index, false);
	}

	if (clicks >= 2 && index < fCount && fItems[index]->IsSelected())
		Invoke();
}

void BListView::MouseUp(BPoint where)
{
	fDragIndex = -1;
	BView::MouseUp(where);
}

void BListView::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
	if (fDragIndex < 0 || dragMessage != NULL)
		return;
	int32 buttons = 0;
	BMessage* message = Window() != NULL ? Window()->CurrentMessage() : NULL;
	if (message == NULL || message->FindInt32("buttons", &buttons) != B_OK || buttons == 0) {
		fDragIndex = -1;
		return;
	}
	// A hand that shakes while clicking is not a drag.
	const float kDragSlop = 4;
	if (fabsf(where.x - fDragWhere.x) < kDragSlop && fabsf(where.y - fDragWhere.y) < kDragSlop)
		return;
	int32 index = fDragIndex;
	// Asked once for each press.
	fDragIndex = -1;
	if (index < fCount)
		InitiateDrag(fDragWhere, index, fDragWasSelected);
}

bool BListView::InitiateDrag(BPoint where, int32 index, bool wasSelected)
{
	(void)where;
	(void)index;
	(void)wasSelected;
	return false;
}

void BListView::WindowActivated(bool active)
{
	BView::WindowActivated(active);
}

void BListView::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BListView::AllAttached()
{
	BView::AllAttached();
}

void BListView::AllDetached()
{
	BView::AllDetached();
}

status_t BListView::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}

void BListView::ScrollTo(BPoint where)
{
	BView::ScrollTo(where);
}

void BListView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}

	bool extend =
	    fListType == B_MULTIPLE_SELECTION_LIST && (current_modifiers(this) & B_SHIFT_KEY) != 0;
	// A single-selection list moves from its selection, a multiple one from
	// where the last extension ended.
	int32 current = CurrentSelection(0);
	if (fListType == B_MULTIPLE_SELECTION_LIST && fAnchorIndex >= 0 && fAnchorIndex < fCount)
		current = fAnchorIndex;
	int32 target = -1;

	switch (bytes[0]) {
	case B_UP_ARROW:
		// Rows that cannot be selected are stepped over.
		for (int32 i = current < 0 ? fCount - 1 : current - 1; i >= 0; i--) {
			if (fItems[i]->IsEnabled()) {
				target = i;
				break;
			}
		}
		break;
	case B_DOWN_ARROW:
		for (int32 i = current + 1; i < fCount; i++) {
			if (fItems[i]->IsEnabled()) {
				target = i;
				break;
			}
		}
		break;
	case B_HOME:
		for (int32 i = 0; i < fCount; i++) {
			if (fItems[i]->IsEnabled()) {
				target = i;
				break;
			}
		}
		break;
	case B_END:
		for (int32 i = fCount - 1; i >= 0; i--) {
			if (fItems[i]->IsEnabled()) {
				target = i;
				break;
			}
		}
		break;
	case B_PAGE_UP:
	case B_PAGE_DOWN: {
		float height = Bounds().Height();
		float top = Bounds().top + (bytes[0] == B_PAGE_UP ? -height : height);
		float max = 0;
		if (fCount > 0)
			max = max_c(0.0f, ItemFrame(fCount - 1).bottom + 1 - (height + 1));
		top = max_c(0.0f, min_c(top, max));
		BScrollBar* bar = ScrollBar(B_VERTICAL);
		if (bar != NULL)
			bar->SetValue(top);
		else
			ScrollTo(Bounds().left, top);
		return;
	}
	case B_RETURN:
	case B_SPACE:
		if (CurrentSelection(0) >= 0)
			Invoke();
		return;
	default:
		BView::KeyDown(bytes, numBytes);
		return;
	}

	if (target < 0)
		return;
	if (extend && fAnchorIndex >= 0) {
		Select(target, true);
	} else {
		Select(target, false);
	}
	fAnchorIndex = target;
	ScrollToSelection();
}

// #pragma mark - Adding and removing

bool BListView::AddItem(BListItem* item)
{
	return _InsertAt(item, fCount);
}

bool BListView::AddItem(BListItem* item, int32 index)
{
	return _InsertAt(item, index);
}

bool BListView::AddList(BList* items)
{
	return AddList(items, fCount);
}

bool BListView::AddList(BList* items, int32 index)
{
	if (items == NULL || index < 0 || index > fCount)
		return false;
	int32 count = items->CountItems();
	if (!_Reserve(fCount + count))
		return false;
	for (int32 i = 0; i < count; i++) {
		if (!_InsertAt(static_cast<BListItem*>(items->ItemAt(i)), index + i))
			return false;
	}
	return true;
}

bool BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != NULL;
}

BListItem* BListView::RemoveItem(int32 index)
{
	if (index < 0 || index >= fCount)
		return NULL;
	// The selection changes first: whoever is told about it still finds
	// the list as it was.
	if (fItems[index]->IsSelected())
		Deselect(index);
	if (index >= fCount)
		return NULL;

	BListItem* item = fItems[index];
	BRect invalid = Bounds();
	invalid.top = ItemFrame(index).top;

	memmove(fItems + index, fItems + index + 1, (fCount - index - 1) * sizeof(BListItem*));
	fCount--;
	item->fUpdated = false;

	if (fAnchorIndex == index)
		fAnchorIndex = -1;
	else if (fAnchorIndex > index)
		fAnchorIndex--;

	if (Window() != NULL) {
		Invalidate(invalid);
		_FixupScrollBar();
	}
	return item;
}

bool BListView::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || count < 0 || index >= fCount || count > fCount - index)
		return false;
	if (count == 0)
		return true;

	// One change of the selection for the whole range.
	bool changed = false;
	for (int32 i = index; i < index + count; i++) {
		if (fItems[i]->IsSelected()) {
			fItems[i]->Deselect();
			changed = true;
		}
	}
	if (changed) {
		SelectionChanged();
		_SelectionMessage();
	}
	if (index + count > fCount)
		count = fCount - index;

	BRect invalid = Bounds();
	invalid.top = ItemFrame(index).top;
	for (int32 i = index; i < index + count; i++)
		fItems[i]->fUpdated = false;
	memmove(fItems + index, fItems + index + count, (fCount - index - count) * sizeof(BListItem*));
	fCount -= count;

	if (fAnchorIndex >= index + count)
		fAnchorIndex -= count;
	else if (fAnchorIndex >= index)
		fAnchorIndex = -1;

	if (Window() != NULL) {
		Invalidate(invalid);
		_FixupScrollBar();
	}
	return true;
}

void BListView::MakeEmpty()
{
	if (fCount == 0)
		return;
	// Emptying the list is not a change of selection anybody is told about.
	for (int32 i = 0; i < fCount; i++) {
		fItems[i]->Deselect();
		fItems[i]->fUpdated = false;
	}
	fCount = 0;
	fAnchorIndex = -1;
	if (Window() != NULL) {
		_FixupScrollBar();
		Invalidate();
	}
}

// #pragma mark - Messages

void BListView::SetSelectionMessage(BMessage* message)
{
	if (message == fSelectMessage)
		return;
	delete fSelectMessage;
	fSelectMessage = message;
}

void BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}

BMessage* BListView::SelectionMessage() const
{
	return fSelectMessage;
}

uint32 BListView::SelectionCommand() const
{
	return fSelectMessage != NULL ? fSelectMessage->what : 0;
}

BMessage* BListView::InvocationMessage() const
{
	return Message();
}

uint32 BListView::InvocationCommand() const
{
	return Command();
}

void BListView::SetListType(list_view_type type)
{
	if (fListType == B_MULTIPLE_SELECTION_LIST && type == B_SINGLE_SELECTION_LIST) {
		int32 first = CurrentSelection(0);
		if (first >= 0 && _DeselectAllBut(first, first)) {
			SelectionChanged();
			_SelectionMessage();
		}
	}
	fListType = type;
}

list_view_type BListView::ListType() const
{
	return fListType;
}

// #pragma mark - Looking up items

BListItem* BListView::ItemAt(int32 index) const
{
	if (index < 0 || index >= fCount)
		return NULL;
	return fItems[index];
}

int32 BListView::IndexOf(BPoint point) const
{
	float top = 0;
	for (int32 i = 0; i < fCount; i++) {
		float bottom = top + fItems[i]->Height();
		if (point.y >= top && point.y < bottom + 1)
			return i;
		top = bottom + 1;
	}
	return -1;
}

int32 BListView::IndexOf(BListItem* item) const
{
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}

BListItem* BListView::FirstItem() const
{
	return ItemAt(0);
}

BListItem* BListView::LastItem() const
{
	return ItemAt(fCount - 1);
}

bool BListView::HasItem(BListItem* item) const
{
	return IndexOf(item) >= 0;
}

int32 BListView::CountItems() const
{
	return fCount;
}

bool BListView::IsEmpty() const
{
	return fCount == 0;
}

void BListView::DoForEach(bool (*func)(BListItem* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (func(fItems[i]))
			break;
	}
}

void BListView::DoForEach(bool (*func)(BListItem* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fCount; i++) {
		if (func(fItems[i], arg))
			break;
	}
}

const BListItem** BListView::Items() const
{
	return const_cast<const BListItem**>(fItems);
}

void BListView::InvalidateItem(int32 index)
{
	if (index < 0 || index >= fCount || Window() == NULL)
		return;
	Invalidate(ItemFrame(index));
}

void BListView::ScrollToSelection()
{
	int32 index = CurrentSelection(0);
	if (index >= 0)
		_ScrollToIndex(index);
}

// #pragma mark - Selection

void BListView::Select(int32 index, bool extend)
{
	if (index < 0 || index >= fCount || !fItems[index]->IsEnabled())
		return;
	if (_SelectOne(index, extend, true))
		fAnchorIndex = index;
}

void BListView::Select(int32 from, int32 to, bool extend)
{
	if (from > to) {
		int32 swap = from;
		from = to;
		to = swap;
	}
	from = max_c(from, 0);
	to = min_c(to, fCount - 1);
	if (from > to)
		return;
	if (fListType == B_SINGLE_SELECTION_LIST) {
		for (int32 i = from; i <= to; i++) {
			if (fItems[i]->IsEnabled()) {
				Select(i, false);
				return;
			}
		}
		return;
	}

	bool changed = false;
	if (!extend)
		changed = _DeselectAllBut(from, to);
	for (int32 i = from; i <= to; i++) {
		if (fItems[i]->IsEnabled() && !fItems[i]->IsSelected()) {
			fItems[i]->Select();
			InvalidateItem(i);
			changed = true;
		}
	}
	fAnchorIndex = to;
	if (changed) {
		SelectionChanged();
		_SelectionMessage();
	}
}

bool BListView::IsItemSelected(int32 index) const
{
	return index >= 0 && index < fCount && fItems[index]->IsSelected();
}

int32 BListView::CurrentSelection(int32 index) const
{
	if (index < 0)
		return -1;
	for (int32 i = 0; i < fCount; i++) {
		if (fItems[i]->IsSelected()) {
			if (index == 0)
				return i;
			index--;
		}
	}
	return -1;
}

status_t BListView::Invoke(BMessage* message)
{
	bool notify = false;
	uint32 kind = InvokeKind(&notify);
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;

	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	int32 first = CurrentSelection(0);
	if (first < 0 || fListType == B_SINGLE_SELECTION_LIST) {
		copy.AddInt32("index", first);
	} else {
		for (int32 i = first; i < fCount; i++) {
			if (fItems[i]->IsSelected())
				copy.AddInt32("index", i);
		}
	}
	if (notify && kind != B_CONTROL_INVOKED)
		copy.AddInt32("be:notify", static_cast<int32>(kind));
	return BInvoker::Invoke(&copy);
}

void BListView::DeselectAll()
{
	if (_DeselectAllBut(-1, -1)) {
		SelectionChanged();
		_SelectionMessage();
	}
}

void BListView::DeselectExcept(int32 exceptFrom, int32 exceptTo)
{
	if (exceptFrom > exceptTo || exceptFrom < 0 || exceptTo < 0)
		return;
	if (_DeselectAllBut(exceptFrom, exceptTo)) {
		SelectionChanged();
		_SelectionMessage();
	}
}

void BListView::Deselect(int32 index)
{
	if (_DeselectOne(index)) {
		SelectionChanged();
		_SelectionMessage();
	}
}

void BListView::SelectionChanged() {}

// #pragma mark - Reordering

void BListView::SortItems(int (*compare)(const void*, const void*))
{
	if (compare == NULL || fCount < 2)
		return;
	qsort(fItems, fCount, sizeof(BListItem*), compare);
	fAnchorIndex = -1;
	if (Window() != NULL)
		Invalidate();
}

bool BListView::SwapItems(int32 a, int32 b)
{
	if (a < 0 || b < 0 || a >= fCount || b >= fCount)
		return false;
	BListItem* swap = fItems[a];
	fItems[a] = fItems[b];
	fItems[b] = swap;
	if (fAnchorIndex == a)
		fAnchorIndex = b;
	else if (fAnchorIndex == b)
		fAnchorIndex = a;
	if (Window() != NULL) {
		// Their heights may differ: everything from the upper one moves.
		_InvalidateFrom(min_c(a, b));
	}
	return true;
}

bool BListView::MoveItem(int32 from, int32 to)
{
	if (from < 0 || to < 0 || from >= fCount || to >= fCount)
		return false;
	if (from == to)
		return true;
	BListItem* item = fItems[from];
	if (from < to)
		memmove(fItems + from, fItems + from + 1, (to - from) * sizeof(BListItem*));
	else
		memmove(fItems + to + 1, fItems + to, (from - to) * sizeof(BListItem*));
	fItems[to] = item;
	fAnchorIndex = -1;
	if (Window() != NULL)
		_InvalidateFrom(min_c(from, to));
	return true;
}

bool BListView::ReplaceItem(int32 index, BListItem* item)
{
	if (item == NULL || index < 0 || index >= fCount)
		return false;
	BListItem* old = fItems[index];
	// The row keeps its place in the selection.
	if (old->IsSelected() && item->IsEnabled())
		item->Select();
	else
		item->Deselect();
	old->Deselect();
	old->fUpdated = false;
	fItems[index] = item;
	if (Window() != NULL) {
		_UpdateItem(item);
		_InvalidateFrom(index);
		_FixupScrollBar();
	}
	if (old->IsSelected() != item->IsSelected()) {
		SelectionChanged();
		_SelectionMessage();
	}
	return true;
}

BRect BListView::ItemFrame(int32 index)
{
	if (index < 0 || index >= fCount)
		return BRect();
	BRect bounds = Bounds();
	float top = 0;
	for (int32 i = 0; i < index; i++)
		top += fItems[i]->Height() + 1;
	return BRect(bounds.left, top, bounds.right, top + fItems[index]->Height());
}

// #pragma mark - Size

void BListView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BListView::GetPreferredSize(float* width, float* height)
{
	float widest = 0;
	float total = 0;
	for (int32 i = 0; i < fCount; i++) {
		widest = max_c(widest, fItems[i]->Width());
		total += fItems[i]->Height() + 1;
	}
	if (width != NULL)
		*width = fCount > 0 ? widest : Bounds().Width();
	if (height != NULL)
		*height = fCount > 0 ? total - 1 : Bounds().Height();
}

// #pragma mark - Scripting

BHandler* BListView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                      int32 form, const char* property)
{
	if (property != NULL && (strcmp(property, "Item") == 0 || strcmp(property, "Selection") == 0))
		return this;
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BListView::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, kListViewSuite, sListViewProperties);
	return status == B_OK ? BView::GetSupportedSuites(data) : status;
}

void BListView::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		// The wheel works the list's bar, which scrolls the list.
		BScrollBar* bar = ScrollBar(B_VERTICAL);
		if (bar != NULL) {
			bar->MessageReceived(message);
			return;
		}
	}
	int32 specifierIndex;
	BMessage specifier;
	int32 form;
	const char* property;
	if (!is_scripting_command(message->what) ||
	    message->GetCurrentSpecifier(&specifierIndex, &specifier, &form, &property) != B_OK ||
	    property == NULL || (strcmp(property, "Item") != 0 && strcmp(property, "Selection") != 0)) {
		BView::MessageReceived(message);
		return;
	}

	bool item = strcmp(property, "Item") == 0;
	BMessage reply(B_REPLY);

	// Resolves an index, reverse index or range specifier into [from, to].
	auto resolveRange = [&](int32* from, int32* to) -> bool {
		int32 index;
		if (specifier.FindInt32("index", &index) != B_OK)
			return false;
		int32 range = 1;
		if (form == B_RANGE_SPECIFIER || form == B_REVERSE_RANGE_SPECIFIER) {
			if (specifier.FindInt32("range", &range) != B_OK || range < 1)
				return false;
		} else if (form != B_INDEX_SPECIFIER && form != B_REVERSE_INDEX_SPECIFIER) {
			return false;
		}
		if (form == B_REVERSE_INDEX_SPECIFIER || form == B_REVERSE_RANGE_SPECIFIER)
			index = fCount - index;
		if (index < 0 || index >= fCount || index + range > fCount)
			return false;
		*from = index;
		*to = index + range - 1;
		return true;
	};

	switch (message->what) {
	case B_COUNT_PROPERTIES:
		if (form != B_DIRECT_SPECIFIER)
			break;
		if (item) {
			reply.AddInt32("result", fCount);
		} else {
			int32 selected = 0;
			for (int32 i = 0; i < fCount; i++)
				selected += fItems[i]->IsSelected() ? 1 : 0;
			reply.AddInt32("result", selected);
		}
		_ScriptingReply(message, &reply, B_OK);
		return;

	case B_GET_PROPERTY:
		if (item || form != B_DIRECT_SPECIFIER)
			break;
		// Nothing selected: a reply with no "result" at all.
		for (int32 i = 0; i < fCount; i++) {
			if (fItems[i]->IsSelected())
				reply.AddInt32("result", i);
		}
		_ScriptingReply(message, &reply, B_OK);
		return;

	case B_SET_PROPERTY: {
		if (item)
			break;
		if (form == B_DIRECT_SPECIFIER) {
			// "set Selection to true" selects every row (the first that
			// can be, in a single-selection list), false clears it.
			bool all;
			if (message->FindBool("data", &all) == B_OK) {
				if (all)
					Select(0, fCount - 1, false);
				else
					DeselectAll();
				_ScriptingReply(message, &reply, B_OK);
				return;
			}
			// Ours as well: "set Selection to N" selects the row at N
			// (-1 clears).
			int32 index;
			if (message->FindInt32("data", &index) != B_OK)
				break;
			if (index < 0) {
				DeselectAll();
			} else if (index >= fCount) {
				BPrivate::reply_not_understood(message, B_BAD_INDEX, "The index is out of range.");
				return;
			} else if (!fItems[index]->IsEnabled()) {
				_ScriptingReply(message, &reply, B_NOT_ALLOWED);
				return;
			} else {
				Select(index, false);
			}
			_ScriptingReply(message, &reply, B_OK);
			return;
		}
		int32 from, to;
		if (!resolveRange(&from, &to)) {
			BPrivate::reply_not_understood(message, B_BAD_INDEX, "The index is out of range.");
			return;
		}
		bool select = true;
		if (message->FindBool("data", &select) != B_OK)
			select = true;
		if (select) {
			if (fListType == B_SINGLE_SELECTION_LIST)
				Select(from, false);
			else
				Select(from, to, true);
		} else {
			for (int32 i = from; i <= to; i++)
				Deselect(i);
		}
		_ScriptingReply(message, &reply,
		                select && !fItems[from]->IsSelected() ? B_NOT_ALLOWED : B_OK);
		return;
	}

	case B_EXECUTE_PROPERTY: {
		if (!item) {
			if (form != B_DIRECT_SPECIFIER)
				break;
			status_t status = CurrentSelection(0) >= 0 ? Invoke() : B_OK;
			_ScriptingReply(message, &reply, status == B_BAD_VALUE ? B_OK : status);
			return;
		}
		int32 from, to;
		if (!resolveRange(&from, &to)) {
			BPrivate::reply_not_understood(message, B_BAD_INDEX, "The index is out of range.");
			return;
		}
		if (fListType == B_SINGLE_SELECTION_LIST)
			Select(from, false);
		else
			Select(from, to, false);
		if (!fItems[from]->IsSelected()) {
			_ScriptingReply(message, &reply, B_NOT_ALLOWED);
			return;
		}
		status_t status = Invoke();
		// A list without an invocation message has nothing to send.
		_ScriptingReply(message, &reply, status == B_BAD_VALUE ? B_OK : status);
		return;
	}
	}

	BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX,
	                               "Didn't understand the specifier(s)");
}

// #pragma mark - Private

bool BListView::_InsertAt(BListItem* item, int32 index)
{
	if (item == NULL || index < 0 || index > fCount || !_Reserve(fCount + 1))
		return false;
	memmove(fItems + index + 1, fItems + index, (fCount - index) * sizeof(BListItem*));
	fItems[index] = item;
	fCount++;
	item->fUpdated = false;

	if (item->IsSelected()) {
		// A single-selection list keeps one selected row: the one it had.
		bool other = false;
		for (int32 i = 0; i < fCount && !other; i++)
			other = i != index && fItems[i]->IsSelected();
		if ((other && fListType == B_SINGLE_SELECTION_LIST) || !item->IsEnabled())
			item->Deselect();
	}
	if (fAnchorIndex >= index)
		fAnchorIndex++;

	if (Window() != NULL) {
		_UpdateItem(item);
		_InvalidateFrom(index);
		_FixupScrollBar();
	}
	return true;
}

bool BListView::_SelectOne(int32 index, bool extend, bool notify)
{
	bool changed = false;
	if (fListType == B_SINGLE_SELECTION_LIST || !extend)
		changed = _DeselectAllBut(index, index);
	if (!fItems[index]->IsSelected()) {
		fItems[index]->Select();
		InvalidateItem(index);
		changed = true;
	}
	if (changed && notify) {
		SelectionChanged();
		_SelectionMessage();
	}
	return changed;
}

bool BListView::_DeselectOne(int32 index)
{
	if (index < 0 || index >= fCount || !fItems[index]->IsSelected())
		return false;
	fItems[index]->Deselect();
	InvalidateItem(index);
	return true;
}

bool BListView::_DeselectAllBut(int32 from, int32 to)
{
	bool changed = false;
	for (int32 i = 0; i < fCount; i++) {
		if (i >= from && i <= to)
			continue;
		if (fItems[i]->IsSelected()) {
			fItems[i]->Deselect();
			InvalidateItem(i);
			changed = true;
		}
	}
	return changed;
}

void BListView::_SelectionMessage()
{
	if (fSelectMessage == NULL || fInSelectionNotify)
		return;
	fInSelectionNotify = true;
	InvokeNotify(fSelectMessage, B_CONTROL_MODIFIED);
	fInSelectionNotify = false;
}

void BListView::_UpdateItem(BListItem* item)
{
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
	item->fUpdated = true;
}

void BListView::_UpdateAllItems()
{
	fWidth = Bounds().Width();
	BFont font;
	GetFont(&font);
	for (int32 i = 0; i < fCount; i++) {
		fItems[i]->Update(this, &font);
		fItems[i]->fUpdated = true;
	}
}

void BListView::_FixupScrollBar()
{
	BRect bounds = Bounds();
	float visible = bounds.Height() + 1;
	float content = 0;
	if (fCount > 0)
		content = ItemFrame(fCount - 1).bottom + 1;
	float max = max_c(0.0f, content - visible);

	BScrollBar* bar = ScrollBar(B_VERTICAL);
	if (bar == NULL) {
		if (bounds.top > max)
			ScrollTo(bounds.left, max);
		return;
	}
	bar->SetRange(0, max);
	bar->SetProportion(content > visible ? visible / content : 1.0f);
	float small = fCount > 0 ? ceilf(fItems[0]->Height()) + 1 : 1;
	bar->SetSteps(small, max_c(small, bounds.Height()));
}

void BListView::_InvalidateFrom(int32 index)
{
	if (Window() == NULL)
		return;
	BRect invalid = Bounds();
	if (index < fCount)
		invalid.top = max_c(invalid.top, ItemFrame(index).top);
	Invalidate(invalid);
}

void BListView::_ScrollToIndex(int32 index)
{
	if (index < 0 || index >= fCount)
		return;
	BRect frame = ItemFrame(index);
	BRect bounds = Bounds();
	float top;
	if (frame.top < bounds.top)
		top = frame.top;
	else if (frame.bottom > bounds.bottom)
		top = frame.bottom - bounds.Height();
	else
		return;
	BScrollBar* bar = ScrollBar(B_VERTICAL);
	if (bar != NULL)
		bar->SetValue(top);
	else
		ScrollTo(bounds.left, top);
}

bool BListView::_Reserve(int32 count)
{
	if (count <= fCapacity)
		return true;
	int32 capacity = max_c(count, fCapacity * 2);
	capacity = max_c(capacity, 16);
	BListItem** items = static_cast<BListItem**>(realloc(fItems, capacity * sizeof(BListItem*)));
	if (items == NULL)
		return false;
	fItems = items;
	fCapacity = capacity;
	return true;
}

void BListView::_ScriptingReply(BMessage* message, BMessage* reply, status_t error)
{
	reply->AddInt32("error", error);
	message->SendReply(reply);
}
