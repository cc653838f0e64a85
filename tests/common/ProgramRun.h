#ifndef KESTO_PROGRAM_RUN_H
#define KESTO_PROGRAM_RUN_H

// Runs a program to its end with its standard output and error kept apart,
// for tests that check what a command prints where. Header-only.

#include "TestEnv.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kesto {

struct ProgramRun {
	// The exit status (128 + the signal that ended it); -1 when the program
	// could not be started, -2 when it had not ended by the deadline.
	int status = -1;
	std::string out;
	std::string err;
};

inline std::string read_text_file(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// program: a path, or a name under the build tree's bin/. extraEnv: as
// ChildProcess::Start takes it. A program still running at the deadline is
// killed.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnv = {},
                              bigtime_t deadline = 60000000)
{
	ProgramRun result;
	char dirTemplate[] = "/tmp/kesto-run-program-XXXXXX";
	if (mkdtemp(dirTemplate) == NULL)
		return result;
	const std::string dir = dirTemplate;
	std::vector<std::string> args = {
	    "-c", "out=$1; err=$2; shift 2; exec \"$0\" \"$@\" >\"$out\" 2>\"$err\"",
	    program.find('/') == std::string::npos ? binary_path(program) : program, dir + "/out",
	    dir + "/err"};
	args.insert(args.end(), arguments.begin(), arguments.end());
	{
		ChildProcess child;
		if (child.Start("/bin/sh", args, extraEnv) && !child.Wait(deadline, &result.status))
			result.status = -2;
	}
	result.out = read_text_file(dir + "/out");
	result.err = read_text_file(dir + "/err");
	remove_tree(dir);
	return result;
}

} // namespace kesto

#endif // KESTO_PROGRAM_RUN_H
