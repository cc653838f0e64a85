#include <FindDirectory.h>

#include <Path.h>
#include <StorageDefs.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include "storage/private/MountTable.h"
#include "storage/private/StorageUtils.h"
#include "storage/private/UserDirs.h"
#include "support/private/RuntimeDirs.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const char* non_empty_env(const char* name)
{
	const char* value = getenv(name);
	return value != NULL && value[0] != '\0' ? value : NULL;
}

std::string home_dir()
{
	if (const char* home = non_empty_env("HOME"))
		return home;
	const struct passwd* user = getpwuid(getuid());
	return user != NULL && user->pw_dir != NULL ? user->pw_dir : "/";
}

// An XDG base directory: the variable when it holds an absolute path (a
// relative one is ignored, as the XDG base directory rules ask), else its
// default.
std::string xdg_dir(const char* variable, const char* underHome)
{
	const char* value = non_empty_env(variable);
	if (value != NULL && value[0] == '/')
		return value;
	return home_dir() + "/" + underHome;
}

// The first folder of XDG_CONFIG_DIRS, else /etc/xdg.
std::string xdg_system_config_dir()
{
	const char* value = non_empty_env("XDG_CONFIG_DIRS");
	if (value != NULL && value[0] == '/') {
		const char* colon = strchr(value, ':');
		return colon != NULL ? std::string(value, (size_t)(colon - value)) : std::string(value);
	}
	return "/etc/xdg";
}

std::string desktop_dir()
{
	const std::string home = home_dir();
	const std::string file = xdg_dir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
	const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
	std::string text;
	if (fd >= 0) {
		char buffer[4096];
		ssize_t got;
		// A settings file of a few lines: what is past 64 KiB is not read.
		while (text.size() < 65536 && (got = read(fd, buffer, sizeof(buffer))) > 0)
			text.append(buffer, (size_t)got);
		close(fd);
	}
	const std::string found = BPrivate::parse_user_dir(text, "XDG_DESKTOP_DIR", home);
	return found.empty() ? home + "/Desktop" : found;
}

// Where the layer's library is, and the prefix it was installed under.
void install_dirs(std::string* library, std::string* prefix)
{
	Dl_info info;
	std::string folder;
	if (dladdr((void*)&install_dirs, &info) != 0 && info.dli_fname != NULL) {
		char resolved[PATH_MAX];
		if (realpath(info.dli_fname, resolved) != NULL) {
			folder = resolved;
			folder = folder.substr(0, folder.rfind('/'));
		}
	}
	if (folder.empty())
		folder = "/usr/lib";
	*library = folder;
	const std::string installed = "/" KESTO_LIBRARY_DIR;
	if (folder.size() > installed.size() &&
	    folder.compare(folder.size() - installed.size(), installed.size(), installed) == 0)
		*prefix = folder.substr(0, folder.size() - installed.size());
	else
		*prefix = folder.substr(0, folder.rfind('/'));
	if (prefix->empty())
		*prefix = "/";
}

// The trash of another volume than the home folder's, where freedesktop.org
// desktops keep it: .Trash-<uid>/files at the volume's top.
bool volume_trash(dev_t volume, std::string* path)
{
	struct stat home;
	if (stat(home_dir().c_str(), &home) == 0 && home.st_dev == volume)
		return false;
	BPrivate::MountInfo mount;
	if (BPrivate::find_mount(volume, &mount) != B_OK)
		return false;
	*path = (mount.mountPoint == "/" ? std::string() : mount.mountPoint) + "/.Trash-" +
	        std::to_string((unsigned long)getuid()) + "/files";
	return true;
}

status_t path_for(directory_which which, dev_t volume, std::string* path)
{
	std::string library, prefix;
	install_dirs(&library, &prefix);
	const std::string home = home_dir();
	const std::string data = xdg_dir("XDG_DATA_HOME", ".local/share");
	const std::string local = "/usr/local";
	const std::string commonLib = local + "/lib/beapi";
	std::string settings;
	status_t status = BPrivate::settings_dir_path(&settings);
	if (status != B_OK)
		settings = xdg_dir("XDG_CONFIG_HOME", ".config") + "/beapi";

	switch (which) {
	case B_DESKTOP_DIRECTORY:
		*path = desktop_dir();
		return B_OK;
	case B_TRASH_DIRECTORY:
		if (!volume_trash(volume, path))
			*path = data + "/Trash/files";
		return B_OK;

	case B_BEOS_DIRECTORY:
		*path = prefix;
		return B_OK;
	case B_BEOS_SYSTEM_DIRECTORY:
	case B_BEOS_LIB_DIRECTORY:
		*path = library;
		return B_OK;
	case B_BEOS_ADDONS_DIRECTORY:
		*path = library + "/add-ons";
		return B_OK;
	case B_BEOS_BOOT_DIRECTORY:
		*path = "/";
		return B_OK;
	case B_BEOS_FONTS_DIRECTORY:
		*path = prefix + "/share/fonts";
		return B_OK;
	case B_BEOS_SERVERS_DIRECTORY:
		*path = library + "/servers";
		return B_OK;
	case B_BEOS_APPS_DIRECTORY:
	case B_BEOS_BIN_DIRECTORY:
	case B_BEOS_PREFERENCES_DIRECTORY:
	case B_APPS_DIRECTORY:
	case B_PREFERENCES_DIRECTORY:
	case B_UTILITIES_DIRECTORY:
		*path = prefix + "/bin";
		return B_OK;
	case B_BEOS_ETC_DIRECTORY:
		*path = prefix == "/usr" ? "/etc" : prefix + "/etc";
		return B_OK;
	case B_BEOS_DOCUMENTATION_DIRECTORY:
		*path = prefix + "/share/doc";
		return B_OK;
	case B_BEOS_TRANSLATORS_DIRECTORY:
		*path = library + "/add-ons/Translators";
		return B_OK;
	case B_BEOS_MEDIA_NODES_DIRECTORY:
		*path = library + "/add-ons/media";
		return B_OK;
	case B_BEOS_SOUNDS_DIRECTORY:
		*path = prefix + "/share/sounds";
		return B_OK;

	case B_COMMON_DIRECTORY:
		*path = local;
		return B_OK;
	case B_COMMON_SYSTEM_DIRECTORY:
		*path = commonLib;
		return B_OK;
	case B_COMMON_ADDONS_DIRECTORY:
		*path = commonLib + "/add-ons";
		return B_OK;
	case B_COMMON_BOOT_DIRECTORY:
		*path = xdg_system_config_dir() + "/beapi/boot";
		return B_OK;
	case B_COMMON_FONTS_DIRECTORY:
		*path = local + "/share/fonts";
		return B_OK;
	case B_COMMON_LIB_DIRECTORY:
		*path = local + "/lib";
		return B_OK;
	case B_COMMON_SERVERS_DIRECTORY:
		*path = commonLib + "/servers";
		return B_OK;
	case B_COMMON_BIN_DIRECTORY:
		*path = local + "/bin";
		return B_OK;
	case B_COMMON_ETC_DIRECTORY:
		*path = "/etc";
		return B_OK;
	case B_COMMON_DOCUMENTATION_DIRECTORY:
		*path = local + "/share/doc";
		return B_OK;
	case B_COMMON_SETTINGS_DIRECTORY:
		*path = xdg_system_config_dir() + "/beapi";
		return B_OK;
	case B_COMMON_DEVELOP_DIRECTORY:
		*path = local + "/include";
		return B_OK;
	case B_COMMON_LOG_DIRECTORY:
		*path = "/var/log";
		return B_OK;
	case B_COMMON_SPOOL_DIRECTORY:
		*path = "/var/spool";
		return B_OK;
	case B_COMMON_TEMP_DIRECTORY: {
		// Programs of the platform name their temporary files freely: in the
		// user's private runtime folder nobody else can be there first.
		std::string runtime;
		status = BPrivate::runtime_dir(&runtime);
		if (status != B_OK)
			return status;
		*path = runtime + "/tmp";
		return B_OK;
	}
	case B_COMMON_VAR_DIRECTORY:
		*path = "/var";
		return B_OK;
	case B_COMMON_TRANSLATORS_DIRECTORY:
		*path = commonLib + "/add-ons/Translators";
		return B_OK;
	case B_COMMON_MEDIA_NODES_DIRECTORY:
		*path = commonLib + "/add-ons/media";
		return B_OK;
	case B_COMMON_SOUNDS_DIRECTORY:
		*path = local + "/share/sounds";
		return B_OK;

	case B_USER_DIRECTORY:
		*path = home;
		return B_OK;
	case B_USER_CONFIG_DIRECTORY:
		*path = xdg_dir("XDG_CONFIG_HOME", ".config");
		return B_OK;
	case B_USER_ADDONS_DIRECTORY:
		*path = data + "/beapi/add-ons";
		return B_OK;
	case B_USER_BOOT_DIRECTORY:
		*path = settings + "/boot";
		return B_OK;
	case B_USER_FONTS_DIRECTORY:
		*path = data + "/fonts";
		return B_OK;
	case B_USER_LIB_DIRECTORY:
		*path = home + "/.local/lib";
		return B_OK;
	case B_USER_SETTINGS_DIRECTORY:
		*path = settings;
		return B_OK;
	case B_USER_DESKBAR_DIRECTORY:
		*path = data + "/beapi/deskbar";
		return B_OK;
	case B_USER_PRINTERS_DIRECTORY:
		*path = settings + "/printers";
		return B_OK;
	case B_USER_TRANSLATORS_DIRECTORY:
		*path = data + "/beapi/add-ons/Translators";
		return B_OK;
	case B_USER_MEDIA_NODES_DIRECTORY:
		*path = data + "/beapi/add-ons/media";
		return B_OK;
	case B_USER_SOUNDS_DIRECTORY:
		*path = data + "/sounds";
		return B_OK;
	}
	return B_BAD_VALUE;
}

status_t find(directory_which which, dev_t volume, bool create, std::string* path)
{
	status_t status = path_for(which, volume, path);
	if (status != B_OK)
		return status;
	*path = BPrivate::normalize_path(*path);
	if (!create)
		return B_OK;
	if (which == B_USER_SETTINGS_DIRECTORY) {
		// The layer's own settings folder, made and checked as it makes it.
		std::string made;
		int fd = BPrivate::open_settings_dir(&made, &status);
		if (fd < 0)
			return status;
		close(fd);
		return B_OK;
	}
	return BPrivate::make_directories(*path, 0700);
}

} // namespace

status_t find_directory(directory_which which, dev_t volume, bool create_it, char* path,
                        int32 length)
{
	if (path == NULL || length <= 0)
		return B_BAD_VALUE;
	std::string found;
	status_t status = find(which, volume, create_it, &found);
	if (status != B_OK)
		return status;
	if (found.size() >= (size_t)length)
		return B_NAME_TOO_LONG;
	memcpy(path, found.c_str(), found.size() + 1);
	return B_OK;
}

status_t find_directory(directory_which which, BPath* path, bool create_it, BVolume* volume)
{
	if (path == NULL)
		return B_BAD_VALUE;
	dev_t device = (dev_t)-1;
	if (volume != NULL && volume->InitCheck() == B_OK)
		device = volume->Device();
	std::string found;
	status_t status = find(which, device, create_it, &found);
	if (status != B_OK)
		return status;
	return path->SetTo(found.c_str());
}
