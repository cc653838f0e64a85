#include "storage/private/AddOnProvider.h"

#include <Entry.h>
#include <MimeType.h>
#include <Path.h>
#include <Roster.h>

#include "storage/private/ResourceFormat.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

namespace {

std::string path_of(const entry_ref& ref)
{
	BPath path(&ref);
	return path.InitCheck() == B_OK ? path.Path() : std::string();
}

// The app_signature resource of the file open as fd; empty when it has none.
std::string file_signature(int fd)
{
	ResourceFormat::FdSource source(fd);
	if (source.InitCheck() != B_OK)
		return std::string();
	std::vector<ResourceFormat::ResourceItem> items;
	if (ResourceFormat::read_resources(source, NULL, &items) != B_OK)
		return std::string();
	for (const ResourceFormat::ResourceItem& item : items) {
		if (item.type == 'MIMS' && item.name == "BEOS:APP_SIG") {
			std::string signature(item.data.begin(), item.data.end());
			return signature.substr(0, signature.find('\0'));
		}
	}
	return std::string();
}

// Opens the file at found, which label names for people ("the add-on"),
// when it is safe to load: see open_add_on_file().
status_t open_checked(const std::string& found, const std::string& label, FileDescriptor* fd,
                      std::string* resolvedPath, std::string* why)
{
	// The file is checked and loaded through one descriptor, so that what
	// is loaded is what was checked; a link is followed once, here.
	char resolved[PATH_MAX];
	if (realpath(found.c_str(), resolved) == NULL) {
		*why = label + " " + found + " is not there";
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	}
	FileDescriptor file(open(resolved, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
	struct stat st;
	if (!file.IsValid() || fstat(file.Get(), &st) != 0) {
		*why = label + " " + resolved + " cannot be opened";
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	}
	if (!S_ISREG(st.st_mode)) {
		*why = std::string(resolved) + " is not a regular file";
		return B_NOT_ALLOWED;
	}
	if (st.st_uid != getuid() && st.st_uid != 0) {
		*why = std::string(resolved) + " belongs to another user";
		return B_NOT_ALLOWED;
	}
	if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		*why = std::string(resolved) + " may be written by others";
		return B_NOT_ALLOWED;
	}
	int flags = fcntl(file.Get(), F_GETFL);
	if (flags >= 0)
		fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
	*fd = std::move(file);
	*resolvedPath = resolved;
	return B_OK;
}

} // namespace

status_t open_add_on_file(const char* path, FileDescriptor* fd, std::string* resolvedPath,
                          std::string* why)
{
	if (path == NULL || path[0] == '\0' || fd == NULL || resolvedPath == NULL || why == NULL)
		return B_BAD_VALUE;
	return open_checked(path, "the add-on", fd, resolvedPath, why);
}

status_t open_add_on_provider(const char* signature, FileDescriptor* fd, std::string* path,
                              std::string* why)
{
	if (signature == NULL || signature[0] == '\0' || fd == NULL || path == NULL || why == NULL)
		return B_BAD_VALUE;
	std::string found;
	app_info info;
	if (be_roster != NULL && be_roster->GetAppInfo(signature, &info) == B_OK)
		found = path_of(info.ref);
	if (found.empty()) {
		BMimeType type(signature);
		entry_ref ref;
		if (type.InitCheck() == B_OK && type.GetAppHint(&ref) == B_OK)
			found = path_of(ref);
	}
	if (found.empty()) {
		*why = std::string("no application of signature ") + signature + " is known";
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	}
	FileDescriptor file;
	std::string resolved;
	status_t status = open_checked(found, "its application", &file, &resolved, why);
	if (status != B_OK)
		return status;
	std::string own = file_signature(file.Get());
	if (own != signature) {
		*why = resolved +
		       (own.empty() ? " carries no signature" : " carries another signature, " + own);
		return B_MISMATCHED_VALUES;
	}
	*fd = std::move(file);
	*path = resolved;
	return B_OK;
}

} // namespace BPrivate
