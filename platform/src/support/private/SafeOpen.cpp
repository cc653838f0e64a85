#include "support/private/SafeOpen.h"

#include "support/private/ErrnoStatus.h"
#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace BPrivate {

namespace {

// Says why a directory is refused, once per path and reason, so that a
// program that asks often does not flood its output.
void refuse(const std::string& path, const char* why)
{
	static std::mutex lock;
	static std::set<std::string>* said = new std::set<std::string>;
	std::lock_guard<std::mutex> guard(lock);
	if (!said->insert(path + '\n' + why).second)
		return;
	fprintf(stderr, "beapi: refusing folder %s: %s\n", path.c_str(), why);
}

} // namespace

int open_regular_file(int directory, const char* name, int flags, bool noFollow, int* error)
{
	int scratch;
	if (error == NULL)
		error = &scratch;
	int fd;
	do {
		fd = openat(directory, name,
		            flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0));
	} while (fd < 0 && errno == EINTR);
	if (fd < 0) {
		*error = errno;
		return -1;
	}
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
		*error = EINVAL;
		close(fd);
		return -1;
	}
	// Regular files never block; reads and writes go on as they always do.
	const int fileFlags = fcntl(fd, F_GETFL);
	if (fileFlags >= 0)
		fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
	return fd;
}

int open_private_directory(int parent, const char* name, const std::string& shownPath, bool create,
                           status_t* status)
{
	status_t scratch;
	if (status == NULL)
		status = &scratch;
	const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
	int fd = openat(parent, name, flags);
	if (fd < 0 && errno == ENOENT && create) {
		if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
			*status = status_for_errno(errno);
			return -1;
		}
		fd = openat(parent, name, flags);
	}
	if (fd < 0) {
		const int error = errno;
		struct stat st;
		if ((error == ELOOP || error == ENOTDIR) &&
		    fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
			refuse(shownPath, S_ISLNK(st.st_mode) ? "it is a symbolic link" : "not a directory");
			*status = B_NOT_ALLOWED;
		} else
			*status = status_for_errno(error);
		return -1;
	}
	struct stat st;
	if (fstat(fd, &st) != 0) {
		*status = status_for_errno(errno);
		close(fd);
		return -1;
	}
	char why[96] = "";
	if (st.st_uid != geteuid()) {
		snprintf(why, sizeof(why), "owned by uid %lu, not by us (uid %lu)",
		         (unsigned long)st.st_uid, (unsigned long)geteuid());
	} else if ((st.st_mode & 022) != 0) {
		snprintf(why, sizeof(why), "mode %03o lets others write in it",
		         (unsigned)(st.st_mode & 0777));
	}
	if (why[0] != '\0') {
		refuse(shownPath, why);
		close(fd);
		*status = B_NOT_ALLOWED;
		return -1;
	}
	*status = B_OK;
	return fd;
}

int open_settings_directory(const std::string& relative, bool create, status_t* status,
                            std::string* path)
{
	status_t scratch;
	if (status == NULL)
		status = &scratch;
	std::string base;
	int fd = open_settings_dir(&base, status);
	std::string shown = base;
	size_t start = 0;
	while (fd >= 0 && start < relative.size()) {
		size_t slash = relative.find('/', start);
		if (slash == std::string::npos)
			slash = relative.size();
		const std::string part = relative.substr(start, slash - start);
		start = slash + 1;
		if (part.empty())
			continue;
		if (part == "." || part == "..") {
			close(fd);
			*status = B_BAD_VALUE;
			return -1;
		}
		shown += "/" + part;
		const int next = open_private_directory(fd, part.c_str(), shown, create, status);
		close(fd);
		fd = next;
	}
	if (fd >= 0 && path != NULL)
		*path = shown;
	return fd;
}

} // namespace BPrivate
