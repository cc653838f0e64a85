// xdnd-source: another X client dragging data onto a window, as file managers
// and editors do, speaking the XDND protocol (version 5) as the source:
//   xdnd-source X Y TYPE DATA
// puts the pointer at the root position X, Y, finds the XDND-aware window
// there (through its proxy when it names one), offers DATA as TYPE, drops
// once the target accepts, hands over the data and waits for the target to
// finish. Exit status 0 when the target took the drop, 1 on bad usage or no
// display, 2 when no aware window is there, 3 when the target refused, 4 when
// it did not answer in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "XdndPeer.h"

namespace {

Display* sDisplay;
Atom sAware, sProxy, sEnter, sPosition, sStatus, sDrop, sFinished, sSelection, sCopy, sTargets;

std::vector<long> longs(Window window, Atom property, Atom type)
{
	return xdnd_peer::longs(sDisplay, window, property, type, 16);
}

// The aware window at x, y, descending from the root as the protocol says.
Window find_target(int x, int y, long* version)
{
	Window root = DefaultRootWindow(sDisplay), window = root;
	for (int depth = 0; depth < 32; depth++) {
		int cx, cy;
		Window child = None;
		if (!XTranslateCoordinates(sDisplay, root, window, x, y, &cx, &cy, &child))
			return None;
		if (window != root) {
			std::vector<long> aware = longs(window, sAware, XA_ATOM);
			if (!aware.empty()) {
				*version = aware[0];
				return window;
			}
		}
		if (child == None)
			return None;
		window = child;
	}
	return None;
}

void send(Window to, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
	xdnd_peer::send(sDisplay, to, target, type, l0, l1, l2, l3, l4);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 5) {
		fprintf(stderr, "usage: xdnd-source X Y TYPE DATA\n");
		return 1;
	}
	int x = atoi(argv[1]), y = atoi(argv[2]);
	std::string data = argv[4];
	sDisplay = XOpenDisplay(NULL);
	if (sDisplay == NULL) {
		fprintf(stderr, "xdnd-source: cannot open display\n");
		return 1;
	}
	sAware = XInternAtom(sDisplay, "XdndAware", False);
	sProxy = XInternAtom(sDisplay, "XdndProxy", False);
	sEnter = XInternAtom(sDisplay, "XdndEnter", False);
	sPosition = XInternAtom(sDisplay, "XdndPosition", False);
	sStatus = XInternAtom(sDisplay, "XdndStatus", False);
	sDrop = XInternAtom(sDisplay, "XdndDrop", False);
	sFinished = XInternAtom(sDisplay, "XdndFinished", False);
	sSelection = XInternAtom(sDisplay, "XdndSelection", False);
	sCopy = XInternAtom(sDisplay, "XdndActionCopy", False);
	sTargets = XInternAtom(sDisplay, "TARGETS", False);
	Atom type = XInternAtom(sDisplay, argv[3], False);

	Window root = DefaultRootWindow(sDisplay);
	Window source = XCreateSimpleWindow(sDisplay, root, -10, -10, 1, 1, 0, 0, 0);
	XWarpPointer(sDisplay, None, root, 0, 0, 0, 0, x, y);
	long version = 0;
	Window target = find_target(x, y, &version);
	if (target == None) {
		fprintf(stderr, "xdnd-source: no XDND-aware window at %d, %d\n", x, y);
		return 2;
	}
	Window to = target;
	std::vector<long> proxy = longs(target, sProxy, XA_WINDOW);
	if (!proxy.empty()) {
		std::vector<long> own = longs((Window)proxy[0], sProxy, XA_WINDOW);
		if (!own.empty() && own[0] == proxy[0])
			to = (Window)proxy[0];
	}
	if (version > 5)
		version = 5;
	XSetSelectionOwner(sDisplay, sSelection, source, CurrentTime);
	send(to, target, sEnter, (long)source, version << 24, (long)type, None, None);
	send(to, target, sPosition, (long)source, 0, ((long)x << 16) | y, CurrentTime, (long)sCopy);

	bool dropped = false;
	time_t deadline = time(NULL) + 20;
	XEvent event;
	while (xdnd_peer::next_event(sDisplay, deadline, &event)) {
		if (event.type == ClientMessage && event.xclient.message_type == sStatus) {
			if ((event.xclient.data.l[1] & 1) == 0) {
				fprintf(stderr, "xdnd-source: the target refuses the drag\n");
				return 3;
			}
			if (!dropped) {
				dropped = true;
				send(to, target, sDrop, (long)source, 0, CurrentTime, 0, 0);
			}
		} else if (event.type == ClientMessage && event.xclient.message_type == sFinished) {
			bool accepted = (event.xclient.data.l[1] & 1) != 0;
			fprintf(stderr, "xdnd-source: finished, %s\n", accepted ? "taken" : "refused");
			return accepted ? 0 : 3;
		} else if (event.type == SelectionRequest) {
			const XSelectionRequestEvent& request = event.xselectionrequest;
			XSelectionEvent reply = {};
			reply.type = SelectionNotify;
			reply.requestor = request.requestor;
			reply.selection = request.selection;
			reply.target = request.target;
			reply.time = request.time;
			reply.property = None;
			Atom property = request.property != None ? request.property : request.target;
			if (request.target == type) {
				XChangeProperty(sDisplay, request.requestor, property, type, 8, PropModeReplace,
				                (const unsigned char*)data.data(), (int)data.size());
				reply.property = property;
			} else if (request.target == sTargets) {
				Atom targets[2] = {sTargets, type};
				XChangeProperty(sDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
				                (unsigned char*)targets, 2);
				reply.property = property;
			}
			XSendEvent(sDisplay, request.requestor, False, NoEventMask, (XEvent*)&reply);
			XFlush(sDisplay);
		}
	}
	fprintf(stderr, "xdnd-source: the target did not answer\n");
	return 4;
}
