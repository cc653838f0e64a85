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
namespace RF = BPrivate::ResourceFormat;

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
	// Everything up to the section names and headers, which are written
	// again after the resources, is as it was, but where the ELF header says
	// the section headers are.
	const std::vector<uint8> bytes = read_bytes(path);
	RF::MemorySource source(bytes.data(), bytes.size());
	RF::Location location;
	ASSERT_EQ(RF::locate_block(source, &location), B_OK);
	EXPECT_TRUE(location.inSection);
	ASSERT_GT(location.blockOffset, 8u);
	ASSERT_LE(location.blockOffset, original.size());
	EXPECT_EQ(memcmp(bytes.data(), original.data(), 40), 0);
	EXPECT_EQ(memcmp(bytes.data() + 64, original.data() + 64, location.blockOffset - 8 - 64), 0);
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

// #pragma mark - error codes

TEST(BResourcesErrors, CallsAnswerWithThePlatformsStatus)
{
	TempDir dir;
	const std::string resourcePath = dir.File("good.rsrc");
	{
		BResources resources(resourcePath.c_str(), true);
		ASSERT_EQ(resources.AddResource('AAAA', 1, "x", 1), B_OK);
	}
	const std::string textPath = dir.File("text");
	write_text(textPath, "plain text, no resources");
	const std::string emptyPath = dir.File("empty");
	write_text(emptyPath, "");

	BFile readOnly(resourcePath.c_str(), B_READ_ONLY);
	BResources reading(&readOnly);
	ASSERT_EQ(reading.InitCheck(), B_OK);
	BResources writing(resourcePath.c_str());
	ASSERT_EQ(writing.InitCheck(), B_OK);
	BFile text(textPath.c_str(), B_READ_WRITE);
	BFile empty(emptyPath.c_str(), B_READ_WRITE);
	BResources unset;

	struct {
		const char* what;
		status_t status;
		status_t expected;
	} cases[] = {
	    {"Sync of a read-only file with nothing changed", reading.Sync(), B_NOT_ALLOWED},
	    {"Sync of a writable file with nothing changed", writing.Sync(), B_OK},
	    {"MergeFrom a file that holds no resources", writing.MergeFrom(&text), B_IO_ERROR},
	    {"MergeFrom an empty file", writing.MergeFrom(&empty), B_OK},
	    {"WriteTo a file holding something else", reading.WriteTo(&text), B_IO_ERROR},
	    {"WriteResource uninitialised", unset.WriteResource('AAAA', 1, "y", 0, 1), B_BAD_VALUE},
	    {"WriteTo an empty file", reading.WriteTo(&empty), B_OK},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.expected, c.status) << c.what;
	// The text file was left alone; the empty one became a resource file.
	EXPECT_EQ(std::string("plain text, no resources"),
	          std::string((const char*)read_bytes(textPath).data(), 24));
	BResources written(emptyPath.c_str());
	ASSERT_EQ(written.InitCheck(), B_OK);
	EXPECT_TRUE(written.HasResource('AAAA', 1));
}

// #pragma mark - PowerPC files

namespace {

uint32 le32(const std::vector<uint8>& b, size_t at)
{
	return word_at(b, at);
}

void swap_word(std::vector<uint8>* b, size_t at)
{
	std::swap((*b)[at], (*b)[at + 3]);
	std::swap((*b)[at + 1], (*b)[at + 2]);
}

// The file the PowerPC release would have written for the same resources:
// a resource file whose block has every word (and every name length)
// big-endian, with the data bytes as they are. Written from the layout, with
// no help from the layer.
std::vector<uint8> big_endian_copy(std::vector<uint8> file)
{
	const size_t block = 4;
	const uint32 adminSize = le32(file, block + 12);
	const uint32 infoOffset = le32(file, block + 0x44 + 4 * 30);
	const uint32 infoSize = le32(file, block + 0x44 + 4 * 31);
	// Header, index section and unknown section: words, all of them.
	for (size_t at = 0; at + 4 <= adminSize + 0x168; at += 4)
		swap_word(&file, block + at);
	// The info table: type blocks of entries, separators, maybe an end marker.
	size_t at = block + infoOffset;
	const size_t end = at + infoSize;
	auto separator = [&](size_t o) {
		return o + 8 <= end && le32(file, o) == 0xFFFFFFFF && le32(file, o + 4) == 0xFFFFFFFF;
	};
	if (separator(at))
		at += 8;
	bool marker = false;
	while (at < end) {
		if (at + 8 == end && le32(file, at + 4) == 0) {
			marker = true;
			break;
		}
		swap_word(&file, at); // type
		at += 4;
		for (;;) {
			const uint16 nameLength = (uint16)(file[at + 8] | (file[at + 9] << 8));
			swap_word(&file, at);     // id
			swap_word(&file, at + 4); // index
			std::swap(file[at + 8], file[at + 9]);
			at += 10 + nameLength;
			if (separator(at)) {
				at += 8;
				break;
			}
		}
	}
	if (marker) {
		// The checksum sums the table's bytes read big-endian; stored in
		// the block's order.
		uint32 sum = 0;
		const size_t start = block + infoOffset;
		size_t i = start;
		for (; i + 4 <= at; i += 4)
			sum += ((uint32)file[i] << 24) | ((uint32)file[i + 1] << 16) |
			       ((uint32)file[i + 2] << 8) | file[i + 3];
		uint32 rest = 0;
		for (; i < at; i++)
			rest = (rest << 8) | file[i];
		sum += rest;
		for (int k = 0; k < 4; k++)
			file[at + k] = (uint8)(sum >> (24 - 8 * k));
	}
	return file;
}

struct Listed {
	std::vector<std::string> rows;
	std::vector<std::vector<uint8>> data;
};

Listed list_all(BResources& resources)
{
	Listed listed;
	listed.rows = listing(resources);
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		const uint8* bytes = (const uint8*)resources.LoadResource(type, id, &size);
		listed.data.emplace_back(bytes, bytes + size);
	}
	return listed;
}

} // namespace

TEST(BResourcesBigEndian, PowerPCFilesReadBackAndKeepTheirOrderWhenWritten)
{
	for (const char* sample : {"Thesaurus.rsrc", "MediaPlayer.rsrc", "Clock.rsrc"}) {
		SCOPED_TRACE(sample);
		const std::string original = sample_path(sample);
		if (!file_exists(original))
			GTEST_SKIP() << "the resource samples are not there (" << original << ")";
		TempDir dir;
		const std::string path = dir.File("ppc.rsrc");
		write_bytes(path, big_endian_copy(read_bytes(original)));
		ASSERT_EQ(read_bytes(path)[4], 0x44) << "the copy starts with the swapped magic";

		BFile little(original.c_str(), B_READ_ONLY);
		BResources expected(&little);
		ASSERT_EQ(expected.InitCheck(), B_OK);
		const Listed want = list_all(expected);
		{
			BResources big(path.c_str());
			ASSERT_EQ(big.InitCheck(), B_OK);
			const Listed got = list_all(big);
			EXPECT_EQ(want.rows, got.rows);
			EXPECT_EQ(want.data, got.data);
			ASSERT_EQ(big.AddResource('NEW ', 7, "added", 5, "new one"), B_OK);
			ASSERT_EQ(big.Sync(), B_OK);
		}
		const std::vector<uint8> written = read_bytes(path);
		const uint8 bigMagic[4] = {0x44, 0x4F, 0x10, 0x00};
		EXPECT_EQ(0, memcmp(written.data() + 4, bigMagic, 4));
		BResources again(path.c_str());
		ASSERT_EQ(again.InitCheck(), B_OK);
		Listed back = list_all(again);
		ASSERT_EQ(back.rows.size(), want.rows.size() + 1);
		EXPECT_EQ(back.rows.back(), "NEW  7 new one 5");
		back.rows.pop_back();
		back.data.pop_back();
		EXPECT_EQ(want.rows, back.rows);
		EXPECT_EQ(want.data, back.data);
	}
}

TEST(BResourcesErrors, AnObjectSetToNoFileCollectsResourcesForWriteTo)
{
	TempDir dir;
	BFile missing(dir.File("missing/file").c_str(), B_READ_ONLY);
	BResources fromMissing;
	EXPECT_EQ(missing.InitCheck(), fromMissing.SetTo(&missing));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fromMissing.InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fromMissing.AddResource('AAAA', 1, "x", 1));
	BResources none;
	EXPECT_EQ(B_BAD_VALUE, none.SetTo((const BFile*)NULL));

	const std::string sourcePath = dir.File("source.rsrc");
	{
		BResources source(sourcePath.c_str(), true);
		ASSERT_EQ(B_OK, source.AddResource('SRC ', 2, "from", 4, "merged"));
	}
	BResources unset;
	EXPECT_EQ(B_NO_INIT, unset.InitCheck());
	EXPECT_EQ(B_OK, unset.AddResource('AAAA', 1, "x", 1, "added"));
	BFile source(sourcePath.c_str(), B_READ_ONLY);
	EXPECT_EQ(B_OK, unset.MergeFrom(&source));
	EXPECT_TRUE(unset.HasResource('SRC ', 2));

	const std::string targetPath = dir.File("target.rsrc");
	BFile target(targetPath.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(B_OK, unset.WriteTo(&target));
	EXPECT_EQ(B_OK, unset.InitCheck());
	// The object now stands for the file it wrote.
	EXPECT_TRUE(unset.File() == target);
	ASSERT_EQ(B_OK, unset.AddResource('LATE', 3, "y", 1));
	ASSERT_EQ(B_OK, unset.Sync());
	BResources written(targetPath.c_str());
	EXPECT_EQ((std::vector<std::string>{"AAAA 1 added 1", "SRC  2 merged 4", "LATE 3  1"}),
	          listing(written));
}
