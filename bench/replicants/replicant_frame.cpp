// replicant-frame: how long the Desktop host takes from a replicant's arrival
// to the first frame of its live view, as the display sees it, N times.
//
// With --drop TITLE the replicant arrives as a user brings it: the handle
// (BDragger) of the view in the window of that title is dragged by the
// pointer (XTest) onto the Desktop, and the clock starts when the button is
// let go. Otherwise it arrives by the shelf's scripting (create Replicant,
// the archive in "data"), and the clock starts when the request is sent.
// It stops when the server reports drawing (DAMAGE) into the Desktop window
// that shows the view's colour where the view goes, with no other window
// (the drag's picture) over that place. The replicant is then removed, and
// the place waited for to show the Desktop again.
//
//   replicant-frame ARCHIVE RRGGBB [--drop TITLE] [--runs N] [--at X,Y]
//                   [--timeout SECONDS]
//
// ARCHIVE is the view's archive (its frame gives its size); --at is where on
// the Desktop (in its window) the view goes, or for a drop where the handle
// is let go. Prints "runs N median_ms M first_ms F min_ms A max_ms B". Exit
// status 0 when every run drew, 1 otherwise, 2 for bad usage.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "XProbe.h"

namespace {

const char* const kTracker = "application/x-vnd.Be-TRAK";
const char* const kDesktopTitle = "/boot/home/Desktop";

using xprobe::find_titled;
using xprobe::ignore_errors;
using xprobe::now_ms;

struct Area {
	int x, y, width, height;
};

// Where window's left-top is on the screen.
void screen_origin(Display* display, Window window, int* x, int* y)
{
	Window child;
	XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

// Whether a window made without the window manager (the drag's picture)
// is shown over the area of window.
bool covered(Display* display, Window window, const Area& area)
{
	int originX = 0, originY = 0;
	screen_origin(display, window, &originX, &originY);
	Window root, parent, *children = NULL;
	unsigned int count = 0;
	if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
		return false;
	bool over = false;
	for (unsigned int i = 0; i < count && !over; i++) {
		XWindowAttributes a;
		if (children[i] == window || !XGetWindowAttributes(display, children[i], &a) ||
		    !a.override_redirect || a.map_state != IsViewable)
			continue;
		over = a.x < originX + area.x + area.width && a.x + a.width > originX + area.x &&
		       a.y < originY + area.y + area.height && a.y + a.height > originY + area.y;
	}
	if (children != NULL)
		XFree(children);
	return over;
}

// Whether the area of window shows the colour somewhere.
bool shows_color(Display* display, Window window, const Area& area, unsigned long rgb)
{
	XImage* image =
	    XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
	if (image == NULL)
		return false;
	bool found = false;
	for (int row = 0; row < area.height && !found; row++) {
		for (int column = 0; column < area.width && !found; column++) {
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
		poll(&ready, 1, 5);
	}
	return false;
}

status_t send(const BMessenger& target, BMessage* request, BMessage* reply)
{
	return target.SendMessage(request, reply, 5000000, 5000000);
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
	if (send(BMessenger(kTracker), &request, &reply) == B_OK)
		reply.FindMessenger("result", &shelf);
	return shelf;
}

// The frame of the view of that name in the window of title, in its
// parent's coordinates, asked of the application that shows it.
bool view_frame(const char* signature, const char* title, const char* view, BRect* frame)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Frame");
	request.AddSpecifier("View", view);
	request.AddSpecifier("Window", title);
	BMessage reply;
	return send(BMessenger(signature), &request, &reply) == B_OK &&
	       reply.FindRect("result", frame) == B_OK;
}

void pointer_to(Display* display, int x, int y)
{
	XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
	XFlush(display);
}

void pause_ms(int ms)
{
	usleep(ms * 1000);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: replicant-frame ARCHIVE RRGGBB [--drop TITLE] [--runs N] "
		                "[--at X,Y] [--timeout SECONDS]\n");
		return 2;
	}
	unsigned long color = strtoul(argv[2], NULL, 16);
	const char* source = NULL;
	int runs = 20;
	int x = 300, y = 300;
	double timeout = 10000;
	for (int i = 3; i < argc; i += 2) {
		bool known = i + 1 < argc;
		if (known && strcmp(argv[i], "--runs") == 0)
			runs = atoi(argv[i + 1]);
		else if (known && strcmp(argv[i], "--drop") == 0)
			source = argv[i + 1];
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
	const char* signature = NULL;
	const char* name = NULL;
	if (bytes.empty() || archive.Unflatten(bytes.data()) != B_OK ||
	    archive.FindRect("_frame", &frame) != B_OK ||
	    archive.FindString("add_on", &signature) != B_OK ||
	    archive.FindString("_name", &name) != B_OK) {
		fprintf(stderr, "replicant-frame: %s holds no replicant archive\n", argv[1]);
		return 2;
	}

	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "replicant-frame: cannot open the display\n");
		return 1;
	}
	XSetErrorHandler(ignore_errors);
	int damageEvent = 0, damageError = 0, xtest = 0;
	if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
	    !XTestQueryExtension(display, &xtest, &xtest, &xtest, &xtest)) {
		fprintf(stderr, "replicant-frame: the display lacks DAMAGE or XTEST\n");
		return 1;
	}
	Window window = find_titled(display, DefaultRootWindow(display), kDesktopTitle, 0);
	BMessenger shelf = desktop_shelf();
	if (window == 0 || !shelf.IsValid()) {
		fprintf(stderr, "replicant-frame: no Desktop host on this display\n");
		return 1;
	}
	int desktopX = 0, desktopY = 0;
	screen_origin(display, window, &desktopX, &desktopY);

	// A drop: the handle's middle, on the screen, and where it sits in the
	// view, which goes that far up and left of where the handle is let go.
	int handleX = 0, handleY = 0;
	BPoint inView(0, 0);
	if (source != NULL) {
		Window sourceWindow = find_titled(display, DefaultRootWindow(display), source, 0);
		BRect viewFrame, handle;
		if (sourceWindow == 0 || !view_frame(signature, source, name, &viewFrame) ||
		    !view_frame(signature, source, "_dragger_", &handle)) {
			fprintf(stderr, "replicant-frame: no window %s with a view %s and its handle\n", source,
			        name);
			return 1;
		}
		int originX = 0, originY = 0;
		screen_origin(display, sourceWindow, &originX, &originY);
		inView = BPoint(handle.left + 3, handle.top + 3);
		handleX = originX + (int)(viewFrame.left + inView.x);
		handleY = originY + (int)(viewFrame.top + inView.y);
	}
	// The middle of where the view goes: its own colour shows there.
	int left = source != NULL ? x - (int)inView.x : x;
	int top = source != NULL ? y - (int)inView.y : y;
	Area probe = {left + (int)frame.Width() / 4, top + (int)frame.Height() / 4,
	              std::max(1, (int)frame.Width() / 2), std::max(1, (int)frame.Height() / 2)};

	Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
	std::vector<double> times;
	bool allDrawn = true;
	for (int run = 0; run < runs; run++) {
		double start = 0;
		if (source != NULL) {
			// As a hand moves: press on the handle, a few steps across,
			// a moment still over the Desktop, and let go.
			pointer_to(display, handleX, handleY);
			pause_ms(50);
			XTestFakeButtonEvent(display, 1, True, CurrentTime);
			XFlush(display);
			pause_ms(30);
			const int steps = 10;
			for (int step = 1; step <= steps; step++) {
				pointer_to(display, handleX + (desktopX + x - handleX) * step / steps,
				           handleY + (desktopY + y - handleY) * step / steps);
				pause_ms(15);
			}
			pause_ms(100);
			XSync(display, False);
			XDamageSubtract(display, damage, None, None);
			start = now_ms();
			XTestFakeButtonEvent(display, 1, False, CurrentTime);
			XFlush(display);
		} else {
			BMessage create(B_CREATE_PROPERTY);
			create.AddSpecifier("Replicant");
			create.AddMessage("data", &archive);
			create.AddPoint("location", BPoint(x, y));
			XSync(display, False);
			XDamageSubtract(display, damage, None, None);
			start = now_ms();
			if (shelf.SendMessage(&create) != B_OK) {
				fprintf(stderr, "replicant-frame: the shelf took no request\n");
				return 1;
			}
		}
		double drawn = -1;
		bool look = source != NULL;
		while (drawn < 0 && now_ms() < start + timeout) {
			// The drag's picture shows the view too: it must be gone.
			if (look && !covered(display, window, probe) &&
			    shows_color(display, window, probe, color)) {
				drawn = now_ms() - start;
				break;
			}
			look = wait_for_damage(display, damageEvent, damage, start + timeout) || look;
		}
		if (drawn < 0) {
			allDrawn = false;
			fprintf(stderr, "replicant-frame: run %d: no frame within the timeout\n", run + 1);
		} else
			times.push_back(drawn);

		// What showed must be the one replicant the shelf now holds.
		BMessage count(B_COUNT_PROPERTIES);
		count.AddSpecifier("Replicant");
		BMessage counted;
		if (drawn >= 0 &&
		    (send(shelf, &count, &counted) != B_OK || counted.FindInt32("result") != 1)) {
			fprintf(stderr, "replicant-frame: run %d: the shelf does not hold one replicant\n",
			        run + 1);
			return 1;
		}

		BMessage remove(B_DELETE_PROPERTY);
		remove.AddSpecifier("Replicant", (int32)0);
		BMessage reply;
		send(shelf, &remove, &reply);
		// The Desktop shows again where the view was before the next run.
		double gone = now_ms() + timeout;
		while (shows_color(display, window, probe, color) &&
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
