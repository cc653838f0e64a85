#ifndef _ERRNO_STATUS_H
#define _ERRNO_STATUS_H

#include <SupportDefs.h>

namespace BPrivate {

// The platform's status for an errno value; B_ERROR for one it has no
// counterpart for.
status_t status_for_errno(int error);

} // namespace BPrivate

#endif // _ERRNO_STATUS_H
