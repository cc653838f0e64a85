#ifndef _ATOMIC_FILE_H
#define _ATOMIC_FILE_H

#include <functional>
#include <string>

#include <stddef.h>
#include <sys/types.h>

namespace BPrivate {

// Replaces the file at path with length bytes so that a reader sees either
// the old contents or all of the new ones: the bytes go to a temporary file
// in the same directory, which is flushed to disk, closed and renamed over
// path; then the directory itself is flushed. The directory must exist.
//
// temporary names the temporary file, in the same directory as path; when it
// is empty, a fresh "path.XXXXXX" is made. The temporary is always created
// anew (O_EXCL, never through a symbolic link): a leftover of an earlier
// writer at that name is removed first, and whatever else is planted there
// makes the write fail rather than be followed. Whatever fails, the
// temporary is gone and path is as it was. Returns 0, or the errno value of
// the step that failed, for the caller to turn into its own status.
int atomic_write_file(const std::string& path, const std::string& temporary, const void* bytes,
                      size_t length, mode_t mode);

// As atomic_write_file, for the entry name inside the open directory
// directory (a descriptor the caller checked); temporary is a name in the same
// directory, or empty.
int atomic_write_file_at(int directory, const std::string& name, const std::string& temporary,
                         const void* bytes, size_t length, mode_t mode);

// As atomic_write_file_at, with beforeRename called once the temporary is
// written and flushed, just before the rename: a non-zero result (an errno
// value) abandons the write with that error, path as it was.
int atomic_write_file_checked_at(int directory, const std::string& name,
                                 const std::string& temporary, const void* bytes, size_t length,
                                 mode_t mode, const std::function<int()>& beforeRename);

// As atomic_write_file, with the check of atomic_write_file_checked_at.
int atomic_write_file_checked(const std::string& path, const std::string& temporary,
                              const void* bytes, size_t length, mode_t mode,
                              const std::function<int()>& beforeRename);

// Flushes a directory's entries to disk (after a rename in it); quiet when
// it cannot be opened.
void sync_directory(const std::string& directory);

} // namespace BPrivate

#endif // _ATOMIC_FILE_H
