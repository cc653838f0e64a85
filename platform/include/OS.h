#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32

// A loaded executable image (an application, library or add-on).
typedef int32 image_id;

// Microseconds since an arbitrary, fixed point (the machine's boot).
bigtime_t system_time();

// Sleeps for the given number of microseconds.
status_t snooze(bigtime_t microseconds);

// The running team (process) and thread.
team_id current_team();
thread_id find_thread(const char* name);

#endif // _OS_H
