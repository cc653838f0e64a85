// The msgdump tool, run as a program on real files.

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestBytes.h"

namespace {

// The exit status is -1 when the tool could not be started or did not exit normally, a value the
// tests do not expect.
struct ToolRun {
	int status;
	std::string out;
};

std::string tool()
{
	return std::string(KESTO_BUILD_DIR) + "/bin/msgdump";
}

// Runs msgdump with the arguments (already quoted), stderr folded into out.
ToolRun run(const std::string& arguments)
{
	ToolRun result;
	// The shell splits this line, so the tool path is quoted here and callers must quote paths in
	// their arguments, as TempFile::Quoted() does.
	std::string command = "'" + tool() + "' " + arguments + " 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	char buffer[4096];
	size_t n;
	// Output is read to its end before pclose(), so the tool cannot block on a full pipe while the
	// test waits for it.
	while (pipe != NULL && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		result.out.append(buffer, n);
	int status = pipe != NULL ? pclose(pipe) : -1;
	result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

// Holds the bytes in a file for as long as the object lives, so it must stay in scope until the
// tool has run.
class TempFile {
public:
	explicit TempFile(const Bytes& bytes)
	{
		char name[] = "/tmp/msgdump-test-XXXXXX";
		int fd = mkstemp(name);
		fPath = name;
		if (fd >= 0) {
			// Empty input skips the write but still leaves an empty file, which the "no message"
			// case needs.
			if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
				fPath.clear();
			close(fd);
		}
	}
	~TempFile() { unlink(fPath.c_str()); }
	std::string Quoted() const { return "'" + fPath + "'"; }

private:
	std::string fPath;
};

class Msgdump : public ::testing::Test {
protected:
	void SetUp() override
	{
		// A skip in SetUp() keeps the test body from running, so a build without the tool does not
		// fail.
		if (access(tool().c_str(), X_OK) != 0)
			GTEST_SKIP() << tool() << " is not built";
	}
};

} // namespace

TEST_F(Msgdump, PrintsNestedMessagesIndented)
{
	Bytes sample;
	// The bytes are loaded only to skip the test when the sample is absent; the tool reads the
	// file itself.
	LOAD_SAMPLE_OR_SKIP("r5_le_sequitur_pencil_tool_5609.msg", sample);
	ToolRun r = run("'" + sample_path("r5_le_sequitur_pencil_tool_5609.msg") + "'");
	EXPECT_EQ(0, r.status) << r.out;
	EXPECT_NE(std::string::npos, r.out.find("# message at offset 0, 5609 bytes\n"));
	EXPECT_NE(
	    std::string::npos,
	    r.out.find("    entry           name, type='CSTR', c=1, size= 7, data[0]: \"Pencil\"\n"));
	// the archived bitmap somewhere inside, and a message two levels down
	EXPECT_NE(std::string::npos, r.out.find("BMessage: what = icon (0x69636f6e"));
	// The leading newline ties the 16 spaces to the start of a line, so deeper indentation does
	// not match.
	EXPECT_NE(std::string::npos, r.out.find("\n                BMessage: what ="));
}

TEST_F(Msgdump, ReadsBigEndianFiles)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_be_types_single_62.msg", sample);
	ToolRun r = run("'" + sample_path("r5_be_types_single_62.msg") + "'");
	EXPECT_EQ(0, r.status) << r.out;
	EXPECT_NE(std::string::npos, r.out.find("big-endian"));
	EXPECT_NE(std::string::npos, r.out.find("\"application/x-person\""));
}

TEST_F(Msgdump, ReadsMessagesBackToBackAndFromAnOffset)
{
	BMessage first('one ');
	first.AddInt32("n", 1);
	BMessage second('two ');
	second.AddString("s", "second");
	Bytes both = append(flatten(first), flatten(second));
	TempFile file(both);
	ToolRun r = run(file.Quoted());
	EXPECT_EQ(0, r.status) << r.out;
	// 30 bytes are the 17-byte header, 8 bytes of field header with the name "n", the 4-byte
	// number and the closing zero. The second message therefore starts at offset 30, the value
	// given to -o below.
	EXPECT_NE(std::string::npos, r.out.find("# message at offset 0, 30 bytes"));
	EXPECT_NE(std::string::npos, r.out.find("what = two "));

	r = run("-o 30 " + file.Quoted());
	EXPECT_EQ(0, r.status) << r.out;
	EXPECT_EQ(std::string::npos, r.out.find("what = one "));
	EXPECT_NE(std::string::npos, r.out.find("\"second\""));
}

TEST_F(Msgdump, SearchFindsMessagesInsideOtherData)
{
	BMessage message('find');
	Bytes data = append(append(text_bytes("header bytes"), flatten(message)), text_bytes("tail"));
	TempFile file(data);
	ToolRun r = run("-s " + file.Quoted());
	EXPECT_EQ(0, r.status) << r.out;
	// "header bytes" is 12 characters long and a message without fields takes 18 bytes.
	EXPECT_NE(std::string::npos, r.out.find("# message at offset 12, 18 bytes"));
	EXPECT_NE(std::string::npos, r.out.find("what = find"));
}

TEST_F(Msgdump, BadFilesAreErrorsWithExitStatusOne)
{
	BMessage message;
	message.AddString("s", "text");
	Bytes flat = flatten(message);
	Bytes truncated(flat.begin(), flat.end() - 5);
	Bytes trailing = append(flat, text_bytes("junk after the message"));
	Bytes wrongChecksum = flat;
	// Byte 5 lies in the checksum, bytes 4 to 7, so magic and size stay valid and only the
	// checksum check can fail.
	wrongChecksum[5] ^= 0xff;
	struct {
		Bytes bytes;
		const char* says;
	} cases[] = {
	    {truncated, "truncated"},
	    {trailing, "not a flattened message"},
	    {wrongChecksum, "damaged message"},
	    {text_bytes("plain text"), "not a flattened message"},
	    {Bytes(), "no message"},
	};
	for (const auto& c : cases) {
		TempFile file(c.bytes);
		ToolRun r = run(file.Quoted());
		EXPECT_EQ(1, r.status) << r.out;
		EXPECT_NE(std::string::npos, r.out.find(c.says)) << r.out;
	}
	EXPECT_EQ(1, run("/nonexistent/file").status);
	// Exit status 2 stands for a wrong command line, here no file or an offset that is not a
	// number, and 1 for a file that cannot be read or decoded.
	EXPECT_EQ(2, run("").status);
	EXPECT_EQ(2, run("-o nonsense x").status);
}
