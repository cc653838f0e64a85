// BListView in a window on the headless display: item updates, drawing,
// scrolling, input injected through the window's queue, and scripting.

#include <Font.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Messenger.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kSelected = 'lsel';
const uint32 kInvoked = 'linv';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// A row that paints its frame in one colour, keeps the height it was given
// and remembers the updates it got.
class ColorRow : public BListItem {
public:
	ColorRow(rgb_color color, float height) : fColor(color), fFixedHeight(height) {}

	void DrawItem(BView* owner, BRect frame, bool) override
	{
		owner->SetHighColor(IsSelected() ? rgb_color{0, 0, 0, 255} : fColor);
		owner->FillRect(frame);
		draws++;
	}

	void Update(BView* owner, const BFont* font) override
	{
		BListItem::Update(owner, font);
		updates++;
		lastFontSize = font->Size();
		font_height height;
		font->GetHeight(&height);
		lastAscent = height.ascent;
		lastWidth = Width();
		if (fFixedHeight > 0)
			SetHeight(fFixedHeight);
	}

	int updates = 0;
	int draws = 0;
	float lastFontSize = 0;
	float lastAscent = 0;
	float lastWidth = 0;

private:
	rgb_color fColor;
	float fFixedHeight;
};

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kGreen = {0, 255, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kWhite = {255, 255, 255, 255};

class ListWindowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 380, 300));
		ASSERT_NE(nullptr, fWindow);
	}

	void TearDown() override { close_window(fWindow); }

	// A list at (10, 10, 256, 93) in a scroll view, as the program builds it.
	void AddList(bool scrolled = true)
	{
		fList = new BListView(BRect(10, 10, 256, 93), "rep_list", B_SINGLE_SELECTION_LIST,
		                      B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
		fList->SetSelectionMessage(new BMessage(kSelected));
		fList->SetInvocationMessage(new BMessage(kInvoked));
		ASSERT_TRUE(fWindow->Lock());
		if (scrolled) {
			fScrollView = new BScrollView("rep_scroll_view", fList, B_FOLLOW_NONE, B_WILL_DRAW,
			                              false, true, B_FANCY_BORDER);
			fWindow->AddChild(fScrollView);
		} else {
			fWindow->AddChild(fList);
		}
		fWindow->Unlock();
	}

	ColorRow* AddRow(rgb_color color, float height)
	{
		ColorRow* row = new ColorRow(color, height);
		fWindow->Lock();
		fList->AddItem(row);
		fWindow->Unlock();
		fRows.push_back(row);
		return row;
	}

	// The rows belong to the test: the list never deletes them.
	void DeleteRows()
	{
		fWindow->Lock();
		for (ColorRow* row : fRows) {
			fList->RemoveItem(row);
			delete row;
		}
		fWindow->Unlock();
		fRows.clear();
	}

	std::vector<int32> SelectionIndexes()
	{
		EXPECT_TRUE(fWindow->Sync());
		std::vector<int32> indexes;
		for (const BMessage& message : fWindow->Received().Messages(kSelected))
			indexes.push_back(message.FindInt32("index"));
		return indexes;
	}

	int32 Selection()
	{
		fWindow->Lock();
		int32 index = fList->CurrentSelection();
		fWindow->Unlock();
		return index;
	}

	void Press(uint32 key) { ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, key)); }

	void Click(BPoint where)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, where, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, where, 0, false));
	}

	RecordingWindow* fWindow = nullptr;
	BListView* fList = nullptr;
	BScrollView* fScrollView = nullptr;
	std::vector<ColorRow*> fRows;
};

TEST_F(ListWindowTest, ItemsAreUpdatedWithTheViewFontWhenAddedToAnAttachedList)
{
	AddList();
	ColorRow* row = AddRow(kRed, 0);
	fWindow->Lock();
	BFont font;
	fList->GetFont(&font);
	font_height height;
	font.GetHeight(&height);
	EXPECT_EQ(1, row->updates);
	EXPECT_EQ(font.Size(), row->lastFontSize);
	EXPECT_EQ(fList->Bounds().Width(), row->Width()) << "default Update takes the owner's width";
	EXPECT_EQ(ceil((double)height.ascent + height.descent + height.leading), row->Height());
	fWindow->Unlock();
	DeleteRows();
}

TEST_F(ListWindowTest, ItemsAddedBeforeAttachingAreUpdatedOnAttach)
{
	fList = new BListView(BRect(0, 0, 99, 99), "list");
	ColorRow* row = new ColorRow(kRed, 12);
	fList->AddItem(row);
	EXPECT_EQ(0, row->updates);
	fWindow->Lock();
	fWindow->AddChild(fList);
	EXPECT_EQ(1, row->updates);
	fList->RemoveItem(row);
	fWindow->Unlock();
	delete row;
}

TEST_F(ListWindowTest, ItemsAreUpdatedAgainWhenTheFontOrTheWidthChanges)
{
	AddList(false);
	ColorRow* row = AddRow(kRed, 0);
	fWindow->Lock();
	BFont font;
	fList->GetFont(&font);
	BPrivate::set_font_metrics_override(&font, 16, 5.5, 0);
	fList->SetFont(&font);
	EXPECT_EQ(2, row->updates);
	EXPECT_EQ(16, row->lastAscent);
	EXPECT_EQ(22, row->Height()) << "ceil(16 + 5.5 + 0)";

	fList->ResizeBy(20, 0);
	fWindow->Unlock();
	ASSERT_TRUE(fWindow->Sync());
	pixel_at(fWindow, 0, 0);
	fWindow->Lock();
	EXPECT_GE(row->updates, 3);
	EXPECT_EQ(fList->Bounds().Width(), row->lastWidth);
	fWindow->Unlock();
	DeleteRows();
}

TEST_F(ListWindowTest, ListWithMixedItemHeightsDrawsEachItemInItsFrame)
{
	AddList(false);
	AddRow(kRed, 5);
	AddRow(kGreen, 12);
	AddRow(kBlue, 3);
	// List at (10, 10) in the window: rows 10-15 red, 16-28 green, 29-32 blue,
	// then the white of the list.
	struct Expect {
		int32 y;
		rgb_color color;
	} expected[] = {{10, kRed},  {15, kRed},  {16, kGreen}, {28, kGreen},
	                {29, kBlue}, {32, kBlue}, {33, kWhite}, {93, kWhite}};
	for (const Expect& e : expected) {
		for (int32 x : {10, 100, 256}) {
			rgb_color got = pixel_at(fWindow, x, e.y);
			EXPECT_TRUE(same_color(e.color, got))
			    << "at (" << x << ", " << e.y << "): " << describe(got);
		}
	}
	DeleteRows();
}

TEST_F(ListWindowTest, SelectingARowRedrawsIt)
{
	AddList(false);
	AddRow(kRed, 5);
	AddRow(kGreen, 12);
	EXPECT_TRUE(same_color(kGreen, pixel_at(fWindow, 50, 20)));
	fWindow->Lock();
	fList->Select(1);
	fWindow->Unlock();
	EXPECT_TRUE(same_color(rgb_color{0, 0, 0, 255}, pixel_at(fWindow, 50, 20)));
	EXPECT_TRUE(same_color(kRed, pixel_at(fWindow, 50, 12)));
	DeleteRows();
}

TEST_F(ListWindowTest, ScrollBarRangeFollowsTheItemsHeights)
{
	AddList();
	BScrollBar* bar = fScrollView->ScrollBar(B_VERTICAL);
	ASSERT_NE(nullptr, bar);
	float min = -1, max = -1;
	fWindow->Lock();
	bar->GetRange(&min, &max);
	fWindow->Unlock();
	EXPECT_EQ(0, max) << "an empty list has nothing to scroll";

	// The list shows 84 rows of pixels; ten rows of 20 take 10 * 21 = 210.
	for (int i = 0; i < 10; i++)
		AddRow(kRed, 20);
	fWindow->Lock();
	bar->GetRange(&min, &max);
	EXPECT_EQ(0, min);
	EXPECT_EQ(210 - 84, max);
	EXPECT_NEAR(84.0 / 210, bar->Proportion(), 1e-4);

	// Scrolling the bar scrolls the list, and the list's own scrolling
	// moves the bar.
	bar->SetValue(40);
	EXPECT_EQ(40, fList->Bounds().top);
	fList->Select(9);
	fList->ScrollToSelection();
	EXPECT_EQ(210 - 84, fList->Bounds().top);
	EXPECT_EQ(210 - 84, bar->Value());

	// Removing rows shrinks the range and pulls the list back.
	fWindow->Unlock();
	for (int i = 0; i < 6; i++) {
		fWindow->Lock();
		ColorRow* row = fRows.back();
		fList->RemoveItem(row);
		fWindow->Unlock();
		delete row;
		fRows.pop_back();
	}
	fWindow->Lock();
	bar->GetRange(&min, &max);
	EXPECT_EQ(0, max);
	EXPECT_EQ(0, fList->Bounds().top);
	fWindow->Unlock();
	DeleteRows();
}

TEST_F(ListWindowTest, WheelScrollsTheListThroughItsBar)
{
	AddList();
	for (int i = 0; i < 10; i++)
		AddRow(kRed, 20);
	BMessage wheel(B_MOUSE_WHEEL_CHANGED);
	wheel.AddFloat("be:wheel_delta_x", 0);
	wheel.AddFloat("be:wheel_delta_y", 1);
	ASSERT_EQ(B_OK, fWindow->PostMessage(&wheel, fList));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	float top = fList->Bounds().top;
	EXPECT_GT(top, 0);
	EXPECT_EQ(top, fScrollView->ScrollBar(B_VERTICAL)->Value());
	fWindow->Unlock();
	DeleteRows();
}

TEST_F(ListWindowTest, ClicksOnTheBarsArrowsAndTroughScrollTheList)
{
	AddList();
	for (int i = 0; i < 10; i++)
		AddRow(kRed, 20);
	BScrollBar* bar = fScrollView->ScrollBar(B_VERTICAL);
	fWindow->Lock();
	float smallStep, largeStep;
	bar->GetSteps(&smallStep, &largeStep);
	// The bar in the window: x 257-271, y 9-94; arrows of 15 at each end.
	BRect frame = bar->Frame().OffsetByCopy(fScrollView->Frame().LeftTop());
	fWindow->Unlock();
	EXPECT_EQ(21, smallStep) << "one row and its gap";

	Click(BPoint(frame.left + 7, frame.bottom - 3));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(smallStep, fList->Bounds().top);
	fWindow->Unlock();

	Click(BPoint(frame.left + 7, frame.top + 3));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(0, fList->Bounds().top);
	fWindow->Unlock();

	// Below the knob, a page.
	Click(BPoint(frame.left + 7, frame.bottom - 20));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(largeStep, fList->Bounds().top);
	EXPECT_EQ(largeStep, bar->Value());
	fWindow->Unlock();
	DeleteRows();
}

// #pragma mark - Input

TEST_F(ListWindowTest, ClickSelectsTheRowUnderThePointerAndPostsTheMessage)
{
	AddList();
	for (int i = 0; i < 3; i++)
		AddRow(kRed, 20);
	// Rows at window y 10-30, 31-51, 52-72.
	Click(BPoint(50, 40));
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 1));
	EXPECT_EQ(1, Selection());
	Click(BPoint(50, 70));
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 2));
	EXPECT_EQ((std::vector<int32>{1, 2}), SelectionIndexes());
	EXPECT_EQ(2, Selection());
	DeleteRows();
}

// Records the drags the list offers it.
class DragList : public BListView {
public:
	DragList() : BListView(BRect(10, 10, 256, 93), "drag_list") {}
	struct Drag {
		BPoint where;
		int32 index;
		bool wasSelected;
	};
	bool InitiateDrag(BPoint where, int32 index, bool wasSelected) override
	{
		fDrags.push_back({where, index, wasSelected});
		return true;
	}
	std::vector<Drag> fDrags;
};

TEST_F(ListWindowTest, InitiateDragIsOfferedOnceForEachPressThatMovesAwayWithTheButtonHeld)
{
	DragList* list = new DragList;
	fWindow->Lock();
	fWindow->AddChild(list);
	fWindow->Unlock();
	fList = list;
	for (int i = 0; i < 3; i++)
		AddRow(kRed, 20);
	// Row 1 is at window y 31-51. A shake of two pixels is no drag; ten is,
	// once; a move after the release is nothing.
	BPoint press(50, 40);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, press, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(52, 41), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(60, 50), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(80, 60), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(80, 60), 0, false));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(90, 70), 0));
	// The same row pressed again, now selected; then a press moved without
	// the button reported held.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, press, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(50, 60), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(50, 60), 0, false));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(50, 20), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(50, 80), 0));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	std::vector<DragList::Drag> drags = list->fDrags;
	fWindow->Unlock();
	ASSERT_EQ(2u, drags.size());
	EXPECT_EQ(1, drags[0].index);
	EXPECT_FALSE(drags[0].wasSelected);
	// Where the button went down, in the list's coordinates.
	EXPECT_EQ(BPoint(40, 30), drags[0].where);
	EXPECT_EQ(1, drags[1].index);
	EXPECT_TRUE(drags[1].wasSelected);
	DeleteRows();
}

TEST_F(ListWindowTest, ClickOnADisabledRowSelectsNothing)
{
	AddList();
	AddRow(kRed, 20)->SetEnabled(false);
	AddRow(kRed, 20);
	Click(BPoint(50, 15));
	Click(BPoint(50, 40));
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 1));
	EXPECT_EQ((std::vector<int32>{1}), SelectionIndexes());
	DeleteRows();
}

TEST_F(ListWindowTest, ArrowsHomeAndEndMoveTheSelectionAndPostTheMessage)
{
	AddList();
	for (int i = 0; i < 5; i++)
		AddRow(kRed, 20);
	fWindow->Lock();
	fList->MakeFocus(true);
	fWindow->Unlock();

	struct Step {
		uint32 key;
		int32 selection;
	} steps[] = {{B_DOWN_ARROW, 0}, {B_DOWN_ARROW, 1}, {B_DOWN_ARROW, 2},
	             {B_UP_ARROW, 1},   {B_END, 4},        {B_HOME, 0}};
	std::vector<int32> expected;
	for (const Step& step : steps) {
		Press(step.key);
		expected.push_back(step.selection);
		ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, expected.size()));
		EXPECT_EQ(step.selection, Selection());
	}
	EXPECT_EQ(expected, SelectionIndexes());

	// At the ends the keys change nothing, and send nothing.
	Press(B_UP_ARROW);
	Press(B_HOME);
	EXPECT_EQ(expected, SelectionIndexes());
	DeleteRows();
}

TEST_F(ListWindowTest, ArrowsStepOverRowsThatCannotBeSelected)
{
	AddList();
	AddRow(kGreen, 20)->SetEnabled(false); // a header
	AddRow(kRed, 20);
	AddRow(kGreen, 20)->SetEnabled(false);
	AddRow(kRed, 20);
	fWindow->Lock();
	fList->MakeFocus(true);
	fWindow->Unlock();
	Press(B_HOME);
	Press(B_DOWN_ARROW);
	Press(B_UP_ARROW);
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 3));
	EXPECT_EQ((std::vector<int32>{1, 3, 1}), SelectionIndexes());
	DeleteRows();
}

TEST_F(ListWindowTest, KeyboardScrollsTheSelectionIntoView)
{
	AddList();
	for (int i = 0; i < 10; i++)
		AddRow(kRed, 20);
	fWindow->Lock();
	fList->MakeFocus(true);
	fWindow->Unlock();
	Press(B_END);
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 1));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(210 - 84, fList->Bounds().top);
	EXPECT_EQ(210 - 84, fScrollView->ScrollBar(B_VERTICAL)->Value());
	fWindow->Unlock();
	DeleteRows();
}

TEST_F(ListWindowTest, FocusHighlightsTheScrollViewBorder)
{
	AddList();
	fWindow->Lock();
	EXPECT_FALSE(fScrollView->IsBorderHighlighted());
	fList->MakeFocus(true);
	EXPECT_TRUE(fScrollView->IsBorderHighlighted());
	fList->MakeFocus(false);
	EXPECT_FALSE(fScrollView->IsBorderHighlighted());
	fWindow->Unlock();
}

// #pragma mark - Scripting

class ListScriptingTest : public ListWindowTest {
protected:
	void SetUp() override
	{
		ListWindowTest::SetUp();
		AddList();
		AddRow(kGreen, 20)->SetEnabled(false);
		AddRow(kRed, 20);
		AddRow(kRed, 20);
	}
	void TearDown() override
	{
		DeleteRows();
		ListWindowTest::TearDown();
	}

	// Sends a request to the list through the window, as a tool would.
	BMessage Ask(uint32 what, const char* property, int32 index = -1,
	             const BMessage* data = nullptr)
	{
		BMessage request(what);
		if (data != nullptr) {
			request = *data;
			request.what = what;
		}
		if (index >= 0)
			request.AddSpecifier(property, index);
		else
			request.AddSpecifier(property);
		request.AddSpecifier("View", "rep_list");
		BMessage reply;
		EXPECT_EQ(B_OK, BMessenger(fWindow).SendMessage(&request, &reply));
		return reply;
	}
};

TEST_F(ListScriptingTest, CountItemsAndSelection)
{
	BMessage reply = Ask(B_COUNT_PROPERTIES, "Item");
	EXPECT_EQ(B_REPLY, reply.what);
	EXPECT_EQ(3, reply.FindInt32("result"));
	reply = Ask(B_COUNT_PROPERTIES, "Selection");
	EXPECT_EQ(0, reply.FindInt32("result"));
}

TEST_F(ListScriptingTest, SetSelectionSelectsByIndexAndGetAnswersIt)
{
	BMessage data;
	data.AddBool("data", true);
	BMessage reply = Ask(B_SET_PROPERTY, "Selection", 2, &data);
	EXPECT_EQ(B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_EQ(2, Selection());
	reply = Ask(B_GET_PROPERTY, "Selection");
	EXPECT_EQ(2, reply.FindInt32("result"));
	EXPECT_EQ((std::vector<int32>{2}), SelectionIndexes());
}

TEST_F(ListScriptingTest, SetSelectionWithoutAnIndexTakesABoolOrARow)
{
	struct {
		const char* what;
		void (*fill)(BMessage*);
		int32 selected;
	} cases[] = {
	    // Single selection: "all" is the first row that can be selected.
	    {"true", [](BMessage* m) { m->AddBool("data", true); }, 1},
	    {"false", [](BMessage* m) { m->AddBool("data", false); }, -1},
	    {"row 2", [](BMessage* m) { m->AddInt32("data", 2); }, 2},
	    {"row -1", [](BMessage* m) { m->AddInt32("data", -1); }, -1},
	};
	for (auto& c : cases) {
		BMessage data;
		c.fill(&data);
		BMessage reply = Ask(B_SET_PROPERTY, "Selection", -1, &data);
		EXPECT_EQ(B_REPLY, reply.what) << c.what;
		EXPECT_EQ(B_OK, reply.FindInt32("error")) << c.what;
		EXPECT_EQ(c.selected, Selection()) << c.what;
		// Nothing selected: no "result" at all.
		reply = Ask(B_GET_PROPERTY, "Selection");
		EXPECT_EQ(B_REPLY, reply.what) << c.what;
		EXPECT_EQ(B_OK, reply.FindInt32("error")) << c.what;
		EXPECT_EQ(c.selected >= 0, reply.HasInt32("result")) << c.what;
		if (c.selected >= 0) {
			EXPECT_EQ(c.selected, reply.FindInt32("result")) << c.what;
		}
	}
}

TEST_F(ListScriptingTest, ExecuteItemSelectsAndInvokes)
{
	BMessage reply = Ask(B_EXECUTE_PROPERTY, "Item", 1);
	EXPECT_EQ(B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_EQ(1, Selection());
	ASSERT_TRUE(fWindow->Received().WaitFor(kInvoked, 1));
	EXPECT_EQ(1, fWindow->Received().Messages(kInvoked)[0].FindInt32("index"));

	reply = Ask(B_EXECUTE_PROPERTY, "Selection");
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	ASSERT_TRUE(fWindow->Received().WaitFor(kInvoked, 2));
}

TEST_F(ListScriptingTest, ExecuteOfADisabledItemIsRefused)
{
	BMessage reply = Ask(B_EXECUTE_PROPERTY, "Item", 0);
	EXPECT_EQ(B_NOT_ALLOWED, reply.FindInt32("error"));
	EXPECT_EQ(-1, Selection());
}

TEST_F(ListScriptingTest, IndexOutOfRangeIsABadIndex)
{
	BMessage reply = Ask(B_EXECUTE_PROPERTY, "Item", 7);
	EXPECT_EQ(B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_BAD_INDEX, reply.FindInt32("error"));
	EXPECT_TRUE(reply.HasString("message"));
}

TEST_F(ListScriptingTest, SuitesNameTheListSuite)
{
	BMessage request(B_GET_SUPPORTED_SUITES);
	request.AddSpecifier("View", "rep_list");
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(fWindow).SendMessage(&request, &reply));
	bool found = false;
	const char* suite;
	for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++)
		found = found || strcmp(suite, "suite/vnd.Be-list-view") == 0;
	EXPECT_TRUE(found);
}

} // namespace
