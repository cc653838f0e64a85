#include "HostPaths.h"

#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <stdio.h>

std::string shelf_file_path(const char* name)
{
	std::string settings = BPrivate::settings_dir();
	if (settings.empty()) {
		fprintf(stderr, "%s: no settings folder: the %s shelf is not kept\n",
		        program_invocation_short_name, name);
		return std::string();
	}
	std::string folder = settings + "/shelves";
	if (BPrivate::make_directories(folder, 0700) != B_OK) {
		fprintf(stderr, "%s: cannot make %s: the %s shelf is not kept\n",
		        program_invocation_short_name, folder.c_str(), name);
		return std::string();
	}
	return folder + "/" + name;
}
