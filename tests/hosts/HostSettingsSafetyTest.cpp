// A host whose settings folder someone else can write in: it says so, keeps
// its shelf in memory only, and never writes through what was planted there.

#include "HostsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

// Used as the user id and the group id alike, in chown and in as_user.
const uid_t kNobody = 65534;

// The counter is shared by all names, so a call for "open" followed by one for "victim" gives
// open-1 and victim-2, and no two calls get the same folder.
std::string fresh_dir(const char* name)
{
	static int sCount = 0;
	std::string path =
	    HostsEnvironment::Env().SettingsDir() + "/" + name + "-" + std::to_string(++sCount);
	mkdir(path.c_str(), 0700);
	return path;
}

// A file that cannot be opened reads as empty text, so comparing with "precious" also fails when
// the file has vanished.
std::string text_of(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

void write_text(const std::string& path, const std::string& text)
{
	std::ofstream out(path, std::ios::trunc);
	out << text;
}

// Runs body as the user uid in a child process; true when it succeeded.
template <typename Body> bool as_user(uid_t uid, Body body)
{
	// Output still in the buffers would be copied into the child by fork, so it is written out
	// first. The child leaves through _exit, which skips the exit handlers of the test program.
	// The group is changed before the user, since a process that has given up root may no longer
	// change its group. A child ended by a signal counts as failed.
	fflush(NULL);
	const pid_t pid = fork();
	if (pid == 0)
		_exit(setgid(uid) == 0 && setuid(uid) == 0 && body() ? 0 : 1);
	int status = 0;
	return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
	       WEXITSTATUS(status) == 0;
}

class HostSettingsSafetyTest : public ::testing::TestWithParam<const HostKind*> {
protected:
	const HostKind& Kind() const { return *GetParam(); }
};

} // namespace

// The folder belongs to the right user and only its mode is wrong. The host must start all the
// same, report the mode, and leave the file behind the planted link as it was.
TEST_P(HostSettingsSafetyTest, ShelvesFolderOthersCanWriteInIsRefusedAndNothingWrittenThrough)
{
	const std::string settings = fresh_dir("open");
	const std::string shelves = settings + "/shelves";
	ASSERT_EQ(0, mkdir(shelves.c_str(), 0700));
	// mkdir's mode is cut down by the umask: with 022, a requested 0777 would become 0755. chmod
	// sets it exactly.
	ASSERT_EQ(0, chmod(shelves.c_str(), 0777));
	const std::string victim = fresh_dir("victim") + "/file";
	write_text(victim, "precious");

	Host host(Kind());
	ASSERT_TRUE(host.Start({}, settings));
	// What another user could do in that folder: a link at the name the
	// next save writes its temporary to.
	const std::string temporary =
	    shelf_file(Kind(), settings) + ".tmp." + std::to_string((long)host.Process().Pid());
	// The link can only be planted once the host runs, because the name ends in its process id.
	// Creating the replicant afterwards gives the host something to save.
	ASSERT_EQ(0, symlink(victim.c_str(), temporary.c_str()));

	// The shelf still works, in memory.
	BMessenger shelf = shelf_messenger(Kind());
	// The settings folder is new, so this host counts from the beginning and the first id is
	// exactly 1.
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("a", "application/x-a")));
	EXPECT_EQ(std::vector<int32>({1}), replicant_ids(shelf));
	EXPECT_EQ("precious", text_of(victim));
	struct stat st;
	// stat has to fail: no shelf file may appear under its final name either.
	EXPECT_NE(0, stat(shelf_file(Kind(), settings).c_str(), &st));
	EXPECT_NE(std::string::npos, host.Output().find("mode 777 lets others write in it"))
	    << host.Output();
}

TEST_P(HostSettingsSafetyTest, AShelvesFolderOfAnotherUserIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as a second user (nobody)";
	const std::string settings = fresh_dir("theirs");
	ASSERT_EQ(0, chmod(settings.c_str(), 0755));
	const std::string shelves = settings + "/shelves";
	ASSERT_EQ(0, mkdir(shelves.c_str(), 0755));
	// The mode stays 0755, which lets no one but the owner write, so the owner is the only thing
	// left for the host to object to.
	ASSERT_EQ(0, chown(shelves.c_str(), kNobody, kNobody));
	// A file only root may write.
	const std::string victimDir = fresh_dir("root-only");
	const std::string victim = victimDir + "/file";
	write_text(victim, "precious");
	chmod(victim.c_str(), 0600);
	chmod(victimDir.c_str(), 0755);
	// The second user must be able to pass through each folder on the way to the link. The common
	// parent is opened for that and set back to 0700 once the host has had its chance to save.
	chmod(HostsEnvironment::Env().SettingsDir().c_str(), 0755);

	Host host(Kind());
	ASSERT_TRUE(host.Start({}, settings));
	const std::string temporary =
	    shelf_file(Kind(), settings) + ".tmp." + std::to_string((long)host.Process().Pid());
	// Made by the other user, who may write in this folder as its owner, while the target can be
	// written by root alone.
	ASSERT_TRUE(as_user(kNobody, [&] { return symlink(victim.c_str(), temporary.c_str()) == 0; }));

	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("a", "application/x-a")));
	chmod(HostsEnvironment::Env().SettingsDir().c_str(), 0700);
	EXPECT_EQ("precious", text_of(victim));
	EXPECT_NE(std::string::npos, host.Output().find("not by us")) << host.Output();
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostSettingsSafetyTest, ::testing::Values(&kTracker, &kDeskbar),
                         [](const ::testing::TestParamInfo<const HostKind*>& info) {
	                         return std::string(info.param == &kTracker ? "Tracker" : "Deskbar");
                         });
