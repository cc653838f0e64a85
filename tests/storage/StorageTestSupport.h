#ifndef STORAGE_TEST_SUPPORT_H
#define STORAGE_TEST_SUPPORT_H

// Small helpers shared by the storage tests: files in a private folder,
// and running the project's tools.

#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace storage_test {

// The type code written as its four characters ("ICON").
inline type_code code(const char* text)
{
	return ((uint32)(uint8)text[0] << 24) | ((uint32)(uint8)text[1] << 16) |
	       ((uint32)(uint8)text[2] << 8) | (uint32)(uint8)text[3];
}

inline std::string sample_path(const std::string& name)
{
	return std::string(KESTO_SAMPLES_DIR) + "/rsrc/" + name;
}

// This test program's own path, or empty.
inline std::string own_path()
{
	char path[PATH_MAX];
	const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return std::string();
	path[length] = '\0';
	return path;
}

inline bool file_exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

inline std::vector<uint8> read_bytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8>((std::istreambuf_iterator<char>(in)),
	                          std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::vector<uint8>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

inline void write_text(const std::string& path, const std::string& text)
{
	std::ofstream out(path, std::ios::trunc);
	out << text;
}

inline uint32 word_at(const std::vector<uint8>& bytes, size_t offset)
{
	return (uint32)bytes[offset] | ((uint32)bytes[offset + 1] << 8) |
	       ((uint32)bytes[offset + 2] << 16) | ((uint32)bytes[offset + 3] << 24);
}

inline void set_word(std::vector<uint8>* bytes, size_t offset, uint32 value)
{
	for (int i = 0; i < 4; i++)
		(*bytes)[offset + i] = (uint8)(value >> (8 * i));
}

// A temporary folder removed with everything in it at the end.
class TempDir {
public:
	TempDir()
	{
		char pattern[] = "/tmp/kesto-storage-XXXXXX";
		const char* made = mkdtemp(pattern);
		fPath = made != NULL ? made : "";
	}
	~TempDir()
	{
		if (!fPath.empty()) {
			const std::string command = "rm -rf '" + fPath + "'";
			if (system(command.c_str()) != 0) {
			}
		}
	}
	const std::string& Path() const { return fPath; }
	std::string File(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

struct CommandResult {
	int exitStatus = -1;
	std::string output; // standard output and standard error
};

// Runs a shell command line, collecting what it prints.
inline CommandResult run(const std::string& command)
{
	CommandResult result;
	FILE* pipe = popen((command + " 2>&1").c_str(), "r");
	if (pipe == NULL)
		return result;
	char buffer[4096];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		result.output.append(buffer, got);
	const int status = pclose(pipe);
	result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

inline std::string tool(const std::string& name)
{
	return std::string(KESTO_BUILD_DIR) + "/bin/" + name;
}

inline std::vector<std::string> lines_of(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

} // namespace storage_test

#define SKIP_WITHOUT_SAMPLES()                                                                     \
	do {                                                                                           \
		if (!storage_test::file_exists(storage_test::sample_path("Thesaurus.rsrc")))               \
			GTEST_SKIP() << "the sample resource files are not at " KESTO_SAMPLES_DIR "/rsrc";     \
	} while (0)

#endif // STORAGE_TEST_SUPPORT_H
