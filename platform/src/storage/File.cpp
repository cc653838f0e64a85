#include <File.h>

#include <Entry.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

BFile::BFile() : fMode(0) {}

BFile::BFile(const BFile& file) : BNode(), fMode(0)
{
	*this = file;
}

BFile::BFile(const entry_ref* ref, uint32 openMode) : fMode(0)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) : fMode(0)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode) : fMode(0)
{
	SetTo(path, openMode);
}

BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode) : fMode(0)
{
	SetTo(dir, path, openMode);
}

BFile::~BFile() {}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	Unset();
	if (ref == NULL)
		return fCStatus = B_BAD_VALUE;
	std::string path;
	status_t status = BPrivate::path_for_ref(*ref, &path);
	if (status != B_OK)
		return fCStatus = status;
	return SetTo(path.c_str(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	Unset();
	if (entry == NULL)
		return fCStatus = B_BAD_VALUE;
	entry_ref ref;
	status_t status = entry->GetRef(&ref);
	if (status != B_OK)
		return fCStatus = status;
	return SetTo(&ref, openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	if (path == NULL)
		return fCStatus = B_BAD_VALUE;
	fMode = openMode;
	status_t status = _SetTo(path, (int)openMode);
	if (status != B_OK)
		return status;
	struct stat st;
	if (fstat(fFd, &st) == 0 && S_ISDIR(st.st_mode)) {
		Unset();
		return fCStatus = B_IS_A_DIRECTORY;
	}
	return B_OK;
}

status_t BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	Unset();
	std::string full;
	status_t status = BPrivate::path_in_directory(dir, path, &full);
	if (status != B_OK)
		return fCStatus = status;
	return SetTo(full.c_str(), openMode);
}

bool BFile::IsReadable() const
{
	return fCStatus == B_OK && (fMode & O_ACCMODE) != O_WRONLY;
}

bool BFile::IsWritable() const
{
	return fCStatus == B_OK && (fMode & O_ACCMODE) != O_RDONLY;
}

ssize_t BFile::Read(void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	ssize_t done;
	do
		done = read(fFd, buffer, size);
	while (done < 0 && errno == EINTR);
	return done < 0 ? BPrivate::status_for_errno(errno) : done;
}

ssize_t BFile::ReadAt(off_t location, void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (location < 0)
		return B_BAD_VALUE;
	ssize_t done;
	do
		done = pread(fFd, buffer, size, location);
	while (done < 0 && errno == EINTR);
	return done < 0 ? BPrivate::status_for_errno(errno) : done;
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	ssize_t done;
	do
		done = write(fFd, buffer, size);
	while (done < 0 && errno == EINTR);
	return done < 0 ? BPrivate::status_for_errno(errno) : done;
}

ssize_t BFile::WriteAt(off_t location, const void* buffer, size_t size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (location < 0)
		return B_BAD_VALUE;
	ssize_t done;
	do
		done = pwrite(fFd, buffer, size, location);
	while (done < 0 && errno == EINTR);
	return done < 0 ? BPrivate::status_for_errno(errno) : done;
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	const off_t result = lseek(fFd, position, (int)seekMode);
	return result < 0 ? BPrivate::status_for_errno(errno) : result;
}

off_t BFile::Position() const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	const off_t result = lseek(fFd, 0, SEEK_CUR);
	return result < 0 ? BPrivate::status_for_errno(errno) : result;
}

status_t BFile::SetSize(off_t size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (size < 0)
		return B_BAD_VALUE;
	return ftruncate(fFd, size) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	struct stat st;
	if (fstat(fFd, &st) != 0)
		return BPrivate::status_for_errno(errno);
	*size = st.st_size;
	return B_OK;
}

BFile& BFile::operator=(const BFile& file)
{
	if (this != &file) {
		BNode::operator=(file);
		fMode = file.fMode;
	}
	return *this;
}
