// The clock as a user meets it on a virtual X display with a window manager:
// its handle dragged by the mouse (xdotool) out of its window onto the
// Desktop host's window, where it runs live from the user's installed copy
// of its provider; kestovar lists it with the clock's icon, deletes it from
// the screen, and the trash brings it back; a host restart keeps it alive;
// with its provider removed it is a zombie, and so is a replicant whose
// provider takes the host down. The Desktop host, the Deskbar host, kestovar
// and the clock are real processes from the build tree, in a settings and
// runtime folder of their own. The tests build on each other, in order.
// Screenshots of the steps are kept in <build>/artifacts/live-clock/.

#include <Messenger.h>

#include "ChildProcess.h"
#include "E2eSupport.h"
#include "KestovarList.h"
#include "ProgramRun.h"
#include "TestEnv.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using e2e::bin;
using e2e::first_word;
using e2e::Point;
using kesto::ChildProcess;
using Clock = std::chrono::steady_clock;

namespace {

const char kTrackerSignature[] = "application/x-vnd.Be-TRAK";
const char kKestovarSignature[] = "application/x-vnd.vwk-kestovar";

// A bound for what has no stated deadline (a process starting, a drag
// crossing processes, a refresh), generous for a loaded machine.
const auto kDeadline = 30s;

bool eventually(const std::function<bool()>& condition)
{
	return e2e::eventually(condition, kDeadline);
}

long long milliseconds_since(Clock::time_point start)
{
	return (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
	    .count();
}

struct Area {
	int left = 0, top = 0, right = -1, bottom = -1;
	int Width() const { return right - left + 1; }
	int Height() const { return bottom - top + 1; }
};

class LiveClockTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sSkip = VirtualDisplay::Unavailable();
		if (!sSkip.empty()) {
			sSkip = "end-to-end run skipped: " + sSkip + " (scripts/setup.sh installs it)";
			return;
		}
		for (const char* program : {"kestovar", "kesto-tracker", "kesto-deskbar", "bescript",
		                            "shelfedit", "sample-clock", "crashing_provider"}) {
			if (access(bin(program).c_str(), X_OK) != 0) {
				sSetUpError = bin(program) + " is not built";
				return;
			}
		}
		sLogDir = std::string(KESTO_BUILD_DIR) + "/artifacts/live-clock";
		kesto::remove_tree(sLogDir);
		mkdir((std::string(KESTO_BUILD_DIR) + "/artifacts").c_str(), 0755);
		mkdir(sLogDir.c_str(), 0755);
		sEnv = new kesto::TestEnv;
		unsetenv("BEAPI_BACKEND");
		sDisplay = new VirtualDisplay;
		std::string error;
		if (!sDisplay->Start(sLogDir, &error)) {
			sSetUpError = "no X server: " + error;
			return;
		}

		// The user's own installed copy of the clock: the one a host loads.
		mkdir((sEnv->SettingsDir() + "/apps").c_str(), 0755);
		std::ifstream in(bin("sample-clock"), std::ios::binary);
		std::ofstream out(Provider(), std::ios::binary);
		out << in.rdbuf();
		out.close();
		if (!in || !out || chmod(Provider().c_str(), 0755) != 0) {
			sSetUpError = "cannot install the clock as " + Provider();
			return;
		}

		e2e::Icon icon;
		if (!e2e::load_mini_icon(bin("sample-clock"), "clock", &icon)) {
			sSetUpError = "cannot read the clock's mini icon";
			return;
		}
		sIcons.push_back(icon);
		if (!e2e::load_archived_picture(bin("kestovar"), "Zombie", &icon)) {
			sSetUpError = "cannot read kestovar's Zombie picture";
			return;
		}
		sIcons.push_back(icon);
		sMetrics = e2e::list_row_metrics();

		if (!StartTracker())
			return;
		// The Desktop as it is with nothing on it, before any window covers
		// the place the clock is dropped.
		sDisplay->Grab(&sBackground);
		sDeskbar = Launch(bin("kesto-deskbar"), {}, {"BEAPI_BACKEND=headless"}, "", NULL);
		sKestovar = Launch(bin("kestovar"), {}, {}, "kestovar", &sKestovarAt);
		sClock = Launch(Provider(), {"--at", "560,80"}, {kesto::copied_program_library_path()},
		                "Clock", NULL);
	}

	static void TearDownTestSuite()
	{
		for (ChildProcess* child : {sClock, sKestovar, sDeskbar, sTracker}) {
			if (child != NULL)
				child->Stop();
			delete child;
		}
		sClock = sKestovar = sDeskbar = sTracker = NULL;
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

	static std::string Provider() { return sEnv->SettingsDir() + "/apps/sample-clock"; }

	// Starts a program on the display; with a title, waits for its window
	// and puts its content area's left-top in *origin.
	static ChildProcess* Launch(const std::string& program, const std::vector<std::string>& args,
	                            std::vector<std::string> env, const std::string& title,
	                            Point* origin)
	{
		if (!sSetUpError.empty())
			return NULL;
		static int serial = 0;
		ChildProcess* child = new ChildProcess;
		std::string name = program.substr(program.rfind('/') + 1);
		child->SetLogPath(sLogDir + "/" + name + "-" + std::to_string(++serial) + ".log");
		env.push_back("DISPLAY=" + sDisplay->Name());
		bool backend = false;
		for (const std::string& entry : env)
			backend = backend || entry.rfind("BEAPI_BACKEND=", 0) == 0;
		if (!backend)
			env.push_back("BEAPI_BACKEND=x11");
		std::string error;
		if (!child->Start(program, args, env, &error)) {
			sSetUpError = name + " does not start: " + error;
			return child;
		}
		if (title.empty())
			return child;
		Point at = {0, 0};
		if (!eventually([&] {
			    unsigned long window = sDisplay->FindWindow(title);
			    int width, height;
			    return window != 0 &&
			           sDisplay->WindowGeometry(window, &at.x, &at.y, &width, &height);
		    })) {
			sSetUpError = "the window \"" + title + "\" of " + name + " does not show";
			return child;
		}
		if (origin != NULL)
			*origin = at;
		return child;
	}

	// The Desktop host, up once its window shows and its shelf answers.
	static bool StartTracker()
	{
		delete sTracker;
		sTracker = Launch(bin("kesto-tracker"), {}, {}, "/boot/home/Desktop", &sDesktop);
		if (!sSetUpError.empty())
			return false;
		if (!eventually([] { return ShelfCount() >= 0; })) {
			sSetUpError = "the Desktop's shelf does not answer (logs in " + sLogDir + ")";
			return false;
		}
		// Its window opens above the others, as a new window does: kestovar's
		// is brought back to the front, as a user would click it.
		unsigned long kestovar = sDisplay->FindWindow("kestovar");
		if (kestovar != 0)
			Run({"xdotool", "windowraise", std::to_string(kestovar), "sleep", "0.3"});
		return true;
	}

	// Quits the Desktop host as a user would, and waits for it to be gone.
	static bool StopTracker()
	{
		Script({kTrackerSignature, "quit"});
		if (!sTracker->Wait(std::chrono::duration_cast<std::chrono::microseconds>(kDeadline)))
			sTracker->Stop();
		return eventually([] { return !BMessenger(kTrackerSignature).IsValid(); });
	}

	static int Run(const std::vector<std::string>& argv, std::string* output = NULL)
	{
		std::string ignored;
		return kesto::run_command(argv, output != NULL ? output : &ignored, 30s,
		                          {"DISPLAY=" + sDisplay->Name()}, sLogDir + "/commands.log");
	}

	static int Script(std::vector<std::string> words, std::string* output = NULL)
	{
		words.insert(words.begin(), bin("bescript"));
		return Run(words, output);
	}

	static void Mouse(const std::vector<std::string>& steps)
	{
		std::vector<std::string> argv = {"xdotool"};
		argv.insert(argv.end(), steps.begin(), steps.end());
		Run(argv);
	}

	static void Click(Point at)
	{
		Mouse({"mousemove", std::to_string(at.x), std::to_string(at.y), "sleep", "0.2", "click",
		       "1"});
	}

	static void Screenshot(const std::string& name)
	{
		Picture screen;
		if (sDisplay->Grab(&screen))
			screen.WritePng(sLogDir + "/" + name + ".png");
	}

	// --- the Desktop's shelf, through its scripting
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

	// What the Desktop says of replicant index ("Name", "ID"), or of its
	// live view ("Frame"); empty when it cannot answer.
	static std::string AskReplicant(int index, const std::string& property, bool ofView)
	{
		std::vector<std::string> words = {"-o", kTrackerSignature, "get", property};
		if (ofView)
			words.insert(words.end(), {"of", "View"});
		words.insert(words.end(), {"of", "Replicant", std::to_string(index)});
		for (const std::string& word : Shelf())
			words.push_back(word);
		std::string out;
		return Script(words, &out) == 0 ? out : std::string();
	}

	// The live view of replicant index on the screen; false when it has
	// none (a zombie).
	static bool ClockArea(int index, Area* area)
	{
		float left, top, right, bottom;
		std::string frame = AskReplicant(index, "Frame", true);
		if (sscanf(frame.c_str(), "BRect(%f, %f, %f, %f)", &left, &top, &right, &bottom) != 4)
			return false;
		area->left = sDesktop.x + (int)left;
		area->top = sDesktop.y + (int)top;
		area->right = sDesktop.x + (int)right;
		area->bottom = sDesktop.y + (int)bottom;
		return true;
	}

	static std::vector<uint32_t> Pixels(const Area& area)
	{
		Picture picture;
		if (!sDisplay->GrabArea(area.left, area.top, area.Width(), area.Height(), &picture))
			return {};
		return picture.pixels;
	}

	static std::vector<uint32_t> BackgroundPixels(const Area& area)
	{
		std::vector<uint32_t> pixels;
		for (int y = area.top; y <= area.bottom; y++) {
			for (int x = area.left; x <= area.right; x++)
				pixels.push_back(sBackground.At(x, y));
		}
		return pixels;
	}

	// Whether the pixels under the clock change while it runs: a picture
	// of it, then one that differs; prints how long that took.
	static ::testing::AssertionResult Ticks(const Area& area)
	{
		std::vector<uint32_t> first;
		if (!eventually([&] {
			    first = Pixels(area);
			    return !first.empty() && first != BackgroundPixels(area);
		    }))
			return ::testing::AssertionFailure() << "the clock is not drawn on the Desktop";
		Clock::time_point start = Clock::now();
		if (!eventually([&] {
			    std::vector<uint32_t> now = Pixels(area);
			    return !now.empty() && now != first && now != BackgroundPixels(area);
		    }))
			return ::testing::AssertionFailure() << "the pixels under the clock never change";
		printf("the clock's pixels changed %lld ms after a first picture\n",
		       milliseconds_since(start));
		return ::testing::AssertionSuccess();
	}

	// --- kestovar, through its scripting and its window
	static std::vector<std::string> List()
	{
		return {"of", "View", "rep_list", "of", "Window", "kestovar"};
	}

	static int Selection()
	{
		std::vector<std::string> words = {"-o", kKestovarSignature, "get", "Selection"};
		for (const std::string& word : List())
			words.push_back(word);
		std::string out;
		return Script(words, &out) == 0 ? atoi(first_word(out).c_str()) : -2;
	}

	static std::vector<e2e::Row> Rows()
	{
		unsigned long window = sDisplay->FindWindow("kestovar");
		int x, y, width, height;
		Picture picture;
		if (window == 0 || !sDisplay->WindowGeometry(window, &x, &y, &width, &height) ||
		    !sDisplay->GrabArea(x, y, width, height, &picture))
			return {};
		sKestovarAt = {x, y};
		return e2e::read_rows(picture, sMetrics, sIcons);
	}

	static std::vector<std::string> DesktopIcons()
	{
		return e2e::section_icons(Rows(), e2e::kFirstGreen);
	}

	inline static std::string sSkip;
	inline static std::string sSetUpError;
	inline static std::string sLogDir;
	inline static kesto::TestEnv* sEnv = NULL;
	inline static VirtualDisplay* sDisplay = NULL;
	inline static ChildProcess* sTracker = NULL;
	inline static ChildProcess* sDeskbar = NULL;
	inline static ChildProcess* sKestovar = NULL;
	inline static ChildProcess* sClock = NULL;
	inline static Point sDesktop = {0, 0};
	inline static Point sKestovarAt = {0, 0};
	inline static Picture sBackground;
	inline static std::vector<e2e::Icon> sIcons;
	inline static e2e::RowMetrics sMetrics;
	inline static int sClockId = -1;
};

TEST_F(LiveClockTest, HandleDraggedOntoTheDesktopIsListedByKestovarWithTheClocksIcon)
{
	ASSERT_EQ(0, ShelfCount());
	unsigned long window = sDisplay->FindWindow("Clock");
	int x, y, width, height;
	ASSERT_TRUE(window != 0 && sDisplay->WindowGeometry(window, &x, &y, &width, &height));
	Run({"xdotool", "windowraise", std::to_string(window), "sleep", "0.3"});
	// The handle: the 8 pixels in the bottom-right corner of the view, which
	// fills the window below its menu bar. Let go where no window is.
	Point handle = {x + width - 4, y + height - 4};
	Mouse(e2e::drag_steps(handle, {sDesktop.x + 600, sDesktop.y + 450}));
	// The drag's steps end with a pause of 0.2 s after the button goes up.
	Clock::time_point released = Clock::now() - 200ms;

	ASSERT_TRUE(eventually([] { return ShelfCount() == 1; }))
	    << "the Desktop holds " << ShelfCount() << " replicant(s)";
	EXPECT_EQ("Clock", first_word(AskReplicant(0, "Name", false)));
	sClockId = atoi(first_word(AskReplicant(0, "ID", false)).c_str());
	EXPECT_TRUE(eventually([] { return DesktopIcons() == std::vector<std::string>{"clock"}; }))
	    << "kestovar's Desktop section: " << ::testing::PrintToString(DesktopIcons());
	printf("kestovar lists the clock %lld ms after the release\n", milliseconds_since(released));
	Screenshot("01-clock-dropped");
}

TEST_F(LiveClockTest, PixelsUnderTheClockChangeFromOneSecondToTheNext)
{
	Area area;
	ASSERT_TRUE(ClockArea(0, &area)) << "no live clock on the Desktop";
	EXPECT_TRUE(Ticks(area));
}

TEST_F(LiveClockTest, KestovarsDeleteRemovesItFromTheScreenAndUndeleteBringsItBack)
{
	Area area;
	ASSERT_TRUE(ClockArea(0, &area)) << "no live clock on the Desktop";
	std::vector<e2e::Row> rows;
	int index = -1;
	ASSERT_TRUE(eventually([&] {
		rows = Rows();
		for (size_t i = 0; i < rows.size(); i++) {
			if (!rows[i].header && rows[i].icon == "clock")
				index = (int)i;
		}
		return index >= 0;
	}));
	// The rows read are the list's from its top: their order is its items'.
	Click({sKestovarAt.x + e2e::kListLeft + 60,
	       sKestovarAt.y + rows[index].top + sMetrics.rowHeight / 2});
	ASSERT_TRUE(eventually([&] { return Selection() == index; })) << Selection();
	std::string frame;
	ASSERT_EQ(0, Script({"-o", kKestovarSignature, "get", "Frame", "of", "View", "del", "of",
	                     "Window", "kestovar"},
	                    &frame));
	float left, top, right, bottom;
	ASSERT_EQ(4, sscanf(frame.c_str(), "BRect(%f, %f, %f, %f)", &left, &top, &right, &bottom))
	    << frame;
	Click({sKestovarAt.x + (int)(left + right) / 2, sKestovarAt.y + (int)(top + bottom) / 2});
	Clock::time_point clicked = Clock::now();

	EXPECT_TRUE(eventually([] { return ShelfCount() == 0; }));
	EXPECT_TRUE(eventually([&] { return Pixels(area) == BackgroundPixels(area); }))
	    << "the clock's place is not the Desktop's background";
	printf("the clock left the screen %lld ms after the click\n", milliseconds_since(clicked));
	EXPECT_TRUE(eventually([] { return DesktopIcons().empty(); }));
	Screenshot("02-clock-deleted");

	// The tool changes the shelf's file only with its host down.
	ASSERT_TRUE(StopTracker());
	std::string output;
	EXPECT_EQ(0, Run({bin("shelfedit"), "undelete", "desktop", std::to_string(sClockId)}, &output))
	    << output;
	ASSERT_TRUE(StartTracker()) << sSetUpError;
	ASSERT_EQ(1, ShelfCount());
	EXPECT_EQ(std::to_string(sClockId), first_word(AskReplicant(0, "ID", false)));
	Area again;
	ASSERT_TRUE(ClockArea(0, &again)) << "the clock came back as a zombie";
	EXPECT_EQ(area.left, again.left);
	EXPECT_EQ(area.top, again.top);
	EXPECT_TRUE(Ticks(again));
	EXPECT_TRUE(eventually([] { return DesktopIcons() == std::vector<std::string>{"clock"}; }))
	    << ::testing::PrintToString(DesktopIcons());
}

TEST_F(LiveClockTest, HostRestartBringsItBackAlive)
{
	ASSERT_EQ(1, ShelfCount());
	ASSERT_TRUE(StopTracker());
	ASSERT_TRUE(StartTracker()) << sSetUpError;
	Area area;
	ASSERT_TRUE(ClockArea(0, &area)) << "the clock came back as a zombie";
	EXPECT_TRUE(Ticks(area));
	EXPECT_EQ(std::string::npos, sTracker->Output().find("zombie")) << sTracker->Output();
	Screenshot("03-clock-after-restart");
}

TEST_F(LiveClockTest, ProviderRemovedLeavesAZombieThatKestovarLists)
{
	ASSERT_EQ(1, ShelfCount());
	// The clock's own program ends, and its installed copy goes.
	sClock->Stop();
	ASSERT_TRUE(StopTracker());
	ASSERT_EQ(0, unlink(Provider().c_str()));
	// kestovar keeps a row, and the icon it got, while its replicant stays
	// on the shelf: the row is made anew once the Desktop was seen gone.
	EXPECT_TRUE(eventually([] { return DesktopIcons().empty(); }))
	    << ::testing::PrintToString(DesktopIcons());
	ASSERT_TRUE(StartTracker()) << sSetUpError;

	ASSERT_EQ(1, ShelfCount());
	EXPECT_EQ("Clock", first_word(AskReplicant(0, "Name", false)));
	EXPECT_EQ(std::to_string(sClockId), first_word(AskReplicant(0, "ID", false)));
	Area area;
	EXPECT_FALSE(ClockArea(0, &area)) << "a live view with no provider";
	EXPECT_TRUE(eventually([] {
		return sTracker->Output().find("is a zombie") != std::string::npos;
	})) << sTracker->Output();
	// Its provider cannot be found: the row has kestovar's placeholder.
	EXPECT_TRUE(eventually([] { return DesktopIcons() == std::vector<std::string>{"Zombie"}; }))
	    << ::testing::PrintToString(DesktopIcons());
	Screenshot("04-provider-removed");
}

TEST_F(LiveClockTest, ProviderThatCrashesWhenMadeIsAZombieAtTheNextStart)
{
	int before = ShelfCount();
	ASSERT_GE(before, 0);
	std::string archive = sEnv->SettingsDir() + "/crasher.msg";
	std::string output;
	ASSERT_EQ(0, Run({bin("crashing_provider"), "instantiate", archive}, &output)) << output;
	std::vector<std::string> words = {kTrackerSignature, "create", "Replicant"};
	for (const std::string& word : Shelf())
		words.push_back(word);
	words.insert(words.end(), {"to", "@" + archive});
	// The host goes down before it answers.
	Script(words);
	int status = 0;
	ASSERT_TRUE(
	    sTracker->Wait(std::chrono::duration_cast<std::chrono::microseconds>(kDeadline), &status))
	    << "the host did not go down";
	EXPECT_NE(0, status);

	ASSERT_TRUE(StartTracker()) << sSetUpError;
	ASSERT_EQ(before + 1, ShelfCount());
	EXPECT_EQ("Crasher", first_word(AskReplicant(before, "Name", false)));
	Area area;
	EXPECT_FALSE(ClockArea(before, &area)) << "the crashing view was made again";
	EXPECT_NE(std::string::npos, sTracker->Output().find("took the host down"))
	    << sTracker->Output();
	EXPECT_TRUE(eventually([&] { return (int)DesktopIcons().size() == before + 1; }))
	    << ::testing::PrintToString(DesktopIcons());
	Screenshot("05-crasher-zombie");
}

} // namespace
