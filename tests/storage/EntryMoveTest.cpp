// BEntry's moves (Rename, MoveTo) and parents, BSymLink's contents and the
// paths it leads to, and BFile::Sync, on real files in a private folder.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>
#include <SymLink.h>

#include <gtest/gtest.h>

#include "StorageTestSupport.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using storage_test::TempDir;

namespace {

class EntryMoveTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, mkdir(fDir.File("from").c_str(), 0755));
		ASSERT_EQ(0, mkdir(fDir.File("to").c_str(), 0755));
		ASSERT_EQ(0, mkdir(fDir.File("to/full").c_str(), 0755));
		storage_test::write_text(fDir.File("to/full/inside"), "x");
		storage_test::write_text(fDir.File("from/file"), "moved");
		storage_test::write_text(fDir.File("to/taken"), "kept");
		ASSERT_EQ(0, mkdir(fDir.File("to/empty").c_str(), 0755));
	}

	std::string PathOf(const BEntry& entry)
	{
		BPath path;
		EXPECT_EQ(B_OK, entry.GetPath(&path));
		return path.Path() != NULL ? path.Path() : "";
	}

	TempDir fDir;
};

TEST_F(EntryMoveTest, RenameAndMoveToAndTheirErrors)
{
	struct Case {
		const char* what;
		// Moves the entry of from/file; what it then names, or "" when refused.
		status_t (*move)(BEntry*, BDirectory* to);
		status_t expected;
		const char* lands; // relative to the folder
	} cases[] = {
	    {"rename in place", [](BEntry* e, BDirectory*) { return e->Rename("renamed"); }, B_OK,
	     "from/renamed"},
	    {"rename by a relative path", [](BEntry* e, BDirectory*) { return e->Rename("../to/new"); },
	     B_OK, "to/new"},
	    {"move keeping the name", [](BEntry* e, BDirectory* to) { return e->MoveTo(to); }, B_OK,
	     "to/file"},
	    {"move under a new name", [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "other"); },
	     B_OK, "to/other"},
	    {"move under a subpath",
	     [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "empty/deeper"); }, B_OK,
	     "to/empty/deeper"},
	    {"onto a file, no clobber",
	     [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "taken"); }, B_FILE_EXISTS, ""},
	    {"onto a file, clobber",
	     [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "taken", true); }, B_OK, "to/taken"},
	    {"rename onto a file", [](BEntry* e, BDirectory*) { return e->Rename("../to/taken"); },
	     B_FILE_EXISTS, ""},
	    {"onto a folder, clobber",
	     [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "empty", true); }, B_IS_A_DIRECTORY,
	     ""},
	    {"into a missing folder",
	     [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "missing/x"); }, B_ENTRY_NOT_FOUND,
	     ""},
	    {"under a file", [](BEntry* e, BDirectory* to) { return e->MoveTo(to, "taken/x"); },
	     B_NOT_A_DIRECTORY, ""},
	    {"no folder", [](BEntry* e, BDirectory*) { return e->MoveTo(NULL); }, B_BAD_VALUE, ""},
	    {"no name", [](BEntry* e, BDirectory*) { return e->Rename(""); }, B_BAD_VALUE, ""},
	    {"to itself", [](BEntry* e, BDirectory*) { return e->Rename("file"); }, B_OK, "from/file"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		storage_test::write_text(fDir.File("from/file"), "moved");
		storage_test::write_text(fDir.File("to/taken"), "kept");
		BEntry entry(fDir.File("from/file").c_str());
		BDirectory to(fDir.File("to").c_str());
		EXPECT_EQ(c.expected, c.move(&entry, &to));
		if (c.expected == B_OK) {
			EXPECT_EQ(fDir.File(c.lands), PathOf(entry));
			EXPECT_TRUE(entry.Exists());
			EXPECT_TRUE(entry.IsFile());
			off_t size;
			ASSERT_EQ(B_OK, entry.GetSize(&size));
			EXPECT_EQ(5, size);
			if (strcmp(c.lands, "from/file") != 0) {
				EXPECT_FALSE(storage_test::file_exists(fDir.File("from/file")));
			}
			ASSERT_EQ(0, rename(fDir.File(c.lands).c_str(), fDir.File("from/file").c_str()));
		} else {
			// Refused: nothing moved, and the entry still names it.
			EXPECT_EQ(fDir.File("from/file"), PathOf(entry));
			EXPECT_TRUE(storage_test::file_exists(fDir.File("from/file")));
			EXPECT_EQ(std::vector<uint8>({'k', 'e', 'p', 't'}),
			          storage_test::read_bytes(fDir.File("to/taken")));
		}
	}
}

TEST_F(EntryMoveTest, FoldersMoveWithWhatTheyHold)
{
	BEntry folder(fDir.File("to/full").c_str());
	BDirectory from(fDir.File("from").c_str());
	ASSERT_EQ(B_OK, folder.MoveTo(&from));
	EXPECT_TRUE(storage_test::file_exists(fDir.File("from/full/inside")));
	// Not into itself, and not over a folder that holds something.
	BDirectory inside(fDir.File("from/full").c_str());
	EXPECT_EQ(B_BAD_VALUE, folder.MoveTo(&inside));
	storage_test::write_text(fDir.File("to/empty/occupant"), "x");
	BEntry again(fDir.File("from/full").c_str());
	EXPECT_EQ(B_DIRECTORY_NOT_EMPTY, again.Rename(fDir.File("to/empty").c_str(), true));
	ASSERT_EQ(0, remove(fDir.File("to/empty/occupant").c_str()));
	EXPECT_EQ(B_OK, again.Rename(fDir.File("to/empty").c_str(), true));
	EXPECT_TRUE(storage_test::file_exists(fDir.File("to/empty/inside")));

	// An entry whose file is gone, and one never set, move nowhere.
	BEntry gone(fDir.File("from/nothing").c_str());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, gone.Rename("something"));
	BEntry none;
	EXPECT_EQ(B_NO_INIT, none.Rename("something"));
	EXPECT_EQ(B_NO_INIT, none.MoveTo(&from));
}

TEST_F(EntryMoveTest, MovesAcrossVolumesAreRefused)
{
	// /dev/shm is memory, on most systems another volume than the folder's.
	char pattern[] = "/dev/shm/kesto-move-XXXXXX";
	if (mkdtemp(pattern) == NULL)
		GTEST_SKIP() << "no folder can be made in /dev/shm";
	struct stat here, there;
	ASSERT_EQ(0, stat(fDir.Path().c_str(), &here));
	ASSERT_EQ(0, stat(pattern, &there));
	if (here.st_dev == there.st_dev) {
		rmdir(pattern);
		GTEST_SKIP() << "/dev/shm is on the same volume as " << fDir.Path();
	}
	BEntry entry(fDir.File("from/file").c_str());
	BDirectory elsewhere(pattern);
	EXPECT_EQ(B_CROSS_DEVICE_LINK, entry.MoveTo(&elsewhere));
	EXPECT_TRUE(entry.Exists());
	EXPECT_EQ(fDir.File("from/file"), PathOf(entry));
	rmdir(pattern);
}

TEST_F(EntryMoveTest, ParentsAsEntriesAndDirectories)
{
	BEntry file(fDir.File("to/full/inside").c_str());
	BEntry parent;
	ASSERT_EQ(B_OK, file.GetParent(&parent));
	EXPECT_EQ(fDir.File("to/full"), PathOf(parent));
	BDirectory folder;
	ASSERT_EQ(B_OK, parent.GetParent(&folder));
	EXPECT_TRUE(folder.Contains("full/inside"));
	// An abstract entry has a parent too: its folder exists.
	BEntry abstract(fDir.File("to/not-there").c_str());
	ASSERT_EQ(B_OK, abstract.GetParent(&folder));
	node_ref a, b;
	ASSERT_EQ(B_OK, folder.GetNodeRef(&a));
	ASSERT_EQ(B_OK, BDirectory(fDir.File("to").c_str()).GetNodeRef(&b));
	EXPECT_EQ(a, b);

	BEntry root("/");
	EXPECT_EQ(B_ENTRY_NOT_FOUND, root.GetParent(&parent));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, root.GetParent(&folder));
	BEntry none;
	EXPECT_EQ(B_NO_INIT, none.GetParent(&folder));
	EXPECT_EQ(B_BAD_VALUE, file.GetParent((BDirectory*)NULL));
}

TEST_F(EntryMoveTest, SymLinksAbsoluteAndRelative)
{
	const std::string absolute = fDir.File("to/taken");
	ASSERT_EQ(0, symlink(absolute.c_str(), fDir.File("from/absolute").c_str()));
	ASSERT_EQ(0, symlink("../to/taken", fDir.File("from/relative").c_str()));
	ASSERT_EQ(0, symlink("nowhere", fDir.File("from/dangling").c_str()));
	BDirectory from(fDir.File("from").c_str());

	struct {
		const char* name;
		const char* contents;
		bool isAbsolute;
		std::string leadsTo;
	} cases[] = {
	    {"absolute", absolute.c_str(), true, absolute},
	    {"relative", "../to/taken", false, absolute},
	    {"dangling", "nowhere", false, fDir.File("from/nowhere")},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.name);
		BSymLink link(&from, c.name);
		ASSERT_EQ(B_OK, link.InitCheck());
		char buffer[B_PATH_NAME_LENGTH];
		EXPECT_EQ((ssize_t)strlen(c.contents), link.ReadLink(buffer, sizeof(buffer)));
		EXPECT_STREQ(c.contents, buffer);
		EXPECT_EQ(c.isAbsolute, link.IsAbsolute());
		BPath path;
		EXPECT_EQ((ssize_t)c.leadsTo.size(), link.MakeLinkedPath(&from, &path));
		BPath normalized(path.Path(), NULL, true);
		EXPECT_EQ(c.leadsTo, c.isAbsolute || c.name[0] == 'd' ? path.Path() : normalized.Path());
		EXPECT_GT(link.MakeLinkedPath(fDir.File("from").c_str(), &path), 0);
		// A short buffer gets the start of the contents, terminated.
		char shorter[4];
		EXPECT_EQ(3, link.ReadLink(shorter, sizeof(shorter)));
		EXPECT_EQ(0, strncmp(shorter, c.contents, 3));
		EXPECT_EQ('\0', shorter[3]);
	}

	// What is not a link is no BSymLink; nor is what is missing.
	EXPECT_EQ(B_BAD_VALUE, BSymLink(fDir.File("to/taken").c_str()).InitCheck());
	EXPECT_EQ(B_BAD_VALUE, BSymLink(fDir.File("to").c_str()).InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BSymLink(&from, "missing").InitCheck());
	EXPECT_EQ(B_BAD_VALUE, BSymLink((const entry_ref*)NULL).InitCheck());
	EXPECT_EQ(B_BAD_VALUE, BSymLink((const BEntry*)NULL).InitCheck());
	BSymLink unset(fDir.File("from/relative").c_str());
	ASSERT_EQ(B_OK, unset.InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, unset.SetTo(&from, "missing"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, unset.InitCheck());
	BSymLink none;
	char buffer[16];
	BPath path;
	EXPECT_EQ(B_FILE_ERROR, none.ReadLink(buffer, sizeof(buffer)));
	EXPECT_FALSE(none.IsAbsolute());
	EXPECT_EQ(B_BAD_VALUE, BSymLink(&from, "relative").ReadLink(NULL, 4));
	EXPECT_EQ(B_BAD_VALUE, BSymLink(&from, "relative").MakeLinkedPath((const char*)NULL, &path));
	// Made from an entry and a ref, it is the link, not its target.
	BEntry entry(fDir.File("from/relative").c_str());
	entry_ref ref;
	ASSERT_EQ(B_OK, entry.GetRef(&ref));
	EXPECT_TRUE(BSymLink(&entry).IsSymLink());
	EXPECT_TRUE(BSymLink(&ref).IsSymLink());
}

TEST_F(EntryMoveTest, FileSyncWritesThrough)
{
	BFile file(fDir.File("from/file").c_str(), B_READ_WRITE);
	ASSERT_EQ(B_OK, file.InitCheck());
	EXPECT_EQ(3, file.WriteAt(0, "new", 3));
	EXPECT_EQ(B_OK, file.Sync());
	EXPECT_EQ(std::vector<uint8>({'n', 'e', 'w', 'e', 'd'}),
	          storage_test::read_bytes(fDir.File("from/file")));
	BFile none;
	EXPECT_EQ(B_FILE_ERROR, none.Sync());
}

} // namespace
