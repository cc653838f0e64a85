#include "interface/private/X11Desktop.h"

#include "app/private/DesktopBridge.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <mutex>
#include <thread>
#include <vector>

namespace BPrivate {

namespace {

class X11Desktop {
public:
	bool Open()
	{
		fDisplay = XOpenDisplay(NULL);
		if (fDisplay == NULL)
			return false;
		fRoot = DefaultRootWindow(fDisplay);
		fActive = XInternAtom(fDisplay, "_NET_ACTIVE_WINDOW", False);
		fClients = XInternAtom(fDisplay, "_NET_CLIENT_LIST", False);
		fPid = XInternAtom(fDisplay, "_NET_WM_PID", False);
		return true;
	}

	team_id ActiveTeam()
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<unsigned long> active = _Cardinals(fRoot, fActive, XA_WINDOW);
		if (active.empty() || active[0] == None)
			return -1;
		std::vector<unsigned long> pid = _Cardinals((::Window)active[0], fPid, XA_CARDINAL);
		return pid.empty() ? -1 : (team_id)pid[0];
	}

	status_t Activate(team_id team)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (unsigned long window : _Cardinals(fRoot, fClients, XA_WINDOW)) {
			std::vector<unsigned long> pid = _Cardinals((::Window)window, fPid, XA_CARDINAL);
			if (pid.empty() || (team_id)pid[0] != team)
				continue;
			XEvent event = {};
			event.xclient.type = ClientMessage;
			event.xclient.window = (::Window)window;
			event.xclient.message_type = fActive;
			event.xclient.format = 32;
			event.xclient.data.l[0] = 2; // asked for by a pager: the user's wish
			event.xclient.data.l[1] = CurrentTime;
			XSendEvent(fDisplay, fRoot, False, SubstructureRedirectMask | SubstructureNotifyMask,
			           &event);
			XFlush(fDisplay);
			return B_OK;
		}
		return B_BAD_TEAM_ID;
	}

	// Reads the root window's changes on a connection of its own and
	// reports each new active team.
	void Watch(void (*activated)(team_id team))
	{
		std::thread([this, activated] {
			::Display* display = XOpenDisplay(NULL);
			if (display == NULL)
				return;
			XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
			Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
			team_id last = ActiveTeam();
			while (true) {
				XEvent event;
				XNextEvent(display, &event);
				if (event.type != PropertyNotify || event.xproperty.atom != active)
					continue;
				team_id team = ActiveTeam();
				if (team >= 0 && team != last)
					activated(team);
				last = team;
			}
		}).detach();
	}

private:
	std::vector<unsigned long> _Cardinals(::Window window, Atom property, Atom type)
	{
		std::vector<unsigned long> values;
		Atom actualType = None;
		int format = 0;
		unsigned long count = 0, left = 0;
		unsigned char* data = NULL;
		if (XGetWindowProperty(fDisplay, window, property, 0, 4096, False, type, &actualType,
		                       &format, &count, &left, &data) == Success &&
		    data != NULL && format == 32) {
			// Xlib hands 32-bit items as longs.
			const unsigned long* items = (const unsigned long*)data;
			values.assign(items, items + count);
		}
		if (data != NULL)
			XFree(data);
		return values;
	}

	std::mutex fLock;
	::Display* fDisplay = NULL;
	::Window fRoot = None;
	Atom fActive = None, fClients = None, fPid = None;
};

X11Desktop* open_desktop()
{
	static X11Desktop* sDesktop = NULL;
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		X11Desktop* desktop = new X11Desktop;
		// Lives as long as the team.
		if (desktop->Open())
			sDesktop = desktop;
		else
			delete desktop;
	});
	return sDesktop;
}

team_id active_team()
{
	X11Desktop* desktop = open_desktop();
	return desktop != NULL ? desktop->ActiveTeam() : -1;
}

status_t activate(team_id team)
{
	X11Desktop* desktop = open_desktop();
	return desktop != NULL ? desktop->Activate(team) : (status_t)B_ERROR;
}

void watch(void (*activated)(team_id team))
{
	static std::once_flag sOnce;
	X11Desktop* desktop = open_desktop();
	if (desktop != NULL)
		std::call_once(sOnce, [&] { desktop->Watch(activated); });
}

const DesktopBridge sBridge = {active_team, activate, watch};

} // namespace

void install_x11_desktop()
{
	set_desktop_bridge(&sBridge);
}

} // namespace BPrivate
