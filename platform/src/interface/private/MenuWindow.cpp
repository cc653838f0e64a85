#include "interface/private/MenuWindow.h"

#include <Menu.h>
#include <Message.h>

#include "interface/private/Display.h"
#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuTracking.h"

#include <math.h>
#include <string.h>

namespace BPrivate {

namespace {

// The menu's frame on the screen: at where, moved back inside the screen
// when it would stick out.
BRect menu_frame(BMenu* menu, BPoint where)
{
	// A menu that fills itself as it opens does so before it is measured.
	BMenu::Private(menu).AddDynamicItems();
	float width = 0, height = 0;
	menu->GetPreferredSize(&width, &height);
	BRect screen = Display::Default()->ScreenFrame();
	BRect frame(roundf(where.x), roundf(where.y), roundf(where.x) + width,
	            roundf(where.y) + height);
	if (frame.right > screen.right)
		frame.OffsetBy(screen.right - frame.right, 0);
	if (frame.bottom > screen.bottom)
		frame.OffsetBy(0, screen.bottom - frame.bottom);
	if (frame.left < screen.left)
		frame.OffsetBy(screen.left - frame.left, 0);
	if (frame.top < screen.top)
		frame.OffsetBy(0, screen.top - frame.top);
	return frame;
}

} // namespace

MenuWindow::MenuWindow(BMenu* menu, BPoint where)
    : BWindow(menu_frame(menu, where), menu->Name() != NULL ? menu->Name() : "menu",
              B_NO_BORDER_WINDOW_LOOK, kMenuWindowFeel,
              B_NOT_MOVABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE |
                  B_NOT_RESIZABLE | B_AVOID_FOCUS | B_WILL_ACCEPT_FIRST_CLICK),
      fMenu(menu)
{
	// No shortcuts in a menu: its keys are the menu's.
	static const uint32 kKeys[] = {'X', 'C', 'V', 'A', 'Z', 'W', 'Q'};
	for (uint32 key : kKeys)
		RemoveShortcut(key, B_COMMAND_KEY);
	menu->MoveTo(0, 0);
	AddChild(menu);
}

void MenuWindow::DetachMenu()
{
	if (fMenu == NULL)
		return;
	BMenu* menu = fMenu;
	fMenu = NULL;
	// Gone from the screen first: the window never shows itself empty.
	if (!IsHidden())
		Hide();
	RemoveChild(menu);
}

void MenuWindow::Quit()
{
	if (fMenu != NULL) {
		BMenu* menu = fMenu;
		if (menu_session::root() == menu) {
			BMenu::Private(menu).EndSession();
			DetachMenu();
			menu_session::finish(NULL);
		} else {
			menu_session::remove(menu);
			DetachMenu();
		}
	}
	BWindow::Quit();
}

void MenuWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL || fMenu == NULL) {
		BWindow::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
	case B_MOUSE_MOVED: {
		// Wherever the pointer is, the menu hears of it: a press outside
		// closes it.
		if (handler != this && handler != NULL && handler != fMenu) {
			BWindow::DispatchMessage(message, handler);
			return;
		}
		BPoint where;
		if (message->FindPoint("where", &where) != B_OK)
			return;
		if (message->what == B_MOUSE_DOWN)
			fMenu->MouseDown(where);
		else if (message->what == B_MOUSE_UP)
			fMenu->MouseUp(where);
		else
			fMenu->MouseMoved(where, B_INSIDE_VIEW, NULL);
		Flush();
		return;
	}
	case B_KEY_DOWN: {
		const char* bytes;
		if (message->FindString("bytes", &bytes) == B_OK)
			fMenu->KeyDown(bytes, (int32)strlen(bytes));
		Flush();
		return;
	}
	case B_KEY_UP:
		return;
	default:
		BWindow::DispatchMessage(message, handler);
		return;
	}
}

} // namespace BPrivate
