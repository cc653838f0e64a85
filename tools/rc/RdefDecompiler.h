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
// very bytes; any other is written as hex data.
std::string decompile(const std::vector<BPrivate::ResourceFormat::ResourceItem>& items,
                      const std::string& sourceName);

} // namespace rdef

#endif // _RC_RDEF_DECOMPILER_H
