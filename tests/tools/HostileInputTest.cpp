// Every tool that reads a file named on its command line, given what is no
// file it can use: the zero device, a 3 GiB sparse file, a folder, a FIFO
// nobody writes. Each says why in one line naming the file and exits 1: no
// abort, no hang, and (outside sanitizer builds, whose shadow memory a limit
// would refuse) no more memory than a limit far below the file's size.

#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

using namespace tools_test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif
#else
const bool kSanitized = false;
#endif

// Address space for one tool run: what the programs need, and far less
// than the sparse file.
const char kMemoryLimitKiB[] = "786432";

struct Input {
	const char* name;
	std::string path;
	const char* reason;
};

struct Tool {
	const char* name;
	// The command line, with {} for the input's path.
	std::vector<std::string> arguments;
};

} // namespace

TEST(HostileInputs, EveryToolRefusesWhatIsNoFileItCanReadAndExitsOne)
{
	TempDir dir;
	const std::string sparse = dir.File("sparse");
	{
		const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		ASSERT_GE(fd, 0);
		ASSERT_EQ(0, ftruncate(fd, (off_t)3 << 30));
		close(fd);
	}
	const std::string fifo = dir.File("fifo");
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	const std::string folder = dir.File("folder");
	ASSERT_EQ(0, mkdir(folder.c_str(), 0700));

	const std::string definition = dir.File("one.rdef");
	write_file(definition, "resource(1) 1;\n");

	const Input inputs[] = {{"zero device", "/dev/zero", "device"},
	                        {"3 GiB sparse file", sparse, ""},
	                        {"folder", folder, "folder"},
	                        {"FIFO", fifo, ""}};
	const Tool tools[] = {
	    {"bescript", {"application/x-vnd.kesto-nobody", "create", "Replicant", "with", "data=@{}"}},
	    {"rc", {"-o", dir.File("out.rsrc"), "{}"}},
	    {"rc", {"-d", "-o", dir.File("out.rdef"), "{}"}},
	    {"rc", {"--attach", "{}", definition}},
	    {"rlist", {"{}"}},
	    {"msgdump", {"{}"}},
	};
	for (const Tool& t : tools) {
		for (const Input& input : inputs) {
			SCOPED_TRACE(std::string(t.name) + " " + t.arguments[0] + " on the " + input.name);
			std::vector<std::string> argv = {
			    "/bin/sh", "-c",
			    kSanitized ? "exec \"$0\" \"$@\""
			               : std::string("ulimit -v ") + kMemoryLimitKiB + " && exec \"$0\" \"$@\"",
			    tool(t.name)};
			for (std::string argument : t.arguments) {
				const size_t at = argument.find("{}");
				if (at != std::string::npos)
					argument.replace(at, 2, input.path);
				argv.push_back(argument);
			}
			const std::string errors = dir.File("errors");
			unlink(errors.c_str());
			std::string output;
			const int status =
			    kesto::run_command(argv, &output, std::chrono::seconds(60), {}, errors);
			const std::string said = read_file(errors);
			EXPECT_EQ(1, status) << said;
			EXPECT_NE(std::string::npos, said.find(input.path)) << said;
			EXPECT_NE(std::string::npos, said.find(input.reason)) << said;
			EXPECT_EQ(std::string::npos, said.find("terminate called")) << said;
		}
	}

	// A definition read from standard input has the same bound.
	const std::string errors = dir.File("errors");
	std::string output;
	const int status = kesto::run_command(
	    {"/bin/sh", "-c",
	     std::string(kSanitized ? "" : std::string("ulimit -v ") + kMemoryLimitKiB + " && ") +
	         "exec \"$0\" \"$@\" < /dev/zero",
	     tool("rc"), "-o", dir.File("stdin.rsrc"), "-"},
	    &output, std::chrono::seconds(60), {}, errors);
	EXPECT_EQ(1, status) << read_file(errors);
	EXPECT_NE(std::string::npos, read_file(errors).find("rc: standard input: more than"))
	    << read_file(errors);
}
