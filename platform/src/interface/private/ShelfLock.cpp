#include "interface/private/ShelfLock.h"

#include <OS.h>

#include "support/private/ErrnoStatus.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

const char kLockSuffix[] = ".lock";
const char kEditTag[] = "edit ";
const char kHostTag[] = "host ";

std::string read_holder(int fd)
{
	char line[256];
	const ssize_t got = pread(fd, line, sizeof(line) - 1, 0);
	if (got <= 0)
		return std::string();
	line[got] = '\0';
	char* end = strchr(line, '\n');
	if (end != NULL)
		*end = '\0';
	return line;
}

// "host kesto-tracker 12" -> "kesto-tracker, process 12"
std::string describe_holder(const std::string& line)
{
	std::string rest = line.size() > 5 ? line.substr(5) : std::string();
	size_t space = rest.rfind(' ');
	if (rest.empty() || space == std::string::npos)
		return "another program";
	return rest.substr(0, space) + ", process " + rest.substr(space + 1);
}

} // namespace

status_t ShelfLock::Acquire(const std::string& path, Holding holding, std::string* holder)
{
	fFd.Reset();
	const std::string lockPath = path + kLockSuffix;
	FileDescriptor fd(open(
	    lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
	if (!fd.IsValid())
		return errno == ELOOP ? B_NOT_ALLOWED : status_for_errno(errno);
	struct stat st;
	if (fstat(fd.Get(), &st) != 0)
		return status_for_errno(errno);
	if (!S_ISREG(st.st_mode) || st.st_uid != geteuid())
		return B_NOT_ALLOWED;

	const bigtime_t deadline = system_time() + kEditWait;
	bigtime_t pause = 2000;
	while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
		if (errno == EINTR)
			continue;
		if (errno != EWOULDBLOCK)
			return status_for_errno(errno);
		const std::string line = read_holder(fd.Get());
		// A host holds the file for its whole life: no use waiting.
		const bool brief = line.compare(0, strlen(kEditTag), kEditTag) == 0;
		if (!brief || system_time() >= deadline) {
			if (holder != NULL)
				*holder = describe_holder(line);
			return B_BUSY;
		}
		snooze(pause);
		pause = pause < 50000 ? pause * 2 : pause;
	}

	char line[256];
	const int length =
	    snprintf(line, sizeof(line), "%s%s %ld\n", holding == kForEdit ? kEditTag : kHostTag,
	             program_invocation_short_name, (long)getpid());
	if (ftruncate(fd.Get(), 0) != 0 || pwrite(fd.Get(), line, (size_t)length, 0) != length) {
		// The line is for messages only; the lock itself is held.
	}
	fFd = std::move(fd);
	return B_OK;
}

status_t resolve_shelf_path(const std::string& path, std::string* real)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
		*real = path;
		return B_OK;
	}
	char resolved[PATH_MAX];
	if (realpath(path.c_str(), resolved) == NULL)
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : status_for_errno(errno);
	*real = resolved;
	return B_OK;
}

} // namespace BPrivate
