#ifndef _RUNTIME_DIRS_H
#define _RUNTIME_DIRS_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// The per-user runtime directory: $BEAPI_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/beapi, else /tmp/beapi-<uid>. It is created with mode 0700
// when missing. A directory that is not ours, is open to group or others, or
// is not a directory is refused: the status is B_NOT_ALLOWED (or the error of
// creating it) and one line saying why goes to standard error. Only the shared
// /tmp name, when someone else holds it, gives way to a private folder of our
// own, $XDG_CACHE_HOME (or ~/.cache)/beapi/runtime-<uid>, said once.
status_t runtime_dir(std::string* path);

// The per-user settings directory: $BEAPI_SETTINGS_DIR, else
// $XDG_CONFIG_HOME/beapi, else ~/.config/beapi, created with mode 0700 when
// missing. Empty when it cannot be made, and when it is refused because it is
// not ours, is writable by others or is a symbolic link (one line on standard
// error says why).
std::string settings_dir();

// Its path, from the environment alone: nothing is made or checked.
status_t settings_dir_path(std::string* path);

// The same directory, opened: its descriptor (close-on-exec) and its path,
// or -1 with the status when it is refused or cannot be made.
int open_settings_dir(std::string* path, status_t* status);

// Creates every missing component of path with the given mode.
status_t make_directories(const std::string& path, mode_t mode);

} // namespace BPrivate

#endif // _RUNTIME_DIRS_H
