#ifndef _QUIT_REQUESTS_H
#define _QUIT_REQUESTS_H

#include <SupportDefs.h>

// What asks an application to end from outside its own messages: SIGINT,
// SIGTERM and SIGHUP, and the loss of its display.
namespace BPrivate {

enum { kDisplayLost = '_DLO' };

// From now on SIGINT, SIGTERM and SIGHUP (those not ignored or handled by the
// program) send be_app a B_QUIT_REQUESTED, as the platform's own quit does.
// The handler only writes the signal to a pipe; a thread of ours reads it
// and sends the request. A signal that comes before Run() waits for the loop
// (for a while: a program may never run it). When there is no loop to ask,
// the roster entry, socket and lock go, and the signal then ends the process
// as it would have.
void install_quit_signals();

// Run() tells whether its loop is running.
void set_app_loop_running(bool running);

// The display backend lost its server: be_app gets kDisplayLost (with the
// display's name in "display"), once. Safe in any thread; makes no call
// into the display's library.
void post_display_lost(const char* displayName);
bool display_was_lost();

// The roster entry, the socket and the launch lock of this team, removed.
void leave_runtime_dir();

} // namespace BPrivate

#endif // _QUIT_REQUESTS_H
