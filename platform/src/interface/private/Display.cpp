#include "Display.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>

namespace BPrivate {

Display* Display::Default()
{
	static std::once_flag once;
	static Display* display = NULL;
	std::call_once(once, [] {
		const char* backend = getenv("BEAPI_BACKEND");
		bool headless = backend != NULL && strcmp(backend, "headless") == 0;
		const char* name = getenv("DISPLAY");
		if (!headless && name != NULL && name[0] != '\0')
			display = create_x11_display();
		if (display == NULL)
			display = create_headless_display();
	});
	return display;
}

} // namespace BPrivate
