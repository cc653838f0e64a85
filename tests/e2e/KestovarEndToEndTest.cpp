// kestovar end to end, as a user meets it: a virtual X display with a window
// manager, the Desktop and Deskbar shelf hosts as real processes holding
// sample replicants, kestovar in a real X window, real mouse clicks and key
// presses through xdotool, the window manager closing the window. What the
// window shows is read from the screen; what the list holds, from its
// scripting suite through bescript. Screenshots of each step are kept in
// <build>/artifacts/e2e/.
//
// Every test starts from the same scene, whatever ran before it: both hosts
// running with their sample replicants, and kestovar showing them.

#include <gtest/gtest.h>

#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "ChildProcess.h"
#include "E2eSupport.h"
#include "KestovarList.h"
#include "VirtualDisplay.h"

namespace {

using e2e::bin;
using e2e::eventually;
using e2e::first_word;
using e2e::Icon;
using e2e::kFirstGreen;
using e2e::kListBottom;
using e2e::kListLeft;
using e2e::kListRight;
using e2e::kListTop;
using e2e::kSecondGreen;
using e2e::list_row_metrics;
using e2e::load_archived_picture;
using e2e::load_mini_icon;
using e2e::read_rows;
using e2e::Row;
using e2e::RowMetrics;
using e2e::section_icons;
using kesto::ChildProcess;
using kesto::find_program;
using kesto::run_command;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char kKestovarSignature[] = "application/x-vnd.vwk-kestovar";
const char kTrackerSignature[] = "application/x-vnd.Be-TRAK";
const char kDeskbarSignature[] = "application/x-vnd.Be-TSKB";
const char kUnknownProvider[] = "application/x-vnd.kesto-nobody-provides-this";

// How long a change on a shelf may take to show: the list refreshes once a second.
const auto kRefreshDeadline = 2s;
// Deadlines for things that have no stated bound (a process starting or
// ending), generous for a loaded machine.
const auto kSlowDeadline = 30s;

std::string artifacts_dir()
{
	return std::string(KESTO_BUILD_DIR) + "/artifacts/e2e";
}

class KestovarEndToEndTest : public ::testing::Test {
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();

	void SetUp() override
	{
		if (!sSkip.empty())
			GTEST_SKIP() << sSkip;
		ASSERT_TRUE(sSetUpError.empty()) << sSetUpError;
		std::string error;
		ASSERT_TRUE(StartingScene(&error)) << error;
	}

	// --- scripting through the command-line tool, as a user would
	static int Script(const std::vector<std::string>& words, std::string* output = nullptr)
	{
		std::vector<std::string> argv = {bin("bescript")};
		argv.insert(argv.end(), words.begin(), words.end());
		std::string ignored;
		return run_command(argv, output != nullptr ? output : &ignored, 20s, {},
		                   sLogDir + "/bescript.log");
	}

	static std::vector<std::string> Shelf(const char* host)
	{
		if (std::string(host) == kTrackerSignature)
			return {"of", "Shelf", "of", "View", "PoseView", "of", "Window", "/boot/home/Desktop"};
		return {"of", "Shelf", "of", "View", "Status", "of", "Window", "Deskbar"};
	}

	// Replicants on a host's shelf; -1 when the host cannot be asked.
	static int ShelfCount(const char* host)
	{
		std::vector<std::string> words = {"-o", host, "count", "Replicant"};
		std::vector<std::string> shelf = Shelf(host);
		words.insert(words.end(), shelf.begin(), shelf.end());
		std::string out;
		if (Script(words, &out) != 0)
			return -1;
		return atoi(first_word(out).c_str());
	}

	// Puts a sample's replicant on a host's shelf; returns its id, or -1.
	static int AddReplicant(const char* host, const std::string& sample,
	                        const std::vector<std::string>& options = {})
	{
		static int serial = 0;
		std::string archive = sLogDir + "/archive-" + std::to_string(++serial) + ".msg";
		std::vector<std::string> argv = {bin("sample-" + sample), "--archive", archive};
		argv.insert(argv.end(), options.begin(), options.end());
		std::string ignored;
		if (run_command(argv, &ignored, 20s, {}, sLogDir + "/samples.log") != 0)
			return -1;
		std::vector<std::string> words = {host, "create", "Replicant"};
		std::vector<std::string> shelf = Shelf(host);
		words.insert(words.end(), shelf.begin(), shelf.end());
		words.push_back("to");
		words.push_back("@" + archive);
		std::string out;
		if (Script(words, &out) != 0)
			return -1;
		size_t at = out.find("\"id\"");
		if (at == std::string::npos)
			return -1;
		size_t colon = out.find(':', at);
		return colon == std::string::npos ? -1 : atoi(out.c_str() + colon + 1);
	}

	static std::vector<std::string> List()
	{
		return {"of", "View", "rep_list", "of", "Window", "kestovar"};
	}

	// Rows in kestovar's list; -1 when kestovar cannot be asked.
	static int RowCount()
	{
		std::vector<std::string> words = {"-o", kKestovarSignature, "count", "Item"};
		std::vector<std::string> list = List();
		words.insert(words.end(), list.begin(), list.end());
		std::string out;
		if (Script(words, &out) != 0)
			return -1;
		return atoi(first_word(out).c_str());
	}

	static int Selection()
	{
		std::vector<std::string> words = {"-o", kKestovarSignature, "get", "Selection"};
		std::vector<std::string> list = List();
		words.insert(words.end(), list.begin(), list.end());
		std::string out;
		if (Script(words, &out) != 0)
			return -2;
		return atoi(first_word(out).c_str());
	}

	// 1 enabled, 0 disabled, -1 cannot be asked.
	static int DeleteEnabled()
	{
		std::string out;
		if (Script({"-o", kKestovarSignature, "get", "Enabled", "of", "View", "del", "of", "Window",
		            "kestovar"},
		           &out) != 0)
			return -1;
		std::string word = first_word(out);
		return word == "true" ? 1 : word == "false" ? 0 : -1;
	}

	// --- the screen
	static bool FindKestovarWindow()
	{
		return eventually(
		    [] {
			    sWindow = sDisplay->FindWindow("kestovar");
			    return sWindow != 0 && sDisplay->WindowGeometry(sWindow, &sWindowX, &sWindowY,
			                                                    &sWindowWidth, &sWindowHeight);
		    },
		    kSlowDeadline);
	}

	static Picture GrabWindow()
	{
		Picture picture;
		sDisplay->GrabArea(sWindowX, sWindowY, sWindowWidth, sWindowHeight, &picture);
		return picture;
	}

	static void Screenshot(const std::string& name)
	{
		Picture screen;
		if (sDisplay->Grab(&screen))
			screen.WritePng(artifacts_dir() + "/" + name + ".png");
	}

	static void Xdotool(const std::vector<std::string>& words)
	{
		std::vector<std::string> argv = {"xdotool"};
		argv.insert(argv.end(), words.begin(), words.end());
		std::string ignored;
		run_command(argv, &ignored, 20s, {}, sLogDir + "/xdotool.log");
	}

	// A click at a point of kestovar's window, in window coordinates.
	static void Click(int x, int y)
	{
		// One invocation: the server takes the move before the click.
		Xdotool({"mousemove", std::to_string(sWindowX + x), std::to_string(sWindowY + y), "click",
		         "1"});
	}

	// The list's scroll bar: one pixel right of the list, 14 wide, from one
	// above the list to one below, its arrows at its ends. A click on its
	// track beyond the thumb moves a page.
	static void ClickScrollTrack(bool up)
	{
		Click(kListRight + 8, up ? kListTop + 18 : kListBottom - 18);
	}

	// --- what the list shows
	// Reads the visible rows from the screen.
	static std::vector<Row> VisibleRows()
	{
		RowMetrics metrics;
		metrics.rowHeight = sRowHeight;
		metrics.iconOffset = sIconOffset;
		metrics.headerHeight = sHeaderHeight;
		return read_rows(GrabWindow(), metrics, sIcons);
	}

	// Pages up until the first header sits at the list's top.
	static void ScrollToTop()
	{
		for (int i = 0; i < 10; i++) {
			std::vector<Row> rows = VisibleRows();
			if (!rows.empty() && rows[0].header && rows[0].top == kListTop)
				return;
			ClickScrollTrack(true);
			std::this_thread::sleep_for(100ms);
		}
	}

	// The list's own area, without its scroll bar.
	static std::vector<uint32> ListPixels()
	{
		Picture window = GrabWindow();
		std::vector<uint32> pixels;
		for (int y = kListTop; y <= kListBottom; y++) {
			for (int x = kListLeft; x <= kListRight; x++)
				pixels.push_back(window.At(x, y));
		}
		return pixels;
	}

	// Pages down until the list no longer moves.
	static void ScrollToBottom()
	{
		std::vector<uint32> before = ListPixels();
		for (int i = 0; i < 10; i++) {
			ClickScrollTrack(false);
			std::vector<uint32> after;
			// The list redraws on its own thread: give it a moment to settle.
			eventually(
			    [&] {
				    after = ListPixels();
				    return after != before;
			    },
			    300ms);
			if (after == before)
				return;
			before = after;
		}
	}

	static std::string sSkip;
	static std::string sSetUpError;
	static std::string sLogDir;
	static std::string sRuntimeDir;
	static std::string sSettingsDir;
	static std::unique_ptr<VirtualDisplay> sDisplay;
	static std::unique_ptr<ChildProcess> sTracker;
	static std::unique_ptr<ChildProcess> sDeskbar;
	static std::unique_ptr<ChildProcess> sKestovar;
	static std::vector<Icon> sIcons;
	static unsigned long sWindow;
	static int sWindowX, sWindowY, sWindowWidth, sWindowHeight;
	static int sRowHeight, sIconOffset, sHeaderHeight;
	static std::vector<std::string> sHostEnvironment;

	static bool StartHost(std::unique_ptr<ChildProcess>* host, const char* program,
	                      const char* signature)
	{
		host->reset(new ChildProcess);
		(*host)->SetLogPath(sLogDir + "/" + program + ".log");
		std::string error;
		if (!(*host)->Start(bin(program), {}, sHostEnvironment, &error)) {
			sSetUpError = error;
			return false;
		}
		// Up once its shelf answers.
		return eventually([&] { return ShelfCount(signature) >= 0; }, kSlowDeadline);
	}

	static std::string RequestLog() { return sLogDir + "/requests.log"; }

	// How many refreshes have begun asking the Deskbar: each looks its shelf
	// up once.
	static int DeskbarLookups()
	{
		std::string wanted = std::to_string(sDeskbar->Pid()) + " PGET Messenger,Shelf,View,Window";
		std::ifstream log(RequestLog());
		std::string line;
		int count = 0;
		while (std::getline(log, line))
			count += line == wanted ? 1 : 0;
		return count;
	}

	// Waits until two more of kestovar's refreshes have run to their end (the
	// one after them has begun).
	static bool RefreshedTwice()
	{
		int after = DeskbarLookups() + 3;
		return eventually([&] { return DeskbarLookups() >= after; }, kSlowDeadline);
	}

	// The names of the replicants on a host's shelf, sorted.
	static std::vector<std::string> ShelfNames(const char* host)
	{
		std::vector<std::string> names;
		int count = ShelfCount(host);
		for (int i = 0; i < count; i++) {
			std::vector<std::string> words = {
			    "-o", host, "get", "Name", "of", "Replicant", std::to_string(i)};
			std::vector<std::string> shelf = Shelf(host);
			words.insert(words.end(), shelf.begin(), shelf.end());
			std::string out;
			Script(words, &out);
			names.push_back(first_word(out));
		}
		std::sort(names.begin(), names.end());
		return names;
	}

	// The replicants the tests start from. The Desktop: a clock and one whose
	// provider nobody knows; the Deskbar: a note and one whose archive names
	// no provider.
	struct Sample {
		const char* sample;
		std::vector<std::string> options;
	};
	struct StartingShelf {
		const char* host;
		std::vector<Sample> samples;
		std::vector<std::string> names; // sorted
	};
	static std::vector<StartingShelf> StartingShelves()
	{
		return {{kTrackerSignature,
		         {{"clock", {}}, {"note", {"--name", "Stray", "--add-on", kUnknownProvider}}},
		         {"Clock", "Stray"}},
		        {kDeskbarSignature,
		         {{"note", {}}, {"clock", {"--name", "Bare", "--no-add-on"}}},
		         {"Bare", "Note"}}};
	}

	// Empties a host's shelf and puts the starting replicants back.
	static bool ResetShelf(const StartingShelf& shelf)
	{
		std::vector<std::string> words = {"-s", shelf.host, "delete", "Replicant", "0"};
		std::vector<std::string> of = Shelf(shelf.host);
		words.insert(words.end(), of.begin(), of.end());
		for (int i = 0; i < 20 && ShelfCount(shelf.host) > 0; i++)
			Script(words);
		if (ShelfCount(shelf.host) != 0)
			return false;
		for (const Sample& sample : shelf.samples) {
			if (AddReplicant(shelf.host, sample.sample, sample.options) < 0)
				return false;
		}
		return true;
	}

	// A kestovar of its own, its window found; one already running goes first.
	static bool StartKestovar(std::string* error)
	{
		if (sKestovar)
			sKestovar->Stop();
		if (!eventually([] { return !BMessenger(kKestovarSignature).IsValid(); }, kSlowDeadline)) {
			*error = "the previous kestovar still answers";
			return false;
		}
		sKestovar.reset(new ChildProcess);
		sKestovar->SetLogPath(sLogDir + "/kestovar.log");
		if (!sKestovar->Start(bin("kestovar"), {}, {}, error))
			return false;
		if (!FindKestovarWindow()) {
			*error = "kestovar's window did not appear (logs in " + sLogDir + ")";
			return false;
		}
		return true;
	}

	// Brings back the scene every test starts from: hosts that a test ended
	// are started again, shelves a test changed are reset, and kestovar,
	// when it was closed or its shelves were reset, is started anew, so that
	// it shows the shelves from its first refresh on.
	static bool StartingScene(std::string* error)
	{
		if ((!sTracker->IsRunning() && !StartHost(&sTracker, "kesto-tracker", kTrackerSignature)) ||
		    (!sDeskbar->IsRunning() && !StartHost(&sDeskbar, "kesto-deskbar", kDeskbarSignature))) {
			*error = "a shelf host did not come back (logs in " + sLogDir + ")";
			return false;
		}
		bool restart = !sKestovar || !sKestovar->IsRunning();
		for (const StartingShelf& shelf : StartingShelves()) {
			if (ShelfNames(shelf.host) == shelf.names)
				continue;
			if (!ResetShelf(shelf)) {
				*error = std::string("cannot reset the shelf of ") + shelf.host + " (logs in " +
				         sLogDir + ")";
				return false;
			}
			restart = true;
		}
		if (restart && !StartKestovar(error))
			return false;
		if (!eventually([] { return RowCount() == 6; }, kSlowDeadline)) {
			*error = "kestovar does not show the six rows: " + std::to_string(RowCount());
			return false;
		}
		return true;
	}
};

std::string KestovarEndToEndTest::sSkip;
std::string KestovarEndToEndTest::sSetUpError;
std::string KestovarEndToEndTest::sLogDir;
std::string KestovarEndToEndTest::sRuntimeDir;
std::string KestovarEndToEndTest::sSettingsDir;
std::unique_ptr<VirtualDisplay> KestovarEndToEndTest::sDisplay;
std::unique_ptr<ChildProcess> KestovarEndToEndTest::sTracker;
std::unique_ptr<ChildProcess> KestovarEndToEndTest::sDeskbar;
std::unique_ptr<ChildProcess> KestovarEndToEndTest::sKestovar;
std::vector<Icon> KestovarEndToEndTest::sIcons;
unsigned long KestovarEndToEndTest::sWindow = 0;
int KestovarEndToEndTest::sWindowX = 0;
int KestovarEndToEndTest::sWindowY = 0;
int KestovarEndToEndTest::sWindowWidth = 0;
int KestovarEndToEndTest::sWindowHeight = 0;
int KestovarEndToEndTest::sRowHeight = 20;
int KestovarEndToEndTest::sIconOffset = 2;
int KestovarEndToEndTest::sHeaderHeight = 0;
std::vector<std::string> KestovarEndToEndTest::sHostEnvironment;

std::string make_temp_dir(const std::string& prefix)
{
	std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "XXXXXX";
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

void KestovarEndToEndTest::SetUpTestSuite()
{
	sSkip = VirtualDisplay::Unavailable();
	for (const char* tool : {"xdotool", "wmctrl", "xprop"}) {
		if (sSkip.empty() && find_program(tool).empty())
			sSkip = std::string(tool) + " is not installed";
	}
	if (!sSkip.empty()) {
		sSkip = "end-to-end run skipped: " + sSkip + " (scripts/setup.sh installs it)";
		return;
	}
	for (const char* program : {"kestovar", "kesto-tracker", "kesto-deskbar", "bescript",
	                            "sample-clock", "sample-meter", "sample-note"}) {
		if (access(bin(program).c_str(), X_OK) != 0) {
			sSetUpError = bin(program) + " is not built";
			return;
		}
	}

	std::error_code ignored;
	std::filesystem::create_directories(artifacts_dir(), ignored);
	sLogDir = make_temp_dir("kesto-e2e-logs-");
	sRuntimeDir = make_temp_dir("kesto-e2e-run-");
	sSettingsDir = make_temp_dir("kesto-e2e-settings-");
	if (sLogDir.empty() || sRuntimeDir.empty() || sSettingsDir.empty()) {
		sSetUpError = "cannot make temporary directories";
		return;
	}
	// This process and everything it starts meet only one another.
	setenv("BEAPI_RUNTIME_DIR", sRuntimeDir.c_str(), 1);
	setenv("BEAPI_SETTINGS_DIR", sSettingsDir.c_str(), 1);
	unsetenv("BEAPI_BACKEND");

	sDisplay.reset(new VirtualDisplay);
	std::string error;
	if (!sDisplay->Start(sLogDir, &error)) {
		sSetUpError = error;
		return;
	}

	// The hosts run unseen: only kestovar's window is on the screen. They
	// note the requests they are sent, which tells the test that kestovar
	// refreshes.
	sHostEnvironment = {"BEAPI_BACKEND=headless", "BEAPI_REQUEST_LOG=" + RequestLog()};
	if (!StartHost(&sTracker, "kesto-tracker", kTrackerSignature) ||
	    !StartHost(&sDeskbar, "kesto-deskbar", kDeskbarSignature)) {
		if (sSetUpError.empty())
			sSetUpError = "the shelf hosts did not come up (logs in " + sLogDir + ")";
		return;
	}

	Icon icon;
	for (const char* sample : {"clock", "meter", "note"}) {
		if (!load_mini_icon(bin(std::string("sample-") + sample), sample, &icon)) {
			sSetUpError = std::string("cannot read the mini icon of sample-") + sample;
			return;
		}
		sIcons.push_back(icon);
	}
	if (!load_archived_picture(bin("kestovar"), "Zombie", &icon)) {
		sSetUpError = "cannot read kestovar's Zombie picture";
		return;
	}
	sIcons.push_back(icon);

	// The list's rows are as tall as its font makes them.
	RowMetrics metrics = list_row_metrics();
	sRowHeight = metrics.rowHeight;
	sIconOffset = metrics.iconOffset;
	sHeaderHeight = metrics.headerHeight;

	// kestovar itself is started by the first test's SetUp, once the shelves
	// hold the starting replicants.
}

void KestovarEndToEndTest::TearDownTestSuite()
{
	if (sKestovar)
		sKestovar->Stop();
	if (sTracker)
		sTracker->Stop();
	if (sDeskbar)
		sDeskbar->Stop();
	sKestovar.reset();
	sTracker.reset();
	sDeskbar.reset();
	if (sDisplay)
		sDisplay->Stop();
	sDisplay.reset();
	std::error_code ignored;
	if (getenv("KESTO_KEEP_TEST_DIRS") == NULL) {
		for (const std::string& dir : {sLogDir, sRuntimeDir, sSettingsDir}) {
			if (!dir.empty())
				std::filesystem::remove_all(dir, ignored);
		}
	}
}

TEST_F(KestovarEndToEndTest, WindowOpensAtItsPlaceAndCannotBeResized)
{
	Screenshot("01-started");
	EXPECT_EQ(sWindowX, 100);
	EXPECT_EQ(sWindowY, 50);
	EXPECT_EQ(sWindowWidth, 281);
	// 113 + h, h the button's height; the button is at least 20 tall.
	EXPECT_GE(sWindowHeight, 114 + 20);

	std::string hints;
	char id[32];
	snprintf(id, sizeof(id), "0x%lx", sWindow);
	ASSERT_EQ(run_command({"xprop", "-id", id, "WM_NORMAL_HINTS"}, &hints, 20s), 0);
	std::string size = std::to_string(sWindowWidth) + " by " + std::to_string(sWindowHeight);
	EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
	EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
}

// A desktop matches the window to its entry by the class in WM_CLASS.
TEST_F(KestovarEndToEndTest, WindowClassIsTheDesktopEntrysStartupWMClass)
{
	std::ifstream entry(std::string(KESTO_SOURCE_DIR) + "/desktop/kestovar.desktop.in");
	std::string line, startupClass;
	while (std::getline(entry, line)) {
		if (line.rfind("StartupWMClass=", 0) == 0)
			startupClass = line.substr(strlen("StartupWMClass="));
	}
	ASSERT_FALSE(startupClass.empty());

	std::string props;
	char id[32];
	snprintf(id, sizeof(id), "0x%lx", sWindow);
	ASSERT_EQ(run_command({"xprop", "-id", id, "WM_CLASS"}, &props, 20s), 0);
	EXPECT_NE(props.find("= \"kestovar\", \"" + startupClass + "\""), std::string::npos) << props;
}

TEST_F(KestovarEndToEndTest, ShowsBothSectionsInOrderWithTheProvidersIconsAndAZombie)
{
	ASSERT_TRUE(eventually([] { return RowCount() == 6; }, kSlowDeadline))
	    << "rows: " << RowCount();
	EXPECT_EQ(DeleteEnabled(), 0);

	std::vector<Row> rows;
	ASSERT_TRUE(eventually(
	    [&] {
		    rows = VisibleRows();
		    return rows.size() >= 4;
	    },
	    kSlowDeadline));
	Screenshot("02-both-sections");
	// Desktop first, its header at the list's top, then its two rows, then the Deskbar's header.
	ASSERT_TRUE(rows[0].header);
	EXPECT_EQ(rows[0].color, kFirstGreen);
	EXPECT_EQ(rows[0].top, kListTop);
	EXPECT_EQ(rows[1].top - rows[0].top, sHeaderHeight + 1);
	ASSERT_FALSE(rows[1].header);
	ASSERT_FALSE(rows[2].header);
	ASSERT_TRUE(rows[3].header);
	EXPECT_EQ(rows[3].color, kSecondGreen);
	EXPECT_EQ(section_icons(rows, kFirstGreen), (std::vector<std::string>{"Zombie", "clock"}));

	// The Deskbar's rows are further down: the keyboard takes the list there.
	Click(kListLeft + 60, rows[1].top + sRowHeight / 2);
	ASSERT_TRUE(eventually([] { return Selection() == 1; }, kRefreshDeadline));
	EXPECT_TRUE(eventually([] { return DeleteEnabled() == 1; }, kRefreshDeadline));
	Xdotool({"key", "End"});
	ASSERT_TRUE(eventually([] { return Selection() == 5; }, kRefreshDeadline));
	ASSERT_TRUE(eventually(
	    [&] {
		    rows = VisibleRows();
		    return section_icons(rows, kSecondGreen).size() == 2;
	    },
	    5s));
	Screenshot("03-deskbar-section");
	// The note's own icon; the replicant without a provider gets an empty
	// picture, which is neither a provider's icon nor the Zombie.
	EXPECT_EQ(section_icons(rows, kSecondGreen), (std::vector<std::string>{"?", "note"}));
}

TEST_F(KestovarEndToEndTest, ReplicantAddedWithTheScriptingToolAppearsWithinTwoSeconds)
{
	int before = RowCount();
	ASSERT_EQ(before, 6);
	ASSERT_GT(AddReplicant(kTrackerSignature, "meter"), 0);
	auto added = Clock::now();
	EXPECT_TRUE(eventually([&] { return RowCount() == before + 1; }, kRefreshDeadline))
	    << "rows: " << RowCount();
	printf("new replicant listed after %lld ms\n",
	       (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - added)
	           .count());

	ScrollToTop();
	std::vector<Row> rows = VisibleRows();
	Screenshot("04-replicant-added");
	// At the end of the Desktop section, before the Deskbar's header.
	ASSERT_GE(rows.size(), 4u);
	EXPECT_EQ(rows[3].icon, "meter");
	EXPECT_EQ(section_icons(rows, kFirstGreen),
	          (std::vector<std::string>{"Zombie", "clock", "meter"}));
}

TEST_F(KestovarEndToEndTest, DeletingADesktopRowRemovesItsReplicantFromTheTracker)
{
	// The row deleted is the last of the Desktop section, a meter added here.
	ASSERT_GT(AddReplicant(kTrackerSignature, "meter"), 0);
	ASSERT_TRUE(eventually([] { return RowCount() == 7; }, kRefreshDeadline));
	ScrollToTop();
	std::vector<Row> rows = VisibleRows();
	ASSERT_GE(rows.size(), 4u);
	ASSERT_EQ(rows[3].icon, "meter");
	int shelfBefore = ShelfCount(kTrackerSignature);
	int rowsBefore = RowCount();
	ASSERT_EQ(shelfBefore, 3);

	Click(kListLeft + 60, rows[3].top + sRowHeight / 2);
	ASSERT_TRUE(eventually([] { return Selection() == 3; }, kRefreshDeadline));
	ASSERT_TRUE(eventually([] { return DeleteEnabled() == 1; }, kRefreshDeadline));
	Screenshot("05-desktop-row-selected");

	// The Delete button, where the window put it.
	std::string frame;
	ASSERT_EQ(Script({"-o", kKestovarSignature, "get", "Frame", "of", "View", "del", "of", "Window",
	                  "kestovar"},
	                 &frame),
	          0);
	float left, top, right, bottom;
	ASSERT_EQ(sscanf(frame.c_str(), "BRect(%f, %f, %f, %f)", &left, &top, &right, &bottom), 4)
	    << frame;
	EXPECT_FLOAT_EQ(left, 10);
	EXPECT_FLOAT_EQ(top, 103);
	Click((int)(left + right) / 2, (int)(top + bottom) / 2);
	auto pressed = Clock::now();

	EXPECT_TRUE(eventually([&] { return ShelfCount(kTrackerSignature) == shelfBefore - 1; },
	                       kRefreshDeadline))
	    << "Tracker still holds " << ShelfCount(kTrackerSignature);
	EXPECT_TRUE(eventually([&] { return RowCount() == rowsBefore - 1; }, kRefreshDeadline))
	    << "rows: " << RowCount();
	printf("row gone %lld ms after the click\n",
	       (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed)
	           .count());
	// The selected row went, so Delete is disabled again.
	EXPECT_TRUE(eventually([] { return DeleteEnabled() == 0; }, kRefreshDeadline));

	rows = VisibleRows();
	Screenshot("06-desktop-row-deleted");
	EXPECT_EQ(section_icons(rows, kFirstGreen), (std::vector<std::string>{"Zombie", "clock"}));
}

TEST_F(KestovarEndToEndTest, DeletingADeskbarRowRemovesItsReplicantFromTheDeskbar)
{
	ScrollToBottom();
	std::vector<Row> rows;
	ASSERT_TRUE(eventually(
	    [&] {
		    rows = VisibleRows();
		    return section_icons(rows, kSecondGreen).size() == 2;
	    },
	    5s));
	const Row* note = nullptr;
	for (const Row& row : rows) {
		if (!row.header && row.icon == "note")
			note = &row;
	}
	ASSERT_NE(note, nullptr);
	int shelfBefore = ShelfCount(kDeskbarSignature);
	int rowsBefore = RowCount();
	ASSERT_EQ(shelfBefore, 2);

	Click(kListLeft + 60, note->top + sRowHeight / 2);
	ASSERT_TRUE(eventually([] { return DeleteEnabled() == 1; }, kRefreshDeadline));
	Screenshot("07-deskbar-row-selected");
	// The button by the keyboard this time would be the list's; it is clicked.
	std::string frame;
	ASSERT_EQ(Script({"-o", kKestovarSignature, "get", "Frame", "of", "View", "del", "of", "Window",
	                  "kestovar"},
	                 &frame),
	          0);
	float left, top, right, bottom;
	ASSERT_EQ(sscanf(frame.c_str(), "BRect(%f, %f, %f, %f)", &left, &top, &right, &bottom), 4);
	Click((int)(left + right) / 2, (int)(top + bottom) / 2);

	EXPECT_TRUE(eventually([&] { return ShelfCount(kDeskbarSignature) == shelfBefore - 1; },
	                       kRefreshDeadline));
	EXPECT_TRUE(eventually([&] { return RowCount() == rowsBefore - 1; }, kRefreshDeadline));
	EXPECT_TRUE(eventually([] { return DeleteEnabled() == 0; }, kRefreshDeadline));

	ASSERT_TRUE(eventually(
	    [&] {
		    rows = VisibleRows();
		    return section_icons(rows, kSecondGreen).size() == 1;
	    },
	    5s));
	Screenshot("08-deskbar-row-deleted");
	EXPECT_EQ(section_icons(rows, kSecondGreen), (std::vector<std::string>{"?"}));
}

TEST_F(KestovarEndToEndTest, TrackerGoneDropsTheDesktopSectionAndDeleteFollowsTheSelection)
{
	ScrollToTop();
	std::vector<Row> rows = VisibleRows();
	ASSERT_GE(rows.size(), 3u);
	Click(kListLeft + 60, rows[1].top + sRowHeight / 2);
	ASSERT_TRUE(eventually([] { return DeleteEnabled() == 1; }, kRefreshDeadline));

	sTracker->Signal(SIGKILL);
	ASSERT_TRUE(sTracker->Wait(kSlowDeadline));
	// Only the Deskbar's section is left: its header and its two rows.
	EXPECT_TRUE(eventually([] { return RowCount() == 3; }, kRefreshDeadline))
	    << "rows: " << RowCount();
	// The selected row went with its section.
	EXPECT_TRUE(eventually([] { return DeleteEnabled() == 0; }, kRefreshDeadline));
	ASSERT_TRUE(eventually(
	    [&] {
		    rows = VisibleRows();
		    return !rows.empty() && rows[0].color == kSecondGreen;
	    },
	    5s));
	Screenshot("09-tracker-gone");
	ASSERT_EQ(rows.size(), 3u);
	EXPECT_EQ(rows[0].top, kListTop);

	// Selecting a Deskbar row enables Delete, and it stays enabled over
	// the refreshes that keep finding the Tracker gone.
	Click(kListLeft + 60, rows[1].top + sRowHeight / 2);
	EXPECT_TRUE(eventually([] { return DeleteEnabled() == 1; }, kRefreshDeadline));
	ASSERT_TRUE(RefreshedTwice()) << "kestovar does not refresh";
	EXPECT_EQ(DeleteEnabled(), 1);
	EXPECT_EQ(Selection(), 1);
}

TEST_F(KestovarEndToEndTest, TrackerRestartedBringsTheDesktopSectionBack)
{
	sTracker->Signal(SIGKILL);
	ASSERT_TRUE(sTracker->Wait(kSlowDeadline));
	ASSERT_TRUE(eventually([] { return RowCount() == 3; }, kRefreshDeadline))
	    << "rows: " << RowCount();

	ASSERT_TRUE(StartHost(&sTracker, "kesto-tracker", kTrackerSignature));
	// Its shelf comes back from its file with the two replicants it held.
	EXPECT_TRUE(eventually([] { return RowCount() == 6; }, kSlowDeadline))
	    << "rows: " << RowCount();
	std::vector<Row> rows;
	ASSERT_TRUE(eventually(
	    [&] {
		    ScrollToTop();
		    rows = VisibleRows();
		    return rows.size() >= 4 && rows[0].color == kFirstGreen;
	    },
	    kSlowDeadline));
	Screenshot("10-tracker-back");
	EXPECT_EQ(section_icons(rows, kFirstGreen), (std::vector<std::string>{"Zombie", "clock"}));
	EXPECT_EQ(rows[3].color, kSecondGreen);
}

TEST_F(KestovarEndToEndTest, SecondLaunchEndsWithStatusZeroWhileTheFirstStays)
{
	ChildProcess second;
	second.SetLogPath(sLogDir + "/kestovar-second.log");
	std::string error;
	ASSERT_TRUE(second.Start(bin("kestovar"), {}, {}, &error)) << error;
	ASSERT_TRUE(second.Wait(kSlowDeadline));
	EXPECT_EQ(second.ExitStatus(), 0);

	EXPECT_TRUE(sKestovar->IsRunning());
	EXPECT_EQ(RowCount(), 6);
	EXPECT_NE(sDisplay->FindWindow("kestovar"), 0ul);
	Screenshot("11-after-second-launch");
}

TEST_F(KestovarEndToEndTest, ClosingTheWindowThroughTheWindowManagerEndsWithStatusZero)
{
	std::string ignored;
	ASSERT_EQ(run_command({"wmctrl", "-c", "kestovar"}, &ignored, 20s), 0);
	ASSERT_TRUE(sKestovar->Wait(kSlowDeadline)) << "kestovar still runs";
	EXPECT_FALSE(sKestovar->Signalled());
	EXPECT_EQ(sKestovar->ExitStatus(), 0);
	Screenshot("12-closed");
	// The hosts are left as they were.
	EXPECT_TRUE(sTracker->IsRunning());
	EXPECT_TRUE(sDeskbar->IsRunning());
}

} // namespace
