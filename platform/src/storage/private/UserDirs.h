#ifndef _USER_DIRS_H
#define _USER_DIRS_H

#include <string>

namespace BPrivate {

// The folder a user-dirs.dirs file (the freedesktop.org xdg-user-dirs
// format: KEY="$HOME/relative" or KEY="/absolute", one a line) gives for
// key, or empty when it gives none (or one that is the home folder itself,
// which the format uses to say the folder is not wanted).
std::string parse_user_dir(const std::string& text, const std::string& key,
                           const std::string& home);

} // namespace BPrivate

#endif // _USER_DIRS_H
