#include "support/private/RuntimeDirs.h"

#include "support/private/ErrnoStatus.h"

#include "support/private/SafeOpen.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace BPrivate {

namespace {

// Says why a directory is refused, once per path and reason, so that a
// program that asks often does not flood its output.
void complain(const std::string& path, const char* why)
{
	static std::mutex lock;
	static std::set<std::string>* said = new std::set<std::string>;
	std::lock_guard<std::mutex> guard(lock);
	std::string key = path + '\n' + why;
	if (!said->insert(key).second)
		return;
	fprintf(stderr, "beapi: refusing runtime directory %s: %s\n", path.c_str(), why);
}

const char* non_empty_env(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0' ? value : NULL;
}

} // namespace

status_t make_directories(const std::string& path, mode_t mode)
{
	if (path.empty())
		return B_BAD_VALUE;
	// Most calls find it there: one stat, not a failing mkdir per component.
	struct stat existing;
	if (stat(path.c_str(), &existing) == 0)
		return S_ISDIR(existing.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
	std::string partial;
	size_t start = 0;
	while (start <= path.size()) {
		size_t slash = path.find('/', start);
		if (slash == std::string::npos)
			slash = path.size();
		partial = path.substr(0, slash);
		start = slash + 1;
		if (partial.empty())
			continue;
		if (mkdir(partial.c_str(), mode) != 0 && errno != EEXIST)
			return status_for_errno(errno);
	}
	struct stat st;
	if (stat(path.c_str(), &st) != 0)
		return status_for_errno(errno);
	return S_ISDIR(st.st_mode) ? (status_t)B_OK : (status_t)B_NOT_A_DIRECTORY;
}

namespace {

// Makes dir when missing and checks it: a directory, ours, closed to others.
// On a refusal, *why says why and *squatted whether it is someone else's
// (or no directory at all), which we cannot mend.
status_t check_runtime_dir(const std::string& dir, std::string* why, bool* squatted)
{
	*squatted = false;
	struct stat st;
	if (lstat(dir.c_str(), &st) != 0) {
		if (errno != ENOENT) {
			int error = errno;
			*why = strerror(error);
			return status_for_errno(error);
		}
		status_t status = make_directories(dir, 0700);
		if (status != B_OK) {
			*why = status == B_NOT_A_DIRECTORY ? "a part of its path is not a directory"
			                                   : strerror(errno);
			return status;
		}
		if (lstat(dir.c_str(), &st) != 0) {
			*why = strerror(errno);
			return status_for_errno(errno);
		}
	}
	if (!S_ISDIR(st.st_mode)) {
		*why = "not a directory";
		*squatted = true;
		return B_NOT_ALLOWED;
	}
	if (st.st_uid != geteuid()) {
		char text[96];
		snprintf(text, sizeof(text), "owned by uid %lu, not by us (uid %lu)",
		         (unsigned long)st.st_uid, (unsigned long)geteuid());
		*why = text;
		*squatted = true;
		return B_NOT_ALLOWED;
	}
	if ((st.st_mode & 077) != 0) {
		char text[96];
		snprintf(text, sizeof(text), "mode %03o lets others in (it must be 0700)",
		         (unsigned)(st.st_mode & 0777));
		*why = text;
		return B_NOT_ALLOWED;
	}
	return B_OK;
}

// Where the runtime folder goes when the shared /tmp name is taken by
// someone else: a folder in our own cache, which nobody else can make.
std::string private_runtime_dir()
{
	std::string cache;
	if (const char* xdg = non_empty_env("XDG_CACHE_HOME"))
		cache = xdg;
	else if (const char* home = non_empty_env("HOME"))
		cache = std::string(home) + "/.cache";
	else
		return std::string();
	return cache + "/beapi/runtime-" + std::to_string((unsigned long)geteuid());
}

} // namespace

status_t runtime_dir(std::string* path)
{
	if (path == NULL)
		return B_BAD_VALUE;
	std::string dir;
	bool shared = false;
	if (const char* env = non_empty_env("BEAPI_RUNTIME_DIR"))
		dir = env;
	else if (const char* xdg = non_empty_env("XDG_RUNTIME_DIR"))
		dir = std::string(xdg) + "/beapi";
	else {
		dir = "/tmp/beapi-" + std::to_string((unsigned long)geteuid());
		shared = true;
		// Base directory practice: a fallback is announced, once.
		static std::once_flag sWarned;
		std::call_once(sWarned, [&dir] {
			fprintf(stderr, "beapi: XDG_RUNTIME_DIR is not set; using %s instead\n", dir.c_str());
		});
	}
	while (dir.size() > 1 && dir.back() == '/')
		dir.pop_back();

	std::string why;
	bool squatted = false;
	status_t status = check_runtime_dir(dir, &why, &squatted);
	if (status != B_OK && shared && squatted) {
		// Refused rightly, but then nothing could start: our own folder
		// instead, said once.
		const std::string fallback = private_runtime_dir();
		std::string fallbackWhy;
		bool fallbackSquatted = false;
		if (!fallback.empty() &&
		    check_runtime_dir(fallback, &fallbackWhy, &fallbackSquatted) == B_OK) {
			static std::once_flag sSaid;
			std::call_once(sSaid, [&] {
				fprintf(stderr, "beapi: the runtime directory %s is %s: using %s instead\n",
				        dir.c_str(), why.c_str(), fallback.c_str());
			});
			*path = fallback;
			return B_OK;
		}
	}
	if (status != B_OK) {
		complain(dir, why.c_str());
		return status;
	}
	*path = dir;
	return B_OK;
}

status_t settings_dir_path(std::string* path)
{
	std::string dir;
	if (const char* env = non_empty_env("BEAPI_SETTINGS_DIR"))
		dir = env;
	else if (const char* xdg = non_empty_env("XDG_CONFIG_HOME"))
		dir = std::string(xdg) + "/beapi";
	else {
		const char* home = non_empty_env("HOME");
		std::string homeDir;
		if (home != NULL)
			homeDir = home;
		else if (struct passwd* pw = getpwuid(geteuid()))
			homeDir = pw->pw_dir;
		if (homeDir.empty())
			return B_ENTRY_NOT_FOUND;
		dir = homeDir + "/.config/beapi";
	}
	while (dir.size() > 1 && dir.back() == '/')
		dir.pop_back();
	*path = dir;
	return B_OK;
}

int open_settings_dir(std::string* path, status_t* status)
{
	std::string dir;
	*status = settings_dir_path(&dir);
	if (*status != B_OK)
		return -1;
	*status = make_directories(dir, 0700);
	if (*status != B_OK)
		return -1;
	// Others must not be able to plant files or links where we keep ours.
	const int fd = open_private_directory(AT_FDCWD, dir.c_str(), dir, false, status);
	if (fd >= 0)
		*path = dir;
	return fd;
}

std::string settings_dir()
{
	std::string dir;
	status_t status;
	const int fd = open_settings_dir(&dir, &status);
	if (fd < 0)
		return std::string();
	close(fd);
	return dir;
}

} // namespace BPrivate
