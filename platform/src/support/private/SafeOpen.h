#ifndef _SAFE_OPEN_H
#define _SAFE_OPEN_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Opens a file the layer reads (a MIME entry, a roster entry, an
// application's resources) so that a special file cannot stall the reader:
// the open never blocks (a FIFO without a writer would) and anything but a
// regular file is refused. Symbolic links are not followed where noFollow is
// set. name is relative to directory (AT_FDCWD for the working directory or
// an absolute name). Returns a close-on-exec descriptor in blocking mode, or
// -1 with the errno value in *error (EINVAL for a file that is not regular).
int open_regular_file(int directory, const char* name, int flags, bool noFollow, int* error);

// Opens the directory name inside parent (AT_FDCWD or a descriptor from an
// earlier call) that the layer keeps its own files in, creating it with mode
// 0700 when create is set and it is missing. It must be a directory, not a
// symbolic link, owned by us, and not writable by group or others; else the
// status is B_NOT_ALLOWED and one line saying why, naming shownPath, goes to
// standard error (once per path and reason). Returns the descriptor, or -1
// with the status in *status.
int open_private_directory(int parent, const char* name, const std::string& shownPath, bool create,
                           status_t* status);

// Opens the folder relative (such as "mime/text" or "shelves") under the
// settings directory, checking the settings directory and every folder on the
// way as open_private_directory does. *path, when given, receives its path.
int open_settings_directory(const std::string& relative, bool create, status_t* status,
                            std::string* path = NULL);

} // namespace BPrivate

#endif // _SAFE_OPEN_H
