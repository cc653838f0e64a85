#include "interface/private/Display.h"

#include <Font.h>

#include "app/private/CursorState.h"
#include "app/private/DisplayConnection.h"

#include <errno.h>
#include <stdio.h>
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

// Headless only when asked for: a program that cannot reach its display
// says so and ends, as X programs do, instead of running unseen.
bool wants_x11()
{
	const char* backend = getenv("BEAPI_BACKEND");
	return backend == NULL || strcmp(backend, "headless") != 0;
}

bool display_named()
{
	const char* name = getenv("DISPLAY");
	return name != NULL && name[0] != '\0';
}

[[noreturn]] void no_display()
{
	const char* program = program_invocation_short_name;
	if (display_named()) {
		fprintf(stderr, "%s: cannot open display \"%s\"\n", program, getenv("DISPLAY"));
	} else {
		const char* wayland = getenv("WAYLAND_DISPLAY");
		fprintf(stderr, "%s: cannot open display: DISPLAY is not set%s\n", program,
		        wayland != NULL && wayland[0] != '\0'
		            ? " (WAYLAND_DISPLAY is, but windows need an X server such as Xwayland)"
		            : "");
	}
	fprintf(stderr, "%s: set BEAPI_BACKEND=headless to run without a display\n", program);
	end_without_display();
}

void choose(bool x11)
{
	if (!x11)
		sDisplay = create_headless_display();
	else if (display_named())
		sDisplay = create_x11_display();
	sChosenDisplay.store(sDisplay);
}

// Connecting to an X server takes a few round trips to it: they are made on
// a thread of their own while the application registers, and the plain
// font, which the first window's views are measured with, is loaded there
// then too. The environment is read here, on the application's thread.
void connect_early()
{
	// A program that makes no window needs no display: a missing one is
	// reported by the first window.
	if (!wants_x11() || !display_named())
		return;
	try {
		std::thread([] {
			std::call_once(sChosen, choose, true);
			if (sDisplay == NULL)
				return;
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
	if (sDisplay == NULL)
		no_display();
	return sDisplay;
}

} // namespace BPrivate
