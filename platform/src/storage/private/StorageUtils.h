#ifndef _STORAGE_UTILS_H
#define _STORAGE_UTILS_H

#include <SupportDefs.h>

#include "support/private/ErrnoStatus.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct entry_ref;
class BDirectory;
class BEntry;

namespace BPrivate {

// Makes path absolute (against the working directory) and collapses ".",
// ".." and repeated slashes without looking at the file system.
std::string normalize_path(const std::string& path);

// Remembers that (device, inode) is the directory at path, so that refs
// naming it resolve in this process.
void remember_directory(dev_t device, ino_t inode, const std::string& path);

// The path of the entry a ref names: its directory's remembered path (still
// that directory) and its leaf name. B_BAD_VALUE for a ref without a name or
// with a slash in it, B_ENTRY_NOT_FOUND for a directory this process does
// not know (or that has moved).
status_t path_for_ref(const entry_ref& ref, std::string* path);

// The path a node's SetTo() of an entry_ref or of a BEntry opens:
// B_BAD_VALUE for NULL, else what resolving it says (a BEntry by its path).
status_t path_for(const entry_ref* ref, std::string* path);
status_t path_for(const BEntry* entry, std::string* path);

// The paths of every directory remembered on device (as they were when
// remembered: they may have moved since).
std::vector<std::string> remembered_directories(dev_t device);

// Fills ref for path; the directory must exist, the leaf need not.
status_t ref_for_path(const char* path, entry_ref* ref, std::string* normalizedPath = NULL);

// The path a descriptor's node has now (from /proc/self/fd), checked to
// still be that node; fallback, when given, is tried next.
// B_ENTRY_NOT_FOUND for a node that no longer has a name.
status_t path_of_fd(int fd, std::string* path, const char* fallback = NULL);

// path resolved against dir: as it is when absolute, else under the
// directory's present path. B_BAD_VALUE for a NULL or empty path, or for a
// relative one with no initialised directory.
status_t path_in_directory(const BDirectory* dir, const char* path, std::string* result);

// Writes bytes to path atomically: a temporary file in the same directory,
// fsync, rename over path, then fsync of the directory. Missing parent
// directories are created with mode 0700.
status_t write_file_atomically(const std::string& path, const void* bytes, size_t length,
                               mode_t mode = 0600);

} // namespace BPrivate

#endif // _STORAGE_UTILS_H
