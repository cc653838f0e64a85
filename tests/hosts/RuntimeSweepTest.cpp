// The start-up sweep of the runtime folder against live teams it cannot see
// by their process ids (a program in another PID namespace), and against
// folders of the runtime folder that are symbolic links.

#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

bool exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

class RuntimeSweepTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		static int sCount = 0;
		fDir = HostsEnvironment::Env().SettingsDir() + "/sweep-" + std::to_string(++sCount);
		ASSERT_EQ(0, mkdir(fDir.c_str(), 0700));
	}

	std::string fDir;
};

} // namespace

TEST_F(RuntimeSweepTest, AProgramOfAnotherPidNamespaceLeavesLiveTeamsReachable)
{
	std::string output;
	if (kesto::run_command({"unshare", "--pid", "--fork", "--mount-proc", "true"}, &output,
	                       std::chrono::seconds(30)) != 0)
		GTEST_SKIP() << "this machine does not let us make a PID namespace (unshare --pid "
		                "--mount-proc needs root or user namespaces)";
	Host tracker(kTracker);
	ASSERT_TRUE(tracker.Start({}, fDir));
	const std::string runtime = HostsEnvironment::Env().RuntimeDir();
	const std::string entry = runtime + "/roster/" + std::to_string(tracker.Process().Team());
	const std::string socket = runtime + "/" + std::to_string(tracker.Process().Team()) + ".sock";
	ASSERT_TRUE(exists(entry));
	ASSERT_TRUE(exists(socket));

	// A lookup, then an application, which sweeps the folder as it starts,
	// both in a PID namespace where the tracker's id names nothing.
	kesto::run_command({"unshare", "--pid", "--fork", "--mount-proc",
	                    kesto::binary_path("bescript"), kTracker.signature, "getsuites"},
	                   &output, std::chrono::seconds(60),
	                   {"BEAPI_BACKEND=headless", "BEAPI_SETTINGS_DIR=" + fDir});
	kesto::ChildProcess deskbar;
	ASSERT_TRUE(deskbar.Start(
	    "unshare",
	    {"--pid", "--fork", "--mount-proc", "--kill-child", kesto::binary_path(kDeskbar.program)},
	    {"BEAPI_BACKEND=headless", "BEAPI_SETTINGS_DIR=" + fDir}));
	ASSERT_TRUE(kesto::WaitFor(
	    [&] {
		    return deskbar.Output().find("replicant(s)") != std::string::npos ||
		           !deskbar.IsRunning();
	    },
	    kStartDeadline));
	EXPECT_TRUE(deskbar.IsRunning()) << deskbar.Output();
	deskbar.Stop();

	EXPECT_TRUE(exists(entry));
	EXPECT_TRUE(exists(socket));
	EXPECT_TRUE(BMessenger(kTracker.signature).IsValid());
	EXPECT_EQ(0, count_replicants(shelf_messenger(kTracker)));
	ASSERT_TRUE(tracker.Stop());
	// Its end is still told, without any process id.
	EXPECT_FALSE(BMessenger(kTracker.signature).IsValid());
}

TEST_F(RuntimeSweepTest, LinkedLocksAndRosterFoldersAreRefusedAndNothingBehindThemGoes)
{
	struct Case {
		const char* folder;
		const char* victim;
	};
	// An unheld regular file is what the sweep takes for a lock left over;
	// a file named as a team, for a roster entry of a team that is gone.
	const Case cases[] = {{"locks", "sig-0123456789abcdef"}, {"roster", "12345"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.folder);
		const std::string runtime = fDir + "/run-" + c.folder;
		const std::string elsewhere = fDir + "/elsewhere-" + c.folder;
		ASSERT_EQ(0, mkdir(runtime.c_str(), 0700));
		ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
		std::ofstream(elsewhere + "/" + c.victim) << "team=12345\nstart=1\nport=1\n";
		ASSERT_EQ(0, symlink(elsewhere.c_str(), (runtime + "/" + c.folder).c_str()));
		const std::vector<std::string> env = {
		    "BEAPI_BACKEND=headless", "BEAPI_RUNTIME_DIR=" + runtime, "BEAPI_SETTINGS_DIR=" + fDir};

		std::string output;
		int looked =
		    kesto::run_command({kesto::binary_path("bescript"), kTracker.signature, "getsuites"},
		                       &output, std::chrono::seconds(60), env);
		EXPECT_NE(0, looked);
		kesto::ChildProcess host;
		ASSERT_TRUE(host.Start(kDeskbar.program, {}, env));
		int status = -1;
		ASSERT_TRUE(host.Wait(kStartDeadline, &status)) << host.Output();
		EXPECT_EQ(1, status) << host.Output();
		EXPECT_NE(std::string::npos, host.Output().find("symbolic link")) << host.Output();
		EXPECT_TRUE(exists(elsewhere + "/" + c.victim));
	}
}
