#include "ShelfFile.h"

#include <DataIO.h>
#include <Message.h>

#include "ShelfStore.h"
#include "app/private/MessageFormat.h"
#include "support/private/AtomicFile.h"
#include "support/private/RuntimeDirs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

namespace {

const char kTempMarker[] = ".tmp.";

class FileDescriptor {
public:
	explicit FileDescriptor(int fd = -1) : fFd(fd) {}
	~FileDescriptor()
	{
		if (fFd >= 0)
			close(fFd);
	}
	FileDescriptor(const FileDescriptor&) = delete;
	FileDescriptor& operator=(const FileDescriptor&) = delete;

	int Get() const { return fFd; }

private:
	int fFd;
};

status_t from_errno(int error)
{
	switch (error) {
	case ENOENT:
		return B_ENTRY_NOT_FOUND;
	case EACCES:
	case EPERM:
		return B_PERMISSION_DENIED;
	case ENOSPC:
		return B_DEVICE_FULL;
	case EROFS:
		return B_READ_ONLY_DEVICE;
	case ENOMEM:
		return B_NO_MEMORY;
	case ENOTDIR:
		return B_NOT_A_DIRECTORY;
	case EISDIR:
		return B_IS_A_DIRECTORY;
	case ENAMETOOLONG:
		return B_NAME_TOO_LONG;
	default:
		return B_IO_ERROR;
	}
}

std::string parent_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

std::string leaf_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary files of writers that died before renaming them.
void remove_stale_temporaries(const std::string& path)
{
	std::string directory = parent_of(path);
	std::string prefix = leaf_of(path) + kTempMarker;
	DIR* dir = opendir(directory.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
			continue;
		char* end = NULL;
		long pid = strtol(entry->d_name + prefix.size(), &end, 10);
		if (end == entry->d_name + prefix.size() || *end != '\0' || pid <= 0)
			continue;
		if (pid != (long)getpid() && kill((pid_t)pid, 0) != 0 && errno == ESRCH)
			unlink((directory + "/" + entry->d_name).c_str());
	}
	closedir(dir);
}

status_t set_aside(const std::string& path, std::string* newPath)
{
	char stamp[32];
	time_t now = time(NULL);
	struct tm local;
	localtime_r(&now, &local);
	strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
	std::string base = path + ".damaged-" + stamp;
	std::string candidate = base;
	for (int i = 1; i < 1000; i++) {
		struct stat st;
		if (lstat(candidate.c_str(), &st) != 0 && errno == ENOENT)
			break;
		candidate = base + "-" + std::to_string(i);
	}
	if (rename(path.c_str(), candidate.c_str()) != 0)
		return from_errno(errno);
	sync_directory(parent_of(path));
	*newPath = candidate;
	return B_OK;
}

// Reads through to another stream, counting, and ends after limit bytes.
class BoundedReader : public BDataIO {
public:
	BoundedReader(BDataIO* stream, size_t limit) : fStream(stream), fLeft(limit), fRead(0) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		if (size > fLeft)
			size = fLeft;
		if (size == 0)
			return 0;
		ssize_t result = fStream->Read(buffer, size);
		if (result > 0) {
			if ((size_t)result > size)
				return B_IO_ERROR;
			fLeft -= (size_t)result;
			fRead += (size_t)result;
		}
		return result;
	}
	ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

	size_t BytesRead() const { return fRead; }
	bool AtLimit() const { return fLeft == 0; }

private:
	BDataIO* fStream;
	size_t fLeft;
	size_t fRead;
};

// The shelf message for store, flattened.
status_t flatten_store(const ShelfStore& store, std::vector<uint8>* bytes)
{
	BMessage message;
	status_t status = store.Archive(&message);
	if (status != B_OK)
		return status;
	ssize_t size = message.FlattenedSize();
	if (size <= 0)
		return size < 0 ? (status_t)size : B_ERROR;
	if ((size_t)size > kMaxShelfFileSize)
		return B_BAD_DATA;
	bytes->resize((size_t)size);
	return message.Flatten((char*)bytes->data(), size);
}

} // namespace

status_t read_shelf_file(const char* path, ShelfStore* store, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (path == NULL || store == NULL)
		return B_BAD_VALUE;

	FileDescriptor fd(open(path, O_RDONLY | O_CLOEXEC));
	if (fd.Get() < 0) {
		int error = errno;
		*why = strerror(error);
		return from_errno(error);
	}
	struct stat st;
	if (fstat(fd.Get(), &st) != 0) {
		int error = errno;
		*why = strerror(error);
		return from_errno(error);
	}
	if (!S_ISREG(st.st_mode)) {
		*why = "it is not a regular file";
		return B_BAD_DATA;
	}
	if (st.st_size > (off_t)kMaxShelfFileSize) {
		*why = "it is " + std::to_string((long long)st.st_size) + " bytes long";
		return B_BAD_DATA;
	}

	std::vector<uint8> bytes((size_t)st.st_size);
	size_t got = 0;
	while (got < bytes.size()) {
		ssize_t result = read(fd.Get(), bytes.data() + got, bytes.size() - got);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			int error = errno;
			*why = strerror(error);
			return from_errno(error);
		}
		if (result == 0)
			break;
		got += (size_t)result;
	}
	if (got != bytes.size()) {
		*why = "it shrank while being read";
		return B_BAD_DATA;
	}
	if (bytes.empty()) {
		*why = "it is empty";
		return B_BAD_DATA;
	}

	size_t messageSize = 0;
	bool swapped = false;
	if (MessageFormat::peek_header(bytes.data(), bytes.size(), &messageSize, &swapped) != B_OK) {
		*why = "it does not hold a flattened message";
		return B_BAD_DATA;
	}
	if (messageSize != bytes.size()) {
		*why = "its message is " + std::to_string(messageSize) + " bytes but the file " +
		       std::to_string(bytes.size());
		return B_BAD_DATA;
	}
	BMessage message;
	if (message.Unflatten((const char*)bytes.data(), (ssize_t)bytes.size()) != B_OK) {
		*why = "its message cannot be read";
		return B_BAD_DATA;
	}
	ShelfStore loaded;
	status_t status = loaded.Unarchive(message, why);
	if (status != B_OK)
		return B_BAD_DATA;
	*store = loaded;
	return B_OK;
}

status_t write_shelf_file(const char* path, const ShelfStore& store)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;

	std::vector<uint8> bytes;
	status_t status = flatten_store(store, &bytes);
	if (status != B_OK)
		return status;

	std::string target(path);
	std::string directory = parent_of(target);
	status = make_directories(directory, 0700);
	if (status != B_OK)
		return status;

	// Named after this process, so that a later start can tell a dead
	// writer's leftover from a live one's.
	std::string temporary = target + kTempMarker + std::to_string((long)getpid());
	const int error = atomic_write_file(target, temporary, bytes.data(), bytes.size(), 0600);
	return error == 0 ? B_OK : from_errno(error);
}

status_t read_shelf_stream(BDataIO* stream, ShelfStore* store, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (stream == NULL || store == NULL)
		return B_BAD_VALUE;
	BoundedReader reader(stream, kMaxShelfFileSize);
	BMessage message;
	status_t status = message.Unflatten(&reader);
	if (status != B_OK) {
		if (reader.BytesRead() == 0 && status == B_BAD_DATA)
			return B_ENTRY_NOT_FOUND;
		if (status == B_BAD_DATA || status == B_NOT_A_MESSAGE) {
			*why = reader.AtLimit() ? "its message is larger than a shelf can be"
			                        : "it does not hold a whole flattened message";
			return B_BAD_DATA;
		}
		*why = "it cannot be read";
		return status;
	}
	ShelfStore loaded;
	if (loaded.Unarchive(message, why) != B_OK)
		return B_BAD_DATA;
	*store = loaded;
	return B_OK;
}

status_t write_shelf_stream(BPositionIO* stream, const ShelfStore& store)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> bytes;
	status_t status = flatten_store(store, &bytes);
	if (status != B_OK)
		return status;
	status = stream->SetSize(0);
	if (status != B_OK)
		return status;
	off_t position = stream->Seek(0, SEEK_SET);
	if (position < 0)
		return (status_t)position;
	if (position != 0)
		return B_IO_ERROR;
	size_t written = 0;
	while (written < bytes.size()) {
		ssize_t result = stream->Write(bytes.data() + written, bytes.size() - written);
		if (result < 0)
			return (status_t)result;
		if (result == 0 || (size_t)result > bytes.size() - written)
			return B_IO_ERROR;
		written += (size_t)result;
	}
	return B_OK;
}

status_t load_shelf_file(const char* path, ShelfStore* store, std::string* setAsideTo)
{
	if (path == NULL || store == NULL)
		return B_BAD_VALUE;
	remove_stale_temporaries(path);

	std::string why;
	status_t status = read_shelf_file(path, store, &why);
	if (status == B_OK)
		return B_OK;
	*store = ShelfStore();
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_BAD_DATA) {
		fprintf(stderr, "%s: cannot read the shelf file %s: %s\n", program_invocation_short_name,
		        path, why.c_str());
		return status;
	}

	std::string newPath;
	status = set_aside(path, &newPath);
	if (status != B_OK) {
		fprintf(stderr,
		        "%s: the shelf file %s is damaged (%s) and cannot be moved aside: %s; "
		        "starting with an empty shelf\n",
		        program_invocation_short_name, path, why.c_str(), strerror(errno));
		return status;
	}
	fprintf(stderr,
	        "%s: the shelf file %s is damaged (%s); moved it to %s and started with an empty "
	        "shelf\n",
	        program_invocation_short_name, path, why.c_str(), newPath.c_str());
	if (setAsideTo != NULL)
		*setAsideTo = newPath;
	return B_OK;
}

} // namespace BPrivate
