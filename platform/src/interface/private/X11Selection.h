// What the system clipboard and drag and drop on X11 both do with selections:
// answer another client's request, and take the data a conversion left in a
// property of our own window.
#ifndef _X11_SELECTION_H
#define _X11_SELECTION_H

#include <X11/Xlib.h>

#include <string>

namespace BPrivate {

// The answer to request, a refusal until the caller sets its property to
// *property once the data is there. An old client names no property: the
// target is the one.
inline XSelectionEvent selection_reply(const XSelectionRequestEvent& request, Atom* property)
{
	XSelectionEvent reply = {};
	reply.type = SelectionNotify;
	reply.display = request.display;
	reply.requestor = request.requestor;
	reply.selection = request.selection;
	reply.target = request.target;
	reply.time = request.time;
	reply.property = None;
	*property = request.property != None ? request.property : request.target;
	return reply;
}

// Reads and deletes the window's property when it holds bytes (format 8), at
// most maxBytes of them; *type is the type they were given.
inline bool take_property_bytes(::Display* display, ::Window window, Atom property, size_t maxBytes,
                                std::string* bytes, Atom* type)
{
	*type = None;
	int format = 0;
	unsigned long count = 0, left = 0;
	unsigned char* data = NULL;
	int result = XGetWindowProperty(display, window, property, 0, (long)(maxBytes / 4), True,
	                                AnyPropertyType, type, &format, &count, &left, &data);
	bool ok = result == Success && data != NULL && format == 8;
	if (ok)
		bytes->assign((const char*)data, count);
	if (data != NULL)
		XFree(data);
	return ok;
}

} // namespace BPrivate

#endif // _X11_SELECTION_H
