// Every program but kestovar answers --help, -h, --version and an unknown
// option the same way: the usage on stdout (exit 0), "<program> <version>"
// (exit 0), the usage on stderr (exit 2). None of them starts its work then.

#include "ProgramRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
	const char* name;
	// A phrase of the sentence that says what the program is or does.
	const char* what;
};

const Program kPrograms[] = {
    {"kesto-tracker", "stand-in for the Desktop shelf"},
    {"kesto-deskbar", "stand-in for the Deskbar's tray shelf"},
    {"sample-clock", "sample replicant provider"},
    {"sample-meter", "sample replicant provider"},
    {"sample-note", "sample replicant provider"},
    {"rlist", "lists the resources"},
    {"msgdump", "prints the flattened messages"},
    {"rc", "Compiles resource definitions"},
    {"bescript", "Sends one scripting request"},
    {"shelfedit", "Lists and changes the shelf files"},
};

class CommandLineTest : public ::testing::TestWithParam<Program> {
protected:
	// Its own runtime directory: a program that started its work anyway
	// would not meet the user's applications.
	kesto::TestEnv fEnv;
};

TEST_P(CommandLineTest, HelpPrintsWhatTheProgramIsOnStdoutAndExitsZero)
{
	const Program& program = GetParam();
	for (const char* option : {"--help", "-h"}) {
		kesto::ProgramRun result =
		    kesto::run_program(program.name, {option}, {"BEAPI_BACKEND=headless"});
		EXPECT_EQ(0, result.status) << option;
		EXPECT_EQ(0u, result.out.rfind(std::string("usage: ") + program.name, 0))
		    << option << ": " << result.out;
		EXPECT_NE(std::string::npos, result.out.find(program.what)) << result.out;
		EXPECT_NE(std::string::npos, result.out.find("--version")) << result.out;
		EXPECT_EQ("", result.err) << option;
	}
}

TEST_P(CommandLineTest, VersionPrintsTheProgramsNameAndVersion)
{
	const Program& program = GetParam();
	kesto::ProgramRun result =
	    kesto::run_program(program.name, {"--version"}, {"BEAPI_BACKEND=headless"});
	EXPECT_EQ(0, result.status);
	EXPECT_EQ(std::string(program.name) + " " KESTO_VERSION "\n", result.out);
	EXPECT_EQ("", result.err);
}

TEST_P(CommandLineTest, UnknownOptionPrintsTheUsageOnStderrAndExitsTwo)
{
	const Program& program = GetParam();
	kesto::ProgramRun result =
	    kesto::run_program(program.name, {"--no-such-option"}, {"BEAPI_BACKEND=headless"});
	EXPECT_EQ(2, result.status);
	EXPECT_EQ("", result.out);
	EXPECT_NE(std::string::npos, result.err.find("--no-such-option")) << result.err;
	EXPECT_NE(std::string::npos, result.err.find(std::string("usage: ") + program.name))
	    << result.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
	                         std::string name = info.param.name;
	                         for (char& c : name)
		                         if (c == '-')
			                         c = '_';
	                         return name;
                         });

} // namespace
