// An application that cannot start says why in words, naming the folder or
// file concerned, and ends with a non-zero status: a table of runtime
// folders it must refuse or cannot use, each tried with a real host.
//
// Run as root, the host runs as "nobody" (through setpriv) in folders made
// for that user, so that permissions count as they do for anyone else.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const uid_t kNobody = 65534;
const bigtime_t kEndWait = 30000000;

bool running_as_root()
{
	return geteuid() == 0;
}

// Every folder above path may be passed through by others.
bool reachable_by_others(const std::string& path)
{
	for (size_t slash = path.find('/', 1); slash != std::string::npos;
	     slash = path.find('/', slash + 1)) {
		struct stat st;
		if (stat(path.substr(0, slash).c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
			return false;
	}
	return true;
}

// A folder of the user the host runs as.
void make_folder(const std::string& path, mode_t mode)
{
	ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
	ASSERT_EQ(chmod(path.c_str(), mode), 0);
	if (running_as_root()) {
		ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
	}
}

struct StartupCase {
	const char* name;
	// Makes the runtime folder inside base and returns its path.
	std::function<std::string(const std::string& base)> prepare;
	std::vector<const char*> expected; // phrases of the explanation
	bool needsRoot;
};

const StartupCase kCases[] = {
    {"PathTooLongForASocket",
     [](const std::string& base) {
	     std::string path = base + "/" + std::string(110, 'x');
	     make_folder(path, 0700);
	     return path;
     },
     {"too long for a socket address", "at most 107"},
     false},
    {"FolderOpenToOthers",
     [](const std::string& base) {
	     make_folder(base + "/open", 0755);
	     return base + "/open";
     },
     {"refusing runtime directory", "/open", "lets others in"},
     false},
    {"FolderNotOurs",
     [](const std::string& base) {
	     // Made by root; the host runs as another user.
	     std::string path = base + "/theirs";
	     mkdir(path.c_str(), 0700);
	     return path;
     },
     {"refusing runtime directory", "/theirs", "not by us"},
     true},
    {"RuntimeFolderIsAFile",
     [](const std::string& base) {
	     std::string path = base + "/file";
	     close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
	     if (running_as_root())
		     chown(path.c_str(), kNobody, kNobody);
	     return path;
     },
     {"refusing runtime directory", "/file", "not a directory"},
     false},
    {"RosterIsAFile",
     [](const std::string& base) {
	     make_folder(base + "/rosterfile", 0700);
	     std::string roster = base + "/rosterfile/roster";
	     close(open(roster.c_str(), O_CREAT | O_WRONLY, 0600));
	     if (running_as_root())
		     chown(roster.c_str(), kNobody, kNobody);
	     return base + "/rosterfile";
     },
     {"cannot use the roster folder", "/rosterfile/roster", "not a folder"},
     false},
    {"NoPermissionToWriteTheRoster",
     [](const std::string& base) {
	     make_folder(base + "/readonly", 0700);
	     make_folder(base + "/readonly/roster", 0500);
	     return base + "/readonly";
     },
     {"cannot write the roster entry", "/readonly/roster/", "Permission denied"},
     false},
    {"RosterUnreadable",
     [](const std::string& base) {
	     make_folder(base + "/unreadable", 0700);
	     make_folder(base + "/unreadable/roster", 0300);
	     return base + "/unreadable";
     },
     {"cannot read the roster folder", "/unreadable/roster", "Permission denied"},
     false},
};

class StartupFailureTest : public ::testing::TestWithParam<StartupCase> {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/kesto-startup-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fBase = pattern;
		// Others may pass through, not list it.
		chmod(fBase.c_str(), 0711);
		fSettings = fBase + "/settings";
		make_folder(fSettings, 0700);
	}
	void TearDown() override { kesto::remove_tree(fBase); }

	std::string fBase;
	std::string fSettings;
};

TEST_P(StartupFailureTest, SaysWhyInWordsAndFails)
{
	const StartupCase& c = GetParam();
	if (c.needsRoot && !running_as_root())
		GTEST_SKIP() << "only root can make a folder of another user here";
	std::string runtime = c.prepare(fBase);
	ASSERT_FALSE(HasFatalFailure());
	// A host and the program alike: neither goes on to open a window.
	for (const char* program : {"kesto-deskbar", "kestovar"}) {
		std::string path = kesto::binary_path(program);
		if (running_as_root() && !reachable_by_others(path))
			GTEST_SKIP() << path << " cannot be reached by another user";
		std::vector<std::string> env = {"BEAPI_RUNTIME_DIR=" + runtime,
		                                "BEAPI_SETTINGS_DIR=" + fSettings, "BEAPI_BACKEND=headless",
		                                "HOME=" + fSettings};
		kesto::ChildProcess child;
		if (running_as_root()) {
			ASSERT_TRUE(child.Start("/usr/bin/setpriv",
			                        {"--reuid=65534", "--regid=65534", "--clear-groups", path},
			                        env));
		} else
			ASSERT_TRUE(child.Start(path, {}, env));
		int status = -1;
		ASSERT_TRUE(child.Wait(kEndWait, &status)) << program << " did not end:\n"
		                                           << child.Output();
		std::string output = child.Output();
		EXPECT_EQ(status, 1) << output;
		for (const char* phrase : c.expected)
			EXPECT_NE(output.find(phrase), std::string::npos) << "no \"" << phrase << "\" in:\n"
			                                                  << output;
		EXPECT_NE(output.find(std::string(program) + ": cannot start: "), std::string::npos)
		    << output;
	}
}

INSTANTIATE_TEST_SUITE_P(Folders, StartupFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
	                         return std::string(info.param.name);
                         });

// With no display to open and none but the headless one asked for, the
// program says so, naming the display, and ends with status 1 as X programs
// do.
struct NoDisplayCase {
	const char* name;
	std::vector<std::string> env;
	const char* expected;
};

// A display number no server listens on.
std::string unused_display()
{
	for (int number = 4711;; number++) {
		std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
		if (access(socket.c_str(), F_OK) != 0)
			return ":" + std::to_string(number);
	}
}

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysTheDisplayCannotBeOpenedAndEndsWithStatusOne)
{
	const NoDisplayCase& c = GetParam();
	kesto::TestEnv folders;
	std::vector<std::string> env = c.env;
	for (std::string& entry : env)
		if (entry == "DISPLAY=unused")
			entry = "DISPLAY=" + unused_display();
	env.push_back("BEAPI_BACKEND=");
	env.push_back("BEAPI_RUNTIME_DIR=" + folders.RuntimeDir());
	env.push_back("BEAPI_SETTINGS_DIR=" + folders.SettingsDir());
	kesto::ChildProcess child;
	ASSERT_TRUE(child.Start(kesto::binary_path("kestovar"), {}, env));
	int status = -1;
	ASSERT_TRUE(child.Wait(kEndWait, &status)) << "kestovar did not end:\n" << child.Output();
	EXPECT_EQ(status, 1) << child.Output();
	std::string expected = c.expected;
	if (expected == "unused")
		expected = "cannot open display \"" + env[0].substr(strlen("DISPLAY=")) + "\"";
	EXPECT_NE(child.Output().find("kestovar: " + expected), std::string::npos) << child.Output();
	EXPECT_NE(child.Output().find("BEAPI_BACKEND=headless"), std::string::npos) << child.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"DisplayUnset",
                                    {"DISPLAY=", "WAYLAND_DISPLAY="},
                                    "cannot open display: DISPLAY is not set"},
                      NoDisplayCase{"NoServerOnTheDisplay", {"DISPLAY=unused"}, "unused"},
                      NoDisplayCase{"OnlyWaylandDisplay",
                                    {"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"},
                                    "cannot open display: DISPLAY is not set (WAYLAND_DISPLAY is"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
	    return std::string(info.param.name);
    });

} // namespace
