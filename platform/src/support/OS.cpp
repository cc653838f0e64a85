#include <OS.h>

#include <errno.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

bigtime_t system_time()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (bigtime_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

status_t snooze(bigtime_t microseconds)
{
	if (microseconds <= 0)
		return B_OK;
	struct timespec ts;
	ts.tv_sec = microseconds / 1000000;
	ts.tv_nsec = (microseconds % 1000000) * 1000;
	while (nanosleep(&ts, &ts) != 0) {
		if (errno != EINTR)
			return B_ERROR;
	}
	return B_OK;
}

team_id current_team()
{
	return (team_id)getpid();
}

thread_id find_thread(const char* name)
{
	// Only the calling thread can be found: threads carry no names here.
	if (name != NULL)
		return B_NAME_NOT_FOUND;
	return (thread_id)syscall(SYS_gettid);
}
