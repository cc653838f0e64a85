#include <StopWatch.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const int32 kMaxLaps = 10;

} // namespace

BStopWatch::BStopWatch(const char* name, bool silent)
    : fStart(0), fSuspendTime(0), fLap(0), fName(strdup(name != NULL ? name : "")), fSilent(silent)
{
	Reset();
}

BStopWatch::~BStopWatch()
{
	if (!fSilent) {
		printf("StopWatch \"%s\": %lld usecs.", fName != NULL ? fName : "",
		       (long long)ElapsedTime());
		if (fLap > 0) {
			printf("\n");
			for (int32 i = 0; i < fLap; i++) {
				bigtime_t previous = i == 0 ? 0 : fLaps[i - 1];
				printf("    [%d: %lld#%lld] ", (int)i + 1, (long long)fLaps[i],
				       (long long)(fLaps[i] - previous));
			}
		}
		printf("\n");
		fflush(stdout);
	}
	free(const_cast<char*>(fName));
}

void BStopWatch::Suspend()
{
	if (fSuspendTime == 0)
		fSuspendTime = system_time();
}

void BStopWatch::Resume()
{
	if (fSuspendTime != 0) {
		fStart += system_time() - fSuspendTime;
		fSuspendTime = 0;
	}
}

bigtime_t BStopWatch::Lap()
{
	// Laps are kept as elapsed times, which a suspension does not shift.
	bigtime_t elapsed = ElapsedTime();
	if (fLap < kMaxLaps)
		fLaps[fLap++] = elapsed;
	return elapsed;
}

bigtime_t BStopWatch::ElapsedTime() const
{
	bigtime_t now = fSuspendTime != 0 ? fSuspendTime : system_time();
	return now - fStart;
}

void BStopWatch::Reset()
{
	fStart = system_time();
	if (fSuspendTime != 0)
		fSuspendTime = fStart;
	fLap = 0;
	memset(fLaps, 0, sizeof(fLaps));
}

const char* BStopWatch::Name() const
{
	return fName;
}
