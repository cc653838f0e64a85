#include "app/private/LooperList.h"

#include "support/private/Timeout.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>

namespace BPrivate {

namespace {

std::atomic<team_id> sTeam{-1};
// The calling thread's id once asked for. A forked child's one thread is a
// copy of the thread that forked, with its cache: the fork forgets it.
thread_local thread_id tThread = -1;

void forget_ids()
{
	sTeam.store(-1, std::memory_order_relaxed);
	tThread = -1;
}

void forget_ids_at_fork()
{
	static bool sRegistered = (pthread_atfork(NULL, NULL, forget_ids), true);
	(void)sRegistered;
}

} // namespace

thread_id current_thread()
{
	if (tThread < 0) {
		forget_ids_at_fork();
		tThread = (thread_id)syscall(SYS_gettid);
	}
	return tThread;
}

team_id our_team()
{
	team_id team = sTeam.load(std::memory_order_relaxed);
	if (team < 0) {
		forget_ids_at_fork();
		team = current_team();
		sTeam.store(team, std::memory_order_relaxed);
	}
	return team;
}

status_t LooperLock::Acquire(bigtime_t timeout)
{
	thread_id self = current_thread();
	std::unique_lock<std::mutex> guard(fMutex);
	if (fDead)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fCount++;
		return B_OK;
	}
	fRequests++;
	auto free = [this] { return fOwner < 0 || fDead; };
	bool got = true;
	if (is_infinite_timeout(timeout))
		fCondition.wait(guard, free);
	else
		got = fCondition.wait_for(guard, std::chrono::microseconds(std::max<bigtime_t>(timeout, 0)),
		                          free);
	fRequests--;
	if (fDead)
		return B_BAD_VALUE;
	if (!got)
		return B_TIMED_OUT;
	fOwner = self;
	fCount = 1;
	return B_OK;
}

void LooperLock::Release()
{
	std::unique_lock<std::mutex> guard(fMutex);
	if (fOwner != current_thread() || fCount <= 0)
		return;
	if (--fCount == 0) {
		fOwner = -1;
		// Told before the lock goes: once it has, the looper's thread may
		// take it, quit, and delete this.
		fCondition.notify_all();
	}
}

int32 LooperLock::ReleaseAll()
{
	std::unique_lock<std::mutex> guard(fMutex);
	if (fOwner != current_thread())
		return 0;
	int32 count = fCount;
	fCount = 0;
	fOwner = -1;
	fCondition.notify_all();
	return count;
}

void LooperLock::Reacquire(int32 count)
{
	if (count <= 0)
		return;
	if (Acquire(B_INFINITE_TIMEOUT) != B_OK)
		return;
	std::lock_guard<std::mutex> guard(fMutex);
	fCount += count - 1;
}

bool LooperLock::IsHeldByCaller() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fOwner == current_thread();
}

thread_id LooperLock::Owner() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fOwner;
}

int32 LooperLock::Count() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fCount;
}

int32 LooperLock::Requests() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fRequests;
}

void LooperLock::MarkDead()
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fDead = true;
	}
	fCondition.notify_all();
}

bool LooperLock::IsDead() const
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fDead;
}

void LooperLock::MarkTerminated()
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fTerminated = true;
	}
	fCondition.notify_all();
}

void LooperLock::WaitTerminated()
{
	std::unique_lock<std::mutex> guard(fMutex);
	fCondition.wait(guard, [this] { return fTerminated; });
}

namespace {

struct LooperRecord {
	std::shared_ptr<LooperLock> lock;
	thread_id thread = -1;
	uint64 order = 0;
};

struct Registry {
	std::mutex lock;
	std::unordered_map<const BLooper*, LooperRecord> loopers;
	std::vector<WindowEntry> windows;
	window_title_hook titleHook = NULL;
	uint64 nextOrder = 0;
};

Registry& registry()
{
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

} // namespace

void add_looper(BLooper* looper, const std::shared_ptr<LooperLock>& lock)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	LooperRecord& record = r.loopers[looper];
	record.lock = lock;
	record.order = r.nextOrder++;
}

std::vector<LooperEntry> loopers()
{
	Registry& r = registry();
	std::vector<std::pair<uint64, LooperEntry>> ordered;
	{
		std::lock_guard<std::mutex> guard(r.lock);
		for (const auto& entry : r.loopers) {
			ordered.push_back({entry.second.order, LooperEntry{const_cast<BLooper*>(entry.first),
			                                                   entry.second.thread}});
		}
	}
	std::sort(ordered.begin(), ordered.end(),
	          [](const auto& a, const auto& b) { return a.first < b.first; });
	std::vector<LooperEntry> result;
	for (const auto& entry : ordered)
		result.push_back(entry.second);
	return result;
}

void remove_looper(BLooper* looper)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.loopers.erase(looper);
}

std::shared_ptr<LooperLock> lock_for_looper(const BLooper* looper)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	auto found = r.loopers.find(looper);
	if (found == r.loopers.end())
		return NULL;
	return found->second.lock;
}

BLooper* looper_for_thread(thread_id thread)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	for (auto& entry : r.loopers) {
		if (entry.second.thread == thread)
			return const_cast<BLooper*>(entry.first);
	}
	return NULL;
}

void set_looper_thread(BLooper* looper, thread_id thread)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	auto found = r.loopers.find(looper);
	if (found != r.loopers.end())
		found->second.thread = thread;
}

void register_window(BWindow* window, BLooper* looper)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.windows.push_back(WindowEntry{window, looper});
}

void unregister_window(BWindow* window)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.windows.erase(std::remove_if(r.windows.begin(), r.windows.end(),
	                               [window](const WindowEntry& e) { return e.window == window; }),
	                r.windows.end());
}

void set_window_title_hook(window_title_hook hook)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	r.titleHook = hook;
}

const char* window_title(BWindow* window)
{
	window_title_hook hook;
	{
		Registry& r = registry();
		std::lock_guard<std::mutex> guard(r.lock);
		hook = r.titleHook;
	}
	return hook != NULL ? hook(window) : NULL;
}

std::vector<WindowEntry> windows()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	return r.windows;
}

int32 count_windows()
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	return (int32)r.windows.size();
}

BWindow* window_at(int32 index)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	if (index < 0 || index >= (int32)r.windows.size())
		return NULL;
	return r.windows[index].window;
}

BLooper* window_looper(BWindow* window)
{
	Registry& r = registry();
	std::lock_guard<std::mutex> guard(r.lock);
	for (const WindowEntry& entry : r.windows) {
		if (entry.window == window)
			return entry.looper;
	}
	return NULL;
}

} // namespace BPrivate
