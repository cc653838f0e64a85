/*
 * Runs command lines through the shell and returns the exit status and both output streams as
 * strings. run() sends the streams to files in a short-lived TempDir and reads them back before
 * that folder goes. It quotes only the paths it adds itself, so callers pass their own arguments
 * through quote() first.
 */
#ifndef KESTO_TOOLS_TEST_SUPPORT_H
#define KESTO_TOOLS_TEST_SUPPORT_H

// What the tools' tests share: a temporary folder, files in and out, and
// running a tool as a program.

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace tools_test {

class TempDir {
public:
	TempDir()
	{
		// mkdtemp() writes the chosen name over the X's, so this must be a writable array and not
		// a pointer to a literal.
		char pattern[] = "/tmp/kesto-tools-XXXXXX";
		const char* made = mkdtemp(pattern);
		fPath = made != NULL ? made : "";
	}
	~TempDir() { kesto::remove_tree(fPath); }
	const std::string& Path() const { return fPath; }
	std::string File(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

inline void write_file(const std::string& path, const std::string& contents)
{
	std::ofstream out(path, std::ios::binary);
	out << contents;
}

inline std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool file_exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

inline std::string tool(const char* name)
{
	return std::string(KESTO_BUILD_DIR) + "/bin/" + name;
}

inline std::string samples(const char* folder)
{
	return std::string(KESTO_SAMPLES_DIR) + "/" + folder;
}

struct ToolRun {
	int status = -1;
	std::string out; // standard output
	std::string err; // standard error
};

// Runs a shell command line (arguments already quoted), in folder when given.
inline ToolRun run(const std::string& command, const std::string& folder = std::string())
{
	TempDir capture;
	const std::string outFile = capture.File("out"), errFile = capture.File("err");
	std::string line = command + " >'" + outFile + "' 2>'" + errFile + "'";
	if (!folder.empty())
		line = "cd '" + folder + "' && " + line;
	ToolRun result;
	const int status = system(line.c_str());
	// Unpacks the wait status: a tool that exits with 3 gives 3, not the raw value, and a shell
	// ended by a signal gives -1.
	result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	result.out = read_file(outFile);
	result.err = read_file(errFile);
	return result;
}

inline std::string quote(const std::string& text)
{
	// Closes the quotes around a single quote, escapes it and opens them again: it's becomes
	// 'it'\''s'.
	std::string out = "'";
	for (char c : text)
		out += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return out + "'";
}

} // namespace tools_test

#endif // KESTO_TOOLS_TEST_SUPPORT_H
