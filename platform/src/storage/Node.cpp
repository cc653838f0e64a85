#include <Node.h>

#include <Directory.h>
#include <Entry.h>
#include <String.h>
#include <TypeConstants.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Attributes are user extended attributes; the type code of one we wrote is
// kept beside it, four bytes little-endian.
const char kUserPrefix[] = "user.";
const char kTypePrefix[] = "user.be-type:";

std::string attr_name(const char* name)
{
	return std::string(kUserPrefix) + name;
}

std::string attr_type_name(const char* name)
{
	return std::string(kTypePrefix) + name;
}

// A name the node can hold: not empty, not too long, and not one of the
// companions that keep the types.
status_t check_attr_name(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	if (strlen(name) >= B_ATTR_NAME_LENGTH || strlen(kTypePrefix) + strlen(name) > XATTR_NAME_MAX)
		return B_NAME_TOO_LONG;
	if (strncmp(name, kTypePrefix + strlen(kUserPrefix),
	            strlen(kTypePrefix) - strlen(kUserPrefix)) == 0)
		return B_NOT_ALLOWED;
	return B_OK;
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

type_code read_type(int fd, const char* name)
{
	uint8 bytes[4];
	if (fgetxattr(fd, attr_type_name(name).c_str(), bytes, 4) != 4)
		return B_RAW_TYPE;
	return (uint32)bytes[0] | ((uint32)bytes[1] << 8) | ((uint32)bytes[2] << 16) |
	       ((uint32)bytes[3] << 24);
}

status_t write_type(int fd, const char* name, type_code type)
{
	const uint8 bytes[4] = {(uint8)type, (uint8)(type >> 8), (uint8)(type >> 16),
	                        (uint8)(type >> 24)};
	if (fsetxattr(fd, attr_type_name(name).c_str(), bytes, sizeof(bytes), 0) != 0)
		return BPrivate::status_for_errno(errno);
	return B_OK;
}

// Value and type together: when the type cannot be kept, the value is put
// back as it was, so that nothing is half written.
status_t write_attr(int fd, const char* name, type_code type, const std::vector<uint8>& value)
{
	std::vector<uint8> previous;
	const bool existed = read_xattr(fd, attr_name(name), &previous) == B_OK;
	if (fsetxattr(fd, attr_name(name).c_str(), value.data(), value.size(), 0) != 0)
		return BPrivate::status_for_errno(errno);
	status_t status = write_type(fd, name, type);
	if (status != B_OK) {
		if (existed)
			fsetxattr(fd, attr_name(name).c_str(), previous.data(), previous.size(), 0);
		else
			fremovexattr(fd, attr_name(name).c_str());
	}
	return status;
}

} // namespace

// #pragma mark - node_ref

node_ref::node_ref() : device((dev_t)-1), node((ino_t)-1) {}

node_ref::node_ref(dev_t dev, ino_t ino) : device(dev), node(ino) {}

node_ref::node_ref(const node_ref& ref) : device(ref.device), node(ref.node) {}

bool node_ref::operator==(const node_ref& ref) const
{
	return device == ref.device && node == ref.node;
}

bool node_ref::operator!=(const node_ref& ref) const
{
	return !(*this == ref);
}

bool node_ref::operator<(const node_ref& ref) const
{
	return device != ref.device ? device < ref.device : node < ref.node;
}

node_ref& node_ref::operator=(const node_ref& ref)
{
	device = ref.device;
	node = ref.node;
	return *this;
}

// #pragma mark - BNode

// The attribute names of a node as they were when the walk began.
struct BNode::AttrNames {
	std::vector<std::string> names;
	size_t next = 0;
};

BNode::BNode() : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false) {}

BNode::BNode(const entry_ref* ref)
    : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false)
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry)
    : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false)
{
	SetTo(entry);
}

BNode::BNode(const char* path)
    : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false)
{
	SetTo(path);
}

BNode::BNode(const BDirectory* dir, const char* path)
    : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false)
{
	SetTo(dir, path);
}

BNode::BNode(const BNode& node)
    : fFd(-1), fPath(NULL), fCStatus(B_NO_INIT), fAttrNames(NULL), fLocked(false)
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

status_t BNode::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_NO_INIT;
	return fstat(fFd, st) == 0 ? B_OK : BPrivate::status_for_errno(errno);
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

status_t BNode::SetTo(const BDirectory* dir, const char* path)
{
	Unset();
	std::string full;
	status_t status = BPrivate::path_in_directory(dir, path, &full);
	if (status != B_OK)
		return fCStatus = status;
	return _SetTo(full.c_str(), O_RDONLY);
}

void BNode::Unset()
{
	delete fAttrNames;
	fAttrNames = NULL;
	fLocked = false;
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	free(fPath);
	fPath = NULL;
	fCStatus = B_NO_INIT;
}

status_t BNode::Lock()
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (fLocked)
		return B_BUSY;
	if (flock(fFd, LOCK_EX | LOCK_NB) != 0)
		return errno == EWOULDBLOCK ? (status_t)B_BUSY : BPrivate::status_for_errno(errno);
	fLocked = true;
	return B_OK;
}

status_t BNode::Unlock()
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (!fLocked)
		return B_BAD_VALUE;
	if (flock(fFd, LOCK_UN) != 0)
		return BPrivate::status_for_errno(errno);
	fLocked = false;
	return B_OK;
}

status_t BNode::Sync()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	return fsync(fFd) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t length)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = check_attr_name(name);
	if (status != B_OK)
		return status;
	if ((buffer == NULL && length > 0) || offset < 0 || length > SSIZE_MAX ||
	    (uint64)offset + length > (uint64)SSIZE_MAX)
		return B_BAD_VALUE;
	std::vector<uint8> value;
	if (offset > 0) {
		status = read_xattr(fFd, attr_name(name), &value);
		if (status != B_OK && status != B_ENTRY_NOT_FOUND)
			return status;
	}
	if (value.size() < (uint64)offset + length)
		value.resize((size_t)offset + length, 0);
	if (length > 0)
		memcpy(value.data() + offset, buffer, length);
	status = write_attr(fFd, name, type, value);
	return status != B_OK ? status : (ssize_t)length;
}

ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
                        size_t length) const
{
	// As on the platform, the type is not checked on reading.
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = check_attr_name(name);
	if (status != B_OK)
		return status;
	if ((buffer == NULL && length > 0) || offset < 0)
		return B_BAD_VALUE;
	std::vector<uint8> value;
	status = read_xattr(fFd, attr_name(name), &value);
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
		return B_FILE_ERROR;
	status_t status = check_attr_name(name);
	if (status != B_OK)
		return status;
	if (fremovexattr(fFd, attr_name(name).c_str()) != 0)
		return BPrivate::status_for_errno(errno);
	fremovexattr(fFd, attr_type_name(name).c_str());
	return B_OK;
}

status_t BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = check_attr_name(oldName);
	if (status == B_OK)
		status = check_attr_name(newName);
	if (status != B_OK)
		return status;
	std::vector<uint8> value;
	status = read_xattr(fFd, attr_name(oldName), &value);
	if (status != B_OK)
		return status;
	if (strcmp(oldName, newName) == 0)
		return B_OK;
	if (fgetxattr(fFd, attr_name(newName).c_str(), NULL, 0) >= 0)
		return B_FILE_EXISTS;
	status = write_attr(fFd, newName, read_type(fFd, oldName), value);
	if (status != B_OK)
		return status;
	fremovexattr(fFd, attr_name(oldName).c_str());
	fremovexattr(fFd, attr_type_name(oldName).c_str());
	return B_OK;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = check_attr_name(name);
	if (status != B_OK)
		return status;
	if (info == NULL)
		return B_BAD_VALUE;
	const ssize_t size = fgetxattr(fFd, attr_name(name).c_str(), NULL, 0);
	if (size < 0)
		return BPrivate::status_for_errno(errno);
	info->type = read_type(fFd, name);
	info->size = size;
	return B_OK;
}

status_t BNode::GetNextAttrName(char* buffer)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	if (fAttrNames == NULL) {
		std::vector<char> list;
		for (int attempt = 0;; attempt++) {
			const ssize_t size = flistxattr(fFd, NULL, 0);
			if (size < 0)
				return BPrivate::status_for_errno(errno);
			list.resize((size_t)size);
			const ssize_t got = flistxattr(fFd, list.data(), list.size());
			if (got >= 0) {
				list.resize((size_t)got);
				break;
			}
			if (errno != ERANGE || attempt == 3)
				return BPrivate::status_for_errno(errno);
		}
		fAttrNames = new AttrNames;
		const size_t userLength = strlen(kUserPrefix);
		for (size_t at = 0; at < list.size();) {
			const char* name = list.data() + at;
			const size_t length = strnlen(name, list.size() - at);
			at += length + 1;
			if (strncmp(name, kUserPrefix, userLength) != 0 ||
			    strncmp(name, kTypePrefix, strlen(kTypePrefix)) == 0 || length == userLength ||
			    length - userLength >= B_ATTR_NAME_LENGTH)
				continue;
			fAttrNames->names.emplace_back(name + userLength, length - userLength);
		}
	}
	if (fAttrNames->next >= fAttrNames->names.size())
		return B_ENTRY_NOT_FOUND;
	const std::string& name = fAttrNames->names[fAttrNames->next++];
	memcpy(buffer, name.c_str(), name.size() + 1);
	return B_OK;
}

status_t BNode::RewindAttrs()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	delete fAttrNames;
	fAttrNames = NULL;
	return B_OK;
}

status_t BNode::WriteAttrString(const char* name, const BString* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	const ssize_t length = data->Length() + 1;
	const ssize_t written = WriteAttr(name, B_STRING_TYPE, 0, data->String(), (size_t)length);
	if (written < 0)
		return (status_t)written;
	return written == length ? B_OK : B_ERROR;
}

status_t BNode::ReadAttrString(const char* name, BString* result) const
{
	if (result == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	status_t status = check_attr_name(name);
	if (status != B_OK)
		return status;
	std::vector<uint8> value;
	status = read_xattr(fFd, attr_name(name), &value);
	if (status != B_OK)
		return status;
	result->SetTo((const char*)value.data(),
	              (int32)strnlen((const char*)value.data(), value.size()));
	return B_OK;
}

int BNode::Dup()
{
	if (fCStatus != B_OK)
		return B_FILE_ERROR;
	const int fd = fcntl(fFd, F_DUPFD_CLOEXEC, 0);
	return fd >= 0 ? fd : BPrivate::status_for_errno(errno);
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
	if (fileFlags >= 0 && (fileFlags & O_PATH) == 0)
		fcntl(fFd, F_SETFL, fileFlags & ~O_NONBLOCK);
	fPath = strdup(normalized.c_str());
	// A directory met here can be found again from its node_ref.
	struct stat st;
	if (fstat(fFd, &st) == 0 && S_ISDIR(st.st_mode)) {
		char resolved[PATH_MAX];
		if (realpath(normalized.c_str(), resolved) != NULL)
			BPrivate::remember_directory(st.st_dev, st.st_ino, resolved);
	}
	return fCStatus = B_OK;
}

status_t BNode::_StatTarget(int* fd, const char** path) const
{
	if (fCStatus != B_OK)
		return B_NO_INIT;
	*fd = fFd;
	*path = NULL;
	return B_OK;
}
