// This test binary carries kestovar's own resources (attached by the build
// from resources/kestovar.rdef): the running executable's resources, the
// loading sequence of an archived bitmap, the lister's table, app hints and
// the Tracker's icon lookup.

#include "StorageTestSupport.h"
#include "TestEnv.h"

#include <Application.h>
#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Resources.h>

#include "storage/private/AppHint.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace storage_test;

namespace {

struct Row {
	const char* type;
	int32 id;
	const char* name;
	size_t size;
};

// kestovar's resources, in the order the block lists them.
const std::vector<Row> kTable = {
    {"APPF", 1, "BEOS:APP_FLAGS", 4},       {"APPV", 1, "BEOS:APP_VERSION", 680},
    {"ICON", 101, "BEOS:L:STD_ICON", 1024}, {"MICN", 101, "BEOS:M:STD_ICON", 256},
    {"MIMS", 1, "BEOS:APP_SIG", 31},        {"MIMS", 2, "BEOS:TYPE", 35},
    {"MSGG", 1, "BEOS:FILE_TYPES", 18},     {"BBMP", 100, "Delete", 403},
    {"BBMP", 101, "Zombie", 403},
};

std::string type_text(type_code type)
{
	return std::string{(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
}

// The loading sequence of an archived bitmap resource, step by step.
BBitmap* load_bitmap(const char* name)
{
	BResources* resources = BApplication::AppResources();
	size_t size = 0;
	const void* data = resources->LoadResource('BBMP', name, &size);
	BMessage* archive = new BMessage;
	archive->Unflatten((const char*)data);
	BBitmap* bitmap = new BBitmap(archive);
	delete archive;
	return bitmap;
}

std::vector<uint8> archive_data(const char* name)
{
	size_t size = 0;
	const void* data = BApplication::AppResources()->LoadResource('BBMP', name, &size);
	BMessage archive;
	EXPECT_EQ(archive.Unflatten((const char*)data, (ssize_t)size), B_OK);
	const void* bits = NULL;
	ssize_t length = 0;
	EXPECT_EQ(archive.FindData("_data", B_RAW_TYPE, &bits, &length), B_OK);
	return std::vector<uint8>((const uint8*)bits, (const uint8*)bits + length);
}

std::vector<uint8> bitmap_bytes(const BBitmap& bitmap)
{
	return std::vector<uint8>((const uint8*)bitmap.Bits(),
	                          (const uint8*)bitmap.Bits() + bitmap.BitsLength());
}

std::vector<uint8> mini_icon()
{
	size_t size = 0;
	const void* data = BApplication::AppResources()->LoadResource('MICN', 101, &size);
	if (data == NULL)
		return {};
	return std::vector<uint8>((const uint8*)data, (const uint8*)data + size);
}

} // namespace

TEST(AppResources, TheExecutableCarriesKestovarsTableInOrder)
{
	BResources* resources = BApplication::AppResources();
	ASSERT_NE(resources, nullptr);
	ASSERT_EQ(resources->InitCheck(), B_OK);
	EXPECT_EQ(resources, BApplication::AppResources()); // read once

	type_code type;
	int32 id;
	const char* name;
	size_t size;
	size_t count = 0;
	for (int32 i = 0; resources->GetResourceInfo(i, &type, &id, &name, &size); i++) {
		ASSERT_LT((size_t)i, kTable.size());
		SCOPED_TRACE(kTable[i].name);
		EXPECT_EQ(type_text(type), kTable[i].type);
		EXPECT_EQ(id, kTable[i].id);
		EXPECT_STREQ(name, kTable[i].name);
		EXPECT_EQ(size, kTable[i].size);
		count++;
	}
	EXPECT_EQ(count, kTable.size());
}

TEST(AppResources, RecordsHoldTheApplicationsValues)
{
	BResources* resources = BApplication::AppResources();
	size_t size = 0;
	const uint8* flags = (const uint8*)resources->LoadResource('APPF', "BEOS:APP_FLAGS", &size);
	ASSERT_NE(flags, nullptr);
	EXPECT_EQ(std::vector<uint8>(flags, flags + size), (std::vector<uint8>{0, 0, 0, 0}));

	const char* signature = (const char*)resources->LoadResource('MIMS', "BEOS:APP_SIG", &size);
	ASSERT_NE(signature, nullptr);
	EXPECT_EQ(std::string(signature, size), std::string("application/x-vnd.vwk-kestovar", 31));
	const char* fileType = (const char*)resources->LoadResource('MIMS', "BEOS:TYPE", &size);
	ASSERT_NE(fileType, nullptr);
	EXPECT_EQ(std::string(fileType, size), std::string("application/x-vnd.Be-elfexecutable", 35));

	const uint8* version = (const uint8*)resources->LoadResource('APPV', 1, &size);
	ASSERT_NE(version, nullptr);
	ASSERT_EQ(size, 680u);
	const uint32 expected[5] = {0, 1, 0, 1, 3};
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(word_at(std::vector<uint8>(version, version + 20), 4 * i), expected[i]) << i;
	EXPECT_STREQ((const char*)version + 20, "kesto*var v0.1a");
	EXPECT_GT(strlen((const char*)version + 84), 0u);
	// NUL-filled after the texts.
	const size_t shortLength = strlen((const char*)version + 20);
	for (size_t i = 20 + shortLength; i < 84; i++)
		EXPECT_EQ(version[i], 0) << i;

	// No handled file types: an empty message.
	const void* types = resources->LoadResource('MSGG', "BEOS:FILE_TYPES", &size);
	ASSERT_NE(types, nullptr);
	BMessage message;
	ASSERT_EQ(message.Unflatten((const char*)types), B_OK);
	EXPECT_EQ(message.what, 0u);
	EXPECT_TRUE(message.IsEmpty());
}

TEST(AppResources, ArchivedBitmapsHaveTheFieldsInOrder)
{
	for (const char* name : {"Delete", "Zombie"}) {
		SCOPED_TRACE(name);
		size_t size = 0;
		const uint8* data =
		    (const uint8*)BApplication::AppResources()->LoadResource('BBMP', name, &size);
		ASSERT_NE(data, nullptr);
		ASSERT_EQ(size, 403u);
		// Field records start after the 17-byte header: "class" (string,
		// mini, single), then "_frame", "_cspace", "_bmflags", "_rowbytes"
		// (fixed, mini, single) and "_data" (fixed, single, not mini).
		const size_t offsets[6] = {17,
		                           17 + 28,
		                           17 + 28 + 29,
		                           17 + 28 + 29 + 18,
		                           17 + 28 + 29 + 18 + 19,
		                           17 + 28 + 29 + 18 + 19 + 20};
		const uint8 flags[6] = {0x0B, 0x0F, 0x0F, 0x0F, 0x0F, 0x0D};
		const char* names[6] = {"class", "_frame", "_cspace", "_bmflags", "_rowbytes", "_data"};
		for (int i = 0; i < 6; i++) {
			EXPECT_EQ(data[offsets[i]], flags[i]) << names[i];
			const size_t nameAt = offsets[i] + 5 + (i == 5 ? 4 : 1);
			EXPECT_EQ(data[nameAt], strlen(names[i])) << names[i];
			EXPECT_EQ(memcmp(data + nameAt + 1, names[i], strlen(names[i])), 0) << names[i];
		}
		BMessage archive;
		ASSERT_EQ(archive.Unflatten((const char*)data), B_OK);
		const char* className = NULL;
		EXPECT_EQ(archive.FindString("class", &className), B_OK);
		EXPECT_STREQ(className, "BBitmap");
		BRect frame;
		EXPECT_EQ(archive.FindRect("_frame", &frame), B_OK);
		EXPECT_EQ(frame, BRect(0, 0, 15, 15));
		int32 value = 0;
		EXPECT_EQ(archive.FindInt32("_cspace", &value), B_OK);
		EXPECT_EQ(value, 4);
		EXPECT_EQ(archive.FindInt32("_bmflags", &value), B_OK);
		EXPECT_EQ(value, 1);
		EXPECT_EQ(archive.FindInt32("_rowbytes", &value), B_OK);
		EXPECT_EQ(value, 16);
	}
}

TEST(BitmapLoading, DeleteAndZombieGiveSixteenSquareCmap8BitmapsOfTheirData)
{
	for (const char* name : {"Delete", "Zombie"}) {
		SCOPED_TRACE(name);
		std::unique_ptr<BBitmap> bitmap(load_bitmap(name));
		ASSERT_NE(bitmap, nullptr);
		ASSERT_TRUE(bitmap->IsValid());
		EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 15, 15));
		EXPECT_EQ(bitmap->ColorSpace(), B_CMAP8);
		EXPECT_EQ(bitmap->BytesPerRow(), 16);
		EXPECT_EQ(bitmap->BitsLength(), 256);
		EXPECT_EQ(bitmap_bytes(*bitmap), archive_data(name));
	}
}

TEST(BitmapLoading, TwoLoadsGiveTwoBitmapsEachItsCallers)
{
	std::unique_ptr<BBitmap> first(load_bitmap("Delete"));
	std::unique_ptr<BBitmap> second(load_bitmap("Delete"));
	ASSERT_TRUE(first->IsValid());
	ASSERT_TRUE(second->IsValid());
	EXPECT_NE(first.get(), second.get());
	EXPECT_NE(first->Bits(), second->Bits());
	EXPECT_EQ(bitmap_bytes(*first), bitmap_bytes(*second));
	// Changing one leaves the other and the resource alone.
	memset(first->Bits(), 0, first->BitsLength());
	EXPECT_EQ(bitmap_bytes(*second), archive_data("Delete"));
}

TEST(BitmapLoading, ZombieHasTheMiniIconsPixels)
{
	std::unique_ptr<BBitmap> zombie(load_bitmap("Zombie"));
	ASSERT_TRUE(zombie->IsValid());
	EXPECT_EQ(bitmap_bytes(*zombie), mini_icon());
	// And the Delete picture is another picture.
	std::unique_ptr<BBitmap> deleteBitmap(load_bitmap("Delete"));
	EXPECT_NE(bitmap_bytes(*deleteBitmap), mini_icon());
}

TEST(BitmapLoading, AMissingResourceGivesAnInvalidBitmapNotACrash)
{
	std::unique_ptr<BBitmap> missing(load_bitmap("NoSuchPicture"));
	ASSERT_NE(missing, nullptr);
	EXPECT_FALSE(missing->IsValid());
}

// #pragma mark - The lister

namespace {

void expect_table(const std::string& output)
{
	const std::vector<std::string> lines = lines_of(output);
	ASSERT_EQ(lines.size(), kTable.size() + 2) << output;
	EXPECT_EQ(lines[0], "ELF file, 9 resources");
	for (size_t i = 0; i < kTable.size(); i++) {
		char expected[160];
		snprintf(expected, sizeof(expected), "%-10s %11d  %-32s %9zu", kTable[i].type, kTable[i].id,
		         (std::string("\"") + kTable[i].name + "\"").c_str(), kTable[i].size);
		EXPECT_EQ(lines[i + 2], expected);
	}
}

} // namespace

TEST(ResourceLister, PrintsKestovarsTableRowForRow)
{
	if (!file_exists(tool("rlist")))
		GTEST_SKIP() << "the rlist tool is not built";
	// This binary carries the same definition as kestovar.
	CommandResult listed = run(tool("rlist") + " '" + own_path() + "'");
	ASSERT_EQ(listed.exitStatus, 0) << listed.output;
	expect_table(listed.output);

	const std::string kestovar = tool("kestovar");
	if (!file_exists(kestovar))
		GTEST_SKIP() << "kestovar is not built; its definition was checked on this binary";
	listed = run(tool("rlist") + " '" + kestovar + "'");
	ASSERT_EQ(listed.exitStatus, 0) << listed.output;
	expect_table(listed.output);
}

TEST(ResourceLister, DumpsOneResourceAndFailsClearlyOnAMissingOne)
{
	if (!file_exists(tool("rlist")))
		GTEST_SKIP() << "the rlist tool is not built";
	CommandResult dumped = run(tool("rlist") + " -X MIMS:1 '" + own_path() + "'");
	ASSERT_EQ(dumped.exitStatus, 0);
	EXPECT_EQ(dumped.output, std::string("application/x-vnd.vwk-kestovar", 31));

	dumped = run(tool("rlist") + " -x APPF:1 '" + own_path() + "'");
	ASSERT_EQ(dumped.exitStatus, 0);
	EXPECT_EQ(dumped.output.substr(0, 19), "00000000: 0000 0000");

	CommandResult missing = run(tool("rlist") + " -x APPF:2 '" + own_path() + "'");
	EXPECT_EQ(missing.exitStatus, 1);
	EXPECT_NE(missing.output.find("no resource APPF 2"), std::string::npos) << missing.output;

	CommandResult usage = run(tool("rlist") + " -x nonsense '" + own_path() + "'");
	EXPECT_EQ(usage.exitStatus, 2);
	CommandResult gone = run(tool("rlist") + " /nonexistent/file");
	EXPECT_EQ(gone.exitStatus, 1);
	EXPECT_NE(gone.output.find("/nonexistent/file"), std::string::npos);
}

// #pragma mark - Tracker icons and app hints

TEST(TrackerIcon, AnExecutableWithAMiniIconGivesThatIcon)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(own_path().c_str(), &ref), B_OK);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), mini_icon());

	// The large one too.
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &large, B_LARGE_ICON), B_OK);
	size_t size = 0;
	const uint8* data =
	    (const uint8*)BApplication::AppResources()->LoadResource('ICON', 101, &size);
	EXPECT_EQ(bitmap_bytes(large), std::vector<uint8>(data, data + size));
}

// An executable's icon read once, then changed in place (the same file,
// the same size): the next read gives the new icon.
TEST(TrackerIcon, AnIconChangedInTheFileIsReadAgain)
{
	TempDir dir;
	const std::string copy = dir.File("copy");
	std::vector<uint8> bytes = read_bytes(own_path());
	write_bytes(copy, bytes);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(copy.c_str(), &ref), B_OK);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	const std::vector<uint8> old = mini_icon();
	ASSERT_EQ(bitmap_bytes(icon), old);

	// Wherever its bytes are (another picture may have the same pixels).
	std::vector<uint8> changed = old;
	for (uint8& pixel : changed)
		pixel = (uint8)(pixel ^ 0x5a);
	int replaced = 0;
	for (auto at = bytes.begin();
	     (at = std::search(at, bytes.end(), old.begin(), old.end())) != bytes.end(); replaced++)
		at = std::copy(changed.begin(), changed.end(), at);
	ASSERT_GT(replaced, 0);
	write_bytes(copy, bytes);

	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), changed);
}

TEST(TrackerIcon, StatusesForBadBitmapsMissingFilesAndFilesWithoutIcons)
{
	TempDir dir;
	write_text(dir.File("plain.txt"), "no icon here\n");
	entry_ref plain;
	ASSERT_EQ(get_ref_for_path(dir.File("plain.txt").c_str(), &plain), B_OK);
	entry_ref gone;
	ASSERT_EQ(get_ref_for_path(dir.File("gone").c_str(), &gone), B_OK);
	entry_ref self;
	ASSERT_EQ(get_ref_for_path(own_path().c_str(), &self), B_OK);

	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
	BBitmap rgb(BRect(0, 0, 15, 15), B_RGB32);
	BBitmap offset(BRect(1, 1, 16, 16), B_CMAP8);

	struct Case {
		const char* what;
		const entry_ref* ref;
		BBitmap* bitmap;
		icon_size size;
		status_t expected;
	};
	const Case cases[] = {
	    {"a file with no icon", &plain, &mini, B_MINI_ICON, B_ERROR},
	    {"a file that is gone", &gone, &mini, B_MINI_ICON, B_ENTRY_NOT_FOUND},
	    {"no ref", NULL, &mini, B_MINI_ICON, B_BAD_VALUE},
	    {"no bitmap", &self, NULL, B_MINI_ICON, B_BAD_VALUE},
	    {"a large bitmap for the mini icon", &self, &large, B_MINI_ICON, B_BAD_VALUE},
	    {"a 32-bit bitmap", &self, &rgb, B_MINI_ICON, B_BAD_VALUE},
	    {"bounds not at the origin", &self, &offset, B_MINI_ICON, B_BAD_VALUE},
	    // The bitmap is checked before the file.
	    {"a bad bitmap and a file that is gone", &gone, &large, B_MINI_ICON, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(BNodeInfo::GetTrackerIcon(c.ref, c.bitmap, c.size), c.expected);
	}
}

TEST(TrackerIcon, AnIconInTheFilesAttributesComesFirst)
{
	TempDir dir;
	const std::string path = dir.File("with-attribute");
	write_text(path, "data\n");
	BNode node(path.c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	std::vector<uint8> pixels(256, 42);
	if (node.WriteAttr("BEOS:M:STD_ICON", 'MICN', 0, pixels.data(), pixels.size()) < 0)
		GTEST_SKIP() << "this file system keeps no user extended attributes";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), pixels);
}

TEST(TrackerIcon, TheTypesIconAndItsPreferredAppsIconFollow)
{
	kesto::TestEnv env;
	TempDir dir;
	const std::string path = dir.File("typed");
	write_text(path, "typed data\n");
	BNode node(path.c_str());
	BNodeInfo info(&node);
	if (info.SetType("text/x-kesto-test") != B_OK)
		GTEST_SKIP() << "this file system keeps no user extended attributes";
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_ERROR);

	// The type's preferred application gives an icon for the type: its
	// file is this executable, whose resources have none for that type, so
	// its database entry is asked.
	BMimeType app("application/x-vnd.kesto-icon-app");
	BBitmap appIcon(BRect(0, 0, 15, 15), B_CMAP8);
	memset(appIcon.Bits(), 7, appIcon.BitsLength());
	ASSERT_EQ(app.SetIconForType("text/x-kesto-test", &appIcon, B_MINI_ICON), B_OK);
	BMimeType type("text/x-kesto-test");
	ASSERT_EQ(type.SetPreferredApp("application/x-vnd.kesto-icon-app"), B_OK);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), bitmap_bytes(appIcon));

	// The type's own icon goes before its preferred application's.
	BBitmap typeIcon(BRect(0, 0, 15, 15), B_CMAP8);
	memset(typeIcon.Bits(), 9, typeIcon.BitsLength());
	ASSERT_EQ(type.SetIcon(&typeIcon, B_MINI_ICON), B_OK);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), bitmap_bytes(typeIcon));
}

TEST(AppHint, AnUnknownSignatureHasNoHint)
{
	kesto::TestEnv env;
	BMimeType type("application/x-vnd.kesto-unknown");
	entry_ref ref;
	EXPECT_FALSE(type.IsInstalled());
	EXPECT_EQ(type.GetAppHint(&ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(type.GetAppHint(NULL), B_BAD_VALUE);
	// Installed without a hint: still none.
	ASSERT_EQ(type.Install(), B_OK);
	EXPECT_EQ(type.GetAppHint(&ref), B_ENTRY_NOT_FOUND);
}

TEST(AppHint, ALaunchRegistersItsExecutableAndTheIconFollowsIt)
{
	kesto::TestEnv env;
	const char* signature = "application/x-vnd.kesto-storage-hint";
	BPrivate::update_app_hint(signature, own_path().c_str());

	BMimeType type(signature);
	EXPECT_TRUE(type.IsInstalled());
	entry_ref ref;
	ASSERT_EQ(type.GetAppHint(&ref), B_OK);
	BPath path(&ref);
	EXPECT_STREQ(path.Path(), own_path().c_str());
	// What the icon lookup of a replicant's provider does.
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_OK);
	EXPECT_EQ(bitmap_bytes(icon), mini_icon());
}

TEST(AppHint, AHintToAFileThatIsGoneIsReplacedAtTheNextLaunchAndALiveOneKept)
{
	kesto::TestEnv env;
	TempDir dir;
	const char* signature = "application/x-vnd.kesto-moved";
	const std::string old = dir.File("old-copy");
	write_text(old, "x");
	BPrivate::update_app_hint(signature, old.c_str());
	unlink(old.c_str());

	// The hint still names the file: the ref comes, opening it fails.
	BMimeType type(signature);
	entry_ref ref;
	ASSERT_EQ(type.GetAppHint(&ref), B_OK);
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	EXPECT_EQ(BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON), B_ENTRY_NOT_FOUND);

	BPrivate::update_app_hint(signature, own_path().c_str());
	ASSERT_EQ(type.GetAppHint(&ref), B_OK);
	EXPECT_STREQ(BPath(&ref).Path(), own_path().c_str());

	// A hint naming a file that is there stays.
	const std::string other = dir.File("other-copy");
	write_text(other, "y");
	BPrivate::update_app_hint(signature, other.c_str());
	ASSERT_EQ(type.GetAppHint(&ref), B_OK);
	EXPECT_STREQ(BPath(&ref).Path(), own_path().c_str());
}
