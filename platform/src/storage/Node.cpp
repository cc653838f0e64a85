#include <Node.h>

#include <Entry.h>
#include <TypeConstants.h>

#include "private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Attributes are user extended attributes; the type code of one we wrote is
// kept beside it, four bytes little-endian.
std::string attr_name(const char* name)
{
	return std::string("user.") + name;
}

std::string attr_type_name(const char* name)
{
	return std::string("user.be-type:") + name;
}

status_t read_xattr(int fd, const std::string& name, std::vector<uint8>* value)
{
	for (int attempt = 0; attempt < 4; attempt++) {
		const ssize_t size = fgetxattr(fd, name.c_str(), NULL, 0);
		if (size < 0)
			return BPrivate::status_for_errno(errno);
		value->resize((size_t)size);
		const ssize_t got = fgetxattr(fd, name.c_str(), value->data(), value->size());
		if (got >= 0) {
			value->resize((size_t)got);
			return B_OK;
		}
		if (errno != ERANGE)
			return BPrivate::status_for_errno(errno);
		// It grew between the two calls: ask again.
	}
	return B_BUSY;
}

} // namespace

BNode::BNode() : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT) {}

BNode::BNode(const entry_ref* ref) : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT)
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry) : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT)
{
	SetTo(entry);
}

BNode::BNode(const char* path) : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT)
{
	SetTo(path);
}

BNode::BNode(const BNode& node) : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT)
{
	*this = node;
}

BNode::~BNode()
{
	Unset();
}

status_t BNode::InitCheck() const
{
	return fCStatus;
}

status_t BNode::SetTo(const entry_ref* ref)
{
	Unset();
	if (ref == NULL)
		return fCStatus = B_BAD_VALUE;
	std::string path;
	status_t status = BPrivate::path_for_ref(*ref, &path);
	if (status != B_OK)
		return fCStatus = status;
	return _SetTo(path.c_str(), O_RDONLY);
}

status_t BNode::SetTo(const BEntry* entry)
{
	Unset();
	if (entry == NULL)
		return fCStatus = B_BAD_VALUE;
	entry_ref ref;
	status_t status = entry->GetRef(&ref);
	if (status != B_OK)
		return fCStatus = status;
	return SetTo(&ref);
}

status_t BNode::SetTo(const char* path)
{
	Unset();
	if (path == NULL)
		return fCStatus = B_BAD_VALUE;
	return _SetTo(path, O_RDONLY);
}

void BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	free(fPath);
	fPath = NULL;
	fCStatus = B_NO_INIT;
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t length)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (name == NULL || (buffer == NULL && length > 0) || offset < 0)
		return B_BAD_VALUE;
	std::vector<uint8> value;
	if (offset > 0) {
		status_t status = read_xattr(fFd, attr_name(name), &value);
		if (status != B_OK && status != B_ENTRY_NOT_FOUND)
			return status;
	}
	if (value.size() < (uint64)offset + length)
		value.resize((size_t)offset + length, 0);
	if (length > 0)
		memcpy(value.data() + offset, buffer, length);
	if (fsetxattr(fFd, attr_name(name).c_str(), value.data(), value.size(), 0) != 0)
		return BPrivate::status_for_errno(errno);
	const uint8 typeBytes[4] = {(uint8)type, (uint8)(type >> 8), (uint8)(type >> 16),
	                            (uint8)(type >> 24)};
	fsetxattr(fFd, attr_type_name(name).c_str(), typeBytes, sizeof(typeBytes), 0);
	return (ssize_t)length;
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
                        size_t length) const
{
	// As on the platform, the type is not checked on reading.
	if (fCStatus != B_OK)
		return fCStatus;
	if (name == NULL || (buffer == NULL && length > 0) || offset < 0)
		return B_BAD_VALUE;
	std::vector<uint8> value;
	status_t status = read_xattr(fFd, attr_name(name), &value);
	if (status != B_OK)
		return status;
	if ((uint64)offset >= value.size())
		return 0;
	const size_t count = std::min(length, value.size() - (size_t)offset);
	memcpy(buffer, value.data() + offset, count);
	return (ssize_t)count;
}

status_t BNode::RemoveAttr(const char* name)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (name == NULL)
		return B_BAD_VALUE;
	if (fremovexattr(fFd, attr_name(name).c_str()) != 0)
		return BPrivate::status_for_errno(errno);
	fremovexattr(fFd, attr_type_name(name).c_str());
	return B_OK;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (name == NULL || info == NULL)
		return B_BAD_VALUE;
	const ssize_t size = fgetxattr(fFd, attr_name(name).c_str(), NULL, 0);
	if (size < 0)
		return BPrivate::status_for_errno(errno);
	uint8 typeBytes[4];
	info->type = B_RAW_TYPE;
	if (fgetxattr(fFd, attr_type_name(name).c_str(), typeBytes, 4) == 4) {
		info->type = (uint32)typeBytes[0] | ((uint32)typeBytes[1] << 8) |
		             ((uint32)typeBytes[2] << 16) | ((uint32)typeBytes[3] << 24);
	}
	info->size = size;
	return B_OK;
}

BNode& BNode::operator=(const BNode& node)
{
	if (this == &node)
		return *this;
	Unset();
	fCStatus = node.fCStatus;
	if (node.fFd >= 0) {
		fFd = fcntl(node.fFd, F_DUPFD_CLOEXEC, 0);
		if (fFd < 0)
			fCStatus = BPrivate::status_for_errno(errno);
	}
	if (node.fPath != NULL)
		fPath = strdup(node.fPath);
	return *this;
}

bool BNode::operator==(const BNode& node) const
{
	if (fCStatus != B_OK || node.fCStatus != B_OK)
		return fCStatus != B_OK && node.fCStatus != B_OK;
	struct stat a, b;
	if (fstat(fFd, &a) != 0 || fstat(node.fFd, &b) != 0)
		return false;
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool BNode::operator!=(const BNode& node) const
{
	return !(*this == node);
}

status_t BNode::_SetTo(const char* path, int openFlags)
{
	Unset();
	const std::string normalized = BPrivate::normalize_path(path);
	// Opening a FIFO would wait for its other end; a node is opened at once,
	// and then behaves as any open file does.
	fFd = open(normalized.c_str(), openFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
	if (fFd < 0)
		return fCStatus = BPrivate::status_for_errno(errno);
	const int fileFlags = fcntl(fFd, F_GETFL);
	if (fileFlags >= 0)
		fcntl(fFd, F_SETFL, fileFlags & ~O_NONBLOCK);
	fPath = strdup(normalized.c_str());
	return fCStatus = B_OK;
}
