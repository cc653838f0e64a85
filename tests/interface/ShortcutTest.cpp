// Keyboard shortcuts and the modifier keys on the headless display: the
// window's own shortcuts, the program's, and what modifiers() answers.
#include <Application.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "AppTestEnvironment.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(
    new kesto::AppTestEnvironment("application/x-vnd.kesto-shortcut-test", "shortcut"));

bool wait_for(const std::function<bool()>& condition, bigtime_t timeout = 20000000)
{
	bigtime_t end = system_time() + timeout;
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(2000);
	}
	return true;
}

// Records the keys and messages that reach it.
class Recorder : public BView {
public:
	Recorder(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, B_NAVIGABLE) {}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		Add(std::string("key ") + std::string(bytes, (size_t)numBytes));
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_MODIFIERS_CHANGED) {
			char text[64];
			snprintf(text, sizeof(text), "modifiers %x from %x",
			         (unsigned)message->FindInt32("modifiers"),
			         (unsigned)message->FindInt32("be:old_modifiers"));
			Add(text);
			return;
		}
		if (message->what == B_MOUSE_DOWN) {
			BView::MessageReceived(message);
			return;
		}
		char text[16];
		snprintf(text, sizeof(text), "msg %c%c%c%c", (char)(message->what >> 24),
		         (char)(message->what >> 16), (char)(message->what >> 8), (char)message->what);
		Add(text + std::string(message->HasInt64("when") ? "" : " (no when)") +
		    std::string(message->FindBool("shortcut") ? " shortcut" : ""));
	}
	void MouseDown(BPoint) override
	{
		BMessage* message = Window()->CurrentMessage();
		Add("mouse modifiers " + std::to_string(message->FindInt32("modifiers")));
	}
	void Add(const std::string& line)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fLines.push_back(line);
	}
	std::vector<std::string> Lines()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fLines;
	}

private:
	std::mutex fLock;
	std::vector<std::string> fLines;
};

class ShortcutWindow : public BWindow {
public:
	ShortcutWindow(uint32 flags)
	    : BWindow(BRect(50, 50, 249, 149), "shortcuts", B_TITLED_WINDOW, flags)
	{
		focus = new Recorder(BRect(0, 0, 99, 99), "focus");
		other = new Recorder(BRect(100, 0, 199, 99), "other");
		AddChild(focus);
		AddChild(other);
	}
	bool QuitRequested() override
	{
		asked++;
		return false;
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'wind') {
			windowGot++;
			return;
		}
		BWindow::MessageReceived(message);
	}
	Recorder* focus;
	Recorder* other;
	std::atomic<int> asked{0};
	std::atomic<int> windowGot{0};
};

class ShortcutTest : public testing::Test {
protected:
	void Open(uint32 flags = 0)
	{
		fWindow = new ShortcutWindow(flags);
		fWindow->Show();
		ASSERT_TRUE(fWindow->Lock());
		fWindow->focus->MakeFocus(true);
		fWindow->Unlock();
	}
	void TearDown() override
	{
		BPrivate::set_modifiers_state(0);
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}
	// Types key with modifiers and gives what the focus view saw of it. A
	// shortcut's message is posted while the key is handled: a plain key
	// typed after it, then a message posted once that key arrived, come after
	// everything the first key caused.
	std::vector<std::string> Type(uint32 key, uint32 modifiers)
	{
		size_t before = fWindow->focus->Lines().size();
		EXPECT_EQ(B_OK, BPrivate::inject_key(fWindow, key, modifiers));
		EXPECT_EQ(B_OK, BPrivate::inject_key(fWindow, '#'));
		auto seen = [&](const char* line) {
			std::vector<std::string> lines = fWindow->focus->Lines();
			return std::find(lines.begin() + (long)before, lines.end(), line) != lines.end();
		};
		EXPECT_TRUE(wait_for([&] { return seen("key #"); }));
		EXPECT_EQ(B_OK, fWindow->PostMessage('sync', fWindow->focus));
		EXPECT_TRUE(wait_for([&] { return seen("msg sync (no when)"); }));
		std::vector<std::string> lines = fWindow->focus->Lines();
		lines.erase(lines.begin(), lines.begin() + (long)before);
		lines.erase(std::remove_if(lines.begin(), lines.end(),
		                           [](const std::string& l) {
			                           return l == "key #" || l == "msg sync (no when)";
		                           }),
		            lines.end());
		return lines;
	}
	ShortcutWindow* fWindow = NULL;
};

TEST_F(ShortcutTest, TheWindowsOwnShortcutsGoToTheFocusView)
{
	Open();
	struct {
		uint32 key;
		uint32 modifiers;
		std::vector<std::string> seen;
	} cases[] = {
	    {'x', B_COMMAND_KEY, {"msg CCUT shortcut"}},
	    {'c', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, {"msg COPY shortcut"}},
	    {'v', B_COMMAND_KEY, {"msg PSTE shortcut"}},
	    {'a', B_COMMAND_KEY, {"msg SALL shortcut"}},
	    {'z', B_COMMAND_KEY, {"msg UNDO shortcut"}},
	    {'C', B_COMMAND_KEY, {"msg COPY shortcut"}}, // the character's case does not matter
	    // Other modifiers make other shortcuts: none is defined here.
	    {'c', B_COMMAND_KEY | B_SHIFT_KEY | B_OPTION_KEY, {"key c"}},
	    {'c', B_CONTROL_KEY, {"key c"}},
	    {'c', 0, {"key c"}},
	    {'k', B_COMMAND_KEY, {"key k"}},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.seen, Type(c.key, c.modifiers)) << (char)c.key << " " << c.modifiers;
	EXPECT_EQ(0, fWindow->asked.load());
}

TEST_F(ShortcutTest, CommandWAsksAClosableWindowToClose)
{
	Open();
	ASSERT_TRUE(fWindow->HasShortcut('w', 0));
	EXPECT_EQ(std::vector<std::string>{}, Type('w', B_COMMAND_KEY));
	EXPECT_EQ(1, fWindow->asked.load());
	TearDown();

	Open(B_NOT_CLOSABLE);
	EXPECT_FALSE(fWindow->HasShortcut('w', 0));
	EXPECT_EQ(std::vector<std::string>{"key w"}, Type('w', B_COMMAND_KEY));
	EXPECT_EQ(0, fWindow->asked.load());
}

TEST_F(ShortcutTest, CommandQAsksTheApplicationToQuit)
{
	Open();
	ASSERT_FALSE(be_app->IsMessageWaiting());
	EXPECT_EQ(std::vector<std::string>{}, Type('q', B_COMMAND_KEY));
	// The application is not running here: the request waits in its queue.
	EXPECT_TRUE(wait_for([&] { return be_app->IsMessageWaiting(); }));
	EXPECT_EQ(0, fWindow->asked.load());
}

TEST_F(ShortcutTest, AddedShortcutsReachTheirTargets)
{
	Open();
	ASSERT_TRUE(fWindow->Lock());
	fWindow->AddShortcut('k', B_SHIFT_KEY, new BMessage('shfk'), fWindow->other);
	fWindow->AddShortcut('J', 0, new BMessage('wind'));
	fWindow->AddShortcut('n', B_OPTION_KEY, new BMessage('optn'), NULL);
	// Replacing one of the window's own.
	fWindow->AddShortcut('c', 0, new BMessage('mine'), NULL);
	fWindow->Unlock();

	struct {
		uint32 key;
		uint32 modifiers;
		std::vector<std::string> seen;
	} cases[] = {
	    {'K', B_COMMAND_KEY | B_SHIFT_KEY, {}}, // to the other view
	    {'k', B_COMMAND_KEY, {"key k"}},
	    {'j', B_COMMAND_KEY, {}}, // to the window
	    {'n', B_COMMAND_KEY | B_OPTION_KEY, {"msg optn shortcut"}},
	    {'c', B_COMMAND_KEY, {"msg mine shortcut"}},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.seen, Type(c.key, c.modifiers)) << (char)c.key;
	EXPECT_TRUE(wait_for([&] { return fWindow->other->Lines().size() == 1; }));
	EXPECT_EQ(std::vector<std::string>{"msg shfk shortcut"}, fWindow->other->Lines());
	EXPECT_EQ(1, fWindow->windowGot.load());

	ASSERT_TRUE(fWindow->Lock());
	struct {
		uint32 key;
		uint32 modifiers;
		bool has;
	} has[] = {{'k', B_SHIFT_KEY, true},
	           {'K', B_SHIFT_KEY | B_COMMAND_KEY, true},
	           {'k', 0, false},
	           {'x', 0, true},
	           {'x', B_COMMAND_KEY, true},
	           {'q', 0, true},
	           {'x', B_CONTROL_KEY, false},
	           {'y', 0, false}};
	for (auto& c : has)
		EXPECT_EQ(c.has, fWindow->HasShortcut(c.key, c.modifiers)) << (char)c.key;
	fWindow->RemoveShortcut('x', 0);
	fWindow->RemoveShortcut('K', B_SHIFT_KEY);
	EXPECT_FALSE(fWindow->HasShortcut('x', 0));
	EXPECT_FALSE(fWindow->HasShortcut('k', B_SHIFT_KEY));
	fWindow->Unlock();
	EXPECT_EQ(std::vector<std::string>{"key x"}, Type('x', B_COMMAND_KEY));
}

TEST_F(ShortcutTest, ModifiersAnswerTheKeysHeld)
{
	Open();
	EXPECT_EQ(0u, modifiers());
	const uint32 shift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
	ASSERT_EQ(B_OK, BPrivate::inject_modifiers(fWindow, shift));
	EXPECT_EQ(shift, modifiers());
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(10, 10), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(10, 10), 0, false));
	ASSERT_EQ(B_OK, BPrivate::inject_modifiers(fWindow, 0));
	EXPECT_EQ(0u, modifiers());
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(10, 10), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(10, 10), 0, false));
	ASSERT_TRUE(wait_for([&] { return fWindow->focus->Lines().size() >= 4; }))
	    << testing::PrintToString(fWindow->focus->Lines());
	EXPECT_EQ((std::vector<std::string>{"modifiers 101 from 0", "mouse modifiers 257",
	                                    "modifiers 0 from 101", "mouse modifiers 0"}),
	          fWindow->focus->Lines());
}

} // namespace
