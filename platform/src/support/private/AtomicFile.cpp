#include "AtomicFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

namespace {

std::string directory_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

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

} // namespace

int atomic_write_file(const std::string& path, const std::string& temporary, const void* bytes,
                      size_t length, mode_t mode)
{
	std::string name = temporary;
	int fd;
	bool setMode = false;
	if (!name.empty()) {
		fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
	} else {
		std::string pattern = path + ".XXXXXX";
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		fd = mkstemp(buffer.data());
		name = buffer.data();
		setMode = true;
	}
	if (fd < 0)
		return errno;

	int error = write_all(fd, bytes, length);
	if (error == 0 && setMode && fchmod(fd, mode) != 0)
		error = errno;
	if (error == 0 && fsync(fd) != 0)
		error = errno;
	if (close(fd) != 0 && error == 0)
		error = errno;
	if (error == 0 && rename(name.c_str(), path.c_str()) != 0)
		error = errno;
	if (error != 0) {
		unlink(name.c_str());
		return error;
	}
	sync_directory(directory_of(path));
	return 0;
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
