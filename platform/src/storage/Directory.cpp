#include <Directory.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <SymLink.h>

#include "storage/private/StorageUtils.h"
#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

bool is_dot_or_dot_dot(const char* name)
{
	return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The node flavor of a stat, as the platform's node_flavor names them.
int32 flavor_of(const struct stat& st)
{
	if (S_ISLNK(st.st_mode))
		return B_SYMLINK_NODE;
	if (S_ISDIR(st.st_mode))
		return B_DIRECTORY_NODE;
	return B_FILE_NODE;
}

// The size of a dirent record holding name, kept aligned for the next one.
size_t record_size(const char* name)
{
	const size_t size = offsetof(struct dirent, d_name) + strlen(name) + 1;
	const size_t align = alignof(struct dirent);
	return (size + align - 1) / align * align;
}

} // namespace

BDirectory::BDirectory() : fListing(NULL) {}

BDirectory::BDirectory(const BDirectory& dir) : BNode(), BEntryList(), fListing(NULL)
{
	*this = dir;
}

BDirectory::BDirectory(const entry_ref* ref) : fListing(NULL)
{
	SetTo(ref);
}

BDirectory::BDirectory(const node_ref* nref) : fListing(NULL)
{
	SetTo(nref);
}

BDirectory::BDirectory(const BEntry* entry) : fListing(NULL)
{
	SetTo(entry);
}

BDirectory::BDirectory(const char* path) : fListing(NULL)
{
	SetTo(path);
}

BDirectory::BDirectory(const BDirectory* dir, const char* path) : fListing(NULL)
{
	SetTo(dir, path);
}

BDirectory::~BDirectory()
{
	Unset();
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
	std::string path;
	const status_t status = BPrivate::path_for(ref, &path);
	return _SetToPath(status, path.c_str());
}

status_t BDirectory::SetTo(const node_ref* nref)
{
	Unset();
	if (nref == NULL)
		return fCStatus = B_BAD_VALUE;
	entry_ref self(nref->device, nref->node, ".");
	return SetTo(&self);
}

status_t BDirectory::SetTo(const BEntry* entry)
{
	std::string path;
	const status_t status = BPrivate::path_for(entry, &path);
	return _SetToPath(status, path.c_str());
}

status_t BDirectory::SetTo(const char* path)
{
	Unset();
	if (path == NULL || path[0] == '\0')
		return fCStatus = B_BAD_VALUE;
	return _SetTo(path, O_RDONLY | O_DIRECTORY);
}

status_t BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	// Resolved before anything is unset: dir may be this directory.
	std::string full;
	const status_t status = BPrivate::path_in_directory(dir, path, &full);
	return _SetToPath(status, full.c_str());
}

void BDirectory::Unset()
{
	if (fListing != NULL)
		closedir(fListing);
	fListing = NULL;
	BNode::Unset();
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	entry->Unset();
	if (fCStatus != B_OK)
		return B_NO_INIT;
	std::string path;
	status_t status = BPrivate::path_of_fd(fFd, &path, fPath);
	if (status != B_OK)
		return status;
	return entry->SetTo(path.c_str());
}

bool BDirectory::IsRootDirectory() const
{
	if (fCStatus != B_OK)
		return false;
	struct stat self, parent;
	if (fstat(fFd, &self) != 0 || fstatat(fFd, "..", &parent, 0) != 0)
		return false;
	return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (path == NULL || entry == NULL)
		return B_BAD_VALUE;
	entry->Unset();
	if (fCStatus != B_OK)
		return B_NO_INIT;
	BEntry found(this, path, traverse);
	status_t status = found.InitCheck();
	if (status != B_OK)
		return status;
	if (!found.Exists())
		return B_ENTRY_NOT_FOUND;
	*entry = found;
	return B_OK;
}

bool BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (path == NULL || fCStatus != B_OK)
		return false;
	BEntry entry(this, path);
	return Contains(&entry, nodeFlags);
}

bool BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	if (entry == NULL || entry->InitCheck() != B_OK || fCStatus != B_OK)
		return false;
	struct stat st;
	if (entry->GetStat(&st) != B_OK || (flavor_of(st) & nodeFlags) == 0)
		return false;
	BEntry self;
	BPath selfPath, entryPath;
	if (GetEntry(&self) != B_OK || self.GetPath(&selfPath) != B_OK ||
	    entry->GetPath(&entryPath) != B_OK)
		return false;
	const std::string directory = selfPath.Path();
	const std::string inside = entryPath.Path();
	if (directory == "/")
		return inside != "/";
	return inside.size() > directory.size() + 1 &&
	       inside.compare(0, directory.size(), directory) == 0 && inside[directory.size()] == '/';
}

status_t BDirectory::GetStatFor(const char* path, struct stat* st) const
{
	if (path == NULL || path[0] == '\0' || st == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	return fstatat(fFd, path, st, AT_SYMLINK_NOFOLLOW) == 0 ? B_OK
	                                                        : BPrivate::status_for_errno(errno);
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	entry_ref ref;
	status_t status = GetNextRef(&ref);
	if (status != B_OK) {
		entry->Unset();
		return status;
	}
	return entry->SetTo(&ref, traverse);
}

status_t BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = _OpenListing();
	if (status != B_OK)
		return status;
	struct stat self;
	if (fstat(fFd, &self) != 0)
		return BPrivate::status_for_errno(errno);
	// The listing is read ahead by blocks: an entry removed since is skipped.
	for (struct dirent* found; (found = _ReadNext(true)) != NULL;) {
		struct stat st;
		if (fstatat(fFd, found->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
			continue;
		std::string path;
		if (BPrivate::path_of_fd(fFd, &path, fPath) == B_OK)
			BPrivate::remember_directory(self.st_dev, self.st_ino, path);
		ref->device = self.st_dev;
		ref->directory = self.st_ino;
		return ref->set_name(found->d_name);
	}
	return B_ENTRY_NOT_FOUND;
}

int32 BDirectory::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = _OpenListing();
	if (status != B_OK)
		return status;
	int32 filled = 0;
	size_t used = 0;
	while (filled < count) {
		const long position = telldir(fListing);
		struct dirent* found = _ReadNext(false);
		if (found == NULL)
			break;
		const size_t size = record_size(found->d_name);
		if (used + size > length) {
			// Kept for the next call.
			seekdir(fListing, position);
			if (filled == 0)
				return B_BAD_VALUE;
			break;
		}
		struct dirent* record = (struct dirent*)((char*)buffer + used);
		record->d_ino = found->d_ino;
		record->d_off = found->d_off;
		record->d_type = found->d_type;
		record->d_reclen = (unsigned short)size;
		memcpy(record->d_name, found->d_name, strlen(found->d_name) + 1);
		used += size;
		filled++;
	}
	return filled;
}

status_t BDirectory::Rewind()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = _OpenListing();
	if (status != B_OK)
		return status;
	rewinddir(fListing);
	return B_OK;
}

int32 BDirectory::CountEntries()
{
	status_t status = Rewind();
	if (status != B_OK)
		return status;
	int32 count = 0;
	while (_ReadNext(true) != NULL)
		count++;
	rewinddir(fListing);
	return count;
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	if (mkdirat(fFd, path, 0755) != 0)
		return BPrivate::status_for_errno(errno);
	if (dir == NULL)
		return B_OK;
	return dir->SetTo(this, path);
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	const uint32 mode =
	    B_READ_WRITE | B_CREATE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	if (file != NULL) {
		// Made and opened by one open(2), so that what is opened is what was made.
		file->SetTo(this, path, mode);
		return file->InitCheck();
	}
	const int fd = openat(fFd, path, (int)mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
	if (fd < 0)
		return BPrivate::status_for_errno(errno);
	close(fd);
	return B_OK;
}

status_t BDirectory::CreateSymLink(const char* path, const char* linkToPath, BSymLink* link)
{
	if (path == NULL || path[0] == '\0' || linkToPath == NULL || linkToPath[0] == '\0')
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	if (symlinkat(linkToPath, fFd, path) != 0)
		return BPrivate::status_for_errno(errno);
	if (link == NULL)
		return B_OK;
	return link->SetTo(this, path);
}

BDirectory& BDirectory::operator=(const BDirectory& dir)
{
	if (this != &dir) {
		Unset();
		BNode::operator=(dir);
	}
	return *this;
}

status_t BDirectory::_OpenListing()
{
	if (fListing != NULL)
		return B_OK;
	// A description of its own, so that reading it moves nothing of the node's.
	const int fd = openat(fFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return BPrivate::status_for_errno(errno);
	fListing = fdopendir(fd);
	if (fListing == NULL) {
		const int error = errno;
		close(fd);
		return BPrivate::status_for_errno(error);
	}
	return B_OK;
}

struct dirent* BDirectory::_ReadNext(bool skipDots)
{
	for (;;) {
		errno = 0;
		struct dirent* found = readdir(fListing);
		if (found == NULL || !skipDots || !is_dot_or_dot_dot(found->d_name))
			return found;
	}
}

// A SetTo() of an entry named other than by path, once that is resolved to
// a path: the directory there, or none with why it could not be resolved.
status_t BDirectory::_SetToPath(status_t resolved, const char* path)
{
	if (resolved != B_OK) {
		Unset();
		return fCStatus = resolved;
	}
	return SetTo(path);
}

status_t create_directory(const char* path, mode_t mode)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	return BPrivate::make_directories(BPrivate::normalize_path(path), mode);
}
