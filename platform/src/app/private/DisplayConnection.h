#ifndef _DISPLAY_CONNECTION_H
#define _DISPLAY_CONNECTION_H

// An application connects to its display as it is made, as the platform's
// applications connect to their display server. The interface kit, which
// only a program with windows has, says how; in a program without it nothing
// connects.
namespace BPrivate {

typedef void (*display_connect_hook)();
void set_display_connect_hook(display_connect_hook hook);

// For BApplication's constructor: the hook, which starts the connection on
// a thread of its own so that it is made while the application registers.
// The first window waits for it to be made.
void connect_display();

// For a program whose display cannot be opened: leaves the runtime folder as
// it was and ends with status 1 at once.
[[noreturn]] void end_without_display();

} // namespace BPrivate

#endif // _DISPLAY_CONNECTION_H
