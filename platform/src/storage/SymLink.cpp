#include <SymLink.h>

#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

BSymLink::BSymLink() {}

BSymLink::BSymLink(const BSymLink& link) : BNode()
{
	*this = link;
}

BSymLink::BSymLink(const entry_ref* ref)
{
	SetTo(ref);
}

BSymLink::BSymLink(const BEntry* entry)
{
	SetTo(entry);
}

BSymLink::BSymLink(const char* path)
{
	SetTo(path);
}

BSymLink::BSymLink(const BDirectory* dir, const char* path)
{
	SetTo(dir, path);
}

BSymLink::~BSymLink() {}

status_t BSymLink::SetTo(const entry_ref* ref)
{
	std::string path;
	const status_t status = BPrivate::path_for(ref, &path);
	return _SetToPath(status, path.c_str());
}

status_t BSymLink::SetTo(const BEntry* entry)
{
	std::string path;
	const status_t status = BPrivate::path_for(entry, &path);
	return _SetToPath(status, path.c_str());
}

status_t BSymLink::SetTo(const char* path)
{
	Unset();
	if (path == NULL)
		return fCStatus = B_BAD_VALUE;
	return _Open(path);
}

status_t BSymLink::SetTo(const BDirectory* dir, const char* path)
{
	std::string full;
	const status_t status = BPrivate::path_in_directory(dir, path, &full);
	return _SetToPath(status, full.c_str());
}

ssize_t BSymLink::ReadLink(char* buffer, size_t length)
{
	if (buffer == NULL || length == 0)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	const ssize_t got = readlinkat(fFd, "", buffer, length - 1);
	if (got < 0)
		return BPrivate::status_for_errno(errno);
	buffer[got] = '\0';
	return got;
}

ssize_t BSymLink::MakeLinkedPath(const char* dirPath, BPath* path)
{
	if (dirPath == NULL || path == NULL)
		return B_BAD_VALUE;
	char contents[B_PATH_NAME_LENGTH];
	const ssize_t got = ReadLink(contents, sizeof(contents));
	if (got < 0)
		return got;
	status_t status = contents[0] == '/' ? path->SetTo(contents) : path->SetTo(dirPath, contents);
	if (status != B_OK)
		return status;
	return (ssize_t)strlen(path->Path());
}

ssize_t BSymLink::MakeLinkedPath(const BDirectory* dir, BPath* path)
{
	if (dir == NULL || path == NULL || dir->InitCheck() != B_OK)
		return B_BAD_VALUE;
	BEntry entry;
	BPath dirPath;
	status_t status = dir->GetEntry(&entry);
	if (status == B_OK)
		status = entry.GetPath(&dirPath);
	if (status != B_OK)
		return status;
	return MakeLinkedPath(dirPath.Path(), path);
}

bool BSymLink::IsAbsolute()
{
	char contents[B_PATH_NAME_LENGTH];
	return ReadLink(contents, sizeof(contents)) > 0 && contents[0] == '/';
}

BSymLink& BSymLink::operator=(const BSymLink& link)
{
	BNode::operator=(link);
	return *this;
}

status_t BSymLink::_StatTarget(int* fd, const char** path) const
{
	// A descriptor opened on the link can be read but not changed through:
	// changes go through the link's path, never followed.
	if (fCStatus != B_OK)
		return B_NO_INIT;
	*fd = -1;
	*path = fPath;
	return B_OK;
}

status_t BSymLink::_Open(const char* path)
{
	status_t status = _SetTo(path, O_PATH | O_NOFOLLOW);
	if (status != B_OK)
		return status;
	struct stat st;
	if (fstat(fFd, &st) != 0 || !S_ISLNK(st.st_mode)) {
		Unset();
		return fCStatus = B_BAD_VALUE;
	}
	return B_OK;
}

// A SetTo() of an entry named other than by path, once that is resolved to
// a path: the link there, or none with why it could not be resolved.
status_t BSymLink::_SetToPath(status_t resolved, const char* path)
{
	if (resolved != B_OK) {
		Unset();
		return fCStatus = resolved;
	}
	return _Open(path);
}
