#ifndef _SHELF_LOCK_H
#define _SHELF_LOCK_H

#include <SupportDefs.h>

#include "support/private/FileDescriptor.h"

#include <string>

namespace BPrivate {

// The lock every writer of a shelf file holds while it may write it: an
// flock() on "<file>.lock" beside the file (the file itself is replaced by
// every save, so it cannot carry a lock). Being on the file system, it meets
// writers of other runtime folders, login sessions and PID namespaces alike.
// A shelf's host holds it for as long as it runs; an editor for one edit.
// The lock file holds a line naming its holder, for messages only.
class ShelfLock {
public:
	enum Holding {
		kForEdit,    // a short edit: others wait for it to end
		kForLifetime // a running host: others are refused at once
	};

	ShelfLock() = default;
	ShelfLock(const ShelfLock&) = delete;
	ShelfLock& operator=(const ShelfLock&) = delete;

	// Takes the lock of the shelf file at path (links already resolved).
	// While an edit holds it, waits up to kEditWait for it to end.
	//   B_OK      taken
	//   B_BUSY    held by another; *holder names it ("kesto-tracker, process 12")
	//   B_NOT_ALLOWED  the lock file is no regular file of ours
	//   other     the lock file cannot be made
	status_t Acquire(const std::string& path, Holding holding, std::string* holder);
	bool IsHeld() const { return fFd.IsValid(); }
	void Release() { fFd.Reset(); }

	static const bigtime_t kEditWait = 10000000;

private:
	FileDescriptor fFd;
};

// The file a shelf path names: a symbolic link is followed to the file it
// points to (an edit replaces the real file, never the link with a copy).
// B_OK with *real set; B_ENTRY_NOT_FOUND for a link that points nowhere.
status_t resolve_shelf_path(const std::string& path, std::string* real);

} // namespace BPrivate

#endif // _SHELF_LOCK_H
