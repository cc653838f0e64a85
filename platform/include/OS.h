#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32

// Thread priorities
#define B_IDLE_PRIORITY 0
#define B_LOWEST_ACTIVE_PRIORITY 1
#define B_LOW_PRIORITY 5
#define B_NORMAL_PRIORITY 10
#define B_DISPLAY_PRIORITY 15
#define B_URGENT_DISPLAY_PRIORITY 20
#define B_REAL_TIME_DISPLAY_PRIORITY 100
#define B_URGENT_PRIORITY 110
#define B_REAL_TIME_PRIORITY 120

// A loaded executable image (an application, library or add-on).
typedef int32 image_id;

// Microseconds since an arbitrary, fixed point (the machine's boot).
bigtime_t system_time();

// Sleeps for the given number of microseconds.
status_t snooze(bigtime_t microseconds);

// The running team (process) and thread.
team_id current_team();
thread_id find_thread(const char* name);

// Stops the team with the message; here: the message on standard error,
// then abort(), so that a debugger or a core file catches the team.
void debugger(const char* message);

#endif // _OS_H
