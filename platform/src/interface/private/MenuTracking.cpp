#include "interface/private/MenuTracking.h"

#include <Application.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuWindow.h"
#include "interface/private/TestHooks.h"

#include <ctype.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace BPrivate {

namespace {

struct OpenMenu {
	BMenu* menu;
	BMessenger messenger;
	BRect frame;
};

struct Session {
	bool active = false;
	bool ending = false;
	bool finished = false;
	BMenu* root = NULL;
	std::vector<OpenMenu> open;
	MenuSessionOptions options;
	bool moved = false;
	BMenuItem* chosen = NULL;
};

std::mutex sLock;
std::condition_variable sFinished;
Session sSession;

} // namespace

namespace menu_session {

bool begin(BMenu* root, BMessenger rootMessenger, BRect rootFrame,
           const MenuSessionOptions& options)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sSession.active)
		return false;
	sSession = Session();
	sSession.active = true;
	sSession.root = root;
	sSession.options = options;
	sSession.open.push_back(OpenMenu{root, rootMessenger, rootFrame});
	return true;
}

bool active()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sSession.active && !sSession.ending;
}

BMenu* root()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sSession.active ? sSession.root : NULL;
}

bool is_open(const BMenu* menu)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (!sSession.active)
		return false;
	for (const OpenMenu& open : sSession.open) {
		if (open.menu == menu)
			return true;
	}
	return false;
}

void push(BMenu* menu, BMessenger messenger, BRect screenFrame)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (sSession.active)
		sSession.open.push_back(OpenMenu{menu, messenger, screenFrame});
}

void remove(const BMenu* menu)
{
	std::lock_guard<std::mutex> guard(sLock);
	for (size_t i = 0; i < sSession.open.size(); i++) {
		if (sSession.open[i].menu == menu) {
			sSession.open.erase(sSession.open.begin() + i);
			return;
		}
	}
}

void set_frame(const BMenu* menu, BRect screenFrame)
{
	std::lock_guard<std::mutex> guard(sLock);
	for (OpenMenu& open : sSession.open) {
		if (open.menu == menu)
			open.frame = screenFrame;
	}
}

BMessenger messenger_for(const BMenu* menu)
{
	std::lock_guard<std::mutex> guard(sLock);
	for (const OpenMenu& open : sSession.open) {
		if (open.menu == menu)
			return open.messenger;
	}
	return BMessenger();
}

BMenu* menu_at(BPoint screen, BMessenger* messenger)
{
	std::lock_guard<std::mutex> guard(sLock);
	for (size_t i = sSession.open.size(); i-- > 0;) {
		if (sSession.open[i].frame.Contains(screen)) {
			if (messenger != NULL)
				*messenger = sSession.open[i].messenger;
			return sSession.open[i].menu;
		}
	}
	return NULL;
}

BMenu* deepest(BMessenger* messenger)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (!sSession.active || sSession.open.empty())
		return NULL;
	if (messenger != NULL)
		*messenger = sSession.open.back().messenger;
	return sSession.open.back().menu;
}

void note_moved(BPoint screen)
{
	std::lock_guard<std::mutex> guard(sLock);
	if (screen != sSession.options.start)
		sSession.moved = true;
}

bool moved()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sSession.moved;
}

bool keeps_open_on_release(BPoint screen)
{
	std::lock_guard<std::mutex> guard(sLock);
	const MenuSessionOptions& o = sSession.options;
	// A click that opened the menu leaves it open; so does a release in the
	// click-to-open area, or anywhere when the caller asked for it.
	if (!sSession.moved || o.openAnyway)
		return true;
	return o.hasClickToOpen && o.clickToOpen.Contains(screen);
}

void end(BMenuItem* chosen)
{
	BMessenger rootMessenger;
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (!sSession.active || sSession.ending)
			return;
		sSession.ending = true;
		sSession.chosen = chosen;
		rootMessenger = sSession.open.empty() ? BMessenger() : sSession.open.front().messenger;
	}
	// The root may be closing this very menu and waiting for it: a full
	// queue there is not waited on for long, and the session stays open.
	BMessage request(kMenuEndSession);
	if (rootMessenger.SendMessage(&request, (BHandler*)NULL, 1000000) != B_OK) {
		std::lock_guard<std::mutex> guard(sLock);
		sSession.ending = false;
		sSession.chosen = NULL;
	}
}

MenuSessionOptions finish(BMenuItem** chosenOut)
{
	BMenuItem* chosen;
	MenuSessionOptions options;
	{
		std::lock_guard<std::mutex> guard(sLock);
		chosen = sSession.chosen;
		options = sSession.options;
		sSession.open.clear();
		// Nobody collects an asynchronous session: it is over before its
		// choice is delivered, so that whoever handles the choice may open
		// the next menu at once.
		if (!options.waits)
			sSession = Session();
	}
	if (chosen != NULL) {
		BMenu* menu = chosen->Menu();
		if (menu != NULL && menu->IsRadioMode())
			chosen->SetMarked(true);
		if (options.deliversMessage)
			BMenu::Private::Invoke(chosen, options.defaultTarget);
	}
	if (chosenOut != NULL)
		*chosenOut = chosen;
	if (options.waits) {
		std::lock_guard<std::mutex> guard(sLock);
		sSession.finished = true;
		sFinished.notify_all();
	}
	return options;
}

BMenuItem* wait(BWindow* callerWindow)
{
	std::unique_lock<std::mutex> guard(sLock);
	while (!sSession.finished) {
		if (callerWindow == NULL) {
			sFinished.wait(guard);
			continue;
		}
		// The window that asked keeps drawing while the menu is up.
		sFinished.wait_for(guard, std::chrono::milliseconds(30));
		if (sSession.finished)
			break;
		guard.unlock();
		callerWindow->UpdateIfNeeded();
		guard.lock();
	}
	BMenuItem* chosen = sSession.chosen;
	sSession = Session();
	return chosen;
}

} // namespace menu_session

bool menu_session_takes_mouse_down(BWindow* window, BMessage* message)
{
	if (!menu_session::active() || dynamic_cast<MenuWindow*>(window) != NULL)
		return false;
	BMenu* root = menu_session::root();
	BPoint where;
	// A press on the bar the session started from is the bar's.
	if (root != NULL && root->Window() == window && message->FindPoint("where", &where) == B_OK &&
	    root->Bounds().Contains(root->ConvertFromScreen(window->ConvertToScreen(where))))
		return false;
	menu_session::end(NULL);
	return true;
}

namespace {

// The enabled item of the menu or its submenus with that shortcut.
BMenuItem* find_shortcut(BMenu* menu, uint32 key, uint32 modifiers)
{
	if (menu == NULL || !menu->IsEnabled())
		return NULL;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		if (item->Submenu() != NULL) {
			BMenuItem* found = find_shortcut(item->Submenu(), key, modifiers);
			if (found != NULL)
				return found;
			continue;
		}
		uint32 itemModifiers = 0;
		char shortcut = item->Shortcut(&itemModifiers);
		if (shortcut == 0 || (uint32)tolower((unsigned char)shortcut) != key)
			continue;
		const uint32 kRelevant = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY | B_COMMAND_KEY;
		if ((itemModifiers & kRelevant) != (modifiers & kRelevant))
			continue;
		if (item->IsEnabled())
			return item;
	}
	return NULL;
}

} // namespace

bool menu_bar_handles_shortcut(BWindow* window, BMessage* message)
{
	BMenuBar* bar = window->KeyMenuBar();
	int32 modifiers = 0;
	const char* bytes = NULL;
	if (bar == NULL || message->FindInt32("modifiers", &modifiers) != B_OK ||
	    (modifiers & B_COMMAND_KEY) == 0 || message->FindString("bytes", &bytes) != B_OK ||
	    bytes[0] == '\0' || bytes[1] != '\0')
		return false;
	uint32 key = (uint8)bytes[0];
	if ((modifiers & B_CONTROL_KEY) != 0 && key >= 1 && key <= 26)
		key += 'a' - 1;
	if (key == B_ESCAPE) {
		// Command+Escape opens the bar's first menu for the keyboard.
		if (bar->IsHidden() || !bar->IsEnabled() || menu_session::active())
			return true;
		BMessage open(kMenuBarStep);
		open.AddInt32("step", 0);
		BMessenger(bar).SendMessage(&open);
		return true;
	}
	key = (uint32)tolower((int)key);
	BMenuItem* item = find_shortcut(bar, key, (uint32)modifiers);
	if (item == NULL)
		return false;
	BMenu* menu = item->Menu();
	if (menu != NULL && menu->IsRadioMode())
		item->SetMarked(true);
	BMenu::Private::Invoke(item, BMessenger(window));
	return true;
}

BWindow* open_menu_window()
{
	BMessenger messenger;
	if (menu_session::deepest(&messenger) == NULL)
		return NULL;
	BLooper* looper = NULL;
	messenger.Target(&looper);
	return dynamic_cast<BWindow*>(looper);
}

} // namespace BPrivate
