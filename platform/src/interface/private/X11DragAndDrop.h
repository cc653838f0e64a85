#ifndef _X11_DRAG_AND_DROP_H
#define _X11_DRAG_AND_DROP_H

#include <X11/Xlib.h>

class BWindow;

// Drag and drop with every X client, ours and others, through the XDND
// protocol (version 5), over a connection of its own to the server the
// application uses (made when its first window is). Each window of ours is
// XDND-aware through a proxy window on that connection, which also owns the
// drag's selection while one of ours drags; what the protocol brings is
// handed to the kit's drag session (DragSession.h).
namespace BPrivate {

// Called once the application's connection is made; windows are shown
// scale times larger than the platform's pixels.
void install_x11_drag_and_drop(int scale);
// A window of the application (not a menu) was made on the application's
// connection, or goes.
void x11_drag_window_added(::Window window, BWindow* owner);
void x11_drag_window_removed(::Window window);
// A client message the application's connection got for one of its
// windows: true when it was an XDND one (from a source that ignores the
// proxy), handed on to the proxy.
bool x11_forward_drag_message(const XClientMessageEvent& event);

} // namespace BPrivate

#endif // _X11_DRAG_AND_DROP_H
