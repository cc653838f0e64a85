#include <Locker.h>

#include "support/private/ThisThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

using BPrivate::this_thread_id;

namespace {

// About a century.
const bigtime_t kLongestWait = 3153600000000000LL;

} // namespace

// The state lives apart so that a thread woken by the destructor can still
// see that the locker went.
struct BLocker::Data {
	std::mutex lock;
	std::condition_variable released;
	thread_id owner = -1;
	int32 nesting = 0;
	int32 waiters = 0;
	bool deleting = false;
	std::condition_variable drained;
};

BLocker::BLocker() : fData(new Data) {}

BLocker::BLocker(const char*) : fData(new Data) {}

BLocker::BLocker(bool) : fData(new Data) {}

BLocker::BLocker(const char*, bool) : fData(new Data) {}

BLocker::~BLocker()
{
	{
		std::unique_lock<std::mutex> guard(fData->lock);
		fData->deleting = true;
		fData->released.notify_all();
		fData->drained.wait(guard, [this] { return fData->waiters == 0; });
	}
	delete fData;
}

bool BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = this_thread_id();
	std::unique_lock<std::mutex> guard(fData->lock);
	if (fData->deleting)
		return B_BAD_SEM_ID;
	if (fData->owner == self) {
		fData->nesting++;
		return B_OK;
	}
	if (fData->owner != -1) {
		auto free = [this] { return fData->owner == -1 || fData->deleting; };
		fData->waiters++;
		bool got = true;
		if (timeout == B_INFINITE_TIMEOUT)
			fData->released.wait(guard, free);
		else if (timeout <= 0)
			got = free();
		else if (timeout > kLongestWait)
			// So long that the clock's arithmetic would overflow: forever.
			fData->released.wait(guard, free);
		else
			got = fData->released.wait_for(guard, std::chrono::microseconds(timeout), free);
		fData->waiters--;
		if (fData->deleting) {
			if (fData->waiters == 0)
				fData->drained.notify_all();
			return B_BAD_SEM_ID;
		}
		if (!got)
			return B_TIMED_OUT;
	}
	fData->owner = self;
	fData->nesting = 1;
	return B_OK;
}

void BLocker::Unlock()
{
	std::lock_guard<std::mutex> guard(fData->lock);
	if (fData->owner != this_thread_id())
		return;
	if (--fData->nesting > 0)
		return;
	fData->owner = -1;
	if (fData->waiters > 0)
		fData->released.notify_one();
}

thread_id BLocker::LockingThread() const
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return fData->owner != -1 ? fData->owner : (thread_id)B_ERROR;
}

bool BLocker::IsLocked() const
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return fData->owner == this_thread_id();
}

int32 BLocker::CountLocks() const
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return fData->nesting;
}

int32 BLocker::CountLockRequests() const
{
	std::lock_guard<std::mutex> guard(fData->lock);
	return (fData->owner != -1 ? 1 : 0) + fData->waiters;
}

sem_id BLocker::Sem() const
{
	return B_BAD_SEM_ID;
}
