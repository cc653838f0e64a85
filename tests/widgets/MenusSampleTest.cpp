// The menus-and-alerts sample program (tests/compat/samples), run as a real
// process on the headless display and on Xvfb: its menu bar, its pop-up
// menu and its alert are opened through the menu scripting suite, and their
// pictures are checked; on Xvfb each window must show exactly the picture
// the headless display drew.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <Font.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FindProgram.h"
#include "RgbImage.h"
#include "TestEnv.h"
#include "WidgetTestSupport.h"
#include "XvfbSession.h"

using namespace widget_test;
using kesto::read_png;
using kesto::read_xwd;
using Picture = kesto::RgbImage;

namespace {

const char* const kSignature = "application/x-vnd.kesto-sample-menus";
const char* const kWindowTitle = "Menus and Alerts";

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

bool exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// Runs a menu item of the sample's menu bar through the scripting suite.
status_t execute_menu_item(const char* menu, const char* item)
{
	BMessenger app(kSignature, -1);
	BMessage request(B_EXECUTE_PROPERTY);
	request.AddSpecifier("MenuItem", item);
	request.AddSpecifier("Menu", menu);
	request.AddSpecifier("View", "menubar");
	request.AddSpecifier("Window", kWindowTitle);
	BMessage reply;
	status_t status = app.SendMessage(&request, &reply, 5000000, 5000000);
	if (status != B_OK)
		return status;
	return reply.what == B_REPLY ? reply.FindInt32("error") : B_ERROR;
}

class SampleRun {
public:
	~SampleRun() { Stop(); }

	bool Start(const std::vector<std::string>& env, std::string* error)
	{
		std::string program = kesto::binary_path("compat_MenusAndAlerts");
		if (!fChild.Start(program, {}, env, error))
			return false;
		return kesto::WaitForSignature(kSignature, 20000000);
	}

	void Stop()
	{
		if (!fChild.Started() || !fChild.IsRunning())
			return;
		BMessenger(kSignature, -1).SendMessage(B_QUIT_REQUESTED);
		int status = -1;
		if (!fChild.Wait(20000000, &status))
			fChild.Signal(SIGKILL);
	}

	kesto::ChildProcess& Child() { return fChild; }

private:
	kesto::ChildProcess fChild;
};

bool wait_for_file(const std::string& path)
{
	for (int i = 0; i < 4000 && !exists(path); i++)
		snooze(5000);
	// Written to a temporary name and renamed: complete once it is there.
	return exists(path);
}

const rgb_color kMenuBackground = {216, 216, 216, 255};

class MenusSampleTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char dir[] = "/tmp/menus-sample-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(dir));
		fDir = dir;
	}
	void TearDown() override { kesto::remove_tree(fDir); }

	// Opens the pop-up menu and the alert of a sample run on the headless
	// display, whose pictures go to fDir.
	void RunHeadless(SampleRun& run)
	{
		std::string error;
		ASSERT_TRUE(run.Start({"BEAPI_BACKEND=headless", "BEAPI_HEADLESS_PNG_DIR=" + fDir}, &error))
		    << error;
		ASSERT_TRUE(wait_for_file(fDir + "/Menus_and_Alerts.png"));
		ASSERT_EQ(B_OK, execute_menu_item("File", "Show Shapes"));
		ASSERT_TRUE(wait_for_file(fDir + "/shape_menu.png"));
		ASSERT_EQ(B_OK, execute_menu_item("File", "About Menus" B_UTF8_ELLIPSIS));
		ASSERT_TRUE(wait_for_file(fDir + "/About_Menus.png"));
		// Every window has drawn all it will once the application answers.
		snooze(300000);
	}

	std::string fDir;
};

TEST_F(MenusSampleTest, OnTheHeadlessDisplayTheWindowThePopUpMenuAndTheAlertAreDrawn)
{
	SampleRun run;
	RunHeadless(run);
	if (HasFatalFailure())
		return;
	Picture window, menu, alert;
	ASSERT_TRUE(read_png(fDir + "/Menus_and_Alerts.png", &window));
	ASSERT_TRUE(read_png(fDir + "/shape_menu.png", &menu));
	ASSERT_TRUE(read_png(fDir + "/About_Menus.png", &alert));
	EXPECT_EQ(320, window.width);
	EXPECT_EQ(240, window.height);
	// The menu bar: lit top edge, shaded bottom edge as tall as the font
	// needs, the panel between.
	EXPECT_EQ(describe({255, 255, 255, 255}), describe(window.ColorAt(100, 0)));
	int barBottom = 1;
	while (barBottom < 40 && !same_color(window.ColorAt(200, barBottom),
	                                     tint_color(kMenuBackground, B_DARKEN_2_TINT)))
		barBottom++;
	EXPECT_GE(barBottom, 14);
	EXPECT_LE(barBottom, 24);
	EXPECT_EQ(describe(kMenuBackground), describe(window.ColorAt(200, barBottom / 2)));
	// The red square of the shape view, below the bar.
	EXPECT_EQ(describe({200, 0, 0, 255}), describe(window.ColorAt(170 + 50, barBottom + 11 + 50)));
	// The pop-up menu: three items and its bevel; the marked one has its check.
	EXPECT_GT(menu.height, 3 * 12);
	EXPECT_EQ(describe({255, 255, 255, 255}), describe(menu.ColorAt(0, 0)));
	EXPECT_EQ(describe(tint_color(kMenuBackground, B_DARKEN_2_TINT)),
	          describe(menu.ColorAt(menu.width - 1, menu.height - 1)));
	bool checked = false;
	for (int y = 1; y < menu.height / 3; y++) {
		for (int x = 3; x < 12; x++)
			checked = checked || menu.ColorAt(x, y).red < 100;
	}
	EXPECT_TRUE(checked);
	// The alert: the info icon's strip down its left.
	EXPECT_EQ(describe(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_1_TINT)),
	          describe(alert.ColorAt(2, alert.height - 2)));
	EXPECT_EQ(describe(ui_color(B_PANEL_BACKGROUND_COLOR)),
	          describe(alert.ColorAt(40, alert.height - 2)));
}

TEST_F(MenusSampleTest, OnXvfbEachWindowShowsWhatTheHeadlessDisplayDrew)
{
	std::string unavailable = kesto::XvfbSession::Unavailable();
	if (!unavailable.empty())
		GTEST_SKIP() << unavailable;
	if (kesto::find_program("xwd").empty())
		GTEST_SKIP() << "xwd is not installed";
	std::string headlessDir = fDir + "/headless";
	ASSERT_EQ(0, mkdir(headlessDir.c_str(), 0700));
	{
		std::string keep = fDir;
		fDir = headlessDir;
		SampleRun headless;
		RunHeadless(headless);
		fDir = keep;
		if (HasFatalFailure())
			return;
	}

	kesto::XvfbSession session;
	std::string error;
	ASSERT_TRUE(session.Start(&error)) << error;
	SampleRun run;
	ASSERT_TRUE(run.Start({"DISPLAY=" + session.Display(), "BEAPI_BACKEND="}, &error)) << error;
	// Each window is dumped while nothing covers it.
	auto compare = [&](const char* title, const char* png) {
		unsigned long id = session.FindWindow(title);
		ASSERT_NE(0ul, id) << title;
		snooze(300000);
		std::string dump = fDir + "/" + png + ".xwd";
		std::string output;
		ASSERT_EQ(0,
		          session.Run({"xwd", "-silent", "-id", std::to_string(id), "-out", dump}, &output))
		    << title;
		Picture x, headless;
		ASSERT_TRUE(read_xwd(dump, &x)) << title;
		ASSERT_TRUE(read_png(headlessDir + "/" + png, &headless)) << title;
		ASSERT_EQ(headless.width, x.width) << title;
		ASSERT_EQ(headless.height, x.height) << title;
		size_t differing = 0;
		std::string first;
		for (size_t i = 0; i < x.rgb.size(); i++) {
			if (x.rgb[i] != headless.rgb[i] && differing++ == 0) {
				size_t pixel = i / 3;
				first = "first at (" + std::to_string(pixel % x.width) + "," +
				        std::to_string(pixel / x.width) +
				        "): " + describe(x.ColorAt(pixel % x.width, pixel / x.width)) +
				        " instead of " +
				        describe(headless.ColorAt(pixel % x.width, pixel / x.width));
			}
		}
		EXPECT_EQ(0u, differing) << title << " " << first;
	};
	compare(kWindowTitle, "Menus_and_Alerts.png");
	ASSERT_EQ(B_OK, execute_menu_item("File", "Show Shapes"));
	compare("shape menu", "shape_menu.png");
	// The open menu has the keyboard: Escape closes it.
	std::string output;
	ASSERT_EQ(0, session.Run({"xdotool", "key", "Escape"}, &output));
	for (int i = 0; i < 200; i++) {
		if (session.Run({"xdotool", "search", "--onlyvisible", "--name", "^shape menu$"}, &output,
		                5000) != 0)
			break;
		snooze(20000);
	}
	ASSERT_EQ(B_OK, execute_menu_item("File", "About Menus" B_UTF8_ELLIPSIS));
	compare("About Menus", "About_Menus.png");
	run.Stop();
	session.Stop();
}

bool window_gone(const kesto::XvfbSession& session, const char* title)
{
	std::string output;
	for (int i = 0; i < 250; i++) {
		if (session.Run(
		        {"xdotool", "search", "--onlyvisible", "--name", std::string("^") + title + "$"},
		        &output, 5000) != 0)
			return true;
		snooze(20000);
	}
	return false;
}

TEST_F(MenusSampleTest, OnXvfbTheMouseOpensMenusChoosesAndAClickOutsideCloses)
{
	std::string unavailable = kesto::XvfbSession::Unavailable();
	if (!unavailable.empty())
		GTEST_SKIP() << unavailable;
	if (kesto::find_program("xwd").empty())
		GTEST_SKIP() << "xwd is not installed";
	kesto::XvfbSession session;
	std::string error;
	ASSERT_TRUE(session.Start(&error)) << error;
	SampleRun run;
	ASSERT_TRUE(run.Start({"DISPLAY=" + session.Display(), "BEAPI_BACKEND="}, &error)) << error;
	unsigned long main = session.FindWindow(kWindowTitle);
	ASSERT_NE(0ul, main);
	std::string output;
	// Input goes to the focused window; nothing must depend on a new one
	// getting the focus.
	ASSERT_EQ(0,
	          session.Run({"xdotool", "windowactivate", "--sync", std::to_string(main)}, &output));
	// Clicks at a point of a window, in its own coordinates, or of the screen.
	auto click = [&](unsigned long window, int cx, int cy) {
		std::vector<std::string> argv = {"xdotool", "mousemove"};
		if (window != 0) {
			argv.push_back("--window");
			argv.push_back(std::to_string(window));
		}
		argv.insert(argv.end(), {std::to_string(cx), std::to_string(cy), "click", "1"});
		return session.Run(argv, &output);
	};
	// A click on "File" leaves its menu open below the title.
	ASSERT_EQ(0, click(main, 12, 8));
	unsigned long file = session.FindWindow("File");
	ASSERT_NE(0ul, file);
	// Its second item, "Show Shapes", pops up the shape menu.
	font_height fh;
	be_plain_font->GetHeight(&fh);
	int row = (int)ceilf(fh.ascent + fh.descent) + 4;
	ASSERT_EQ(0, click(file, 30, 1 + row + row / 2));
	EXPECT_TRUE(window_gone(session, "File"));
	ASSERT_NE(0ul, session.FindWindow("shape menu"));
	// A click far outside closes it, choosing nothing.
	ASSERT_EQ(0, click(0, 1000, 700));
	EXPECT_TRUE(window_gone(session, "shape menu"));
	// The key menu bar's shortcut: Alt (Command) and P shows the shapes again.
	ASSERT_EQ(0,
	          session.Run({"xdotool", "windowactivate", "--sync", std::to_string(main)}, &output));
	ASSERT_EQ(0, session.Run({"xdotool", "key", "alt+p"}, &output));
	ASSERT_NE(0ul, session.FindWindow("shape menu"));
	ASSERT_EQ(0, session.Run({"xdotool", "key", "Escape"}, &output));
	EXPECT_TRUE(window_gone(session, "shape menu"));

	// A click in the shape view waits in Go() for a choice; a click on
	// "Circle" (the second item) draws a circle, whose bounding square's
	// corner is white.
	int barHeight = row + 2;
	int viewLeft = 170, viewTop = barHeight + 10;
	ASSERT_EQ(0, click(main, viewLeft + 60, viewTop + 60));
	unsigned long clickMenu = session.FindWindow("click menu");
	ASSERT_NE(0ul, clickMenu);
	ASSERT_EQ(0, click(clickMenu, 20, 1 + row + row / 2));
	EXPECT_TRUE(window_gone(session, "click menu"));
	std::string dump = fDir + "/after.xwd";
	bool circle = false;
	for (int i = 0; i < 50 && !circle; i++) {
		ASSERT_EQ(
		    0, session.Run({"xwd", "-silent", "-id", std::to_string(main), "-out", dump}, &output));
		Picture picture;
		ASSERT_TRUE(read_xwd(dump, &picture));
		circle = same_color(picture.ColorAt(viewLeft + 21, viewTop + 21), {255, 255, 255, 255}) &&
		         same_color(picture.ColorAt(viewLeft + 50, viewTop + 50), {200, 0, 0, 255});
		if (!circle)
			snooze(100000);
	}
	EXPECT_TRUE(circle);
	run.Stop();
	session.Stop();
}

} // namespace
