#ifndef _PATH_NAMES_H
#define _PATH_NAMES_H

#include <string>

namespace BPrivate {

// The folder a path names its entry in, as dirname(1) says it for a path
// without trailing slashes: "." for a bare name, "/" for an entry of the root.
inline std::string parent_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr(0, slash);
}

// The entry's own name: what follows the last slash.
inline std::string leaf_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace BPrivate

#endif // _PATH_NAMES_H
