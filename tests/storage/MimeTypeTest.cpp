// BMimeType over the MIME database in a private settings folder.

#include "StorageTestSupport.h"
#include "TestEnv.h"

#include <Entry.h>
#include <MimeType.h>
#include <Path.h>

#include "storage/private/MimeDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace storage_test;

// Checks BMimeType from the syntax of names down to the files that hold the types. The database
// tests start by making a kesto::TestEnv, and its settings folder is where they look for an entry:
// the folder mime, a folder for the supertype, a file for the subtype. They set and read values
// through BMimeType objects, and some of them also list, overwrite, rename or unlink the file
// itself, so that the object's answers are compared with the disk. The environment has to exist
// before the first call that reaches the database.
TEST(MimeTypeValidity, TypesAreCheckedBeforeTheyNameFiles)
{
	struct Case {
		const char* type;
		bool valid;
	};
	// A type is used as a path in the database, so "text/.." or "../etc" would lead out of its own
	// entry. Dots inside a part are fine, as in "x-vnd.vwk-kestovar", and a supertype alone is a
	// full type.
	const Case cases[] = {
	    {"application/x-vnd.vwk-kestovar", true},
	    {"text", true},
	    {"text/plain", true},
	    {"Application/X-VND.Be-elfexecutable", true},
	    {"", false},
	    {"text/", false},
	    {"/plain", false},
	    {"text/plain/more", false},
	    {"text/pl ain", false},
	    {"text/pl@in", false},
	    {"text/..", false},
	    {"../etc", false},
	    {"./x", false},
	    {"text/x\x01", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		EXPECT_EQ(BMimeType::IsValid(c.type), c.valid);
		BMimeType type(c.type);
		EXPECT_EQ(type.InitCheck(), c.valid ? B_OK : B_BAD_VALUE);
	}
	EXPECT_FALSE(BMimeType::IsValid(NULL));
	// The letters are all legal here, so the length alone makes this name invalid.
	EXPECT_FALSE(BMimeType::IsValid(std::string(300, 'a').c_str()));
}

TEST(MimeTypeDatabase, InstallingWritesOneFilePerTypeUnderItsSupertype)
{
	kesto::TestEnv env;
	BMimeType type("Application/X-Kesto-Test");
	EXPECT_FALSE(type.IsInstalled());
	ASSERT_EQ(type.Install(), B_OK);
	EXPECT_TRUE(type.IsInstalled());
	EXPECT_EQ(type.Install(), B_FILE_EXISTS);
	// The file name is in lower case although the type was given with capitals; Type() below still
	// returns the spelling it was given.
	EXPECT_TRUE(file_exists(env.SettingsDir() + "/mime/application/x-kesto-test"));
	// Case does not matter.
	EXPECT_TRUE(BMimeType("application/x-kesto-test").IsInstalled());
	// Only the subtype was installed, yet its supertype counts as installed too.
	EXPECT_TRUE(BMimeType("application").IsInstalled());
	EXPECT_STREQ(type.Type(), "Application/X-Kesto-Test");

	BMimeType super;
	ASSERT_EQ(type.GetSupertype(&super), B_OK);
	EXPECT_STREQ(super.Type(), "Application");
	EXPECT_TRUE(super.Contains(&type));
	EXPECT_TRUE(super.IsSupertypeOnly());

	ASSERT_EQ(type.Delete(), B_OK);
	EXPECT_FALSE(type.IsInstalled());
}

TEST(MimeTypeDatabase, AttributesSurviveAndWritesLeaveNoTemporaryFiles)
{
	kesto::TestEnv env;
	BMimeType type("text/x-kesto");
	// The type was not installed first: setting an attribute is enough to create its entry.
	ASSERT_EQ(type.SetShortDescription("Kesto text"), B_OK);
	ASSERT_EQ(type.SetPreferredApp("application/x-vnd.kesto-editor"), B_OK);
	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(type.GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, "Kesto text");
	// A second object reads the value, so it has to come from the database and not from the state
	// of the first object.
	ASSERT_EQ(BMimeType("text/x-kesto").GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, "application/x-vnd.kesto-editor");
	// NULL removes the attribute, and the getter then reports B_ENTRY_NOT_FOUND instead of an
	// empty string.
	ASSERT_EQ(type.SetPreferredApp(NULL), B_OK);
	EXPECT_EQ(type.GetPreferredApp(text), B_ENTRY_NOT_FOUND);

	DIR* dir = opendir((env.SettingsDir() + "/mime/text").c_str());
	ASSERT_NE(dir, nullptr);
	std::vector<std::string> names;
	while (struct dirent* entry = readdir(dir)) {
		if (entry->d_name[0] != '.')
			names.push_back(entry->d_name);
	}
	closedir(dir);
	EXPECT_EQ(names, std::vector<std::string>{"x-kesto"});
}

namespace {

// Makes a script at path and gives type the hint to it.
void hint_to_new_script(BMimeType* type, const std::string& path, entry_ref* ref)
{
	write_text(path, "#!/bin/sh\n");
	ASSERT_EQ(get_ref_for_path(path.c_str(), ref), B_OK);
	ASSERT_EQ(type->SetAppHint(ref), B_OK);
}

} // namespace

TEST(MimeTypeDatabase, SetAndClearAnAppHint)
{
	kesto::TestEnv env;
	TempDir dir;
	BMimeType type("application/x-vnd.kesto-hinted");
	entry_ref ref;
	// An ASSERT in the helper returns from the helper only. This wrapper ends the test as well, so
	// a failed setup is not followed by misleading failures.
	ASSERT_NO_FATAL_FAILURE(hint_to_new_script(&type, dir.File("app"), &ref));
	entry_ref back;
	ASSERT_EQ(type.GetAppHint(&back), B_OK);
	EXPECT_EQ(back, ref);
	ASSERT_EQ(type.SetAppHint(NULL), B_OK);
	EXPECT_EQ(type.GetAppHint(&back), B_ENTRY_NOT_FOUND);
}

// Another writer changes an entry after it was read: in place (the same
// file, the same size) or by a new file renamed over it. The next read sees
// the change.
TEST(MimeTypeDatabase, AnEntryChangedByAnotherWriterIsReadAgain)
{
	kesto::TestEnv env;
	TempDir dir;
	for (const char* name : {"app2", "app3"})
		write_text(dir.File(name), "#!/bin/sh\n");
	BMimeType type("application/x-vnd.kesto-rewritten");
	entry_ref ref;
	ASSERT_NO_FATAL_FAILURE(hint_to_new_script(&type, dir.File("app1"), &ref));
	entry_ref back;
	// This read comes before the outside change, so an answer kept from it would show up as "app1"
	// later.
	ASSERT_EQ(type.GetAppHint(&back), B_OK);
	ASSERT_STREQ(back.name, "app1");

	const std::string file = env.SettingsDir() + "/mime/application/x-vnd.kesto-rewritten";
	// The entry's bytes with one hint's path changed to another of the same length.
	auto rehinted = [&](const char* from, const char* to) {
		std::vector<uint8> bytes = read_bytes(file);
		const std::string old = dir.File(from), now = dir.File(to);
		auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
		// A lambda that returns a value cannot use ASSERT, hence the EXPECT and the separate guard
		// before the copy.
		EXPECT_NE(at, bytes.end());
		if (at != bytes.end())
			std::copy(now.begin(), now.end(), at);
		return bytes;
	};
	struct stat before, after;
	ASSERT_EQ(stat(file.c_str(), &before), 0);
	write_bytes(file, rehinted("app1", "app2"));
	ASSERT_EQ(stat(file.c_str(), &after), 0);
	// The same inode proves that the write was in place. With the size unchanged too, neither of
	// them can tell a reader that the entry is new.
	ASSERT_EQ(after.st_ino, before.st_ino);
	ASSERT_EQ(type.GetAppHint(&back), B_OK);
	EXPECT_STREQ(back.name, "app2");

	write_bytes(file + ".new", rehinted("app2", "app3"));
	ASSERT_EQ(rename((file + ".new").c_str(), file.c_str()), 0);
	ASSERT_EQ(type.GetAppHint(&back), B_OK);
	EXPECT_STREQ(back.name, "app3");

	// With the file gone, the hint has to be gone as well, even though it was read a moment ago.
	ASSERT_EQ(unlink(file.c_str()), 0);
	EXPECT_EQ(type.GetAppHint(&back), B_ENTRY_NOT_FOUND);
}

TEST(MimeTypeDatabase, ADamagedEntryGivesAStatusAndIsRepairedByTheNextWrite)
{
	kesto::TestEnv env;
	BMimeType type("application/x-vnd.kesto-damaged");
	ASSERT_EQ(type.Install(), B_OK);
	write_text(env.SettingsDir() + "/mime/application/x-vnd.kesto-damaged",
	           "garbage, not a message");
	entry_ref ref;
	// The same damage gives two answers: the hint is reported as not found, while the description
	// reports B_BAD_DATA.
	EXPECT_EQ(type.GetAppHint(&ref), B_ENTRY_NOT_FOUND);
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(type.GetShortDescription(text), B_BAD_DATA);
	ASSERT_EQ(type.SetShortDescription("fixed"), B_OK);
	ASSERT_EQ(type.GetShortDescription(text), B_OK);
	EXPECT_STREQ(text, "fixed");
}
