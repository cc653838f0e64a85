// BLocker and BAutolock: nesting by the holder, other threads kept out and
// let in, timeouts, and a locker deleted under a waiting thread.

#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs the function on another thread and gives back what it returned.
template <typename F> auto on_other_thread(F function)
{
	decltype(function()) result{};
	std::thread thread([&] { result = function(); });
	thread.join();
	return result;
}

void wait_for_requests(const BLocker& locker, int32 count)
{
	while (locker.CountLockRequests() < count)
		std::this_thread::yield();
}

TEST(Locker, HolderNestsAndEachUnlockUndoesOneLock)
{
	BLocker locker("nest");
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(B_ERROR, locker.LockingThread());
	EXPECT_EQ(0, locker.CountLocks());

	ASSERT_TRUE(locker.Lock());
	ASSERT_EQ(B_OK, locker.LockWithTimeout(0));
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(find_thread(NULL), locker.LockingThread());
	EXPECT_EQ(2, locker.CountLocks());
	EXPECT_EQ(1, locker.CountLockRequests());

	locker.Unlock();
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(1, locker.CountLocks());
	locker.Unlock();
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(B_ERROR, locker.LockingThread());
	EXPECT_EQ(0, locker.CountLockRequests());
}

TEST(Locker, OtherThreadsTimeOutWhileItIsHeldAndCannotUnlockIt)
{
	BLocker locker(true);
	ASSERT_TRUE(locker.Lock());
	struct Seen {
		status_t zero, short_wait;
		bool isLocked;
	};
	Seen seen = on_other_thread([&] {
		Seen s;
		s.zero = locker.LockWithTimeout(0);
		s.short_wait = locker.LockWithTimeout(2000);
		s.isLocked = locker.IsLocked();
		// Not the holder's: ignored.
		locker.Unlock();
		return s;
	});
	EXPECT_EQ(B_TIMED_OUT, seen.zero);
	EXPECT_EQ(B_TIMED_OUT, seen.short_wait);
	EXPECT_FALSE(seen.isLocked);
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(1, locker.CountLocks());
	locker.Unlock();

	EXPECT_EQ(B_OK, on_other_thread([&] {
		          status_t status = locker.LockWithTimeout(0);
		          locker.Unlock();
		          return status;
	          }));
}

TEST(Locker, WaiterGetsTheLockWhenTheHolderLetsGo)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	std::atomic<thread_id> holder{-1};
	std::thread waiter([&] {
		if (locker.Lock()) {
			holder = locker.LockingThread();
			locker.Unlock();
		}
	});
	wait_for_requests(locker, 2);
	locker.Unlock();
	waiter.join();
	EXPECT_NE(-1, holder.load());
	EXPECT_NE(find_thread(NULL), holder.load());
	EXPECT_EQ(0, locker.CountLockRequests());
}

TEST(Locker, DeletingTheLockerFailsTheWaitersLock)
{
	BLocker* locker = new BLocker("going");
	ASSERT_TRUE(locker->Lock());
	std::atomic<int> result{-1};
	std::atomic<status_t> timed{B_OK};
	std::thread plain([&] { result = locker->Lock() ? 1 : 0; });
	std::thread withTimeout([&] { timed = locker->LockWithTimeout(B_INFINITE_TIMEOUT - 1); });
	wait_for_requests(*locker, 3);
	delete locker;
	plain.join();
	withTimeout.join();
	EXPECT_EQ(0, result.load());
	EXPECT_EQ(B_BAD_SEM_ID, timed.load());
}

TEST(Locker, SemIsNotAKernelSemaphore)
{
	BLocker locker;
	EXPECT_EQ(B_BAD_SEM_ID, locker.Sem());
}

TEST(Autolock, HoldsTheLockerForItsScope)
{
	BLocker locker;
	{
		BAutolock byPointer(&locker);
		EXPECT_TRUE(byPointer.IsLocked());
		BAutolock byReference(locker);
		EXPECT_TRUE(byReference.IsLocked());
		EXPECT_EQ(2, locker.CountLocks());
	}
	EXPECT_FALSE(locker.IsLocked());

	BAutolock none(static_cast<BLocker*>(NULL));
	EXPECT_FALSE(none.IsLocked());
	BAutolock noLooper(static_cast<BLooper*>(NULL));
	EXPECT_FALSE(noLooper.IsLocked());
}

} // namespace
