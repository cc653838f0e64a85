#include "HostPaths.h"

#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

std::string shelf_file_path(const char* name)
{
	std::string settings = BPrivate::settings_dir();
	if (settings.empty()) {
		fprintf(stderr, "%s: no settings folder: the %s shelf is not kept\n",
		        program_invocation_short_name, name);
		return std::string();
	}
	std::string folder = settings + "/shelves";
	// Checked as the settings folder is: ours, and nobody else may write in it.
	status_t status;
	const int fd = BPrivate::open_settings_directory("shelves", true, &status, &folder);
	if (fd < 0) {
		fprintf(stderr, "%s: cannot use %s (error 0x%08x): the %s shelf is not kept\n",
		        program_invocation_short_name, folder.c_str(), (unsigned)status, name);
		return std::string();
	}
	close(fd);
	return folder + "/" + name;
}
