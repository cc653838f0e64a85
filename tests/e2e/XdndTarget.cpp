// xdnd-target: another X client taking drops, as file managers and editors
// do, speaking the XDND protocol (version 5) as the target:
//   xdnd-target TITLE X Y WIDTH HEIGHT TYPE
// shows a window with that title and frame, accepts a drag that offers TYPE,
// asks for the data in that type at the drop, prints "got TYPE: DATA" and
// tells the source it is finished. Exit status 0 after one drop, 1 on bad
// usage or no display, 4 when no drop came in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "XdndPeer.h"

namespace {

Display* sDisplay;

void send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
	xdnd_peer::send(sDisplay, to, to, type, l0, l1, l2, l3, l4);
}

// Whether the source offers type: in its message, or in its type list.
bool offers(const XClientMessageEvent& enter, Atom type, Atom typeList)
{
	if ((enter.data.l[1] & 1) == 0)
		return enter.data.l[2] == (long)type || enter.data.l[3] == (long)type ||
		       enter.data.l[4] == (long)type;
	std::vector<long> offered =
	    xdnd_peer::longs(sDisplay, (Window)enter.data.l[0], typeList, XA_ATOM, 64);
	return std::find(offered.begin(), offered.end(), (long)type) != offered.end();
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 7) {
		fprintf(stderr, "usage: xdnd-target TITLE X Y WIDTH HEIGHT TYPE\n");
		return 1;
	}
	sDisplay = XOpenDisplay(NULL);
	if (sDisplay == NULL) {
		fprintf(stderr, "xdnd-target: cannot open display\n");
		return 1;
	}
	int x = atoi(argv[2]), y = atoi(argv[3]), width = atoi(argv[4]), height = atoi(argv[5]);
	Atom aware = XInternAtom(sDisplay, "XdndAware", False);
	Atom enter = XInternAtom(sDisplay, "XdndEnter", False);
	Atom position = XInternAtom(sDisplay, "XdndPosition", False);
	Atom status = XInternAtom(sDisplay, "XdndStatus", False);
	Atom leave = XInternAtom(sDisplay, "XdndLeave", False);
	Atom drop = XInternAtom(sDisplay, "XdndDrop", False);
	Atom finished = XInternAtom(sDisplay, "XdndFinished", False);
	Atom selection = XInternAtom(sDisplay, "XdndSelection", False);
	Atom copy = XInternAtom(sDisplay, "XdndActionCopy", False);
	Atom typeList = XInternAtom(sDisplay, "XdndTypeList", False);
	Atom property = XInternAtom(sDisplay, "XDND_TARGET_DATA", False);
	Atom type = XInternAtom(sDisplay, argv[6], False);

	Window root = DefaultRootWindow(sDisplay);
	Window window = XCreateSimpleWindow(sDisplay, root, x, y, width, height, 0, 0, 0xc0ffc0);
	XStoreName(sDisplay, window, argv[1]);
	XSizeHints hints = {};
	hints.flags = USPosition | PPosition;
	hints.x = x;
	hints.y = y;
	XSetWMNormalHints(sDisplay, window, &hints);
	long version = 5;
	XChangeProperty(sDisplay, window, aware, XA_ATOM, 32, PropModeReplace, (unsigned char*)&version,
	                1);
	XMapWindow(sDisplay, window);
	XFlush(sDisplay);

	Window source = None;
	bool wanted = false;
	time_t deadline = time(NULL) + 60;
	XEvent event;
	while (xdnd_peer::next_event(sDisplay, deadline, &event)) {
		if (event.type == ClientMessage && event.xclient.message_type == enter) {
			source = (Window)event.xclient.data.l[0];
			wanted = offers(event.xclient, type, typeList);
		} else if (event.type == ClientMessage && event.xclient.message_type == position) {
			send(source, status, (long)window, wanted ? 1 : 0, 0, 0, wanted ? (long)copy : None);
		} else if (event.type == ClientMessage && event.xclient.message_type == leave) {
			source = None;
		} else if (event.type == ClientMessage && event.xclient.message_type == drop) {
			XConvertSelection(sDisplay, selection, type, property, window,
			                  (Time)event.xclient.data.l[2]);
			XFlush(sDisplay);
		} else if (event.type == SelectionNotify && event.xselection.property != None) {
			Atom actual;
			int format;
			unsigned long count, left;
			unsigned char* data = NULL;
			std::string text;
			if (XGetWindowProperty(sDisplay, window, property, 0, 1 << 20, True, AnyPropertyType,
			                       &actual, &format, &count, &left, &data) == Success &&
			    data != NULL)
				text.assign((const char*)data, count);
			if (data != NULL)
				XFree(data);
			printf("got %s: %s\n", argv[6], text.c_str());
			fflush(stdout);
			send(source, finished, (long)window, 1, (long)copy, 0, 0);
			return 0;
		}
	}
	fprintf(stderr, "xdnd-target: no drop came\n");
	return 4;
}
