#include "support/private/ThisThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {

// Bumped in the child of every fork, where the cached ids are stale.
std::atomic<uint32> sForkGeneration{1};

struct CachedId {
	uint32 generation = 0;
	thread_id id = -1;
};

thread_local CachedId tCached;

void count_fork()
{
	sForkGeneration.fetch_add(1, std::memory_order_relaxed);
}

int sRegistered = pthread_atfork(NULL, NULL, count_fork);

} // namespace

thread_id BPrivate::this_thread_id()
{
	(void)sRegistered;
	uint32 generation = sForkGeneration.load(std::memory_order_relaxed);
	if (tCached.generation != generation) {
		tCached.id = (thread_id)syscall(SYS_gettid);
		tCached.generation = generation;
	}
	return tCached.id;
}
