// The main window as its user meets it: where it opens, how it is laid out,
// the Delete button following the selection, and the commands it takes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include <Application.h>
#include <ListView.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>
#include <ScrollView.h>
#include <Window.h>

#include "Colors.h"
#include "TestEnv.h"
#include "UiTestEnvironment.h"
#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"
#include "kestovarWindow.h"
#include "xButton.h"
#include "xHeaderListItem.h"
#include "xListItem.h"

namespace {

::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(
    new UiTestEnvironment("application/x-vnd.kesto-test-window"));

// Polls until the condition holds, with a deadline generous enough for a
// loaded machine running sanitizers.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::seconds(20))
{
	auto end = std::chrono::steady_clock::now() + deadline;
	while (true) {
		if (condition())
			return true;
		if (std::chrono::steady_clock::now() >= end)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
}

// Counts the ticks the window is given: once a tick is dispatched, the
// refresh of the one before it has run.
class TickCounter : public BMessageFilter {
public:
	TickCounter() : BMessageFilter(kTickMsg) {}
	filter_result Filter(BMessage*, BHandler**) override
	{
		fTicks++;
		return B_DISPATCH_MESSAGE;
	}
	std::atomic<int> fTicks{0};
};

// The window with no shelf reachable: no host runs in this test's runtime
// directory, so every refresh leaves the list as the test made it.
class MainWindowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = new kestovarWindow();
		fTicks = new TickCounter;
		fWindow->Lock();
		fWindow->AddCommonFilter(fTicks);
		fList = dynamic_cast<BListView*>(fWindow->FindView("rep_list"));
		fButton = dynamic_cast<xButton*>(fWindow->FindView("del"));
		fWindow->Unlock();
		ASSERT_NE(fList, nullptr);
		ASSERT_NE(fButton, nullptr);
	}

	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
	}

	bool ButtonEnabled()
	{
		fWindow->Lock();
		bool enabled = fButton->IsEnabled();
		fWindow->Unlock();
		return enabled;
	}

	// Waits until two more refreshes have run (the window owns the filter).
	bool RefreshedTwice()
	{
		int after = fTicks->fTicks.load() + 2;
		return eventually([&] { return fTicks->fTicks.load() > after; }, std::chrono::seconds(20));
	}

	kestovarWindow* fWindow = nullptr;
	TickCounter* fTicks = nullptr;
	BListView* fList = nullptr;
	xButton* fButton = nullptr;
};

TEST_F(MainWindowTest, OpensAtItsPlaceWithBoundsFromTheButtonHeight)
{
	fWindow->Lock();
	BRect frame = fWindow->Frame();
	BRect bounds = fWindow->Bounds();
	float h = fButton->Bounds().bottom;
	EXPECT_STREQ(fWindow->Title(), "kestovar");
	EXPECT_EQ(fWindow->Type(), B_TITLED_WINDOW);
	EXPECT_EQ(fWindow->Flags() & (B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
	          (uint32)(B_NOT_RESIZABLE | B_NOT_ZOOMABLE));
	fWindow->Unlock();

	EXPECT_FLOAT_EQ(frame.left, 100);
	EXPECT_FLOAT_EQ(frame.top, 50);
	EXPECT_EQ(bounds, BRect(0, 0, 280, 113 + h));
	EXPECT_GE(h, 20);
}

TEST_F(MainWindowTest, LaysOutTheListTheScrollViewAndTheButton)
{
	fWindow->Lock();
	BView* parent = fWindow->FindView("parent");
	ASSERT_NE(parent, nullptr);
	EXPECT_EQ(parent->Parent(), nullptr);
	EXPECT_EQ(parent->Frame(), fWindow->Bounds());
	EXPECT_EQ(parent->ResizingMode(), (uint32)B_FOLLOW_ALL_SIDES);
	rgb_color background = parent->ViewColor();
	EXPECT_TRUE(same_color(background, rgb_color{216, 216, 216, 0})) << describe(background);
	EXPECT_EQ(background.alpha, 0);

	BScrollView* scroll = dynamic_cast<BScrollView*>(fWindow->FindView("rep_scroll_view"));
	ASSERT_NE(scroll, nullptr);
	ASSERT_EQ(parent->CountChildren(), 2);
	EXPECT_EQ(parent->ChildAt(0), scroll);
	EXPECT_EQ(parent->ChildAt(1), fButton);
	EXPECT_EQ(fList->Parent(), scroll);
	EXPECT_EQ(scroll->ScrollBar(B_VERTICAL) != NULL, true);
	EXPECT_EQ(scroll->ScrollBar(B_HORIZONTAL), nullptr);

	// The list keeps its place on screen inside the scroll view.
	EXPECT_FLOAT_EQ(fList->Bounds().Width(), 246);
	BRect listInWindow = fList->Bounds();
	fList->ConvertToScreen(&listInWindow);
	fWindow->ConvertFromScreen(&listInWindow);
	EXPECT_EQ(listInWindow, BRect(10, 10, 256, 93));
	EXPECT_EQ(fList->ListType(), B_SINGLE_SELECTION_LIST);
	EXPECT_EQ(fList->SelectionCommand(), kSelectionMsg);

	BRect buttonFrame = fButton->Frame();
	EXPECT_FLOAT_EQ(buttonFrame.left, 10);
	EXPECT_FLOAT_EQ(buttonFrame.top, 103);
	EXPECT_EQ(fButton->Command(), kDeleteMsg);
	EXPECT_FALSE(fButton->IsEnabled());
	std::string label = fButton->Label();
	ASSERT_GE(label.size(), 6u);
	EXPECT_EQ(label.substr(label.size() - 6), "Delete");
	EXPECT_EQ(label.find_first_not_of(' '), label.size() - 6);
	fWindow->Unlock();
}

TEST_F(MainWindowTest, DeleteIsEnabledExactlyWhileARowIsSelected)
{
	fWindow->Lock();
	fList->AddItem(new xHeaderListItem("Desktop", kFirstGreen));
	fList->AddItem(new xListItem("Clock", NULL, 1, kDesktopTarget));
	fList->AddItem(new xListItem("Meter", NULL, 2, kDesktopTarget));
	fWindow->Unlock();
	fWindow->Show();
	EXPECT_FALSE(ButtonEnabled());

	fWindow->Lock();
	fList->Select(1);
	fWindow->Unlock();
	EXPECT_TRUE(eventually([&] { return ButtonEnabled(); }));

	fWindow->Lock();
	fList->Select(2);
	fWindow->Unlock();
	// Still enabled, and it stays so across the once-a-second refreshes.
	ASSERT_TRUE(RefreshedTwice()) << "the window is not refreshed";
	EXPECT_TRUE(ButtonEnabled());

	fWindow->Lock();
	fList->DeselectAll();
	fWindow->Unlock();
	EXPECT_TRUE(eventually([&] { return !ButtonEnabled(); }));

	// A header row cannot become the selection, so it leaves Delete disabled.
	fWindow->Lock();
	fList->Select(0);
	int32 selection = fList->CurrentSelection(0);
	fWindow->Unlock();
	EXPECT_LT(selection, 0);
	ASSERT_TRUE(RefreshedTwice()) << "the window is not refreshed";
	EXPECT_FALSE(ButtonEnabled());
}

TEST_F(MainWindowTest, ClickingARowEnablesDelete)
{
	fWindow->Lock();
	fList->AddItem(new xHeaderListItem("Deskbar", kSecondGreen));
	fList->AddItem(new xListItem("Note", NULL, 4, kDeskbarTarget));
	BRect rowFrame = fList->ItemFrame(1);
	fList->ConvertToScreen(&rowFrame);
	fWindow->ConvertFromScreen(&rowFrame);
	fWindow->Unlock();
	fWindow->Show();

	BPoint where(rowFrame.left + 40, (rowFrame.top + rowFrame.bottom) / 2);
	ASSERT_EQ(BPrivate::inject_mouse(fWindow, where, B_PRIMARY_MOUSE_BUTTON, true), B_OK);
	ASSERT_EQ(BPrivate::inject_mouse(fWindow, where, 0, false), B_OK);
	EXPECT_TRUE(eventually([&] { return ButtonEnabled(); }));
}

TEST_F(MainWindowTest, OtherMessagesReachTheWindowsDefaultHandling)
{
	fWindow->Show();
	BMessenger window(fWindow);
	ASSERT_TRUE(window.IsValid());

	// The window's scripting suite answers through BWindow::MessageReceived.
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Title");
	BMessage reply;
	ASSERT_EQ(window.SendMessage(&request, &reply, 10000000, 10000000), B_OK);
	const char* title = NULL;
	ASSERT_EQ(reply.FindString("result", &title), B_OK);
	EXPECT_STREQ(title, "kestovar");

	// A code nobody knows gets the default treatment: no answer of the
	// program's own, and the window goes on working.
	BMessage unknown('zzzz');
	BMessage unknownReply;
	ASSERT_EQ(window.SendMessage(&unknown, &unknownReply, 10000000, 10000000), B_OK);
	EXPECT_TRUE(unknownReply.what == B_NO_REPLY || unknownReply.what == B_MESSAGE_NOT_UNDERSTOOD)
	    << "reply " << unknownReply.what;
	BMessage again(B_GET_PROPERTY);
	again.AddSpecifier("Frame");
	BMessage frameReply;
	ASSERT_EQ(window.SendMessage(&again, &frameReply, 10000000, 10000000), B_OK);
	BRect frame;
	ASSERT_EQ(frameReply.FindRect("result", &frame), B_OK);
	EXPECT_FLOAT_EQ(frame.left, 100);
	EXPECT_FLOAT_EQ(frame.top, 50);
}

TEST_F(MainWindowTest, DeleteWithNothingSelectedLeavesEverythingAsItWas)
{
	fWindow->Lock();
	fList->AddItem(new xHeaderListItem("Desktop", kFirstGreen));
	fList->AddItem(new xListItem("Clock", NULL, 1, kDesktopTarget));
	fWindow->Unlock();
	fWindow->Show();

	fWindow->PostMessage(kDeleteMsg);
	// The window keeps working: a scripting request after it is answered.
	BMessenger window(fWindow);
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Title");
	BMessage reply;
	ASSERT_EQ(window.SendMessage(&request, &reply, 10000000, 10000000), B_OK);
	fWindow->Lock();
	EXPECT_EQ(fList->CountItems(), 2);
	fWindow->Unlock();
}

// ---------------------------------------------------------------------------
// The Delete button in the window as built: its height is the picture
// button's own, not the one a plain button takes when it is attached, and the
// picture sits centred in it.

struct WindowButtonCase {
	const char* name;
	float ascent;
	float descent;
	float height;
	int32 pictureTop;
};

class MainWindowButtonTest : public ::testing::TestWithParam<WindowButtonCase> {
protected:
	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
	}

	kestovarWindow* fWindow = nullptr;
};

TEST_P(MainWindowButtonTest, ButtonKeepsItsPictureHeightAndTheWindowFollowsIt)
{
	const WindowButtonCase& c = GetParam();
	Picture picture = load_picture("Delete");
	ASSERT_TRUE(picture.loaded) << "the test binary carries kestovar's resources";

	// Every font the window makes measures so: a plain button of it is
	// c.ascent + c.descent + 12 high.
	BPrivate::set_default_font_metrics_override(c.ascent, c.descent, 0);
	fWindow = new kestovarWindow();
	BPrivate::clear_default_font_metrics_override();

	fWindow->Lock();
	xButton* button = dynamic_cast<xButton*>(fWindow->FindView("del"));
	ASSERT_NE(button, nullptr);
	float preferredWidth, preferredHeight;
	button->GetPreferredSize(&preferredWidth, &preferredHeight);
	BRect frame = button->Frame();
	BRect bounds = fWindow->Bounds();
	// Enabled, the picture is drawn as it is, not blended with the face.
	button->SetEnabled(true);
	fWindow->Unlock();

	EXPECT_EQ(frame, BRect(10, 103, 10 + preferredWidth, 103 + c.height));
	EXPECT_EQ(bounds, BRect(0, 0, 280, 113 + c.height));

	ASSERT_EQ(BPrivate::update_window_now(fWindow), B_OK);
	int32 mismatches = 0;
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			uint8 index = picture.pixels[y][x];
			if (index == B_TRANSPARENT_MAGIC_CMAP8)
				continue;
			rgb_color shown = pixel_at(fWindow, 10 + 8 + x, 103 + c.pictureTop + y);
			rgb_color expected = system_colors()->color_list[index];
			if (!near_color(shown, expected, 1) && mismatches++ < 5)
				ADD_FAILURE() << "picture pixel " << x << ", " << y << ": " << describe(shown)
				              << ", expected " << describe(expected);
		}
	}
	EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(FontHeights, MainWindowButtonTest,
                         ::testing::Values(
                             // A plain button 22 high: raised to 26, the picture's top at 5.
                             WindowButtonCase{"Plain22", 8, 2, 26, 5},
                             // 30 stays 30: the top at 7.
                             WindowButtonCase{"Plain30", 14, 4, 30, 7}),
                         [](const ::testing::TestParamInfo<WindowButtonCase>& info) {
	                         return info.param.name;
                         });

// ---------------------------------------------------------------------------
// With the shelf hosts running as their own processes, each noting the
// requests it receives, so that what "Delete" sends (or does not send) is seen
// where it arrives.

const char kTrackerSignature[] = "application/x-vnd.Be-TRAK";
const char kDeskbarSignature[] = "application/x-vnd.Be-TSKB";

class MainWindowWithHostsTest : public ::testing::Test {
protected:
	static std::string LogPath() { return UiTestEnvironment::RuntimeDir() + "/requests.log"; }

	static void SetUpTestSuite()
	{
		sTracker.reset(new kesto::ChildProcess);
		sDeskbar.reset(new kesto::ChildProcess);
		std::vector<std::string> env = {"BEAPI_BACKEND=headless", "BEAPI_REQUEST_LOG=" + LogPath()};
		if (!sTracker->Start("kesto-tracker", {}, env) ||
		    !sDeskbar->Start("kesto-deskbar", {}, env) ||
		    !kesto::WaitForSignature(kTrackerSignature, 30000000) ||
		    !kesto::WaitForSignature(kDeskbarSignature, 30000000))
			sProblem = "the shelf hosts did not start";
	}

	static void TearDownTestSuite()
	{
		sTracker.reset();
		sDeskbar.reset();
	}

	void SetUp() override
	{
		ASSERT_TRUE(sProblem.empty()) << sProblem;
		// One replicant on each shelf.
		for (const char* host : {kTrackerSignature, kDeskbarSignature}) {
			int32 count = Count(host);
			ASSERT_GE(count, 0) << host;
			if (count == 0) {
				ASSERT_EQ(Add(host, "Clock"), B_OK) << host;
			}
		}
		fWindow = new kestovarWindow();
		fWindow->Lock();
		fList = dynamic_cast<BListView*>(fWindow->FindView("rep_list"));
		fButton = dynamic_cast<xButton*>(fWindow->FindView("del"));
		int32 rows = fList->CountItems();
		fWindow->Unlock();
		fWindow->Show();
		ASSERT_EQ(rows, 4) << "each section: its header and one row";
	}

	void TearDown() override
	{
		if (fWindow != nullptr && fWindow->Lock())
			fWindow->Quit();
	}

	static BMessage ShelfRequest(uint32 what, const char* host)
	{
		BMessage request(what);
		request.AddSpecifier("Replicant");
		request.AddSpecifier("Shelf");
		if (strcmp(host, kTrackerSignature) == 0) {
			request.AddSpecifier("View", "PoseView");
			request.AddSpecifier("Window", "/boot/home/Desktop");
		} else {
			request.AddSpecifier("View", "Status");
			request.AddSpecifier("Window", "Deskbar");
		}
		return request;
	}

	static int32 Count(const char* host)
	{
		BMessage request = ShelfRequest(B_COUNT_PROPERTIES, host);
		BMessage reply;
		int32 count = -1;
		if (BMessenger(host).SendMessage(&request, &reply, 10000000, 10000000) != B_OK ||
		    reply.FindInt32("result", &count) != B_OK)
			return -1;
		return count;
	}

	static status_t Add(const char* host, const char* name)
	{
		BMessage archive(B_ARCHIVED_OBJECT);
		archive.AddString("class", "SampleClockView");
		archive.AddString("class", "BView");
		archive.AddString("_name", name);
		archive.AddRect("_frame", BRect(20, 20, 139, 67));
		archive.AddString("add_on", "application/x-vnd.kesto-clock");
		BMessage request = ShelfRequest(B_CREATE_PROPERTY, host);
		request.AddMessage("data", &archive);
		BMessage reply;
		status_t status = BMessenger(host).SendMessage(&request, &reply, 10000000, 10000000);
		if (status != B_OK)
			return status;
		int32 error = B_ERROR;
		reply.FindInt32("error", &error);
		return error;
	}

	// Waits until the window has handled everything posted to it so far: it
	// answers one message at a time, in order.
	void Settle()
	{
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Title");
		BMessage reply;
		ASSERT_EQ(BMessenger(fWindow).SendMessage(&request, &reply, 10000000, 10000000), B_OK);
	}

	// Requests of one kind that the host noted since the log was cleared.
	int Received(kesto::ChildProcess* host, const std::string& request)
	{
		std::ifstream log(LogPath());
		std::string line;
		std::string wanted = std::to_string(host->Pid()) + " " + request;
		int count = 0;
		while (std::getline(log, line)) {
			if (line == wanted)
				count++;
		}
		return count;
	}

	void ClearLog() { truncate(LogPath().c_str(), 0); }

	void Select(int32 index)
	{
		fWindow->Lock();
		fList->Select(index);
		fWindow->Unlock();
	}

	bool ButtonEnabled()
	{
		fWindow->Lock();
		bool enabled = fButton->IsEnabled();
		fWindow->Unlock();
		return enabled;
	}

	static std::string sProblem;
	static std::unique_ptr<kesto::ChildProcess> sTracker;
	static std::unique_ptr<kesto::ChildProcess> sDeskbar;

	kestovarWindow* fWindow = nullptr;
	BListView* fList = nullptr;
	xButton* fButton = nullptr;
};

std::string MainWindowWithHostsTest::sProblem;
std::unique_ptr<kesto::ChildProcess> MainWindowWithHostsTest::sTracker;
std::unique_ptr<kesto::ChildProcess> MainWindowWithHostsTest::sDeskbar;

TEST_F(MainWindowWithHostsTest, DeleteWithNothingOrAHeaderSelectedSendsNothing)
{
	EXPECT_FALSE(ButtonEnabled());
	ClearLog();
	fWindow->PostMessage(kDeleteMsg);
	Settle();

	// A header row cannot be selected: the list keeps nothing selected.
	Select(0);
	fWindow->Lock();
	EXPECT_LT(fList->CurrentSelection(0), 0);
	fWindow->Unlock();
	fWindow->PostMessage(kDeleteMsg);
	Settle();

	EXPECT_EQ(Received(sTracker.get(), "PDEL Replicant"), 0);
	EXPECT_EQ(Received(sDeskbar.get(), "remv "), 0);
	EXPECT_EQ(Received(sDeskbar.get(), "PDEL Replicant"), 0);
	EXPECT_EQ(Count(kTrackerSignature), 1);
	EXPECT_EQ(Count(kDeskbarSignature), 1);
}

TEST_F(MainWindowWithHostsTest, DeleteWithADesktopRowSelectedSendsOneDeleteRequestToTheTracker)
{
	Select(1);
	EXPECT_TRUE(eventually([&] { return ButtonEnabled(); }));
	ClearLog();
	fWindow->PostMessage(kDeleteMsg);
	Settle();

	EXPECT_EQ(Received(sTracker.get(), "PDEL Replicant"), 1);
	EXPECT_EQ(Received(sDeskbar.get(), "remv "), 0);
	EXPECT_EQ(Count(kTrackerSignature), 0);
	EXPECT_EQ(Count(kDeskbarSignature), 1);
	// The next refresh takes the row and its header away, and Delete with them.
	EXPECT_TRUE(eventually([&] {
		fWindow->Lock();
		int32 rows = fList->CountItems();
		fWindow->Unlock();
		return rows == 2;
	}));
	EXPECT_TRUE(eventually([&] { return !ButtonEnabled(); }));
}

TEST_F(MainWindowWithHostsTest, DeleteWithADeskbarRowSelectedGoesThroughTheDeskbar)
{
	Select(3);
	EXPECT_TRUE(eventually([&] { return ButtonEnabled(); }));
	ClearLog();
	fWindow->PostMessage(kDeleteMsg);
	Settle();

	EXPECT_EQ(Received(sDeskbar.get(), "remv "), 1);
	EXPECT_EQ(Received(sDeskbar.get(), "PDEL Replicant"), 0);
	EXPECT_EQ(Received(sTracker.get(), "PDEL Replicant"), 0);
	EXPECT_TRUE(eventually([] { return Count(kDeskbarSignature) == 0; }));
	EXPECT_EQ(Count(kTrackerSignature), 1);
}

} // namespace
