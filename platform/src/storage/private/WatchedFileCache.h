#ifndef _WATCHED_FILE_CACHE_H
#define _WATCHED_FILE_CACHE_H

#include <SupportDefs.h>

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace BPrivate {

// Bytes read from files, kept while the files stay as they were, so that a
// program that asks for the same thing again (the app hint of a type, the
// icon of an application, once for every row of a list) does not walk the
// folders and read the file each time. Each is kept with the identity of its
// file (device, inode, size, change times) and a watch (inotify) on the file
// or the folder it was read from: the first change the watch reports drops
// it, and a file that is no longer the same (replaced, or a name that leads
// elsewhere now) is read again. Where no watch can be had nothing is kept.
//
// The reader watches before it reads: Watch(), read, then Store() with what
// Watch() gave, so that no change slips in between.
class WatchedFileCache {
public:
	static WatchedFileCache& Default();

	// What was kept under key, when file (as it is now) is still the file it
	// was read from and nothing changed since.
	bool Find(const std::string& key, const struct stat& file, std::vector<uint8>* value);

	struct Watched {
		int watch = -1;
		uint64 changes = 0;
	};
	// Starts watching the file or folder fd is open on (watch -1 when it
	// cannot be watched). What was read after it is kept by Store(), unless
	// something changed meanwhile.
	Watched Watch(int fd);
	void Store(const std::string& key, const Watched& watched, const struct stat& file,
	           const std::vector<uint8>& value);

private:
	struct Entry {
		int watch;
		struct stat file;
		std::vector<uint8> value;
	};

	WatchedFileCache() = default;
	// Reads the watch's events and drops what they concern.
	void _Drain();
	// Drops every watch and everything kept.
	void _Reset();
	static bool _SameFile(const struct stat& a, const struct stat& b);
	static void _Lock();
	static void _Unlock();
	static void _ResetInChild();

	std::mutex fLock;
	int fNotify = -1;
	size_t fWatches = 0;
	// Events read so far, of any watch.
	uint64 fChanges = 0;
	size_t fBytes = 0;
	std::unordered_map<std::string, Entry> fEntries;
};

} // namespace BPrivate

#endif // _WATCHED_FILE_CACHE_H
