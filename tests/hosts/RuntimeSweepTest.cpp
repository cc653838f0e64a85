// The runtime folder against what others put there: the start-up sweep
// against live teams it cannot see by their process ids (a program in
// another PID namespace) and against folders of the runtime folder that are
// symbolic links, and the shared /tmp folder made first by another user.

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

TEST_F(RuntimeSweepTest, ASquattedSharedRuntimeFolderGivesWayToAPrivateOne)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "making a folder owned by another user needs root";
	// In a mount namespace of its own, over a /tmp of its own: the real
	// /tmp/beapi-0 of this machine is never touched. The build tree (which
	// may be under /tmp) is put back where it was, through /mnt.
	const std::string script =
	    "[ -d /mnt ] && mount --bind \"$2\" /mnt || exit 77\n"
	    "mount -t tmpfs -o mode=1777 none /tmp || exit 77\n"
	    "mkdir -p \"$2\" && mount --bind /mnt \"$2\" || exit 77\n"
	    "mkdir -m 700 /tmp/beapi-0 && chown 4242 /tmp/beapi-0 || exit 1\n"
	    "export HOME=/tmp/home BEAPI_SETTINGS_DIR=/tmp/settings BEAPI_BACKEND=headless\n"
	    "unset BEAPI_RUNTIME_DIR XDG_RUNTIME_DIR XDG_CACHE_HOME\n"
	    "mkdir -p $HOME\n"
	    "\"$0\" 2>/tmp/host.err & host=$!\n"
	    "tries=0\n"
	    "until \"$1\" -s application/x-vnd.Be-TRAK getsuites 2>>/tmp/lookups.err; do\n"
	    "  tries=$((tries + 1)); [ $tries -lt 600 ] || { kill $host; exit 1; }; sleep 0.05\n"
	    "done\n"
	    "\"$1\" application/x-vnd.Be-TRAK count Replicant of Shelf of View PoseView of Window "
	    "/boot/home/Desktop 2>/tmp/count.err || exit 1\n"
	    "\"$1\" -s application/x-vnd.Be-TRAK quit; wait $host\n"
	    "cat /tmp/host.err /tmp/count.err\n"
	    "ls -d /tmp/home/.cache/beapi/runtime-0\n";
	std::string output;
	const int status =
	    kesto::run_command({"unshare", "--mount", "--propagation", "private", "sh", "-c", script,
	                        kesto::binary_path(kTracker.program), kesto::binary_path("bescript"),
	                        KESTO_BUILD_DIR},
	                       &output, std::chrono::seconds(120));
	if (status == 77 || status == -1)
		GTEST_SKIP() << "no private mount namespace with its own /tmp here";
	ASSERT_EQ(0, status) << output;
	const std::string said =
	    "beapi: the runtime directory /tmp/beapi-0 is owned by uid 4242, not by us (uid 0): "
	    "using /tmp/home/.cache/beapi/runtime-0 instead\n";
	// Said once by each program, the host and the tool.
	size_t first = output.find(said);
	ASSERT_NE(std::string::npos, first) << output;
	size_t second = output.find(said, first + 1);
	ASSERT_NE(std::string::npos, second) << output;
	EXPECT_EQ(std::string::npos, output.find(said, second + 1)) << output;
	EXPECT_NE(std::string::npos, output.find("\"result\" (B_INT32_TYPE) : 0")) << output;
	EXPECT_NE(std::string::npos, output.find("/tmp/home/.cache/beapi/runtime-0\n")) << output;
}
