#ifndef _MENU_PRIVATE_H
#define _MENU_PRIVATE_H

#include <Menu.h>
#include <MenuItem.h>

// Access to a menu's insides for the other menu classes and the session.
class BMenu::Private {
public:
	explicit Private(BMenu* menu) : fMenu(menu) {}

	// Closes the submenu chain and the menu itself as the session's root.
	void EndSession();
	// Handles a pointer event at a point of the screen in the menu's thread.
	void HandleMouse(uint32 what, BPoint screen);
	void SetKeyboardMode(bool on) { fMenu->fKeyboardMode = on; }
	void OpenItem(BMenuItem* item, bool selectFirst);
	void Select(BMenuItem* item) { fMenu->_Select(item, false); }
	BMenuItem* Selected() const { return fMenu->fSelected; }
	BMenu* OpenSubmenu() const { return fMenu->fOpenSubmenu; }
	void CloseSubmenu() { fMenu->_CloseSubmenu(); }
	void Layout() { fMenu->_Layout(); }
	void AddDynamicItems() { fMenu->_AddDynamicItems(); }

	// Invokes the item with its own target or, when it has none, the one given.
	static status_t Invoke(BMenuItem* item, const BMessenger& fallback);

private:
	BMenu* fMenu;
};

namespace BPrivate {

// Room around an item's content, in the platform's look.
struct MenuMetrics {
	float left, top, right, bottom;
};
MenuMetrics menu_item_margins(menu_layout layout);

// The width of an item's shortcut, drawn at its right end, and of the
// submenu arrow.
const float kMenuShortcutGap = 10;
const float kMenuArrowWidth = 14;

} // namespace BPrivate

#endif // _MENU_PRIVATE_H
