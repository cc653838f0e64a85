// BResources: adding, replacing, removing and writing resources back, and the
// data it hands out.

#include "StorageTestSupport.h"

#include <Message.h>
#include <Resources.h>

#include "storage/private/ResourceFormat.h"
#include "support/private/BufferRegistry.h"

#include <gtest/gtest.h>

#include <string.h>

using namespace storage_test;

namespace {

std::vector<std::string> listing(BResources& resources)
{
	std::vector<std::string> rows;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		char row[128];
		snprintf(row, sizeof(row), "%c%c%c%c %d %s %zu", (char)(type >> 24), (char)(type >> 16),
		         (char)(type >> 8), (char)type, id, name, size);
		rows.push_back(row);
	}
	return rows;
}

} // namespace

TEST(BResourcesEditing, AddedResourcesAreWrittenBackAndReadAgain)
{
	TempDir dir;
	const std::string path = dir.File("new.rsrc");
	{
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
		BResources resources(&file, true);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_EQ(resources.AddResource('MIMS', 1, "app/x\0", 6, "BEOS:APP_SIG"), B_OK);
		EXPECT_EQ(resources.AddResource('APPF', 1, "\1\0\0\0", 4, "BEOS:APP_FLAGS"), B_OK);
		EXPECT_EQ(resources.AddResource('DATA', -5, "", 0), B_OK);
		EXPECT_EQ(resources.Sync(), B_OK);
	}
	const std::vector<uint8> bytes = read_bytes(path);
	ASSERT_GE(bytes.size(), 4u);
	EXPECT_EQ(memcmp(bytes.data(), "RS\0\0", 4), 0);

	BResources again(path.c_str());
	ASSERT_EQ(again.InitCheck(), B_OK);
	EXPECT_EQ(listing(again), (std::vector<std::string>{"MIMS 1 BEOS:APP_SIG 6",
	                                                    "APPF 1 BEOS:APP_FLAGS 4", "DATA -5  0"}));
	size_t size = 99;
	EXPECT_NE(again.LoadResource('DATA', -5, &size), nullptr);
	EXPECT_EQ(size, 0u);
}

TEST(BResourcesEditing, ReplacingKeepsThePlaceAndRemovingCloses)
{
	TempDir dir;
	const std::string path = dir.File("edit.rsrc");
	{
		BResources resources(path.c_str(), true);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		resources.AddResource('AAAA', 1, "one", 3, "first");
		resources.AddResource('BBBB', 2, "two", 3, "second");
		resources.AddResource('CCCC', 3, "three", 5, "third");
		EXPECT_EQ(resources.AddResource('BBBB', 2, "TWO!", 4, "second again"), B_OK);
		EXPECT_EQ(resources.RemoveResource('AAAA', 1), B_OK);
		EXPECT_EQ(resources.RemoveResource('AAAA', 1), B_BAD_VALUE);
		const void* third = resources.LoadResource('CCCC', 3, NULL);
		EXPECT_EQ(resources.WriteResource('CCCC', 3, "EE", 3, 2), B_OK);
		EXPECT_EQ(resources.RemoveResource(third), B_BAD_VALUE); // replaced by the write
	}
	BResources again(path.c_str());
	EXPECT_EQ(listing(again),
	          (std::vector<std::string>{"BBBB 2 second again 4", "CCCC 3 third 5"}));
	char data[8] = {};
	EXPECT_EQ(again.ReadResource('CCCC', 3, data, 0, 5), B_OK);
	EXPECT_EQ(std::string(data, 5), "thrEE");
	size_t copySize = 0;
	void* copy = again.FindResource('BBBB', "second again", &copySize);
	EXPECT_EQ(copySize, 4u);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(memcmp(copy, "TWO!", 4), 0);
	free(copy);
}

TEST(BResourcesEditing, LookupsByIndexTypeIdAndName)
{
	TempDir dir;
	BResources resources(dir.File("lookup.rsrc").c_str(), true);
	resources.AddResource('ICON', 101, "a", 1, "BEOS:L:STD_ICON");
	resources.AddResource('ICON', 0, "bb", 2, "same");
	resources.AddResource('MICN', 7, "ccc", 3, "same");
	resources.AddResource('ICON', 1, "dddd", 4, "same");

	int32 id = 0;
	size_t size = 0;
	const char* name = NULL;
	// Type and name: the first in index order.
	ASSERT_TRUE(resources.GetResourceInfo('ICON', "same", &id, &size));
	EXPECT_EQ(id, 0);
	EXPECT_EQ(size, 2u);
	// Type and index among that type.
	ASSERT_TRUE(resources.GetResourceInfo('ICON', (int32)2, &id, &name, &size));
	EXPECT_EQ(id, 1);
	EXPECT_FALSE(resources.GetResourceInfo('ICON', (int32)3, &id, &name, &size));
	// Type and id.
	ASSERT_TRUE(resources.GetResourceInfo('MICN', 7, &name, &size));
	EXPECT_STREQ(name, "same");
	// By pointer.
	const void* data = resources.LoadResource('ICON', 1, NULL);
	type_code type = 0;
	ASSERT_TRUE(resources.GetResourceInfo(data, &type, &id, &size, &name));
	EXPECT_EQ(type, (type_code)'ICON');
	EXPECT_EQ(id, 1);
	EXPECT_TRUE(resources.HasResource('MICN', "same"));
	EXPECT_FALSE(resources.HasResource('MICN', "other"));
	EXPECT_EQ(resources.LoadResource('MICN', 8, NULL), nullptr);
}

TEST(BResourcesEditing, AReadOnlyFileRefusesChanges)
{
	TempDir dir;
	const std::string path = dir.File("ro.rsrc");
	{
		BResources resources(path.c_str(), true);
		resources.AddResource('AAAA', 1, "x", 1);
	}
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	EXPECT_EQ(resources.AddResource('BBBB', 1, "y", 1), B_NOT_ALLOWED);
	EXPECT_EQ(resources.RemoveResource('AAAA', 1), B_NOT_ALLOWED);
	EXPECT_TRUE(resources.HasResource('AAAA', 1));
	BResources clobbering(&file, true);
	EXPECT_EQ(clobbering.InitCheck(), B_NOT_ALLOWED);
}

TEST(BResourcesEditing, ClobberingATextFileMakesItAResourceFile)
{
	TempDir dir;
	const std::string path = dir.File("text");
	write_text(path, "not resources at all");
	{
		BResources resources(path.c_str(), true);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		resources.AddResource('AAAA', 1, "x", 1);
	}
	BResources again(path.c_str());
	ASSERT_EQ(again.InitCheck(), B_OK);
	EXPECT_TRUE(again.HasResource('AAAA', 1));
}

TEST(BResourcesEditing, SyncOnAnElfKeepsItsImage)
{
	if (!file_exists("/bin/true"))
		GTEST_SKIP() << "needs /bin/true";
	TempDir dir;
	const std::string path = dir.File("program");
	const std::vector<uint8> original = read_bytes("/bin/true");
	write_bytes(path, original);
	chmod(path.c_str(), 0755);
	{
		BResources resources(path.c_str());
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_EQ(resources.AddResource('APPF', 1, "\0\0\0\0", 4, "BEOS:APP_FLAGS"), B_OK);
	}
	const std::vector<uint8> bytes = read_bytes(path);
	ASSERT_GT(bytes.size(), original.size());
	EXPECT_EQ(memcmp(bytes.data(), original.data(), original.size() - 8), 0);
	{
		BResources again(path.c_str());
		EXPECT_TRUE(again.HasResource('APPF', 1));
	}
	// Run once no descriptor holds it open for writing.
	EXPECT_EQ(run(path).exitStatus, 0);
}

TEST(BResourcesData, LoadedDataIsBoundedForUnflatteningWithoutASize)
{
	TempDir dir;
	BResources resources(dir.File("messages.rsrc").c_str(), true);
	BMessage message('abcd');
	message.AddString("text", "hello");
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(message.Flatten(flat.data(), flat.size()), B_OK);
	resources.AddResource('MSGG', 1, flat.data(), flat.size(), "good");
	// The same message cut short: its header claims more than the resource
	// holds.
	resources.AddResource('MSGG', 2, flat.data(), flat.size() - 6, "cut");

	const void* good = resources.LoadResource('MSGG', "good", NULL);
	size_t available = 0;
	ASSERT_TRUE(BPrivate::buffer_bounds(good, &available));
	EXPECT_EQ(available, flat.size());
	BMessage back;
	ASSERT_EQ(back.Unflatten((const char*)good), B_OK);
	EXPECT_EQ(back.what, (uint32)'abcd');
	const char* text = NULL;
	EXPECT_EQ(back.FindString("text", &text), B_OK);
	EXPECT_STREQ(text, "hello");

	const void* cut = resources.LoadResource('MSGG', "cut", NULL);
	BMessage none;
	EXPECT_NE(none.Unflatten((const char*)cut), B_OK);

	// A removed resource's buffer is forgotten.
	ASSERT_EQ(resources.RemoveResource('MSGG', 1), B_OK);
	EXPECT_FALSE(BPrivate::buffer_bounds(good, &available));
}
