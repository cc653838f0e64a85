#include "interface/private/X11DragAndDrop.h"

#include <Bitmap.h>
#include <Messenger.h>
#include <Window.h>

#include "interface/private/DragSession.h"
#include "interface/private/X11HangUp.h"
#include "interface/private/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace BPrivate {

namespace {

const long kXdndVersion = 5;
// What one answer may carry: more is cut (no incremental transfers).
const long kMaxData = 16 * 1024 * 1024;

class X11DragAndDrop : public DragTransport {
public:
	bool Open(int scale)
	{
		fScale = scale > 0 ? scale : 1;
		fDisplay = XOpenDisplay(NULL);
		if (fDisplay == NULL)
			return false;
		// A server that goes ends the application through its own
		// connection; this one only stops.
		XSetIOErrorExitHandler(fDisplay, _IOErrorExit, this);
		// Other clients' windows come and go while they are looked at: an
		// error on this connection is a window gone, and is let be; errors on
		// the others are handled as before.
		sOurs.store(fDisplay);
		sPreviousHandler = XSetErrorHandler(_Error);
		// Requests of other threads may read events into Xlib's queue while
		// the thread sleeps on the socket: each wakes it.
		fWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
		sFollowed.store(this);
		XSetAfterFunction(fDisplay, _AfterRequest);
		const char* names[] = {"XdndAware",       "XdndProxy",    "XdndEnter",      "XdndPosition",
		                       "XdndStatus",      "XdndLeave",    "XdndDrop",       "XdndFinished",
		                       "XdndSelection",   "XdndTypeList", "XdndActionCopy", "TARGETS",
		                       "_BEAPI_DROP_DATA"};
		Atom atoms[13] = {};
		XInternAtoms(fDisplay, (char**)names, 13, False, atoms);
		fAware = atoms[0];
		fProxy = atoms[1];
		fEnter = atoms[2];
		fPosition = atoms[3];
		fStatus = atoms[4];
		fLeave = atoms[5];
		fDrop = atoms[6];
		fFinished = atoms[7];
		fSelection = atoms[8];
		fTypeList = atoms[9];
		fActionCopy = atoms[10];
		fTargets = atoms[11];
		fProperty = atoms[12];
		for (const char* const* type = drop_mime_types(); *type != NULL; type++)
			fTypes.push_back(XInternAtom(fDisplay, *type, False));

		XSetWindowAttributes attributes = {};
		fWindow = XCreateWindow(fDisplay, DefaultRootWindow(fDisplay), -10, -10, 1, 1, 0, 0,
		                        InputOnly, CopyFromParent, 0, &attributes);
		// The proxy names itself, as the protocol asks of a proxy.
		XChangeProperty(fDisplay, fWindow, fProxy, XA_WINDOW, 32, PropModeReplace,
		                (unsigned char*)&fWindow, 1);
		long version = kXdndVersion;
		XChangeProperty(fDisplay, fWindow, fAware, XA_ATOM, 32, PropModeReplace,
		                (unsigned char*)&version, 1);
		XFlush(fDisplay);
		std::thread(&X11DragAndDrop::_Run, this).detach();
		return true;
	}

	void WindowAdded(::Window window, BWindow* owner)
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fWindows[window] = BMessenger(owner);
		}
		if (IsLost())
			return;
		long version = kXdndVersion;
		XChangeProperty(fDisplay, window, fAware, XA_ATOM, 32, PropModeReplace,
		                (unsigned char*)&version, 1);
		XChangeProperty(fDisplay, window, fProxy, XA_WINDOW, 32, PropModeReplace,
		                (unsigned char*)&fWindow, 1);
		XFlush(fDisplay);
	}

	void WindowRemoved(::Window window)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fWindows.erase(window);
	}

	bool Forward(const XClientMessageEvent& event)
	{
		Atom type = event.message_type;
		if (type != fEnter && type != fPosition && type != fLeave && type != fDrop)
			return false;
		if (IsLost())
			return true;
		XEvent copy = {};
		copy.xclient = event;
		XSendEvent(fDisplay, fWindow, False, NoEventMask, &copy);
		XFlush(fDisplay);
		return true;
	}

	// #pragma mark - one of ours drags

	void Begin(const DragState& drag) override
	{
		if (IsLost())
			return;
		std::lock_guard<std::mutex> guard(fLock);
		_LeaveTarget();
		_HidePicture();
		fOut = Outgoing();
		_ShowPicture(drag);
		fOut.active = true;
		flatten_drag(drag, &fOut.bytes);
		fOut.offered.push_back(fTypes[0]);
		if (uri_list_from_message(drag.message, &fOut.uriList))
			fOut.offered.push_back(fTypes[1]);
		if (text_from_message(drag.message, &fOut.text)) {
			for (size_t i = 2; i < fTypes.size(); i++)
				fOut.offered.push_back(fTypes[i]);
		}
		XChangeProperty(fDisplay, fWindow, fTypeList, XA_ATOM, 32, PropModeReplace,
		                (unsigned char*)fOut.offered.data(), (int)fOut.offered.size());
		XSetSelectionOwner(fDisplay, fSelection, fWindow, CurrentTime);
		XFlush(fDisplay);
	}

	void Moved(const DragState&, BPoint screen) override
	{
		if (IsLost())
			return;
		int x = (int)(screen.x * fScale), y = (int)(screen.y * fScale);
		_MovePicture(x, y);
		::Window proxy = None;
		long version = 0;
		::Window target = _FindAware(x, y, &proxy, &version);
		std::lock_guard<std::mutex> guard(fLock);
		if (!fOut.active)
			return;
		if (target != fOut.target) {
			_LeaveTarget();
			fOut.target = target;
			fOut.proxy = proxy;
			fOut.version = std::min(version, kXdndVersion);
			if (target != None && fOut.version >= 3) {
				long types[3] = {None, None, None};
				for (size_t i = 0; i < 3 && i < fOut.offered.size(); i++)
					types[i] = (long)fOut.offered[i];
				_Send(target, proxy, fEnter, (long)fWindow,
				      (fOut.version << 24) | (fOut.offered.size() > 3 ? 1 : 0), types[0], types[1],
				      types[2]);
			} else
				fOut.target = None;
		}
		if (fOut.target == None)
			return;
		fOut.x = x;
		fOut.y = y;
		// One position at a time: the next goes once its status came.
		if (fOut.waiting) {
			fOut.movedSince = true;
			return;
		}
		_SendPosition();
	}

	void Released(const DragState& drag, BPoint screen) override
	{
		if (IsLost())
			return;
		Moved(drag, screen);
		std::lock_guard<std::mutex> guard(fLock);
		if (!fOut.active)
			return;
		fOut.released = true;
		_HidePicture();
		if (!fOut.waiting && !fOut.movedSince)
			_DropOrLeave();
		XFlush(fDisplay);
	}

private:
	struct Outgoing {
		bool active = false;
		std::string bytes, uriList, text;
		std::vector<Atom> offered;
		::Window target = None, proxy = None;
		long version = 0;
		int x = 0, y = 0;
		bool waiting = false, movedSince = false, accepted = false, released = false;
	};

	struct Incoming {
		::Window source = None;
		::Window target = None;
		std::vector<Atom> types;
		BPoint screen;
		// Our own message, fetched when the drag came in.
		bool fetching = false;
		bool haveMessage = false;
		BMessage message;
		BMessenger replyTo;
		BPoint offset;
		bool dropped = false;
		Time dropTime = CurrentTime;
		Atom requested = None;
	};

	// #pragma mark - source side, under fLock

	void _Send(::Window target, ::Window proxy, Atom type, long l0, long l1 = 0, long l2 = 0,
	           long l3 = 0, long l4 = 0)
	{
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.display = fDisplay;
		event.xclient.window = target;
		event.xclient.message_type = type;
		event.xclient.format = 32;
		event.xclient.data.l[0] = l0;
		event.xclient.data.l[1] = l1;
		event.xclient.data.l[2] = l2;
		event.xclient.data.l[3] = l3;
		event.xclient.data.l[4] = l4;
		XSendEvent(fDisplay, proxy != None ? proxy : target, False, NoEventMask, &event);
		XFlush(fDisplay);
	}

	void _SendPosition()
	{
		fOut.waiting = true;
		fOut.movedSince = false;
		_Send(fOut.target, fOut.proxy, fPosition, (long)fWindow, 0,
		      ((long)fOut.x << 16) | (fOut.y & 0xffff), CurrentTime, (long)fActionCopy);
	}

	void _LeaveTarget()
	{
		if (fOut.target != None)
			_Send(fOut.target, fOut.proxy, fLeave, (long)fWindow);
		fOut.target = None;
		fOut.proxy = None;
		fOut.waiting = fOut.movedSince = fOut.accepted = false;
	}

	void _DropOrLeave()
	{
		if (fOut.target != None && fOut.accepted) {
			_Send(fOut.target, fOut.proxy, fDrop, (long)fWindow, 0, CurrentTime);
			// The selection stays ours until the target has taken the data.
			fOut.target = None;
			fOut.released = false;
			return;
		}
		_LeaveTarget();
		fOut = Outgoing();
	}

	void _Status(const XClientMessageEvent& event)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fOut.active || (::Window)event.data.l[0] != fOut.target)
			return;
		fOut.waiting = false;
		fOut.accepted = (event.data.l[1] & 1) != 0;
		if (fOut.movedSince)
			_SendPosition();
		else if (fOut.released)
			_DropOrLeave();
	}

	// The picture of what is dragged, in a window of its own that follows
	// the pointer, the pointer where it was in the picture.
	void _ShowPicture(const DragState& drag)
	{
		BBitmap* image = drag.image.get();
		if (image == NULL || DefaultDepth(fDisplay, DefaultScreen(fDisplay)) < 24 ||
		    (image->ColorSpace() != B_RGB32 && image->ColorSpace() != B_RGBA32))
			return;
		int width = (image->Bounds().IntegerWidth() + 1) * fScale;
		int height = (image->Bounds().IntegerHeight() + 1) * fScale;
		if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
			return;
		std::vector<uint32> pixels(size_t(width) * height);
		const uint8* bits = (const uint8*)image->Bits();
		for (int y = 0; y < height; y++) {
			const uint32* row = (const uint32*)(bits + size_t(y / fScale) * image->BytesPerRow());
			for (int x = 0; x < width; x++)
				pixels[size_t(y) * width + x] = row[x / fScale];
		}
		::Window root = DefaultRootWindow(fDisplay);
		int screen = DefaultScreen(fDisplay);
		fPictureMap = XCreatePixmap(fDisplay, root, width, height, DefaultDepth(fDisplay, screen));
		GC gc = XCreateGC(fDisplay, fPictureMap, 0, NULL);
		XImage* ximage =
		    XCreateImage(fDisplay, DefaultVisual(fDisplay, screen), DefaultDepth(fDisplay, screen),
		                 ZPixmap, 0, (char*)pixels.data(), width, height, 32, width * 4);
		if (ximage != NULL) {
			XPutImage(fDisplay, fPictureMap, gc, ximage, 0, 0, 0, 0, width, height);
			ximage->data = NULL;
			XDestroyImage(ximage);
		}
		XFreeGC(fDisplay, gc);
		XSetWindowAttributes attributes = {};
		attributes.override_redirect = True;
		attributes.save_under = True;
		attributes.background_pixmap = fPictureMap;
		fPicture = XCreateWindow(fDisplay, root, -width, -height, width, height, 0, CopyFromParent,
		                         InputOutput, CopyFromParent,
		                         CWOverrideRedirect | CWSaveUnder | CWBackPixmap, &attributes);
		fPictureOffsetX = (int)(drag.offset.x * fScale);
		fPictureOffsetY = (int)(drag.offset.y * fScale);
		fPictureShown = false;
	}

	void _MovePicture(int x, int y)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fPicture == None)
			return;
		XMoveWindow(fDisplay, fPicture, x - fPictureOffsetX, y - fPictureOffsetY);
		if (!fPictureShown) {
			XMapRaised(fDisplay, fPicture);
			fPictureShown = true;
		}
		XFlush(fDisplay);
	}

	void _HidePicture()
	{
		if (fPicture != None)
			XDestroyWindow(fDisplay, fPicture);
		if (fPictureMap != None)
			XFreePixmap(fDisplay, fPictureMap);
		fPicture = None;
		fPictureMap = None;
	}

	// The XDND-aware top-level window at the root position x, y, and its
	// proxy, as the protocol finds them; None when there is none. The
	// picture of the drag, under the pointer, is looked through.
	::Window _FindAware(int x, int y, ::Window* proxy, long* version)
	{
		::Window root = DefaultRootWindow(fDisplay);
		::Window window = _TopLevelAt(root, x, y);
		if (window == None)
			return None;
		for (int depth = 0; depth < 32; depth++) {
			int childX, childY;
			::Window child = None;
			if (!XTranslateCoordinates(fDisplay, root, window, x, y, &childX, &childY, &child))
				return None;
			if (window != root && _Aware(window, version)) {
				*proxy = _ProxyOf(window);
				return window;
			}
			if (child == None)
				return None;
			window = child;
		}
		return None;
	}

	// The root's child that shows x, y, the top one first, other than the
	// drag's picture.
	::Window _TopLevelAt(::Window root, int x, int y)
	{
		::Window picture;
		{
			std::lock_guard<std::mutex> guard(fLock);
			picture = fPicture;
		}
		::Window rootReturn, parent, *children = NULL;
		unsigned int count = 0;
		if (!XQueryTree(fDisplay, root, &rootReturn, &parent, &children, &count))
			return None;
		::Window found = None;
		for (unsigned int i = count; i-- > 0 && found == None;) {
			if (children[i] == picture)
				continue;
			XWindowAttributes attributes;
			if (!XGetWindowAttributes(fDisplay, children[i], &attributes) ||
			    attributes.map_state != IsViewable || attributes.c_class != InputOutput)
				continue;
			if (x >= attributes.x && y >= attributes.y &&
			    x < attributes.x + attributes.width + 2 * attributes.border_width &&
			    y < attributes.y + attributes.height + 2 * attributes.border_width)
				found = children[i];
		}
		if (children != NULL)
			XFree(children);
		return found;
	}

	bool _Aware(::Window window, long* version)
	{
		std::vector<long> values = _Longs(window, fAware, XA_ATOM);
		if (values.empty())
			return false;
		*version = values[0];
		return true;
	}

	::Window _ProxyOf(::Window window)
	{
		std::vector<long> values = _Longs(window, fProxy, XA_WINDOW);
		if (values.empty())
			return None;
		::Window proxy = (::Window)values[0];
		// A proxy that does not name itself is a stale one.
		std::vector<long> own = _Longs(proxy, fProxy, XA_WINDOW);
		return !own.empty() && (::Window)own[0] == proxy ? proxy : None;
	}

	std::vector<long> _Longs(::Window window, Atom property, Atom type)
	{
		std::vector<long> values;
		Atom actual = None;
		int format = 0;
		unsigned long count = 0, left = 0;
		unsigned char* data = NULL;
		if (XGetWindowProperty(fDisplay, window, property, 0, 64, False, type, &actual, &format,
		                       &count, &left, &data) == Success &&
		    data != NULL && format == 32) {
			long* longs = (long*)data;
			values.assign(longs, longs + count);
		}
		if (data != NULL)
			XFree(data);
		return values;
	}

	void _AnswerRequest(const XSelectionRequestEvent& request)
	{
		Atom property;
		XSelectionEvent reply = selection_reply(request, &property);
		std::string data;
		bool found = false;
		std::vector<Atom> offered;
		{
			std::lock_guard<std::mutex> guard(fLock);
			offered = fOut.offered;
			if (request.target == fTypes[0] && !fOut.bytes.empty()) {
				data = fOut.bytes;
				found = true;
			} else if (request.target == fTypes[1] && !fOut.uriList.empty()) {
				data = fOut.uriList;
				found = true;
			} else {
				for (size_t i = 2; i < fTypes.size(); i++) {
					if (request.target == fTypes[i] && !fOut.text.empty()) {
						data = fOut.text;
						found = true;
					}
				}
			}
		}
		if (request.selection == fSelection && request.target == fTargets && !offered.empty()) {
			std::vector<Atom> targets(offered);
			targets.push_back(fTargets);
			XChangeProperty(fDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
			                (unsigned char*)targets.data(), (int)targets.size());
			reply.property = property;
		} else if (request.selection == fSelection && found) {
			XChangeProperty(fDisplay, request.requestor, property, request.target, 8,
			                PropModeReplace, (const unsigned char*)data.data(), (int)data.size());
			reply.property = property;
		}
		XSendEvent(fDisplay, request.requestor, False, NoEventMask, (XEvent*)&reply);
		XFlush(fDisplay);
	}

	// #pragma mark - target side, on the thread

	BMessenger _WindowFor(::Window window)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto it = fWindows.find(window);
		return it != fWindows.end() ? it->second : BMessenger();
	}

	void _Post(drag_phase phase, const BMessage& message)
	{
		BMessenger window = _WindowFor(fIn.target);
		if (!window.IsValid())
			return;
		BMessage transit;
		make_drag_transit(message, fIn.replyTo, fIn.screen, fIn.offset, phase, &transit);
		window.SendMessage(&transit, (BHandler*)NULL, 0);
	}

	BMessage _Carried()
	{
		if (fIn.haveMessage)
			return fIn.message;
		std::vector<std::string> names;
		for (Atom type : fIn.types) {
			char* name = XGetAtomName(fDisplay, type);
			if (name != NULL) {
				names.push_back(name);
				XFree(name);
			}
		}
		BMessage carried;
		foreign_drag_message(names, &carried);
		return carried;
	}

	void _Finish(bool accepted)
	{
		if (fIn.source != None)
			_Send(fIn.source, None, fFinished, (long)fIn.target, accepted ? 1 : 0,
			      accepted ? (long)fActionCopy : (long)None);
		fIn = Incoming();
	}

	void _Enter(const XClientMessageEvent& event)
	{
		fIn = Incoming();
		fIn.source = (::Window)event.data.l[0];
		fIn.target = event.window;
		if ((event.data.l[1] & 1) != 0) {
			for (long type : _Longs(fIn.source, fTypeList, XA_ATOM))
				fIn.types.push_back((Atom)type);
		} else {
			for (int i = 2; i < 5; i++) {
				if (event.data.l[i] != None)
					fIn.types.push_back((Atom)event.data.l[i]);
			}
		}
		for (Atom type : fIn.types) {
			if (type == fTypes[0]) {
				// One of ours: its message is what MouseMoved() sees.
				fIn.fetching = true;
				XDeleteProperty(fDisplay, fWindow, fProperty);
				XConvertSelection(fDisplay, fSelection, type, fProperty, fWindow, CurrentTime);
				XFlush(fDisplay);
				break;
			}
		}
	}

	void _Position(const XClientMessageEvent& event)
	{
		if ((::Window)event.data.l[0] != fIn.source)
			return;
		fIn.target = event.window;
		long x = (event.data.l[2] >> 16) & 0xffff, y = event.data.l[2] & 0xffff;
		fIn.screen = BPoint(x / fScale, y / fScale);
		bool ours = _WindowFor(fIn.target).IsValid();
		if (ours && !fIn.fetching)
			_Post(kDragOver, _Carried());
		// Accepted, with a position each time the pointer moves.
		_Send(fIn.source, None, fStatus, (long)fIn.target, ours ? 3 : 0, 0, 0,
		      ours ? (long)fActionCopy : (long)None);
	}

	void _Leave(const XClientMessageEvent& event)
	{
		if ((::Window)event.data.l[0] != fIn.source)
			return;
		_Post(kDragExited, _Carried());
		fIn = Incoming();
	}

	void _Dropped(const XClientMessageEvent& event)
	{
		if ((::Window)event.data.l[0] != fIn.source)
			return;
		fIn.dropped = true;
		fIn.dropTime = (Time)event.data.l[2];
		if (fIn.fetching)
			return;
		if (fIn.haveMessage) {
			_Post(kDragDropped, fIn.message);
			_Finish(true);
			return;
		}
		_Request();
	}

	// Asks the source for its data in the type we like best of those it offers.
	void _Request()
	{
		for (size_t i = 1; i < fTypes.size(); i++) {
			for (Atom type : fIn.types) {
				if (type != fTypes[i])
					continue;
				fIn.requested = type;
				XDeleteProperty(fDisplay, fWindow, fProperty);
				XConvertSelection(fDisplay, fSelection, type, fProperty, fWindow, fIn.dropTime);
				XFlush(fDisplay);
				return;
			}
		}
		// Nothing we can take.
		_Post(kDragExited, _Carried());
		_Finish(false);
	}

	bool _ReadProperty(std::string* bytes)
	{
		Atom type;
		return take_property_bytes(fDisplay, fWindow, fProperty, kMaxData, bytes, &type);
	}

	void _SelectionNotify(const XSelectionEvent& event)
	{
		if (event.selection != fSelection || fIn.source == None)
			return;
		std::string bytes;
		bool read = event.property != None && _ReadProperty(&bytes);
		if (fIn.fetching && event.target == fTypes[0]) {
			fIn.fetching = false;
			fIn.haveMessage = read && unflatten_drag(bytes.data(), bytes.size(), &fIn.message,
			                                         &fIn.replyTo, &fIn.offset) == B_OK;
			if (!fIn.dropped) {
				if (_WindowFor(fIn.target).IsValid())
					_Post(kDragOver, _Carried());
				return;
			}
			if (fIn.haveMessage) {
				_Post(kDragDropped, fIn.message);
				_Finish(true);
			} else
				_Request();
			return;
		}
		if (!fIn.dropped || event.target != fIn.requested)
			return;
		char* name = XGetAtomName(fDisplay, event.target);
		BMessage message;
		status_t status = read && name != NULL
		                      ? message_from_mime_data(name, bytes.data(), bytes.size(), &message)
		                      : (status_t)B_BAD_VALUE;
		if (name != NULL)
			XFree(name);
		if (status == B_OK)
			_Post(kDragDropped, message);
		else
			_Post(kDragExited, _Carried());
		_Finish(status == B_OK);
	}

	bool IsLost() const { return fLost.load(); }

	static int _Error(::Display* display, XErrorEvent* error)
	{
		if (display == sOurs.load())
			return 0;
		return sPreviousHandler != NULL ? sPreviousHandler(display, error) : 0;
	}

	static int _AfterRequest(::Display* display)
	{
		X11DragAndDrop* followed = sFollowed.load();
		if (followed != NULL && followed->fDisplay == display)
			followed->_Wake();
		return 0;
	}

	void _Wake()
	{
		if (fWake < 0 || std::this_thread::get_id() == fThread.load())
			return;
		uint64_t one = 1;
		ssize_t ignored = write(fWake, &one, sizeof(one));
		(void)ignored;
	}

	static void _IOErrorExit(::Display* display, void* data)
	{
		// Xlib keeps the connection locked for an exit that does not come.
		XUnlockDisplay(display);
		static_cast<X11DragAndDrop*>(data)->fLost.store(true);
	}

	void _Run()
	{
		fThread.store(std::this_thread::get_id());
		// Asleep until the server sends something or another thread's
		// request may have read it: no timeout, an idle program costs nothing.
		struct pollfd fds[2] = {{ConnectionNumber(fDisplay), POLLIN, 0}, {fWake, POLLIN, 0}};
		int count = fWake >= 0 ? 2 : 1;
		for (;;) {
			if (IsLost())
				return;
			if (XPending(fDisplay) == 0) {
				if (IsLost())
					return;
				if (poll(fds, count, count == 2 ? -1 : 100) < 0 && errno != EINTR)
					break;
				if (count == 2 && (fds[1].revents & POLLIN)) {
					uint64_t value;
					ssize_t ignored = read(fWake, &value, sizeof(value));
					(void)ignored;
				}
				if (x11_server_hung_up(fds[0]))
					break;
				continue;
			}
			if (IsLost())
				return;
			XEvent event;
			XNextEvent(fDisplay, &event);
			switch (event.type) {
			case ClientMessage: {
				const XClientMessageEvent& message = event.xclient;
				if (message.message_type == fEnter)
					_Enter(message);
				else if (message.message_type == fPosition)
					_Position(message);
				else if (message.message_type == fLeave)
					_Leave(message);
				else if (message.message_type == fDrop)
					_Dropped(message);
				else if (message.message_type == fStatus)
					_Status(message);
				else if (message.message_type == fFinished) {
					std::lock_guard<std::mutex> guard(fLock);
					if (fOut.active && fOut.target == None)
						fOut = Outgoing();
				}
				break;
			}
			case SelectionRequest:
				_AnswerRequest(event.xselectionrequest);
				break;
			case SelectionNotify:
				_SelectionNotify(event.xselection);
				break;
			default:
				break;
			}
		}
		fLost.store(true);
	}

	::Display* fDisplay = NULL;
	::Window fWindow = None;
	int fScale = 1;
	std::atomic<bool> fLost{false};
	int fWake = -1;
	std::atomic<std::thread::id> fThread{};
	inline static std::atomic<X11DragAndDrop*> sFollowed{NULL};
	inline static std::atomic<::Display*> sOurs{NULL};
	inline static XErrorHandler sPreviousHandler = NULL;
	Atom fAware, fProxy, fEnter, fPosition, fStatus, fLeave, fDrop, fFinished, fSelection,
	    fTypeList, fActionCopy, fTargets, fProperty;
	// The types of drop_mime_types(), in its order.
	std::vector<Atom> fTypes;

	std::mutex fLock;
	std::map<::Window, BMessenger> fWindows;
	Outgoing fOut;
	::Window fPicture = None;
	Pixmap fPictureMap = None;
	int fPictureOffsetX = 0, fPictureOffsetY = 0;
	bool fPictureShown = false;
	// The thread's alone.
	Incoming fIn;
};

int sScale = 1;
std::atomic<X11DragAndDrop*> sDragAndDrop{NULL};

// Connected with the application's first window; lives as long as the
// team, as its thread does.
X11DragAndDrop* drag_and_drop()
{
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		X11DragAndDrop* connection = new X11DragAndDrop;
		if (connection->Open(sScale)) {
			set_drag_transport(connection);
			sDragAndDrop.store(connection);
		} else
			delete connection;
	});
	return sDragAndDrop.load();
}

} // namespace

void install_x11_drag_and_drop(int scale)
{
	sScale = scale;
}

void x11_drag_window_added(::Window window, BWindow* owner)
{
	if (X11DragAndDrop* connection = drag_and_drop())
		connection->WindowAdded(window, owner);
}

void x11_drag_window_removed(::Window window)
{
	if (X11DragAndDrop* connection = sDragAndDrop.load())
		connection->WindowRemoved(window);
}

bool x11_forward_drag_message(const XClientMessageEvent& event)
{
	X11DragAndDrop* connection = sDragAndDrop.load();
	return connection != NULL && connection->Forward(event);
}

} // namespace BPrivate
