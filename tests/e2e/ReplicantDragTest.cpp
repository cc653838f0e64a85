// Replicants dragged by the mouse, as a user does it, on a virtual X display
// with a window manager: the replicant sample's handle dragged out of its
// window onto the Desktop host, where it becomes a live replicant that
// kestovar lists; its handle moving it there and its menu removing it; the
// same handle dragged onto another program's window; and a file dragged onto
// a window of ours by another X client speaking the XDND protocol. The mouse
// is xdotool's (the XTest extension); every program is a real process.
#include <Message.h>

#include "ChildProcess.h"
#include "E2eSupport.h"
#include "TestEnv.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using e2e::bin;
using e2e::drag_steps;
using e2e::first_word;
using e2e::Point;
using kesto::ChildProcess;

namespace {

const char kTrackerSignature[] = "application/x-vnd.Be-TRAK";
const char kKestovarSignature[] = "application/x-vnd.vwk-kestovar";

// Bounds for what has no stated deadline (a process starting, a drag
// crossing processes), generous for a loaded machine; never a measurement.
const auto kDeadline = 20s;

bool eventually(const std::function<bool()>& condition)
{
	return e2e::eventually(condition, kDeadline);
}

class ReplicantDragTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sSkip = VirtualDisplay::Unavailable();
		if (!sSkip.empty())
			return;
		sLogDir = std::string(KESTO_BUILD_DIR) + "/artifacts/replicant-drag";
		std::string ignored;
		kesto::remove_tree(sLogDir);
		mkdir((std::string(KESTO_BUILD_DIR) + "/artifacts").c_str(), 0755);
		mkdir(sLogDir.c_str(), 0755);
		sEnv = new kesto::TestEnv;
		sDisplay = new VirtualDisplay;
		std::string error;
		if (!sDisplay->Start(sLogDir, &error)) {
			sSkip = "no X server: " + error;
			return;
		}
		sTracker = Launch("kesto-tracker", {}, "/boot/home/Desktop", &sDesktop);
		sKestovar = Launch("kestovar", {}, "kestovar", NULL);
		sSample = Launch("compat_ReplicantSample", {}, "Badge", &sBadge);
		sDrops = Launch("drop-target", {"Drops", "720", "300", "999", "499"}, "Drops", &sDropsAt);
	}

	static void TearDownTestSuite()
	{
		for (ChildProcess* child : {sDrops, sSample, sKestovar, sTracker}) {
			if (child != NULL)
				child->Stop();
			delete child;
		}
		sDrops = sSample = sKestovar = sTracker = NULL;
		if (sDisplay != NULL)
			sDisplay->Stop();
		delete sDisplay;
		sDisplay = NULL;
		delete sEnv;
		sEnv = NULL;
	}

	void SetUp() override
	{
		if (!sSkip.empty())
			GTEST_SKIP() << sSkip;
		ASSERT_TRUE(sSetUpError.empty()) << sSetUpError;
	}

	// Starts a program on the display and waits for its window; *origin
	// gets the window's content area's left-top on the screen.
	static ChildProcess* Launch(const std::string& program, const std::vector<std::string>& args,
	                            const std::string& title, Point* origin)
	{
		if (!sSetUpError.empty())
			return NULL;
		ChildProcess* child = new ChildProcess;
		child->SetLogPath(sLogDir + "/" + program + ".log");
		std::string error;
		if (!child->Start(bin(program), args, {"DISPLAY=" + sDisplay->Name(), "BEAPI_BACKEND=x11"},
		                  &error)) {
			sSetUpError = program + " does not start: " + error;
			return child;
		}
		unsigned long window = 0;
		int width = 0, height = 0;
		Point at = {0, 0};
		if (!eventually([&] {
			    window = sDisplay->FindWindow(title);
			    return window != 0 &&
			           sDisplay->WindowGeometry(window, &at.x, &at.y, &width, &height);
		    })) {
			sSetUpError = "the window \"" + title + "\" of " + program + " does not show";
			return child;
		}
		if (origin != NULL)
			*origin = at;
		return child;
	}

	// Runs a program on the display to its end; its standard error goes
	// to the log, its output to *output.
	static int Run(const std::vector<std::string>& argv, std::string* output = NULL)
	{
		std::string ignored;
		return kesto::run_command(argv, output != NULL ? output : &ignored, 30s,
		                          {"DISPLAY=" + sDisplay->Name()}, sLogDir + "/commands.log");
	}

	static int Script(std::vector<std::string> words, std::string* output = NULL)
	{
		words.insert(words.begin(), bin("bescript"));
		std::string out;
		int status = Run(words, &out);
		if (output != NULL)
			*output = out;
		return status;
	}

	static std::vector<std::string> Shelf()
	{
		return {"of", "Shelf", "of", "View", "PoseView", "of", "Window", "/boot/home/Desktop"};
	}

	static int ShelfCount()
	{
		std::vector<std::string> words = {"-o", kTrackerSignature, "count", "Replicant"};
		for (const std::string& word : Shelf())
			words.push_back(word);
		std::string out;
		return Script(words, &out) == 0 ? atoi(first_word(out).c_str()) : -1;
	}

	// What the Desktop says of replicant index: its "Name", or its view's
	// "Frame" as l, t, r, b.
	static std::string AskReplicant(int index, const std::string& property, bool ofView)
	{
		std::vector<std::string> words = {"-o", kTrackerSignature, "get", property};
		if (ofView) {
			words.push_back("of");
			words.push_back("View");
		}
		words.push_back("of");
		words.push_back("Replicant");
		words.push_back(std::to_string(index));
		for (const std::string& word : Shelf())
			words.push_back(word);
		std::string out;
		return Script(words, &out) == 0 ? out : std::string();
	}

	static int RowCount()
	{
		std::string out;
		if (Script({"-o", kKestovarSignature, "count", "Item", "of", "View", "rep_list", "of",
		            "Window", "kestovar"},
		           &out) != 0)
			return -1;
		return atoi(first_word(out).c_str());
	}

	// The mouse, as a user moves it: one xdotool run, pauses between steps.
	static void Mouse(const std::vector<std::string>& steps)
	{
		std::vector<std::string> argv = {"xdotool"};
		argv.insert(argv.end(), steps.begin(), steps.end());
		Run(argv);
	}

	// The sample's handle, its window brought to the front first (a click
	// on the Desktop raises that): its view is at 50, 50 in its window, 120
	// by 30, the handle the 8 pixels in its bottom-right corner.
	static Point BadgeHandle()
	{
		unsigned long window = sDisplay->FindWindow("Badge");
		if (window != 0)
			Run({"xdotool", "windowraise", std::to_string(window), "sleep", "0.3"});
		return {sBadge.x + 50 + 115, sBadge.y + 50 + 25};
	}

	inline static std::string sSkip;
	inline static std::string sSetUpError;
	inline static std::string sLogDir;
	inline static kesto::TestEnv* sEnv = NULL;
	inline static VirtualDisplay* sDisplay = NULL;
	inline static ChildProcess* sTracker = NULL;
	inline static ChildProcess* sKestovar = NULL;
	inline static ChildProcess* sSample = NULL;
	inline static ChildProcess* sDrops = NULL;
	inline static Point sDesktop = {0, 0};
	inline static Point sBadge = {0, 0};
	inline static Point sDropsAt = {0, 0};
};

TEST_F(ReplicantDragTest, HandleDraggedOntoTheDesktopBecomesAReplicantThatKestovarLists)
{
	ASSERT_TRUE(eventually([] { return RowCount() >= 0 && ShelfCount() >= 0; }));
	int before = ShelfCount();
	int rowsBefore = RowCount();
	// A place on the Desktop that neither kestovar's window nor the sample's covers.
	Point drop = {sDesktop.x + 450, sDesktop.y + 350};
	Mouse(drag_steps(BadgeHandle(), drop));
	ASSERT_TRUE(eventually([&] { return ShelfCount() == before + 1; }))
	    << "the Desktop holds " << ShelfCount() << " replicant(s)";
	EXPECT_EQ("Badge", first_word(AskReplicant(before, "Name", false)));
	// Listed by kestovar's next refresh: a header row and the replicant's
	// when the Desktop section was empty.
	ASSERT_TRUE(eventually([&] { return RowCount() >= rowsBefore + 1; }));

	// The live view sits where it was let go: the press was 115, 25 into it.
	std::string frame = AskReplicant(before, "Frame", true);
	EXPECT_NE(std::string::npos, frame.find("335")) << frame;
	EXPECT_NE(std::string::npos, frame.find("325")) << frame;
}

TEST_F(ReplicantDragTest, HandleMovesTheReplicantOnTheDesktopAndItsMenuRemovesIt)
{
	int count = ShelfCount();
	ASSERT_GT(count, 0) << "the previous test left no replicant";
	int index = count - 1;
	std::string frame = AskReplicant(index, "Frame", true);
	ASSERT_NE(std::string::npos, frame.find("335")) << frame;
	// Its handle, 115, 25 into it, on the Desktop.
	Point handle = {sDesktop.x + 335 + 115, sDesktop.y + 325 + 25};
	Mouse(drag_steps(handle, {handle.x + 40, handle.y + 20}));
	EXPECT_TRUE(eventually([&] {
		frame = AskReplicant(index, "Frame", true);
		return frame.find("375") != std::string::npos && frame.find("345") != std::string::npos;
	})) << frame;
	EXPECT_EQ(count, ShelfCount());

	// A right click on the handle opens its menu; the last item removes it.
	handle = {handle.x + 40, handle.y + 20};
	Mouse({"mousemove", std::to_string(handle.x), std::to_string(handle.y), "sleep", "0.2", "click",
	       "3"});
	unsigned long menu = 0;
	int x = 0, y = 0, width = 0, height = 0;
	ASSERT_TRUE(eventually([&] {
		menu = sDisplay->FindWindow("Shelf");
		return menu != 0 && sDisplay->WindowGeometry(menu, &x, &y, &width, &height);
	}));
	Mouse({"mousemove", std::to_string(x + width / 2), std::to_string(y + height - 6), "sleep",
	       "0.2", "click", "1"});
	EXPECT_TRUE(eventually([&] { return ShelfCount() == count - 1; }));
	// Taken off as a delete is: into the shelf's trash.
	std::vector<std::string> words = {"-o", kTrackerSignature, "count", "Trash"};
	for (const std::string& word : Shelf())
		words.push_back(word);
	std::string out;
	ASSERT_EQ(0, Script(words, &out)) << out;
	EXPECT_EQ("1", first_word(out));
}

TEST_F(ReplicantDragTest, HandleDraggedOntoAnotherProgramsWindowBringsItTheArchive)
{
	Point drop = {sDropsAt.x + 150, sDropsAt.y + 100};
	std::vector<std::string> steps = drag_steps(BadgeHandle(), drop);
	// Held over the window, the picture of the badge under the pointer:
	// its colour where the window's own would be.
	steps.erase(steps.end() - 4, steps.end());
	Mouse(steps);
	auto picture_pixel = [&] {
		Picture area;
		// Clear of the badge's text and border.
		if (!sDisplay->GrabArea(drop.x - 115 + 100, drop.y - 25 + 5, 1, 1, &area))
			return 0u;
		return area.At(0, 0);
	};
	EXPECT_TRUE(eventually([&] { return picture_pixel() == rgb(220, 230, 255); }))
	    << std::hex << picture_pixel();
	Mouse({"mouseup", "1"});
	EXPECT_TRUE(eventually([] {
		std::string out = sDrops->Output();
		return out.find("dropped ARCV") != std::string::npos &&
		       out.find("class BadgeView") != std::string::npos;
	})) << sDrops->Output();
}

TEST_F(ReplicantDragTest, FileDraggedFromAnotherClientArrivesAsRefs)
{
	std::string file = sEnv->SettingsDir() + "/dragged note.txt";
	std::ofstream(file) << "note";
	std::string uri = "file://" + sEnv->SettingsDir() + "/dragged%20note.txt\r\n";
	Point drop = {sDropsAt.x + 60, sDropsAt.y + 60};
	std::string output;
	std::vector<std::string> argv = {bin("xdnd-source"), std::to_string(drop.x),
	                                 std::to_string(drop.y), "text/uri-list", uri};
	EXPECT_EQ(0, Run(argv, &output)) << output;
	EXPECT_TRUE(eventually([&] {
		std::string out = sDrops->Output();
		return out.find("dropped DATA") != std::string::npos &&
		       out.find("ref " + file) != std::string::npos;
	})) << sDrops->Output();

	argv[3] = "UTF8_STRING";
	argv[4] = "words from elsewhere";
	EXPECT_EQ(0, Run(argv, &output)) << output;
	EXPECT_TRUE(eventually([&] {
		return sDrops->Output().find("text words from elsewhere") != std::string::npos;
	})) << sDrops->Output();
}

// The other way: a file dragged from a window of ours onto another X
// client's window arrives there as a URI list, and as text.
TEST_F(ReplicantDragTest, FileDraggedOntoAnotherClientArrivesAsAUriListAndAsText)
{
	std::string file = sEnv->SettingsDir() + "/offered file.txt";
	std::ofstream(file) << "offered";
	struct Case {
		const char* type;
		std::string expected;
	} cases[] = {
	    {"text/uri-list", "file://" + sEnv->SettingsDir() + "/offered%20file.txt\r\n"},
	    {"UTF8_STRING", file},
	};
	int serial = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		std::string title = "Elsewhere " + std::to_string(++serial);
		std::string sourceTitle = "Files " + std::to_string(serial);
		ChildProcess target;
		target.SetLogPath(sLogDir + "/xdnd-target.log");
		ASSERT_TRUE(target.Start(bin("xdnd-target"), {title, "720", "560", "280", "150", c.type},
		                         {"DISPLAY=" + sDisplay->Name()}));
		Point targetAt, sourceAt;
		ChildProcess* source = Launch("drop-target", {sourceTitle, "720", "30", "999", "229", file},
		                              sourceTitle, &sourceAt);
		ASSERT_TRUE(sSetUpError.empty()) << sSetUpError;
		std::unique_ptr<ChildProcess> ownSource(source);
		ASSERT_TRUE(eventually([&] {
			unsigned long window = sDisplay->FindWindow(title);
			int width, height;
			return window != 0 &&
			       sDisplay->WindowGeometry(window, &targetAt.x, &targetAt.y, &width, &height);
		}));
		Mouse(
		    drag_steps({sourceAt.x + 100, sourceAt.y + 100}, {targetAt.x + 100, targetAt.y + 60}));
		int status = -1;
		EXPECT_TRUE(target.Wait(std::chrono::seconds(20), &status));
		EXPECT_EQ(0, status);
		EXPECT_NE(std::string::npos,
		          target.Output().find("got " + std::string(c.type) + ": " + c.expected))
		    << target.Output();
		source->Stop();
	}
}

// Handles are one setting for all the user's applications: turned off by
// one program, the sample's handle goes from its window, and comes back.
TEST_F(ReplicantDragTest, HandlesTurnedOffByAnotherProgramGoFromTheSamplesWindow)
{
	BadgeHandle();
	auto handle_pixel = [] {
		Picture area;
		// Inside the handle, off its dark edges.
		if (!sDisplay->GrabArea(sBadge.x + 50 + 113, sBadge.y + 50 + 23, 1, 1, &area))
			return 0u;
		return area.At(0, 0);
	};
	const uint32_t kBadgeColour = rgb(220, 230, 255);
	ASSERT_TRUE(eventually([&] { return handle_pixel() != kBadgeColour; }));
	std::string output;
	ASSERT_EQ(0, Run({bin("drop-target"), "--handles", "hide"}, &output));
	EXPECT_TRUE(eventually([&] { return handle_pixel() == kBadgeColour; }));
	ASSERT_EQ(0, Run({bin("drop-target"), "--handles", "show"}, &output));
	EXPECT_TRUE(eventually([&] { return handle_pixel() != kBadgeColour; }));
}

} // namespace
