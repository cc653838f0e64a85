#ifndef KESTO_PROGRAM_RUN_H
#define KESTO_PROGRAM_RUN_H

// Runs a program to its end with its standard output and error kept apart,
// for tests that check what a command prints where. Header-only.

#include "ChildProcess.h"
#include "TestEnv.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kesto {

struct ProgramRun {
	// The exit status; -1 when the program could not run or overran the
	// deadline (it is then killed).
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

#ifdef KESTO_LAYER_DIR
// For extraEnv: a program copied out of the build tree finds the layer by
// the loader's path, as one moved out of its install would.
inline std::string copied_program_library_path()
{
	return std::string("LD_LIBRARY_PATH=") + KESTO_LAYER_DIR;
}
#endif

// program and extraEnv as run_command() takes them.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& extraEnv = {},
                              bigtime_t deadline = 60000000)
{
	ProgramRun result;
	char errTemplate[] = "/tmp/kesto-stderr-XXXXXX";
	int fd = mkstemp(errTemplate);
	if (fd < 0)
		return result;
	close(fd);
	std::vector<std::string> argv = {program};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	result.status = run_command(argv, &result.out, std::chrono::milliseconds(deadline / 1000),
	                            extraEnv, errTemplate);
	result.err = read_text_file(errTemplate);
	unlink(errTemplate);
	return result;
}

} // namespace kesto

#endif // KESTO_PROGRAM_RUN_H
