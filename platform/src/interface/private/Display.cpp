#include "Display.h"

#include <Font.h>

#include "app/private/CursorState.h"
#include "app/private/DisplayConnection.h"

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace BPrivate {

namespace {

std::once_flag sChosen;
Display* sDisplay = NULL;
// The display once chosen, for threads that must not make one.
std::atomic<Display*> sChosenDisplay(nullptr);

bool wants_x11()
{
	const char* backend = getenv("BEAPI_BACKEND");
	if (backend != NULL && strcmp(backend, "headless") == 0)
		return false;
	const char* name = getenv("DISPLAY");
	return name != NULL && name[0] != '\0';
}

void choose(bool x11)
{
	if (x11)
		sDisplay = create_x11_display();
	if (sDisplay == NULL)
		sDisplay = create_headless_display();
	sChosenDisplay.store(sDisplay);
}

// Connecting to an X server takes a few round trips to it: they are made on
// a thread of their own while the application registers, and the plain
// font, which the first window's views are measured with, is loaded there
// then too. The environment is read here, on the application's thread.
void connect_early()
{
	if (!wants_x11())
		return;
	try {
		std::thread([] {
			std::call_once(sChosen, choose, true);
			font_height height;
			be_plain_font->GetHeight(&height);
		}).detach();
	} catch (const std::system_error&) {
		// No thread: the first window connects.
	}
}

[[maybe_unused]] const bool sConnectsEarly = (set_display_connect_hook(connect_early), true);

// A program that never made a window has no display to tell.
void cursor_changed()
{
	if (Display* display = sChosenDisplay.load())
		display->CursorChanged();
}

[[maybe_unused]] const bool sFollowsCursor = (set_cursor_changed_hook(cursor_changed), true);

} // namespace

Display* Display::Default()
{
	std::call_once(sChosen, [] { choose(wants_x11()); });
	return sDisplay;
}

} // namespace BPrivate
