#ifndef _STOP_WATCH_H
#define _STOP_WATCH_H

#include <OS.h>
#include <SupportDefs.h>

// Measures the time from its construction (or Reset) in microseconds,
// less the time it spent suspended. Unless silent, its destructor prints
// the name, the elapsed time and the laps on standard output.
class BStopWatch {
public:
	BStopWatch(const char* name, bool silent = false);
	virtual ~BStopWatch();

	void Suspend();
	void Resume();
	// Records a lap (up to ten) and returns the elapsed time.
	bigtime_t Lap();
	bigtime_t ElapsedTime() const;
	void Reset();
	const char* Name() const;

private:
	BStopWatch(const BStopWatch&);
	BStopWatch& operator=(const BStopWatch&);

	bigtime_t fStart;
	bigtime_t fSuspendTime;
	bigtime_t fLaps[10];
	int32 fLap;
	const char* fName;
	bool fSilent;
};

#endif // _STOP_WATCH_H
