// Menus on the headless display: BPopUpMenu's Go() in its synchronous and
// asynchronous forms, driven by injected mouse and keys; submenus, marks,
// radio mode, triggers and disabled items; the menu bar in a window with
// its shortcuts; the menu scripting suite; archives; and the look.

#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <PopUpMenu.h>
#include <PropertyInfo.h>
#include <Window.h>

#include "interface/private/MenuTracking.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kOpen = 'open';
const uint32 kSave = 'save';
const uint32 kQuit = 'quit';
const uint32 kRed = 'red ';
const uint32 kBlue = 'blue';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// The window of the deepest open menu once it is not `previous`, or NULL
// when none opens.
BWindow* wait_for_menu_window(BWindow* previous = NULL)
{
	for (int i = 0; i < 2000; i++) {
		BWindow* window = BPrivate::open_menu_window();
		if (window != NULL && window != previous && !window->IsHidden()) {
			// Its thread runs once it has drawn.
			BPrivate::update_window_now(window);
			return window;
		}
		snooze(5000);
	}
	return NULL;
}

// The same for the window of the menu with that name (a window that went
// may leave its address to the next one).
BWindow* wait_for_menu_window_titled(const char* title)
{
	for (int i = 0; i < 2000; i++) {
		BWindow* window = BPrivate::open_menu_window();
		if (window != NULL && !window->IsHidden() && strcmp(window->Title(), title) == 0) {
			BPrivate::update_window_now(window);
			return window;
		}
		snooze(5000);
	}
	return NULL;
}

bool wait_until_no_menu()
{
	for (int i = 0; i < 2000; i++) {
		if (!BPrivate::menu_session::active() && BPrivate::open_menu_window() == NULL)
			return true;
		snooze(5000);
	}
	return false;
}

void click(BWindow* window, BPoint where)
{
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(window, where, 0));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(window, where, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(window, where, 0, false));
}

// A pop-up menu of three commands, a separator, a disabled item and a
// submenu of two colours.
BPopUpMenu* make_menu(BHandler* target = NULL)
{
	BPopUpMenu* menu = new BPopUpMenu("commands", false, false);
	menu->AddItem(new BMenuItem("Open", new BMessage(kOpen), 'O'));
	menu->AddItem(new BMenuItem("Save", new BMessage(kSave), 'S'));
	menu->AddSeparatorItem();
	BMenuItem* disabled = new BMenuItem("Print", new BMessage('prnt'));
	disabled->SetEnabled(false);
	menu->AddItem(disabled);
	BMenu* colours = new BMenu("Colour");
	colours->SetRadioMode(true);
	colours->AddItem(new BMenuItem("Red", new BMessage(kRed)));
	colours->AddItem(new BMenuItem("Blue", new BMessage(kBlue)));
	menu->AddItem(colours);
	menu->AddItem(new BMenuItem("Quit", new BMessage(kQuit)));
	if (target != NULL) {
		menu->SetTargetForItems(target);
		colours->SetTargetForItems(target);
	}
	return menu;
}

class PopUpMenuTest : public ::testing::Test {
protected:
	void SetUp() override { fMenu = make_menu(); }
	void TearDown() override
	{
		EXPECT_TRUE(wait_until_no_menu());
		delete fMenu;
	}

	// Starts a synchronous Go() on a thread of its own and waits for the menu.
	std::future<BMenuItem*> GoSync(BPoint where, bool delivers = false, bool openAnyway = false)
	{
		BPopUpMenu* menu = fMenu;
		auto result =
		    std::async(std::launch::async, [=] { return menu->Go(where, delivers, openAnyway); });
		fMenuWindow = wait_for_menu_window();
		return result;
	}

	BPoint ItemCenter(int32 index) { return center_of(fMenu->ItemAt(index)->Frame()); }

	BPopUpMenu* fMenu = NULL;
	BWindow* fMenuWindow = NULL;
};

TEST_F(PopUpMenuTest, GoOpensAWindowAtThePointAboveEverythingSizedToTheMenu)
{
	auto result = GoSync(BPoint(200, 150));
	ASSERT_NE(nullptr, fMenuWindow);
	EXPECT_EQ(BPoint(200, 150), fMenuWindow->Frame().LeftTop());
	float width, height;
	fMenu->GetPreferredSize(&width, &height);
	EXPECT_EQ(width, fMenuWindow->Bounds().Width());
	EXPECT_EQ(height, fMenuWindow->Bounds().Height());
	EXPECT_EQ(BPrivate::kMenuWindowFeel, fMenuWindow->Feel());
	EXPECT_EQ(B_NO_BORDER_WINDOW_LOOK, fMenuWindow->Look());
	closing_key(fMenuWindow, B_ESCAPE);
	EXPECT_EQ(nullptr, result.get());
}

TEST_F(PopUpMenuTest, MenuNearTheScreenEdgeIsMovedBackOntoTheScreen)
{
	auto result = GoSync(BPoint(1020, 760));
	ASSERT_NE(nullptr, fMenuWindow);
	EXPECT_EQ(1023, fMenuWindow->Frame().right);
	EXPECT_EQ(767, fMenuWindow->Frame().bottom);
	closing_key(fMenuWindow, B_ESCAPE);
	EXPECT_EQ(nullptr, result.get());
}

struct ReleaseCase {
	const char* name;
	int32 item;     // where the button is released (-1: outside the menu)
	int32 chosen;   // what Go() returns (-1: nothing)
	bool staysOpen; // the release leaves the menu open
};

class PopUpReleaseTest : public PopUpMenuTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PopUpReleaseTest, ReleasingTheButtonChoosesOnlyAnEnabledCommand)
{
	const ReleaseCase& c = GetParam();
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	BPoint where = c.item >= 0 ? ItemCenter(c.item) : BPoint(-40, -40);
	// Pressed where Go() was called, dragged and released.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fMenuWindow, where, B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fMenuWindow, where, 0, false));
	if (c.staysOpen) {
		closing_key(fMenuWindow, B_ESCAPE);
		EXPECT_EQ(nullptr, result.get());
		return;
	}
	BMenuItem* chosen = result.get();
	EXPECT_EQ(c.chosen >= 0 ? fMenu->ItemAt(c.chosen) : nullptr, chosen);
}

INSTANTIATE_TEST_SUITE_P(Items, PopUpReleaseTest,
                         ::testing::Values(ReleaseCase{"FirstCommand", 0, 0, false},
                                           ReleaseCase{"LastCommand", 5, 5, false},
                                           ReleaseCase{"SeparatorKeepsItOpen", 2, -1, true},
                                           ReleaseCase{"DisabledItemKeepsItOpen", 3, -1, true},
                                           ReleaseCase{"SubmenuItemKeepsItOpen", 4, -1, true},
                                           ReleaseCase{"OutsideClosesWithNothing", -1, -1, false}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
	                         return info.param.name;
                         });

TEST_F(PopUpMenuTest, AClickThatOpenedTheMenuLeavesItOpenAndAPressOutsideClosesIt)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	// Released where it was pressed: the menu stays for a second click.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fMenuWindow, BPoint(0, 0), 0, false));
	EXPECT_EQ(fMenuWindow, BPrivate::open_menu_window());
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse(fMenuWindow, BPoint(-5, 300), B_PRIMARY_MOUSE_BUTTON, true));
	EXPECT_EQ(nullptr, result.get());
}

TEST_F(PopUpMenuTest, ClickToOpenRectKeepsTheMenuOpenAfterADrag)
{
	BPopUpMenu* menu = fMenu;
	auto result = std::async(std::launch::async, [=] {
		return menu->Go(BPoint(100, 100), false, false, BRect(50, 50, 99, 99));
	});
	fMenuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, fMenuWindow);
	// Released in the rectangle (screen 70,70 is window -30,-30): still open.
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse_moved(fMenuWindow, BPoint(-30, -30), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fMenuWindow, BPoint(-30, -30), 0, false));
	click(fMenuWindow, ItemCenter(1));
	EXPECT_EQ(fMenu->ItemAt(1), result.get());
}

TEST_F(PopUpMenuTest, OpenAnywayKeepsTheMenuAfterAReleaseOutside)
{
	auto result = GoSync(BPoint(100, 100), false, true);
	ASSERT_NE(nullptr, fMenuWindow);
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse_moved(fMenuWindow, BPoint(300, 300), B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fMenuWindow, BPoint(300, 300), 0, false));
	click(fMenuWindow, ItemCenter(0));
	EXPECT_EQ(fMenu->ItemAt(0), result.get());
}

TEST_F(PopUpMenuTest, KeysMoveOverEnabledItemsChooseWithEnterAndCloseWithEscape)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	// Down: Open, Save, (separator and disabled skipped) Colour, Quit; Up: Colour.
	for (int i = 0; i < 4; i++)
		ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_DOWN_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_UP_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_UP_ARROW));
	closing_key(fMenuWindow, B_ENTER);
	EXPECT_EQ(fMenu->ItemAt(1), result.get());
}

TEST_F(PopUpMenuTest, ATriggerCharacterChoosesItsItem)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	// "Quit" takes Q; "Save" takes S.
	closing_key(fMenuWindow, 'q');
	EXPECT_EQ(fMenu->ItemAt(5), result.get());
}

TEST_F(PopUpMenuTest, TriggersAreUnderlinedOnceTheMenuIsWorkedFromTheKeyboard)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	// "Save" (the second row) has S as its trigger: a line under it.
	BRect row = fMenu->ItemAt(1)->Frame();
	font_height fh;
	fMenu->GetFontHeight(&fh);
	int32 underline = (int32)(row.top + 2 + floorf(fh.ascent + 0.5f)) + 1;
	auto inkUnderS = [&]() {
		int ink = 0;
		for (int32 x = 15; x < 15 + (int32)fMenu->StringWidth("S"); x++)
			ink += pixel_at(fMenuWindow, x, underline).red < 100;
		return ink;
	};
	EXPECT_EQ(0, inkUnderS());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_DOWN_ARROW));
	int ink = 0;
	for (int i = 0; i < 2000 && inkUnderS() == 0; i++)
		snooze(5000);
	// Counted again: the first count may have met the line half drawn.
	ink = inkUnderS();
	EXPECT_GT(ink, 2);
	// The pointer takes them away again.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fMenuWindow, ItemCenter(0), 0));
	for (int i = 0; i < 2000 && inkUnderS() != 0; i++)
		snooze(5000);
	EXPECT_EQ(0, inkUnderS());
	closing_key(fMenuWindow, B_ESCAPE);
	EXPECT_EQ(nullptr, result.get());
}

TEST_F(PopUpMenuTest, ASubmenuOpensBesideItsItemAndItsItemIsChosenThere)
{
	RecordingLooper* target = new RecordingLooper;
	target->Run();
	delete fMenu;
	fMenu = make_menu(target);
	auto result = GoSync(BPoint(100, 100), true);
	ASSERT_NE(nullptr, fMenuWindow);
	BRect colourItem = fMenu->ItemAt(4)->Frame();
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fMenuWindow, center_of(colourItem), 0));
	BWindow* submenuWindow = wait_for_menu_window(fMenuWindow);
	ASSERT_NE(nullptr, submenuWindow);
	EXPECT_EQ(fMenuWindow->Frame().right + 1, submenuWindow->Frame().left);
	EXPECT_EQ(fMenuWindow->Frame().top + colourItem.top - 1, submenuWindow->Frame().top);

	BMenu* colours = fMenu->SubmenuAt(4);
	click(submenuWindow, center_of(colours->ItemAt(1)->Frame()));
	BMenuItem* chosen = result.get();
	EXPECT_EQ(colours->ItemAt(1), chosen);
	// A radio menu marks what was chosen; the message went to the target.
	EXPECT_TRUE(colours->ItemAt(1)->IsMarked());
	EXPECT_FALSE(colours->ItemAt(0)->IsMarked());
	ASSERT_TRUE(target->Received().WaitFor(kBlue, 1));
	BMessage sent = target->Received().Messages(kBlue)[0];
	EXPECT_EQ(1, sent.FindInt32("index"));
	void* source = NULL;
	EXPECT_EQ(B_OK, sent.FindPointer("source", &source));
	EXPECT_EQ(colours->ItemAt(1), source);
	EXPECT_TRUE(sent.HasInt64("when"));
	target->Lock();
	target->Quit();
}

TEST_F(PopUpMenuTest, KeysOpenAndCloseASubmenu)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	for (int i = 0; i < 3; i++)
		ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_DOWN_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_RIGHT_ARROW));
	BWindow* submenuWindow = wait_for_menu_window(fMenuWindow);
	ASSERT_NE(nullptr, submenuWindow);
	closing_key(submenuWindow, B_LEFT_ARROW);
	for (int i = 0; i < 2000 && BPrivate::open_menu_window() != fMenuWindow; i++)
		snooze(5000);
	EXPECT_EQ(fMenuWindow, BPrivate::open_menu_window());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fMenuWindow, B_RIGHT_ARROW));
	submenuWindow = wait_for_menu_window(fMenuWindow);
	ASSERT_NE(nullptr, submenuWindow);
	closing_key(submenuWindow, B_ENTER);
	EXPECT_EQ(fMenu->SubmenuAt(4)->ItemAt(0), result.get());
}

TEST_F(PopUpMenuTest, SynchronousGoDeliversTheMessageOnlyWhenAsked)
{
	RecordingLooper* target = new RecordingLooper;
	target->Run();
	delete fMenu;
	fMenu = make_menu(target);
	for (bool delivers : {false, true}) {
		auto result = GoSync(BPoint(100, 100), delivers);
		ASSERT_NE(nullptr, fMenuWindow);
		click(fMenuWindow, ItemCenter(0));
		EXPECT_EQ(fMenu->ItemAt(0), result.get());
		ASSERT_TRUE(wait_until_no_menu());
		ASSERT_TRUE(target->Sync());
		EXPECT_EQ(delivers ? 1u : 0u, target->Received().Count(kOpen));
	}
	target->Lock();
	target->Quit();
}

TEST_F(PopUpMenuTest, ASecondMenuCannotOpenWhileOneIsUp)
{
	auto result = GoSync(BPoint(100, 100));
	ASSERT_NE(nullptr, fMenuWindow);
	BPopUpMenu other("other");
	other.AddItem(new BMenuItem("One", new BMessage('one ')));
	EXPECT_EQ(nullptr, other.Go(BPoint(0, 0), false, false, true));
	EXPECT_EQ(nullptr, other.Window());
	closing_key(fMenuWindow, B_ESCAPE);
	EXPECT_EQ(nullptr, result.get());
}

// Counts its deletions, for the asynchronous menu that deletes itself.
std::atomic<int> sDeleted{0};

class CountedMenu : public BPopUpMenu {
public:
	CountedMenu() : BPopUpMenu("counted") {}
	~CountedMenu() override { sDeleted++; }
};

TEST(AsyncPopUpMenu, ReturnsAtOnceDeliversTheChoiceAndDeletesItselfWhenAsked)
{
	RecordingLooper* target = new RecordingLooper;
	target->Run();
	for (bool autoDestruct : {false, true}) {
		SCOPED_TRACE(autoDestruct ? "destructs itself" : "kept");
		sDeleted = 0;
		CountedMenu* menu = new CountedMenu;
		menu->AddItem(new BMenuItem("About", new BMessage(kOpen)));
		menu->AddItem(new BMenuItem("Remove", new BMessage(kQuit)));
		menu->SetTargetForItems(target);
		menu->SetAsyncAutoDestruct(autoDestruct);
		EXPECT_EQ(autoDestruct, menu->AsyncAutoDestruct());
		// Asynchronous: delivers even when not asked to, and returns NULL.
		EXPECT_EQ(nullptr, menu->Go(BPoint(40, 40), false, false, true));
		BWindow* window = wait_for_menu_window();
		ASSERT_NE(nullptr, window);
		BRect second = menu->ItemAt(1)->Frame();
		click(window, center_of(second));
		ASSERT_TRUE(target->Received().WaitFor(kQuit, autoDestruct ? 2 : 1));
		ASSERT_TRUE(wait_until_no_menu());
		// The menu goes after its session has ended.
		for (int i = 0; i < 2000 && autoDestruct && sDeleted.load() == 0; i++)
			snooze(5000);
		EXPECT_EQ(autoDestruct ? 1 : 0, sDeleted.load());
		if (!autoDestruct) {
			EXPECT_EQ(nullptr, menu->Window());
			delete menu;
		}
	}
	target->Lock();
	target->Quit();
}

// Whoever handles an asynchronous menu's choice may open the next menu at
// once: the session that delivered it is over (it was not, now and then,
// and the next menu silently never opened).
class ReopeningLooper : public BLooper {
public:
	explicit ReopeningLooper(BPopUpMenu* next) : BLooper("reopening"), fNext(next) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == kQuit) {
			fNext->Go(BPoint(60, 60), false, false, true);
			return;
		}
		BLooper::MessageReceived(message);
	}

private:
	BPopUpMenu* fNext;
};

TEST(AsyncPopUpMenu, TheChoicesHandlerCanOpenTheNextMenuAtOnce)
{
	BPopUpMenu* next = new BPopUpMenu("next");
	next->AddItem(new BMenuItem("Again", new BMessage(kOpen)));
	ReopeningLooper* target = new ReopeningLooper(next);
	target->Run();
	for (int round = 0; round < 20; round++) {
		SCOPED_TRACE(round);
		BPopUpMenu* first = new BPopUpMenu("first");
		first->AddItem(new BMenuItem("Remove", new BMessage(kQuit)));
		first->SetTargetForItems(target);
		first->SetAsyncAutoDestruct(true);
		first->Go(BPoint(40, 40), false, false, true);
		BWindow* window = wait_for_menu_window_titled("first");
		ASSERT_NE(nullptr, window);
		click(window, center_of(first->ItemAt(0)->Frame()));
		BWindow* nextWindow = wait_for_menu_window_titled("next");
		ASSERT_NE(nullptr, nextWindow);
		closing_key(nextWindow, B_ESCAPE);
		ASSERT_TRUE(wait_until_no_menu());
	}
	target->Lock();
	target->Quit();
	delete next;
}

// A menu that fills itself each time it opens, as a menu of the files in a
// folder does, and records the states it was asked for.
class DynamicMenu : public BPopUpMenu {
public:
	DynamicMenu() : BPopUpMenu("dynamic", false, false) {}
	bool AddDynamicItem(add_state state) override
	{
		fStates.push_back(state);
		if (state == B_INITIAL_ADD) {
			RemoveItems(0, CountItems(), true);
			return true;
		}
		std::string label = "File " + std::to_string(CountItems() + 1);
		AddItem(new BMenuItem(label.c_str(), new BMessage(kOpen)));
		return CountItems() < 3;
	}
	static constexpr int kInitial = B_INITIAL_ADD;
	static constexpr int kProcessing = B_PROCESSING;
	std::vector<int> fStates;
};

TEST(MenuHooks, AddDynamicItemFillsTheMenuBeforeEachOpeningAndTheWindowFitsIt)
{
	DynamicMenu* menu = new DynamicMenu;
	for (int opening = 0; opening < 2; opening++) {
		menu->fStates.clear();
		EXPECT_EQ(nullptr, menu->Go(BPoint(40, 40), false, false, true));
		BWindow* window = wait_for_menu_window();
		ASSERT_NE(nullptr, window);
		std::vector<int> expected = {DynamicMenu::kInitial, DynamicMenu::kProcessing,
		                             DynamicMenu::kProcessing, DynamicMenu::kProcessing};
		EXPECT_EQ(expected, menu->fStates);
		ASSERT_EQ(3, menu->CountItems());
		EXPECT_STREQ("File 3", menu->ItemAt(2)->Label());
		// The window was measured with the items in it.
		EXPECT_GE(window->Bounds().bottom, menu->ItemAt(2)->Frame().bottom);
		closing_key(window, B_ESCAPE);
		ASSERT_TRUE(wait_until_no_menu());
	}
	delete menu;
}

// Track() and DrawBackground() are for derived menus.
class TrackedMenu : public BMenu {
public:
	TrackedMenu() : BMenu("tracked") {}
	BMenuItem* TrackNow(bool startOpened) { return Track(startOpened); }
	void DrawBackground(BRect updateRect) override
	{
		(void)updateRect;
		if (!fPainted)
			return BMenu::DrawBackground(updateRect);
		SetHighColor(200, 40, 40);
		StrokeRect(Bounds());
	}
	bool fPainted = false;
};

TEST(MenuHooks, TrackOpensTheMenuAndReturnsTheChosenItemWithoutInvokingIt)
{
	RecordingLooper* target = new RecordingLooper;
	target->Run();
	TrackedMenu* menu = new TrackedMenu;
	menu->AddItem(new BMenuItem("One", new BMessage(kOpen)));
	menu->AddItem(new BMenuItem("Two", new BMessage(kSave)));
	menu->SetTargetForItems(target);
	auto result = std::async(std::launch::async, [=] { return menu->TrackNow(true); });
	BWindow* window = wait_for_menu_window();
	ASSERT_NE(nullptr, window);
	// A second Track while the menu is up opens nothing.
	EXPECT_EQ(nullptr, menu->TrackNow(false));
	click(window, center_of(menu->ItemAt(1)->Frame()));
	EXPECT_EQ(menu->ItemAt(1), result.get());
	ASSERT_TRUE(wait_until_no_menu());
	// Anything the choice sent would be ahead of this.
	BMessenger(target).SendMessage(kSyncMessage);
	ASSERT_TRUE(target->Received().WaitFor(kSyncMessage, 1));
	EXPECT_EQ(0u, target->Received().Count(kSave));
	target->Lock();
	target->Quit();
	delete menu;
}

TEST(MenuHooks, DrawBackgroundDrawsTheBevelAndAnOverrideReplacesIt)
{
	for (bool painted : {false, true}) {
		TrackedMenu* menu = new TrackedMenu;
		menu->fPainted = painted;
		menu->AddItem(new BMenuItem("One", new BMessage(kOpen)));
		auto result = std::async(std::launch::async, [=] { return menu->TrackNow(true); });
		BWindow* window = wait_for_menu_window();
		ASSERT_NE(nullptr, window);
		BRect bounds = window->Bounds();
		rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
		const rgb_color red = {200, 40, 40, 255};
		rgb_color topLeft = painted ? red : tint_color(background, B_LIGHTEN_MAX_TINT);
		rgb_color bottomRight = painted ? red : tint_color(background, B_DARKEN_2_TINT);
		EXPECT_TRUE(same_color(topLeft, pixel_at(window, 0, 0)))
		    << describe(pixel_at(window, 0, 0));
		EXPECT_TRUE(
		    same_color(bottomRight, pixel_at(window, (int32)bounds.right, (int32)bounds.bottom)));
		closing_key(window, B_ESCAPE);
		EXPECT_EQ(nullptr, result.get());
		ASSERT_TRUE(wait_until_no_menu());
		delete menu;
	}
}

TEST(PopUpMenuWindow, AMenuWindowClosedFromOutsideLeavesTheMenuToItsOwner)
{
	BPopUpMenu* menu = make_menu();
	EXPECT_EQ(nullptr, menu->Go(BPoint(10, 10), false, false, true));
	BWindow* window = wait_for_menu_window();
	ASSERT_NE(nullptr, window);
	// As when the application quits: the window goes, the menu stays.
	ASSERT_TRUE(window->Lock());
	window->Quit();
	ASSERT_TRUE(wait_until_no_menu());
	EXPECT_EQ(nullptr, menu->Window());
	EXPECT_EQ(6, menu->CountItems());
	// And it opens again.
	EXPECT_EQ(nullptr, menu->Go(BPoint(10, 10), false, false, true));
	window = wait_for_menu_window();
	ASSERT_NE(nullptr, window);
	closing_key(window, B_ESCAPE);
	ASSERT_TRUE(wait_until_no_menu());
	delete menu;
}

// #pragma mark - the model

TEST(MenuModel, ItemsAreAddedFoundAndRemovedAsThePlatformsAre)
{
	BMenu menu("File");
	BMenuItem* open = new BMenuItem("Open", new BMessage(kOpen));
	EXPECT_TRUE(menu.AddItem(open));
	EXPECT_FALSE(menu.AddItem(open)); // already in a menu
	BMenuItem* far = new BMenuItem("far", NULL);
	EXPECT_FALSE(menu.AddItem(far, 5));
	delete far;
	EXPECT_FALSE(menu.AddItem((BMenuItem*)NULL));
	BMenu* recent = new BMenu("Recent");
	recent->AddItem(new BMenuItem("notes", new BMessage(kSave)));
	EXPECT_TRUE(menu.AddItem(recent, 0));
	EXPECT_EQ(recent, menu.SubmenuAt(0));
	EXPECT_EQ(&menu, recent->Supermenu());
	EXPECT_EQ(menu.ItemAt(0), recent->Superitem());
	EXPECT_STREQ("Recent", menu.ItemAt(0)->Label());
	EXPECT_EQ(1, menu.IndexOf(open));
	EXPECT_EQ(0, menu.IndexOf(recent));
	EXPECT_EQ(open, menu.FindItem("Open"));
	EXPECT_EQ(recent->ItemAt(0), menu.FindItem(kSave));
	EXPECT_EQ(recent->ItemAt(0), menu.FindItem("notes"));
	EXPECT_EQ(nullptr, menu.FindItem("none"));
	EXPECT_EQ(nullptr, menu.ItemAt(-1));
	EXPECT_EQ(nullptr, menu.RemoveItem(7));
	EXPECT_TRUE(menu.RemoveItem(recent));
	EXPECT_EQ(nullptr, recent->Supermenu());
	delete recent;
	EXPECT_TRUE(menu.RemoveItem(open));
	EXPECT_EQ(nullptr, open->Menu());
	delete open;
	EXPECT_EQ(0, menu.CountItems());
	EXPECT_FALSE(menu.RemoveItems(0, 1));
	// Items at a given place belong to a matrix only.
	BMenuItem* placed = new BMenuItem("placed", NULL);
	EXPECT_FALSE(menu.AddItem(placed, BRect(0, 0, 10, 10)));
	BMenu matrix("matrix", 100, 50);
	EXPECT_TRUE(matrix.AddItem(placed, BRect(0, 0, 10, 10)));
	EXPECT_EQ(BRect(0, 0, 10, 10), placed->Frame());
}

TEST(MenuModel, RadioModeKeepsOneMarkAndLabelFromMarkedRenamesTheSuperitem)
{
	BMenuBar bar(BRect(0, 0, 100, 20), "bar");
	BPopUpMenu* sizes = new BPopUpMenu("Size");
	BMenuItem* small = new BMenuItem("Small", NULL);
	BMenuItem* large = new BMenuItem("Large", NULL);
	sizes->AddItem(small);
	sizes->AddItem(large);
	bar.AddItem(sizes);
	EXPECT_TRUE(sizes->IsRadioMode());
	EXPECT_TRUE(sizes->IsLabelFromMarked());
	small->SetMarked(true);
	EXPECT_STREQ("Small", bar.ItemAt(0)->Label());
	large->SetMarked(true);
	EXPECT_FALSE(small->IsMarked());
	EXPECT_EQ(large, sizes->FindMarked());
	EXPECT_STREQ("Large", bar.ItemAt(0)->Label());
	sizes->SetRadioMode(false);
	small->SetMarked(true);
	EXPECT_TRUE(large->IsMarked());
}

TEST(MenuModel, DisabledMenusDisableTheirItemsAndShortcutsAlwaysHaveCommand)
{
	BMenu menu("Edit");
	BMenuItem* cut = new BMenuItem("Cut", new BMessage('cut '), 'X', B_SHIFT_KEY);
	menu.AddItem(cut);
	uint32 modifiers = 0;
	EXPECT_EQ('X', cut->Shortcut(&modifiers));
	EXPECT_EQ(uint32(B_SHIFT_KEY | B_COMMAND_KEY), modifiers);
	EXPECT_TRUE(cut->IsEnabled());
	menu.SetEnabled(false);
	EXPECT_FALSE(cut->IsEnabled());
	menu.SetEnabled(true);
	BSeparatorItem* separator = new BSeparatorItem;
	separator->SetEnabled(true);
	EXPECT_FALSE(separator->IsEnabled());
	delete separator;
}

TEST(MenuModel, MenusMadeAfterTheMenuSettingsChangeUseTheirFontSize)
{
	menu_info original;
	ASSERT_EQ(B_OK, get_menu_info(&original));
	EXPECT_EQ(be_plain_font->Size(), original.font_size);
	EXPECT_EQ(describe(ui_color(B_MENU_BACKGROUND_COLOR)), describe(original.background_color));
	EXPECT_EQ(B_BAD_VALUE, get_menu_info(NULL));
	EXPECT_EQ(B_BAD_VALUE, set_menu_info(NULL));
	menu_info bigger = original;
	bigger.font_size = 14;
	ASSERT_EQ(B_OK, set_menu_info(&bigger));
	BMenu menu("big");
	BFont font;
	menu.GetFont(&font);
	EXPECT_EQ(14, font.Size());
	ASSERT_EQ(B_OK, set_menu_info(&original));
	BMenu usual("usual");
	usual.GetFont(&font);
	EXPECT_EQ(be_plain_font->Size(), font.Size());
}

TEST(MenuArchive, AMenuWithItemsAndASubmenuComesBackFromItsArchive)
{
	BMenu menu("File");
	menu.SetRadioMode(true);
	BMenuItem* open = new BMenuItem("Open", new BMessage(kOpen), 'O');
	open->SetMarked(true);
	menu.AddItem(open);
	menu.AddSeparatorItem();
	BMenuItem* print = new BMenuItem("Print", new BMessage('prnt'));
	print->SetEnabled(false);
	menu.AddItem(print);
	BMenu* recent = new BMenu("Recent");
	recent->AddItem(new BMenuItem("notes", new BMessage(kSave)));
	menu.AddItem(recent);

	BMessage archive;
	ASSERT_EQ(B_OK, menu.Archive(&archive));
	EXPECT_STREQ("BMenu", archive.FindString("class"));
	BArchivable* object = instantiate_object(&archive);
	BMenu* copy = dynamic_cast<BMenu*>(object);
	ASSERT_NE(nullptr, copy);
	ASSERT_EQ(4, copy->CountItems());
	EXPECT_TRUE(copy->IsRadioMode());
	EXPECT_STREQ("Open", copy->ItemAt(0)->Label());
	EXPECT_EQ(kOpen, copy->ItemAt(0)->Command());
	EXPECT_EQ('O', copy->ItemAt(0)->Shortcut());
	EXPECT_TRUE(copy->ItemAt(0)->IsMarked());
	EXPECT_NE(nullptr, dynamic_cast<BSeparatorItem*>(copy->ItemAt(1)));
	EXPECT_FALSE(copy->ItemAt(2)->IsEnabled());
	ASSERT_NE(nullptr, copy->SubmenuAt(3));
	EXPECT_STREQ("Recent", copy->ItemAt(3)->Label());
	EXPECT_EQ(kSave, copy->SubmenuAt(3)->ItemAt(0)->Command());
	delete copy;

	BMenuBar bar(BRect(0, 0, 100, 20), "bar");
	bar.SetBorder(B_BORDER_EACH_ITEM);
	BMessage barArchive;
	ASSERT_EQ(B_OK, bar.Archive(&barArchive));
	BMenuBar* barCopy = dynamic_cast<BMenuBar*>(BMenuBar::Instantiate(&barArchive));
	ASSERT_NE(nullptr, barCopy);
	EXPECT_EQ(B_BORDER_EACH_ITEM, barCopy->Border());
	delete barCopy;
	EXPECT_EQ(nullptr, BPopUpMenu::Instantiate(&barArchive));
}

// #pragma mark - a menu bar in a window

class MenuBarTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 100, 399, 299), "menus");
		ASSERT_NE(nullptr, fWindow);
		fBar = new BMenuBar(BRect(0, 0, 299, 10), "menubar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("Open", new BMessage(kOpen), 'O'));
		file->AddItem(new BMenuItem("Save", new BMessage(kSave), 'S', B_SHIFT_KEY));
		file->AddSeparatorItem();
		file->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
		fBar->AddItem(file);
		BMenu* colour = new BMenu("Colour");
		colour->SetRadioMode(true);
		colour->AddItem(new BMenuItem("Red", new BMessage(kRed), 'R'));
		colour->AddItem(new BMenuItem("Blue", new BMessage(kBlue)));
		fBar->AddItem(colour);
		ASSERT_TRUE(fWindow->Lock());
		fWindow->AddChild(fBar);
		fWindow->Unlock();
	}
	void TearDown() override
	{
		EXPECT_TRUE(wait_until_no_menu());
		close_window(fWindow);
	}

	BPoint TitleCenter(int32 index)
	{
		fWindow->Lock();
		BPoint where = center_of(fBar->ItemAt(index)->Frame());
		fWindow->Unlock();
		return where;
	}

	RecordingWindow* fWindow = NULL;
	BMenuBar* fBar = NULL;
};

TEST_F(MenuBarTest, TheFirstBarIsTheKeyMenuBarAndFitsItsFont)
{
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fBar, fWindow->KeyMenuBar());
	float width, height;
	fBar->GetPreferredSize(&width, &height);
	EXPECT_EQ(height, fBar->Bounds().Height());
	EXPECT_EQ(299, fBar->Bounds().Width());
	// Titles side by side from the left, as wide as their labels need.
	BRect first = fBar->ItemAt(0)->Frame();
	BRect second = fBar->ItemAt(1)->Frame();
	EXPECT_EQ(1, first.left);
	EXPECT_EQ(first.right + 1, second.left);
	EXPECT_EQ(16 + ceilf(fBar->StringWidth("File")), first.Width() + 1);
	BMenuBar* other = new BMenuBar(BRect(0, 40, 100, 50), "other");
	fWindow->AddChild(other);
	EXPECT_EQ(fBar, fWindow->KeyMenuBar());
	fWindow->SetKeyMenuBar(other);
	EXPECT_EQ(other, fWindow->KeyMenuBar());
	other->RemoveSelf();
	EXPECT_EQ(nullptr, fWindow->KeyMenuBar());
	delete other;
	fWindow->Unlock();
}

TEST_F(MenuBarTest, AClickOnATitleOpensItsMenuBelowItAndAClickOnAnItemSendsItToTheWindow)
{
	BPoint title = TitleCenter(0);
	click(fWindow, title);
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	ASSERT_TRUE(fWindow->Lock());
	BPoint below =
	    fBar->ConvertToScreen(BPoint(fBar->ItemAt(0)->Frame().left, fBar->Bounds().bottom + 1));
	BMenu* file = fBar->SubmenuAt(0);
	fWindow->Unlock();
	EXPECT_EQ(below, menuWindow->Frame().LeftTop());
	click(menuWindow, center_of(file->ItemAt(0)->Frame()));
	ASSERT_TRUE(fWindow->Received().WaitFor(kOpen, 1));
	EXPECT_EQ(0, fWindow->Received().Messages(kOpen)[0].FindInt32("index"));
}

TEST_F(MenuBarTest, DraggingFromTheTitleToAnItemChoosesItOnRelease)
{
	BPoint title = TitleCenter(1);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, title, B_PRIMARY_MOUSE_BUTTON, true));
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	BMenu* colour = fBar->SubmenuAt(1);
	// The press belongs to the window, which passes the drag on to the menu.
	BPoint item = menuWindow->ConvertToScreen(center_of(colour->ItemAt(1)->Frame()));
	fWindow->ConvertFromScreen(&item);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, item, B_PRIMARY_MOUSE_BUTTON));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, item, 0, false));
	ASSERT_TRUE(fWindow->Received().WaitFor(kBlue, 1));
	EXPECT_TRUE(colour->ItemAt(1)->IsMarked());
}

TEST_F(MenuBarTest, MovingToAnotherTitleSwitchesMenusAndAPressElsewhereClosesThem)
{
	click(fWindow, TitleCenter(0));
	BWindow* fileWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, fileWindow);
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, TitleCenter(1), 0));
	BWindow* colourWindow = wait_for_menu_window_titled("Colour");
	ASSERT_NE(nullptr, colourWindow);
	EXPECT_EQ("Colour", std::string(colourWindow->Title()));
	// A press in the window below the bar closes the menu and goes no further.
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse(fWindow, BPoint(150, 150), B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(150, 150), 0, false));
	EXPECT_TRUE(wait_until_no_menu());
	EXPECT_TRUE(fWindow->Sync());
	EXPECT_TRUE(fWindow->Sync());
	EXPECT_EQ(0u, fWindow->Received().Count(kRed) + fWindow->Received().Count(kBlue));
}

TEST_F(MenuBarTest, ASecondClickOnTheOpenTitleClosesItsMenu)
{
	click(fWindow, TitleCenter(0));
	ASSERT_NE(nullptr, wait_for_menu_window());
	click(fWindow, TitleCenter(0));
	EXPECT_TRUE(wait_until_no_menu());
}

// StartMenuBar() is for bars of one's own.
class StartedBar : public BMenuBar {
public:
	StartedBar() : BMenuBar(BRect(0, 0, 299, 10), "started") {}
	void Start(int32 index, bool showMenu) { StartMenuBar(index, true, showMenu); }
};

TEST_F(MenuBarTest, StartMenuBarOpensATitlesMenuOrOnlySelectsTheTitle)
{
	ASSERT_TRUE(fWindow->Lock());
	fBar->RemoveSelf();
	StartedBar* bar = new StartedBar;
	BMenu* file = fBar->SubmenuAt(0);
	fBar->RemoveItem(file);
	bar->AddItem(file);
	BMenu* colour = fBar->SubmenuAt(0);
	fBar->RemoveItem(colour);
	bar->AddItem(colour);
	delete fBar;
	fBar = bar;
	fWindow->AddChild(bar);
	// A title out of range opens nothing.
	bar->Start(5, true);
	EXPECT_FALSE(BPrivate::menu_session::active());
	bar->Start(1, true);
	fWindow->Unlock();
	BWindow* menuWindow = wait_for_menu_window_titled("Colour");
	ASSERT_NE(nullptr, menuWindow);
	click(menuWindow, center_of(colour->ItemAt(1)->Frame()));
	ASSERT_TRUE(fWindow->Received().WaitFor(kBlue, 1));
	ASSERT_TRUE(wait_until_no_menu());

	// Without its menu: the title is selected and the session runs in the
	// bar alone, until a press elsewhere.
	ASSERT_TRUE(fWindow->Lock());
	bar->Start(0, false);
	EXPECT_TRUE(BPrivate::menu_session::active());
	EXPECT_EQ(fWindow, BPrivate::open_menu_window());
	fWindow->Unlock();
	click(fWindow, BPoint(150, 150));
	EXPECT_TRUE(wait_until_no_menu());
}

// Counts the pointer's moves over it.
class MoveCounter : public BView {
public:
	explicit MoveCounter(BRect frame) : BView(frame, "counter", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void MouseMoved(BPoint, uint32, const BMessage*) override { fMoves++; }
	std::atomic<int> fMoves{0};
};

TEST_F(MenuBarTest, AReleaseTheMenuTookLeavesTheWindowsPointerFree)
{
	MoveCounter* counter = new MoveCounter(BRect(50, 100, 149, 149));
	ASSERT_TRUE(fWindow->Lock());
	fWindow->AddChild(counter);
	fWindow->Unlock();
	// Pressed on a title; the release goes to the menu, as on X, where the
	// menu holds the pointer.
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, TitleCenter(0), B_PRIMARY_MOUSE_BUTTON, true));
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	BPoint title = fWindow->ConvertToScreen(TitleCenter(0));
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse(menuWindow, menuWindow->ConvertFromScreen(title), 0, false));
	closing_key(menuWindow, B_ESCAPE);
	ASSERT_TRUE(wait_until_no_menu());
	ASSERT_TRUE(fWindow->Sync());
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(100, 120), 0));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, BPoint(101, 121), 0));
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_GE(counter->fMoves.load(), 1);
}

struct ShortcutCase {
	const char* name;
	uint32 key;
	uint32 modifiers;
	uint32 expected; // 0: none of the bar's
};

class MenuBarShortcutTest : public MenuBarTest,
                            public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(MenuBarShortcutTest, CommandKeysInvokeTheBarsItems)
{
	const ShortcutCase& c = GetParam();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, c.key, c.modifiers));
	// The item's message is posted while the first sync waits in the queue.
	ASSERT_TRUE(fWindow->Sync());
	ASSERT_TRUE(fWindow->Sync());
	for (uint32 what : {kOpen, kSave, kQuit, kRed})
		EXPECT_EQ(what == c.expected ? 1u : 0u, fWindow->Received().Count(what))
		    << "message " << std::string((const char*)&what, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuBarShortcutTest,
    ::testing::Values(ShortcutCase{"CommandO", 'o', B_COMMAND_KEY, kOpen},
                      ShortcutCase{"CommandShiftS", 'S', B_COMMAND_KEY | B_SHIFT_KEY, kSave},
                      ShortcutCase{"CommandSWithoutShift", 's', B_COMMAND_KEY, 0},
                      ShortcutCase{"PlainO", 'o', 0, 0},
                      // The bar's Command-Q comes before the window's own.
                      ShortcutCase{"CommandQ", 'q', B_COMMAND_KEY, kQuit},
                      ShortcutCase{"CommandRInASubmenu", 'r', B_COMMAND_KEY, kRed}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST_F(MenuBarTest, ADisabledItemOrMenuTakesNoShortcut)
{
	ASSERT_TRUE(fWindow->Lock());
	fBar->SubmenuAt(0)->ItemAt(0)->SetEnabled(false);
	fBar->SubmenuAt(1)->SetEnabled(false);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, 'o', B_COMMAND_KEY));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, 'r', B_COMMAND_KEY));
	ASSERT_TRUE(fWindow->Sync());
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ(0u, fWindow->Received().Count(kOpen));
	EXPECT_EQ(0u, fWindow->Received().Count(kRed));
}

TEST_F(MenuBarTest, CommandEscapeOpensTheFirstMenuForTheKeyboard)
{
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ESCAPE, B_COMMAND_KEY));
	BWindow* fileWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, fileWindow);
	EXPECT_EQ("File", std::string(fileWindow->Title()));
	// Right goes on to the next title's menu; Down and Enter choose Blue.
	ASSERT_EQ(B_OK, BPrivate::inject_key(fileWindow, B_RIGHT_ARROW));
	BWindow* colourWindow = wait_for_menu_window_titled("Colour");
	ASSERT_NE(nullptr, colourWindow);
	ASSERT_EQ(B_OK, BPrivate::inject_key(colourWindow, B_DOWN_ARROW));
	closing_key(colourWindow, B_ENTER);
	ASSERT_TRUE(fWindow->Received().WaitFor(kBlue, 1));
}

// #pragma mark - scripting

// The window's "MenuBar" leads to its key menu bar, and says so when it has
// none.
TEST_F(MenuBarTest, TheWindowsMenuBarPropertyLeadsToTheKeyMenuBar)
{
	BMessenger window(fWindow);
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Label");
	request.AddSpecifier("MenuItem", (int32)3);
	request.AddSpecifier("Menu", "File");
	request.AddSpecifier("MenuBar");
	BMessage reply;
	ASSERT_EQ(B_OK, window.SendMessage(&request, &reply));
	EXPECT_STREQ("Quit", reply.FindString("result"));

	ASSERT_TRUE(fWindow->Lock());
	fWindow->SetKeyMenuBar(NULL);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, window.SendMessage(&request, &reply));
	EXPECT_EQ(B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_NAME_NOT_FOUND, reply.FindInt32("error"));
}

TEST_F(MenuBarTest, TheMenuSuiteIsAnsweredThroughTheBar)
{
	BMessenger bar(fBar, fWindow);
	// count MenuItem of Menu 0 of the bar
	BMessage reply;
	{
		BMessage request(B_COUNT_PROPERTIES);
		request.AddSpecifier("MenuItem");
		request.AddSpecifier("Menu", (int32)0);
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_EQ(4, reply.FindInt32("result"));
	}
	{
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Label");
		request.AddSpecifier("MenuItem", (int32)3);
		request.AddSpecifier("Menu", "File");
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_STREQ("Quit", reply.FindString("result"));
	}
	{
		BMessage request(B_SET_PROPERTY);
		request.AddSpecifier("Enabled");
		request.AddSpecifier("MenuItem", "Open");
		request.AddSpecifier("Menu", "File");
		request.AddBool("data", false);
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_EQ(B_OK, reply.FindInt32("error"));
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_FALSE(fBar->SubmenuAt(0)->ItemAt(0)->IsEnabled());
		fWindow->Unlock();
	}
	{
		// A menu's Mark is its superitem's.
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Mark");
		request.AddSpecifier("Menu", "Colour");
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_FALSE(reply.FindBool("result"));
	}
	{
		BMessage request(B_EXECUTE_PROPERTY);
		request.AddSpecifier("MenuItem", "Blue");
		request.AddSpecifier("Menu", "Colour");
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		ASSERT_TRUE(fWindow->Received().WaitFor(kBlue, 1));
		ASSERT_TRUE(fWindow->Lock());
		EXPECT_TRUE(fBar->SubmenuAt(1)->ItemAt(1)->IsMarked());
		fWindow->Unlock();
	}
	{
		BMessage request(B_CREATE_PROPERTY);
		request.AddSpecifier("MenuItem", (int32)1);
		request.AddSpecifier("Menu", "File");
		request.AddString("data", "Revert");
		request.AddInt32("what", 'rvrt');
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_EQ(B_OK, reply.FindInt32("error"));
		ASSERT_TRUE(fWindow->Lock());
		BMenuItem* revert = fBar->SubmenuAt(0)->ItemAt(1);
		ASSERT_NE(nullptr, revert);
		EXPECT_STREQ("Revert", revert->Label());
		EXPECT_EQ(uint32('rvrt'), revert->Command());
		fWindow->Unlock();
	}
	{
		BMessage request(B_DELETE_PROPERTY);
		request.AddSpecifier("MenuItem", "Revert");
		request.AddSpecifier("Menu", "File");
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_EQ(B_OK, reply.FindInt32("error"));
	}
	struct Failure {
		const char* menu;
		const char* item;
		status_t error;
	};
	for (const Failure& f :
	     {Failure{"Edit", NULL, B_BAD_INDEX}, Failure{"File", "Print", B_BAD_INDEX}}) {
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Label");
		if (f.item != NULL)
			request.AddSpecifier("MenuItem", f.item);
		request.AddSpecifier("Menu", f.menu);
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		EXPECT_EQ(uint32(B_MESSAGE_NOT_UNDERSTOOD), reply.what);
		EXPECT_EQ(f.error, reply.FindInt32("error"));
	}
	{
		BMessage request(B_GET_SUPPORTED_SUITES);
		ASSERT_EQ(B_OK, bar.SendMessage(&request, &reply));
		bool found = false;
		const char* suite;
		for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++)
			found = found || strcmp(suite, "suite/vnd.Be-menu") == 0;
		EXPECT_TRUE(found);
	}
}

// #pragma mark - the menu field

class MenuFieldTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 100, 399, 299), "field");
		ASSERT_NE(nullptr, fWindow);
		fSizes = new BPopUpMenu("sizes");
		fSizes->AddItem(new BMenuItem("Small", new BMessage('smal')));
		fSizes->AddItem(new BMenuItem("Medium", new BMessage('medi')));
		fSizes->AddItem(new BMenuItem("Large", new BMessage('larg')));
		fSizes->ItemAt(1)->SetMarked(true);
		fField = new BMenuField(BRect(10, 40, 250, 60), "size", "Size:", fSizes);
		ASSERT_TRUE(fWindow->Lock());
		fWindow->AddChild(fField);
		fWindow->Unlock();
	}
	void TearDown() override
	{
		EXPECT_TRUE(wait_until_no_menu());
		close_window(fWindow);
	}

	BPoint TitleInWindow()
	{
		fWindow->Lock();
		BMenuBar* bar = fField->MenuBar();
		BPoint where = bar->ConvertToScreen(center_of(bar->ItemAt(0)->Frame()));
		fWindow->ConvertFromScreen(&where);
		fWindow->Unlock();
		return where;
	}

	RecordingWindow* fWindow = NULL;
	BPopUpMenu* fSizes = NULL;
	BMenuField* fField = NULL;
};

TEST_F(MenuFieldTest, TheLabelStandsLeftOfTheDividerAndTheTitleShowsTheMarkedItem)
{
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(floorf(fField->StringWidth("Size:") + 5), fField->Divider());
	EXPECT_EQ(fField->Divider() + 1, fField->MenuBar()->Frame().left);
	EXPECT_EQ(fSizes, fField->Menu());
	EXPECT_EQ(fSizes, fField->MenuItem()->Submenu());
	EXPECT_STREQ("Medium", fField->MenuItem()->Label());
	EXPECT_STREQ("Size:", fField->Label());
	// Not its window's key menu bar.
	EXPECT_EQ(nullptr, fWindow->KeyMenuBar());
	// The bar fits its title, as the field is not of fixed size.
	float width, height;
	fField->MenuBar()->GetPreferredSize(&width, &height);
	EXPECT_EQ(width, fField->MenuBar()->Bounds().Width());
	fField->SetDivider(80);
	EXPECT_EQ(81, fField->MenuBar()->Frame().left);
	fWindow->Unlock();
}

TEST_F(MenuFieldTest, AClickOpensTheMenuWithTheMarkedItemOverTheTitleAndAChoiceRenamesIt)
{
	click(fWindow, TitleInWindow());
	BWindow* menuWindow = wait_for_menu_window_titled("sizes");
	ASSERT_NE(nullptr, menuWindow);
	ASSERT_TRUE(fWindow->Lock());
	BMenuBar* bar = fField->MenuBar();
	BPoint titleTop = bar->ConvertToScreen(bar->ItemAt(0)->Frame().LeftTop());
	fWindow->Unlock();
	EXPECT_EQ(titleTop.y, menuWindow->Frame().top + fSizes->ItemAt(1)->Frame().top);
	click(menuWindow, center_of(fSizes->ItemAt(2)->Frame()));
	ASSERT_TRUE(fWindow->Received().WaitFor('larg', 1));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_TRUE(fSizes->ItemAt(2)->IsMarked());
	EXPECT_FALSE(fSizes->ItemAt(1)->IsMarked());
	EXPECT_STREQ("Large", fField->MenuItem()->Label());
	fWindow->Unlock();
}

TEST_F(MenuFieldTest, ADisabledFieldDoesNotOpenAndSpaceOpensAFocusedOne)
{
	ASSERT_TRUE(fWindow->Lock());
	fField->SetEnabled(false);
	EXPECT_FALSE(fField->IsEnabled());
	EXPECT_FALSE(fField->MenuItem()->IsEnabled());
	fWindow->Unlock();
	click(fWindow, TitleInWindow());
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_FALSE(BPrivate::menu_session::active());
	ASSERT_TRUE(fWindow->Lock());
	fField->SetEnabled(true);
	fField->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	BWindow* menuWindow = wait_for_menu_window_titled("sizes");
	ASSERT_NE(nullptr, menuWindow);
	closing_key(menuWindow, B_ESCAPE);
}

TEST(MenuFieldArchive, LabelDividerAndMenuComeBack)
{
	BPopUpMenu* menu = new BPopUpMenu("m");
	menu->AddItem(new BMenuItem("One", new BMessage('one ')));
	BMenuField field(BRect(0, 0, 200, 20), "f", "Label", menu, true);
	field.SetDivider(60);
	field.SetAlignment(B_ALIGN_RIGHT);
	BMessage archive;
	ASSERT_EQ(B_OK, field.Archive(&archive));
	BMenuField* copy = dynamic_cast<BMenuField*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("Label", copy->Label());
	EXPECT_EQ(60, copy->Divider());
	EXPECT_EQ(B_ALIGN_RIGHT, copy->Alignment());
	ASSERT_NE(nullptr, copy->Menu());
	EXPECT_NE(nullptr, dynamic_cast<BPopUpMenu*>(copy->Menu()));
	EXPECT_STREQ("One", copy->Menu()->ItemAt(0)->Label());
	delete copy;
}

// #pragma mark - the look

// The look of a column menu, drawn with the view's primitives: a bevel lit
// from the top left, rows of the font's height and two pixels above and
// below, labels 14 pixels in, the mark in that margin, separators as a
// groove, the submenu arrow at the right, the row under the pointer in the
// selection colour.
class ReferenceMenu : public BView {
public:
	ReferenceMenu(BRect frame) : BView(frame, "reference", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	}

	void Draw(BRect) override
	{
		rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
		BRect b = Bounds();
		SetHighColor(255, 255, 255);
		StrokeLine(b.LeftBottom(), b.LeftTop());
		StrokeLine(b.LeftTop(), b.RightTop());
		SetHighColor(tint_color(background, B_DARKEN_2_TINT));
		StrokeLine(b.RightTop() + BPoint(0, 1), b.RightBottom());
		StrokeLine(b.RightBottom(), b.LeftBottom() + BPoint(1, 0));
		font_height fh;
		GetFontHeight(&fh);
		float rowHeight = ceilf(fh.ascent + fh.descent) + 4;
		float y = 1;
		struct Row {
			const char* label;
			bool separator, marked, disabled, submenu, selected;
		};
		const Row rows[] = {{"Open", false, true, false, false, false},
		                    {NULL, true, false, false, false, false},
		                    {"Print", false, false, true, false, false},
		                    {"Colour", false, false, false, true, false},
		                    {"Quit", false, false, false, false, true}};
		for (const Row& row : rows) {
			float height = row.separator ? 8 : rowHeight;
			BRect frame(1, y, b.right - 1, y + height - 1);
			rgb_color rowColor =
			    row.selected ? ui_color(B_MENU_SELECTION_BACKGROUND_COLOR) : background;
			SetHighColor(rowColor);
			FillRect(frame);
			if (row.separator) {
				float mid = floorf((frame.top + frame.bottom) / 2);
				SetHighColor(tint_color(background, B_DARKEN_2_TINT));
				StrokeLine(BPoint(2, mid), BPoint(frame.right - 1, mid));
				SetHighColor(tint_color(background, B_LIGHTEN_2_TINT));
				StrokeLine(BPoint(2, mid + 1), BPoint(frame.right - 1, mid + 1));
			} else {
				SetHighColor(row.disabled ? tint_color(background, B_DISABLED_LABEL_TINT)
				                          : make_black());
				SetLowColor(rowColor);
				DrawString(row.label, BPoint(15, y + 2 + floorf(fh.ascent + 0.5f)));
				float cy = floorf((frame.top + frame.bottom) / 2);
				if (row.marked) {
					for (int i = 0; i < 2; i++) {
						StrokeLine(BPoint(4, cy + i - 1), BPoint(6, cy + i + 1));
						StrokeLine(BPoint(6, cy + i + 1), BPoint(11, cy + i - 4));
					}
				}
				if (row.submenu) {
					float x = frame.right - 9;
					FillTriangle(BPoint(x, cy - 3), BPoint(x, cy + 3), BPoint(x + 3, cy));
				}
			}
			y += height;
		}
	}

private:
	static rgb_color make_black()
	{
		rgb_color black = {0, 0, 0, 255};
		return black;
	}
};

TEST(MenuLook, AnOpenMenuIsDrawnPixelForPixelInThePlatformsLook)
{
	BPopUpMenu* menu = make_menu();
	// Open (marked), a separator, Print (disabled), Colour (a submenu), Quit.
	delete menu->RemoveItem(1);
	menu->ItemAt(0)->SetMarked(true);
	menu->ItemAt(0)->SetShortcut(0, 0);
	EXPECT_EQ(nullptr, menu->Go(BPoint(300, 300), false, false, true));
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	BPoint quit = center_of(menu->ItemAt(4)->Frame());
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(menuWindow, quit, 0));
	// Moved over Quit: it is the selected row once the window has handled it.
	for (int i = 0; i < 2000 && !same_color(pixel_at(menuWindow, 3, (int32)quit.y),
	                                        ui_color(B_MENU_SELECTION_BACKGROUND_COLOR));
	     i++)
		snooze(5000);

	BRect bounds = menuWindow->Bounds();
	BWindow* reference = new BWindow(bounds.OffsetToCopy(0, 0), "reference", B_TITLED_WINDOW, 0);
	reference->AddChild(new ReferenceMenu(bounds));
	ASSERT_EQ(B_OK, BPrivate::update_window_now(reference));
	size_t differing = 0;
	std::string first;
	for (int32 y = 0; y <= bounds.bottom; y++) {
		for (int32 x = 0; x <= bounds.right; x++) {
			rgb_color expected, actual;
			BPrivate::window_pixel(reference, x, y, &expected);
			BPrivate::window_pixel(menuWindow, x, y, &actual);
			if (!same_color(expected, actual)) {
				if (differing++ == 0)
					first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " +
					        describe(actual) + " instead of " + describe(expected);
			}
		}
	}
	EXPECT_EQ(0u, differing) << first;
	reference->Lock();
	reference->Quit();
	closing_key(menuWindow, B_ESCAPE);
	EXPECT_TRUE(wait_until_no_menu());
	delete menu;
}

} // namespace
