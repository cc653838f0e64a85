// BOutlineListView: the hierarchy of its full list, what shows as items are
// expanded and collapsed by calls, clicks on the latch and the arrow keys,
// sorting and walking, and the indented drawing.

#include <ListItem.h>
#include <OutlineListView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "WidgetTestSupport.h"
#include "interface/private/TestHooks.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// Remembers the frame it was last drawn in.
class Row : public BStringItem {
public:
	Row(const char* text) : BStringItem(text) {}
	void DrawItem(BView* owner, BRect frame, bool complete) override
	{
		drawnIn = frame;
		BStringItem::DrawItem(owner, frame, complete);
	}
	BRect drawnIn;
};

std::string texts(BOutlineListView* list, bool full)
{
	std::string out;
	int32 count = full ? list->FullListCountItems() : list->CountItems();
	for (int32 i = 0; i < count; i++) {
		BStringItem* item =
		    dynamic_cast<BStringItem*>(full ? list->FullListItemAt(i) : list->ItemAt(i));
		if (!out.empty())
			out += " ";
		out += item != NULL ? item->Text() : "?";
	}
	return out;
}

int by_text_backwards(const BListItem* a, const BListItem* b)
{
	return -strcmp(static_cast<const BStringItem*>(a)->Text(),
	               static_cast<const BStringItem*>(b)->Text());
}

class OutlineTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 399, 349));
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		fList = new BOutlineListView(BRect(10, 10, 200, 280), "outline");
		fWindow->AddChild(fList);
		fA = new Row("A");
		fA1 = new Row("A1");
		fA1a = new Row("A1a");
		fA2 = new Row("A2");
		fB = new Row("B");
		EXPECT_TRUE(fList->AddItem(fA));
		EXPECT_TRUE(fList->AddItem(fB));
		EXPECT_TRUE(fList->AddUnder(fA1, fA));
		EXPECT_TRUE(fList->AddUnder(fA2, fA));
		EXPECT_TRUE(fList->AddUnder(fA1a, fA1));
		fWindow->Unlock();
	}
	void TearDown() override
	{
		fWindow->Lock();
		fList->MakeEmpty();
		fWindow->Unlock();
		close_window(fWindow);
		for (Row* row : {fA, fA1, fA1a, fA2, fB})
			delete row;
	}

	std::string Shown()
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		std::string out = texts(fList, false);
		fWindow->Unlock();
		return out;
	}
	void Click(BPoint where)
	{
		BPoint at = where + BPoint(10, 10);
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, at, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, at, 0, false));
	}

	RecordingWindow* fWindow = nullptr;
	BOutlineListView* fList = nullptr;
	Row *fA, *fA1, *fA1a, *fA2, *fB;
};

TEST_F(OutlineTest, SubitemsFollowTheirSuperitemOneLevelDeeper)
{
	fWindow->Lock();
	EXPECT_EQ("A A1 A1a A2 B", texts(fList, true));
	EXPECT_EQ("A A1 A1a A2 B", texts(fList, false));
	EXPECT_EQ(2u, fA1a->OutlineLevel());
	EXPECT_EQ(fA1, fList->Superitem(fA1a));
	EXPECT_EQ(fA, fList->Superitem(fA2));
	EXPECT_EQ(nullptr, fList->Superitem(fB));
	EXPECT_FALSE(fList->AddUnder(fB, fA)) << "already in the list";
	Row stray("stray");
	EXPECT_FALSE(fList->AddUnder(&stray, &stray)) << "not under an item of the list";
	EXPECT_EQ(4, fList->FullListIndexOf(fB));
	EXPECT_EQ(fA, fList->FullListFirstItem());
	EXPECT_EQ(fB, fList->FullListLastItem());
	EXPECT_EQ(2, fList->CountItemsUnder(fA, true));
	EXPECT_EQ(3, fList->CountItemsUnder(fA, false));
	EXPECT_EQ(2, fList->CountItemsUnder(NULL, true));
	EXPECT_EQ(fA2, fList->ItemUnderAt(fA, true, 1));
	EXPECT_EQ(fA1a, fList->ItemUnderAt(fA, false, 1));
	EXPECT_EQ(nullptr, fList->ItemUnderAt(fA, true, 2));
	BListItem* found = fList->EachItemUnder(
	    fA, false,
	    [](BListItem* item, void*) -> BListItem* {
		    return strcmp(static_cast<BStringItem*>(item)->Text(), "A2") == 0 ? item : NULL;
	    },
	    NULL);
	EXPECT_EQ(fA2, found);
	fWindow->Unlock();
}

TEST_F(OutlineTest, CollapsedItemsHideTheirSubtreeAndRememberInnerStates)
{
	fWindow->Lock();
	fList->Collapse(fA1);
	EXPECT_EQ("A A1 A2 B", texts(fList, false));
	fList->Collapse(fA);
	EXPECT_EQ("A B", texts(fList, false));
	EXPECT_FALSE(fList->IsExpanded(0));
	// Added under a collapsed item, it stays hidden.
	Row* a3 = new Row("A3");
	fList->AddUnder(a3, fA);
	EXPECT_EQ("A B", texts(fList, false));
	fList->Expand(fA);
	EXPECT_EQ("A A1 A2 A3 B", texts(fList, false)) << "A1 is still collapsed";
	fList->Expand(fA1);
	EXPECT_EQ("A A1 A1a A2 A3 B", texts(fList, false));
	fList->RemoveItem(a3);
	delete a3;
	fWindow->Unlock();
}

TEST_F(OutlineTest, AHiddenSelectionIsDropped)
{
	fWindow->Lock();
	fList->Select(fList->IndexOf(fA1a));
	EXPECT_EQ(2, fList->FullListCurrentSelection());
	fList->Collapse(fA);
	EXPECT_EQ(-1, fList->FullListCurrentSelection());
	EXPECT_FALSE(fA1a->IsSelected());
	fWindow->Unlock();
}

TEST_F(OutlineTest, RemovingAnItemTakesItsSubitemsAlong)
{
	fWindow->Lock();
	EXPECT_EQ(fA1, fList->RemoveItem(1));
	EXPECT_EQ("A A2 B", texts(fList, true));
	EXPECT_EQ("A A2 B", texts(fList, false));
	EXPECT_EQ(nullptr, fList->RemoveItem(7));
	EXPECT_FALSE(fList->RemoveItems(2, 5));
	EXPECT_TRUE(fList->RemoveItems(0, 1));
	EXPECT_EQ("B", texts(fList, true));
	fWindow->Unlock();
}

TEST_F(OutlineTest, SortingKeepsEachSubtreeWithItsItem)
{
	fWindow->Lock();
	Row* a0 = new Row("A0");
	fList->AddUnder(a0, fA1);
	EXPECT_EQ("A A1 A1a A0 A2 B", texts(fList, true));
	fList->SortItemsUnder(fA, true, by_text_backwards);
	EXPECT_EQ("A A2 A1 A1a A0 B", texts(fList, true)) << "one level only";
	fList->FullListSortItems(by_text_backwards);
	EXPECT_EQ("B A A2 A1 A1a A0", texts(fList, true));
	EXPECT_EQ("B A A2 A1 A1a A0", texts(fList, false));
	fList->RemoveItem(a0);
	delete a0;
	fWindow->Unlock();
}

TEST_F(OutlineTest, TheLatchOpensAndClosesAndTheArrowsToo)
{
	fWindow->Lock();
	BRect first = fList->ItemFrame(0);
	fWindow->Unlock();
	float y = (first.top + first.bottom) / 2;
	Click(BPoint(4, y));
	EXPECT_EQ("A B", Shown());
	fWindow->Lock();
	EXPECT_EQ(-1, fList->CurrentSelection()) << "the latch selects nothing";
	fWindow->Unlock();
	Click(BPoint(4, y));
	EXPECT_EQ("A A1 A1a A2 B", Shown());
	// A click on the text selects; the arrows then close and open it.
	Click(BPoint(40, y));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_LEFT_ARROW));
	EXPECT_EQ("A B", Shown());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	EXPECT_EQ("A A1 A1a A2 B", Shown());
	fWindow->Lock();
	EXPECT_EQ(0, fList->CurrentSelection());
	fWindow->Unlock();
}

TEST_F(OutlineTest, ItemsAreDrawnIndentedByTheirLevelBesideTheirLatch)
{
	fWindow->Lock();
	fList->Invalidate();
	fWindow->Unlock();
	ASSERT_TRUE(fWindow->Sync());
	ASSERT_EQ(B_OK, BPrivate::update_window_now(fWindow));
	fWindow->Lock();
	EXPECT_EQ(12, fA->drawnIn.left);
	EXPECT_EQ(22, fA1->drawnIn.left);
	EXPECT_EQ(32, fA1a->drawnIn.left);
	EXPECT_EQ(12, fB->drawnIn.left);
	BRect frame = fList->ItemFrame(0);
	fWindow->Unlock();
	// A's latch points down: its dark tip under the middle of the room.
	int32 cy = (int32)((frame.top + frame.bottom) / 2);
	rgb_color tip = pixel_at(fWindow, 10 + 5, 10 + cy + 1);
	EXPECT_LT(tip.red, 128) << describe(tip);
	// B has no subitems and so no latch.
	fWindow->Lock();
	BRect last = fList->ItemFrame(4);
	fWindow->Unlock();
	rgb_color none = pixel_at(fWindow, 10 + 5, 10 + (int32)((last.top + last.bottom) / 2));
	EXPECT_GT(none.red, 128) << describe(none);
}

} // namespace
