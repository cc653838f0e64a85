#ifndef _MENU_WINDOW_H
#define _MENU_WINDOW_H

#include <Window.h>

class BMenu;

namespace BPrivate {

// The window a menu is shown in when it is not part of a window's views: a
// borderless window above all others, holding only the menu, which gets
// every pointer and key event the window receives, wherever the pointer is.
class MenuWindow : public BWindow {
public:
	MenuWindow(BMenu* menu, BPoint where);

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	// Closed from outside the menus (the application quitting): the menu is
	// taken out first, as it is not the window's, and its session ends.
	void Quit() override;

	BMenu* Menu() const { return fMenu; }
	// Takes the menu out again, so that the window can go without it.
	void DetachMenu();

private:
	BMenu* fMenu;
};

} // namespace BPrivate

#endif // _MENU_WINDOW_H
