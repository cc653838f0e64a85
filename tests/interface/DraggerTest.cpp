// BDragger on the headless display: its three relations to its target and the
// archive a drag of its handle carries for each, its own archive, handles
// turned off and on for every application, and on a shelf the handle that
// moves the replicant and the menu that removes it. Drag and drop itself:
// every DragMessage() form, the transits a view under the drag sees, the drop
// with its point, offset and reply.
#include <AppDefs.h>
#include <Application.h>
#include <Bitmap.h>
#include <Dragger.h>
#include <Entry.h>
#include <MenuItem.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>
#include <OS.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <Shelf.h>
#include <View.h>
#include <Window.h>

#include "interface/private/DragSession.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include "AppTestEnvironment.h"
#include "interface/private/TestHooks.h"

#include <gtest/gtest.h>

#include <math.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Whether probes name a provider: one the shelf would load, which this test
// is not, so only archives that go nowhere near a shelf do.
bool sProbeNamesProvider = false;

// A replicant class of the test, found through its exported symbols.
class _EXPORT DragProbeView : public BView {
public:
	DragProbeView(BRect frame) : BView(frame, "probe", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(200, 40, 40);
	}
	explicit DragProbeView(BMessage* archive) : BView(archive) {}
	static BArchivable* Instantiate(BMessage* archive);
	status_t Archive(BMessage* archive, bool deep = true) const override;
};

BArchivable* DragProbeView::Instantiate(BMessage* archive)
{
	return validate_instantiation(archive, "DragProbeView") ? new DragProbeView(archive) : NULL;
}

status_t DragProbeView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && sProbeNamesProvider)
		status = archive->AddString("add_on", "application/x-vnd.kesto-dragger-test");
	return status;
}

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new kesto::AppTestEnvironment("application/x-vnd.kesto-dragger-test", "dragger"));

const uint32 kGotIt = 'gotI';

// Waits (without asserting on time) until done() holds; false after a long while.
bool wait_until(const std::function<bool()>& done)
{
	for (int i = 0; i < 4000; i++) {
		if (done())
			return true;
		snooze(2500);
	}
	return done();
}

// A view that keeps what drags do over it: each transit's code and the
// drag's `what`, and the message dropped on it, which it answers.
class CatcherView : public BView {
public:
	CatcherView(BRect frame) : BView(frame, "catcher", B_FOLLOW_ALL, B_WILL_DRAW) {}

	void MouseMoved(BPoint, uint32 code, const BMessage* drag) override
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (drag != NULL)
			fTransits.push_back({code, drag->what});
	}
	void MessageReceived(BMessage* message) override
	{
		if (!message->WasDropped()) {
			BView::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> guard(fLock);
		fDropped.push_back(*message);
		fWasCurrent.push_back(Window()->CurrentMessage() == message);
		BPoint offset;
		fPoints.push_back(message->DropPoint(&offset));
		fOffsets.push_back(offset);
		message->SendReply(kGotIt);
	}

	std::vector<std::pair<uint32, uint32>> Transits()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fTransits;
	}
	size_t CountDropped()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fDropped.size();
	}
	BMessage Dropped(size_t i, BPoint* point = NULL, BPoint* offset = NULL)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (point != NULL)
			*point = fPoints[i];
		if (offset != NULL)
			*offset = fOffsets[i];
		return fDropped[i];
	}

private:
	std::mutex fLock;
	std::vector<std::pair<uint32, uint32>> fTransits;
	std::vector<BMessage> fDropped;
	std::vector<BPoint> fPoints;
	std::vector<BPoint> fOffsets;

public:
	std::vector<bool> fWasCurrent;
};

// A view that starts a drag, in the form the test picks, when pressed, and
// keeps the replies it gets.
class SourceView : public BView {
public:
	enum Form { kRect, kBitmap, kBitmapMode, kOtherReplyTarget };

	SourceView(BRect frame, Form form, BHandler* replyTarget = NULL)
	    : BView(frame, "source", B_FOLLOW_NONE, B_WILL_DRAW), fForm(form), fReplyTarget(replyTarget)
	{
	}

	void MouseDown(BPoint) override
	{
		BMessage drag(B_SIMPLE_DATA);
		drag.AddString("text", "dragged");
		BBitmap* picture = new BBitmap(BRect(0, 0, 15, 15), B_RGB32);
		switch (fForm) {
		case kRect:
			delete picture;
			DragMessage(&drag, BRect(5, 5, 24, 24));
			break;
		case kBitmap:
			DragMessage(&drag, picture, BPoint(3, 4));
			break;
		case kBitmapMode:
			DragMessage(&drag, picture, B_OP_ALPHA, BPoint(6, 7));
			break;
		case kOtherReplyTarget:
			DragMessage(&drag, picture, BPoint(1, 2), fReplyTarget);
			break;
		}
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kGotIt) {
			std::lock_guard<std::mutex> guard(fLock);
			fReplies++;
			return;
		}
		BView::MessageReceived(message);
	}
	int32 Replies()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fReplies;
	}

private:
	Form fForm;
	BHandler* fReplyTarget;
	std::mutex fLock;
	int32 fReplies = 0;
};

class ReplyKeeper : public BHandler {
public:
	ReplyKeeper() : BHandler("replies") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kGotIt)
			fReplies++;
		else
			BHandler::MessageReceived(message);
	}
	std::atomic<int32> fReplies{0};
};

// Two windows side by side on the screen: the source's at (0, 0) and the
// target's at (300, 0), 200 pixels wide.
class DragTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fSource = new BWindow(BRect(0, 0, 199, 199), "source", B_TITLED_WINDOW, 0);
		fTarget = new BWindow(BRect(300, 0, 499, 199), "target", B_TITLED_WINDOW, 0);
		fCatcher = new CatcherView(fTarget->Bounds());
		fTarget->AddChild(fCatcher);
		fTarget->Show();
	}
	void TearDown() override
	{
		for (BWindow* window : {fSource, fTarget}) {
			window->Lock();
			window->Quit();
		}
	}

	void Press(BPoint where, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fSource, where, 0));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fSource, where, buttons, true));
	}
	// Pointer events keep going to the source's window while the button is
	// down, wherever the pointer is, as a display sends them.
	void MoveTo(BPoint screen)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fSource, screen, B_PRIMARY_MOUSE_BUTTON));
	}
	void Release(BPoint screen)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fSource, screen, 0, false));
	}

	BWindow* fSource = NULL;
	BWindow* fTarget = NULL;
	CatcherView* fCatcher = NULL;
};

TEST_F(DragTest, EachFormDropsTheMessageAtThePointWithItsOffsetAndTheReplyReachesTheSource)
{
	struct Case {
		SourceView::Form form;
		BPoint offset;
	} cases[] = {
	    // The rectangle's offset is where the press was in it: (20, 20) in
	    // the view, the rectangle at (5, 5).
	    {SourceView::kRect, BPoint(15, 15)},
	    {SourceView::kBitmap, BPoint(3, 4)},
	    {SourceView::kBitmapMode, BPoint(6, 7)},
	};
	size_t dropped = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.form);
		fSource->Lock();
		SourceView* source = new SourceView(BRect(0, 0, 99, 99), c.form);
		fSource->AddChild(source);
		if (fSource->IsHidden())
			fSource->Show();
		fSource->Unlock();

		Press(BPoint(20, 20));
		MoveTo(BPoint(350, 40));
		Release(BPoint(360, 50));
		ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() > dropped; }));
		BPoint point, offset;
		BMessage message = fCatcher->Dropped(dropped, &point, &offset);
		dropped++;
		EXPECT_EQ(B_SIMPLE_DATA, message.what);
		EXPECT_STREQ("dragged", message.FindString("text"));
		EXPECT_EQ(BPoint(360, 50), point);
		EXPECT_EQ(c.offset, offset);
		EXPECT_TRUE(wait_until([&] { return source->Replies() == 1; }));

		fSource->Lock();
		source->RemoveSelf();
		delete source;
		fSource->Unlock();
	}
}

// A drop is a message of the window like any: its filters for dropped
// messages see it, and it is the window's current message.
TEST_F(DragTest, DropGoesThroughTheWindowsDroppedDeliveryFilters)
{
	std::atomic<int32> filtered{0};
	struct DropFilter : BMessageFilter {
		explicit DropFilter(std::atomic<int32>* count)
		    : BMessageFilter(B_DROPPED_DELIVERY, B_ANY_SOURCE), fCount(count)
		{
		}
		filter_result Filter(BMessage*, BHandler**) override
		{
			(*fCount)++;
			return B_DISPATCH_MESSAGE;
		}
		std::atomic<int32>* fCount;
	};
	fTarget->Lock();
	fTarget->AddCommonFilter(new DropFilter(&filtered));
	fTarget->Unlock();
	fSource->AddChild(new SourceView(BRect(0, 0, 99, 99), SourceView::kRect));
	fSource->Show();
	Press(BPoint(20, 20));
	MoveTo(BPoint(350, 40));
	Release(BPoint(350, 40));
	ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() == 1; }));
	EXPECT_EQ(1, filtered.load());
	fTarget->Lock();
	EXPECT_TRUE(fCatcher->fWasCurrent[0]);
	fTarget->Unlock();
}

TEST_F(DragTest, RepliesGoToTheReplyTargetGiven)
{
	ReplyKeeper* keeper = new ReplyKeeper;
	fSource->Lock();
	fSource->AddHandler(keeper);
	SourceView* source = new SourceView(BRect(0, 0, 99, 99), SourceView::kOtherReplyTarget, keeper);
	fSource->AddChild(source);
	fSource->Unlock();
	fSource->Show();
	Press(BPoint(20, 20));
	MoveTo(BPoint(350, 40));
	Release(BPoint(350, 40));
	ASSERT_TRUE(wait_until([&] { return keeper->fReplies.load() == 1; }));
	EXPECT_EQ(0, source->Replies());
	fSource->Lock();
	fSource->RemoveHandler(keeper);
	fSource->Unlock();
	delete keeper;
}

TEST_F(DragTest, ViewUnderTheDragSeesEnteredInsideAndExitedWithTheMessage)
{
	fSource->AddChild(new SourceView(BRect(0, 0, 99, 99), SourceView::kRect));
	fSource->Show();
	Press(BPoint(20, 20));
	MoveTo(BPoint(350, 40));
	MoveTo(BPoint(360, 45));
	MoveTo(BPoint(150, 45));
	MoveTo(BPoint(370, 45));
	Release(BPoint(370, 45));
	ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() == 1; }));
	std::vector<std::pair<uint32, uint32>> expected = {{B_ENTERED_VIEW, B_SIMPLE_DATA},
	                                                   {B_INSIDE_VIEW, B_SIMPLE_DATA},
	                                                   {B_EXITED_VIEW, B_SIMPLE_DATA},
	                                                   {B_ENTERED_VIEW, B_SIMPLE_DATA}};
	EXPECT_EQ(expected, fCatcher->Transits());
}

TEST_F(DragTest, DropOnNoWindowDeliversNothingAndEndsTheDrag)
{
	fSource->AddChild(new SourceView(BRect(0, 0, 99, 99), SourceView::kRect));
	fSource->Show();
	Press(BPoint(20, 20));
	MoveTo(BPoint(250, 40));
	Release(BPoint(250, 40));
	// A move after the release is no drag any more: nothing enters.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fSource, BPoint(350, 40), 0));
	ASSERT_EQ(B_OK, BPrivate::update_window_now(fSource));
	ASSERT_EQ(B_OK, BPrivate::update_window_now(fTarget));
	EXPECT_EQ(0u, fCatcher->CountDropped());
	EXPECT_TRUE(fCatcher->Transits().empty());
}

// What another program drops comes through the same code whichever display
// brings it: here as the X server's drag protocol hands it on.
TEST_F(DragTest, FileDroppedByAnotherProgramArrivesAsRefsAndTextAsTextPlain)
{
	std::string dir = kesto::AppTestEnvironment::SettingsDir();
	std::string file = dir + "/dropped file.txt";
	std::ofstream(file) << "x";
	std::string list = "# a comment line\r\nfile://" + dir + "/dropped%20file.txt\r\n" +
	                   "http://example.com/not-a-file\r\nfile:///no/such/folder/x\r\n";
	BMessenger target(fTarget);
	ASSERT_EQ(B_OK, BPrivate::drop_mime_data(target, BPoint(350, 50), "text/uri-list", list.data(),
	                                         list.size()));
	ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() == 1; }));
	BPoint point;
	BMessage refs = fCatcher->Dropped(0, &point);
	EXPECT_EQ((uint32)B_SIMPLE_DATA, refs.what);
	EXPECT_EQ(BPoint(350, 50), point);
	entry_ref ref;
	ASSERT_EQ(B_OK, refs.FindRef("refs", 0, &ref));
	EXPECT_STREQ(file.c_str(), BPath(&ref).Path());
	EXPECT_NE(B_OK, refs.FindRef("refs", 1, &ref));

	const char text[] = "hello";
	ASSERT_EQ(B_OK, BPrivate::drop_mime_data(target, BPoint(350, 50), "text/plain;charset=utf-8",
	                                         text, 5));
	ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() == 2; }));
	BMessage plain = fCatcher->Dropped(1);
	EXPECT_EQ((uint32)B_MIME_DATA, plain.what);
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, plain.FindData("text/plain", B_MIME_TYPE, &data, &size));
	EXPECT_EQ("hello", std::string((const char*)data, size));

	// Nothing that names a file here, or a type nobody reads: no drop.
	std::string none = "file:///no/such/folder/x\r\n";
	EXPECT_EQ(B_BAD_VALUE, BPrivate::drop_mime_data(target, BPoint(350, 50), "text/uri-list",
	                                                none.data(), none.size()));
	EXPECT_EQ(B_BAD_TYPE, BPrivate::drop_mime_data(target, BPoint(350, 50), "image/png", text, 5));
}

// Between two processes of ours the drag's message goes flattened, with its
// reply address and offset.
TEST(DragData, DragMessageComesBackFromItsBytes)
{
	BPrivate::DragState drag;
	drag.message.what = 'test';
	drag.message.AddString("name", "value");
	drag.offset = BPoint(3, 9);
	std::string bytes;
	ASSERT_EQ(B_OK, BPrivate::flatten_drag(drag, &bytes));
	BMessage message;
	BMessenger reply;
	BPoint offset;
	ASSERT_EQ(B_OK,
	          BPrivate::unflatten_drag(bytes.data(), bytes.size(), &message, &reply, &offset));
	EXPECT_EQ((uint32)'test', message.what);
	EXPECT_STREQ("value", message.FindString("name"));
	EXPECT_EQ(BPoint(3, 9), offset);
	EXPECT_NE(B_OK,
	          BPrivate::unflatten_drag(bytes.data(), bytes.size() / 2, &message, &reply, &offset));
	BMessage other('othr');
	std::string flat(other.FlattenedSize(), '\0');
	other.Flatten(&flat[0], flat.size());
	EXPECT_EQ(B_BAD_DATA,
	          BPrivate::unflatten_drag(flat.data(), flat.size(), &message, &reply, &offset));
}

// #pragma mark - BDragger

enum Relation { kTargetIsParent, kTargetIsChild, kTargetIsSibling };

// A dragger that notes whether it is hidden because handles went off.
class WatchedDragger : public BDragger {
public:
	WatchedDragger(BRect frame, BView* target) : BDragger(frame, target) {}
	void Hide() override
	{
		hiddenForHandles = IsVisibilityChanging();
		BDragger::Hide();
	}
	void Show() override
	{
		shownForHandles = IsVisibilityChanging();
		BDragger::Show();
	}
	bool hiddenForHandles = false;
	bool shownForHandles = false;
};

// Where the handle is, in the probe's parent.
BPoint handle_in(Relation relation)
{
	return relation == kTargetIsChild ? BPoint(83, 53) : BPoint(75, 45);
}

// A probe view and its dragger, related as asked, in view: the probe at 20,
// 20, 60 by 30 pixels; the handle the 8 pixel square at its bottom-right
// corner, or, for a dragger that holds the probe, just beyond it.
BDragger* add_with_dragger(BView* view, Relation relation, DragProbeView** probe)
{
	*probe = new DragProbeView(BRect(20, 20, 79, 49));
	BDragger* dragger = NULL;
	switch (relation) {
	case kTargetIsParent:
		dragger = new BDragger(BRect(52, 22, 59, 29), *probe);
		(*probe)->AddChild(dragger);
		view->AddChild(*probe);
		break;
	case kTargetIsChild:
		dragger = new BDragger(BRect(20, 20, 87, 57), *probe);
		(*probe)->MoveTo(0, 0);
		dragger->AddChild(*probe);
		view->AddChild(dragger);
		break;
	case kTargetIsSibling:
		dragger = new WatchedDragger(BRect(72, 42, 79, 49), *probe);
		view->AddChild(*probe);
		view->AddChild(dragger);
		break;
	}
	return dragger;
}

class DraggerTest : public DragTest {
protected:
	// The top view of the source window, standing in for a window's view.
	BView* Content()
	{
		if (fContent == NULL) {
			fContent = new BView(fSource->Bounds(), "content", B_FOLLOW_ALL, B_WILL_DRAW);
			fSource->AddChild(fContent);
		}
		return fContent;
	}
	// A probe with its dragger as its child in the source window, shown.
	DragProbeView* ShowProbeWithDragger()
	{
		DragProbeView* probe = NULL;
		fSource->Lock();
		add_with_dragger(Content(), kTargetIsParent, &probe);
		fSource->Unlock();
		fSource->Show();
		return probe;
	}
	BView* fContent = NULL;
};

TEST_F(DraggerTest, HandleDragCarriesTheTargetsArchiveWithItsDraggerForEachRelation)
{
	ASSERT_EQ(B_OK, BDragger::ShowAllDraggers());
	sProbeNamesProvider = true;
	struct Case {
		Relation relation;
		const char* topClass;
		// The press in the replicant's top view.
		BPoint offset;
	} cases[] = {
	    {kTargetIsParent, "DragProbeView", BPoint(55, 25)},
	    {kTargetIsChild, "BDragger", BPoint(63, 33)},
	    {kTargetIsSibling, "DragProbeView", BPoint(55, 25)},
	};
	fSource->Show();
	size_t dropped = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.relation);
		DragProbeView* probe = NULL;
		fSource->Lock();
		BDragger* dragger = add_with_dragger(Content(), c.relation, &probe);
		EXPECT_EQ(probe, dragger->Target());
		EXPECT_FALSE(dragger->InShelf());
		fSource->Unlock();

		Press(handle_in(c.relation));
		MoveTo(BPoint(340, 60));
		Release(BPoint(345, 65));
		ASSERT_TRUE(wait_until([&] { return fCatcher->CountDropped() > dropped; }));
		BPoint point, offset;
		BMessage archive = fCatcher->Dropped(dropped++, &point, &offset);
		EXPECT_EQ((uint32)B_ARCHIVED_OBJECT, archive.what);
		EXPECT_STREQ(c.topClass, archive.FindString("class"));
		EXPECT_STREQ("application/x-vnd.kesto-dragger-test", archive.FindString("add_on"));
		EXPECT_EQ(c.offset, offset);
		BMessage inner;
		switch (c.relation) {
		case kTargetIsParent:
			ASSERT_EQ(B_OK, archive.FindMessage("_views", &inner));
			EXPECT_STREQ("BDragger", inner.FindString("class"));
			break;
		case kTargetIsChild:
			ASSERT_EQ(B_OK, archive.FindMessage("_views", &inner));
			EXPECT_STREQ("DragProbeView", inner.FindString("class"));
			break;
		case kTargetIsSibling:
			ASSERT_EQ(B_OK, archive.FindMessage("__widget", &inner));
			// The test's own dragger class, archived as one.
			EXPECT_STREQ("(anonymous namespace)::WatchedDragger", inner.FindString("class"));
			break;
		}
		fSource->Lock();
		BView* top = c.relation == kTargetIsChild ? (BView*)dragger : (BView*)probe;
		top->RemoveSelf();
		delete top;
		if (c.relation == kTargetIsSibling) {
			dragger->RemoveSelf();
			delete dragger;
		}
		fSource->Unlock();
	}
	sProbeNamesProvider = false;
}

TEST(DraggerArchive, ArchiveMakesADraggerAgainWithItsMenu)
{
	BView target(BRect(0, 0, 39, 39), "target", B_FOLLOW_NONE, 0);
	BDragger dragger(BRect(32, 32, 39, 39), &target);
	BPopUpMenu* menu = new BPopUpMenu("mine", false, false);
	menu->AddItem(new BMenuItem("Hello", new BMessage('helo')));
	ASSERT_EQ(B_OK, dragger.SetPopUp(menu));
	EXPECT_EQ(menu, dragger.PopUp());
	BMessage archive;
	ASSERT_EQ(B_OK, dragger.Archive(&archive));
	EXPECT_STREQ("BDragger", archive.FindString("class"));
	BArchivable* object = instantiate_object(&archive);
	BDragger* again = dynamic_cast<BDragger*>(object);
	ASSERT_NE(nullptr, again);
	EXPECT_EQ(BRect(32, 32, 39, 39), again->Frame());
	ASSERT_NE(nullptr, again->PopUp());
	EXPECT_EQ(1, again->PopUp()->CountItems());
	// Not yet attached to anything: no target.
	EXPECT_EQ(nullptr, again->Target());
	delete again;

	BMessage notDragger;
	notDragger.AddString("class", "BView");
	EXPECT_EQ(nullptr, BDragger::Instantiate(&notDragger));
}

TEST_F(DraggerTest, HandlesOffForEveryApplicationHideTheHandlesAndAreRemembered)
{
	DragProbeView* sibling = NULL;
	DragProbeView* held = NULL;
	fSource->Lock();
	BDragger* beside = add_with_dragger(Content(), kTargetIsSibling, &sibling);
	BView* holder = new BView(BRect(100, 100, 199, 199), "holder", B_FOLLOW_NONE, 0);
	Content()->AddChild(holder);
	BDragger* holding = add_with_dragger(holder, kTargetIsChild, &held);
	fSource->Unlock();
	fSource->Show();

	ASSERT_EQ(B_OK, BDragger::HideAllDraggers());
	EXPECT_FALSE(BDragger::AreDraggersDrawn());
	std::ifstream file(kesto::AppTestEnvironment::SettingsDir() + "/Draggers");
	std::stringstream text;
	text << file.rdbuf();
	EXPECT_EQ("hidden\n", text.str());

	// What every application gets, here handed to the window as the
	// application hands it on.
	BMessage changed(_SHOW_DRAG_HANDLES_);
	changed.AddBool("show", false);
	fSource->PostMessage(&changed);
	auto besideHidden = [&] {
		fSource->Lock();
		bool hidden = beside->IsHidden();
		fSource->Unlock();
		return hidden;
	};
	ASSERT_TRUE(wait_until(besideHidden));
	ASSERT_EQ(B_OK, BPrivate::update_window_now(fSource));
	fSource->Lock();
	EXPECT_TRUE(static_cast<WatchedDragger*>(beside)->hiddenForHandles);
	EXPECT_FALSE(static_cast<WatchedDragger*>(beside)->shownForHandles);
	// A dragger that holds its target stays, and so does the target; only
	// the handle is gone: the probe's colour shows in its corner.
	EXPECT_FALSE(holding->IsHidden());
	EXPECT_FALSE(held->IsHidden(holding));
	fSource->Unlock();
	// The handle's dark corner is the holder's white now.
	rgb_color corner;
	ASSERT_EQ(B_OK, BPrivate::window_pixel(fSource, 100 + 87, 100 + 57, &corner));
	EXPECT_EQ(255, corner.red);

	ASSERT_EQ(B_OK, BDragger::ShowAllDraggers());
	EXPECT_TRUE(BDragger::AreDraggersDrawn());
	changed.ReplaceBool("show", true);
	fSource->PostMessage(&changed);
	ASSERT_TRUE(wait_until([&] { return !besideHidden(); }));
	EXPECT_TRUE(static_cast<WatchedDragger*>(beside)->shownForHandles);
	fSource->Lock();
	beside->Hide();
	EXPECT_FALSE(static_cast<WatchedDragger*>(beside)->hiddenForHandles);
	beside->Show();
	fSource->Unlock();
	ASSERT_EQ(B_OK, BPrivate::update_window_now(fSource));
	// The handle's dark edge is drawn again.
	ASSERT_EQ(B_OK, BPrivate::window_pixel(fSource, 100 + 87, 100 + 57, &corner));
	EXPECT_EQ(0, corner.red);
	// The whole handle, pixel by pixel: light, striped down to the left,
	// edged in black on the right and at the bottom.
	for (int32 y = 0; y < 8; y++) {
		for (int32 x = 0; x < 8; x++) {
			rgb_color pixel;
			ASSERT_EQ(B_OK, BPrivate::window_pixel(fSource, 100 + 80 + x, 100 + 50 + y, &pixel));
			const int expected = x == 7 || y == 7 ? 0 : (x + y) % 3 == 0 ? 96 : 255;
			EXPECT_EQ(expected, pixel.red) << "at " << x << ", " << y;
		}
	}
}

// "About" in a dragger's menu reaches the target; one that does not answer
// it gets the kit's own alert.
TEST_F(DraggerTest, AboutForATargetThatDoesNotAnswerItShowsAnAlert)
{
	DragProbeView* probe = ShowProbeWithDragger();
	BMessage about(B_ABOUT_REQUESTED);
	about.AddBool("be:dragger", true);
	ASSERT_EQ(B_OK, BMessenger(probe).SendMessage(&about));
	BWindow* alert = NULL;
	ASSERT_TRUE(wait_until([&] {
		for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
			if (window != fSource && window != fTarget) {
				alert = window;
				return true;
			}
		}
		return false;
	}));
	// Drawn first: Show() is then done with the window on the thread that
	// showed it.
	ASSERT_EQ(B_OK, BPrivate::update_window_now(alert));
	alert->Lock();
	EXPECT_STREQ("About probe", alert->Title());
	alert->Unlock();
	// It goes on its own thread, as a click on its button would end it.
	alert->PostMessage(B_QUIT_REQUESTED);
}

// A shelf that keeps its replicants' left-tops on a grid of 10 pixels.
class SnappingShelf : public BShelf {
public:
	explicit SnappingShelf(BView* view) : BShelf(view) {}

	std::atomic<bool> refuses{false};

protected:
	bool CanAcceptReplicantMessage(BMessage*) const override { return !refuses.load(); }
	BPoint AdjustReplicantBy(BRect frame, BMessage*) const override
	{
		return BPoint(roundf(frame.left / 10) * 10 - frame.left,
		              roundf(frame.top / 10) * 10 - frame.top);
	}
};

// A shelf's container that counts what is dropped on it.
class ContainerView : public BView {
public:
	ContainerView(BRect frame) : BView(frame, "container", B_FOLLOW_ALL, B_WILL_DRAW) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->WasDropped())
			drops++;
		BView::MessageReceived(message);
	}
	std::atomic<int32> drops{0};
};

// A shelf in the target window, over the catcher.
class ShelfDragTest : public DraggerTest {
protected:
	void SetUp() override
	{
		DraggerTest::SetUp();
		fTarget->Lock();
		fContainer = new ContainerView(BRect(0, 0, 199, 199));
		fCatcher->AddChild(fContainer);
		fShelf = new SnappingShelf(fContainer);
		fTarget->Unlock();
	}
	void TearDown() override
	{
		fTarget->Lock();
		delete fShelf;
		fTarget->Unlock();
		DraggerTest::TearDown();
	}

	int32 Count()
	{
		fTarget->Lock();
		int32 count = fShelf->CountReplicants();
		fTarget->Unlock();
		return count;
	}
	BView* ReplicantView(int32 index)
	{
		BView* view = NULL;
		fTarget->Lock();
		fShelf->ReplicantAt(index, &view);
		fTarget->Unlock();
		return view;
	}
	// From the probe's handle onto the shelf, let go at 385, 85.
	void DragHandleOntoShelf()
	{
		Press(BPoint(75, 45));
		MoveTo(BPoint(380, 80));
		Release(BPoint(385, 85));
	}

	ContainerView* fContainer = NULL;
	BShelf* fShelf = NULL;
};

TEST_F(ShelfDragTest, HandleDroppedOnAShelfAddsTheReplicantWhereItWasLetGo)
{
	DragProbeView* probe = ShowProbeWithDragger();
	DragHandleOntoShelf();
	ASSERT_TRUE(wait_until([&] { return Count() == 1; }));
	BView* view = ReplicantView(0);
	ASSERT_NE(nullptr, dynamic_cast<DragProbeView*>(view));
	fTarget->Lock();
	// 385 - 300 - 55, 85 - 25: the probe's left-top under the picture's
	// (on the shelf's grid already).
	EXPECT_EQ(BPoint(30, 60), view->Frame().LeftTop());
	ASSERT_EQ(1, view->CountChildren());
	BDragger* dragger = dynamic_cast<BDragger*>(view->ChildAt(0));
	ASSERT_NE(nullptr, dragger);
	EXPECT_TRUE(dragger->InShelf());
	EXPECT_EQ(view, dragger->Target());
	fTarget->Unlock();
	// The original stays where it was.
	fSource->Lock();
	EXPECT_EQ(fSource, probe->Window());
	fSource->Unlock();
}

TEST_F(ShelfDragTest, ShelfThatRefusesTheMessageTakesNoDrop)
{
	static_cast<SnappingShelf*>(fShelf)->refuses = true;
	ShowProbeWithDragger();
	DragHandleOntoShelf();
	ASSERT_TRUE(wait_until([&] { return fContainer->drops.load() == 1; }));
	// Handled by the shelf once the window is free again.
	EXPECT_EQ(0, Count());
}

// Drives the target window's pointer, where the replicant now lives.
class ShelfHandleTest : public ShelfDragTest {
protected:
	void SetUp() override
	{
		ShelfDragTest::SetUp();
		AddReplicant();
	}
	// A probe with its dragger on the shelf at 40, 50, drawn.
	void AddReplicant()
	{
		fTarget->Lock();
		DragProbeView probe(BRect(0, 0, 59, 29));
		probe.AddChild(new BDragger(BRect(52, 22, 59, 29), &probe));
		BMessage* archive = new BMessage(B_ARCHIVED_OBJECT);
		probe.Archive(archive);
		ASSERT_EQ(B_OK, fShelf->AddReplicant(archive, BPoint(40, 50)));
		fTarget->Unlock();
		ASSERT_EQ(B_OK, BPrivate::update_window_now(fTarget));
	}
};

// Moved by 23, 12 from 40, 50, and put on the shelf's grid when let go.
TEST_F(ShelfHandleTest, HandleMovesTheReplicantOnItsShelfWhichHasItsSay)
{
	// The handle is at 92..99, 72..79 in the container.
	BPoint handle(95, 75);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fTarget, handle, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse_moved(fTarget, handle + BPoint(5, 2), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fTarget, handle + BPoint(23, 12),
	                                             B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fTarget, handle + BPoint(23, 12), 0, false));
	BPoint where;
	EXPECT_TRUE(wait_until([&] {
		fTarget->Lock();
		where = ReplicantView(0)->Frame().LeftTop();
		fTarget->Unlock();
		return where == BPoint(60, 60);
	}));
	EXPECT_EQ(BPoint(60, 60), where);
	EXPECT_EQ(1, Count());
}

// The handle's menu, opened by a right click or by a press held still:
// "About probe", a separator, "Remove Replicant", which takes the replicant
// off the shelf.
TEST_F(ShelfHandleTest, RemoveReplicantInTheHandlesMenuTakesItOffTheShelf)
{
	for (bool held : {false, true}) {
		SCOPED_TRACE(held ? "held" : "right click");
		if (held) {
			AddReplicant();
			if (HasFatalFailure())
				return;
		}
		BPoint handle(95, 75);
		uint32 button = held ? B_PRIMARY_MOUSE_BUTTON : B_SECONDARY_MOUSE_BUTTON;
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fTarget, handle, button, true));
		if (!held) {
			ASSERT_EQ(B_OK, BPrivate::inject_mouse(fTarget, handle, 0, false));
		}
		BWindow* menu = NULL;
		ASSERT_TRUE(wait_until([&] {
			menu = BPrivate::open_menu_window();
			return menu != NULL;
		}));
		if (held) {
			ASSERT_EQ(B_OK, BPrivate::inject_mouse(fTarget, handle, 0, false));
		}
		BPrivate::update_window_now(menu);
		menu->Lock();
		BMenu* items = dynamic_cast<BMenu*>(menu->ChildAt(0));
		ASSERT_NE(nullptr, items);
		ASSERT_EQ(3, items->CountItems());
		EXPECT_STREQ("About probe", items->ItemAt(0)->Label());
		EXPECT_STREQ("Remove Replicant", items->ItemAt(2)->Label());
		BRect frame = items->ItemAt(2)->Frame();
		menu->Unlock();
		BPoint where((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(menu, where, 0));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(menu, where, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(menu, where, 0, false));
		ASSERT_TRUE(wait_until([&] { return Count() == 0; }));
		fTarget->Lock();
		EXPECT_EQ(0, fContainer->CountChildren());
		fTarget->Unlock();
		ASSERT_TRUE(wait_until([&] { return BPrivate::open_menu_window() == NULL; }));
	}
}

} // namespace
