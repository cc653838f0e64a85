// BResourceStrings on the program's own strings (attached by the build from
// resource_strings.rdef) and on resource files written here; BRefFilter as a
// program derives from it.

#include "StorageTestSupport.h"

#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <Node.h>
#include <Path.h>
#include <ResourceStrings.h>
#include <Resources.h>
#include <String.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>

using namespace storage_test;

TEST(ResourceStrings, FindsTheApplicationsOwnStringsById)
{
	BResourceStrings strings;
	ASSERT_EQ(strings.InitCheck(), B_OK);
	EXPECT_STREQ(strings.FindString(1), "Hello, world");
	EXPECT_STREQ(strings.FindString(2), "Second string");
	EXPECT_STREQ(strings.FindString(100), "");
	EXPECT_EQ(strings.FindString(3), (const char*)NULL);
	std::unique_ptr<BString> copy(strings.NewString(2));
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy->String(), "Second string");
	EXPECT_EQ(strings.NewString(-5), (BString*)NULL);
	// The same pointer each time: it stays valid with the object.
	EXPECT_EQ(strings.FindString(1), strings.FindString(1));

	entry_ref ref;
	ASSERT_EQ(strings.GetStringFile(&ref), B_OK);
	BPath path(&ref);
	char self[4096];
	const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	EXPECT_STREQ(path.Path(), self);
}

TEST(ResourceStrings, SetStringFileReadsAnotherFileAndReportsErrors)
{
	TempDir dir;
	const std::string file = dir.File("strings.rsrc");
	{
		BFile out(file.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&out, true);
		ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 7, "seven", 6, "n"), B_OK);
		// Without its NUL, and with bytes after one.
		ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 8, "eight", 5), B_OK);
		ASSERT_EQ(resources.AddResource(B_STRING_TYPE, 9, "nine\0junk", 9), B_OK);
		// Another type with the same id is no string.
		ASSERT_EQ(resources.AddResource('LONG', 10, "\1\0\0\0", 4), B_OK);
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(file.c_str(), &ref), B_OK);
	BResourceStrings strings(ref);
	ASSERT_EQ(strings.InitCheck(), B_OK);
	EXPECT_STREQ(strings.FindString(7), "seven");
	EXPECT_STREQ(strings.FindString(8), "eight");
	EXPECT_STREQ(strings.FindString(9), "nine");
	EXPECT_EQ(strings.FindString(10), (const char*)NULL);
	EXPECT_EQ(strings.FindString(1), (const char*)NULL);
	entry_ref got;
	ASSERT_EQ(strings.GetStringFile(&got), B_OK);
	EXPECT_EQ(got, ref);
	EXPECT_EQ(strings.GetStringFile(NULL), B_BAD_VALUE);

	// Back to the application's own.
	ASSERT_EQ(strings.SetStringFile(NULL), B_OK);
	EXPECT_STREQ(strings.FindString(1), "Hello, world");

	// A file that is not there, and one that is no resource file.
	entry_ref missing;
	ASSERT_EQ(get_ref_for_path(dir.File("missing").c_str(), &missing), B_OK);
	EXPECT_EQ(strings.SetStringFile(&missing), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(strings.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(strings.FindString(1), (const char*)NULL);
	EXPECT_EQ(strings.GetStringFile(&got), B_ENTRY_NOT_FOUND);
	const std::string text = dir.File("text");
	write_text(text, "plain text, not resources\n");
	entry_ref textRef;
	ASSERT_EQ(get_ref_for_path(text.c_str(), &textRef), B_OK);
	EXPECT_NE(strings.SetStringFile(&textRef), B_OK);
	EXPECT_EQ(strings.FindString(7), (const char*)NULL);
}

namespace {

// Shows folders and files whose type is text, as a program's open panel would.
class TextFilter : public BRefFilter {
public:
	bool Filter(const entry_ref*, BNode*, struct stat* st, const char* mimeType) override
	{
		return S_ISDIR(st->st_mode) || strncmp(mimeType, "text/", 5) == 0;
	}
};

} // namespace

TEST(RefFilter, ADerivedFilterDecidesThroughTheBaseClass)
{
	TempDir dir;
	write_text(dir.File("a.txt"), "a");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(dir.File("a.txt").c_str(), &ref), B_OK);
	BNode node(&ref);
	struct stat st;
	ASSERT_EQ(stat(dir.File("a.txt").c_str(), &st), 0);
	std::unique_ptr<BRefFilter> filter(new TextFilter);
	EXPECT_TRUE(filter->Filter(&ref, &node, &st, "text/plain"));
	EXPECT_FALSE(filter->Filter(&ref, &node, &st, "image/png"));
	ASSERT_EQ(stat(dir.Path().c_str(), &st), 0);
	EXPECT_TRUE(filter->Filter(&ref, &node, &st, "application/x-vnd.Be-directory"));
}
