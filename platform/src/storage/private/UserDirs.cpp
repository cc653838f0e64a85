#include "storage/private/UserDirs.h"

namespace BPrivate {

std::string parse_user_dir(const std::string& text, const std::string& key, const std::string& home)
{
	std::string found;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(at, end - at);
		at = end + 1;
		size_t start = line.find_first_not_of(" \t");
		if (start == std::string::npos || line[start] == '#')
			continue;
		line = line.substr(start);
		if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 3 ||
		    line[key.size()] != '=' || line[key.size() + 1] != '"')
			continue;
		const size_t close = line.find('"', key.size() + 2);
		if (close == std::string::npos)
			continue;
		std::string value;
		// The value is written shell-quoted: a backslash keeps what follows.
		const std::string quoted = line.substr(key.size() + 2, close - key.size() - 2);
		for (size_t i = 0; i < quoted.size(); i++) {
			if (quoted[i] == '\\' && i + 1 < quoted.size())
				i++;
			value += quoted[i];
		}
		std::string path;
		if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
			path = home + value.substr(5);
		else if (!value.empty() && value[0] == '/')
			path = value;
		else
			continue;
		while (path.size() > 1 && path.back() == '/')
			path.pop_back();
		// The last line for a key wins, as when the shell reads the file.
		found = path == home ? std::string() : path;
	}
	return found;
}

} // namespace BPrivate
