#ifndef KESTO_X11_PING_H
#define KESTO_X11_PING_H

// Kept apart from the tests: Xlib's macros (None, Bool, Status...) clash
// with GoogleTest's names.

// Sends the window a _NET_WM_PING as a window manager does, on a connection
// of its own to DISPLAY, and tells whether it came back to the root window
// within timeoutMicroseconds.
bool window_answers_ping(unsigned long window, long long timeoutMicroseconds);

#endif // KESTO_X11_PING_H
