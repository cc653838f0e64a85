#ifndef _LOOPER_LIST_H
#define _LOOPER_LIST_H

#include <OS.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class BLooper;
class BWindow;

namespace BPrivate {

// The calling thread's id (the kernel's thread id).
thread_id current_thread();
// current_team(), remembered: asked on every send, and a system call each
// time otherwise. A forked child learns its own.
team_id our_team();

// A looper's lock: recursive, with an owner, a timeout, and a "dead" state
// that makes every waiter give up once the looper is deleted. It outlives
// its looper (shared ownership), so a thread that still holds a pointer to a
// deleted looper can ask it safely.
class LooperLock {
public:
	// B_OK, B_TIMED_OUT, or B_BAD_VALUE once the looper is gone.
	status_t Acquire(bigtime_t timeout);
	void Release();
	// Gives up every level held by the calling thread; returns how many.
	int32 ReleaseAll();
	void Reacquire(int32 count);

	bool IsHeldByCaller() const;
	thread_id Owner() const;
	int32 Count() const;
	int32 Requests() const;

	// The looper is being deleted: waiters fail from now on.
	void MarkDead();
	bool IsDead() const;

	// The looper's thread has finished (or the looper never ran).
	void MarkTerminated();
	void WaitTerminated();

private:
	mutable std::mutex fMutex;
	std::condition_variable fCondition;
	thread_id fOwner = -1;
	int32 fCount = 0;
	int32 fRequests = 0;
	bool fDead = false;
	bool fTerminated = false;
};

// The team's live loopers.
void add_looper(BLooper* looper, const std::shared_ptr<LooperLock>& lock);
void remove_looper(BLooper* looper);
// The lock of a looper that is still alive, or NULL.
std::shared_ptr<LooperLock> lock_for_looper(const BLooper* looper);
BLooper* looper_for_thread(thread_id thread);
// The team's live loopers in the order they were made, each with its thread
// (-1 before it runs). A looper may be gone by the time it is used: lock it
// through lock_for_looper() first.
struct LooperEntry {
	BLooper* looper;
	thread_id thread;
};
std::vector<LooperEntry> loopers();
void set_looper_thread(BLooper* looper, thread_id thread);

// Windows, in the order they were made. BWindow registers itself when it is
// constructed and unregisters when it is destroyed; BApplication counts,
// finds, asks and quits them through this list.
typedef const char* (*window_title_hook)(BWindow* window);
void register_window(BWindow* window, BLooper* looper);
void unregister_window(BWindow* window);
// How the application reads a window's title (for scripting by name).
void set_window_title_hook(window_title_hook hook);
const char* window_title(BWindow* window);

struct WindowEntry {
	BWindow* window;
	BLooper* looper;
};
std::vector<WindowEntry> windows();
int32 count_windows();
BWindow* window_at(int32 index);
BLooper* window_looper(BWindow* window);

} // namespace BPrivate

#endif // _LOOPER_LIST_H
