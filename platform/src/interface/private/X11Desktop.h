#ifndef _X11_DESKTOP_H
#define _X11_DESKTOP_H

namespace BPrivate {

// Answers the roster's questions about the active application from the
// window manager's properties (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST and each
// window's _NET_WM_PID), over a connection of its own made at the first
// question; called once the application's connection is made.
void install_x11_desktop();

} // namespace BPrivate

#endif // _X11_DESKTOP_H
