#include "storage/private/WatchedFileCache.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// What is kept at most; past either, everything goes and keeping starts
// afresh.
const size_t kMaxEntries = 256;
const size_t kMaxBytes = 4 * 1024 * 1024;
// Watches made at most, for entries kept or not: past it the watches go
// too, with everything kept.
const size_t kMaxWatches = 2 * kMaxEntries;

// Any change to a watched file, or to what a watched folder holds.
const uint32_t kWatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

WatchedFileCache& WatchedFileCache::Default()
{
	static WatchedFileCache* sCache = [] {
		// A child of fork() shares the parent's inotify queue: it must not
		// read from it, and starts afresh. The lock is held across the fork,
		// so that the child's copy is whole.
		pthread_atfork(_Lock, _Unlock, _ResetInChild);
		return new WatchedFileCache;
	}();
	return *sCache;
}

void WatchedFileCache::_Lock()
{
	Default().fLock.lock();
}

void WatchedFileCache::_Unlock()
{
	Default().fLock.unlock();
}

void WatchedFileCache::_ResetInChild()
{
	WatchedFileCache& cache = Default();
	cache._Reset();
	cache.fLock.unlock();
}

void WatchedFileCache::_Reset()
{
	if (fNotify >= 0)
		close(fNotify);
	fNotify = -1;
	fWatches = 0;
	fEntries.clear();
	fBytes = 0;
	// What a reader read under a watch that is gone is not kept.
	fChanges++;
}

bool WatchedFileCache::_SameFile(const struct stat& a, const struct stat& b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode &&
	       a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
	       a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
	       a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void WatchedFileCache::_Drain()
{
	if (fNotify < 0)
		return;
	alignas(struct inotify_event) char buffer[4096];
	for (;;) {
		ssize_t got = read(fNotify, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return;
		for (ssize_t at = 0; at < got;) {
			const struct inotify_event* event = (const struct inotify_event*)(buffer + at);
			at += sizeof(struct inotify_event) + event->len;
			fChanges++;
			if (event->mask & IN_Q_OVERFLOW) {
				// Events were lost: nothing kept can be trusted.
				fEntries.clear();
				fBytes = 0;
				continue;
			}
			for (auto entry = fEntries.begin(); entry != fEntries.end();) {
				if (entry->second.watch == event->wd) {
					fBytes -= entry->second.value.size();
					entry = fEntries.erase(entry);
				} else
					++entry;
			}
		}
	}
}

bool WatchedFileCache::Find(const std::string& key, const struct stat& file,
                            std::vector<uint8>* value)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fEntries.empty())
		return false;
	_Drain();
	auto found = fEntries.find(key);
	if (found == fEntries.end())
		return false;
	if (!_SameFile(found->second.file, file)) {
		fBytes -= found->second.value.size();
		fEntries.erase(found);
		return false;
	}
	*value = found->second.value;
	return true;
}

WatchedFileCache::Watched WatchedFileCache::Watch(int fd)
{
	Watched watched;
	std::lock_guard<std::mutex> guard(fLock);
	if (fWatches >= kMaxWatches)
		_Reset();
	if (fNotify < 0)
		fNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	if (fNotify < 0)
		return watched;
	// The very file or folder that is open, whatever its name leads to now.
	char path[64];
	snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
	watched.watch = inotify_add_watch(fNotify, path, kWatchedEvents);
	if (watched.watch >= 0)
		fWatches++;
	_Drain();
	watched.changes = fChanges;
	return watched;
}

void WatchedFileCache::Store(const std::string& key, const Watched& watched,
                             const struct stat& file, const std::vector<uint8>& value)
{
	if (watched.watch < 0 || value.size() > kMaxBytes)
		return;
	std::lock_guard<std::mutex> guard(fLock);
	// Nothing is kept when anything changed since the watch began: the file
	// may have.
	_Drain();
	if (fChanges != watched.changes)
		return;
	auto found = fEntries.find(key);
	if (found != fEntries.end()) {
		fBytes -= found->second.value.size();
		fEntries.erase(found);
	}
	if (fEntries.size() >= kMaxEntries || fBytes + value.size() > kMaxBytes) {
		fEntries.clear();
		fBytes = 0;
	}
	try {
		fEntries.emplace(key, Entry{watched.watch, file, value});
		fBytes += value.size();
	} catch (const std::bad_alloc&) {
		// Not kept: it is read again next time.
	}
}

} // namespace BPrivate
