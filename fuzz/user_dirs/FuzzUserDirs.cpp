// Feeds any text to the user-dirs.dirs reader behind find_directory: a
// folder it gives is absolute, has no trailing slash and is not the home.

#include "storage/private/UserDirs.h"

#include <string>

#include "SeedOption.h"

namespace {

const char* const kSeeds[] = {
    "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
    "XDG_DESKTOP_DIR=\"/abs/path/\"\nXDG_DESKTOP_DIR=\"$HOME/with\\\\slash\"\n",
};

int write_seeds(const char* folder)
{
	return write_text_seeds(folder, "dirs", kSeeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string home = "/home/user";
	const std::string found =
	    BPrivate::parse_user_dir(std::string((const char*)data, size), "XDG_DESKTOP_DIR", home);
	if (found.empty())
		return 0;
	if (found[0] != '/' || found == home || (found.size() > 1 && found.back() == '/'))
		__builtin_trap();
	return 0;
}
