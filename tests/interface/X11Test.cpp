// A real window on Xvfb with openbox: placement, title, fixed size, input,
// the close box, and the picture compared with the headless one.
#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include "MessageText.h"
#include "ProgramRun.h"
#include "RgbImage.h"
#include "TestEnv.h"
#include "XvfbSession.h"

#include "X11Ping.h"
#include "interface/private/TestHooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Polls every 20 ms until the condition holds or the timeout, in microseconds (30 s by default),
// has passed. The condition is tested before the clock, so it gets at least one try even with a
// timeout of 0.
bool wait_for(const std::function<bool()>& condition, bigtime_t timeout = 30000000)
{
	bigtime_t end = system_time() + timeout;
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(20000);
	}
	return true;
}

// A tool's standard output; empty when it could not run.
std::string run(const std::vector<std::string>& argv)
{
	std::string output;
	// The exit status is dropped, so callers learn of a failure only from missing or unexpected
	// output.
	kesto::run_command(argv, &output, std::chrono::seconds(20));
	return output;
}

bool have(const char* tool)
{
	return !kesto::find_program(tool).empty();
}

// One Xvfb and one openbox for the whole binary.
class XServer : public ::testing::Environment {
public:
	void SetUp() override
	{
		// A child of this binary draws on the display it is given.
		if (getenv("KESTO_SCENE_OUT") != NULL || getenv("KESTO_CLICK_OUT") != NULL)
			return;
		if (!have("Xvfb") || !have("openbox")) {
			reason = "Xvfb or openbox is not installed";
			return;
		}
		std::string error;
		if (!session.Start(&error)) {
			reason = error;
			return;
		}
		setenv("DISPLAY", session.Display().c_str(), 1);
		unsetenv("BEAPI_BACKEND");
		ready = true;
	}
	void TearDown() override { session.StopAfterExit(); }

	bool ready = false;
	std::string reason = "no X server";
	kesto::XvfbSession session;
};

XServer* sServer = static_cast<XServer*>(::testing::AddGlobalTestEnvironment(new XServer));
// Runtime and settings folders of this binary's own (and its children's).
kesto::TestEnv sFolders;

class SceneView : public BView {
public:
	SceneView(BRect frame) : BView(frame, "scene", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE)
	{
		SetViewColor(216, 216, 216, 0);
	}
	void Draw(BRect) override
	{
		SetHighColor(0, 130, 0);
		FillRect(BRect(10, 10, 109, 29));
		SetHighColor(255, 255, 255);
		SetLowColor(0, 130, 0);
		DrawString("Deskbar", BPoint(14, 25));
		SetHighColor(0, 0, 0);
		StrokeRect(BRect(10, 40, 140, 90));
		FillRect(BRect(20, 50, 60, 80), B_MIXED_COLORS);
	}
	void MouseDown(BPoint where) override
	{
		std::lock_guard<std::mutex> guard(lock);
		clicks.push_back(where);
		Keep();
	}
	void MouseUp(BPoint) override
	{
		std::lock_guard<std::mutex> guard(lock);
		Keep();
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		std::lock_guard<std::mutex> guard(lock);
		keys.append(bytes, numBytes);
		Keep();
	}
	void KeyUp(const char*, int32) override
	{
		std::lock_guard<std::mutex> guard(lock);
		Keep();
	}
	void MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(lock);
			messages.push_back(message->what);
			if (message->what == B_MOUSE_WHEEL_CHANGED)
				Keep();
		}
		BView::MessageReceived(message);
	}
	bool Got(uint32 what)
	{
		std::lock_guard<std::mutex> guard(lock);
		return std::find(messages.begin(), messages.end(), what) != messages.end();
	}
	size_t CountInput()
	{
		std::lock_guard<std::mutex> guard(lock);
		return input.size();
	}
	std::mutex lock;
	std::vector<BPoint> clicks;
	std::string keys;
	std::vector<uint32> messages;
	// The mouse and key messages the hooks were called for, as they came.
	std::vector<BMessage> input;

private:
	void Keep()
	{
		if (Window()->CurrentMessage() != NULL)
			input.push_back(*Window()->CurrentMessage());
	}
};

class SceneWindow : public BWindow {
public:
	// With inclusive edges the frame is 380 - 100 + 1 = 281 pixels wide and 300 - 50 + 1 = 251
	// high, the sizes the tests expect from X.
	SceneWindow(const char* title)
	    : BWindow(BRect(100, 50, 380, 300), title, B_TITLED_WINDOW,
	              B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE)
	{
		view = new SceneView(Bounds());
		// The window owns the view from here on; the pointer kept in view is good until the window
		// quits.
		AddChild(view);
	}
	bool QuitRequested() override
	{
		asked++;
		// Refusing keeps the window alive, so a test can still inspect it after a close request.
		// TearDown calls Quit directly, which does not ask.
		return false;
	}
	SceneView* view;
	// Atomic because the window's thread counts while the test's thread polls without a lock.
	std::atomic<int> asked{0};
};

class X11Test : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (!sServer->ready)
			GTEST_SKIP() << sServer->reason;
		ASSERT_STREQ("x11", BPrivate::display_backend_name());
		// A title of its own for each test, such as "scene-CloseBoxAsksTheWindowToQuit", keeps the
		// lookups by name from finding another test's window.
		fTitle =
		    std::string("scene-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
		fWindow = new SceneWindow(fTitle.c_str());
		fWindow->Show();
		ASSERT_TRUE(wait_for([&] { return !WindowId().empty(); })) << "window never mapped";
		// Mapped and drawn.
		ASSERT_TRUE(wait_for([&] { return Info().find("IsViewable") != std::string::npos; }));
		BPrivate::update_window_now(fWindow);
	}
	void TearDown() override
	{
		// Runs after a skipped or failed SetUp too, when there may be no window. Quit needs the
		// lock and deletes the window, so no Unlock follows.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	std::string WindowId()
	{
		std::string out = run({"xdotool", "search", "--name", "^" + fTitle + "$"});
		size_t end = out.find('\n');
		return end == std::string::npos ? out : out.substr(0, end);
	}
	std::string Info() { return run({"xwininfo", "-name", fTitle}); }
	// Whether the window knows itself to be there.
	bool WindowAt(BPoint where)
	{
		if (!fWindow->Lock())
			return false;
		BPoint at = fWindow->Frame().LeftTop();
		fWindow->Unlock();
		return at == where;
	}
	int Field(const std::string& info, const char* name)
	{
		size_t at = info.find(name);
		return at == std::string::npos ? -1 : atoi(info.c_str() + at + strlen(name));
	}

	std::string fTitle;
	SceneWindow* fWindow = NULL;
};

TEST_F(X11Test, WindowAppearsAtItsFrameWithItsTitle)
{
	// The window manager may move the window after it is mapped, so the position is polled rather
	// than read once.
	ASSERT_TRUE(wait_for([&] {
		std::string info = Info();
		return Field(info, "Absolute upper-left X:") == 100 &&
		       Field(info, "Absolute upper-left Y:") == 50;
	})) << Info();
	std::string info = Info();
	EXPECT_EQ(281, Field(info, "Width:"));
	EXPECT_EQ(251, Field(info, "Height:"));
	std::string props = run({"xprop", "-id", WindowId(), "_NET_WM_NAME", "WM_CLASS"});
	EXPECT_NE(std::string::npos, props.find("\"" + fTitle + "\"")) << props;
	EXPECT_NE(std::string::npos, props.find("WM_CLASS")) << props;
}

TEST_F(X11Test, FixedSizeWindowCannotBeResized)
{
	std::string hints = run({"xprop", "-id", WindowId(), "WM_NORMAL_HINTS"});
	EXPECT_NE(std::string::npos, hints.find("minimum size: 281 by 251")) << hints;
	EXPECT_NE(std::string::npos, hints.find("maximum size: 281 by 251")) << hints;
	// The window manager takes requests in order: once the move that
	// follows the resize is done, so is whatever it made of the resize.
	std::string id = WindowId();
	run({"xdotool", "windowsize", id, "400", "400"});
	run({"xdotool", "windowmove", id, "130", "70"});
	ASSERT_TRUE(wait_for([&] { return WindowAt(BPoint(130, 70)); }))
	    << "the window manager never moved the window: " << Info();
	std::string info = Info();
	EXPECT_EQ(281, Field(info, "Width:"));
	EXPECT_EQ(251, Field(info, "Height:"));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(BRect(0, 0, 280, 250), fWindow->Bounds());
	fWindow->Unlock();
}

// The window's thread changes its flags while the event thread follows the
// window manager's moves: both read and write the flags and the frame.
TEST_F(X11Test, FlagsChangeWhileTheWindowManagerMovesTheWindow)
{
	std::atomic<bool> moving{true};
	auto flipper = std::async(std::launch::async, [&] {
		int changes = 0;
		while (moving.load()) {
			if (!fWindow->Lock())
				break;
			uint32 flags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE;
			fWindow->SetFlags(changes % 2 == 0 ? flags | B_NOT_MINIMIZABLE : flags);
			fWindow->Unlock();
			changes++;
			snooze(1000);
		}
		return changes;
	});
	std::string id = WindowId();
	for (int i = 1; i <= 10; i++)
		run({"xdotool", "windowmove", id, std::to_string(100 + 5 * i), "50"});
	moving = false;
	EXPECT_GT(flipper.get(), 0);
	// The window still follows the window manager.
	run({"xdotool", "windowmove", id, "160", "60"});
	EXPECT_TRUE(wait_for([&] { return WindowAt(BPoint(160, 60)); })) << Info();
	// The last flags are the window's, and its size is still fixed.
	std::string hints = run({"xprop", "-id", id, "WM_NORMAL_HINTS"});
	EXPECT_NE(std::string::npos, hints.find("maximum size: 281 by 251")) << hints;
}

TEST_F(X11Test, CloseBoxAsksTheWindowToQuit)
{
	if (!have("wmctrl"))
		GTEST_SKIP() << "wmctrl is not installed";
	run({"wmctrl", "-c", fTitle});
	EXPECT_TRUE(wait_for([&] { return fWindow->asked > 0; }));
	// It refused, so it is still there.
	EXPECT_FALSE(WindowId().empty());
}

TEST_F(X11Test, ClicksAndKeysArriveAsMessages)
{
	// The click below uses screen coordinates, so the window must have reached its final place
	// first.
	ASSERT_TRUE(wait_for([&] { return Field(Info(), "Absolute upper-left X:") == 100; }));
	ASSERT_TRUE(fWindow->Lock());
	fWindow->view->MakeFocus(true);
	fWindow->Unlock();
	run({"xdotool", "mousemove", "150", "100", "click", "1"});
	ASSERT_TRUE(wait_for([&] {
		std::lock_guard<std::mutex> guard(fWindow->view->lock);
		return !fWindow->view->clicks.empty();
	}));
	{
		std::lock_guard<std::mutex> guard(fWindow->view->lock);
		// The pointer at (150, 100) less the window's content origin at (100, 50) gives (50, 50)
		// in the view.
		EXPECT_EQ(BPoint(50, 50), fWindow->view->clicks[0]);
	}
	// --sync waits for the focus to arrive; keys sent earlier could go to another window.
	run({"xdotool", "windowfocus", "--sync", WindowId(), "key", "Down", "Up", "a"});
	ASSERT_TRUE(wait_for([&] {
		std::lock_guard<std::mutex> guard(fWindow->view->lock);
		return fWindow->view->keys.size() >= 3;
	}));
	std::lock_guard<std::mutex> guard(fWindow->view->lock);
	// Down and Up arrive as the single bytes 0x1f and 0x1e. The "a" is a separate literal because
	// it is a hex digit and would otherwise be read as part of the escape before it.
	EXPECT_EQ(std::string("\x1f\x1e") + "a", fWindow->view->keys);
}

// The headless tests' input and a user's on X11 go through the same
// translator: the same press gives the same message, field for field.
TEST_F(X11Test, TheTestInjectorGivesTheMessagesTheServersInputGives)
{
	ASSERT_TRUE(wait_for([&] { return Field(Info(), "Absolute upper-left X:") == 100; }));
	ASSERT_TRUE(fWindow->Lock());
	fWindow->view->MakeFocus(true);
	fWindow->Unlock();
	// Each press a first click: the injected one follows the server's at once.
	bigtime_t speed;
	ASSERT_EQ(B_OK, get_click_speed(&speed));
	ASSERT_EQ(B_OK, set_click_speed(0));
	run({"xdotool", "mousemove", "150", "100", "click", "1"});
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 2; }));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(50, 50), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(50, 50), 0, false));
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 4; }));
	set_click_speed(speed);
	// The wheel a notch down.
	run({"xdotool", "click", "5"});
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 5; }));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_wheel(fWindow, BPoint(50, 50), 0, 1));
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 6; }));

	run({"xdotool", "windowfocus", "--sync", WindowId(), "key", "a", "Down"});
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 10; }));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, 'a'));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_DOWN_ARROW));
	ASSERT_TRUE(wait_for([&] { return fWindow->view->CountInput() >= 14; }));

	std::lock_guard<std::mutex> guard(fWindow->view->lock);
	const std::vector<BMessage>& input = fWindow->view->input;
	ASSERT_EQ(14u, input.size());
	auto text = [&](size_t i) { return kesto::message_text(input[i], {"when"}); };
	// Press and release, the wheel, then two keys' presses and releases.
	for (size_t i = 0; i < 2; i++)
		EXPECT_EQ(text(i), text(i + 2));
	EXPECT_EQ(text(4), text(5));
	for (size_t i = 6; i < 10; i++)
		EXPECT_EQ(text(i), text(i + 4));
	EXPECT_NE(std::string::npos, text(0).find("clicks=0x1")) << text(0);
	EXPECT_NE(std::string::npos, text(4).find("be:wheel_delta_y=1")) << text(4);
	EXPECT_NE(std::string::npos, text(6).find("key=0x3c")) << text(6);
}

TEST_F(X11Test, AltIsTheCommandKeyForShortcutsAndModifiers)
{
	ASSERT_TRUE(wait_for([&] { return Field(Info(), "Absolute upper-left X:") == 100; }));
	ASSERT_TRUE(fWindow->Lock());
	fWindow->view->MakeFocus(true);
	fWindow->Unlock();
	// Only pressed, not released: the X server keeps Alt down across the separate xdotool runs
	// that follow, until the keyup.
	run({"xdotool", "windowfocus", "--sync", WindowId(), "keydown", "Alt_L"});
	EXPECT_TRUE(wait_for([&] { return (modifiers() & B_COMMAND_KEY) != 0; }));
	EXPECT_TRUE(wait_for([&] { return fWindow->view->Got(B_MODIFIERS_CHANGED); }));
	run({"xdotool", "key", "c"});
	EXPECT_TRUE(wait_for([&] { return fWindow->view->Got(B_COPY); }));
	run({"xdotool", "key", "w"});
	EXPECT_TRUE(wait_for([&] { return fWindow->asked > 0; }));
	run({"xdotool", "keyup", "Alt_L"});
	EXPECT_TRUE(wait_for([&] { return (modifiers() & B_COMMAND_KEY) == 0; }));
	// Typed with Command, the letters were shortcuts, not text.
	run({"xdotool", "key", "b"});
	ASSERT_TRUE(wait_for([&] {
		std::lock_guard<std::mutex> guard(fWindow->view->lock);
		return !fWindow->view->keys.empty();
	}));
	std::lock_guard<std::mutex> guard(fWindow->view->lock);
	// Keys arrive in order, so finding exactly "b" shows that the earlier c and w never reached
	// KeyDown.
	EXPECT_EQ("b", fWindow->view->keys);
}

// Run only as a child with BEAPI_BACKEND=headless (disabled otherwise):
// writes the scene's PNG.
TEST(SceneWriter, DISABLED_WritesTheHeadlessScene)
{
	const char* out = getenv("KESTO_SCENE_OUT");
	ASSERT_NE(nullptr, out);
	ASSERT_STREQ("headless", BPrivate::display_backend_name());
	SceneWindow* window = new SceneWindow("scene");
	ASSERT_EQ(B_OK, BPrivate::write_window_png(window, out));
	window->Lock();
	window->Quit();
}

TEST_F(X11Test, ScreenshotAgreesWithTheHeadlessPicture)
{
	if (!have("xwd"))
		GTEST_SKIP() << "xwd is not installed";
	char dir[] = "/tmp/gfx-shot-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(dir));
	std::string base = dir;
	// The headless picture, from a child process of this binary.
	std::string png = base + "/headless.png";
	std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
	std::string ignored;
	ASSERT_EQ(0, kesto::run_command(
	                 {self, "--gtest_also_run_disabled_tests", "--gtest_filter=SceneWriter.*"},
	                 &ignored, std::chrono::seconds(60),
	                 {"DISPLAY=", "BEAPI_BACKEND=headless", "KESTO_SCENE_OUT=" + png}));
	// The X picture of the window's content.
	std::string xwd = base + "/window.xwd";
	ASSERT_TRUE(wait_for([&] { return Field(Info(), "Absolute upper-left X:") == 100; }));
	snooze(200000);
	ASSERT_EQ(0, kesto::run_command({"xwd", "-silent", "-id", WindowId(), "-out", xwd}, &ignored,
	                                std::chrono::seconds(20)));
	kesto::RgbImage x, h;
	ASSERT_TRUE(kesto::read_xwd(xwd, &x));
	ASSERT_TRUE(kesto::read_png(png, &h));
	ASSERT_EQ(281, h.width);
	ASSERT_EQ(251, h.height);
	ASSERT_EQ(h.width, x.width);
	ASSERT_EQ(h.height, x.height);
	size_t differing = 0;
	for (size_t i = 0; i < x.rgb.size(); i++)
		differing += x.rgb[i] != h.rgb[i];
	EXPECT_EQ(0u, differing);
	std::error_code error;
	std::filesystem::remove_all(base, error);
}

// BScreen reads the X server's screen: the window's content is where the
// window is, pixel for pixel what the window drew.
TEST_F(X11Test, ScreenReadBitmapShowsTheWindowsPictureAtItsFrame)
{
	ASSERT_TRUE(wait_for([&] { return Field(Info(), "Absolute upper-left X:") == 100; }));
	fWindow->Lock();
	BRect frame = fWindow->Frame();
	fWindow->Unlock();
	BScreen screen;
	size_t differing = 0;
	bool same = wait_for([&] {
		BBitmap* shot = NULL;
		if (screen.GetBitmap(&shot, false, &frame) != B_OK)
			return false;
		differing = 0;
		const uint32* bits = (const uint32*)shot->Bits();
		int32 words = shot->BytesPerRow() / 4;
		for (int32 y = 0; y <= frame.IntegerHeight(); y++) {
			for (int32 x = 0; x <= frame.IntegerWidth(); x++) {
				rgb_color c;
				BPrivate::window_pixel(fWindow, x, y, &c);
				uint32 want = (uint32(c.red) << 16) | (uint32(c.green) << 8) | c.blue;
				differing += (bits[y * words + x] & 0xffffff) != want;
			}
		}
		delete shot;
		return differing == 0;
	});
	EXPECT_TRUE(same) << differing << " pixels differ";
}

// What a window manager is told of the window: who runs it (the process and
// the machine), that it takes the keyboard, where the program placed it (not
// the user), and that it answers pings.
TEST_F(X11Test, WindowTellsTheWindowManagerWhoRunsItAndAnswersPings)
{
	std::string props = run({"xprop", "-id", WindowId(), "WM_CLIENT_MACHINE", "_NET_WM_PID",
	                         "WM_HINTS", "WM_PROTOCOLS", "WM_NORMAL_HINTS"});
	char host[256] = {};
	ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
	EXPECT_NE(std::string::npos,
	          props.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""))
	    << props;
	EXPECT_NE(std::string::npos,
	          props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()) + "\n"))
	    << props;
	EXPECT_NE(std::string::npos, props.find("Client accepts input or input focus: True")) << props;
	EXPECT_NE(std::string::npos, props.find("_NET_WM_PING")) << props;
	EXPECT_NE(std::string::npos, props.find("WM_DELETE_WINDOW")) << props;
	EXPECT_NE(std::string::npos, props.find("program specified location")) << props;
	EXPECT_EQ(std::string::npos, props.find("user specified location")) << props;

	// A ping, as a window manager sends it, comes back to the root window.
	EXPECT_TRUE(window_answers_ping(strtoul(WindowId().c_str(), NULL, 10), 10000000))
	    << "no pong on the root window";
}

// Run only as a child (disabled otherwise): shows the scene on the display
// it is given and writes where the first click landed, in the window's
// coordinates, to KESTO_CLICK_OUT.
TEST(HiDpiScene, DISABLED_ShowsTheSceneAndWritesTheFirstClick)
{
	const char* out = getenv("KESTO_CLICK_OUT");
	ASSERT_NE(nullptr, out);
	ASSERT_STREQ("x11", BPrivate::display_backend_name());
	SceneWindow* window = new SceneWindow("hidpi-scene");
	window->Show();
	bool clicked = wait_for(
	    [&] {
		    std::lock_guard<std::mutex> guard(window->view->lock);
		    return !window->view->clicks.empty();
	    },
	    60000000);
	if (clicked) {
		std::lock_guard<std::mutex> guard(window->view->lock);
		FILE* file = fopen(out, "w");
		ASSERT_NE(nullptr, file);
		fprintf(file, "%g %g\n", window->view->clicks[0].x, window->view->clicks[0].y);
		fclose(file);
	}
	window->Lock();
	window->Quit();
}

struct ScaleCase {
	const char* name;
	const char* resources; // what the desktop put in its resource database
	const char* scale;     // BEAPI_SCALE, or NULL
	int factor;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
	*out << c.name;
}

// On a high-density desktop the whole window is shown at a whole factor: the
// picture is the headless one with every pixel that many times across and
// down, and a click comes back in the platform's pixels.
class X11ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(X11ScaleTest, TheWholeWindowIsShownAtAWholeFactorAndClicksComeBackInPixels)
{
	const ScaleCase& c = GetParam();
	if (!sServer->ready)
		GTEST_SKIP() << sServer->reason;
	for (const char* tool : {"xrdb", "xwd", "xdotool", "xwininfo"})
		if (!have(tool))
			GTEST_SKIP() << tool << " is not installed";
	char dir[] = "/tmp/gfx-scale-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(dir));
	const std::string base = dir;
	struct Cleanup {
		std::string base;
		~Cleanup()
		{
			// The display's resources as they were: Xvfb starts with none.
			run({"xrdb", "-remove"});
			std::error_code error;
			std::filesystem::remove_all(base, error);
		}
	} cleanup{base};
	const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

	// The picture at factor 1, from the headless backend.
	const std::string png = base + "/headless.png";
	std::string ignored;
	ASSERT_EQ(0, kesto::run_command(
	                 {self, "--gtest_also_run_disabled_tests", "--gtest_filter=SceneWriter.*"},
	                 &ignored, std::chrono::seconds(60),
	                 {"DISPLAY=", "BEAPI_BACKEND=headless", "KESTO_SCENE_OUT=" + png}));

	const std::string resources = base + "/resources";
	{
		std::ofstream file(resources);
		file << c.resources << "\n";
	}
	ASSERT_EQ(
	    0, kesto::run_command({"xrdb", "-merge", resources}, &ignored, std::chrono::seconds(20)));
	const std::string clickFile = base + "/click";
	std::vector<std::string> env = {"KESTO_CLICK_OUT=" + clickFile};
	env.push_back(std::string("BEAPI_SCALE=") + (c.scale != NULL ? c.scale : ""));
	kesto::ChildProcess child;
	ASSERT_TRUE(
	    child.Start(self, {"--gtest_also_run_disabled_tests", "--gtest_filter=HiDpiScene.*"}, env));
	const int f = c.factor;
	auto info = [] { return run({"xwininfo", "-name", "hidpi-scene"}); };
	auto field = [](const std::string& text, const char* name) {
		size_t at = text.find(name);
		return at == std::string::npos ? -1 : atoi(text.c_str() + at + strlen(name));
	};
	ASSERT_TRUE(wait_for([&] {
		std::string text = info();
		return text.find("IsViewable") != std::string::npos &&
		       field(text, "Absolute upper-left X:") == 100 * f;
	})) << info()
	    << child.Output();
	const std::string text = info();
	EXPECT_EQ(281 * f, field(text, "Width:")) << text;
	EXPECT_EQ(251 * f, field(text, "Height:")) << text;
	EXPECT_EQ(50 * f, field(text, "Absolute upper-left Y:")) << text;
	std::string id = run({"xdotool", "search", "--name", "^hidpi-scene$"});
	id = id.substr(0, id.find('\n'));

	// What the screen shows: every pixel of the headless picture, f by f.
	const std::string xwd = base + "/window.xwd";
	kesto::RgbImage x, h;
	ASSERT_TRUE(kesto::read_png(png, &h));
	size_t differing = 0;
	// Drawn once it is mapped; the picture settles.
	wait_for([&] {
		if (kesto::run_command({"xwd", "-silent", "-id", id, "-out", xwd}, &ignored,
		                       std::chrono::seconds(20)) != 0 ||
		    !kesto::read_xwd(xwd, &x) || x.width != h.width * f || x.height != h.height * f)
			return false;
		differing = 0;
		for (int y = 0; y < x.height; y++)
			for (int col = 0; col < x.width; col++)
				for (int k = 0; k < 3; k++)
					differing += x.rgb[(size_t(y) * x.width + col) * 3 + k] !=
					             h.rgb[(size_t(y / f) * h.width + col / f) * 3 + k];
		return differing == 0;
	});
	EXPECT_EQ(h.width * f, x.width);
	EXPECT_EQ(h.height * f, x.height);
	EXPECT_EQ(0u, differing);

	// A click on the screen at the window's (50, 50), f times out.
	run({"xdotool", "mousemove", std::to_string((100 + 50) * f + f - 1),
	     std::to_string((50 + 50) * f + f - 1), "click", "1"});
	int status = -1;
	ASSERT_TRUE(child.Wait(60000000, &status)) << child.Output();
	EXPECT_EQ(0, status) << child.Output();
	EXPECT_EQ("50 50\n", kesto::read_text_file(clickFile)) << child.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, X11ScaleTest,
    ::testing::Values(ScaleCase{"Xft192Dpi", "Xft.dpi: 192", NULL, 2},
                      ScaleCase{"Xft144DpiStaysAtOne", "Xft.dpi: 144", NULL, 1},
                      ScaleCase{"BeapiScaleOverridesXft", "Xft.dpi: 192", "1", 1},
                      ScaleCase{"BeapiScaleWithoutXft", "Xft.antialias: 1", "2", 2}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace
