#ifndef _MENU_TRACKING_H
#define _MENU_TRACKING_H

#include <Menu.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

class BMenuItem;

namespace BPrivate {

// The feel of the windows menus open in: above every other window, never
// managed, and they take the pointer and the keyboard while they are shown.
// The one value the enumeration holds that no public feel uses.
const window_feel kMenuWindowFeel = window_feel(7);

// Messages the menus of one session send each other. Every window only
// ever locks the windows of the menus opened from it; anything going the
// other way is posted.
enum {
	kMenuEndSession = '_mES',   // to the root: close everything
	kMenuCloseSubmenu = '_mCS', // to a menu: close the submenu it opened
	kMenuMouse = '_mMS',        // a pointer event for another menu: "event", "screen"
	kMenuBarStep = '_mBS',      // to a bar: open the next ("step" +1) or previous title
};

// What one Go() asked for.
struct MenuSessionOptions {
	bool deliversMessage = true;
	bool openAnyway = false;
	bool hasClickToOpen = false;
	BRect clickToOpen;
	BPoint start;
	bool waits = false;
	bool autoDestruct = false;
	// Where a chosen item without a target of its own sends its message.
	BMessenger defaultTarget;
};

// The one menu session of the team: the menus shown now, from the root to the
// deepest submenu, each with its frame on the screen and a messenger to it.
namespace menu_session {

// Starts a session for root, shown in the window the messenger reaches;
// false when another one runs.
bool begin(BMenu* root, BMessenger rootMessenger, BRect rootFrame,
           const MenuSessionOptions& options);
bool active();
BMenu* root();
bool is_open(const BMenu* menu);
void push(BMenu* menu, BMessenger messenger, BRect screenFrame);
void remove(const BMenu* menu);
void set_frame(const BMenu* menu, BRect screenFrame);
BMessenger messenger_for(const BMenu* menu);
// The deepest open menu whose frame holds the point, or NULL.
BMenu* menu_at(BPoint screen, BMessenger* messenger);
BMenu* deepest(BMessenger* messenger);

// The pointer moved away from where the session started.
void note_moved(BPoint screen);
bool moved();
// What a button released at the point (over none of the menus) does.
bool keeps_open_on_release(BPoint screen);

// Asks the root to close the session with the given item chosen (NULL: none).
void end(BMenuItem* chosen);
// Called by the root once every menu is closed: the chosen item, if any, is
// marked and invoked, and a waiting Go() returns it. Returns the options the
// session ran with.
MenuSessionOptions finish(BMenuItem** chosen);
// Waits for the session begun by this thread to end; a window's thread keeps
// its window drawn meanwhile. Returns the chosen item.
BMenuItem* wait(BWindow* callerWindow);

} // namespace menu_session

// Called by a window for a button press: true when it closed the session and
// the press must not reach the window's views (a press outside the menus).
bool menu_session_takes_mouse_down(BWindow* window, BMessage* message);

// The window's key menu bar handles Command+key: true when an item of it had
// that shortcut and was invoked, or Command+Escape opened the bar.
bool menu_bar_handles_shortcut(BWindow* window, BMessage* message);

} // namespace BPrivate

#endif // _MENU_TRACKING_H
