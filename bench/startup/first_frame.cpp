// first-frame: starts a program and reports how long it takes until its
// window is on the screen (mapped) and until its first frame is drawn (a
// pixel of a given colour shows in the window). The program is left running;
// its process id is printed so that the caller can look at it and stop it.
//
//   first-frame TITLE RRGGBB [--timeout SECONDS] -- PROGRAM [ARGUMENT...]
//
// Prints one line: "pid <pid> mapped_ms <ms> frame_ms <ms>". Exit status 0
// when the frame was seen, 1 when the time ran out, 2 for bad usage.
//
// The probe must not slow down the server it measures: it waits for the
// server's events (windows made and mapped, titles set, and with the DAMAGE
// extension every drawing into the window) and reads the window's pixels only
// when something was drawn there. Without DAMAGE it looks every 10 ms.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "XProbe.h"

namespace {

using xprobe::find_titled;
using xprobe::ignore_errors;
using xprobe::now_ms;

bool shows_color(Display* display, Window window, unsigned long rgb)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
		return false;
	XImage* image =
	    XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if (image == NULL)
		return false;
	bool found = false;
	for (int y = 0; y < attributes.height && !found; y++) {
		for (int x = 0; x < attributes.width && !found; x++) {
			unsigned long p = XGetPixel(image, x, y);
			unsigned long r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
			unsigned long g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
			unsigned long b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
			found = ((r << 16) | (g << 8) | b) == rgb;
		}
	}
	XDestroyImage(image);
	return found;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 5) {
		fprintf(stderr,
		        "usage: first-frame TITLE RRGGBB [--timeout SECONDS] -- PROGRAM [ARG...]\n");
		return 2;
	}
	const char* title = argv[1];
	unsigned long color = strtoul(argv[2], NULL, 16);
	double timeout = 30000;
	int i = 3;
	if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
		timeout = atof(argv[i + 1]) * 1000;
		i += 2;
	}
	if (i >= argc || strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
		fprintf(stderr, "first-frame: give the program after --\n");
		return 2;
	}
	char** program = argv + i + 1;

	Display* display = XOpenDisplay(NULL);
	if (display == NULL) {
		fprintf(stderr, "first-frame: cannot open the display\n");
		return 1;
	}
	XSetErrorHandler(ignore_errors);
	Window root = DefaultRootWindow(display);
	// New windows, maps and reparenting anywhere below the root wake the
	// loop; titles are read then.
	XSelectInput(display, root, SubstructureNotifyMask);

	double start = now_ms();
	pid_t pid = fork();
	if (pid < 0) {
		perror("first-frame: fork");
		return 1;
	}
	if (pid == 0) {
		// The program's output is not ours: our caller reads only our line.
		freopen("/dev/null", "w", stdout);
		execvp(program[0], program);
		fprintf(stderr, "first-frame: cannot run %s\n", program[0]);
		_exit(127);
	}

	double mapped = -1;
	double frame = -1;
	Window window = 0;
	int damageEvent = 0, damageError = 0;
	bool hasDamage = XDamageQueryExtension(display, &damageEvent, &damageError);
	Damage damage = 0;
	bool drawn = true; // look once when the window is found
	while (now_ms() - start < timeout) {
		if (window == 0) {
			window = find_titled(display, root, title, 0);
			if (window != 0) {
				XSelectInput(display, window, StructureNotifyMask);
				if (hasDamage)
					damage = XDamageCreate(display, window, XDamageReportNonEmpty);
				drawn = true;
			}
		}
		if (window != 0) {
			XWindowAttributes attributes;
			if (mapped < 0 && XGetWindowAttributes(display, window, &attributes) &&
			    attributes.map_state == IsViewable)
				mapped = now_ms() - start;
			if (mapped >= 0 && drawn) {
				drawn = false;
				if (shows_color(display, window, color)) {
					frame = now_ms() - start;
					break;
				}
			}
		}
		// Waits for the server to say something happened.
		XFlush(display);
		if (XPending(display) == 0) {
			struct pollfd ready = {ConnectionNumber(display), POLLIN, 0};
			poll(&ready, 1, hasDamage ? 20 : 10);
			if (!hasDamage)
				drawn = true;
		}
		while (XPending(display) > 0) {
			XEvent event;
			XNextEvent(display, &event);
			if (hasDamage && event.type == damageEvent + XDamageNotify) {
				XDamageSubtract(display, damage, None, None);
				drawn = true;
			}
		}
	}
	if (damage != 0)
		XDamageDestroy(display, damage);
	printf("pid %d mapped_ms %.1f frame_ms %.1f\n", (int)pid, mapped, frame);
	XCloseDisplay(display);
	return frame >= 0 ? 0 : 1;
}
