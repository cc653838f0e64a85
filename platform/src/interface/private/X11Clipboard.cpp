#include "interface/private/X11Clipboard.h"

#include <OS.h>

#include "app/private/ClipboardBridge.h"
#include "interface/private/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace BPrivate {

namespace {

// How long a program holding the selection has to answer.
const std::chrono::milliseconds kFetchTimeout(1000);
// What one answer may carry: text beyond it is cut (no incremental
// transfers).
const size_t kMaxText = 4 * 1024 * 1024;

// One connection and one unmapped window of our own: the selection's owner
// and the requestor of the other programs' text. A thread answers the
// server's events.
class X11Clipboard {
public:
	bool Open()
	{
		fDisplay = XOpenDisplay(NULL);
		if (fDisplay == NULL)
			return false;
		fClipboard = XInternAtom(fDisplay, "CLIPBOARD", False);
		fTargets = XInternAtom(fDisplay, "TARGETS", False);
		fUtf8 = XInternAtom(fDisplay, "UTF8_STRING", False);
		fText = XInternAtom(fDisplay, "TEXT", False);
		fProperty = XInternAtom(fDisplay, "_BEAPI_CLIPBOARD_DATA", False);
		fMarker = XInternAtom(fDisplay, "_BEAPI_CLIPBOARD", False);
		XSetWindowAttributes attributes = {};
		attributes.event_mask = PropertyChangeMask;
		fWindow = XCreateWindow(fDisplay, DefaultRootWindow(fDisplay), -10, -10, 1, 1, 0, 0,
		                        InputOnly, CopyFromParent, CWEventMask, &attributes);
		// Tells every team of the layer that the owner is one of ours.
		long one = 1;
		XChangeProperty(fDisplay, fWindow, fMarker, XA_CARDINAL, 32, PropModeReplace,
		                (unsigned char*)&one, 1);
		XFlush(fDisplay);
		std::thread(&X11Clipboard::_Run, this).detach();
		return true;
	}

	void Committed(const char* text, size_t length)
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fOwned = text != NULL;
			fOffered.assign(text != NULL ? text : "",
			                text != NULL ? std::min(length, kMaxText) : 0);
		}
		XSetSelectionOwner(fDisplay, fClipboard, fOwned ? fWindow : None, CurrentTime);
		XFlush(fDisplay);
	}

	bool Fetch(std::string* text)
	{
		::Window owner = XGetSelectionOwner(fDisplay, fClipboard);
		if (owner == None || _IsOurs(owner))
			return false;
		std::unique_lock<std::mutex> guard(fLock);
		uint64 ticket = ++fRequests;
		XDeleteProperty(fDisplay, fWindow, fProperty);
		XConvertSelection(fDisplay, fClipboard, fUtf8, fProperty, fWindow, CurrentTime);
		XFlush(fDisplay);
		bool answered =
		    fChanged.wait_for(guard, kFetchTimeout, [&] { return fAnswered >= ticket; });
		if (!answered || !fAnswerOk)
			return false;
		guard.unlock();
		return _ReadProperty(text);
	}

private:
	bool _IsOurs(::Window window)
	{
		Atom type = None;
		int format = 0;
		unsigned long count = 0, left = 0;
		unsigned char* data = NULL;
		int result = XGetWindowProperty(fDisplay, window, fMarker, 0, 1, False, AnyPropertyType,
		                                &type, &format, &count, &left, &data);
		if (data != NULL)
			XFree(data);
		return result == Success && type != None;
	}

	bool _ReadProperty(std::string* text)
	{
		std::string bytes;
		Atom type = None;
		if (!take_property_bytes(fDisplay, fWindow, fProperty, kMaxText, &bytes, &type) ||
		    (type != fUtf8 && type != XA_STRING && type != fText))
			return false;
		*text = bytes;
		return true;
	}

	void _Answer(const XSelectionRequestEvent& request)
	{
		Atom property;
		XSelectionEvent reply = selection_reply(request, &property);
		std::string text;
		bool owned;
		{
			std::lock_guard<std::mutex> guard(fLock);
			owned = fOwned;
			text = fOffered;
		}
		if (owned && request.selection == fClipboard) {
			if (request.target == fTargets) {
				Atom targets[] = {fTargets, fUtf8, XA_STRING, fText};
				XChangeProperty(fDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
				                (unsigned char*)targets, 4);
				reply.property = property;
			} else if (request.target == fUtf8 || request.target == XA_STRING ||
			           request.target == fText) {
				Atom type = request.target == fText ? fUtf8 : request.target;
				XChangeProperty(fDisplay, request.requestor, property, type, 8, PropModeReplace,
				                (const unsigned char*)text.data(), (int)text.size());
				reply.property = property;
			}
		}
		XSendEvent(fDisplay, request.requestor, False, 0, (XEvent*)&reply);
		XFlush(fDisplay);
	}

	void _Run()
	{
		while (true) {
			XEvent event;
			XNextEvent(fDisplay, &event);
			switch (event.type) {
			case SelectionRequest:
				_Answer(event.xselectionrequest);
				break;
			case SelectionClear: {
				std::lock_guard<std::mutex> guard(fLock);
				fOwned = false;
				fOffered.clear();
				break;
			}
			case SelectionNotify: {
				std::lock_guard<std::mutex> guard(fLock);
				fAnswered = fRequests;
				fAnswerOk = event.xselection.property != None;
				fChanged.notify_all();
				break;
			}
			default:
				break;
			}
		}
	}

	::Display* fDisplay = NULL;
	::Window fWindow = None;
	Atom fClipboard, fTargets, fUtf8, fText, fProperty, fMarker;
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fOwned = false;
	std::string fOffered;
	uint64 fRequests = 0;
	uint64 fAnswered = 0;
	bool fAnswerOk = false;
};

// Connected at the first use of the system clipboard, so that a program
// that never uses it makes no second connection.
X11Clipboard* open_clipboard()
{
	static X11Clipboard* sClipboard = NULL;
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		X11Clipboard* clipboard = new X11Clipboard;
		// Lives as long as the team, as its thread does.
		if (clipboard->Open())
			sClipboard = clipboard;
		else
			delete clipboard;
	});
	return sClipboard;
}

void committed(const char* text, size_t length)
{
	if (X11Clipboard* clipboard = open_clipboard())
		clipboard->Committed(text, length);
}

bool fetch(std::string* text)
{
	X11Clipboard* clipboard = open_clipboard();
	return clipboard != NULL && clipboard->Fetch(text);
}

const ClipboardBridge sBridge = {committed, fetch};

} // namespace

void install_x11_clipboard()
{
	set_clipboard_bridge(&sBridge);
}

} // namespace BPrivate
