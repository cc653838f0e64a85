#include "X11Ping.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <time.h>

namespace {

long long now_microseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

} // namespace

bool window_answers_ping(unsigned long window, long long timeoutMicroseconds)
{
	Display* x = XOpenDisplay(NULL);
	if (x == NULL)
		return false;
	Window root = DefaultRootWindow(x);
	XSelectInput(x, root, SubstructureNotifyMask);
	const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
	const long stamp = 4711;
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)ping;
	event.xclient.data.l[1] = stamp;
	event.xclient.data.l[2] = (long)window;
	XSendEvent(x, window, False, NoEventMask, &event);
	XFlush(x);
	bool answered = false;
	const long long end = now_microseconds() + timeoutMicroseconds;
	while (!answered && now_microseconds() < end) {
		while (!answered && XPending(x) > 0) {
			XEvent got;
			XNextEvent(x, &got);
			answered = got.type == ClientMessage && got.xclient.window == root &&
			           got.xclient.data.l[0] == (long)ping && got.xclient.data.l[1] == stamp &&
			           (Window)got.xclient.data.l[2] == window;
		}
		struct pollfd server = {ConnectionNumber(x), POLLIN, 0};
		poll(&server, 1, 50);
	}
	XCloseDisplay(x);
	return answered;
}
