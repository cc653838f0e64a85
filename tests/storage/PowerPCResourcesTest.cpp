// Resources of the PowerPC release: its resource files ("Joy!resf", a
// big-endian block at 40) and resources after a PEF container, read by
// BResources, rlist and rc -d, and written back in their own order.
#include "PefImage.h"
#include "StorageTestSupport.h"

#include <File.h>
#include <Resources.h>

#include "storage/private/ResourceFormat.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

using namespace storage_test;
namespace RF = BPrivate::ResourceFormat;

namespace {

std::string ppc_sample(const std::string& name)
{
	return std::string(KESTO_SAMPLES_DIR) + "/rsrc-ppc/" + name;
}

#define SKIP_WITHOUT_PPC_SAMPLES()                                                                 \
	do {                                                                                           \
		if (!file_exists(ppc_sample("HelloWorld.rsrc")))                                           \
			GTEST_SKIP() << "the PowerPC samples are not at " KESTO_SAMPLES_DIR "/rsrc-ppc";       \
	} while (0)

struct Resource {
	const char* type;
	int32 id;
	const char* name;
	size_t size;
	size_t fileOffset;
};

struct PpcSample {
	const char* file;
	std::vector<Resource> resources; // in index order
};

// What the samples' README lists, leftovers left out as the reader drops them.
const std::vector<PpcSample>& ppc_samples()
{
	static const std::vector<PpcSample> samples = {
	    {"HelloWorld.rsrc",
	     {{"MIMS", 1, "BEOS:APP_SIG", 38, 2004},
	      {"APPV", 1, "BEOS:APP_VERSION", 680, 2042},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024, 2722},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256, 3746},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4, 4002}}},
	    {"MenuWorld.rsrc",
	     {{"MSGG", 1, "BEOS:FILE_TYPES", 18, 2038},
	      {"ICON", 0, "BEOS:L:application/x-person", 1024, 2736},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024, 3760},
	      {"MICN", 0, "BEOS:M:application/x-person", 256, 4784},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256, 5040},
	      {"MIMS", 1, "BEOS:APP_SIG", 34, 2004},
	      {"APPV", 1, "BEOS:APP_VERSION", 680, 2056},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4, 5613}}},
	    {"People.rsrc",
	     {{"MIMS", 1, "BEOS:APP_SIG", 26, 2004},
	      {"MSGG", 1, "BEOS:FILE_TYPES", 62, 2030},
	      {"APPV", 1, "BEOS:APP_VERSION", 680, 2092},
	      {"ICON", 101, "BEOS:L:STD_ICON", 1024, 2772},
	      {"MICN", 101, "BEOS:M:STD_ICON", 256, 3796},
	      {"APPF", 1, "BEOS:APP_FLAGS", 4, 4052}}},
	};
	return samples;
}

std::vector<RF::ResourceItem> items_of(const PpcSample& sample, const std::vector<uint8>& file)
{
	std::vector<RF::ResourceItem> items;
	for (const Resource& r : sample.resources) {
		RF::ResourceItem item;
		item.type = code(r.type);
		item.id = r.id;
		item.name = r.name;
		item.data.assign(file.begin() + r.fileOffset, file.begin() + r.fileOffset + r.size);
		items.push_back(item);
	}
	return items;
}

std::vector<RF::ResourceItem> read_items(const std::string& path, RF::Location* location)
{
	const std::vector<uint8> bytes = read_bytes(path);
	RF::MemorySource source(bytes.data(), bytes.size());
	std::vector<RF::ResourceItem> items;
	std::string why;
	EXPECT_EQ(B_OK, RF::read_resources(source, location, &items, &why)) << path << ": " << why;
	return items;
}

std::vector<RF::ResourceItem> through_bresources(const std::string& path)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources(&file);
	EXPECT_EQ(B_OK, resources.InitCheck()) << path;
	std::vector<RF::ResourceItem> items;
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		RF::ResourceItem item;
		item.type = type;
		item.id = id;
		item.name = name != NULL ? name : "";
		const uint8* data = (const uint8*)resources.LoadResource(type, id, &size);
		item.data.assign(data, data + size);
		items.push_back(item);
	}
	return items;
}

void expect_same(const std::vector<RF::ResourceItem>& want,
                 const std::vector<RF::ResourceItem>& got)
{
	ASSERT_EQ(want.size(), got.size());
	for (size_t i = 0; i < want.size(); i++) {
		EXPECT_EQ(want[i].type, got[i].type) << i;
		EXPECT_EQ(want[i].id, got[i].id) << i;
		EXPECT_EQ(want[i].name, got[i].name) << i;
		EXPECT_EQ(want[i].data, got[i].data) << i;
	}
}

// rlist's lines for items, and rc -d's definition compiled again.
void expect_tools_read(const std::string& path, const std::vector<RF::ResourceItem>& want,
                       const char* container)
{
	if (!file_exists(tool("rlist")) || !file_exists(tool("rc")))
		return;
	const CommandResult listed = run(tool("rlist") + " '" + path + "'");
	ASSERT_EQ(0, listed.exitStatus) << listed.output;
	const std::vector<std::string> lines = lines_of(listed.output);
	ASSERT_EQ(want.size() + 2, lines.size()) << listed.output;
	EXPECT_EQ(std::string(container) + ", " + std::to_string(want.size()) + " resources", lines[0]);
	for (size_t i = 0; i < want.size(); i++)
		EXPECT_NE(std::string::npos, lines[i + 2].find("\"" + want[i].name + "\"")) << lines[i + 2];

	TempDir dir;
	const std::string definition = dir.File("back.rdef");
	const std::string compiled = dir.File("back.rsrc");
	CommandResult result = run(tool("rc") + " -d -o '" + definition + "' '" + path + "'");
	ASSERT_EQ(0, result.exitStatus) << result.output;
	result = run(tool("rc") + " -o '" + compiled + "' '" + definition + "'");
	ASSERT_EQ(0, result.exitStatus) << result.output;
	RF::Location location;
	expect_same(want, read_items(compiled, &location));
}

} // namespace

TEST(PowerPCResources, EverySampleReadsAsItsReadmeSays)
{
	SKIP_WITHOUT_PPC_SAMPLES();
	for (const PpcSample& sample : ppc_samples()) {
		SCOPED_TRACE(sample.file);
		const std::string path = ppc_sample(sample.file);
		const std::vector<RF::ResourceItem> want = items_of(sample, read_bytes(path));
		RF::Location location;
		expect_same(want, read_items(path, &location));
		EXPECT_EQ(RF::kPowerPCResourceFile, location.container);
		EXPECT_TRUE(location.bigEndian);
		EXPECT_EQ(40u, location.blockOffset);
		expect_same(want, through_bresources(path));
		expect_tools_read(path, want, "PowerPC resource file");
	}
}

TEST(PowerPCResources, AResourceFileKeepsItsHeaderAndOrderWhenWritten)
{
	SKIP_WITHOUT_PPC_SAMPLES();
	TempDir dir;
	const std::string path = dir.File("People.rsrc");
	const std::vector<uint8> original = read_bytes(ppc_sample("People.rsrc"));
	write_bytes(path, original);
	chmod(path.c_str(), 0644);
	std::vector<RF::ResourceItem> want = items_of(ppc_samples()[2], original);
	{
		BResources resources(path.c_str());
		ASSERT_EQ(B_OK, resources.InitCheck());
		ASSERT_EQ(B_OK, resources.AddResource('NEW ', 7, "added", 5, "new one"));
		ASSERT_EQ(B_OK, resources.Sync());
	}
	RF::ResourceItem added;
	added.type = 'NEW ';
	added.id = 7;
	added.name = "new one";
	added.data = {'a', 'd', 'd', 'e', 'd'};
	want.push_back(added);
	const std::vector<uint8> written = read_bytes(path);
	ASSERT_GE(written.size(), 44u);
	EXPECT_EQ(0, memcmp(written.data(), original.data(), 40)) << "the 40-byte header stays";
	const uint8 bigMagic[4] = {0x44, 0x4F, 0x10, 0x00};
	EXPECT_EQ(0, memcmp(written.data() + 40, bigMagic, 4));
	RF::Location location;
	expect_same(want, read_items(path, &location));
	EXPECT_TRUE(location.bigEndian);
}

namespace {

std::vector<RF::ResourceItem> pef_items()
{
	std::vector<RF::ResourceItem> items(3);
	items[0].type = 'MIMS';
	items[0].id = 1;
	items[0].name = "BEOS:APP_SIG";
	const char signature[] = "application/x-vnd.kesto-pef";
	items[0].data.assign(signature, signature + sizeof(signature));
	items[1].type = 'APPF';
	items[1].id = 1;
	items[1].name = "BEOS:APP_FLAGS";
	items[1].data = {0, 0, 0, 1};
	items[2].type = 'MICN';
	items[2].id = 101;
	items[2].name = "BEOS:M:STD_ICON";
	items[2].data.assign(256, 0x3F);
	return items;
}

// A PEF image with a block after it, placed as asked.
std::vector<uint8> pef_with_block(size_t padTo, bool resfHeader, bool bigEndian, size_t* imageEnd)
{
	std::vector<uint8> file = pef_image::sample(imageEnd);
	while (file.size() % padTo != 0)
		file.push_back(0);
	if (resfHeader) {
		const char header[40] = "Joy!resf";
		file.insert(file.end(), header, header + 40);
	}
	std::vector<uint8> block;
	EXPECT_EQ(B_OK, RF::build_block(pef_items(), &block, bigEndian));
	file.insert(file.end(), block.begin(), block.end());
	return file;
}

} // namespace

TEST(PefResources, ABlockAfterAPefImageIsFoundWhereverItStarts)
{
	struct {
		const char* what;
		size_t padTo;
		bool resfHeader;
		bool bigEndian;
	} cases[] = {
	    {"at the end rounded to 32, big-endian", 32, false, true},
	    {"at the very end", 1, false, true},
	    {"at the end rounded to 8, little-endian", 8, false, false},
	    {"after a resource file header", 32, true, true},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		TempDir dir;
		const std::string path = dir.File("app");
		size_t imageEnd = 0;
		write_bytes(path, pef_with_block(c.padTo, c.resfHeader, c.bigEndian, &imageEnd));
		RF::Location location;
		expect_same(pef_items(), read_items(path, &location));
		EXPECT_EQ(RF::kPefFile, location.container);
		EXPECT_EQ((uint64)imageEnd, location.imageEnd);
		EXPECT_EQ(c.bigEndian, location.bigEndian);
		expect_same(pef_items(), through_bresources(path));
		expect_tools_read(path, pef_items(), "PEF file");
	}
}

TEST(PefResources, WritingKeepsTheImageAndAPefWithoutABlockGetsOne)
{
	TempDir dir;
	size_t imageEnd = 0;
	const std::vector<uint8> image = pef_image::sample(&imageEnd);
	ASSERT_EQ(imageEnd, image.size());
	ASSERT_NE(0u, imageEnd % 32) << "the sample's end must need rounding";

	const std::string bare = dir.File("bare");
	write_bytes(bare, image);
	{
		BResources resources(bare.c_str());
		ASSERT_EQ(B_OK, resources.InitCheck());
		EXPECT_FALSE(resources.HasResource('MIMS', 1));
		for (const RF::ResourceItem& item : pef_items()) {
			ASSERT_EQ(B_OK, resources.AddResource(item.type, item.id, item.data.data(),
			                                      item.data.size(), item.name.c_str()));
		}
	}
	std::vector<uint8> written = read_bytes(bare);
	EXPECT_EQ(0, memcmp(written.data(), image.data(), image.size()));
	RF::Location location;
	expect_same(pef_items(), read_items(bare, &location));
	EXPECT_EQ((imageEnd + 31) / 32 * 32, location.blockOffset);

	// A big-endian block after a header is rewritten there, in its order.
	const std::string withHeader = dir.File("with-header");
	write_bytes(withHeader, pef_with_block(32, true, true, &imageEnd));
	{
		BResources resources(withHeader.c_str());
		ASSERT_EQ(B_OK, resources.RemoveResource('APPF', 1));
	}
	std::vector<RF::ResourceItem> want = pef_items();
	want.erase(want.begin() + 1);
	expect_same(want, read_items(withHeader, &location));
	EXPECT_TRUE(location.bigEndian);
	written = read_bytes(withHeader);
	EXPECT_EQ(0, memcmp(written.data() + location.blockOffset - 40, "Joy!resf", 8));

	// Bytes after the image that are no block are damage, said so.
	const std::string junk = dir.File("junk");
	std::vector<uint8> bytes = image;
	bytes.resize(bytes.size() + 300, 0x5A);
	write_bytes(junk, bytes);
	RF::MemorySource source(bytes.data(), bytes.size());
	std::vector<RF::ResourceItem> items;
	std::string why;
	EXPECT_EQ(B_BAD_DATA, RF::read_resources(source, &location, &items, &why));
	EXPECT_NE(std::string::npos, why.find("PEF")) << why;
}

TEST(PefResources, DamagedContainersGiveAStatus)
{
	const std::vector<uint8> good = pef_image::sample();
	struct {
		const char* what;
		void (*damage)(std::vector<uint8>*);
		status_t status;
	} cases[] = {
	    {"a section past the file",
	     [](std::vector<uint8>* b) { pef_image::put_be32(b, 40 + 20, 0x7FFFFF00); }, B_BAD_DATA},
	    {"a section too long",
	     [](std::vector<uint8>* b) { pef_image::put_be32(b, 40 + 16, 0x7FFFFF00); }, B_BAD_DATA},
	    {"more section headers than bytes", [](std::vector<uint8>* b) { (*b)[32] = 0x7F; },
	     B_BAD_DATA},
	    {"a name that never ends",
	     [](std::vector<uint8>* b) { pef_image::put_be32(b, 40, 0x7FFFFFF0); }, B_BAD_DATA},
	    {"cut inside its header", [](std::vector<uint8>* b) { b->resize(30); }, B_BAD_TYPE},
	    {"Joy! but neither resf nor peff",
	     [](std::vector<uint8>* b) { memcpy(b->data() + 4, "abcd", 4); }, B_BAD_TYPE},
	};
	for (auto& c : cases) {
		std::vector<uint8> bytes = good;
		c.damage(&bytes);
		RF::MemorySource source(bytes.data(), bytes.size());
		RF::Location location;
		std::vector<RF::ResourceItem> items;
		std::string why;
		EXPECT_EQ(c.status, RF::read_resources(source, &location, &items, &why)) << c.what;
		EXPECT_FALSE(why.empty()) << c.what;
	}
}
