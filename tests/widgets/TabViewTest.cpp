// BTabView and BTab on the headless display: which view shows, tabs picked
// by injected clicks and keys, their frames, and the front tab's look.

#include <InterfaceDefs.h>
#include <TabView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// Counts how often it is deleted, to see who owns it.
class Page : public BView {
public:
	Page(const char* name, int* deleted)
	    : BView(BRect(0, 0, 10, 10), name, B_FOLLOW_ALL, B_WILL_DRAW), fDeleted(deleted)
	{
	}
	~Page() override
	{
		if (fDeleted != NULL)
			(*fDeleted)++;
	}

private:
	int* fDeleted;
};

class TabViewTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 499, 299));
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		BView* panel = new BView(fWindow->Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
		panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		fWindow->AddChild(panel);
		fTabs = new BTabView(BRect(10, 10, 389, 239), "tabs");
		for (const char* name : {"General", "Sounds", "Colours"})
			fTabs->AddTab(new Page(name, &fDeleted));
		panel->AddChild(fTabs);
		fWindow->Unlock();
	}
	void TearDown() override { close_window(fWindow); }

	void Click(BPoint where)
	{
		fWindow->Lock();
		where = fTabs->ConvertToScreen(where);
		fWindow->ConvertFromScreen(&where);
		fWindow->Unlock();
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, where, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, where, 0, false));
	}
	int32 Selection()
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		int32 selection = fTabs->Selection();
		fWindow->Unlock();
		return selection;
	}
	// Only the selected tab's view is in the container, and it fills it.
	void ExpectShowing(int32 index)
	{
		ASSERT_TRUE(fWindow->Sync());
		fWindow->Lock();
		BView* container = fTabs->ContainerView();
		EXPECT_EQ(1, container->CountChildren());
		EXPECT_EQ(fTabs->ViewForTab(index), container->ChildAt(0));
		EXPECT_EQ(container->Bounds(), fTabs->ViewForTab(index)->Frame());
		for (int32 i = 0; i < fTabs->CountTabs(); i++) {
			EXPECT_EQ(i == index, fTabs->TabAt(i)->IsSelected()) << "tab " << i;
			EXPECT_EQ(i == index, fTabs->ViewForTab(i)->Window() != NULL) << "tab " << i;
		}
		fWindow->Unlock();
	}

	RecordingWindow* fWindow = nullptr;
	BTabView* fTabs = nullptr;
	int fDeleted = 0;
};

TEST_F(TabViewTest, TheFirstTabShowsOnceAttachedAndTabsAreNamedAfterTheirViews)
{
	ExpectShowing(0);
	fWindow->Lock();
	EXPECT_EQ(3, fTabs->CountTabs());
	EXPECT_STREQ("Sounds", fTabs->TabAt(1)->Label());
	EXPECT_EQ(nullptr, fTabs->TabAt(3));
	EXPECT_EQ(nullptr, fTabs->TabAt(-1));
	EXPECT_EQ(nullptr, fTabs->ViewForTab(9));
	font_height height;
	fTabs->GetFontHeight(&height);
	EXPECT_EQ(ceilf(height.ascent + height.descent) + 8, fTabs->TabHeight());
	BRect container = fTabs->ContainerView()->Frame();
	EXPECT_EQ(BRect(3, fTabs->TabHeight() + 3, 376, 226), container);
	fWindow->Unlock();
}

TEST_F(TabViewTest, ClickingATabBringsItsViewToTheFront)
{
	fWindow->Lock();
	BRect second = fTabs->TabFrame(1);
	BRect third = fTabs->TabFrame(2);
	fWindow->Unlock();
	Click(BPoint(second.left + 10, second.top + 5));
	EXPECT_EQ(1, Selection());
	ExpectShowing(1);
	fWindow->Lock();
	fTabs->TabAt(2)->SetEnabled(false);
	fWindow->Unlock();
	Click(BPoint(third.left + 10, third.top + 5));
	EXPECT_EQ(1, Selection()) << "a disabled tab cannot be picked";
	// A click in the box below picks nothing.
	Click(BPoint(200, 150));
	EXPECT_EQ(1, Selection());
}

TEST_F(TabViewTest, ArrowsMoveTheFocusAndSpaceSelects)
{
	fWindow->Lock();
	fTabs->MakeFocus(true);
	EXPECT_EQ(0, fTabs->FocusTab());
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	EXPECT_EQ(0, Selection());
	fWindow->Lock();
	EXPECT_EQ(2, fTabs->FocusTab());
	EXPECT_TRUE(fTabs->TabAt(2)->IsFocus());
	EXPECT_FALSE(fTabs->TabAt(0)->IsFocus());
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(2, Selection());
	ExpectShowing(2);
	// Round from the last to the first, and back.
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	EXPECT_EQ(0, Selection());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_LEFT_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	EXPECT_EQ(2, Selection());
}

TEST_F(TabViewTest, TabWidthsFollowTheWidthMode)
{
	fWindow->Lock();
	float general = ceilf(fTabs->StringWidth("General"));
	float sounds = ceilf(fTabs->StringWidth("Sounds"));
	float colours = ceilf(fTabs->StringWidth("Colours"));
	float widest = fmaxf(general, fmaxf(sounds, colours));
	EXPECT_EQ(BRect(4, 0, 103, fTabs->TabHeight()), fTabs->TabFrame(0));
	EXPECT_EQ(BRect(104, 0, 203, fTabs->TabHeight()), fTabs->TabFrame(1));
	fTabs->SetTabWidth(B_WIDTH_FROM_LABEL);
	EXPECT_EQ(B_WIDTH_FROM_LABEL, fTabs->TabWidth());
	EXPECT_EQ(4 + general + 20, fTabs->TabFrame(1).left);
	EXPECT_EQ(4 + general + 20 + sounds + 20 - 1, fTabs->TabFrame(1).right);
	fTabs->SetTabWidth(B_WIDTH_FROM_WIDEST);
	EXPECT_EQ(4 + 2 * (widest + 20), fTabs->TabFrame(2).left);
	EXPECT_FALSE(fTabs->TabFrame(3).IsValid());
	fTabs->SetTabHeight(30);
	EXPECT_EQ(30 + 3, fTabs->ContainerView()->Frame().top);
	fTabs->SetTabHeight(NAN);
	EXPECT_EQ(30, fTabs->TabHeight());
	fWindow->Unlock();
}

TEST_F(TabViewTest, RemovingTheFrontTabBringsTheNextAndTheTabOwnsItsView)
{
	fWindow->Lock();
	BTab* removed = fTabs->RemoveTab(0);
	ASSERT_NE(nullptr, removed);
	EXPECT_EQ(2, fTabs->CountTabs());
	EXPECT_EQ(0, fTabs->Selection());
	EXPECT_STREQ("Sounds", fTabs->TabAt(0)->Label());
	EXPECT_EQ(nullptr, removed->View()->Window());
	EXPECT_EQ(nullptr, fTabs->RemoveTab(5));
	fWindow->Unlock();
	ExpectShowing(0);
	delete removed;
	EXPECT_EQ(1, fDeleted);
	fWindow->Lock();
	fTabs->TabAt(1)->SetView(new Page("Other", &fDeleted));
	EXPECT_EQ(2, fDeleted) << "the view it had went with it";
	fWindow->Unlock();
}

TEST_F(TabViewTest, TheFrontTabOpensIntoTheBox)
{
	fWindow->Lock();
	BRect front = fTabs->TabFrame(0);
	BRect back = fTabs->TabFrame(1);
	BPoint frontBottom = fTabs->ConvertToScreen(BPoint(front.left + 50, front.bottom));
	BPoint backBottom = fTabs->ConvertToScreen(BPoint(back.left + 50, back.bottom));
	BPoint backTop = fTabs->ConvertToScreen(BPoint(back.left + 50, back.top));
	fWindow->ConvertFromScreen(&frontBottom);
	fWindow->ConvertFromScreen(&backBottom);
	fWindow->ConvertFromScreen(&backTop);
	fWindow->Unlock();
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color white = {255, 255, 255, 255};
	EXPECT_TRUE(same_color(base, pixel_at(fWindow, (int32)frontBottom.x, (int32)frontBottom.y)));
	EXPECT_TRUE(same_color(white, pixel_at(fWindow, (int32)backBottom.x, (int32)backBottom.y)));
	EXPECT_TRUE(same_color(white, pixel_at(fWindow, (int32)backTop.x, (int32)backTop.y)));
}

} // namespace
