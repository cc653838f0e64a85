#include "support/private/ErrnoStatus.h"

#include <errno.h>

namespace BPrivate {

status_t status_for_errno(int error)
{
	switch (error) {
	case 0:
		return B_OK;
	case ENOENT:
	case ENODATA:
		return B_ENTRY_NOT_FOUND;
	// As on the platform, where EACCES is B_PERMISSION_DENIED and EPERM
	// (an operation only a privileged user may do) B_NOT_ALLOWED.
	case EACCES:
		return B_PERMISSION_DENIED;
	case EPERM:
		return B_NOT_ALLOWED;
	case EBADF:
		return B_FILE_ERROR;
	case EEXIST:
		return B_FILE_EXISTS;
	case ENOTDIR:
		return B_NOT_A_DIRECTORY;
	case EISDIR:
		return B_IS_A_DIRECTORY;
	case ENAMETOOLONG:
		return B_NAME_TOO_LONG;
	case ENOSPC:
		return B_DEVICE_FULL;
	case EROFS:
		return B_READ_ONLY_DEVICE;
	case ENOMEM:
		return B_NO_MEMORY;
	case EMFILE:
	case ENFILE:
		return B_NO_MORE_FDS;
	case ELOOP:
		return B_LINK_LIMIT;
	case EXDEV:
		return B_CROSS_DEVICE_LINK;
	case ENOTEMPTY:
		return B_DIRECTORY_NOT_EMPTY;
	case ENOTSUP:
		return B_UNSUPPORTED;
	case EINVAL:
		return B_BAD_VALUE;
	case EIO:
		return B_IO_ERROR;
	case EBUSY:
		return B_BUSY;
	default:
		return B_ERROR;
	}
}

} // namespace BPrivate
