// find_directory for every directory_which constant, under a home, XDG
// folders and layer folders of the test's own; the folders made on
// request, the trash of another volume, and the user-dirs.dirs reader.
#include <FindDirectory.h>
#include <Path.h>
#include <Volume.h>

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "storage/private/UserDirs.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using storage_test::TempDir;

namespace {

const char* const kVariables[] = {"HOME",
                                  "XDG_CONFIG_HOME",
                                  "XDG_DATA_HOME",
                                  "XDG_CONFIG_DIRS",
                                  "BEAPI_SETTINGS_DIR",
                                  "BEAPI_RUNTIME_DIR"};

// The environment of a user whose every folder is in a temporary one.
class FindDirectoryTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		for (const char* name : kVariables) {
			const char* value = getenv(name);
			if (value != NULL)
				fSaved[name] = value;
		}
		fHome = fDir.File("home");
		ASSERT_EQ(0, mkdir(fHome.c_str(), 0700));
		setenv("HOME", fHome.c_str(), 1);
		setenv("XDG_CONFIG_HOME", fDir.File("config").c_str(), 1);
		setenv("XDG_DATA_HOME", fDir.File("data").c_str(), 1);
		setenv("XDG_CONFIG_DIRS", (fDir.File("etc-xdg") + ":/etc/xdg").c_str(), 1);
		setenv("BEAPI_SETTINGS_DIR", fDir.File("settings").c_str(), 1);
		setenv("BEAPI_RUNTIME_DIR", fDir.File("runtime").c_str(), 1);
	}

	void TearDown() override
	{
		for (const char* name : kVariables) {
			auto saved = fSaved.find(name);
			if (saved != fSaved.end())
				setenv(name, saved->second.c_str(), 1);
			else
				unsetenv(name);
		}
	}

	std::string Find(directory_which which, bool create = false)
	{
		char path[B_PATH_NAME_LENGTH];
		const status_t status = find_directory(which, (dev_t)-1, create, path, sizeof(path));
		EXPECT_EQ(B_OK, status) << which;
		BPath object;
		EXPECT_EQ(B_OK, find_directory(which, &object, create)) << which;
		if (status != B_OK)
			return "";
		EXPECT_STREQ(path, object.Path()) << which;
		return path;
	}

	TempDir fDir;
	std::string fHome;
	std::map<std::string, std::string> fSaved;
};

TEST_F(FindDirectoryTest, EveryConstantHasItsFolder)
{
	std::string library, prefix;
	{
		char path[B_PATH_NAME_LENGTH];
		ASSERT_EQ(B_OK, find_directory(B_BEOS_LIB_DIRECTORY, (dev_t)-1, false, path, sizeof(path)));
		library = path;
		ASSERT_EQ(B_OK, find_directory(B_BEOS_DIRECTORY, (dev_t)-1, false, path, sizeof(path)));
		prefix = path;
	}
	// The system's library folder is the one that holds the layer.
	EXPECT_TRUE(storage_test::file_exists(library + "/libbe_core.so")) << library;
	EXPECT_EQ(0u, library.compare(0, prefix.size(), prefix)) << prefix;
	const std::string data = fDir.File("data"), config = fDir.File("config");
	const std::string settings = fDir.File("settings");
	const std::string commonLib = "/usr/local/lib/beapi";
	const std::string etc = prefix == "/usr" ? "/etc" : prefix + "/etc";

	const std::map<directory_which, std::string> expected = {
	    {B_DESKTOP_DIRECTORY, fHome + "/Desktop"},
	    {B_TRASH_DIRECTORY, data + "/Trash/files"},

	    {B_BEOS_DIRECTORY, prefix},
	    {B_BEOS_SYSTEM_DIRECTORY, library},
	    {B_BEOS_ADDONS_DIRECTORY, library + "/add-ons"},
	    {B_BEOS_BOOT_DIRECTORY, "/"},
	    {B_BEOS_FONTS_DIRECTORY, prefix + "/share/fonts"},
	    {B_BEOS_LIB_DIRECTORY, library},
	    {B_BEOS_SERVERS_DIRECTORY, library + "/servers"},
	    {B_BEOS_APPS_DIRECTORY, prefix + "/bin"},
	    {B_BEOS_BIN_DIRECTORY, prefix + "/bin"},
	    {B_BEOS_ETC_DIRECTORY, etc},
	    {B_BEOS_DOCUMENTATION_DIRECTORY, prefix + "/share/doc"},
	    {B_BEOS_PREFERENCES_DIRECTORY, prefix + "/bin"},
	    {B_BEOS_TRANSLATORS_DIRECTORY, library + "/add-ons/Translators"},
	    {B_BEOS_MEDIA_NODES_DIRECTORY, library + "/add-ons/media"},
	    {B_BEOS_SOUNDS_DIRECTORY, prefix + "/share/sounds"},

	    {B_COMMON_DIRECTORY, "/usr/local"},
	    {B_COMMON_SYSTEM_DIRECTORY, commonLib},
	    {B_COMMON_ADDONS_DIRECTORY, commonLib + "/add-ons"},
	    {B_COMMON_BOOT_DIRECTORY, fDir.File("etc-xdg") + "/beapi/boot"},
	    {B_COMMON_FONTS_DIRECTORY, "/usr/local/share/fonts"},
	    {B_COMMON_LIB_DIRECTORY, "/usr/local/lib"},
	    {B_COMMON_SERVERS_DIRECTORY, commonLib + "/servers"},
	    {B_COMMON_BIN_DIRECTORY, "/usr/local/bin"},
	    {B_COMMON_ETC_DIRECTORY, "/etc"},
	    {B_COMMON_DOCUMENTATION_DIRECTORY, "/usr/local/share/doc"},
	    {B_COMMON_SETTINGS_DIRECTORY, fDir.File("etc-xdg") + "/beapi"},
	    {B_COMMON_DEVELOP_DIRECTORY, "/usr/local/include"},
	    {B_COMMON_LOG_DIRECTORY, "/var/log"},
	    {B_COMMON_SPOOL_DIRECTORY, "/var/spool"},
	    {B_COMMON_TEMP_DIRECTORY, fDir.File("runtime") + "/tmp"},
	    {B_COMMON_VAR_DIRECTORY, "/var"},
	    {B_COMMON_TRANSLATORS_DIRECTORY, commonLib + "/add-ons/Translators"},
	    {B_COMMON_MEDIA_NODES_DIRECTORY, commonLib + "/add-ons/media"},
	    {B_COMMON_SOUNDS_DIRECTORY, "/usr/local/share/sounds"},

	    {B_USER_DIRECTORY, fHome},
	    {B_USER_CONFIG_DIRECTORY, config},
	    {B_USER_ADDONS_DIRECTORY, data + "/beapi/add-ons"},
	    {B_USER_BOOT_DIRECTORY, settings + "/boot"},
	    {B_USER_FONTS_DIRECTORY, data + "/fonts"},
	    {B_USER_LIB_DIRECTORY, fHome + "/.local/lib"},
	    {B_USER_SETTINGS_DIRECTORY, settings},
	    {B_USER_DESKBAR_DIRECTORY, data + "/beapi/deskbar"},
	    {B_USER_PRINTERS_DIRECTORY, settings + "/printers"},
	    {B_USER_TRANSLATORS_DIRECTORY, data + "/beapi/add-ons/Translators"},
	    {B_USER_MEDIA_NODES_DIRECTORY, data + "/beapi/add-ons/media"},
	    {B_USER_SOUNDS_DIRECTORY, data + "/sounds"},

	    {B_APPS_DIRECTORY, prefix + "/bin"},
	    {B_PREFERENCES_DIRECTORY, prefix + "/bin"},
	    {B_UTILITIES_DIRECTORY, prefix + "/bin"},
	};
	// Every constant of each group, counted from the group's first.
	const struct {
		directory_which first, last;
	} groups[] = {
	    {B_DESKTOP_DIRECTORY, B_TRASH_DIRECTORY},
	    {B_BEOS_DIRECTORY, B_BEOS_SOUNDS_DIRECTORY},
	    {B_COMMON_DIRECTORY, B_COMMON_SOUNDS_DIRECTORY},
	    {B_USER_DIRECTORY, B_USER_SOUNDS_DIRECTORY},
	    {B_APPS_DIRECTORY, B_UTILITIES_DIRECTORY},
	};
	size_t walked = 0;
	for (const auto& group : groups) {
		for (int which = group.first; which <= group.last; which++, walked++) {
			SCOPED_TRACE(which);
			auto wanted = expected.find((directory_which)which);
			ASSERT_NE(expected.end(), wanted);
			EXPECT_EQ(wanted->second, Find((directory_which)which));
		}
		// The next value is none.
		char path[B_PATH_NAME_LENGTH];
		EXPECT_EQ(B_BAD_VALUE, find_directory((directory_which)(group.last + 1), (dev_t)-1, false,
		                                      path, sizeof(path)));
	}
	EXPECT_EQ(expected.size(), walked);
	// Nothing was made by asking.
	EXPECT_FALSE(storage_test::file_exists(data));
	EXPECT_FALSE(storage_test::file_exists(settings));
}

TEST_F(FindDirectoryTest, CreatingMakesTheMissingFoldersPrivate)
{
	for (directory_which which :
	     {B_USER_SETTINGS_DIRECTORY, B_USER_PRINTERS_DIRECTORY, B_USER_ADDONS_DIRECTORY,
	      B_TRASH_DIRECTORY, B_DESKTOP_DIRECTORY, B_COMMON_TEMP_DIRECTORY}) {
		SCOPED_TRACE(which);
		const std::string path = Find(which, true);
		struct stat st;
		ASSERT_EQ(0, stat(path.c_str(), &st));
		EXPECT_TRUE(S_ISDIR(st.st_mode));
		EXPECT_EQ(0700u, st.st_mode & 0777);
	}
	// A file in the way is an error, not a folder.
	storage_test::write_text(fDir.File("data/sounds"), "x");
	BPath path;
	EXPECT_EQ(B_NOT_A_DIRECTORY, find_directory(B_USER_SOUNDS_DIRECTORY, &path, true));
	// The layer refuses a settings folder others may write to.
	ASSERT_EQ(0, chmod(fDir.File("settings").c_str(), 0777));
	EXPECT_NE(B_OK, find_directory(B_USER_SETTINGS_DIRECTORY, &path, true));
	ASSERT_EQ(0, chmod(fDir.File("settings").c_str(), 0700));
}

TEST_F(FindDirectoryTest, TheDesktopIsWhereUserDirsSaysAndTheTrashIsPerVolume)
{
	ASSERT_EQ(0, mkdir(fDir.File("config").c_str(), 0700));
	storage_test::write_text(fDir.File("config/user-dirs.dirs"),
	                         "# written by xdg-user-dirs-update\n"
	                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
	                         "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
	EXPECT_EQ(fHome + "/Schreibtisch", Find(B_DESKTOP_DIRECTORY));

	struct stat home, shm;
	ASSERT_EQ(0, stat(fHome.c_str(), &home));
	BVolume homeVolume(home.st_dev);
	BPath path;
	ASSERT_EQ(B_OK, find_directory(B_TRASH_DIRECTORY, &path, false, &homeVolume));
	EXPECT_EQ(fDir.File("data") + "/Trash/files", path.Path());
	if (stat("/dev/shm", &shm) != 0 || shm.st_dev == home.st_dev)
		GTEST_SKIP() << "no second volume at /dev/shm";
	BVolume other(shm.st_dev);
	ASSERT_EQ(B_OK, other.InitCheck());
	ASSERT_EQ(B_OK, find_directory(B_TRASH_DIRECTORY, &path, false, &other));
	EXPECT_EQ("/dev/shm/.Trash-" + std::to_string(getuid()) + "/files", path.Path());
	char buffer[B_PATH_NAME_LENGTH];
	ASSERT_EQ(B_OK, find_directory(B_TRASH_DIRECTORY, shm.st_dev, false, buffer, sizeof(buffer)));
	EXPECT_STREQ(path.Path(), buffer);
}

TEST_F(FindDirectoryTest, ErrorsOfTheCallItself)
{
	char small[4];
	EXPECT_EQ(B_NAME_TOO_LONG,
	          find_directory(B_USER_SETTINGS_DIRECTORY, (dev_t)-1, false, small, sizeof(small)));
	EXPECT_EQ(B_BAD_VALUE, find_directory(B_USER_DIRECTORY, (dev_t)-1, false, NULL, 10));
	EXPECT_EQ(B_BAD_VALUE, find_directory(B_USER_DIRECTORY, (BPath*)NULL));
	BPath path;
	EXPECT_EQ(B_BAD_VALUE, find_directory((directory_which)-1, &path));
	// With no usable HOME the user's entry in the password database counts.
	unsetenv("HOME");
	EXPECT_EQ(B_OK, find_directory(B_USER_DIRECTORY, &path));
	EXPECT_EQ('/', path.Path()[0]);
}

TEST(UserDirsTest, LinesOfUserDirsDirs)
{
	const std::string home = "/home/u";
	struct {
		const char* text;
		const char* desktop;
	} cases[] = {
	    {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/u/Desktop"},
	    {"  XDG_DESKTOP_DIR=\"/data/desk/\"", "/data/desk"},
	    {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "/home/u/B"},
	    {"XDG_DESKTOP_DIR=\"$HOME/with\\\\slash\"", "/home/u/with\\slash"},
	    {"XDG_DESKTOP_DIR=\"$HOME/\"", ""},       // the home itself: not wanted
	    {"XDG_DESKTOP_DIR=\"relative\"", ""},     // neither $HOME nor absolute
	    {"XDG_DESKTOP_DIR=\"$HOMEWORK/x\"", ""},  // not $HOME
	    {"# XDG_DESKTOP_DIR=\"$HOME/x\"", ""},    // a comment
	    {"XDG_DESKTOP_DIRS=\"$HOME/x\"", ""},     // another key
	    {"XDG_DESKTOP_DIR=\"$HOME/unclosed", ""}, // no closing quote
	    {"XDG_DESKTOP_DIR=", ""},
	    {"", ""},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.desktop, BPrivate::parse_user_dir(c.text, "XDG_DESKTOP_DIR", home)) << c.text;
}

} // namespace
