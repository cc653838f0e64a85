#ifndef _LOCKER_H
#define _LOCKER_H

#include <OS.h>
#include <SupportDefs.h>

// A lock that the thread holding it may take again (each Lock() wants its
// Unlock()). Taking a free lock costs no call into the system; only a thread
// that has to wait sleeps. Deleting a locker wakes its waiters, whose Lock()
// then fails.
class BLocker {
public:
	BLocker();
	BLocker(const char* name);
	BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	bool Lock();
	// B_OK, B_TIMED_OUT, or B_BAD_SEM_ID once the locker is being deleted.
	status_t LockWithTimeout(bigtime_t timeout);
	// Ignored from a thread that does not hold the lock.
	void Unlock();

	// The holder, or B_ERROR while the lock is free.
	thread_id LockingThread() const;
	// Whether the calling thread holds the lock.
	bool IsLocked() const;
	// How many times the holder has taken it.
	int32 CountLocks() const;
	// The threads that hold it or wait for it.
	int32 CountLockRequests() const;
	// The lock is no kernel semaphore here: B_BAD_SEM_ID.
	sem_id Sem() const;

private:
	BLocker(const BLocker&);
	BLocker& operator=(const BLocker&);

	struct Data;
	Data* fData;
};

#endif // _LOCKER_H
