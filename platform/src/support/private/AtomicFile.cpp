#include "support/private/AtomicFile.h"

#include "support/private/PathNames.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// 0 or the errno value of the write that failed.
int write_all(int fd, const void* bytes, size_t length)
{
	const char* at = (const char*)bytes;
	while (length > 0) {
		const ssize_t done = write(fd, at, length);
		if (done < 0) {
			if (errno == EINTR)
				continue;
			return errno;
		}
		if (done == 0)
			return EIO;
		at += done;
		length -= (size_t)done;
	}
	return 0;
}

const int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Creates the temporary file: the given name, or a fresh one beside name.
int create_temporary(int directory, const std::string& name, std::string* temporary, mode_t mode)
{
	if (!temporary->empty()) {
		int fd = openat(directory, temporary->c_str(), kCreateFlags, mode);
		if (fd < 0 && errno == EEXIST) {
			// A writer that died left it; unlinking never follows a link.
			unlinkat(directory, temporary->c_str(), 0);
			fd = openat(directory, temporary->c_str(), kCreateFlags, mode);
		}
		return fd;
	}
	for (int attempt = 0; attempt < 100; attempt++) {
		unsigned char random[6];
		if (getrandom(random, sizeof(random), 0) != (ssize_t)sizeof(random))
			return -1;
		char suffix[16];
		snprintf(suffix, sizeof(suffix), ".%02x%02x%02x%02x%02x%02x", random[0], random[1],
		         random[2], random[3], random[4], random[5]);
		*temporary = name + suffix;
		const int fd = openat(directory, temporary->c_str(), kCreateFlags, mode);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	errno = EEXIST;
	return -1;
}

} // namespace

int atomic_write_file_at(int directory, const std::string& name, const std::string& temporary,
                         const void* bytes, size_t length, mode_t mode)
{
	return atomic_write_file_checked_at(directory, name, temporary, bytes, length, mode, nullptr);
}

int atomic_write_file_checked_at(int directory, const std::string& name,
                                 const std::string& temporary, const void* bytes, size_t length,
                                 mode_t mode, const std::function<int()>& beforeRename)
{
	if (name.empty() || name.find('/') != std::string::npos ||
	    temporary.find('/') != std::string::npos)
		return EINVAL;
	std::string tempName = temporary;
	const int fd = create_temporary(directory, name, &tempName, mode);
	if (fd < 0)
		return errno;

	int error = write_all(fd, bytes, length);
	// The mode given, whatever the umask took from it.
	if (error == 0 && fchmod(fd, mode) != 0)
		error = errno;
	if (error == 0 && fsync(fd) != 0)
		error = errno;
	if (close(fd) != 0 && error == 0)
		error = errno;
	if (error == 0 && beforeRename)
		error = beforeRename();
	if (error == 0 && renameat(directory, tempName.c_str(), directory, name.c_str()) != 0)
		error = errno;
	if (error != 0) {
		unlinkat(directory, tempName.c_str(), 0);
		return error;
	}
	fsync(directory);
	return 0;
}

int atomic_write_file(const std::string& path, const std::string& temporary, const void* bytes,
                      size_t length, mode_t mode)
{
	return atomic_write_file_checked(path, temporary, bytes, length, mode, nullptr);
}

int atomic_write_file_checked(const std::string& path, const std::string& temporary,
                              const void* bytes, size_t length, mode_t mode,
                              const std::function<int()>& beforeRename)
{
	const std::string directory = parent_of(path);
	if (!temporary.empty() && parent_of(temporary) != directory)
		return EINVAL;
	const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return errno;
	const int error = atomic_write_file_checked_at(
	    fd, leaf_of(path), temporary.empty() ? temporary : leaf_of(temporary), bytes, length, mode,
	    beforeRename);
	close(fd);
	return error;
}

void sync_directory(const std::string& directory)
{
	const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd >= 0) {
		fsync(fd);
		close(fd);
	}
}

} // namespace BPrivate
