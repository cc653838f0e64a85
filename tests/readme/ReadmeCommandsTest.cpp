// The READMEs' commands run as written, in their order, from a folder laid
// out like the repository root (build/, hosts/, docs/ and resources/ lead to this build
// and its sources) with a fresh home: HOME and XDG_RUNTIME_DIR there, no
// BEAPI_* folders set. Commands that build, run tests or need root are left
// out. Around them, what a newcomer meets first: the set-up on a machine
// without sudo, the program with no display, and scripts/run.sh stopped by
// Ctrl-C. (The installed launcher with the hosts down is run by the README's
// commands and by the install test.)

#include "FindProgram.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const bigtime_t kDeadline = 60000000;

// The shell commands of a README: the lines of its ```sh blocks and of its
// indented blocks.
std::vector<std::string> commands_of(const std::string& path)
{
	std::vector<std::string> commands;
	std::istringstream text(kesto::read_text_file(path));
	std::string line;
	bool fenced = false;
	while (std::getline(text, line)) {
		if (line.rfind("```", 0) == 0) {
			fenced = line == "```sh";
			continue;
		}
		std::string command;
		if (fenced)
			command = line;
		else if (line.rfind("    ", 0) == 0)
			command = line.substr(4);
		if (command.find_first_not_of(" \t") != std::string::npos)
			commands.push_back(command);
	}
	return commands;
}

// What builds, runs tests or benchmarks, or needs root: the other tests and the test
// command itself cover those.
bool left_out(const std::string& command)
{
	for (const char* start : {"scripts/", "bench/run.sh", "cpack ", "sudo ", "cmake -S ",
	                          "cmake --build ", "cd build", "ctest "})
		if (command.rfind(start, 0) == 0)
			return true;
	const std::string first = command.substr(0, command.find(' '));
	return first.rfind("build/bin/", 0) == 0 && first.size() > 5 &&
	       first.compare(first.size() - 5, 5, "_test") == 0;
}

class ReadmeCommandsTest : public ::testing::TestWithParam<const char*> {
protected:
	void SetUp() override
	{
		char root[] = "/tmp/kesto-readme-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(root));
		fRoot = root;
		ASSERT_EQ(0, symlink(KESTO_BUILD_DIR, (fRoot + "/build").c_str()));
		for (const char* folder : {"hosts", "docs", "resources"})
			ASSERT_EQ(0, symlink((std::string(KESTO_SOURCE_DIR) + "/" + folder).c_str(),
			                     (fRoot + "/" + folder).c_str()));
		ASSERT_EQ(0, mkdir((fRoot + "/home").c_str(), 0700));
		ASSERT_EQ(0, mkdir((fRoot + "/home/run").c_str(), 0700));
		ASSERT_EQ(0, mkdir((fRoot + "/tmp").c_str(), 0700));
		// A fresh home: the programs find their folders from HOME and
		// XDG_RUNTIME_DIR as a new user's would.
		for (const char* name : {"BEAPI_RUNTIME_DIR", "BEAPI_SETTINGS_DIR", "DISPLAY"})
			unsetenv(name);
		fEnv = {"HOME=" + fRoot + "/home", "XDG_RUNTIME_DIR=" + fRoot + "/home/run",
		        "BEAPI_BACKEND=headless", "TMPDIR=" + fRoot + "/tmp",
		        "KESTO_LOG_DIR=" + fRoot + "/logs"};
	}

	void TearDown() override
	{
		const std::string bescript = std::string(KESTO_BUILD_DIR) + "/bin/bescript";
		for (const char* app : {"kesto-tracker", "kesto-deskbar"})
			kesto::run_program(bescript, {app, "quit"}, fEnv);
		if (fKestovar != nullptr)
			fKestovar->Kill();
		kesto::remove_tree(fRoot);
	}

	kesto::ProgramRun Run(const std::string& command)
	{
		return kesto::run_program("/bin/sh", {"-c", "cd \"$0\" && " + command, fRoot}, fEnv,
		                          kDeadline);
	}

	std::string fRoot;
	std::vector<std::string> fEnv;
	std::unique_ptr<kesto::ChildProcess> fKestovar;
};

TEST_P(ReadmeCommandsTest, EveryCommandRunsAsWritten)
{
	const std::vector<std::string> commands =
	    commands_of(std::string(KESTO_SOURCE_DIR) + "/" + GetParam());
	ASSERT_FALSE(commands.empty());
	int run = 0;
	for (const std::string& command : commands) {
		if (left_out(command))
			continue;
		run++;
		// The program itself runs until it is closed: it goes on beside the
		// commands that follow, and is asked to quit at the end.
		if (command.rfind("build/bin/kestovar ", 0) == 0 || command == "build/bin/kestovar") {
			fKestovar.reset(new kesto::ChildProcess);
			ASSERT_TRUE(fKestovar->Start(fRoot + "/build/bin/kestovar", {}, fEnv));
			continue;
		}
		kesto::ProgramRun result = Run(command);
		EXPECT_EQ(0, result.status) << command << "\n" << result.out << result.err;
	}
	EXPECT_GT(run, 0);
	if (fKestovar != nullptr) {
		EXPECT_TRUE(fKestovar->IsRunning()) << fKestovar->Output();
		EXPECT_EQ(0, Run("build/bin/bescript application/x-vnd.vwk-kestovar quit").status);
		int status = -1;
		EXPECT_TRUE(fKestovar->Wait(kDeadline, &status));
		EXPECT_EQ(0, status) << fKestovar->Output();
	}
	// Nothing of the commands' stays in the temporary folder.
	std::vector<std::string> left;
	if (DIR* dir = opendir((fRoot + "/tmp").c_str())) {
		while (struct dirent* entry = readdir(dir))
			if (entry->d_name[0] != '.')
				left.push_back(entry->d_name);
		closedir(dir);
	}
	EXPECT_TRUE(left.empty()) << left.front();
}

// A fresh home and nothing else of the user's: no display, no BEAPI_*
// setting, no runtime folder.
class FreshHomeTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char root[] = "/tmp/kesto-fresh-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(root));
		fRoot = root;
		chmod(fRoot.c_str(), 0755);
		ASSERT_EQ(0, mkdir((fRoot + "/home").c_str(), 0755));
		ASSERT_EQ(0, mkdir((fRoot + "/home/run").c_str(), 0700));
		fEnv = {"HOME=" + fRoot + "/home",
		        "XDG_RUNTIME_DIR=" + fRoot + "/home/run",
		        "DISPLAY=",
		        "WAYLAND_DISPLAY=",
		        "BEAPI_BACKEND=",
		        "BEAPI_RUNTIME_DIR=",
		        "BEAPI_SETTINGS_DIR="};
	}
	void TearDown() override { kesto::remove_tree(fRoot); }

	std::string fRoot;
	std::vector<std::string> fEnv;
};

// The packages scripts/setup.sh installs, as its list gives them.
std::vector<std::string> setup_packages()
{
	std::string text = kesto::read_text_file(std::string(KESTO_SOURCE_DIR) + "/scripts/setup.sh");
	size_t start = text.find("PACKAGES=(");
	size_t end = text.find(')', start);
	std::vector<std::string> packages;
	if (start == std::string::npos || end == std::string::npos)
		return packages;
	std::istringstream words(text.substr(start + 10, end - start - 10));
	std::string word;
	while (words >> word)
		packages.push_back(word);
	return packages;
}

// Debian 12 without sudo, and a package missing (which dpkg-query, given
// only the commands the script needs, says of every package): the set-up
// says what is missing and how to go on, and fails.
TEST_F(FreshHomeTest, SetupWithoutSudoNamesWhatIsMissingAndTheCommandToRunAsRoot)
{
	const std::string bin = fRoot + "/bin";
	ASSERT_EQ(0, mkdir(bin.c_str(), 0755));
	for (const char* tool : {"grep", "id", "dirname", "cat"}) {
		const std::string path = kesto::find_program(tool);
		ASSERT_FALSE(path.empty()) << tool;
		ASSERT_EQ(0, symlink(path.c_str(), (bin + "/" + tool).c_str())) << tool;
	}
	{
		std::ofstream query(bin + "/dpkg-query");
		query << "#!/bin/sh\nexit 1\n";
	}
	chmod((bin + "/dpkg-query").c_str(), 0755);
	std::vector<std::string> env = fEnv;
	env.push_back("PATH=" + bin);
	// As a user, not root: as root nothing would be asked of sudo.
	std::vector<std::string> command = {"/bin/bash",
	                                    std::string(KESTO_SOURCE_DIR) + "/scripts/setup.sh"};
	if (geteuid() == 0) {
		if (access("/usr/bin/setpriv", X_OK) != 0)
			GTEST_SKIP() << "running as root and setpriv is missing (Debian package util-linux)";
		command.insert(command.begin(),
		               {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
	}
	kesto::ProgramRun setup = kesto::run_program(
	    command[0], std::vector<std::string>(command.begin() + 1, command.end()), env);
	if (geteuid() == 0 && setup.err.find("Permission denied") != std::string::npos)
		GTEST_SKIP() << "the source folder cannot be read by another user: " << setup.err;
	EXPECT_EQ(1, setup.status) << setup.out << setup.err;
	EXPECT_NE(std::string::npos, setup.err.find("sudo is not installed")) << setup.err;
	std::string all;
	for (const std::string& package : setup_packages())
		all += (all.empty() ? "" : " ") + package;
	ASSERT_FALSE(all.empty());
	EXPECT_NE(std::string::npos,
	          setup.err.find("su -c 'apt-get update && apt-get install -y " + all + "'"))
	    << setup.err;
}

// xlogo and the like: "cannot open display" at once, status 1.
TEST_F(FreshHomeTest, TheProgramWithNoDisplaySaysSoAndEndsWithStatusOne)
{
	kesto::ChildProcess kestovar;
	ASSERT_TRUE(kestovar.Start(std::string(KESTO_BUILD_DIR) + "/bin/kestovar", {}, fEnv));
	int status = -1;
	ASSERT_TRUE(kestovar.Wait(kDeadline, &status)) << "kestovar went on without a display";
	EXPECT_EQ(1, status);
	EXPECT_NE(std::string::npos,
	          kestovar.Output().find("kestovar: cannot open display: DISPLAY is not set"))
	    << kestovar.Output();
	// It left nothing running in the runtime folder.
	EXPECT_EQ("", kesto::run_program(
	                  "/bin/sh", {"-c", "ls \"$0\"/beapi/roster 2>/dev/null", fRoot + "/home/run"})
	                  .out);
}

// Ctrl-C in the terminal reaches the script's whole process group: it stops
// what it started, says so in a line and ends with status 130.
TEST_F(FreshHomeTest, RunScriptStoppedByControlCEndsWithStatus130AndAQuietLine)
{
	for (const char* tool : {"Xvfb", "openbox", "xdpyinfo", "xprop", "setsid"})
		if (kesto::find_program(tool).empty())
			GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
	// The script sets up first: with something missing it would install it.
	for (const std::string& package : setup_packages()) {
		kesto::ProgramRun query =
		    kesto::run_program(kesto::find_program("dpkg-query"), {"-W", "-f=${Status}", package});
		if (query.out.find("install ok installed") == std::string::npos)
			GTEST_SKIP() << package << " is not installed: scripts/run.sh would install it";
	}
	std::vector<std::string> env = fEnv;
	env.push_back(std::string("BUILD_DIR=") + KESTO_BUILD_DIR);
	env.push_back("KESTO_SHOT=" + fRoot + "/screen.png");
	kesto::ChildProcess run;
	ASSERT_TRUE(run.Start(kesto::find_program("setsid"),
	                      {"/bin/bash", std::string(KESTO_SOURCE_DIR) + "/scripts/run.sh"}, env));
	bool running = false;
	for (bigtime_t deadline = system_time() + 4 * kDeadline; system_time() < deadline;
	     snooze(100000)) {
		if (run.Output().find("run: kestovar running") != std::string::npos) {
			running = true;
			break;
		}
		if (!run.IsRunning())
			break;
	}
	ASSERT_TRUE(running) << run.Output();
	// The script's process group, as the terminal sends it.
	ASSERT_EQ(0, kill(-run.Pid(), SIGINT));
	int status = -1;
	ASSERT_TRUE(run.Wait(kDeadline, &status)) << run.Output();
	EXPECT_EQ(130, status) << run.Output();
	const std::string output = run.Output();
	EXPECT_NE(std::string::npos, output.find("run: stopped")) << output;
	EXPECT_EQ(std::string::npos, output.find("kestovar ended")) << output;
	// What it started has gone with it: nobody answers in the runtime folder.
	EXPECT_NE(0, kesto::run_program(std::string(KESTO_BUILD_DIR) + "/bin/bescript",
	                                {"-s", "kesto-tracker", "get", "Name"}, fEnv)
	                 .status);
}

INSTANTIATE_TEST_SUITE_P(Readmes, ReadmeCommandsTest,
                         ::testing::Values("README.md", "hosts/README.md"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
	                         return std::string(info.index == 0 ? "Readme" : "HostsReadme");
                         });

} // namespace
