// replicant-frame: how long the Desktop host takes from a replicant's arrival
// to the first frame of its live view, as the display sees it. The replicant
// is added by the shelf's scripting (create Replicant, the archive in
// "data"), the clock starts at once before the request is sent, and stops
// when the server reports drawing (DAMAGE) into the Desktop window that
// shows the view's colour where the view goes. The replicant is then
// removed, and the place waited for to show the Desktop again, N times.
//
//   replicant-frame ARCHIVE RRGGBB [--runs N] [--at X,Y] [--timeout SECONDS]
//
// Prints "runs N median_ms M first_ms F min_ms A max_ms B". Exit status 0
// when every run drew, 1 otherwise, 2 for bad usage.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kTracker = "application/x-vnd.Be-TRAK";
const char* const kDesktopTitle = "/boot/home/Desktop";

double now_ms()
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int ignore_errors(Display*, XErrorEvent*)
{
	return 0;
}

Window find_titled(Display* display, Window window, const char* title, int depth)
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

// Whether the rectangle of window shows the colour somewhere.
bool shows_color(Display* display, Window window, int x, int y, int width, int height,
                 unsigned long rgb)
{
	XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
	if (image == NULL)
		return false;
	bool found = false;
	for (int row = 0; row < height && !found; row++) {
		for (int column = 0; column < width && !found; column++) {
			unsigned long p = XGetPixel(image, column, row);
			unsigned long r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
			unsigned long g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
			unsigned long b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
			found = ((r << 16) | (g << 8) | b) == rgb;
		}
	}
	XDestroyImage(image);
	return found;
}

// Waits for the server's word that something was drawn; false when the
// time ran out first.
bool wait_for_damage(Display* display, int damageEvent, Damage damage, double deadline)
{
	while (now_ms() < deadline) {
		while (XPending(display) > 0) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type == damageEvent + XDamageNotify) {
				XDamageSubtract(display, damage, None, None);
				return true;
			}
		}
		struct pollfd ready = {ConnectionNumber(display), POLLIN, 0};
		poll(&ready, 1, 20);
	}
	return false;
}

BMessenger desktop_shelf()
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Shelf");
	request.AddSpecifier("View", "PoseView");
	request.AddSpecifier("Window", kDesktopTitle);
	BMessage reply;
	BMessenger shelf;
	if (BMessenger(kTracker).SendMessage(&request, &reply, 5000000, 5000000) == B_OK)
		reply.FindMessenger("result", &shelf);
	return shelf;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: replicant-frame ARCHIVE RRGGBB [--runs N] [--at X,Y] "
		                "[--timeout SECONDS]\n");
		return 2;
	}
	unsigned long color = strtoul(argv[2], NULL, 16);
	int runs = 20;
	int x = 300, y = 300;
	double timeout = 10000;
	for (int i = 3; i < argc; i += 2) {
		bool known = i + 1 < argc;
		if (known && strcmp(argv[i], "--runs") == 0)
			runs = atoi(argv[i + 1]);
		else if (known && strcmp(argv[i], "--at") == 0)
			known = sscanf(argv[i + 1], "%d,%d", &x, &y) == 2;
		else if (known && strcmp(argv[i], "--timeout") == 0)
			timeout = atof(argv[i + 1]) * 1000;
		else
			known = false;
		if (!known || runs < 1) {
			fprintf(stderr, "replicant-frame: bad option %s\n", argv[i]);
			return 2;
		}
	}
	std::ifstream in(argv[1], std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	BMessage archive;
	BRect frame;
	if (bytes.empty() || archive.Unflatten(bytes.data()) != B_OK ||
	    archive.FindRect("_frame", &frame) != B_OK) {
		fprintf(stderr, "replicant-frame: %s holds no replicant archive\n", argv[1]);
		return 2;
	}

	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "replicant-frame: cannot open the display\n");
		return 1;
	}
	XSetErrorHandler(ignore_errors);
	int damageEvent = 0, damageError = 0;
	if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
		fprintf(stderr, "replicant-frame: the display has no DAMAGE extension\n");
		return 1;
	}
	Window window = find_titled(display, DefaultRootWindow(display), kDesktopTitle, 0);
	BMessenger shelf = desktop_shelf();
	if (window == 0 || !shelf.IsValid()) {
		fprintf(stderr, "replicant-frame: no Desktop host on this display\n");
		return 1;
	}
	Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
	// The middle of where the view goes: its own colour shows there.
	int width = std::max(1, (int)frame.Width() / 2);
	int height = std::max(1, (int)frame.Height() / 2);
	int probeX = x + (int)frame.Width() / 4;
	int probeY = y + (int)frame.Height() / 4;

	std::vector<double> times;
	bool allDrawn = true;
	for (int run = 0; run < runs; run++) {
		BMessage create(B_CREATE_PROPERTY);
		create.AddSpecifier("Replicant");
		create.AddMessage("data", &archive);
		create.AddPoint("location", BPoint(x, y));
		XSync(display, False);
		XDamageSubtract(display, damage, None, None);
		double start = now_ms();
		if (shelf.SendMessage(&create) != B_OK) {
			fprintf(stderr, "replicant-frame: the shelf took no request\n");
			return 1;
		}
		double drawn = -1;
		while (drawn < 0 && wait_for_damage(display, damageEvent, damage, start + timeout)) {
			if (shows_color(display, window, probeX, probeY, width, height, color))
				drawn = now_ms() - start;
		}
		if (drawn < 0) {
			allDrawn = false;
			fprintf(stderr, "replicant-frame: run %d: no frame within the timeout\n", run + 1);
		} else
			times.push_back(drawn);

		BMessage remove(B_DELETE_PROPERTY);
		remove.AddSpecifier("Replicant", (int32)0);
		BMessage reply;
		shelf.SendMessage(&remove, &reply, 5000000, 5000000);
		// The Desktop shows again where the view was before the next run.
		double gone = now_ms() + timeout;
		while (shows_color(display, window, probeX, probeY, width, height, color) &&
		       wait_for_damage(display, damageEvent, damage, gone)) {
		}
	}
	XDamageDestroy(display, damage);
	XCloseDisplay(display);
	if (times.empty())
		return 1;
	double first = times.front();
	std::sort(times.begin(), times.end());
	double median = times.size() % 2 == 1
	                    ? times[times.size() / 2]
	                    : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
	printf("runs %d median_ms %.1f first_ms %.1f min_ms %.1f max_ms %.1f\n", (int)times.size(),
	       median, first, times.front(), times.back());
	return allDrawn ? 0 : 1;
}
