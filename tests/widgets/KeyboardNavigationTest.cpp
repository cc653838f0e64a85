// Keyboard navigation on the headless display: Tab and Shift+Tab move the
// focus through the window's navigable views, and the views never see Tab.

#include <Button.h>
#include <InterfaceDefs.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// A list that notes the keys reaching it and its focus changes.
class KeyLoggingList : public BListView {
public:
	explicit KeyLoggingList(BRect frame) : BListView(frame, "list") {}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		keys.push_back(std::string(bytes, numBytes));
		BListView::KeyDown(bytes, numBytes);
	}
	void MakeFocus(bool focused) override
	{
		focusCalls.push_back(focused);
		BListView::MakeFocus(focused);
	}
	std::vector<std::string> keys;
	std::vector<bool> focusCalls;
};

class KeyboardNavigationTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 400, 300));
		ASSERT_NE(nullptr, fWindow);
		fList = new KeyLoggingList(BRect(10, 10, 150, 100));
		fList->AddItem(new BStringItem("one"));
		fList->AddItem(new BStringItem("two"));
		fDisabled = new BButton(BRect(10, 120, 100, 150), "disabled", "Off", new BMessage('off '));
		fDisabled->SetEnabled(false);
		fButton = new BButton(BRect(120, 120, 210, 150), "enabled", "On", new BMessage('on  '));
		// Not navigable: Tab passes it by.
		fPlain = new BView(BRect(220, 10, 280, 60), "plain", B_FOLLOW_NONE, B_WILL_DRAW);
		ASSERT_TRUE(fWindow->Lock());
		// In a scroll view, as programs show lists: its border shows the
		// list's focus, and its scroll bar does not take the focus.
		fScrollView = new BScrollView("scroll", fList, B_FOLLOW_NONE, 0, false, true);
		fWindow->AddChild(fScrollView);
		fWindow->AddChild(fDisabled);
		fWindow->AddChild(fPlain);
		fWindow->AddChild(fButton);
		fWindow->Unlock();
	}

	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock()) {
			while (fList != nullptr && fList->CountItems() > 0)
				delete fList->RemoveItem((int32)0);
			fWindow->Unlock();
		}
		close_window(fWindow);
	}

	void Tab(uint32 modifiers = 0)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_TAB, modifiers));
		ASSERT_TRUE(fWindow->Sync());
	}

	BView* Focus()
	{
		fWindow->Lock();
		BView* focus = fWindow->CurrentFocus();
		fWindow->Unlock();
		return focus;
	}

	RecordingWindow* fWindow = nullptr;
	KeyLoggingList* fList = nullptr;
	BButton* fDisabled = nullptr;
	BButton* fButton = nullptr;
	BView* fPlain = nullptr;
	BScrollView* fScrollView = nullptr;
};

TEST_F(KeyboardNavigationTest, ShownWindowKeepsTheFocusWhereTheProgramPutIt)
{
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ(nullptr, Focus());
	fWindow->Lock();
	fButton->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ(fButton, Focus());
}

TEST_F(KeyboardNavigationTest, TabCyclesThroughEnabledNavigableViewsAndShiftTabGoesBack)
{
	struct Step {
		uint32 modifiers;
		const char* expected;
	} steps[] = {
	    {0, "list"},           {0, "enabled"},           {0, "list"}, {B_SHIFT_KEY, "enabled"},
	    {B_SHIFT_KEY, "list"}, {B_SHIFT_KEY, "enabled"},
	};
	for (const Step& step : steps) {
		Tab(step.modifiers);
		fWindow->Lock();
		BView* focus = fWindow->CurrentFocus();
		ASSERT_NE(nullptr, focus) << "after Tab towards " << step.expected;
		EXPECT_STREQ(step.expected, focus->Name());
		EXPECT_EQ(focus == fList, fList->IsFocus()) << step.expected;
		EXPECT_EQ(focus == fList, fScrollView->IsBorderHighlighted()) << step.expected;
		EXPECT_EQ(focus == fButton, fButton->IsFocus()) << step.expected;
		EXPECT_FALSE(fDisabled->IsFocus());
		EXPECT_FALSE(fPlain->IsFocus());
		fWindow->Unlock();
	}
	fWindow->Lock();
	// The list was told each time it gained and lost the focus.
	std::vector<bool> calls = fList->focusCalls;
	std::vector<std::string> keys = fList->keys;
	fWindow->Unlock();
	EXPECT_EQ((std::vector<bool>{true, false, true, false, true, false}), calls);
	EXPECT_TRUE(keys.empty()) << keys.size() << " keys reached the list";
}

TEST_F(KeyboardNavigationTest, HiddenViewsAreSkippedAndOtherKeysStillReachTheFocus)
{
	fWindow->Lock();
	fButton->Hide();
	fList->MakeFocus(true);
	fWindow->Unlock();
	// Nothing else takes the focus: it stays on the list.
	Tab();
	EXPECT_EQ(fList, Focus());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_DOWN_ARROW));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	std::vector<std::string> keys = fList->keys;
	fButton->Show();
	fDisabled->SetEnabled(true);
	fWindow->Unlock();
	EXPECT_EQ((std::vector<std::string>{std::string(1, B_DOWN_ARROW)}), keys);

	// Shown again and enabled, both buttons take their turn.
	Tab();
	EXPECT_EQ(fDisabled, Focus());
	Tab();
	EXPECT_EQ(fButton, Focus());
}

} // namespace
