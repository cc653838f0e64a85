#include "InputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace kesto {

bool check_input_file(int fd, size_t limit, std::string* why)
{
	struct stat st;
	if (fstat(fd, &st) != 0) {
		*why = strerror(errno);
		return false;
	}
	if (S_ISDIR(st.st_mode)) {
		*why = "is a folder";
		return false;
	}
	if (!S_ISREG(st.st_mode)) {
		*why = S_ISFIFO(st.st_mode)  ? "is a FIFO, not a regular file"
		       : S_ISCHR(st.st_mode) ? "is a device, not a regular file"
		                             : "not a regular file";
		return false;
	}
	if ((unsigned long long)st.st_size > (unsigned long long)limit) {
		*why = "is " + std::to_string((long long)st.st_size) + " bytes, more than the " +
		       std::to_string((unsigned long long)limit) + " it may be";
		return false;
	}
	return true;
}

namespace {

template <typename Bytes>
bool read_bounded(const std::string& path, size_t limit, Bytes* contents, std::string* why)
{
	const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
	if (fd < 0) {
		*why = strerror(errno);
		return false;
	}
	if (!check_input_file(fd, limit, why)) {
		close(fd);
		return false;
	}
	struct stat st;
	fstat(fd, &st);
	bool ok = true;
	try {
		contents->clear();
		contents->reserve((size_t)st.st_size);
		char buffer[65536];
		for (;;) {
			const ssize_t got = read(fd, buffer, sizeof(buffer));
			if (got < 0 && errno == EINTR)
				continue;
			if (got < 0) {
				*why = strerror(errno);
				ok = false;
				break;
			}
			if (got == 0)
				break;
			if ((size_t)got > limit - contents->size()) {
				*why = "grew past the " + std::to_string((unsigned long long)limit) +
				       " bytes it may be while being read";
				ok = false;
				break;
			}
			contents->insert(contents->end(), buffer, buffer + got);
		}
	} catch (const std::bad_alloc&) {
		*why = "too large to hold in memory";
		ok = false;
	}
	close(fd);
	if (!ok)
		contents->clear();
	return ok;
}

} // namespace

bool read_input_file(const std::string& path, size_t limit, std::string* contents, std::string* why)
{
	return read_bounded(path, limit, contents, why);
}

bool read_input_file(const std::string& path, size_t limit, std::vector<unsigned char>* contents,
                     std::string* why)
{
	return read_bounded(path, limit, contents, why);
}

} // namespace kesto
