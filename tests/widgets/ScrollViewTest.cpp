// BScrollView places itself around its target, and its bars scroll it.

#include <ListView.h>
#include <ScrollBar.h>
#include <ScrollView.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

std::string text(BRect r)
{
	char buffer[96];
	snprintf(buffer, sizeof(buffer), "(%g, %g, %g, %g)", r.left, r.top, r.right, r.bottom);
	return buffer;
}

struct GeometryCase {
	const char* name;
	bool horizontal;
	bool vertical;
	border_style border;
	BRect frame;   // the scroll view's, in the parent
	BRect target;  // the target's, in the scroll view
	BRect vertBar; // invalid: no bar
	BRect horizBar;
};

class ScrollViewGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

// The target is the program's list: (10, 10, 256, 93).
TEST_P(ScrollViewGeometryTest, FrameTargetAndBarsAreWhereThePlatformPutsThem)
{
	const GeometryCase& c = GetParam();
	BView* target = new BView(BRect(10, 10, 256, 93), "target", B_FOLLOW_NONE, B_WILL_DRAW);
	BScrollView scrollView("scroll", target, B_FOLLOW_NONE, B_WILL_DRAW, c.horizontal, c.vertical,
	                       c.border);

	EXPECT_EQ(c.frame, scrollView.Frame()) << text(scrollView.Frame());
	EXPECT_EQ(c.target, target->Frame()) << text(target->Frame());
	EXPECT_EQ(target, scrollView.Target());
	EXPECT_EQ(c.border, scrollView.Border());

	BScrollBar* vertical = scrollView.ScrollBar(B_VERTICAL);
	if (c.vertBar.IsValid()) {
		ASSERT_NE(nullptr, vertical);
		EXPECT_EQ(c.vertBar, vertical->Frame()) << text(vertical->Frame());
		EXPECT_EQ(target, vertical->Target());
		EXPECT_EQ(vertical, target->ScrollBar(B_VERTICAL));
		EXPECT_EQ(B_VERTICAL, vertical->Orientation());
	} else {
		EXPECT_EQ(nullptr, vertical);
	}
	BScrollBar* horizontal = scrollView.ScrollBar(B_HORIZONTAL);
	if (c.horizBar.IsValid()) {
		ASSERT_NE(nullptr, horizontal);
		EXPECT_EQ(c.horizBar, horizontal->Frame()) << text(horizontal->Frame());
		EXPECT_EQ(horizontal, target->ScrollBar(B_HORIZONTAL));
	} else {
		EXPECT_EQ(nullptr, horizontal);
	}
}

const BRect kNone(0, 0, -1, -1);

INSTANTIATE_TEST_SUITE_P(
    Borders, ScrollViewGeometryTest,
    ::testing::Values(
        GeometryCase{"FancyVertical", false, true, B_FANCY_BORDER, BRect(8, 8, 272, 95),
                     BRect(2, 2, 248, 85), BRect(249, 1, 263, 86), kNone},
        GeometryCase{"PlainVertical", false, true, B_PLAIN_BORDER, BRect(9, 9, 271, 94),
                     BRect(1, 1, 247, 84), BRect(248, 0, 262, 85), kNone},
        GeometryCase{"NoBorderVertical", false, true, B_NO_BORDER, BRect(10, 10, 270, 93),
                     BRect(0, 0, 246, 83), BRect(247, -1, 261, 84), kNone},
        GeometryCase{"FancyBoth", true, true, B_FANCY_BORDER, BRect(8, 8, 272, 109),
                     BRect(2, 2, 248, 85), BRect(249, 1, 263, 86), BRect(1, 86, 249, 100)},
        GeometryCase{"FancyNoBars", false, false, B_FANCY_BORDER, BRect(8, 8, 258, 95),
                     BRect(2, 2, 248, 85), kNone, kNone}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST(ScrollView, TargetKeepsItsPlaceOnScreen)
{
	RecordingWindow* window = open_window(BRect(100, 50, 380, 300));
	ASSERT_TRUE(window->Lock());
	BView* parent = new BView(window->Bounds(), "parent", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	window->AddChild(parent);
	BView* plain = new BView(BRect(10, 10, 256, 93), "plain", B_FOLLOW_NONE, B_WILL_DRAW);
	parent->AddChild(plain);
	BPoint expected = plain->ConvertToScreen(BPoint(0, 0));
	parent->RemoveChild(plain);
	delete plain;

	BListView* list = new BListView(BRect(10, 10, 256, 93), "rep_list");
	BScrollView* scrollView = new BScrollView("rep_scroll_view", list, B_FOLLOW_NONE, B_WILL_DRAW,
	                                          false, true, B_FANCY_BORDER);
	parent->AddChild(scrollView);
	BPoint got = list->ConvertToScreen(BPoint(0, 0));
	EXPECT_EQ(expected, got);
	EXPECT_EQ(BPoint(110, 60), got);
	window->Unlock();
	close_window(window);
}

TEST(ScrollView, FancyBorderFramesTheTargetAndTheBar)
{
	RecordingWindow* window = open_window(BRect(100, 50, 380, 300));
	ASSERT_TRUE(window->Lock());
	BListView* list = new BListView(BRect(10, 10, 256, 93), "rep_list");
	BScrollView* scrollView = new BScrollView("rep_scroll_view", list, B_FOLLOW_NONE, B_WILL_DRAW,
	                                          false, true, B_FANCY_BORDER);
	window->AddChild(scrollView);
	window->Unlock();

	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color dark = tint_color(base, B_DARKEN_4_TINT);
	// The scroll view spans (8, 8, 272, 95) in the window: an outer line and a
	// dark line just around the list.
	EXPECT_TRUE(same_color(tint_color(base, B_DARKEN_2_TINT), pixel_at(window, 100, 8), 1));
	EXPECT_TRUE(same_color(rgb_color{255, 255, 255, 255}, pixel_at(window, 100, 95), 1));
	EXPECT_TRUE(same_color(dark, pixel_at(window, 100, 9), 1))
	    << describe(pixel_at(window, 100, 9));
	EXPECT_TRUE(same_color(dark, pixel_at(window, 9, 50), 1));
	EXPECT_TRUE(same_color(rgb_color{255, 255, 255, 255}, pixel_at(window, 100, 50)))
	    << "the list's own white";

	window->Lock();
	list->MakeFocus(true);
	window->Unlock();
	EXPECT_TRUE(same_color(ui_color(B_KEYBOARD_NAVIGATION_COLOR), pixel_at(window, 100, 9)))
	    << describe(pixel_at(window, 100, 9));
	close_window(window);
}

TEST(ScrollView, DeletingTheScrollViewTakesTheTargetAndBarsWithIt)
{
	BListView* list = new BListView(BRect(10, 10, 256, 93), "rep_list");
	BScrollView* scrollView =
	    new BScrollView("scroll", list, B_FOLLOW_NONE, 0, true, true, B_FANCY_BORDER);
	EXPECT_EQ(3, scrollView->CountChildren());
	delete scrollView; // under ASan this shows any use of a deleted view
}

} // namespace
