// What the two XDND peers used by the end-to-end tests (xdnd-source and
// xdnd-target) both do: send the protocol's client messages, read a window's
// property of 32-bit values, and wait for the next event until a deadline.
#ifndef XDND_PEER_H
#define XDND_PEER_H

#include <X11/Xlib.h>

#include <poll.h>
#include <time.h>

#include <vector>

namespace xdnd_peer {

// A client message of format 32 about window, sent to the window to (which
// differs from window when the target names a proxy).
inline void send(Display* display, Window to, Window window, Atom type, long l0, long l1, long l2,
                 long l3, long l4)
{
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = type;
	event.xclient.format = 32;
	long values[5] = {l0, l1, l2, l3, l4};
	for (int i = 0; i < 5; i++)
		event.xclient.data.l[i] = values[i];
	XSendEvent(display, to, False, NoEventMask, &event);
	XFlush(display);
}

// Up to length values of the window's property when it is of type and of
// format 32; none otherwise.
inline std::vector<long> longs(Display* display, Window window, Atom property, Atom type,
                               long length)
{
	std::vector<long> values;
	Atom actual;
	int format;
	unsigned long count, left;
	unsigned char* data = NULL;
	if (XGetWindowProperty(display, window, property, 0, length, False, type, &actual, &format,
	                       &count, &left, &data) == Success &&
	    data != NULL && format == 32)
		values.assign((long*)data, (long*)data + count);
	if (data != NULL)
		XFree(data);
	return values;
}

// Waits for the next event; false once the deadline has passed with none.
inline bool next_event(Display* display, time_t deadline, XEvent* event)
{
	struct pollfd server = {ConnectionNumber(display), POLLIN, 0};
	while (time(NULL) < deadline) {
		if (XPending(display) == 0) {
			poll(&server, 1, 200);
			continue;
		}
		XNextEvent(display, event);
		return true;
	}
	return false;
}

} // namespace xdnd_peer

#endif // XDND_PEER_H
