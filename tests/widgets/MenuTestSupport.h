// Waiting for the menus a test opens on the headless display, and clicking in
// them, for the tests of menus and of the controls that open one.
#ifndef MENU_TEST_SUPPORT_H
#define MENU_TEST_SUPPORT_H

#include <MenuBar.h>
#include <MenuField.h>
#include <OS.h>
#include <Window.h>

#include "interface/private/MenuTracking.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <string.h>

#include "WidgetTestSupport.h"
#include "interface/private/TestHooks.h"

namespace widget_test {

// The window of the deepest open menu once it is not `previous` and, when
// title is given, bears that title (a window that went may leave its address
// to the next one), or NULL when none opens.
inline BWindow* wait_for_menu_window(BWindow* previous = NULL, const char* title = NULL)
{
	for (int i = 0; i < 2000; i++) {
		BWindow* window = BPrivate::open_menu_window();
		if (window != NULL && window != previous && !window->IsHidden() &&
		    (title == NULL || strcmp(window->Title(), title) == 0)) {
			// Its thread runs once it has drawn.
			BPrivate::update_window_now(window);
			return window;
		}
		snooze(5000);
	}
	return NULL;
}

inline BWindow* wait_for_menu_window_titled(const char* title)
{
	return wait_for_menu_window(NULL, title);
}

// Whether every menu has closed and its session ended.
inline bool wait_until_no_menu()
{
	for (int i = 0; i < 2000; i++) {
		if (!BPrivate::menu_session::active() && BPrivate::open_menu_window() == NULL)
			return true;
		snooze(5000);
	}
	return false;
}

// A move to where, then a press and release of the primary button there.
inline void click(BWindow* window, BPoint where)
{
	ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(window, where, 0));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(window, where, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(window, where, 0, false));
}

// A window for a menu field or a control that holds one; every menu has
// closed before the window goes.
class MenuWindowTest : public ::testing::Test {
protected:
	// Opens the window with that title and adds view to it.
	void Open(const char* title, BView* view)
	{
		fWindow = open_window(BRect(100, 100, 399, 299), title);
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		fWindow->AddChild(view);
		fWindow->Unlock();
	}
	void TearDown() override
	{
		EXPECT_TRUE(wait_until_no_menu());
		close_window(fWindow);
	}

	// The middle of the field's title, in the window's coordinates.
	BPoint FieldTitleInWindow(BMenuField* field)
	{
		fWindow->Lock();
		BMenuBar* bar = field->MenuBar();
		BPoint where = bar->ConvertToScreen(center_of(bar->ItemAt(0)->Frame()));
		fWindow->ConvertFromScreen(&where);
		fWindow->Unlock();
		return where;
	}

	RecordingWindow* fWindow = NULL;
};

} // namespace widget_test

#endif // MENU_TEST_SUPPORT_H
