#include <OutlineListView.h>

#include <Message.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Each outline level is indented this far; the latch takes the room before
// an item's text.
const float kIndent = 10;
const float kLatchRoom = 12;

typedef int (*item_compare)(const BListItem*, const BListItem*);

// The items of a range of the full list as a forest: each node an item with
// its subitems.
struct Node {
	BListItem* item;
	std::vector<Node> children;
};

std::vector<Node> forest(const std::vector<BListItem*>& items, size_t* at, uint32 level)
{
	std::vector<Node> nodes;
	while (*at < items.size() && items[*at]->OutlineLevel() >= level) {
		Node node{items[*at], {}};
		(*at)++;
		node.children = forest(items, at, node.item->OutlineLevel() + 1);
		nodes.push_back(std::move(node));
	}
	return nodes;
}

void sort_forest(std::vector<Node>* nodes, item_compare compare, bool deep)
{
	std::stable_sort(nodes->begin(), nodes->end(),
	                 [&](const Node& a, const Node& b) { return compare(a.item, b.item) < 0; });
	if (!deep)
		return;
	for (Node& node : *nodes)
		sort_forest(&node.children, compare, true);
}

void flatten(const std::vector<Node>& nodes, std::vector<BListItem*>* out)
{
	for (const Node& node : nodes) {
		out->push_back(node.item);
		flatten(node.children, out);
	}
}

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredOutlineListView =
    BPrivate::register_archivable_class("BOutlineListView", BOutlineListView::Instantiate);

} // namespace

BOutlineListView::BOutlineListView(BRect frame, const char* name, list_view_type type,
                                   uint32 resizingMode, uint32 flags)
    : BListView(frame, name, type, resizingMode, flags), fOwnedItems(NULL)
{
}

BOutlineListView::BOutlineListView(BMessage* archive) : BListView(archive), fOwnedItems(NULL)
{
	if (archive == NULL)
		return;
	// Every item with its level and whether it is expanded; the list the
	// view shows follows from them.
	BMessage itemArchive;
	for (int32 i = 0; archive->FindMessage("_l_full_items", i, &itemArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BListItem* item = dynamic_cast<BListItem*>(object);
		if (item == NULL || !fFullList.AddItem(item)) {
			delete object;
			continue;
		}
		if (fOwnedItems == NULL)
			fOwnedItems = new BList;
		fOwnedItems->AddItem(item);
	}
	_Rebuild();
}

BArchivable* BOutlineListView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BOutlineListView"))
		return NULL;
	return new BOutlineListView(archive);
}

status_t BOutlineListView::Archive(BMessage* archive, bool deep) const
{
	// The items the view shows are a part of the full list: that is
	// archived instead.
	status_t status = BListView::Archive(archive, false);
	if (status == B_OK && deep) {
		for (int32 i = 0; status == B_OK && i < fFullList.CountItems(); i++) {
			BMessage itemArchive;
			if (FullListItemAt(i)->Archive(&itemArchive, true) == B_OK)
				status = archive->AddMessage("_l_full_items", &itemArchive);
		}
	}
	return status;
}

BOutlineListView::~BOutlineListView()
{
	// The view's own list holds only the visible items; every item is in
	// the full list.
	BListView::MakeEmpty();
	if (fOwnedItems != NULL) {
		for (int32 i = 0; i < fOwnedItems->CountItems(); i++) {
			BListItem* item = static_cast<BListItem*>(fOwnedItems->ItemAt(i));
			if (FullListHasItem(item))
				delete item;
		}
		delete fOwnedItems;
	}
}

// #pragma mark - the full list

BListItem* BOutlineListView::FullListItemAt(int32 fullListIndex) const
{
	return (BListItem*)fFullList.ItemAt(fullListIndex);
}

int32 BOutlineListView::FullListIndexOf(BPoint point) const
{
	return FullListIndexOf(ItemAt(IndexOf(point)));
}

int32 BOutlineListView::FullListIndexOf(BListItem* item) const
{
	return item != NULL ? fFullList.IndexOf(item) : -1;
}

BListItem* BOutlineListView::FullListFirstItem() const
{
	return FullListItemAt(0);
}

BListItem* BOutlineListView::FullListLastItem() const
{
	return FullListItemAt(fFullList.CountItems() - 1);
}

bool BOutlineListView::FullListHasItem(BListItem* item) const
{
	return FullListIndexOf(item) >= 0;
}

int32 BOutlineListView::FullListCountItems() const
{
	return fFullList.CountItems();
}

int32 BOutlineListView::FullListCurrentSelection(int32 index) const
{
	for (int32 i = 0; i < fFullList.CountItems(); i++) {
		if (FullListItemAt(i)->IsSelected() && index-- == 0)
			return i;
	}
	return -1;
}

bool BOutlineListView::FullListIsEmpty() const
{
	return fFullList.IsEmpty();
}

void BOutlineListView::FullListDoForEach(bool (*func)(BListItem* item))
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fFullList.CountItems(); i++) {
		if (func(FullListItemAt(i)))
			break;
	}
}

void BOutlineListView::FullListDoForEach(bool (*func)(BListItem* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fFullList.CountItems(); i++) {
		if (func(FullListItemAt(i), arg))
			break;
	}
}

// One past the last item of the subtree that starts at fullIndex.
int32 BOutlineListView::_SubtreeEnd(int32 fullIndex) const
{
	BListItem* item = FullListItemAt(fullIndex);
	if (item == NULL)
		return fullIndex;
	int32 end = fullIndex + 1;
	while (end < fFullList.CountItems() &&
	       FullListItemAt(end)->OutlineLevel() > item->OutlineLevel())
		end++;
	return end;
}

bool BOutlineListView::_HasSubitems(int32 fullIndex) const
{
	return _SubtreeEnd(fullIndex) > fullIndex + 1;
}

// Shown when every item above it in the hierarchy is expanded.
bool BOutlineListView::_IsShown(int32 fullIndex) const
{
	BListItem* item = FullListItemAt(fullIndex);
	if (item == NULL)
		return false;
	uint32 level = item->OutlineLevel();
	for (int32 i = fullIndex - 1; i >= 0 && level > 0; i--) {
		BListItem* above = FullListItemAt(i);
		if (above->OutlineLevel() < level) {
			if (!above->IsExpanded())
				return false;
			level = above->OutlineLevel();
		}
	}
	return true;
}

// Brings the view's own list in line with the full list: the shown items,
// in order. Items that stay keep their selection; items that go lose it.
void BOutlineListView::_Rebuild()
{
	std::vector<BListItem*> shown;
	for (int32 i = 0; i < fFullList.CountItems(); i++) {
		if (_IsShown(i))
			shown.push_back(FullListItemAt(i));
	}
	int32 at = 0;
	for (BListItem* item : shown) {
		while (at < CountItems() && ItemAt(at) != item &&
		       std::find(shown.begin(), shown.end(), ItemAt(at)) == shown.end())
			BListView::RemoveItem(at);
		if (ItemAt(at) != item) {
			int32 elsewhere = IndexOf(item);
			if (elsewhere >= 0)
				BListView::RemoveItem(elsewhere);
			BListView::AddItem(item, at);
		}
		at++;
	}
	if (at < CountItems())
		BListView::RemoveItems(at, CountItems() - at);
}

bool BOutlineListView::AddUnder(BListItem* item, BListItem* underItem)
{
	int32 under = FullListIndexOf(underItem);
	if (item == NULL || under < 0 || FullListHasItem(item))
		return false;
	item->fLevel = underItem->OutlineLevel() + 1;
	if (!fFullList.AddItem(item, _SubtreeEnd(under)))
		return false;
	_Rebuild();
	return true;
}

bool BOutlineListView::AddItem(BListItem* item)
{
	return AddItem(item, fFullList.CountItems());
}

bool BOutlineListView::AddItem(BListItem* item, int32 fullListIndex)
{
	if (item == NULL || FullListHasItem(item) || !fFullList.AddItem(item, fullListIndex))
		return false;
	_Rebuild();
	return true;
}

bool BOutlineListView::AddList(BList* newItems)
{
	return AddList(newItems, fFullList.CountItems());
}

bool BOutlineListView::AddList(BList* newItems, int32 fullListIndex)
{
	if (newItems == NULL || fullListIndex < 0 || fullListIndex > fFullList.CountItems())
		return false;
	for (int32 i = 0; i < newItems->CountItems(); i++) {
		BListItem* item = (BListItem*)newItems->ItemAt(i);
		if (item == NULL || FullListHasItem(item))
			return false;
	}
	for (int32 i = 0; i < newItems->CountItems(); i++)
		fFullList.AddItem(newItems->ItemAt(i), fullListIndex + i);
	_Rebuild();
	return true;
}

bool BOutlineListView::RemoveItem(BListItem* item)
{
	return RemoveItem(FullListIndexOf(item)) != NULL;
}

// The item goes with its subitems; none of them is deleted.
BListItem* BOutlineListView::RemoveItem(int32 fullListIndex)
{
	BListItem* item = FullListItemAt(fullListIndex);
	if (item == NULL)
		return NULL;
	fFullList.RemoveItems(fullListIndex, _SubtreeEnd(fullListIndex) - fullListIndex);
	_Rebuild();
	return item;
}

bool BOutlineListView::RemoveItems(int32 fullListIndex, int32 count)
{
	if (fullListIndex < 0 || count < 0 || fullListIndex + count > fFullList.CountItems())
		return false;
	if (count == 0)
		return true;
	// The subitems of the last one go too.
	int32 end = _SubtreeEnd(fullListIndex + count - 1);
	fFullList.RemoveItems(fullListIndex, end - fullListIndex);
	_Rebuild();
	return true;
}

void BOutlineListView::MakeEmpty()
{
	BListView::MakeEmpty();
	fFullList.MakeEmpty();
}

BListItem* BOutlineListView::Superitem(const BListItem* item)
{
	int32 index = fFullList.IndexOf((void*)item);
	if (index < 0 || item->OutlineLevel() == 0)
		return NULL;
	for (int32 i = index - 1; i >= 0; i--) {
		if (FullListItemAt(i)->OutlineLevel() < item->OutlineLevel())
			return FullListItemAt(i);
	}
	return NULL;
}

// #pragma mark - expanding

void BOutlineListView::Expand(BListItem* item)
{
	if (item != NULL && FullListHasItem(item) && !item->IsExpanded())
		ExpandOrCollapse(item, true);
}

void BOutlineListView::Collapse(BListItem* item)
{
	if (item != NULL && FullListHasItem(item) && item->IsExpanded())
		ExpandOrCollapse(item, false);
}

bool BOutlineListView::IsExpanded(int32 fullListIndex)
{
	BListItem* item = FullListItemAt(fullListIndex);
	return item != NULL && item->IsExpanded();
}

void BOutlineListView::ExpandOrCollapse(BListItem* underItem, bool expand)
{
	if (underItem == NULL)
		return;
	underItem->SetExpanded(expand);
	_Rebuild();
	int32 index = IndexOf(underItem);
	if (index >= 0)
		InvalidateItem(index);
}

// #pragma mark - drawing and input

BRect BOutlineListView::_LatchFrame(BRect itemFrame, uint32 level) const
{
	float left = itemFrame.left + level * kIndent;
	return BRect(left, itemFrame.top, left + kLatchRoom - 1, itemFrame.bottom);
}

void BOutlineListView::Draw(BRect updateRect)
{
	for (int32 i = 0; i < CountItems(); i++) {
		BRect frame = ItemFrame(i);
		if (frame.bottom < updateRect.top)
			continue;
		if (frame.top > updateRect.bottom)
			break;
		BListItem* item = ItemAt(i);
		uint32 level = item->OutlineLevel();
		BRect latch = _LatchFrame(frame, level);
		SetHighColor(ViewColor());
		FillRect(BRect(frame.left, frame.top, latch.right, frame.bottom));
		int32 full = FullListIndexOf(item);
		if (_HasSubitems(full))
			DrawLatch(frame, (int32)level, !item->IsExpanded(), false, false);
		BRect itemFrame = frame;
		itemFrame.left = latch.right + 1;
		item->DrawItem(this, itemFrame, true);
	}
}

// A small triangle: pointing right while collapsed, down while expanded.
void BOutlineListView::DrawLatch(BRect itemRect, int32 level, bool collapsed, bool highlighted,
                                 bool misTracked)
{
	(void)misTracked;
	BRect latch = _LatchFrame(itemRect, level < 0 ? 0 : (uint32)level);
	float cx = latch.left + 5, cy = floorf((latch.top + latch.bottom) / 2);
	rgb_color dark = tint_color(ViewColor(), highlighted ? B_DARKEN_MAX_TINT : B_DARKEN_4_TINT);
	SetHighColor(dark);
	if (collapsed)
		FillTriangle(BPoint(cx - 2, cy - 4), BPoint(cx + 2, cy), BPoint(cx - 2, cy + 4));
	else
		FillTriangle(BPoint(cx - 4, cy - 2), BPoint(cx + 4, cy - 2), BPoint(cx, cy + 2));
}

void BOutlineListView::MouseDown(BPoint where)
{
	int32 index = IndexOf(where);
	BListItem* item = ItemAt(index);
	if (item != NULL && _HasSubitems(FullListIndexOf(item)) &&
	    _LatchFrame(ItemFrame(index), item->OutlineLevel()).Contains(where)) {
		// A press on the latch opens or closes; it selects nothing.
		ExpandOrCollapse(item, !item->IsExpanded());
		return;
	}
	BListView::MouseDown(where);
}

void BOutlineListView::KeyDown(const char* bytes, int32 numBytes)
{
	BListItem* selected = ItemAt(CurrentSelection());
	if (numBytes == 1 && selected != NULL &&
	    (bytes[0] == B_RIGHT_ARROW || bytes[0] == B_LEFT_ARROW)) {
		if (bytes[0] == B_RIGHT_ARROW)
			Expand(selected);
		else
			Collapse(selected);
		return;
	}
	BListView::KeyDown(bytes, numBytes);
}

void BOutlineListView::FrameMoved(BPoint newPosition)
{
	BListView::FrameMoved(newPosition);
}

void BOutlineListView::FrameResized(float newWidth, float newHeight)
{
	BListView::FrameResized(newWidth, newHeight);
}

void BOutlineListView::MouseUp(BPoint where)
{
	BListView::MouseUp(where);
}

BHandler* BOutlineListView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                             int32 form, const char* property)
{
	return BListView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BOutlineListView::GetSupportedSuites(BMessage* data)
{
	return BListView::GetSupportedSuites(data);
}

void BOutlineListView::ResizeToPreferred()
{
	BListView::ResizeToPreferred();
}

void BOutlineListView::GetPreferredSize(float* width, float* height)
{
	BListView::GetPreferredSize(width, height);
}

void BOutlineListView::MakeFocus(bool focused)
{
	BListView::MakeFocus(focused);
}

void BOutlineListView::AllAttached()
{
	BListView::AllAttached();
}

void BOutlineListView::AllDetached()
{
	BListView::AllDetached();
}

void BOutlineListView::DetachedFromWindow()
{
	BListView::DetachedFromWindow();
}

// #pragma mark - sorting and walking

void BOutlineListView::FullListSortItems(int (*compareFunc)(const BListItem*, const BListItem*))
{
	SortItemsUnder(NULL, false, compareFunc);
}

void BOutlineListView::SortItemsUnder(BListItem* underItem, bool oneLevelOnly,
                                      int (*compareFunc)(const BListItem*, const BListItem*))
{
	if (compareFunc == NULL)
		return;
	int32 from = 0, to = fFullList.CountItems();
	uint32 level = 0;
	if (underItem != NULL) {
		int32 under = FullListIndexOf(underItem);
		if (under < 0)
			return;
		from = under + 1;
		to = _SubtreeEnd(under);
		level = underItem->OutlineLevel() + 1;
	}
	std::vector<BListItem*> items;
	for (int32 i = from; i < to; i++)
		items.push_back(FullListItemAt(i));
	size_t at = 0;
	std::vector<Node> nodes = forest(items, &at, level);
	// Items less deep than the first (a list that does not start at level
	// 0) are left as they are.
	if (at != items.size())
		return;
	sort_forest(&nodes, compareFunc, !oneLevelOnly);
	std::vector<BListItem*> sorted;
	flatten(nodes, &sorted);
	for (size_t i = 0; i < sorted.size(); i++)
		fFullList.ReplaceItem(from + (int32)i, sorted[i]);
	_Rebuild();
	Invalidate();
}

int32 BOutlineListView::CountItemsUnder(BListItem* underItem, bool oneLevelOnly) const
{
	int32 count = 0;
	while (ItemUnderAt(underItem, oneLevelOnly, count) != NULL)
		count++;
	return count;
}

BListItem* BOutlineListView::EachItemUnder(BListItem* underItem, bool oneLevelOnly,
                                           BListItem* (*eachFunc)(BListItem*, void*), void* arg)
{
	if (eachFunc == NULL)
		return NULL;
	for (int32 i = 0;; i++) {
		BListItem* item = ItemUnderAt(underItem, oneLevelOnly, i);
		if (item == NULL)
			return NULL;
		if (BListItem* result = eachFunc(item, arg))
			return result;
	}
}

BListItem* BOutlineListView::ItemUnderAt(BListItem* underItem, bool oneLevelOnly, int32 index) const
{
	if (index < 0)
		return NULL;
	int32 from = 0, to = fFullList.CountItems();
	uint32 level = 0;
	if (underItem != NULL) {
		int32 under = FullListIndexOf(underItem);
		if (under < 0)
			return NULL;
		from = under + 1;
		to = _SubtreeEnd(under);
		level = underItem->OutlineLevel() + 1;
	}
	for (int32 i = from; i < to; i++) {
		BListItem* item = FullListItemAt(i);
		if (oneLevelOnly && item->OutlineLevel() != level)
			continue;
		if (index-- == 0)
			return item;
	}
	return NULL;
}
