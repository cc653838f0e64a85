// How a team ends and what it leaves: SIGINT, SIGTERM and SIGHUP make an
// application quit as a quit request does, with status 0 and none of its
// files left in the runtime folder; the loss of the X server ends it with a
// line saying so and status 1; and what a killed team left is removed by the
// next start of any team, while a live team's files stay.

#include "TestEnv.h"
#include "XvfbSession.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const bigtime_t kStartWait = 30000000;
const bigtime_t kEndWait = 30000000;

struct Program {
	const char* name;
	const char* signature;
	const char* windowTitle;
};

const Program kPrograms[] = {
    {"kestovar", "application/x-vnd.vwk-kestovar", "kestovar"},
    {"kesto-tracker", "application/x-vnd.Be-TRAK", "/boot/home/Desktop"},
    {"kesto-deskbar", "application/x-vnd.Be-TSKB", "Deskbar"},
};

bool exists(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0;
}

// The names in a folder of the runtime folder ("" for the folder itself).
std::vector<std::string> names_in(const kesto::TestEnv& env, const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir((env.RuntimeDir() + "/" + folder).c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	closedir(dir);
	return names;
}

std::string socket_of(const kesto::TestEnv& env, pid_t pid)
{
	return env.RuntimeDir() + "/" + std::to_string((long)pid) + ".sock";
}

std::string roster_entry_of(const kesto::TestEnv& env, pid_t pid)
{
	return env.RuntimeDir() + "/roster/" + std::to_string((long)pid);
}

// What a running team has in the runtime folder: its socket, its roster
// entry and (the hosts and kestovar are single launch) a lock.
void expect_team_files(const kesto::TestEnv& env, pid_t pid)
{
	EXPECT_TRUE(exists(socket_of(env, pid)));
	EXPECT_TRUE(exists(roster_entry_of(env, pid)));
}

void expect_no_team_files(const kesto::TestEnv& env)
{
	for (const std::string& name : names_in(env, ""))
		EXPECT_TRUE(name == "roster" || name == "locks" || name == "font-files")
		    << "left in the runtime folder: " << name;
	EXPECT_TRUE(names_in(env, "roster").empty()) << "a roster entry was left";
	EXPECT_TRUE(names_in(env, "locks").empty()) << "a lock file was left";
}

struct SignalCase {
	const Program* program;
	int signal;
};

std::string signal_case_name(const ::testing::TestParamInfo<SignalCase>& info)
{
	std::string name = info.param.program->name;
	for (char& c : name) {
		if (c == '-')
			c = '_';
	}
	return name + "_" + sigabbrev_np(info.param.signal);
}

std::vector<SignalCase> signal_cases()
{
	std::vector<SignalCase> cases;
	for (const Program& program : kPrograms) {
		for (int signal : {SIGTERM, SIGINT, SIGHUP})
			cases.push_back({&program, signal});
	}
	return cases;
}

class QuitSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignalTest, SignalQuitsWithStatusZeroAndLeavesNoFiles)
{
	const SignalCase& c = GetParam();
	kesto::TestEnv env;
	kesto::ChildProcess child;
	ASSERT_TRUE(child.Start(c.program->name, {}, {"BEAPI_BACKEND=headless"}));
	// As soon as it is in the roster, which may be before its loop runs: a
	// signal then waits for the loop.
	ASSERT_TRUE(kesto::WaitForSignature(c.program->signature, kStartWait)) << child.Output();
	expect_team_files(env, child.Pid());

	child.Signal(c.signal);
	int status = -1;
	ASSERT_TRUE(child.Wait(kEndWait, &status)) << child.Output();
	EXPECT_EQ(status, 0) << child.Output();
	expect_no_team_files(env);
}

INSTANTIATE_TEST_SUITE_P(Programs, QuitSignalTest, ::testing::ValuesIn(signal_cases()),
                         signal_case_name);

TEST(StaleTeamFilesTest, NextStartRemovesAKilledTeamsFilesAndKeepsALiveTeams)
{
	kesto::TestEnv env;
	kesto::ChildProcess killed;
	ASSERT_TRUE(killed.Start("kesto-tracker", {}, {"BEAPI_BACKEND=headless"}));
	ASSERT_TRUE(kesto::WaitForSignature("application/x-vnd.Be-TRAK", kStartWait));
	std::vector<std::string> killedLocks = names_in(env, "locks");
	ASSERT_FALSE(killedLocks.empty());
	pid_t killedPid = killed.Pid();
	killed.Kill();
	ASSERT_TRUE(exists(socket_of(env, killedPid)));
	ASSERT_TRUE(exists(roster_entry_of(env, killedPid)));

	kesto::ChildProcess live;
	ASSERT_TRUE(live.Start("kesto-deskbar", {}, {"BEAPI_BACKEND=headless"}));
	ASSERT_TRUE(kesto::WaitForSignature("application/x-vnd.Be-TSKB", kStartWait));
	// The deskbar host's start already swept; a third start must keep the
	// live team's files as it finds them.
	kesto::ChildProcess next;
	ASSERT_TRUE(next.Start("kestovar", {}, {"BEAPI_BACKEND=headless"}));
	ASSERT_TRUE(kesto::WaitForSignature("application/x-vnd.vwk-kestovar", kStartWait));

	EXPECT_FALSE(exists(socket_of(env, killedPid)));
	EXPECT_FALSE(exists(roster_entry_of(env, killedPid)));
	std::vector<std::string> locks = names_in(env, "locks");
	for (const std::string& lock : killedLocks)
		EXPECT_EQ(std::count(locks.begin(), locks.end(), lock), 0) << lock;
	expect_team_files(env, live.Pid());
	expect_team_files(env, next.Pid());
	EXPECT_EQ(locks.size(), 2u) << "the live teams' locks";
	EXPECT_TRUE(live.IsRunning());
	EXPECT_TRUE(next.IsRunning());
}

class DisplayLossTest : public ::testing::TestWithParam<const Program*> {};

TEST_P(DisplayLossTest, LosingTheXServerEndsWithAMessageAndStatusOne)
{
	std::string missing = kesto::XvfbSession::Unavailable();
	if (!missing.empty())
		GTEST_SKIP() << missing;
	const Program& program = *GetParam();
	kesto::TestEnv env;
	kesto::XvfbSession session;
	std::string error;
	ASSERT_TRUE(session.Start(&error)) << error;

	kesto::ChildProcess child;
	ASSERT_TRUE(
	    child.Start(program.name, {}, {"BEAPI_BACKEND=x11", "DISPLAY=" + session.Display()}));
	ASSERT_NE(session.FindWindow(program.windowTitle), 0ul) << child.Output();

	session.Stop();
	int status = -1;
	ASSERT_TRUE(child.Wait(kEndWait, &status)) << child.Output();
	std::string output = child.Output();
	EXPECT_EQ(status, 1) << output;
	EXPECT_NE(output.find(std::string(program.name) + ": lost the connection to the X server"),
	          std::string::npos)
	    << output;
	EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
	expect_no_team_files(env);
}

INSTANTIATE_TEST_SUITE_P(Programs, DisplayLossTest,
                         ::testing::Values(&kPrograms[0], &kPrograms[1], &kPrograms[2]),
                         [](const ::testing::TestParamInfo<const Program*>& info) {
	                         std::string name = info.param->name;
	                         for (char& c : name) {
		                         if (c == '-')
			                         c = '_';
	                         }
	                         return name;
                         });

} // namespace
