#include "storage/private/AppHint.h"

#include <StorageDefs.h>
#include <TypeConstants.h>

#include "storage/private/MimeDatabase.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace BPrivate {

void update_app_hint(const char* signature, const char* executablePath)
{
	if (!MimeDatabase::is_valid_type(signature) || executablePath == NULL ||
	    executablePath[0] == '\0')
		return;

	// A hint that names a file still there is left alone: the user may have
	// pointed it at another copy of the application.
	std::string current;
	struct stat st;
	if (MimeDatabase::get_string(signature, "META:PPATH", &current) == B_OK && !current.empty() &&
	    stat(current.c_str(), &st) == 0)
		return;

	char resolved[PATH_MAX];
	const char* path = realpath(executablePath, resolved) != NULL ? resolved : executablePath;
	if (path[0] != '/')
		return;
	MimeDatabase::set_attribute(signature, "META:PPATH", B_STRING_TYPE, path, 0);
}

} // namespace BPrivate
