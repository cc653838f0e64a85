#include "storage/private/StorageUtils.h"

#include "support/private/AtomicFile.h"

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace BPrivate {

std::string normalize_path(const std::string& path)
{
	std::string full = path;
	if (full.empty() || full[0] != '/') {
		char cwd[PATH_MAX];
		if (getcwd(cwd, sizeof(cwd)) != NULL)
			full = std::string(cwd) + "/" + full;
		else
			full = "/" + full;
	}
	std::vector<std::string> parts;
	size_t at = 0;
	while (at <= full.size()) {
		size_t slash = full.find('/', at);
		if (slash == std::string::npos)
			slash = full.size();
		const std::string part = full.substr(at, slash - at);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".")
			parts.push_back(part);
		at = slash + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}

namespace {

struct DirectoryRegistry {
	std::mutex lock;
	std::map<std::pair<dev_t, ino_t>, std::string> paths;
};

DirectoryRegistry& directories()
{
	// Never destroyed: refs may be resolved from static destructors.
	static DirectoryRegistry* sRegistry = new DirectoryRegistry;
	return *sRegistry;
}

} // namespace

void remember_directory(dev_t device, ino_t inode, const std::string& path)
{
	DirectoryRegistry& registry = directories();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.paths[std::make_pair(device, inode)] = path;
}

std::vector<std::string> remembered_directories(dev_t device)
{
	std::vector<std::string> result;
	DirectoryRegistry& registry = directories();
	std::lock_guard<std::mutex> guard(registry.lock);
	for (const auto& entry : registry.paths) {
		if (entry.first.first == device)
			result.push_back(entry.second);
	}
	return result;
}

status_t path_for_ref(const entry_ref& ref, std::string* path)
{
	if (ref.name == NULL || ref.name[0] == '\0' || strchr(ref.name, '/') != NULL)
		return B_BAD_VALUE;
	std::string directory;
	{
		DirectoryRegistry& registry = directories();
		std::lock_guard<std::mutex> guard(registry.lock);
		auto found = registry.paths.find(std::make_pair(ref.device, ref.directory));
		if (found == registry.paths.end())
			return B_ENTRY_NOT_FOUND;
		directory = found->second;
	}
	// The directory may have moved or gone since: the path must still be it.
	struct stat st;
	if (stat(directory.c_str(), &st) != 0 || st.st_dev != ref.device || st.st_ino != ref.directory)
		return B_ENTRY_NOT_FOUND;
	if (strcmp(ref.name, ".") == 0)
		*path = directory;
	else if (strcmp(ref.name, "..") == 0)
		*path = normalize_path(directory + "/..");
	else
		*path = directory == "/" ? "/" + std::string(ref.name) : directory + "/" + ref.name;
	return B_OK;
}

status_t path_for(const entry_ref* ref, std::string* path)
{
	return ref != NULL ? path_for_ref(*ref, path) : (status_t)B_BAD_VALUE;
}

status_t path_for(const BEntry* entry, std::string* path)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	BPath found;
	status_t status = entry->GetPath(&found);
	if (status == B_OK)
		*path = found.Path();
	return status;
}

status_t ref_for_path(const char* path, entry_ref* ref, std::string* normalizedPath)
{
	if (path == NULL || path[0] == '\0' || ref == NULL)
		return B_BAD_VALUE;
	const std::string full = normalize_path(path);
	std::string directory, leaf;
	if (full == "/") {
		directory = "/";
		leaf = ".";
	} else {
		const size_t slash = full.rfind('/');
		directory = slash == 0 ? "/" : full.substr(0, slash);
		leaf = full.substr(slash + 1);
	}
	if (leaf.size() >= B_FILE_NAME_LENGTH)
		return B_NAME_TOO_LONG;

	// The directory is named by what it really is, symbolic links resolved.
	char resolved[PATH_MAX];
	if (realpath(directory.c_str(), resolved) == NULL)
		return status_for_errno(errno);
	struct stat st;
	if (stat(resolved, &st) != 0)
		return status_for_errno(errno);
	if (!S_ISDIR(st.st_mode))
		return B_NOT_A_DIRECTORY;
	remember_directory(st.st_dev, st.st_ino, resolved);

	status_t status = ref->set_name(leaf.c_str());
	if (status != B_OK)
		return status;
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	if (normalizedPath != NULL) {
		const std::string dir = resolved;
		*normalizedPath = leaf == "." ? dir : (dir == "/" ? "/" + leaf : dir + "/" + leaf);
	}
	return B_OK;
}

status_t path_of_fd(int fd, std::string* path, const char* fallback)
{
	struct stat node;
	if (fstat(fd, &node) != 0)
		return status_for_errno(errno);
	const auto isNode = [&node](const std::string& candidate) {
		struct stat st;
		return lstat(candidate.c_str(), &st) == 0 && st.st_dev == node.st_dev &&
		       st.st_ino == node.st_ino;
	};
	char link[PATH_MAX];
	const std::string proc = "/proc/self/fd/" + std::to_string(fd);
	const ssize_t length = readlink(proc.c_str(), link, sizeof(link) - 1);
	if (length > 0 && link[0] == '/') {
		const std::string found(link, (size_t)length);
		if (isNode(found)) {
			*path = found;
			return B_OK;
		}
	}
	if (fallback != NULL && isNode(fallback)) {
		*path = fallback;
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t path_in_directory(const BDirectory* dir, const char* path, std::string* result)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (path[0] == '/') {
		*result = normalize_path(path);
		return B_OK;
	}
	if (dir == NULL || dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = dir->GetEntry(&entry);
	BPath directory;
	if (status == B_OK)
		status = entry.GetPath(&directory);
	if (status != B_OK)
		return status;
	*result = normalize_path(std::string(directory.Path()) + "/" + path);
	return B_OK;
}

status_t write_file_atomically(const std::string& path, const void* bytes, size_t length,
                               mode_t mode)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos || slash + 1 == path.size())
		return B_BAD_VALUE;
	const std::string directory = slash == 0 ? "/" : path.substr(0, slash);

	// Create the missing parents, one component at a time.
	for (size_t at = 1; at <= directory.size(); at++) {
		if (at == directory.size() || directory[at] == '/') {
			const std::string prefix = directory.substr(0, at);
			if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
				return status_for_errno(errno);
		}
	}

	const int error = atomic_write_file(path, std::string(), bytes, length, mode);
	return error == 0 ? B_OK : status_for_errno(error);
}

} // namespace BPrivate
