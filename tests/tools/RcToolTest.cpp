// rc as a program: its command line, the files it writes and refuses, and
// the way back from an executable to a definition.

#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "storage/private/ResourceFormat.h"

#include <sys/stat.h>

namespace RF = BPrivate::ResourceFormat;
using namespace tools_test;

namespace {

class RcTool : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (access(tool("rc").c_str(), X_OK) != 0)
			GTEST_SKIP() << tool("rc") << " is not built";
	}

	ToolRun Rc(const std::string& arguments, const std::string& folder = std::string())
	{
		return run(quote(tool("rc")) + " " + arguments, folder);
	}

	TempDir fDir;
};

std::vector<RF::ResourceItem> resources_of(const std::string& path)
{
	const std::string bytes = read_file(path);
	RF::MemorySource source(bytes.data(), bytes.size());
	RF::Location location;
	std::vector<RF::ResourceItem> items;
	if (RF::read_resources(source, &location, &items) != B_OK)
		items.clear();
	return items;
}

const char kDefinition[] = "resource app_signature \"application/x-vnd.rc-test\";\n"
                           "resource app_flags B_EXCLUSIVE_LAUNCH;\n";

} // namespace

TEST_F(RcTool, BareFileNamesInTheCurrentFolderAreReadAndWritten)
{
	write_file(fDir.File("t.rdef"), kDefinition);
	ToolRun r = Rc("t.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(resources_of(fDir.File("t.rsrc")).size(), 2u);

	r = Rc("-o u.rsrc t.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(resources_of(fDir.File("u.rsrc")).size(), 2u);

	write_file(fDir.File("sc"), read_file("/bin/true"));
	chmod(fDir.File("sc").c_str(), 0755);
	r = Rc("--attach sc t.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	const std::vector<RF::ResourceItem> attached = resources_of(fDir.File("sc"));
	ASSERT_EQ(attached.size(), 2u);
	EXPECT_EQ(std::string((const char*)attached[0].data.data()), "application/x-vnd.rc-test");
	EXPECT_EQ(run("./sc", fDir.Path()).status, 0);

	// A definition elsewhere gets its resource file beside it.
	mkdir(fDir.File("sub").c_str(), 0755);
	write_file(fDir.File("sub/v.rdef"), kDefinition);
	ASSERT_EQ(Rc(quote(fDir.File("sub/v.rdef"))).status, 0);
	EXPECT_TRUE(file_exists(fDir.File("sub/v.rsrc")));

	// Standard input, with -o.
	r = Rc("-o w.rsrc - < t.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(resources_of(fDir.File("w.rsrc")).size(), 2u);
	EXPECT_EQ(Rc("- < t.rdef", fDir.Path()).status, 2);
}

TEST_F(RcTool, AFolderOrABinaryFileIsRefusedAndNothingIsWritten)
{
	mkdir(fDir.File("folder").c_str(), 0755);
	ToolRun r = Rc("folder", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("folder: is a folder"), std::string::npos) << r.err;
	EXPECT_FALSE(file_exists(fDir.File("folder.rsrc")));

	// The output named a folder.
	write_file(fDir.File("t.rdef"), kDefinition);
	r = Rc("-o folder t.rdef", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;

	// A binary file's bytes never reach the terminal raw.
	write_file(fDir.File("binary.rdef"), std::string("\x7f"
	                                                 "ELF\x01\x01\x1b[2J\xff\xfe",
	                                                 12));
	r = Rc("binary.rdef", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("binary.rdef:1:1: unexpected character '\\x7F'"), std::string::npos)
	    << r.err;
	for (unsigned char c : r.err)
		EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == '\n') << r.err;
	EXPECT_FALSE(file_exists(fDir.File("binary.rsrc")));

	// A faulty definition leaves no output behind, and says where it is.
	write_file(fDir.File("bad.rdef"), "resource app_flags B_SINGLE_LAUNCH;\n\nresource 1 +;\n");
	r = Rc("bad.rdef", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("rc: bad.rdef:3:13: syntax error"), std::string::npos) << r.err;
	EXPECT_FALSE(file_exists(fDir.File("bad.rsrc")));
}

TEST_F(RcTool, IncludeFoldersAutoNamesAndMergingComeFromTheCommandLine)
{
	mkdir(fDir.File("inc").c_str(), 0755);
	write_file(fDir.File("inc/ids.h"), "enum { R_Logo = 7 };\n");
	write_file(fDir.File("a.rdef"), "#include \"ids.h\"\nresource(R_Logo) \"first\";\n");
	write_file(fDir.File("b.rdef"), "resource(7) \"second\";\n");

	ToolRun r = Rc("-o x.rsrc a.rdef", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("a.rdef:1:1: #include \"ids.h\": not found"), std::string::npos) << r.err;

	r = Rc("-I inc --auto-names -o x.rsrc a.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<RF::ResourceItem> items = resources_of(fDir.File("x.rsrc"));
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].id, 7);
	EXPECT_EQ(items[0].name, "R_Logo");

	r = Rc("-Iinc -o x.rsrc a.rdef b.rdef", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("b.rdef:1:1: duplicate resource 'CSTR' 7"), std::string::npos) << r.err;
	r = Rc("-Iinc -m -o x.rsrc a.rdef b.rdef", fDir.Path());
	ASSERT_EQ(r.status, 0) << r.err;
	items = resources_of(fDir.File("x.rsrc"));
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(std::string((const char*)items[0].data.data()), "second");
}

TEST_F(RcTool, HelpVersionAndUnknownOptionsFollowTheConventions)
{
	ToolRun r = Rc("--help");
	EXPECT_EQ(r.status, 0);
	EXPECT_NE(r.out.find("usage: rc"), std::string::npos);
	EXPECT_NE(r.out.find("--decompile"), std::string::npos);
	EXPECT_TRUE(r.err.empty());

	r = Rc("--version");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "rc 0.1.0\n");

	r = Rc("--frobnicate x.rdef");
	EXPECT_EQ(r.status, 2);
	EXPECT_NE(r.err.find("unknown option --frobnicate"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("usage: rc"), std::string::npos);
	EXPECT_TRUE(r.out.empty());

	EXPECT_EQ(Rc("").status, 2);
	EXPECT_EQ(Rc("-o").status, 2);
	EXPECT_EQ(Rc("-d a b").status, 2);
}

TEST_F(RcTool, AnExecutableDecompilesToADefinitionOfTheSameResources)
{
	const std::string program = tool("kestovar");
	if (!file_exists(program))
		GTEST_SKIP() << "kestovar is not built";
	ToolRun r = Rc("-d -o - " + quote(program));
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("resource app_signature \"application/x-vnd.vwk-kestovar\";"),
	          std::string::npos)
	    << r.out;
	EXPECT_NE(r.out.find("resource app_flags B_SINGLE_LAUNCH;"), std::string::npos);
	EXPECT_NE(r.out.find("resource large_icon array {"), std::string::npos);
	EXPECT_NE(r.out.find("short_info = \"kesto*var v0.1a\""), std::string::npos);

	write_file(fDir.File("k.rdef"), r.out);
	ASSERT_EQ(Rc("k.rdef", fDir.Path()).status, 0);
	const std::vector<RF::ResourceItem> original = resources_of(program);
	const std::vector<RF::ResourceItem> again = resources_of(fDir.File("k.rsrc"));
	ASSERT_EQ(again.size(), original.size());
	for (size_t i = 0; i < original.size(); i++) {
		EXPECT_EQ(again[i].type, original[i].type);
		EXPECT_EQ(again[i].id, original[i].id);
		EXPECT_EQ(again[i].name, original[i].name);
		EXPECT_TRUE(again[i].data == original[i].data) << i;
	}

	// Without -o the definition goes beside the input, named after it.
	ASSERT_EQ(Rc("-d k.rsrc", fDir.Path()).status, 0);
	EXPECT_TRUE(file_exists(fDir.File("k.rdef")));

	// A file that holds no resource block is refused.
	write_file(fDir.File("text.txt"), "hello\n");
	r = Rc("-d text.txt", fDir.Path());
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("text.txt"), std::string::npos) << r.err;
}
