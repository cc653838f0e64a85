/*
 * Tries the folders of PATH in order and returns the first candidate this process may execute.
 */
#include "FindProgram.h"

#include <stdlib.h>
#include <unistd.h>

namespace kesto {

std::string find_program(const std::string& name)
{
	const char* path = getenv("PATH");
	std::string paths = path != nullptr ? path : "/usr/bin:/bin";
	size_t start = 0;
	while (start <= paths.size()) {
		size_t end = paths.find(':', start);
		if (end == std::string::npos)
			end = paths.size();
		std::string candidate = paths.substr(start, end - start) + "/" + name;
		if (access(candidate.c_str(), X_OK) == 0)
			return candidate;
		// For "/a:/b" start goes 0, 3, 6, which passes the size 5.
		start = end + 1;
	}
	return std::string();
}

} // namespace kesto
