#ifndef _RC_RDEF_DECOMPILER_H
#define _RC_RDEF_DECOMPILER_H

#include "storage/private/ResourceFormat.h"

#include <string>
#include <vector>

namespace rdef {

// Writes resources as a resource definition that compiles back to the same
// resources, in the same order. A resource is written in a readable form
// (app_version, app_flags, app_signature, file_types, icons, strings,
// numbers, messages and archives) only where that form compiles back to its
// very bytes; any other is written as hex data. The resources of a
// big-endian (PowerPC) file keep their bytes in that order: only forms whose
// bytes do not depend on it (strings, icons, messages) are written readably.
std::string decompile(const std::vector<BPrivate::ResourceFormat::ResourceItem>& items,
                      const std::string& sourceName, bool bigEndian = false);

} // namespace rdef

#endif // _RC_RDEF_DECOMPILER_H
