#include "interface/private/FontFileCache.h"

#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace BPrivate {

namespace {

const char kMagic[] = "kesto-font-files 1";
const size_t kMaxCacheSize = 64 * 1024;

std::string home_dir()
{
	const char* home = getenv("HOME");
	if (home != NULL && home[0] != '\0')
		return home;
	struct passwd* pw = getpwuid(geteuid());
	return pw != NULL && pw->pw_dir != NULL ? pw->pw_dir : "";
}

std::string env_or(const char* name, const std::string& fallback)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0' ? std::string(value) : fallback;
}

// One line that changes whenever anything fontconfig reads at start-up may
// have: its environment, its configuration files and folders, its caches,
// and the font folders it scans.
std::string fontconfig_state()
{
	std::string home = home_dir();
	std::string config = env_or("XDG_CONFIG_HOME", home + "/.config");
	std::string cache = env_or("XDG_CACHE_HOME", home + "/.cache");
	std::string data = env_or("XDG_DATA_HOME", home + "/.local/share");

	std::string state;
	for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
		state += std::string(name) + "=" + env_or(name, "") + ";";
	const std::vector<std::string> paths = {"/etc/fonts/fonts.conf",
	                                        "/etc/fonts/conf.d",
	                                        "/etc/fonts/local.conf",
	                                        config + "/fontconfig",
	                                        config + "/fontconfig/fonts.conf",
	                                        config + "/fontconfig/conf.d",
	                                        home + "/.fonts.conf",
	                                        home + "/.fonts.conf.d",
	                                        "/var/cache/fontconfig",
	                                        cache + "/fontconfig",
	                                        home + "/.fontconfig",
	                                        "/usr/share/fonts",
	                                        "/usr/local/share/fonts",
	                                        data + "/fonts",
	                                        home + "/.fonts"};
	for (const std::string& path : paths) {
		struct stat st;
		char line[128];
		if (stat(path.c_str(), &st) == 0) {
			snprintf(line, sizeof(line), ":%llx.%lx.%lx.%llx;", (unsigned long long)st.st_ino,
			         (long)st.st_mtim.tv_sec, (long)st.st_mtim.tv_nsec,
			         (unsigned long long)st.st_size);
		} else
			snprintf(line, sizeof(line), ":-;");
		state += path + line;
	}
	return state;
}

bool is_regular_file(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

FontFileCache::FontFileCache()
{
	std::string runtime;
	if (runtime_dir(&runtime) == B_OK)
		fPath = runtime + "/font-files";
}

void FontFileCache::_Load()
{
	if (fLoaded)
		return;
	fLoaded = true;
	if (fPath.empty())
		return;
	fState = fontconfig_state();

	int fd = open(fPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0)
		return;
	struct stat st;
	std::string text;
	if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (size_t)st.st_size <= kMaxCacheSize) {
		text.resize((size_t)st.st_size);
		ssize_t got = read(fd, &text[0], text.size());
		text.resize(got > 0 ? (size_t)got : 0);
	}
	close(fd);

	// "magic\nstate\n" then "family\tstyle\tfile\n" lines.
	size_t end = text.find('\n');
	if (end == std::string::npos || text.compare(0, end, kMagic) != 0)
		return;
	size_t start = end + 1;
	end = text.find('\n', start);
	if (end == std::string::npos || text.compare(start, end - start, fState) != 0)
		return;
	for (start = end + 1; start < text.size(); start = end + 1) {
		end = text.find('\n', start);
		if (end == std::string::npos)
			break;
		std::string line = text.substr(start, end - start);
		size_t first = line.find('\t');
		size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
		if (second == std::string::npos)
			continue;
		fFiles[line.substr(0, first) + "\n" + line.substr(first + 1, second - first - 1)] =
		    line.substr(second + 1);
	}
}

bool FontFileCache::Find(const std::string& key, std::string* file)
{
	_Load();
	auto found = fFiles.find(key);
	if (found == fFiles.end() || !is_regular_file(found->second))
		return false;
	*file = found->second;
	return true;
}

void FontFileCache::Store(const std::string& key, const std::string& file)
{
	_Load();
	if (fPath.empty() || file.empty() || file.find('\n') != std::string::npos ||
	    file.find('\t') != std::string::npos || key.find('\t') != std::string::npos)
		return;
	fFiles[key] = file;

	std::string text = std::string(kMagic) + "\n" + fState + "\n";
	for (const auto& entry : fFiles) {
		size_t newline = entry.first.find('\n');
		if (newline == std::string::npos ||
		    entry.first.find('\n', newline + 1) != std::string::npos)
			continue;
		text += entry.first.substr(0, newline) + "\t" + entry.first.substr(newline + 1) + "\t" +
		        entry.second + "\n";
	}
	if (text.size() > kMaxCacheSize)
		return;

	// A name of our own, then a rename: readers see the old cache or the
	// new one. No flush to disk: it is only a cache, in the runtime folder.
	std::string temporary = fPath + "." + std::to_string((long)getpid()) + ".tmp";
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
		return;
	bool written = write(fd, text.data(), text.size()) == (ssize_t)text.size();
	if (close(fd) != 0 || !written || rename(temporary.c_str(), fPath.c_str()) != 0)
		unlink(temporary.c_str());
}

} // namespace BPrivate
