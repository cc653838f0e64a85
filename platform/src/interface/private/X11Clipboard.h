#ifndef _X11_CLIPBOARD_H
#define _X11_CLIPBOARD_H

namespace BPrivate {

// Bridges the system clipboard's text with the X server's CLIPBOARD
// selection, over a connection of its own to the server the application
// uses (made at the first use of the clipboard); called once the
// application's connection is made.
void install_x11_clipboard();

} // namespace BPrivate

#endif // _X11_CLIPBOARD_H
