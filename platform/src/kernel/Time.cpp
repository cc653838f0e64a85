// The clocks, sleeping until a time, and the team's alarm.
#include <OS.h>

#include "kernel/private/ThreadControl.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

namespace {

// Sleeps until the time on the system clock. A kill ends the thread here;
// another signal ends the sleep only when canInterrupt.
status_t sleep_until(bigtime_t until, bool canInterrupt)
{
	struct timespec when;
	when.tv_sec = (time_t)(until / 1000000);
	when.tv_nsec = (long)(until % 1000000) * 1000;
	BPrivate::NoCancel noCancel;
	while (true) {
		int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL);
		if (result == 0)
			return B_OK;
		if (result != EINTR)
			return B_ERROR;
		if (!BPrivate::interruption_is_internal() && canInterrupt)
			return B_INTERRUPTED;
	}
}

} // namespace

status_t snooze_etc(bigtime_t microseconds, int timeBase, uint32 flags)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	bigtime_t until = system_time();
	until = microseconds > B_INFINITE_TIMEOUT - until ? B_INFINITE_TIMEOUT : until + microseconds;
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		until = microseconds;
	if ((flags & B_CAN_INTERRUPT) == 0)
		return snooze_until(until, timeBase);
	return sleep_until(until, true);
}

status_t snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	if (time < 0)
		time = 0;
	return sleep_until(time, false);
}

uint32 real_time_clock()
{
	return (uint32)::time(NULL);
}

bigtime_t real_time_clock_usecs()
{
	struct timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

void set_real_time_clock(uint32 secondsSince1970)
{
	// Only a privileged process may; for the others nothing changes.
	struct timeval value = {(time_t)secondsSince1970, 0};
	settimeofday(&value, NULL);
}

status_t set_timezone(char* timezone)
{
	if (timezone == NULL)
		return B_BAD_VALUE;
	if (setenv("TZ", timezone, 1) != 0)
		return B_NO_MEMORY;
	tzset();
	return B_OK;
}

bigtime_t set_alarm(bigtime_t when, uint32 flags)
{
	struct itimerval value = {};
	if (when != B_INFINITE_TIMEOUT) {
		bigtime_t delay = when;
		if (flags == B_ONE_SHOT_ABSOLUTE_ALARM)
			delay = when - system_time();
		// A time already past rings at once.
		if (delay <= 0)
			delay = 1;
		value.it_value.tv_sec = (time_t)(delay / 1000000);
		value.it_value.tv_usec = (suseconds_t)(delay % 1000000);
		if (flags == B_PERIODIC_ALARM)
			value.it_interval = value.it_value;
	}
	struct itimerval previous = {};
	if (setitimer(ITIMER_REAL, &value, &previous) != 0)
		return B_BAD_VALUE;
	return (bigtime_t)previous.it_value.tv_sec * 1000000 + previous.it_value.tv_usec;
}
