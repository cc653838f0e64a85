// An application that cannot start says why in words, naming the folder or
// file concerned, and ends with a non-zero status: a table of runtime
// folders it must refuse or cannot use, each tried with a real host.
//
// Run as root, the host runs as "nobody" (through setpriv) in folders made
// for that user, so that permissions count as they do for anyone else.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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
	std::string host = kesto::binary_path("kesto-deskbar");
	if (c.needsRoot && !running_as_root())
		GTEST_SKIP() << "only root can make a folder of another user here";
	if (running_as_root() && !reachable_by_others(host))
		GTEST_SKIP() << host << " cannot be reached by another user";

	std::string runtime = c.prepare(fBase);
	ASSERT_FALSE(HasFatalFailure());
	std::vector<std::string> env = {"BEAPI_RUNTIME_DIR=" + runtime,
	                                "BEAPI_SETTINGS_DIR=" + fSettings, "BEAPI_BACKEND=headless",
	                                "HOME=" + fSettings};
	kesto::ChildProcess child;
	if (running_as_root()) {
		ASSERT_TRUE(child.Start("/usr/bin/setpriv",
		                        {"--reuid=65534", "--regid=65534", "--clear-groups", host}, env));
	} else
		ASSERT_TRUE(child.Start(host, {}, env));
	int status = -1;
	ASSERT_TRUE(child.Wait(kEndWait, &status)) << child.Output();
	std::string output = child.Output();
	EXPECT_NE(status, 0) << output;
	for (const char* phrase : c.expected)
		EXPECT_NE(output.find(phrase), std::string::npos) << "no \"" << phrase << "\" in:\n"
		                                                  << output;
	EXPECT_NE(output.find("kesto-deskbar: cannot start: "), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Folders, StartupFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
	                         return std::string(info.param.name);
                         });

} // namespace
