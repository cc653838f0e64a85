#include <Entry.h>

#include <Directory.h>
#include <Path.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <string>

// #pragma mark - entry_ref

entry_ref::entry_ref() : device(0), directory(0), name(NULL) {}

entry_ref::entry_ref(dev_t dev, ino_t dir, const char* leaf)
    : device(dev), directory(dir), name(NULL)
{
	set_name(leaf);
}

entry_ref::entry_ref(const entry_ref& ref)
    : device(ref.device), directory(ref.directory), name(NULL)
{
	set_name(ref.name);
}

entry_ref::~entry_ref()
{
	free(name);
}

status_t entry_ref::set_name(const char* leaf)
{
	char* copy = NULL;
	if (leaf != NULL) {
		copy = strdup(leaf);
		if (copy == NULL)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}

bool entry_ref::operator==(const entry_ref& ref) const
{
	if (device != ref.device || directory != ref.directory)
		return false;
	if (name == NULL || ref.name == NULL)
		return name == ref.name;
	return strcmp(name, ref.name) == 0;
}

bool entry_ref::operator!=(const entry_ref& ref) const
{
	return !(*this == ref);
}

entry_ref& entry_ref::operator=(const entry_ref& ref)
{
	if (this != &ref) {
		device = ref.device;
		directory = ref.directory;
		set_name(ref.name);
	}
	return *this;
}

status_t get_ref_for_path(const char* path, entry_ref* ref)
{
	return BPrivate::ref_for_path(path, ref);
}

bool operator<(const entry_ref& a, const entry_ref& b)
{
	if (a.device != b.device)
		return a.device < b.device;
	if (a.directory != b.directory)
		return a.directory < b.directory;
	if (a.name == NULL || b.name == NULL)
		return a.name == NULL && b.name != NULL;
	return strcmp(a.name, b.name) < 0;
}

// #pragma mark - BEntry

BEntry::BEntry() : fPath(NULL), fStatus(B_NO_INIT) {}

BEntry::BEntry(const BDirectory* dir, const char* path, bool traverse)
    : fPath(NULL), fStatus(B_NO_INIT)
{
	SetTo(dir, path, traverse);
}

BEntry::BEntry(const char* path, bool traverse) : fPath(NULL), fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse) : fPath(NULL), fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const BEntry& entry) : fPath(NULL), fStatus(B_NO_INIT)
{
	*this = entry;
}

BEntry::~BEntry()
{
	Unset();
}

status_t BEntry::InitCheck() const
{
	return fStatus;
}

bool BEntry::Exists() const
{
	struct stat st;
	return fStatus == B_OK && lstat(fPath, &st) == 0;
}

status_t BEntry::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	return lstat(fPath, st) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

status_t BEntry::SetTo(const BDirectory* dir, const char* path, bool traverse)
{
	Unset();
	std::string full;
	fStatus = BPrivate::path_in_directory(dir, path, &full);
	if (fStatus == B_OK)
		fStatus = _SetToPath(full.c_str(), traverse);
	return fStatus;
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
	Unset();
	if (path == NULL) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	fStatus = _SetToPath(path, traverse);
	return fStatus;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	Unset();
	if (ref == NULL) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string path;
	fStatus = BPrivate::path_for_ref(*ref, &path);
	if (fStatus == B_OK)
		fStatus = _SetToPath(path.c_str(), traverse);
	return fStatus;
}

void BEntry::Unset()
{
	free(fPath);
	fPath = NULL;
	fStatus = B_NO_INIT;
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return BPrivate::ref_for_path(fPath, ref);
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	return path->SetTo(fPath);
}

status_t BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	const char* slash = strrchr(fPath, '/');
	const char* leaf = slash != NULL && slash[1] != '\0' ? slash + 1 : fPath;
	strncpy(buffer, leaf, B_FILE_NAME_LENGTH - 1);
	buffer[B_FILE_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

status_t BEntry::GetParent(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (strcmp(fPath, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	return entry->SetTo(BPrivate::normalize_path(std::string(fPath) + "/..").c_str());
}

status_t BEntry::GetParent(BDirectory* dir) const
{
	if (dir == NULL)
		return B_BAD_VALUE;
	BEntry parent;
	status_t status = GetParent(&parent);
	if (status != B_OK)
		return status;
	return dir->SetTo(&parent);
}

status_t BEntry::Rename(const char* path, bool clobber)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string target;
	if (path[0] == '/')
		target = path;
	else {
		const char* slash = strrchr(fPath, '/');
		target = std::string(fPath, slash == fPath ? 1 : (size_t)(slash - fPath)) + "/" + path;
	}
	return _MoveTo(BPrivate::normalize_path(target).c_str(), clobber);
}

status_t BEntry::MoveTo(BDirectory* dir, const char* path, bool clobber)
{
	if (dir == NULL || dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	char leaf[B_FILE_NAME_LENGTH];
	if (path == NULL) {
		status_t status = GetName(leaf);
		if (status != B_OK)
			return status;
		path = leaf;
	}
	std::string target;
	status_t status = BPrivate::path_in_directory(dir, path, &target);
	if (status != B_OK)
		return status;
	return _MoveTo(target.c_str(), clobber);
}

status_t BEntry::Remove()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	struct stat st;
	if (lstat(fPath, &st) != 0)
		return BPrivate::status_for_errno(errno);
	const int result = S_ISDIR(st.st_mode) ? rmdir(fPath) : unlink(fPath);
	return result == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

BEntry& BEntry::operator=(const BEntry& entry)
{
	if (this == &entry)
		return *this;
	Unset();
	fStatus = entry.fStatus;
	if (entry.fPath != NULL) {
		fPath = strdup(entry.fPath);
		if (fPath == NULL)
			fStatus = B_NO_MEMORY;
	}
	return *this;
}

bool BEntry::operator==(const BEntry& entry) const
{
	if (fStatus != B_OK || entry.fStatus != B_OK)
		return fStatus != B_OK && entry.fStatus != B_OK;
	return strcmp(fPath, entry.fPath) == 0;
}

bool BEntry::operator!=(const BEntry& entry) const
{
	return !(*this == entry);
}

status_t BEntry::_StatTarget(int* fd, const char** path) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	*fd = -1;
	*path = fPath;
	return B_OK;
}

status_t BEntry::_MoveTo(const char* target, bool clobber)
{
	struct stat st;
	if (lstat(fPath, &st) != 0)
		return BPrivate::status_for_errno(errno);
	if (strcmp(target, fPath) == 0)
		return B_OK;
	int result;
	if (clobber)
		result = rename(fPath, target);
	else {
		result = renameat2(AT_FDCWD, fPath, AT_FDCWD, target, RENAME_NOREPLACE);
		if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
			// A file system that cannot refuse to replace: check, then move.
			struct stat existing;
			if (lstat(target, &existing) == 0)
				return B_FILE_EXISTS;
			result = rename(fPath, target);
		}
	}
	if (result != 0)
		return BPrivate::status_for_errno(errno);
	const std::string moved = target;
	Unset();
	fStatus = _SetToPath(moved.c_str(), false);
	return fStatus;
}

status_t BEntry::_SetToPath(const char* path, bool traverse)
{
	// An entry is its directory (which must exist) and its leaf (which need
	// not); traversing follows a symbolic link at the leaf.
	std::string normalized;
	entry_ref ref;
	status_t status = BPrivate::ref_for_path(path, &ref, &normalized);
	if (status != B_OK)
		return status;
	if (traverse) {
		char resolved[PATH_MAX];
		if (realpath(normalized.c_str(), resolved) != NULL)
			normalized = resolved;
		else if (errno != ENOENT)
			return BPrivate::status_for_errno(errno);
	}
	fPath = strdup(normalized.c_str());
	if (fPath == NULL)
		return B_NO_MEMORY;
	// A directory met here can be found again from its node_ref.
	struct stat st;
	if (lstat(fPath, &st) == 0 && S_ISDIR(st.st_mode))
		BPrivate::remember_directory(st.st_dev, st.st_ino, fPath);
	return B_OK;
}
