// BAppFileInfo on copies of a built program (this test binary carries
// kestovar's resources) and, read-only, on the platform's sample resource
// files.

#include "StorageTestSupport.h"
#include "TestEnv.h"

#include <AppFileInfo.h>
#include <Application.h>
#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace storage_test;

namespace {

// A copy of this program, executable, in a folder of its own.
class ProgramCopy : public ::testing::Test {
protected:
	void SetUp() override
	{
		fPath = fDir.File("program");
		write_bytes(fPath, read_bytes(own_path()));
		ASSERT_EQ(chmod(fPath.c_str(), 0755), 0);
	}

	std::vector<uint8> Resource(type_code type, const char* name)
	{
		BFile file(fPath.c_str(), B_READ_ONLY);
		BResources resources(&file);
		size_t size = 0;
		const void* data = resources.LoadResource(type, name, &size);
		if (data == NULL)
			return std::vector<uint8>();
		return std::vector<uint8>((const uint8*)data, (const uint8*)data + size);
	}

	// The MIME database the supported types reach is a private one.
	kesto::TestEnv fEnv;
	TempDir fDir;
	std::string fPath;
};

std::unique_ptr<BBitmap> icon_of(icon_size which, uint8 index)
{
	const float edge = which == B_LARGE_ICON ? 31 : 15;
	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, edge, edge), B_CMAP8));
	memset(icon->Bits(), index, (size_t)icon->BitsLength());
	return icon;
}

std::vector<std::string> types_of(const BMessage& message)
{
	std::vector<std::string> types;
	const char* type = NULL;
	for (int32 i = 0; message.FindString("types", i, &type) == B_OK; i++)
		types.push_back(type);
	return types;
}

} // namespace

TEST_F(ProgramCopy, ReadsTheRecordsTheProgramWasBuiltWith)
{
	BFile file(fPath.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	EXPECT_TRUE(info.IsUsingAttributes());
	EXPECT_TRUE(info.IsUsingResources());

	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.vwk-kestovar");
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.Be-elfexecutable");
	uint32 flags = 99;
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, (uint32)B_SINGLE_LAUNCH);

	version_info version;
	ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
	EXPECT_EQ(version.major, 0u);
	EXPECT_EQ(version.middle, 1u);
	EXPECT_EQ(version.variety, (uint32)B_APPV_ALPHA);
	EXPECT_EQ(version.internal, 3u);
	EXPECT_STREQ(version.short_info, "kesto*var v0.1a");
	ASSERT_EQ(info.GetVersionInfo(&version, B_SYSTEM_VERSION_KIND), B_OK);
	EXPECT_EQ(version.middle, 0u);
	EXPECT_STREQ(version.short_info, "");

	BMessage types;
	ASSERT_EQ(info.GetSupportedTypes(&types), B_OK);
	EXPECT_TRUE(types_of(types).empty());

	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	ASSERT_EQ(info.GetIcon(&large, B_LARGE_ICON), B_OK);
	EXPECT_EQ(std::vector<uint8>((uint8*)large.Bits(), (uint8*)large.Bits() + 1024),
	          Resource('ICON', "BEOS:L:STD_ICON"));
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(info.GetIcon(&mini, B_MINI_ICON), B_OK);
	EXPECT_EQ(std::vector<uint8>((uint8*)mini.Bits(), (uint8*)mini.Bits() + 256),
	          Resource('MICN', "BEOS:M:STD_ICON"));
	EXPECT_EQ(info.GetIconForType("text/plain", &mini, B_MINI_ICON), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(info.GetPreferredApp(text), B_ENTRY_NOT_FOUND);
}

TEST_F(ProgramCopy, WritesTheResourcesThePlatformReadsAndTheProgramStillRuns)
{
	{
		BFile file(fPath.c_str(), B_READ_WRITE);
		BAppFileInfo info(&file);
		info.SetInfoLocation(B_USE_RESOURCES);
		ASSERT_EQ(info.SetSignature("application/x-vnd.test-copy"), B_OK);
		ASSERT_EQ(info.SetAppFlags(B_EXCLUSIVE_LAUNCH | B_BACKGROUND_APP), B_OK);
		version_info system = {};
		system.major = 5;
		system.variety = B_APPV_FINAL;
		strcpy(system.short_info, "R5");
		ASSERT_EQ(info.SetVersionInfo(&system, B_SYSTEM_VERSION_KIND), B_OK);
		BMessage types;
		types.AddString("types", "text/plain");
		types.AddString("types", "image");
		ASSERT_EQ(info.SetSupportedTypes(&types), B_OK);
		ASSERT_EQ(info.SetIconForType("Text/Plain", icon_of(B_LARGE_ICON, 7).get(), B_LARGE_ICON),
		          B_OK);
		ASSERT_EQ(info.SetIconForType("text/plain", icon_of(B_MINI_ICON, 9).get(), B_MINI_ICON),
		          B_OK);
		ASSERT_EQ(info.SetIconForType("image/png", icon_of(B_MINI_ICON, 3).get(), B_MINI_ICON),
		          B_OK);
		ASSERT_EQ(info.SetIcon(icon_of(B_MINI_ICON, 5).get(), B_MINI_ICON), B_OK);
		// Only the resources were asked for.
		attr_info attr;
		EXPECT_NE(file.GetAttrInfo("BEOS:APP_SIG", &attr), B_OK);
	}

	// The records, as the platform's own readers find them: type, id, name.
	BFile resourceFile(fPath.c_str(), B_READ_ONLY);
	BResources resources(&resourceFile);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	struct Row {
		type_code type;
		const char* name;
		int32 id;
		size_t size;
	};
	const Row rows[] = {
	    {'MIMS', "BEOS:APP_SIG", 1, 28},        {'APPF', "BEOS:APP_FLAGS", 1, 4},
	    {'APPV', "BEOS:APP_VERSION", 1, 680},   {'MSGG', "BEOS:FILE_TYPES", 1, 0},
	    {'ICON', "BEOS:L:text/plain", 0, 1024}, {'MICN', "BEOS:M:text/plain", 0, 256},
	    {'MICN', "BEOS:M:image/png", 1, 256},   {'MICN', "BEOS:M:STD_ICON", 101, 256},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		int32 id = -1;
		size_t size = 0;
		ASSERT_TRUE(resources.GetResourceInfo(row.type, row.name, &id, &size));
		EXPECT_EQ(id, row.id);
		if (row.size != 0) {
			EXPECT_EQ(size, row.size);
		}
	}
	size_t size = 0;
	const uint8* flags = (const uint8*)resources.LoadResource('APPF', "BEOS:APP_FLAGS", &size);
	EXPECT_EQ(flags[0], B_EXCLUSIVE_LAUNCH | B_BACKGROUND_APP);
	// The application's record is kept when the system's is set.
	const uint8* version = (const uint8*)resources.LoadResource('APPV', "BEOS:APP_VERSION", &size);
	EXPECT_EQ(version[4], 1);
	EXPECT_STREQ((const char*)version + 20, "kesto*var v0.1a");
	EXPECT_EQ(version[340], 5);
	EXPECT_EQ(version[340 + 12], B_APPV_FINAL);
	EXPECT_STREQ((const char*)version + 340 + 20, "R5");

	// Read back through a new object.
	BFile file(fPath.c_str(), B_READ_ONLY);
	BAppFileInfo info(&file);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(info.GetIconForType("TEXT/plain", &mini, B_MINI_ICON), B_OK);
	EXPECT_EQ(((uint8*)mini.Bits())[100], 9);
	BMessage types;
	ASSERT_EQ(info.GetSupportedTypes(&types), B_OK);
	EXPECT_EQ(types_of(types), (std::vector<std::string>{"text/plain", "image"}));

	// The executable image is untouched: the copy still runs (out of the
	// tree, it is shown where the layer is).
	const CommandResult run_result =
	    run("LD_LIBRARY_PATH='" KESTO_LAYER_DIR "' '" + fPath + "' --gtest_list_tests");
	EXPECT_EQ(run_result.exitStatus, 0) << run_result.output;
	EXPECT_NE(run_result.output.find("ReadsTheRecordsTheProgramWasBuiltWith"), std::string::npos);
}

TEST_F(ProgramCopy, InfoLocationChoosesWhereRecordsAreReadAndWritten)
{
	BFile file(fPath.c_str(), B_READ_WRITE);
	BAppFileInfo info(&file);
	char text[B_MIME_TYPE_LENGTH];

	info.SetInfoLocation(B_USE_ATTRIBUTES);
	EXPECT_FALSE(info.IsUsingResources());
	// The file's attributes hold nothing yet.
	EXPECT_EQ(info.GetSignature(text), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(info.SetSignature("application/x-vnd.test-attr"), B_OK);
	attr_info attr;
	ASSERT_EQ(file.GetAttrInfo("BEOS:APP_SIG", &attr), B_OK);
	EXPECT_EQ(attr.type, (uint32)B_MIME_STRING_TYPE);

	info.SetInfoLocation(B_USE_RESOURCES);
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.vwk-kestovar");

	// Both: the attribute first, then the resource; written to both.
	info.SetInfoLocation(B_USE_BOTH_LOCATIONS);
	ASSERT_EQ(info.GetSignature(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.test-attr");
	ASSERT_EQ(info.SetAppFlags(B_MULTIPLE_LAUNCH), B_OK);
	uint32 flags = 0;
	ASSERT_EQ(file.ReadAttr("BEOS:APP_FLAGS", 'APPF', 0, &flags, 4), 4);
	EXPECT_EQ(flags, (uint32)B_MULTIPLE_LAUNCH);
	info.SetInfoLocation(B_USE_RESOURCES);
	ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
	EXPECT_EQ(flags, (uint32)B_MULTIPLE_LAUNCH);

	// Removing takes it from every place in use.
	info.SetInfoLocation(B_USE_BOTH_LOCATIONS);
	ASSERT_EQ(info.SetSignature(NULL), B_OK);
	EXPECT_EQ(info.GetSignature(text), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(info.SetSignature(NULL), B_ENTRY_NOT_FOUND);
}

TEST_F(ProgramCopy, SupportedTypesMatchExactlyOrThroughSupertypeAndOctetStream)
{
	BFile file(fPath.c_str(), B_READ_WRITE);
	BAppFileInfo info(&file);
	ASSERT_EQ(info.AddSupportedType("text/plain"), B_OK);
	ASSERT_EQ(info.AddSupportedType("image"), B_OK);
	ASSERT_EQ(info.AddSupportedType("TEXT/PLAIN"), B_OK); // already there
	BMessage types;
	ASSERT_EQ(info.GetSupportedTypes(&types), B_OK);
	EXPECT_EQ(types_of(types), (std::vector<std::string>{"text/plain", "image"}));

	struct Case {
		const char* type;
		bool isSupported;
		bool supports;
	};
	const Case cases[] = {
	    {"text/plain", true, true}, {"Text/Plain", true, true},  {"image", true, true},
	    {"image/png", true, false}, {"text/html", false, false}, {"audio/wav", false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		EXPECT_EQ(info.IsSupportedType(c.type), c.isSupported);
		BMimeType type(c.type);
		EXPECT_EQ(info.Supports(&type), c.supports);
	}

	ASSERT_EQ(info.AddSupportedType("application/octet-stream"), B_OK);
	EXPECT_TRUE(info.IsSupportedType("audio/wav"));
	BMimeType wav("audio/wav");
	EXPECT_FALSE(info.Supports(&wav));

	EXPECT_EQ(info.RemoveSupportedType("text/plain"), B_OK);
	EXPECT_EQ(info.RemoveSupportedType("text/plain"), B_ENTRY_NOT_FOUND);
	EXPECT_FALSE(info.Supports(&wav));
	BMimeType plain("text/plain");
	EXPECT_FALSE(info.Supports(&plain));

	// The signature's entry in the MIME database follows, once it is there.
	BMimeType app("application/x-vnd.vwk-kestovar");
	ASSERT_EQ(app.Install(), B_OK);
	ASSERT_EQ(info.AddSupportedType("audio/x-test"), B_OK);
	BMessage inDatabase;
	ASSERT_EQ(app.GetSupportedTypes(&inDatabase), B_OK);
	EXPECT_EQ(types_of(inDatabase),
	          (std::vector<std::string>{"image", "application/octet-stream", "audio/x-test"}));

	BMessage bad;
	bad.AddString("types", "not a type");
	EXPECT_EQ(info.SetSupportedTypes(&bad), B_BAD_VALUE);
	EXPECT_EQ(info.AddSupportedType("no/such/type"), B_BAD_VALUE);
}

TEST_F(ProgramCopy, ErrorsOfBadArgumentsFilesAndData)
{
	BAppFileInfo unset;
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	EXPECT_EQ(unset.GetSignature(text), B_NO_INIT);
	EXPECT_EQ(unset.SetAppFlags(0), B_NO_INIT);
	EXPECT_FALSE(unset.IsSupportedType("text/plain"));
	EXPECT_EQ(unset.SetTo(NULL), B_BAD_VALUE);

	BFile file(fPath.c_str(), B_READ_WRITE);
	BAppFileInfo info(&file);
	EXPECT_EQ(info.GetSignature(NULL), B_BAD_VALUE);
	EXPECT_EQ(info.GetAppFlags(NULL), B_BAD_VALUE);
	EXPECT_EQ(info.GetVersionInfo(NULL, B_APP_VERSION_KIND), B_BAD_VALUE);
	EXPECT_EQ(info.SetSignature("no signature"), B_BAD_VALUE);
	EXPECT_EQ(info.SetType("bad type/"), B_BAD_VALUE);
	BBitmap wrong(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(info.GetIcon(&wrong, B_LARGE_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.SetIcon(&wrong, B_LARGE_ICON), B_BAD_VALUE);
	EXPECT_EQ(info.SetIconForType("bad type/", &wrong, B_MINI_ICON), B_BAD_VALUE);

	// Records of the wrong size are bad data, not garbage.
	const uint8 shortFlags[2] = {1, 2};
	ASSERT_EQ(file.WriteAttr("BEOS:APP_FLAGS", 'APPF', 0, shortFlags, 2), 2);
	ASSERT_EQ(file.WriteAttr("BEOS:APP_VERSION", 'APPV', 0, shortFlags, 2), 2);
	uint32 flags;
	version_info version;
	EXPECT_EQ(info.GetAppFlags(&flags), B_BAD_DATA);
	EXPECT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_BAD_DATA);
	ASSERT_EQ(file.WriteAttr("BEOS:FILE_TYPES", 'MSGG', 0, shortFlags, 2), 2);
	BMessage types;
	EXPECT_EQ(info.GetSupportedTypes(&types), B_BAD_DATA);

	// A file opened to be read only: its resources refuse to change.
	BFile readOnly(fPath.c_str(), B_READ_ONLY);
	BAppFileInfo reader(&readOnly);
	reader.SetInfoLocation(B_USE_RESOURCES);
	EXPECT_EQ(reader.SetAppFlags(B_MULTIPLE_LAUNCH), B_NOT_ALLOWED);

	// A plain text file has no resources but has attributes.
	const std::string textPath = fDir.File("notes.txt");
	write_text(textPath, "not a program\n");
	BFile textFile(textPath.c_str(), B_READ_WRITE);
	BAppFileInfo textInfo(&textFile);
	ASSERT_EQ(textInfo.InitCheck(), B_OK);
	EXPECT_NE(textInfo.SetSignature("application/x-vnd.test-text"), B_OK);
	textInfo.SetInfoLocation(B_USE_ATTRIBUTES);
	EXPECT_EQ(textInfo.SetSignature("application/x-vnd.test-text"), B_OK);
	EXPECT_EQ(textInfo.GetSignature(text), B_OK);
}

TEST(AppFileInfoSamples, ReadsThePlatformsOwnApplicationRecords)
{
	SKIP_WITHOUT_SAMPLES();
	{
		BFile file(sample_path("MediaPlayer.rsrc").c_str(), B_READ_ONLY);
		BAppFileInfo info(&file);
		ASSERT_EQ(info.InitCheck(), B_OK);
		char text[B_MIME_TYPE_LENGTH];
		ASSERT_EQ(info.GetSignature(text), B_OK);
		EXPECT_STREQ(text, "application/x-vnd.Be.MediaPlayer");
		uint32 flags = 99;
		ASSERT_EQ(info.GetAppFlags(&flags), B_OK);
		EXPECT_EQ(flags, (uint32)B_SINGLE_LAUNCH);
		version_info version;
		ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
		EXPECT_EQ(version.minor, 99u);
		EXPECT_EQ(version.internal, 1u);
		EXPECT_STREQ(version.short_info, "Media Player Application");
		EXPECT_EQ(strncmp(version.long_info, "Media Player\n", 13), 0);
		BMessage types;
		ASSERT_EQ(info.GetSupportedTypes(&types), B_OK);
		EXPECT_EQ(types_of(types), (std::vector<std::string>{"video", "audio", "video/quicktime"}));
		EXPECT_TRUE(info.IsSupportedType("video/mpeg"));
		BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
		EXPECT_EQ(info.GetIconForType("video/quicktime", &large, B_LARGE_ICON), B_OK);
		EXPECT_EQ(info.GetIconForType("audio", &large, B_LARGE_ICON), B_ENTRY_NOT_FOUND);
		EXPECT_EQ(info.SetAppFlags(0), B_NOT_ALLOWED);
	}
	{
		BFile file(sample_path("Indexer.rsrc").c_str(), B_READ_ONLY);
		BAppFileInfo info(&file);
		char text[B_MIME_TYPE_LENGTH];
		ASSERT_EQ(info.GetSignature(text), B_OK);
		EXPECT_STREQ(text, "application/x-vnd.BeDTS-Indexer");
		version_info version;
		ASSERT_EQ(info.GetVersionInfo(&version, B_APP_VERSION_KIND), B_OK);
		EXPECT_EQ(version.major, 1u);
		// It takes every type.
		EXPECT_TRUE(info.IsSupportedType("text/plain"));
		BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
		EXPECT_EQ(info.GetIcon(&mini, B_MINI_ICON), B_OK);
	}
}
