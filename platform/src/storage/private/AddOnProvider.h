#ifndef _ADD_ON_PROVIDER_H
#define _ADD_ON_PROVIDER_H

#include <SupportDefs.h>

#include "support/private/FileDescriptor.h"

#include <string>

namespace BPrivate {

// Finds the executable of the application signature names, as the platform
// finds an archive's "add_on": the running application's file through the
// roster, else the signature's app hint. The file is loaded only when it is
// the user's own installed program: a regular file owned by the user or
// root, writable by nobody else, whose own signature (its app_signature
// resource) is signature. *fd is then that file, open, and *path its name.
//
// B_LAUNCH_FAILED_APP_NOT_FOUND when no application has the signature,
// B_NOT_ALLOWED when the file is not safe to load, B_MISMATCHED_VALUES when
// it carries another signature; *why says it in a line for people.
// Opens the add-on at path under the same rule, whatever its signature:
// a regular file owned by the user or root and writable by nobody else.
// B_LAUNCH_FAILED_APP_NOT_FOUND when it is not there, B_NOT_ALLOWED when it
// is not safe to load.
status_t open_add_on_file(const char* path, FileDescriptor* fd, std::string* resolvedPath,
                          std::string* why);

status_t open_add_on_provider(const char* signature, FileDescriptor* fd, std::string* path,
                              std::string* why);

} // namespace BPrivate

#endif // _ADD_ON_PROVIDER_H
