#ifndef _APP_DESKTOP_BRIDGE_H
#define _APP_DESKTOP_BRIDGE_H

#include <OS.h>

namespace BPrivate {

// What the roster asks the desktop: which team's window is active, and to
// make a team's window the active one. The interface kit sets it once the
// application is connected to an X server (the window manager decides
// there); without one there is none.
struct DesktopBridge {
	// The team of the active window, or -1.
	team_id (*activeTeam)();
	// B_OK once the window manager was asked; B_BAD_TEAM_ID when the team
	// has no window.
	status_t (*activate)(team_id team);
	// From the first call on, activated(team) is called, on a thread of the
	// bridge's, each time another team's window becomes the active one.
	void (*watch)(void (*activated)(team_id team));
};

void set_desktop_bridge(const DesktopBridge* bridge);
const DesktopBridge* desktop_bridge();

} // namespace BPrivate

#endif // _APP_DESKTOP_BRIDGE_H
