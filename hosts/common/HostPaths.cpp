#include "HostPaths.h"

#include "interface/private/ShelfLock.h"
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

bool hold_shelf_file(std::string* path)
{
	if (path->empty())
		return true;
	std::string real;
	if (BPrivate::resolve_shelf_path(*path, &real) != B_OK) {
		fprintf(stderr, "%s: the shelf file %s is a link to nothing: not started\n",
		        program_invocation_short_name, path->c_str());
		return false;
	}
	// Held until the process ends; the descriptor is closed only by the exit.
	static BPrivate::ShelfLock sLock;
	std::string holder;
	status_t status = sLock.Acquire(real, BPrivate::ShelfLock::kForLifetime, &holder);
	if (status == B_BUSY) {
		fprintf(stderr,
		        "%s: the shelf file %s is held by %s, which keeps it (another host of this "
		        "shelf, perhaps of another login session, or an edit that does not end): not "
		        "started\n",
		        program_invocation_short_name, real.c_str(), holder.c_str());
		return false;
	}
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot lock the shelf file %s (error 0x%08x): not started\n",
		        program_invocation_short_name, real.c_str(), (unsigned)status);
		return false;
	}
	*path = real;
	return true;
}
