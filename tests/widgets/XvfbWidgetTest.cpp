// Buttons and lists on a real X server with a window manager: the pointer
// and the keyboard are driven with xdotool, as a user would.

#include <Button.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WidgetTestSupport.h"
#include "XvfbSession.h"
#include "interface/private/TestHooks.h"

using namespace widget_test;
using kesto::XvfbSession;

namespace {

const uint32 kPressed = 'prss';
const uint32 kSelected = 'rslc';

std::unique_ptr<XvfbSession> sSession;
std::string sUnavailable;

class Environment : public ::testing::Environment {
public:
	void SetUp() override
	{
		sUnavailable = XvfbSession::Unavailable();
		if (sUnavailable.empty()) {
			sSession = std::make_unique<XvfbSession>();
			std::string error;
			if (sSession->Start(&error)) {
				setenv("DISPLAY", sSession->Display().c_str(), 1);
				unsetenv("BEAPI_BACKEND");
			} else {
				sUnavailable = error;
				sSession.reset();
			}
		}
		set_up_process(!sUnavailable.empty());
	}
	void TearDown() override
	{
		tear_down_process();
		if (sSession != nullptr)
			sSession->StopAfterExit();
		sSession.reset();
	}
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

class Row : public BListItem {
public:
	void DrawItem(BView* owner, BRect frame, bool) override
	{
		owner->SetHighColor(IsSelected() ? rgb_color{0, 0, 0, 255} : rgb_color{255, 255, 255, 255});
		owner->FillRect(frame);
	}
	void Update(BView*, const BFont*) override { SetHeight(19); }
};

class XvfbWidgetTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!sUnavailable.empty())
			GTEST_SKIP() << "no X server for this test: " << sUnavailable;
		ASSERT_STREQ("x11", BPrivate::display_backend_name());
	}

	void TearDown() override { close_window(fWindow); }

	// Shows the window and finds it on the X server.
	unsigned long Show(const char* title)
	{
		fWindow->Show();
		EXPECT_TRUE(fWindow->Sync());
		unsigned long id = sSession->FindWindow(title);
		EXPECT_NE(0u, id) << "window \"" << title << "\" not found on " << sSession->Display();
		if (id != 0) {
			// Input goes to the focused window; a new window normally gets the
			// focus, but nothing must depend on it.
			sSession->Run({"xdotool", "windowactivate", "--sync", std::to_string(id)});
		}
		return id;
	}

	void ClickAt(unsigned long window, int x, int y)
	{
		ASSERT_EQ(0, sSession->Run({"xdotool", "mousemove", "--window", std::to_string(window),
		                            std::to_string(x), std::to_string(y), "click", "1"}));
	}

	void Key(const char* name)
	{
		ASSERT_EQ(0, sSession->Run({"xdotool", "key", "--clearmodifiers", name}));
	}

	RecordingWindow* fWindow = nullptr;
};

TEST_F(XvfbWidgetTest, ClickOnAButtonInvokesIt)
{
	const char* title = "widgets-xvfb-button";
	fWindow = new RecordingWindow(BRect(100, 50, 380, 300), title);
	BButton* button =
	    new BButton(BRect(10, 10, 109, 40), "button", "Press", new BMessage(kPressed));
	fWindow->Lock();
	fWindow->AddChild(button);
	BRect frame = button->Frame();
	fWindow->Unlock();
	unsigned long id = Show(title);
	ASSERT_NE(0u, id);

	ClickAt(id, (int)(frame.left + frame.right) / 2, (int)(frame.top + frame.bottom) / 2);
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 1));

	// A click beside the button invokes nothing.
	ClickAt(id, 200, 150);
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ(1u, fWindow->Received().Count(kPressed));
}

TEST_F(XvfbWidgetTest, ClickAndArrowKeysMoveTheListSelection)
{
	const char* title = "widgets-xvfb-list";
	fWindow = new RecordingWindow(BRect(100, 50, 380, 300), title);
	BListView* list = new BListView(BRect(10, 10, 256, 93), "rep_list", B_SINGLE_SELECTION_LIST,
	                                B_FOLLOW_NONE, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	list->SetSelectionMessage(new BMessage(kSelected));
	std::vector<Row*> rows;
	for (int i = 0; i < 4; i++) {
		rows.push_back(new Row);
		list->AddItem(rows.back());
	}
	fWindow->Lock();
	fWindow->AddChild(
	    new BScrollView("rep_scroll_view", list, B_FOLLOW_NONE, B_WILL_DRAW, false, true));
	fWindow->Unlock();
	unsigned long id = Show(title);
	ASSERT_NE(0u, id);

	auto selection = [&] {
		fWindow->Lock();
		int32 index = list->CurrentSelection();
		fWindow->Unlock();
		return index;
	};
	auto lastIndex = [&] {
		std::vector<BMessage> messages = fWindow->Received().Messages(kSelected);
		return messages.empty() ? -2 : messages.back().FindInt32("index");
	};

	// Rows of 20 pixels from window y 10: the second row is at 30-49.
	ClickAt(id, 60, 40);
	ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, 1));
	EXPECT_EQ(1, selection());
	EXPECT_EQ(1, lastIndex());

	struct Step {
		const char* key;
		int32 index;
	} steps[] = {{"Down", 2}, {"Down", 3}, {"Up", 2}, {"Home", 0}, {"End", 3}};
	size_t expected = 1;
	for (const Step& step : steps) {
		Key(step.key);
		expected++;
		ASSERT_TRUE(fWindow->Received().WaitFor(kSelected, expected)) << step.key;
		EXPECT_EQ(step.index, selection()) << step.key;
		EXPECT_EQ(step.index, lastIndex()) << step.key;
	}

	fWindow->Lock();
	for (Row* row : rows) {
		list->RemoveItem(row);
		delete row;
	}
	fWindow->Unlock();
}

TEST_F(XvfbWidgetTest, TabMovesTheFocusFromTheListToTheButtonAndSpaceInvokesIt)
{
	const char* title = "widgets-xvfb-tab";
	fWindow = new RecordingWindow(BRect(100, 50, 380, 300), title);
	BListView* list = new BListView(BRect(10, 10, 256, 93), "list");
	Row* row = new Row;
	list->AddItem(row);
	BButton* button =
	    new BButton(BRect(10, 120, 109, 150), "button", "Press", new BMessage(kPressed));
	fWindow->Lock();
	fWindow->AddChild(new BScrollView("scroll", list, B_FOLLOW_NONE, 0, false, true));
	fWindow->AddChild(button);
	list->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_NE(0u, Show(title));

	auto buttonHasFocus = [&] {
		fWindow->Lock();
		bool focused = button->IsFocus() && !list->IsFocus();
		fWindow->Unlock();
		return focused;
	};
	Key("Tab");
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (!buttonHasFocus() && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	ASSERT_TRUE(buttonHasFocus());

	Key("space");
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 1));

	fWindow->Lock();
	list->RemoveItem(row);
	delete row;
	fWindow->Unlock();
}

// A list that counts the presses, repeats and releases of the down arrow.
class ArrowCountingList : public BListView {
public:
	explicit ArrowCountingList(BRect frame) : BListView(frame, "list") {}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_DOWN_ARROW) {
			int32 repeat = 0;
			if (Window()->CurrentMessage() != NULL &&
			    Window()->CurrentMessage()->FindInt32("be:key_repeat", &repeat) == B_OK)
				repeats = repeat;
			else
				downs++;
		}
		BListView::KeyDown(bytes, numBytes);
	}
	void KeyUp(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_DOWN_ARROW)
			ups++;
		BListView::KeyUp(bytes, numBytes);
	}
	std::atomic<int32> downs{0}, repeats{0}, ups{0};
};

TEST_F(XvfbWidgetTest, HoldingAnArrowRepeatsItWithoutReleasesInBetween)
{
	const char* title = "widgets-xvfb-repeat";
	fWindow = new RecordingWindow(BRect(100, 50, 380, 300), title);
	ArrowCountingList* list = new ArrowCountingList(BRect(10, 10, 256, 200));
	std::vector<Row*> rows;
	for (int i = 0; i < 9; i++) {
		rows.push_back(new Row);
		list->AddItem(rows.back());
	}
	fWindow->Lock();
	fWindow->AddChild(list);
	list->MakeFocus(true);
	list->Select(0);
	fWindow->Unlock();
	ASSERT_NE(0u, Show(title));

	// Xvfb repeats held keys from the start.
	ASSERT_EQ(0, sSession->Run({"xdotool", "keydown", "--clearmodifiers", "Down"}));
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (list->repeats < 3 && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	int32 upsWhileHeld = list->ups;
	ASSERT_EQ(0, sSession->Run({"xdotool", "keyup", "Down"}));
	ASSERT_GE(list->repeats, 3) << "the held key did not repeat";
	EXPECT_EQ(1, list->downs);
	EXPECT_EQ(0, upsWhileHeld);
	deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (list->ups < 1 && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(1, list->ups);

	fWindow->Lock();
	// Every press and repeat moved the selection one row down.
	EXPECT_GE(list->CurrentSelection(), 3);
	for (Row* row : rows) {
		list->RemoveItem(row);
		delete row;
	}
	fWindow->Unlock();
}

} // namespace

namespace {

TEST_F(XvfbWidgetTest, TextTypedInATextControlIsItsTextAndEnterInvokesIt)
{
	const uint32 kEntered = 'entr';
	const char* title = "widgets-xvfb-text";
	fWindow = new RecordingWindow(BRect(100, 50, 380, 200), title);
	BTextControl* field =
	    new BTextControl(BRect(10, 10, 250, 30), "field", "Name:", "", new BMessage(kEntered));
	fWindow->Lock();
	fWindow->AddChild(field);
	BRect frame = field->Frame();
	fWindow->Unlock();
	unsigned long id = Show(title);
	ASSERT_NE(0u, id);

	ClickAt(id, (int)frame.right - 20, (int)(frame.top + frame.bottom) / 2);
	ASSERT_EQ(0, sSession->Run({"xdotool", "type", "--delay", "20", "Hi there"}));
	Key("BackSpace");
	Key("Return");
	ASSERT_TRUE(fWindow->Received().WaitFor(kEntered, 1));
	fWindow->Lock();
	EXPECT_STREQ("Hi ther", field->Text());
	fWindow->Unlock();
}

} // namespace
