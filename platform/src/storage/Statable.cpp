#include <Statable.h>

#include <Node.h>
#include <Volume.h>

#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bits of a mode that are permissions, as GetPermissions() gives them.
const mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO | S_ISUID | S_ISGID | S_ISVTX;

// One field of the node's stat, for the getters: B_BAD_VALUE for NULL, else
// what GetStat() says.
template <typename T, typename Field>
status_t stat_field(const BStatable& node, T* value, Field field)
{
	if (value == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = node.GetStat(&st);
	if (status == B_OK)
		*value = field(st);
	return status;
}

} // namespace

BStatable::~BStatable() {}

bool BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}

bool BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}

bool BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}

status_t BStatable::GetNodeRef(node_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	ref->device = st.st_dev;
	ref->node = st.st_ino;
	return B_OK;
}

status_t BStatable::GetOwner(uid_t* owner) const
{
	return stat_field(*this, owner, [](const struct stat& st) { return st.st_uid; });
}

status_t BStatable::SetOwner(uid_t owner)
{
	return _SetOwnership(owner, (gid_t)-1);
}

status_t BStatable::GetGroup(gid_t* group) const
{
	return stat_field(*this, group, [](const struct stat& st) { return st.st_gid; });
}

status_t BStatable::SetGroup(gid_t group)
{
	return _SetOwnership((uid_t)-1, group);
}

status_t BStatable::GetPermissions(mode_t* permissions) const
{
	return stat_field(*this, permissions,
	                  [](const struct stat& st) { return (mode_t)(st.st_mode & kPermissionBits); });
}

status_t BStatable::SetPermissions(mode_t permissions)
{
	int fd;
	const char* path;
	status_t status = _StatTarget(&fd, &path);
	if (status != B_OK)
		return status;
	permissions &= kPermissionBits;
	int result;
	if (path == NULL)
		result = fchmod(fd, permissions);
	else {
		struct stat st;
		if (lstat(path, &st) != 0)
			return BPrivate::status_for_errno(errno);
		if (S_ISLNK(st.st_mode))
			return B_UNSUPPORTED;
		result = chmod(path, permissions);
	}
	if (result != 0)
		return errno == EBADF ? (status_t)B_UNSUPPORTED : BPrivate::status_for_errno(errno);
	return B_OK;
}

status_t BStatable::GetSize(off_t* size) const
{
	return stat_field(*this, size, [](const struct stat& st) { return st.st_size; });
}

status_t BStatable::GetModificationTime(time_t* mtime) const
{
	return stat_field(*this, mtime, [](const struct stat& st) { return st.st_mtime; });
}

status_t BStatable::SetModificationTime(time_t mtime)
{
	return _SetTimes(0, mtime, false, true);
}

status_t BStatable::GetCreationTime(time_t* ctime) const
{
	if (ctime == NULL)
		return B_BAD_VALUE;
	int fd;
	const char* path;
	status_t status = _StatTarget(&fd, &path);
	if (status != B_OK)
		return status;
	struct statx sx;
	const int result =
	    path == NULL ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_CTIME, &sx)
	                 : statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &sx);
	if (result != 0)
		return BPrivate::status_for_errno(errno);
	*ctime = (sx.stx_mask & STATX_BTIME) != 0 ? (time_t)sx.stx_btime.tv_sec
	                                          : (time_t)sx.stx_ctime.tv_sec;
	return B_OK;
}

status_t BStatable::SetCreationTime(time_t)
{
	int fd;
	const char* path;
	status_t status = _StatTarget(&fd, &path);
	return status != B_OK ? status : (status_t)B_UNSUPPORTED;
}

status_t BStatable::GetAccessTime(time_t* atime) const
{
	return stat_field(*this, atime, [](const struct stat& st) { return st.st_atime; });
}

status_t BStatable::SetAccessTime(time_t atime)
{
	return _SetTimes(atime, 0, true, false);
}

status_t BStatable::GetVolume(BVolume* volume) const
{
	if (volume == NULL)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	return volume->SetTo(st.st_dev);
}

status_t BStatable::_SetTimes(time_t atime, time_t mtime, bool setAccess, bool setModification)
{
	int fd;
	const char* path;
	status_t status = _StatTarget(&fd, &path);
	if (status != B_OK)
		return status;
	struct timespec times[2];
	times[0].tv_sec = atime;
	times[0].tv_nsec = setAccess ? 0 : UTIME_OMIT;
	times[1].tv_sec = mtime;
	times[1].tv_nsec = setModification ? 0 : UTIME_OMIT;
	const int result =
	    path == NULL ? futimens(fd, times) : utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
	return result == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

status_t BStatable::_SetOwnership(uid_t owner, gid_t group)
{
	int fd;
	const char* path;
	status_t status = _StatTarget(&fd, &path);
	if (status != B_OK)
		return status;
	// AT_EMPTY_PATH reaches a descriptor opened on the node itself (O_PATH)
	// as well as an ordinary one.
	const int result =
	    path == NULL ? fchownat(fd, "", owner, group, AT_EMPTY_PATH) : lchown(path, owner, group);
	return result == 0 ? B_OK : BPrivate::status_for_errno(errno);
}
