// The view tree, the update cycle, resizing modes, input and scripting of
// headless windows.
#include "HeadlessFixture.h"

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include "interface/private/TestHooks.h"
#include "interface/private/ViewPrivate.h"

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A copy would share (and free twice) what the original owns.
static_assert(!std::is_copy_constructible_v<BView> && !std::is_copy_assignable_v<BView>);
static_assert(!std::is_copy_constructible_v<BWindow> && !std::is_copy_assignable_v<BWindow>);

using WindowTreeTest = HeadlessTest;

// Polls until the condition holds or a generous deadline passes.
bool wait_for(const std::function<bool()>& condition, bigtime_t timeout = 20000000)
{
	bigtime_t end = system_time() + timeout;
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(5000);
	}
	return true;
}

TEST_F(WindowTreeTest, UpdateDrawsParentsBeforeChildrenAndOnlyDirtyViews)
{
	std::vector<std::string> order;
	auto recorder = [&](BView* v, BRect) { order.push_back(v->Name()); };
	BView* parent = new LambdaView(BRect(0, 0, 99, 79), "parent", recorder);
	BView* child = new LambdaView(BRect(10, 10, 29, 29), "child", recorder);
	BView* other = new LambdaView(BRect(50, 10, 69, 29), "other", recorder);
	parent->AddChild(child);
	parent->AddChild(other);
	fWindow->AddChild(parent);
	Update();
	EXPECT_EQ((std::vector<std::string>{"parent", "child", "other"}), order);

	order.clear();
	child->Invalidate();
	Update();
	// The parent repaints under the child; the other child is not touched.
	EXPECT_EQ((std::vector<std::string>{"parent", "child"}), order);

	order.clear();
	Update();
	EXPECT_TRUE(order.empty());
}

TEST_F(WindowTreeTest, ViewColourFillsTheViewBeforeDraw)
{
	BView* view = new BView(BRect(5, 5, 14, 14), "plain", B_FOLLOW_NONE, 0);
	view->SetViewColor(216, 216, 216, 0);
	fWindow->AddChild(view);
	Update();
	EXPECT_PIXEL(5, 5, make_color(216, 216, 216));
	EXPECT_PIXEL(14, 14, make_color(216, 216, 216));
	EXPECT_PIXEL(15, 15, make_color(255, 255, 255));
}

TEST_F(WindowTreeTest, TreeNavigationAndFindView)
{
	BView* a = new BView(BRect(0, 0, 10, 10), "a", B_FOLLOW_NONE, 0);
	BView* b = new BView(BRect(0, 0, 5, 5), "b", B_FOLLOW_NONE, 0);
	BView* c = new BView(BRect(0, 0, 5, 5), "c", B_FOLLOW_NONE, 0);
	a->AddChild(b);
	a->AddChild(c, b);
	fWindow->AddChild(a);
	EXPECT_EQ(2, a->CountChildren());
	EXPECT_EQ(c, a->ChildAt(0));
	EXPECT_EQ(b, a->ChildAt(1));
	EXPECT_EQ(b, c->NextSibling());
	EXPECT_EQ(a, b->Parent());
	EXPECT_EQ(nullptr, a->Parent());
	EXPECT_EQ(fWindow, b->Window());
	EXPECT_EQ(b, fWindow->FindView("b"));
	EXPECT_EQ(a, fWindow->ChildAt(0));
	EXPECT_TRUE(a->RemoveChild(b));
	EXPECT_EQ(nullptr, b->Window());
	EXPECT_EQ(nullptr, fWindow->FindView("b"));
	delete b;
}

TEST_F(WindowTreeTest, AttachHooksRunInOrder)
{
	struct Hooked : BView {
		Hooked(const char* name, std::vector<std::string>* log)
		    : BView(BRect(0, 0, 5, 5), name, B_FOLLOW_NONE, 0), fLog(log)
		{
		}
		void AttachedToWindow() override { fLog->push_back(std::string("attached ") + Name()); }
		void AllAttached() override { fLog->push_back(std::string("all ") + Name()); }
		void DetachedFromWindow() override { fLog->push_back(std::string("detached ") + Name()); }
		std::vector<std::string>* fLog;
	};
	std::vector<std::string> log;
	Hooked* outer = new Hooked("outer", &log);
	outer->AddChild(new Hooked("inner", &log));
	fWindow->AddChild(outer);
	EXPECT_EQ(
	    (std::vector<std::string>{"attached outer", "attached inner", "all inner", "all outer"}),
	    log);
	log.clear();
	fWindow->RemoveChild(outer);
	EXPECT_EQ((std::vector<std::string>{"detached outer", "detached inner"}), log);
	delete outer;
}

// Deleting a view still in a window would skip its subclass's detach hooks:
// the layer stops in debugger(), which says why on standard error.
TEST_F(WindowTreeTest, DeletingAViewStillInAWindowStopsInTheDebugger)
{
	testing::FLAGS_gtest_death_test_style = "threadsafe";
	BView* parent = new BView(BRect(0, 0, 20, 20), "parent", B_FOLLOW_NONE, 0);
	BView* child = new BView(BRect(0, 0, 5, 5), "child", B_FOLLOW_NONE, 0);
	parent->AddChild(child);
	fWindow->AddChild(parent);
	EXPECT_DEATH(delete child, "debugger\\(\\) called: BView deleted while attached to a window");
	EXPECT_DEATH(delete parent, "debugger\\(\\) called: BView deleted while attached to a window");
	// Out of the window, a view (and its children with it) goes quietly.
	fWindow->RemoveChild(parent);
	delete parent;
}

struct ModeCase {
	const char* name;
	uint32 mode;
	BRect after; // the child's frame after the window grows by (20, 10)
};

TEST_F(WindowTreeTest, ResizingModesFollowTheParent)
{
	const BRect start(10, 10, 29, 29);
	const ModeCase cases[] = {
	    {"B_FOLLOW_NONE", B_FOLLOW_NONE, start},
	    {"B_FOLLOW_LEFT|B_FOLLOW_TOP", B_FOLLOW_LEFT | B_FOLLOW_TOP, start},
	    {"B_FOLLOW_ALL_SIDES", B_FOLLOW_ALL_SIDES, BRect(10, 10, 49, 39)},
	    {"B_FOLLOW_RIGHT|B_FOLLOW_BOTTOM", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(30, 20, 49, 39)},
	    {"B_FOLLOW_LEFT_RIGHT", B_FOLLOW_LEFT_RIGHT, BRect(10, 10, 49, 29)},
	    {"B_FOLLOW_H_CENTER|B_FOLLOW_V_CENTER", B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER,
	     BRect(20, 15, 39, 34)},
	};
	EXPECT_EQ(0x1234u, (uint32)B_FOLLOW_ALL_SIDES);
	EXPECT_EQ(0x1212u, (uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP));
	std::vector<BView*> views;
	for (const ModeCase& c : cases) {
		BView* view = new BView(start, c.name, c.mode, 0);
		fWindow->AddChild(view);
		views.push_back(view);
	}
	fWindow->ResizeBy(20, 10);
	EXPECT_EQ(BRect(0, 0, 119, 89), fWindow->Bounds());
	for (size_t i = 0; i < views.size(); i++) {
		SCOPED_TRACE(cases[i].name);
		BRect frame = views[i]->Frame();
		EXPECT_EQ(cases[i].after.left, frame.left);
		EXPECT_EQ(cases[i].after.top, frame.top);
		EXPECT_EQ(cases[i].after.right, frame.right);
		EXPECT_EQ(cases[i].after.bottom, frame.bottom);
	}
}

TEST_F(WindowTreeTest, FrameEventsReachViewsThatAskForThem)
{
	struct Framed : BView {
		Framed(uint32 flags) : BView(BRect(0, 0, 9, 9), "framed", B_FOLLOW_ALL_SIDES, flags) {}
		void FrameResized(float w, float h) override
		{
			width = w;
			height = h;
		}
		float width = -1, height = -1;
	};
	Framed* with = new Framed(B_FRAME_EVENTS);
	Framed* without = new Framed(0);
	fWindow->AddChild(with);
	fWindow->AddChild(without);
	fWindow->ResizeBy(5, 6);
	EXPECT_EQ(14, with->width);
	EXPECT_EQ(15, with->height);
	EXPECT_EQ(-1, without->width);
}

TEST_F(WindowTreeTest, CoordinatesConvertThroughTheTreeAndScrolling)
{
	BView* outer = new BView(BRect(10, 20, 60, 70), "outer", B_FOLLOW_NONE, 0);
	BView* inner = new BView(BRect(5, 5, 20, 20), "inner", B_FOLLOW_NONE, 0);
	outer->AddChild(inner);
	fWindow->AddChild(outer);
	fWindow->MoveTo(100, 50);
	EXPECT_EQ(BPoint(116, 76), inner->ConvertToScreen(BPoint(1, 1)));
	EXPECT_EQ(BPoint(1, 1), inner->ConvertFromScreen(BPoint(116, 76)));
	EXPECT_EQ(BPoint(6, 6), inner->ConvertToParent(BPoint(1, 1)));
	outer->ScrollTo(0, 4);
	EXPECT_EQ(BRect(0, 4, 50, 54), outer->Bounds());
	EXPECT_EQ(BPoint(116, 72), inner->ConvertToScreen(BPoint(1, 1)));
}

// A window with its own thread, and views that record their input.
class InputView : public BView {
public:
	InputView(BRect frame) : BView(frame, "input", B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE) {}
	void MouseDown(BPoint where) override { Record("down", where); }
	void MouseUp(BPoint where) override { Record("up", where); }
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		std::lock_guard<std::mutex> guard(lock);
		keys.append(bytes, numBytes);
	}
	void Record(const char* what, BPoint where)
	{
		std::lock_guard<std::mutex> guard(lock);
		events.push_back(what);
		points.push_back(where);
	}
	std::mutex lock;
	std::vector<std::string> events;
	std::vector<BPoint> points;
	std::string keys;
};

class RunningWindowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = new BWindow(BRect(100, 50, 380, 300), "running", B_TITLED_WINDOW,
		                      B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		fView = new InputView(BRect(10, 10, 109, 59));
		fWindow->AddChild(fView);
		fWindow->Show();
	}
	void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
	}
	BWindow* fWindow;
	InputView* fView;
};

TEST_F(RunningWindowTest, InjectedMouseReachesTheViewUnderThePointerInItsCoordinates)
{
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(30, 40), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(31, 41), 0, false));
	// Outside every view: nobody gets it.
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse(fWindow, BPoint(200, 200), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_TRUE(wait_for([&] {
		std::lock_guard<std::mutex> guard(fView->lock);
		return fView->events.size() >= 2;
	}));
	snooze(50000);
	std::lock_guard<std::mutex> guard(fView->lock);
	ASSERT_EQ((std::vector<std::string>{"down", "up"}), fView->events);
	EXPECT_EQ(BPoint(20, 30), fView->points[0]);
	EXPECT_EQ(BPoint(21, 31), fView->points[1]);
}

TEST_F(RunningWindowTest, InjectedKeysGoToTheFocusView)
{
	ASSERT_TRUE(fWindow->Lock());
	fView->MakeFocus(true);
	EXPECT_TRUE(fView->IsFocus());
	EXPECT_EQ(fView, fWindow->CurrentFocus());
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_DOWN_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, 'x'));
	ASSERT_TRUE(wait_for([&] {
		std::lock_guard<std::mutex> guard(fView->lock);
		return fView->keys.size() >= 2;
	}));
	std::lock_guard<std::mutex> guard(fView->lock);
	EXPECT_EQ(std::string("\x1f") + "x", fView->keys);
}

TEST_F(RunningWindowTest, ShownWindowDrawsWithoutBeingAsked)
{
	ASSERT_TRUE(fWindow->Lock());
	fView->SetViewColor(make_color(0, 130, 0));
	fWindow->Unlock();
	EXPECT_TRUE(wait_for([&] {
		rgb_color c;
		return BPrivate::window_pixel(fWindow, 10, 10, &c) == B_OK && c.green == 130 && c.red == 0;
	}));
}

// Invalidates itself at each 'tick', as a clock does, and counts its draws.
class TickingView : public BView {
public:
	explicit TickingView(BRect frame) : BView(frame, "ticking", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect) override { draws++; }
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'tick')
			Invalidate();
		else
			BView::MessageReceived(message);
	}
	std::atomic<int> draws{0};
};

// Returns once the window has handled everything queued before the call.
void round_trip(BWindow* window)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Title");
	BMessage reply;
	EXPECT_EQ(B_OK, BMessenger(window).SendMessage(&request, &reply));
}

// Ticks that reach a window together, as those of timers due at once do,
// are drawn in one update.
TEST_F(RunningWindowTest, TicksQueuedTogetherAreDrawnInOneUpdate)
{
	std::vector<TickingView*> views;
	ASSERT_TRUE(fWindow->Lock());
	for (int i = 0; i < 10; i++) {
		views.push_back(new TickingView(BRect(120, 10 + i * 20, 219, 29 + i * 20)));
		fWindow->AddChild(views.back());
	}
	fWindow->Unlock();
	// The update a tick asks for is queued behind the first round trip, so
	// it is done by the end of the second.
	round_trip(fWindow);
	round_trip(fWindow);
	for (TickingView* view : views)
		view->draws = 0;

	ASSERT_TRUE(fWindow->Lock());
	for (TickingView* view : views)
		fWindow->PostMessage('tick', view);
	fWindow->Unlock();
	round_trip(fWindow);
	round_trip(fWindow);
	for (TickingView* view : views)
		EXPECT_EQ(1, view->draws.load());
}

// Sends a scripting request and returns the reply.
BMessage script(BWindow* window, uint32 what,
                const std::vector<std::pair<std::string, std::string>>& specifiers,
                BMessage* extra = NULL)
{
	BMessage request(what);
	if (extra != NULL)
		request = *extra, request.what = what;
	// Outermost last, as the command-line tool writes them.
	for (auto it = specifiers.rbegin(); it != specifiers.rend(); ++it) {
		if (it->second.empty())
			request.AddSpecifier(it->first.c_str());
		else if (it->second[0] == '#')
			request.AddSpecifier(it->first.c_str(), (int32)atoi(it->second.c_str() + 1));
		else
			request.AddSpecifier(it->first.c_str(), it->second.c_str());
	}
	BMessage reply;
	BMessenger messenger(window);
	EXPECT_EQ(B_OK, messenger.SendMessage(&request, &reply));
	return reply;
}

TEST_F(RunningWindowTest, ScriptingReadsWindowProperties)
{
	BMessage reply = script(fWindow, B_GET_PROPERTY, {{"Title", ""}});
	const char* title = NULL;
	EXPECT_EQ(B_OK, reply.FindString("result", &title));
	EXPECT_STREQ("running", title);

	reply = script(fWindow, B_GET_PROPERTY, {{"Frame", ""}});
	BRect frame;
	EXPECT_EQ(B_OK, reply.FindRect("result", &frame));
	EXPECT_EQ(BRect(100, 50, 380, 300), frame);

	reply = script(fWindow, B_GET_PROPERTY, {{"Hidden", ""}});
	bool hidden = true;
	EXPECT_EQ(B_OK, reply.FindBool("result", &hidden));
	EXPECT_FALSE(hidden);

	reply = script(fWindow, B_GET_PROPERTY, {{"Flags", ""}});
	int32 flags = 0;
	EXPECT_EQ(B_OK, reply.FindInt32("result", &flags));
	EXPECT_EQ(0x42, flags);
}

TEST_F(RunningWindowTest, ScriptingSetsTheTitle)
{
	BMessage data;
	data.AddString("data", "renamed");
	BMessage reply = script(fWindow, B_SET_PROPERTY, {{"Title", ""}}, &data);
	int32 error = -1;
	EXPECT_EQ(B_OK, reply.FindInt32("error", &error));
	EXPECT_EQ(B_OK, error);
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_STREQ("renamed", fWindow->Title());
	fWindow->Unlock();
}

TEST_F(RunningWindowTest, ScriptingReachesViewsByIndexAndName)
{
	BMessage reply = script(fWindow, B_GET_PROPERTY, {{"View", "#0"}, {"Frame", ""}});
	BRect frame;
	EXPECT_EQ(B_OK, reply.FindRect("result", &frame));
	EXPECT_EQ(BRect(10, 10, 109, 59), frame);

	reply = script(fWindow, B_GET_PROPERTY, {{"View", "input"}, {"Hidden", ""}});
	bool hidden = true;
	EXPECT_EQ(B_OK, reply.FindBool("result", &hidden));
	EXPECT_FALSE(hidden);

	reply = script(fWindow, B_COUNT_PROPERTIES, {{"View", ""}});
	int32 count = -1;
	EXPECT_EQ(B_OK, reply.FindInt32("result", &count));
	EXPECT_EQ(1, count);
}

struct ScriptFailure {
	const char* name;
	std::vector<std::pair<std::string, std::string>> specifiers;
	status_t error;
};

TEST_F(RunningWindowTest, ScriptingFailuresAnswerNotUnderstood)
{
	const ScriptFailure cases[] = {
	    {"index past the end", {{"View", "#5"}, {"Frame", ""}}, B_BAD_INDEX},
	    {"unknown name", {{"View", "nobody"}, {"Frame", ""}}, B_BAD_INDEX},
	    {"no shelf", {{"View", "input"}, {"Shelf", ""}, {"Replicant", "#0"}}, B_NAME_NOT_FOUND},
	};
	for (const ScriptFailure& c : cases) {
		SCOPED_TRACE(c.name);
		BMessage reply = script(fWindow, B_GET_PROPERTY, c.specifiers);
		EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
		int32 error = 0;
		EXPECT_EQ(B_OK, reply.FindInt32("error", &error));
		EXPECT_EQ(c.error, error);
	}
}

// A stand-in shelf: answers every request it is handed with its own name.
class FakeShelf : public BHandler {
public:
	FakeShelf() : BHandler("fake shelf") {}
	BHandler* ResolveSpecifier(BMessage* message, int32, BMessage*, int32, const char*) override
	{
		(void)message;
		return this;
	}
	void MessageReceived(BMessage* message) override
	{
		BMessage reply(B_REPLY);
		reply.AddString("result", Name());
		reply.AddInt32("error", B_OK);
		message->SendReply(&reply);
	}
};

TEST_F(RunningWindowTest, ScriptingHandsShelfRequestsToTheAttachedShelf)
{
	FakeShelf* shelf = new FakeShelf;
	ASSERT_TRUE(fWindow->Lock());
	fWindow->AddHandler(shelf);
	BView::Private(fView).SetShelf(shelf);
	fWindow->Unlock();
	BMessage reply =
	    script(fWindow, B_COUNT_PROPERTIES, {{"View", "input"}, {"Shelf", ""}, {"Replicant", ""}});
	const char* name = NULL;
	EXPECT_EQ(B_OK, reply.FindString("result", &name));
	EXPECT_STREQ("fake shelf", name);
	ASSERT_TRUE(fWindow->Lock());
	BView::Private(fView).SetShelf(NULL);
	fWindow->RemoveHandler(shelf);
	fWindow->Unlock();
	delete shelf;
}

class QuitCounting : public BWindow {
public:
	QuitCounting(std::atomic<int>* asked, std::atomic<bool>* deleted, bool agree)
	    : BWindow(BRect(0, 0, 50, 50), "quitter", B_TITLED_WINDOW, 0), fAsked(asked),
	      fDeleted(deleted), fAgree(agree)
	{
	}
	~QuitCounting() override { *fDeleted = true; }
	bool QuitRequested() override
	{
		(*fAsked)++;
		return fAgree;
	}
	std::atomic<int>* fAsked;
	std::atomic<bool>* fDeleted;
	bool fAgree;
};

TEST(WindowQuitTest, QuitRequestedDecidesWhetherTheWindowGoes)
{
	for (bool agree : {false, true}) {
		SCOPED_TRACE(agree ? "agrees" : "refuses");
		std::atomic<int> asked(0);
		std::atomic<bool> deleted(false);
		QuitCounting* window = new QuitCounting(&asked, &deleted, agree);
		window->Show();
		window->PostMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(wait_for([&] { return asked > 0; }));
		if (agree) {
			EXPECT_TRUE(wait_for([&] { return deleted.load(); }));
		} else {
			snooze(50000);
			EXPECT_FALSE(deleted);
			ASSERT_TRUE(window->Lock());
			window->Quit();
			EXPECT_TRUE(deleted);
		}
	}
}

} // namespace
