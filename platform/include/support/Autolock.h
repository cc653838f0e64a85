#ifndef _AUTOLOCK_H
#define _AUTOLOCK_H

#include <Locker.h>
#include <Looper.h>

// Holds a locker or a looper for the life of the object.
class BAutolock {
public:
	BAutolock(BLooper* looper)
	    : fLocker(NULL), fLooper(looper), fIsLocked(looper != NULL && looper->Lock())
	{
	}
	BAutolock(BLocker* locker)
	    : fLocker(locker), fLooper(NULL), fIsLocked(locker != NULL && locker->Lock())
	{
	}
	BAutolock(BLocker& locker) : fLocker(&locker), fLooper(NULL), fIsLocked(locker.Lock()) {}
	~BAutolock()
	{
		if (!fIsLocked)
			return;
		if (fLooper != NULL)
			fLooper->Unlock();
		else
			fLocker->Unlock();
	}

	bool IsLocked() { return fIsLocked; }

private:
	BAutolock(const BAutolock&);
	BAutolock& operator=(const BAutolock&);

	BLocker* fLocker;
	BLooper* fLooper;
	bool fIsLocked;
};

#endif // _AUTOLOCK_H
