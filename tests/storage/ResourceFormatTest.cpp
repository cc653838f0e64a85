// The resource format: the platform's own files read as their README lists
// them, damaged files refused with a status, blocks written the platform's
// way, and blocks attached to ELF files.

#include "StorageTestSupport.h"

#include <Resources.h>

#include "storage/private/ResourceFormat.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

using namespace storage_test;
namespace RF = BPrivate::ResourceFormat;

namespace {

struct Expected {
	const char* type;
	int32 id;
	const char* name;
	size_t size; // 0: not checked
};

struct SampleCase {
	const char* file;
	RF::Container container;
	std::vector<Expected> resources;
};

const std::vector<SampleCase>& sample_cases()
{
	static const std::vector<SampleCase> cases = {
	    {"Thesaurus.rsrc",
	     RF::kResourceFile,
	     {{"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"MIMS", 1, "BEOS:APP_SIG", 31},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    {"codycam.rsrc",
	     RF::kResourceFile,
	     {{"MSGG", 1, "BEOS:FILE_TYPES", 18},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"MIMS", 1, "BEOS:APP_SIG", 29},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    {"MediaPlayer.rsrc",
	     RF::kResourceFile,
	     {{"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"ICON", 0, "BEOS:L:video", 1024},
	      {"ICON", 1, "BEOS:L:video/quicktime", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"MICN", 0, "BEOS:M:video", 256},
	      {"MICN", 1, "BEOS:M:video/quicktime", 256},
	      {"MIMS", 1, "BEOS:APP_SIG", 33},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 87},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    {"xmas_x86.rsrc",
	     RF::kResourceFile,
	     {{"bits", 666, "xmas_bmap", 47687},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 18},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"MIMS", 1, "BEOS:APP_SIG", 26},
	      {"APPV", 1, "BEOS:APP_VERSION", 680}}},
	    // No end marker, data 4 bytes later, types listed out of index order.
	    {"Clock.rsrc",
	     RF::kResourceFile,
	     {{"PICT", 13, "picture", 0},
	      {"PICT", 12, "picture", 0},
	      {"PICT", 11, "picture", 0},
	      {"PICT", 10, "picture", 0},
	      {"PICT", 9, "picture", 0},
	      {"PICT", 8, "picture", 0},
	      {"PICT", 7, "picture", 0},
	      {"PICT", 6, "picture", 0},
	      {"PICT", 5, "picture", 0},
	      {"PICT", 4, "picture", 0},
	      {"MIMS", 1, "BEOS:APP_SIG", 33},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 18},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 1, "center", 256},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    // The header says 3; index entry 3 has no info.
	    {"CDButton.rsrc",
	     RF::kResourceFile,
	     {{"MIMS", 1, "BEOS:APP_SIG", 30},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 18},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    // "RSy!": read, by our tolerant policy on the magic's last two bytes.
	    {"Indexer.rsrc",
	     RF::kResourceFile,
	     {{"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"MIMS", 1, "BEOS:APP_SIG", 32},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 62},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	    {"GLTeapot-elf-block.bin",
	     RF::kBareBlock,
	     {{"MIMS", 1, "BEOS:APP_SIG", 26},
	      {"MIMS", 2, "BEOS:TYPE", 35},
	      {"APPV", 1, "BEOS:APP_VERSION", 680},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4}}},
	};
	return cases;
}

status_t read_path(const std::string& path, RF::Location* location,
                   std::vector<RF::ResourceItem>* items, std::string* why = NULL)
{
	const std::vector<uint8> bytes = read_bytes(path);
	RF::MemorySource source(bytes.data(), bytes.size());
	return RF::read_resources(source, location, items, why);
}

// A block like kestovar's, to damage.
std::vector<RF::ResourceItem> sample_items()
{
	std::vector<RF::ResourceItem> items(3);
	items[0].type = 'APPF';
	items[0].id = 1;
	items[0].name = "BEOS:APP_FLAGS";
	items[0].data = {0, 0, 0, 0};
	items[1].type = 'MIMS';
	items[1].id = 1;
	items[1].name = "BEOS:APP_SIG";
	const char* signature = "application/x-vnd.test";
	items[1].data.assign(signature, signature + strlen(signature) + 1);
	items[2].type = 'MIMS';
	items[2].id = 2;
	items[2].data = {1, 2, 3};
	return items;
}

std::vector<uint8> sample_block()
{
	std::vector<uint8> block;
	EXPECT_EQ(RF::build_block(sample_items(), &block), B_OK);
	return block;
}

} // namespace

TEST(ResourceSamples, EverySampleListsAsItsReadmeSays)
{
	SKIP_WITHOUT_SAMPLES();
	for (const SampleCase& sample : sample_cases()) {
		SCOPED_TRACE(sample.file);
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		std::string why;
		ASSERT_EQ(read_path(sample_path(sample.file), &location, &items, &why), B_OK) << why;
		EXPECT_EQ(location.container, sample.container);
		ASSERT_EQ(items.size(), sample.resources.size());
		for (size_t i = 0; i < items.size(); i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(items[i].type, code(sample.resources[i].type));
			EXPECT_EQ(items[i].id, sample.resources[i].id);
			EXPECT_EQ(items[i].name, sample.resources[i].name);
			if (sample.resources[i].size != 0) {
				EXPECT_EQ(items[i].data.size(), sample.resources[i].size);
			}
		}
	}
}

TEST(ResourceSamples, BResourcesReadsEverySampleAndFindsByTypeAndName)
{
	SKIP_WITHOUT_SAMPLES();
	for (const SampleCase& sample : sample_cases()) {
		SCOPED_TRACE(sample.file);
		BFile file(sample_path(sample.file).c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		int32 count = 0;
		type_code type;
		int32 id;
		const char* name;
		size_t size;
		while (resources.GetResourceInfo(count, &type, &id, &name, &size))
			count++;
		EXPECT_EQ((size_t)count, sample.resources.size());
		const Expected& first = sample.resources[0];
		size_t loaded = 0;
		EXPECT_NE(resources.LoadResource(code(first.type), first.name, &loaded), nullptr);
		EXPECT_TRUE(resources.HasResource(code(first.type), first.id));
	}
}

TEST(ResourceSamples, SignaturesReadBackAsTheirText)
{
	SKIP_WITHOUT_SAMPLES();
	BResources thesaurus(sample_path("Thesaurus.rsrc").c_str());
	size_t size = 0;
	const char* signature = (const char*)thesaurus.LoadResource('MIMS', "BEOS:APP_SIG", &size);
	ASSERT_NE(signature, nullptr);
	EXPECT_EQ(size, 31u);
	EXPECT_STREQ(signature, "application/x-vnd.Be.Thesaurus");

	BResources teapot(sample_path("GLTeapot-elf-block.bin").c_str());
	const char* type = (const char*)teapot.LoadResource('MIMS', 2, &size);
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(std::string(type, size), std::string("application/x-vnd.Be-elfexecutable", 35));

	// The first of several resources of one name, in index order.
	BResources clock(sample_path("Clock.rsrc").c_str());
	int32 id = 0;
	ASSERT_TRUE(clock.GetResourceInfo('PICT', "picture", &id, &size));
	EXPECT_EQ(id, 13);
}

TEST(ResourceWriter, RewritesACleanPlatformFileByteForByte)
{
	SKIP_WITHOUT_SAMPLES();
	// Thesaurus.rsrc was written the way current writers write: the same
	// resources give the same bytes, the filler pattern and checksum
	// included.
	for (const char* name : {"Thesaurus.rsrc", "codycam.rsrc", "MediaPlayer.rsrc"}) {
		SCOPED_TRACE(name);
		const std::vector<uint8> original = read_bytes(sample_path(name));
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		ASSERT_EQ(read_path(sample_path(name), &location, &items), B_OK);
		std::vector<uint8> rebuilt;
		ASSERT_EQ(RF::build_resource_file(items, &rebuilt), B_OK);
		EXPECT_EQ(rebuilt, original);
	}
}

TEST(ResourceWriter, LaysOutTheBlockAsThePlatformDoes)
{
	const std::vector<uint8> block = sample_block();
	EXPECT_EQ(word_at(block, 0), 0x444F1000u);
	EXPECT_EQ(word_at(block, 4), 3u);
	EXPECT_EQ(word_at(block, 8), 0x44u);
	EXPECT_EQ(word_at(block, 12), 0x44u + 0x600u);
	for (size_t o = 16; o < 68; o += 4)
		EXPECT_EQ(word_at(block, o), 0u);
	// The index header names itself and the unknown section.
	EXPECT_EQ(word_at(block, 0x44), 0x44u);
	EXPECT_EQ(word_at(block, 0x48), 0x600u);
	EXPECT_EQ(word_at(block, 0x50), 0x644u);
	EXPECT_EQ(word_at(block, 0x54), 0x168u);
	// First data right after the unknown section.
	EXPECT_EQ(word_at(block, 0x44 + 132), 1964u);
	// An empty slot after the last entry, in the pattern.
	const size_t empty = 0x44 + 132 + 3 * 12;
	EXPECT_EQ(word_at(block, empty), 0u);
	EXPECT_EQ(word_at(block, empty + 4), 0xFFFFFFFFu);
	EXPECT_EQ(word_at(block, empty + 8), 0x3E9u);
	// The end marker: checksum, 0.
	EXPECT_EQ(word_at(block, block.size() - 4), 0u);
	const uint32 infoOffset = word_at(block, 0x44 + 4 * 30);
	EXPECT_EQ(word_at(block, block.size() - 8),
	          RF::info_table_checksum(block.data() + infoOffset, block.size() - 8 - infoOffset));
}

TEST(ResourceWriter, TheEmptyTableIsASeparatorAndItsChecksum)
{
	std::vector<uint8> block;
	ASSERT_EQ(RF::build_block({}, &block), B_OK);
	ASSERT_GE(block.size(), 16u);
	EXPECT_EQ(word_at(block, block.size() - 16), 0xFFFFFFFFu);
	EXPECT_EQ(word_at(block, block.size() - 12), 0xFFFFFFFFu);
	EXPECT_EQ(word_at(block, block.size() - 8), 0xFFFFFFFEu);
	std::vector<RF::ResourceItem> items(1);
	EXPECT_EQ(RF::parse_block(block.data(), block.size(), &items), B_OK);
	EXPECT_TRUE(items.empty());
}

TEST(ResourceWriter, ManyResourcesGrowTheIndexSectionInSteps)
{
	std::vector<RF::ResourceItem> items(200);
	for (size_t i = 0; i < items.size(); i++) {
		items[i].type = i < 100 ? 'AAAA' : 'BBBB';
		items[i].id = (int32)i;
		items[i].name = i % 2 ? "odd" : "";
		items[i].data.assign(i, (uint8)i);
	}
	std::vector<uint8> block;
	ASSERT_EQ(RF::build_block(items, &block), B_OK);
	EXPECT_EQ(word_at(block, 12), 0x44u + 2 * 0x600u);
	std::vector<RF::ResourceItem> back;
	ASSERT_EQ(RF::parse_block(block.data(), block.size(), &back), B_OK);
	ASSERT_EQ(back.size(), items.size());
	for (size_t i = 0; i < items.size(); i++) {
		EXPECT_EQ(back[i].type, items[i].type);
		EXPECT_EQ(back[i].id, items[i].id);
		EXPECT_EQ(back[i].name, items[i].name);
		EXPECT_EQ(back[i].data, items[i].data);
	}
}

// #pragma mark - Damaged files

namespace {

struct Damage {
	const char* what;
	// Changes a good resource file ("RS\0\0" then the block).
	void (*apply)(std::vector<uint8>* file);
	status_t expected;
};

const size_t kBlock = 4; // the block's offset in a resource file

size_t info_offset(const std::vector<uint8>& file)
{
	return kBlock + word_at(file, kBlock + 0x44 + 4 * 30);
}

const std::vector<Damage>& damages()
{
	static const std::vector<Damage> cases = {
	    {"wrong file magic", [](std::vector<uint8>* f) { (*f)[0] = 'X'; }, B_BAD_TYPE},
	    {"wrong block magic", [](std::vector<uint8>* f) { (*f)[kBlock] ^= 0x01; }, B_BAD_TYPE},
	    // The magic says big-endian, the words that follow are not.
	    {"big-endian magic over little-endian words",
	     [](std::vector<uint8>* f) {
		     const uint8 swapped[4] = {0x44, 0x4F, 0x10, 0x00};
		     memcpy(f->data() + kBlock, swapped, 4);
	     },
	     B_BAD_DATA},
	    {"index section not at 0x44", [](std::vector<uint8>* f) { set_word(f, kBlock + 8, 0x48); },
	     B_BAD_DATA},
	    {"admin size not a multiple of 0x600",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 12, 0x44 + 0x500); }, B_BAD_DATA},
	    {"admin size past the block",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 12, 0x44 + 0x600 * 1000); }, B_BAD_DATA},
	    {"index header size differs",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 4, 0xC00); }, B_BAD_DATA},
	    {"index header's own offset wrong",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44, 0x40); }, B_BAD_DATA},
	    {"unknown section size wrong",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 16, 0x100); }, B_BAD_DATA},
	    {"info table past the end",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 4 * 30, 0x7FFFFFF0); },
	     B_BAD_DATA},
	    {"info table size past the end",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 4 * 31, 0xFFFFFFF0); },
	     B_BAD_DATA},
	    {"info table inside the admin section",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 4 * 30, 0x100); }, B_BAD_DATA},
	    {"entry data past the end",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 132 + 4, 0x10000000); },
	     B_BAD_DATA},
	    {"entry offset past the end",
	     [](std::vector<uint8>* f) { set_word(f, kBlock + 0x44 + 132, 0x7FFFFFF0); }, B_BAD_DATA},
	    {"truncated name",
	     [](std::vector<uint8>* f) {
		     // First info: type, id, index, name length.
		     const size_t at = info_offset(*f) + 12;
		     (*f)[at] = 0xFF;
		     (*f)[at + 1] = 0xFF;
	     },
	     B_BAD_DATA},
	    {"bad checksum",
	     [](std::vector<uint8>* f) { set_word(f, f->size() - 8, word_at(*f, f->size() - 8) + 1); },
	     B_BAD_DATA},
	    {"changed name under the checksum",
	     [](std::vector<uint8>* f) { (*f)[info_offset(*f) + 14] ^= 0x20; }, B_BAD_DATA},
	    {"block past the end of the file",
	     [](std::vector<uint8>* f) { f->resize(f->size() - 100); }, B_BAD_DATA},
	    {"cut inside the header", [](std::vector<uint8>* f) { f->resize(30); }, B_BAD_DATA},
	    {"only the file magic", [](std::vector<uint8>* f) { f->resize(4); }, B_BAD_DATA},
	    {"too short for a magic", [](std::vector<uint8>* f) { f->resize(2); }, B_BAD_TYPE},
	    {"info table ends inside a type block",
	     [](std::vector<uint8>* f) {
		     // Drop the end marker and the last separator but keep the
		     // table's size pointing at the end.
		     f->resize(f->size() - 16);
		     set_word(f, kBlock + 0x44 + 4 * 31, word_at(*f, kBlock + 0x44 + 4 * 31) - 16);
	     },
	     B_BAD_DATA},
	};
	return cases;
}

std::vector<uint8> good_file()
{
	std::vector<uint8> file;
	EXPECT_EQ(RF::build_resource_file(sample_items(), &file), B_OK);
	return file;
}

} // namespace

TEST(ResourceDamage, EachDamagedFileGivesItsStatus)
{
	TempDir dir;
	for (const Damage& damage : damages()) {
		SCOPED_TRACE(damage.what);
		std::vector<uint8> file = good_file();
		damage.apply(&file);

		RF::MemorySource source(file.data(), file.size());
		std::vector<RF::ResourceItem> items;
		std::string why;
		EXPECT_EQ(RF::read_resources(source, NULL, &items, &why), damage.expected);
		EXPECT_FALSE(why.empty());

		// The same through BResources, from a real file.
		const std::string path = dir.File("damaged.rsrc");
		write_bytes(path, file);
		BFile bfile(path.c_str(), B_READ_ONLY);
		BResources resources(&bfile);
		EXPECT_EQ(resources.InitCheck(), damage.expected);
		EXPECT_EQ(resources.LoadResource('APPF', 1, NULL), nullptr);

		// And rlist says so and fails.
		if (file_exists(tool("rlist"))) {
			const CommandResult listed = run(tool("rlist") + " '" + path + "'");
			EXPECT_EQ(listed.exitStatus, 1) << listed.output;
			EXPECT_NE(listed.output.find("damaged.rsrc"), std::string::npos) << listed.output;
		}
	}
}

TEST(ResourceDamage, AMissingEndMarkerIsAccepted)
{
	std::vector<uint8> file = good_file();
	file.resize(file.size() - 8);
	set_word(&file, kBlock + 0x44 + 4 * 31, word_at(file, kBlock + 0x44 + 4 * 31) - 8);
	RF::MemorySource source(file.data(), file.size());
	std::vector<RF::ResourceItem> items;
	EXPECT_EQ(RF::read_resources(source, NULL, &items), B_OK);
	EXPECT_EQ(items.size(), 3u);
}

TEST(ResourceDamage, InfosNamingNoEntryAreIgnoredAndEntriesWithoutInfoDropped)
{
	std::vector<uint8> file = good_file();
	// The first info (APPF) now names index 99: that info is ignored and
	// index entry 1 has no info left.
	set_word(&file, info_offset(file) + 8, 99);
	// Keep the checksum right so that only the index is at stake.
	const uint32 infoOffset = word_at(file, kBlock + 0x44 + 4 * 30);
	set_word(&file, file.size() - 8,
	         RF::info_table_checksum(file.data() + kBlock + infoOffset,
	                                 file.size() - 8 - kBlock - infoOffset));
	RF::MemorySource source(file.data(), file.size());
	std::vector<RF::ResourceItem> items;
	ASSERT_EQ(RF::read_resources(source, NULL, &items), B_OK);
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[0].type, (type_code)'MIMS');
}

TEST(ResourceDamage, AnEmptyFileHasNoResourcesAndOtherFilesAreNoContainers)
{
	TempDir dir;
	write_bytes(dir.File("empty"), {});
	BResources empty(dir.File("empty").c_str());
	EXPECT_EQ(empty.InitCheck(), B_OK);
	EXPECT_FALSE(empty.GetResourceInfo(0, NULL, NULL, NULL, NULL));

	write_text(dir.File("text"), "hello, this is text\n");
	BResources text(dir.File("text").c_str());
	EXPECT_EQ(text.InitCheck(), B_BAD_TYPE);

	BResources folder(dir.Path().c_str());
	EXPECT_NE(folder.InitCheck(), B_OK);
}

// #pragma mark - ELF files

namespace {

// A copy of a small real ELF executable of this machine.
std::string copy_true(const TempDir& dir, const char* name)
{
	const std::string path = dir.File(name);
	write_bytes(path, read_bytes("/bin/true"));
	chmod(path.c_str(), 0755);
	return path;
}

std::string write_definition(const TempDir& dir, const char* text)
{
	const std::string path = dir.File("test.rdef");
	write_text(path, text);
	return path;
}

} // namespace

TEST(ResourceElf, AttachingPutsTheBlockInASectionOfItsOwnAndReplacesIt)
{
	if (!file_exists("/bin/true") || !file_exists(tool("rc")))
		GTEST_SKIP() << "needs /bin/true and the rc tool";
	TempDir dir;
	const std::string program = copy_true(dir, "program");
	const std::string definition =
	    write_definition(dir, "resource app_signature \"application/x-vnd.test-elf\";\n"
	                          "resource app_flags B_MULTIPLE_LAUNCH;\n");
	CommandResult result = run(tool("rc") + " --attach " + program + " " + definition);
	ASSERT_EQ(result.exitStatus, 0) << result.output;

	const std::vector<uint8> bytes = read_bytes(program);
	RF::MemorySource source(bytes.data(), bytes.size());
	RF::Location location;
	std::vector<RF::ResourceItem> items;
	ASSERT_EQ(RF::read_resources(source, &location, &items), B_OK);
	EXPECT_EQ(location.container, RF::kElfFile);
	EXPECT_TRUE(location.inSection);
	EXPECT_EQ(location.blockOffset % 8, 0u);
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(std::string((const char*)items[0].data.data()), "application/x-vnd.test-elf");
	// The toolchain sees a well-formed file with the section in it.
	if (run("which readelf").exitStatus == 0) {
		CommandResult sections = run("readelf -W -S " + program);
		EXPECT_EQ(sections.exitStatus, 0) << sections.output;
		EXPECT_NE(sections.output.find(".be.rsrc"), std::string::npos) << sections.output;
		EXPECT_EQ(sections.output.find("readelf: Warning"), std::string::npos) << sections.output;
	}

	// The program still runs.
	EXPECT_EQ(run(program).exitStatus, 0);

	// Attaching the same again gives the same file: the section is replaced,
	// nothing added.
	ASSERT_EQ(run(tool("rc") + " --attach " + program + " " + definition).exitStatus, 0);
	EXPECT_TRUE(read_bytes(program) == bytes);

	write_definition(dir, "resource app_flags B_EXCLUSIVE_LAUNCH;\n");
	result = run(tool("rc") + " --attach " + program + " " + definition);
	ASSERT_EQ(result.exitStatus, 0) << result.output;
	EXPECT_LT(read_bytes(program).size(), bytes.size());
	{
		// Read only: a file open for writing cannot be run.
		BFile file(program.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		EXPECT_FALSE(resources.HasResource('MIMS', 1));
		size_t size = 0;
		const uint8* flags = (const uint8*)resources.LoadResource('APPF', 1, &size);
		ASSERT_NE(flags, nullptr);
		EXPECT_EQ(flags[0], 2);
	}
	EXPECT_EQ(run(program).exitStatus, 0);
}

TEST(ResourceElf, StripKeepsTheSectionAndDropsABlockAppendedAfterTheImage)
{
	if (!file_exists("/bin/true") || !file_exists(tool("rc")) || run("which strip").exitStatus != 0)
		GTEST_SKIP() << "needs /bin/true, strip and the rc tool";
	TempDir dir;
	const std::string program = copy_true(dir, "program");
	BResources plain(program.c_str());
	EXPECT_EQ(plain.InitCheck(), B_OK);
	EXPECT_FALSE(plain.GetResourceInfo(0, NULL, NULL, NULL, NULL));

	const std::string definition = write_definition(dir, "resource app_flags B_SINGLE_LAUNCH;\n");
	ASSERT_EQ(run(tool("rc") + " --attach " + program + " " + definition).exitStatus, 0);
	// strip as it is, and as Debian's dh_strip runs it on executables and on
	// shared objects.
	for (const char* strip :
	     {"strip", "strip --remove-section=.comment --remove-section=.note",
	      "strip --remove-section=.comment --remove-section=.note --strip-unneeded"}) {
		ASSERT_EQ(run(std::string(strip) + " " + program).exitStatus, 0) << strip;
		BResources stripped(program.c_str());
		EXPECT_EQ(stripped.InitCheck(), B_OK) << strip;
		EXPECT_TRUE(stripped.HasResource('APPF', 1)) << strip;
	}
	EXPECT_EQ(run(program).exitStatus, 0);

	// A file with the block after its image, as the platform's tools and
	// older builds attach it, is read; strip drops that block.
	const std::string old = copy_true(dir, "old");
	std::vector<uint8> bytes = read_bytes(old);
	RF::MemorySource source(bytes.data(), bytes.size());
	RF::Location location;
	ASSERT_EQ(RF::locate_block(source, &location), B_OK);
	std::vector<RF::ResourceItem> items(1);
	items[0].type = 'APPF';
	items[0].id = 1;
	items[0].data = {1, 0, 0, 0};
	std::vector<uint8> block;
	ASSERT_EQ(RF::build_block(items, &block), B_OK);
	bytes.resize(location.blockOffset, 0);
	bytes.insert(bytes.end(), block.begin(), block.end());
	write_bytes(old, bytes);
	{
		BResources appended(old.c_str());
		EXPECT_TRUE(appended.HasResource('APPF', 1));
	}
	ASSERT_EQ(run("strip " + old).exitStatus, 0);
	BResources stripped(old.c_str());
	EXPECT_EQ(stripped.InitCheck(), B_OK);
	EXPECT_FALSE(stripped.HasResource('APPF', 1));
}

TEST(ResourceElf, TheProgramsResourcesListTheSameAfterStrip)
{
	if (!file_exists(tool("kestovar")) || !file_exists(tool("rlist")) ||
	    run("which strip").exitStatus != 0)
		GTEST_SKIP() << "needs kestovar, rlist and strip";
	TempDir dir;
	const std::string program = dir.File("kestovar");
	write_bytes(program, read_bytes(tool("kestovar")));
	chmod(program.c_str(), 0755);
	const CommandResult before = run(tool("rlist") + " " + program);
	ASSERT_EQ(before.exitStatus, 0) << before.output;
	EXPECT_NE(before.output.find("\"BEOS:M:STD_ICON\""), std::string::npos) << before.output;
	ASSERT_EQ(run("strip --remove-section=.comment --remove-section=.note " + program).exitStatus,
	          0);
	EXPECT_LT(read_bytes(program).size(), read_bytes(tool("kestovar")).size());
	const CommandResult after = run(tool("rlist") + " " + program);
	EXPECT_EQ(after.exitStatus, 0) << after.output;
	EXPECT_EQ(after.output, before.output);
}

TEST(ResourceElf, JunkAfterTheImageIsDamageAndATruncatedElfToo)
{
	if (!file_exists("/bin/true"))
		GTEST_SKIP() << "needs /bin/true";
	std::vector<uint8> bytes = read_bytes("/bin/true");
	RF::MemorySource plain(bytes.data(), bytes.size());
	RF::Location location;
	ASSERT_EQ(RF::locate_block(plain, &location), B_OK);
	bytes.resize(location.blockOffset);
	for (int i = 0; i < 300; i++)
		bytes.push_back((uint8)i);
	RF::MemorySource junk(bytes.data(), bytes.size());
	std::vector<RF::ResourceItem> items;
	EXPECT_EQ(RF::read_resources(junk, NULL, &items), B_BAD_DATA);

	std::vector<uint8> cut = read_bytes("/bin/true");
	cut.resize(cut.size() / 2);
	RF::MemorySource truncated(cut.data(), cut.size());
	EXPECT_EQ(RF::read_resources(truncated, NULL, &items), B_BAD_DATA);
}

TEST(ResourceElf, AnElf32ImageTakesTheLargestSegmentAlignment)
{
	// A minimal ELF32 header with one segment aligned to 0x1000, like the
	// platform's executables: the block after it starts at a page boundary.
	std::vector<uint8> file(52 + 32, 0);
	memcpy(file.data(), "\177ELF", 4);
	file[4] = 1; // ELFCLASS32
	file[5] = 1; // little-endian
	file[6] = 1;
	set_word(&file, 28, 52); // e_phoff
	file[42] = 32;           // e_phentsize
	file[44] = 1;            // e_phnum
	set_word(&file, 52, 1);  // PT_LOAD
	set_word(&file, 52 + 4, 0);
	set_word(&file, 52 + 16, 100); // p_filesz
	set_word(&file, 52 + 28, 0x1000);
	file.resize(0x1000 + 8, 0);
	RF::MemorySource source(file.data(), file.size());
	RF::Location location;
	ASSERT_EQ(RF::locate_block(source, &location), B_OK);
	EXPECT_EQ(location.imageEnd, 100u);
	EXPECT_EQ(location.blockOffset, 0x1000u);
	EXPECT_TRUE(location.hasBlock);
}
