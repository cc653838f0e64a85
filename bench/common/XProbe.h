#ifndef KESTO_BENCH_X_PROBE_H
#define KESTO_BENCH_X_PROBE_H

// What the probes that watch a window on the X server share: a clock, an
// error handler that lets a vanished window pass, and a window found by its
// title. Header-only.

#include <X11/Xlib.h>

#include <string.h>
#include <time.h>

namespace xprobe {

inline double now_ms()
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

inline int ignore_errors(Display*, XErrorEvent*)
{
	return 0;
}

// The window below window (at most four levels down) with that title, or 0.
inline Window find_titled(Display* display, Window window, const char* title, int depth = 0)
{
	char* name = NULL;
	if (XFetchName(display, window, &name) && name != NULL) {
		bool same = strcmp(name, title) == 0;
		XFree(name);
		if (same)
			return window;
	}
	if (depth > 3)
		return 0;
	Window root, parent, *children = NULL;
	unsigned int count = 0;
	if (!XQueryTree(display, window, &root, &parent, &children, &count))
		return 0;
	Window found = 0;
	for (unsigned int i = 0; i < count && found == 0; i++)
		found = find_titled(display, children[i], title, depth + 1);
	if (children != NULL)
		XFree(children);
	return found;
}

} // namespace xprobe

#endif // KESTO_BENCH_X_PROBE_H
