#include <Path.h>

#include <Directory.h>
#include <Entry.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

BPath::BPath() : fName(NULL), fStatus(B_NO_INIT) {}

BPath::BPath(const BPath& path) : fName(NULL), fStatus(B_NO_INIT)
{
	*this = path;
}

BPath::BPath(const entry_ref* ref) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(entry);
}

BPath::BPath(const char* dir, const char* leaf, bool normalize) : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
    : fName(NULL), fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}

BPath::~BPath()
{
	Unset();
}

status_t BPath::InitCheck() const
{
	return fStatus;
}

status_t BPath::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == NULL) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string path;
	fStatus = BPrivate::path_for_ref(*ref, &path);
	if (fStatus == B_OK)
		fStatus = SetTo(path.c_str());
	return fStatus;
}

status_t BPath::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	fStatus = entry->GetPath(this);
	return fStatus;
}

status_t BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	Unset();
	BEntry entry;
	BPath directory;
	status_t status = dir != NULL ? dir->GetEntry(&entry) : (status_t)B_BAD_VALUE;
	if (status == B_OK)
		status = entry.GetPath(&directory);
	if (status != B_OK)
		return fStatus = status;
	return SetTo(directory.Path(), leaf, normalize);
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	Unset();
	if (path == NULL || path[0] == '\0' || (leaf != NULL && leaf[0] == '/')) {
		fStatus = B_BAD_VALUE;
		return fStatus;
	}
	std::string full = path;
	if (leaf != NULL && leaf[0] != '\0')
		full += "/" + std::string(leaf);
	full = BPrivate::normalize_path(full);
	if (normalize && full != "/") {
		// Normalizing also resolves links in the directory, which must exist.
		const size_t slash = full.rfind('/');
		const std::string directory = slash == 0 ? "/" : full.substr(0, slash);
		char resolved[PATH_MAX];
		if (realpath(directory.c_str(), resolved) == NULL) {
			fStatus = BPrivate::status_for_errno(errno);
			return fStatus;
		}
		const std::string dir = resolved;
		full = (dir == "/" ? "" : dir) + full.substr(slash);
	}
	if (full.size() >= B_PATH_NAME_LENGTH) {
		fStatus = B_NAME_TOO_LONG;
		return fStatus;
	}
	fName = strdup(full.c_str());
	fStatus = fName != NULL ? B_OK : B_NO_MEMORY;
	return fStatus;
}

void BPath::Unset()
{
	free(fName);
	fName = NULL;
	fStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return B_BAD_VALUE;
	if (path == NULL || path[0] == '/')
		return B_BAD_VALUE;
	const std::string current = fName;
	return SetTo(current.c_str(), path, normalize);
}

const char* BPath::Path() const
{
	return fName;
}

const char* BPath::Leaf() const
{
	if (fName == NULL)
		return NULL;
	// The root's leaf is empty; any other path ends in its leaf.
	const char* slash = strrchr(fName, '/');
	return slash + 1;
}

status_t BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return fStatus;
	if (strcmp(fName, "/") == 0)
		return B_ENTRY_NOT_FOUND;
	const std::string current = fName;
	return path->SetTo(current.c_str(), "..");
}

bool BPath::operator==(const BPath& item) const
{
	return *this == item.Path();
}

bool BPath::operator==(const char* path) const
{
	if (fName == NULL || path == NULL)
		return fName == path;
	return strcmp(fName, path) == 0;
}

bool BPath::operator!=(const BPath& item) const
{
	return !(*this == item);
}

bool BPath::operator!=(const char* path) const
{
	return !(*this == path);
}

BPath& BPath::operator=(const BPath& item)
{
	if (this != &item) {
		Unset();
		if (item.fName != NULL)
			SetTo(item.fName);
		else
			fStatus = item.fStatus;
	}
	return *this;
}

BPath& BPath::operator=(const char* path)
{
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}
