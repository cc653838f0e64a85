// BMimeType's wider API: extensions, attribute info, installed types,
// supporting applications, sniffer rules and guessing, watching, and the
// functions that set files' types and applications' entries.
#include "MessageKeeper.h"
#include "StorageTestSupport.h"
#include "TestEnv.h"

#include <AppDefs.h>
#include <Bitmap.h>
#include <Entry.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Mime.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <String.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <mutex>
#include <string>
#include <vector>

using namespace storage_test;

namespace {

std::vector<std::string> strings(const BMessage& message, const char* field)
{
	std::vector<std::string> values;
	const char* value;
	for (int32 i = 0; message.FindString(field, i, &value) == B_OK; i++)
		values.push_back(value);
	return values;
}

TEST(MimeTypeApi, TypesOfUpToTheirFullLengthAreValid)
{
	const std::string longest = "a/" + std::string(B_MIME_TYPE_LENGTH - 2, 'b');
	EXPECT_TRUE(BMimeType::IsValid(longest.c_str()));
	EXPECT_FALSE(BMimeType::IsValid((longest + "b").c_str()));
	kesto::TestEnv env;
	BMimeType type(longest.c_str());
	ASSERT_EQ(B_OK, type.InitCheck());
	EXPECT_EQ(B_OK, type.Install());
	EXPECT_TRUE(type.IsInstalled());
	EXPECT_EQ(B_OK, type.SetType("text/plain"));
	EXPECT_STREQ("text/plain", type.Type());
}

TEST(MimeTypeApi, ClearingOnATypeThatIsNotInstalledIsRefused)
{
	kesto::TestEnv env;
	BMimeType type("text/x-not-there");
	struct {
		const char* what;
		status_t status;
	} cases[] = {
	    {"SetIcon(NULL)", type.SetIcon(NULL, B_LARGE_ICON)},
	    {"SetIconForType(NULL)", type.SetIconForType("text/plain", NULL, B_MINI_ICON)},
	    {"SetPreferredApp(NULL)", type.SetPreferredApp(NULL)},
	    {"SetFileExtensions(NULL)", type.SetFileExtensions(NULL)},
	    {"SetAttrInfo(NULL)", type.SetAttrInfo(NULL)},
	};
	for (auto& c : cases)
		EXPECT_EQ(B_ENTRY_NOT_FOUND, c.status) << c.what;
	EXPECT_FALSE(type.IsInstalled());
}

TEST(MimeTypeApi, ExtensionsAndAttributeInfoAreKeptWithTheType)
{
	kesto::TestEnv env;
	BMimeType type("text/x-kesto-notes");
	BMessage extensions;
	extensions.AddString("extensions", "kn");
	extensions.AddString("extensions", "notes");
	ASSERT_EQ(B_OK, type.SetFileExtensions(&extensions));
	EXPECT_TRUE(type.IsInstalled());
	BMessage info;
	info.AddString("attr:name", "notes:author");
	info.AddString("attr:public_name", "Author");
	info.AddInt32("attr:type", B_STRING_TYPE);
	info.AddBool("attr:viewable", true);
	ASSERT_EQ(B_OK, type.SetAttrInfo(&info));

	BMessage back;
	ASSERT_EQ(B_OK, type.GetFileExtensions(&back));
	EXPECT_EQ((std::vector<std::string>{"kn", "notes"}), strings(back, "extensions"));
	EXPECT_EQ((std::vector<std::string>{"text/x-kesto-notes"}), strings(back, "type"));
	ASSERT_EQ(B_OK, type.GetAttrInfo(&back));
	EXPECT_EQ((std::vector<std::string>{"Author"}), strings(back, "attr:public_name"));
	EXPECT_EQ(B_STRING_TYPE, back.FindInt32("attr:type"));

	ASSERT_EQ(B_OK, type.SetFileExtensions(NULL));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, type.GetFileExtensions(&back));
	EXPECT_EQ(B_BAD_VALUE, type.GetAttrInfo(NULL));
	BMimeType none;
	EXPECT_EQ(B_NO_INIT, none.GetFileExtensions(&back));
}

TEST(MimeTypeApi, InstalledTypesAndSupertypesAreListed)
{
	kesto::TestEnv env;
	for (const char* name : {"text/plain", "text/x-Kesto", "image/png", "audio"}) {
		BMimeType type(name);
		ASSERT_EQ(B_OK, type.Install()) << name;
	}
	BMessage result;
	ASSERT_EQ(B_OK, BMimeType::GetInstalledSupertypes(&result));
	EXPECT_EQ((std::vector<std::string>{"audio", "image", "text"}), strings(result, "super_types"));
	ASSERT_EQ(B_OK, BMimeType::GetInstalledTypes("text", &result));
	EXPECT_EQ((std::vector<std::string>{"text/plain", "text/x-Kesto"}), strings(result, "types"));
	ASSERT_EQ(B_OK, BMimeType::GetInstalledTypes(&result));
	EXPECT_EQ((std::vector<std::string>{"audio", "image", "image/png", "text", "text/plain",
	                                    "text/x-Kesto"}),
	          strings(result, "types"));
	EXPECT_EQ(B_BAD_VALUE, BMimeType::GetInstalledTypes("text/plain", &result));
	EXPECT_EQ(B_BAD_VALUE, BMimeType::GetInstalledTypes(NULL));
}

TEST(MimeTypeApi, SupportingAppsComeFromTheApplicationsLists)
{
	kesto::TestEnv env;
	struct {
		const char* app;
		std::vector<const char*> types;
	} apps[] = {
	    {"application/x-vnd.kesto-editor", {"text/plain", "text/html"}},
	    {"application/x-vnd.kesto-viewer", {"text"}},
	    {"application/x-vnd.kesto-any", {"application/octet-stream"}},
	};
	for (auto& a : apps) {
		BMimeType app(a.app);
		BMessage types;
		for (const char* type : a.types)
			types.AddString("types", type);
		ASSERT_EQ(B_OK, app.SetSupportedTypes(&types)) << a.app;
		BMessage back;
		ASSERT_EQ(B_OK, app.GetSupportedTypes(&back));
		EXPECT_EQ(a.types.size(), strings(back, "types").size());
	}
	BMimeType plain("text/plain");
	BMessage result;
	ASSERT_EQ(B_OK, plain.GetSupportingApps(&result));
	EXPECT_EQ((std::vector<std::string>{"application/x-vnd.kesto-editor",
	                                    "application/x-vnd.kesto-viewer"}),
	          strings(result, "applications"));
	EXPECT_EQ(1, result.FindInt32("be:sub"));
	EXPECT_EQ(1, result.FindInt32("be:super"));
	ASSERT_EQ(B_OK, BMimeType::GetWildcardApps(&result));
	EXPECT_EQ((std::vector<std::string>{"application/x-vnd.kesto-any"}),
	          strings(result, "applications"));
	BMimeType app("application/x-vnd.kesto-bad");
	BMessage bad;
	bad.AddString("types", "not a type");
	EXPECT_EQ(B_BAD_VALUE, app.SetSupportedTypes(&bad));
}

TEST(MimeTypeApi, SnifferRulesAreCheckedAsThePlatformWritesThem)
{
	struct {
		const char* rule;
		bool valid;
	} cases[] = {
	    {"1.0 ('GIF8')", true},
	    {"0.5 [0:3] (\"abc\" | 'def')", true},
	    {"0.8 [4] (0x89504E47)", true},
	    {"0.40 ('PK' & 0xFFFF)", true},
	    {"0.3 (-i \"<html\")", true},
	    {"0.2 ([0:10] \"a\" | [20] \"b\") ('x')", true},
	    {".5 (\"\\x00\\001\\n\")", true},
	    {"0.6 (bare)", true},
	    {"", false},
	    {"2.0 ('x')", false},
	    {"0.5", false},
	    {"0.5 'x'", false},
	    {"0.5 ('x'", false},
	    {"0.5 ('x)", false},
	    {"0.5 [3:1] ('x')", false},
	    {"0.5 ('ab' & 0xFF)", false},
	    {"0.5 (0xABC)", false},
	    {"0.5 ()", false},
	    {"0.5 ('x' |)", false},
	};
	for (auto& c : cases) {
		BString error;
		const status_t status = BMimeType::CheckSnifferRule(c.rule, &error);
		EXPECT_EQ(c.valid ? (status_t)B_OK : (status_t)B_BAD_MIME_SNIFFER_RULE, status) << c.rule;
		EXPECT_EQ(c.valid, error.Length() == 0) << c.rule << ": " << error.String();
	}
	EXPECT_EQ(B_BAD_MIME_SNIFFER_RULE, BMimeType::CheckSnifferRule(NULL, NULL));
}

TEST(MimeTypeApi, GuessingUsesRulesThenExtensions)
{
	kesto::TestEnv env;
	BMimeType gif("image/gif");
	ASSERT_EQ(B_OK, gif.SetSnifferRule("0.5 ('GIF8')"));
	BMimeType png("image/png");
	ASSERT_EQ(B_OK, png.SetSnifferRule("0.9 [0:8] (0x89504E47)"));
	BMimeType html("text/html");
	ASSERT_EQ(B_OK, html.SetSnifferRule("0.4 [0:64] (-i \"<HTML\")"));
	BMessage extensions;
	extensions.AddString("extensions", ".htm");
	extensions.AddString("extensions", "html");
	ASSERT_EQ(B_OK, html.SetFileExtensions(&extensions));
	EXPECT_EQ(B_BAD_MIME_SNIFFER_RULE, gif.SetSnifferRule("0.5 ('GIF8'"));
	BString rule;
	ASSERT_EQ(B_OK, gif.GetSnifferRule(&rule));
	EXPECT_STREQ("0.5 ('GIF8')", rule.String());

	struct {
		std::string bytes;
		const char* type;
	} contents[] = {
	    {"GIF89a...", "image/gif"},          {"  \x89PNG\r\n", "image/png"},
	    {"<!doctype x><html>", "text/html"}, {"GIF", "application/octet-stream"},
	    {"", "application/octet-stream"},
	};
	for (auto& c : contents) {
		BMimeType guessed;
		ASSERT_EQ(B_OK, BMimeType::GuessMimeType(c.bytes.data(), (int32)c.bytes.size(), &guessed));
		EXPECT_STREQ(c.type, guessed.Type()) << c.bytes;
	}
	struct {
		const char* name;
		const char* type;
	} names[] = {
	    {"index.HTML", "text/html"},
	    {"/some/where/page.htm", "text/html"},
	    {"html", "application/octet-stream"},
	    {".html", "application/octet-stream"},
	    {"page.txt", "application/octet-stream"},
	};
	for (auto& c : names) {
		BMimeType guessed;
		ASSERT_EQ(B_OK, BMimeType::GuessMimeType(c.name, &guessed));
		EXPECT_STREQ(c.type, guessed.Type()) << c.name;
	}

	TempDir dir;
	write_text(dir.File("picture.htm"), "GIF87a");
	write_text(dir.File("page.html"), "plain words");
	mkdir(dir.File("folder").c_str(), 0700);
	struct {
		std::string path;
		const char* type;
	} files[] = {
	    {dir.File("picture.htm"), "image/gif"},
	    {dir.File("page.html"), "text/html"},
	    {dir.File("folder"), "application/x-vnd.Be-directory"},
	};
	for (auto& c : files) {
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path(c.path.c_str(), &ref));
		BMimeType guessed;
		ASSERT_EQ(B_OK, BMimeType::GuessMimeType(&ref, &guessed)) << c.path;
		EXPECT_STREQ(c.type, guessed.Type()) << c.path;
	}
	BMimeType guessed;
	EXPECT_EQ(B_BAD_VALUE, BMimeType::GuessMimeType((const entry_ref*)NULL, &guessed));
}

TEST(MimeTypeApi, WatchersHearOfEveryChange)
{
	kesto::TestEnv env;
	BLooper* looper = new BLooper("watcher");
	kesto::MessageKeeper* recorder = new kesto::MessageKeeper("notices", B_META_MIME_CHANGED);
	looper->AddHandler(recorder);
	looper->Run();
	const BMessenger target(recorder);
	ASSERT_EQ(B_OK, BMimeType::StartWatching(target));

	BMimeType type("text/x-watched");
	ASSERT_EQ(B_OK, type.Install());
	ASSERT_EQ(B_OK, type.SetShortDescription("Watched"));
	BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(B_OK, type.SetIcon(&icon, B_MINI_ICON));
	ASSERT_EQ(B_OK, type.SetIconForType("text/plain", &icon, B_MINI_ICON));
	ASSERT_EQ(B_OK, type.Delete());
	ASSERT_TRUE(kesto::WaitFor([&] { return recorder->Messages().size() >= 5; }, 20000000));

	const std::vector<BMessage> notices = recorder->Messages();
	const int32 expected[] = {B_MIME_TYPE_CREATED, B_SHORT_DESCRIPTION_CHANGED, B_ICON_CHANGED,
	                          B_ICON_FOR_TYPE_CHANGED, B_MIME_TYPE_DELETED};
	ASSERT_EQ(5u, notices.size());
	for (size_t i = 0; i < 5; i++) {
		EXPECT_EQ(expected[i], notices[i].FindInt32("be:which")) << i;
		EXPECT_STREQ("text/x-watched", notices[i].FindString("be:type")) << i;
	}
	EXPECT_FALSE(notices[2].FindBool("be:large_icon"));
	EXPECT_STREQ("text/plain", notices[3].FindString("be:extra_type"));

	EXPECT_EQ(B_OK, BMimeType::StopWatching(target));
	EXPECT_EQ(B_BAD_VALUE, BMimeType::StopWatching(target));
	EXPECT_EQ(B_BAD_VALUE, BMimeType::StartWatching(BMessenger()));
	looper->Lock();
	looper->RemoveHandler(recorder);
	looper->Quit();
	delete recorder;
}

bool keeps_user_xattrs(const std::string& path)
{
	if (setxattr(path.c_str(), "user.kesto-probe", "1", 1, 0) != 0)
		return false;
	removexattr(path.c_str(), "user.kesto-probe");
	return true;
}

std::string file_type(const std::string& path)
{
	BNode node(path.c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH] = "";
	info.GetType(type);
	return type;
}

TEST(MimeFunctions, UpdateMimeInfoTypesFilesAsForceSays)
{
	kesto::TestEnv env;
	TempDir dir;
	const std::string picture = dir.File("picture");
	write_text(picture, "GIF89a");
	if (!keeps_user_xattrs(picture))
		GTEST_SKIP() << dir.Path() << " keeps no user extended attributes";
	mkdir(dir.File("inner").c_str(), 0700);
	const std::string page = dir.File("inner/page.html");
	write_text(page, "words");
	BMimeType gif("image/gif");
	ASSERT_EQ(B_OK, gif.SetSnifferRule("0.5 ('GIF8')"));
	BMimeType html("text/html");
	BMessage extensions;
	extensions.AddString("extensions", "html");
	ASSERT_EQ(B_OK, html.SetFileExtensions(&extensions));

	ASSERT_EQ(B_OK, update_mime_info(dir.Path().c_str(), false, true, B_UPDATE_MIME_INFO_NO_FORCE));
	EXPECT_EQ("", file_type(picture)) << "not recursive: nothing inside is typed";
	ASSERT_EQ(B_OK, update_mime_info(dir.Path().c_str(), true, true, B_UPDATE_MIME_INFO_NO_FORCE));
	EXPECT_EQ("image/gif", file_type(picture));
	EXPECT_EQ("text/html", file_type(page));

	// A type already there stays unless everything is to be updated.
	write_text(picture, "<no longer a picture>");
	ASSERT_EQ(B_OK, update_mime_info(picture.c_str(), false, true, B_UPDATE_MIME_INFO_NO_FORCE));
	EXPECT_EQ("image/gif", file_type(picture));
	ASSERT_EQ(B_OK,
	          update_mime_info(picture.c_str(), false, true, B_UPDATE_MIME_INFO_FORCE_KEEP_TYPE));
	EXPECT_EQ("image/gif", file_type(picture));
	ASSERT_EQ(B_OK,
	          update_mime_info(picture.c_str(), false, true, B_UPDATE_MIME_INFO_FORCE_UPDATE_ALL));
	EXPECT_EQ("application/octet-stream", file_type(picture));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, update_mime_info(dir.File("missing").c_str(), false, true, 0));
	EXPECT_EQ(B_BAD_VALUE, update_mime_info(NULL, false, true, 0));
}

TEST(MimeFunctions, AnApplicationGetsItsTypeAttributesAndDatabaseEntry)
{
	if (!file_exists("/bin/true") || !file_exists(tool("rc")))
		GTEST_SKIP() << "needs /bin/true and the rc tool";
	kesto::TestEnv env;
	TempDir dir;
	const std::string program = dir.File("program");
	write_bytes(program, read_bytes("/bin/true"));
	chmod(program.c_str(), 0755);
	if (!keeps_user_xattrs(program))
		GTEST_SKIP() << dir.Path() << " keeps no user extended attributes";
	const std::string definition = dir.File("app.rdef");
	std::string icon = "resource mini_icon array {";
	for (int row = 0; row < 16; row++)
		icon += "\n\t$\"" + std::string(32, 'A') + "\"";
	icon += "\n};\n";
	write_text(definition, "resource app_signature \"application/x-vnd.kesto-meta\";\n"
	                       "resource app_flags B_SINGLE_LAUNCH;\n"
	                       "resource file_types message { \"types\" = \"text/plain\" };\n" +
	                           icon);
	const CommandResult attached = run(tool("rc") + " --attach " + program + " " + definition);
	ASSERT_EQ(0, attached.exitStatus) << attached.output;

	ASSERT_EQ(B_OK, create_app_meta_mime(program.c_str(), false, true, false));
	BMimeType app("application/x-vnd.kesto-meta");
	ASSERT_TRUE(app.IsInstalled());
	entry_ref hint, expected;
	ASSERT_EQ(B_OK, app.GetAppHint(&hint));
	ASSERT_EQ(B_OK, get_ref_for_path(program.c_str(), &expected));
	EXPECT_EQ(expected, hint);
	BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
	ASSERT_EQ(B_OK, app.GetIcon(&mini, B_MINI_ICON));
	EXPECT_EQ(0xAA, ((const uint8*)mini.Bits())[17]);
	BMessage supported;
	ASSERT_EQ(B_OK, app.GetSupportedTypes(&supported));
	EXPECT_EQ((std::vector<std::string>{"text/plain"}), strings(supported, "types"));
	BMimeType plain("text/plain");
	BMessage apps;
	ASSERT_EQ(B_OK, plain.GetSupportingApps(&apps));
	EXPECT_EQ((std::vector<std::string>{"application/x-vnd.kesto-meta"}),
	          strings(apps, "applications"));

	ASSERT_EQ(B_OK, update_mime_info(program.c_str(), false, true, B_UPDATE_MIME_INFO_NO_FORCE));
	EXPECT_EQ(B_APP_MIME_TYPE, file_type(program));
	BNode node(program.c_str());
	attr_info info;
	ASSERT_EQ(B_OK, node.GetAttrInfo("BEOS:APP_SIG", &info));
	EXPECT_EQ((uint32)'MIMS', info.type);
	ASSERT_EQ(B_OK, node.GetAttrInfo("BEOS:M:STD_ICON", &info));
	EXPECT_EQ(256, info.size);
	EXPECT_EQ(0, run(program).exitStatus) << "the program still runs";
}

} // namespace
