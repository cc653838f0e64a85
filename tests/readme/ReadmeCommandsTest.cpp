// The READMEs' commands run as written, in their order, from a folder laid
// out like the repository root (build/, hosts/, docs/ and resources/ lead to this build
// and its sources) with a fresh home: HOME and XDG_RUNTIME_DIR there, no
// BEAPI_* folders set. Commands that build, run tests or need root are left
// out.

#include "FindProgram.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

INSTANTIATE_TEST_SUITE_P(Readmes, ReadmeCommandsTest,
                         ::testing::Values("README.md", "hosts/README.md"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
	                         return std::string(info.index == 0 ? "Readme" : "HostsReadme");
                         });

} // namespace
