// BDirectory and its entry list on real folders: listings that change
// between calls, what is made in a folder and the errors of making it,
// finding entries, and directories found again from their node_ref.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <SymLink.h>

#include <gtest/gtest.h>

#include "StorageTestSupport.h"

#include <stddef.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using storage_test::TempDir;

namespace {

std::set<std::string> names_by_entry(BDirectory& dir)
{
	std::set<std::string> names;
	BEntry entry;
	char name[B_FILE_NAME_LENGTH];
	while (dir.GetNextEntry(&entry) == B_OK) {
		EXPECT_EQ(B_OK, entry.GetName(name));
		names.insert(name);
	}
	return names;
}

std::set<std::string> names_by_ref(BDirectory& dir)
{
	std::set<std::string> names;
	entry_ref ref;
	while (dir.GetNextRef(&ref) == B_OK)
		names.insert(ref.name);
	return names;
}

std::set<std::string> names_by_dirents(BDirectory& dir, size_t bufferSize)
{
	std::set<std::string> names;
	std::vector<uint64> storage(bufferSize / sizeof(uint64) + 1);
	struct dirent* buffer = (struct dirent*)storage.data();
	int32 count;
	while ((count = dir.GetNextDirents(buffer, bufferSize)) > 0) {
		const char* at = (const char*)buffer;
		for (int32 i = 0; i < count; i++) {
			const struct dirent* record = (const struct dirent*)at;
			EXPECT_TRUE(names.insert(record->d_name).second) << record->d_name;
			EXPECT_GE(record->d_reclen,
			          offsetof(struct dirent, d_name) + strlen(record->d_name) + 1);
			at += record->d_reclen;
		}
		EXPECT_LE((size_t)(at - (const char*)buffer), bufferSize);
	}
	EXPECT_EQ(0, count);
	return names;
}

class DirectoryTest : public ::testing::Test {
public:
	void SetUp() override
	{
		ASSERT_FALSE(fDir.Path().empty());
		ASSERT_EQ(B_OK, fFolder.SetTo(fDir.Path().c_str()));
	}

	void Touch(const std::string& name) { storage_test::write_text(fDir.File(name), name); }

	TempDir fDir;
	BDirectory fFolder;
};

TEST_F(DirectoryTest, ListingFollowsEntriesAddedAndRemovedBetweenCalls)
{
	Touch("a");
	Touch("b");
	ASSERT_EQ(0, mkdir(fDir.File("sub").c_str(), 0755));
	const std::set<std::string> first = {"a", "b", "sub"};

	// Each way of reading gives the same entries; dirents alone have the dots.
	EXPECT_EQ(first, names_by_entry(fFolder));
	ASSERT_EQ(B_OK, fFolder.Rewind());
	EXPECT_EQ(first, names_by_ref(fFolder));
	std::set<std::string> withDots = first;
	withDots.insert(".");
	withDots.insert("..");
	for (size_t bufferSize : {sizeof(struct dirent), (size_t)4096}) {
		ASSERT_EQ(B_OK, fFolder.Rewind());
		EXPECT_EQ(withDots, names_by_dirents(fFolder, bufferSize)) << bufferSize;
	}
	EXPECT_EQ(3, fFolder.CountEntries());

	// Half way through, one entry goes that was not read yet: it is not
	// returned, though the listing was read ahead.
	ASSERT_EQ(B_OK, fFolder.Rewind());
	entry_ref ref;
	ASSERT_EQ(B_OK, fFolder.GetNextRef(&ref));
	std::set<std::string> seen = {ref.name};
	const std::string gone = *first.rbegin() == ref.name ? *first.begin() : *first.rbegin();
	ASSERT_EQ(0, remove(fDir.File(gone).c_str()));
	while (fFolder.GetNextRef(&ref) == B_OK)
		seen.insert(ref.name);
	EXPECT_EQ(0u, seen.count(gone));
	EXPECT_EQ(2u, seen.size());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fFolder.GetNextRef(&ref));

	// After a rewind the listing is the folder as it is now.
	Touch("c");
	ASSERT_EQ(B_OK, fFolder.Rewind());
	std::set<std::string> now = first;
	now.erase(gone);
	now.insert("c");
	EXPECT_EQ(now, names_by_entry(fFolder));
	// Counting starts from the top and leaves the listing at its start.
	EXPECT_EQ(3, fFolder.CountEntries());
	EXPECT_EQ(now, names_by_ref(fFolder));
}

TEST_F(DirectoryTest, ListedEntriesAndRefsNameTheFolderItself)
{
	Touch("file");
	BEntry entry;
	ASSERT_EQ(B_OK, fFolder.GetNextEntry(&entry));
	BPath path;
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_STREQ(fDir.File("file").c_str(), path.Path());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fFolder.GetNextEntry(&entry));
	EXPECT_EQ(B_NO_INIT, entry.InitCheck());

	// Traversed, a listed link is what it points to.
	ASSERT_EQ(0, symlink("file", fDir.File("link").c_str()));
	ASSERT_EQ(B_OK, fFolder.Rewind());
	std::map<std::string, std::string> traversed;
	while (fFolder.GetNextEntry(&entry, true) == B_OK) {
		char name[B_FILE_NAME_LENGTH];
		ASSERT_EQ(B_OK, entry.GetName(name));
		ASSERT_EQ(B_OK, entry.GetPath(&path));
		EXPECT_TRUE(entry.IsFile()) << path.Path();
		traversed[name] = path.Path();
	}
	EXPECT_EQ((std::map<std::string, std::string>{{"file", fDir.File("file")}}), traversed);
	ASSERT_EQ(0, unlink(fDir.File("link").c_str()));

	ASSERT_EQ(B_OK, fFolder.Rewind());
	entry_ref ref;
	ASSERT_EQ(B_OK, fFolder.GetNextRef(&ref));
	node_ref folder;
	ASSERT_EQ(B_OK, fFolder.GetNodeRef(&folder));
	EXPECT_EQ(folder.device, ref.device);
	EXPECT_EQ(folder.node, ref.directory);
	BFile file(&ref, B_READ_ONLY);
	EXPECT_EQ(B_OK, file.InitCheck());
}

TEST_F(DirectoryTest, EmptyAndUninitialisedFolders)
{
	EXPECT_EQ(0, fFolder.CountEntries());
	BEntry entry;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fFolder.GetNextEntry(&entry));

	BDirectory none;
	entry_ref ref;
	struct dirent record;
	EXPECT_EQ(B_NO_INIT, none.InitCheck());
	EXPECT_EQ(B_FILE_ERROR, none.GetNextRef(&ref));
	EXPECT_EQ(B_FILE_ERROR, none.GetNextDirents(&record, sizeof(record)));
	EXPECT_EQ(B_FILE_ERROR, none.Rewind());
	EXPECT_EQ(B_FILE_ERROR, none.CountEntries());
	EXPECT_EQ(B_NO_INIT, none.CreateFile("x", NULL));
	EXPECT_EQ(B_NO_INIT, none.GetEntry(&entry));
	EXPECT_FALSE(none.Contains("x"));
	EXPECT_FALSE(none.IsRootDirectory());
	// A buffer too small for the next record: nothing is lost.
	ASSERT_EQ(B_OK, fFolder.Rewind());
	EXPECT_EQ(B_BAD_VALUE, fFolder.GetNextDirents(&record, 8));
	EXPECT_EQ(1, fFolder.GetNextDirents(&record, sizeof(record), 1));
	EXPECT_TRUE(strcmp(record.d_name, ".") == 0 || strcmp(record.d_name, "..") == 0);
}

TEST_F(DirectoryTest, SetToFormsAndTheirErrors)
{
	Touch("file");
	ASSERT_EQ(0, mkdir(fDir.File("sub").c_str(), 0755));
	ASSERT_EQ(0, symlink("sub", fDir.File("link-to-sub").c_str()));
	entry_ref subRef;
	ASSERT_EQ(B_OK, get_ref_for_path(fDir.File("sub").c_str(), &subRef));
	BEntry subEntry(fDir.File("sub").c_str());

	struct Case {
		const char* what;
		status_t (*set)(BDirectory*, DirectoryTest*);
		status_t expected;
	} cases[] = {
	    {"path",
	     [](BDirectory* d, DirectoryTest* t) { return d->SetTo(t->fDir.File("sub").c_str()); },
	     B_OK},
	    {"relative to a folder",
	     [](BDirectory* d, DirectoryTest* t) { return d->SetTo(&t->fFolder, "sub"); }, B_OK},
	    {"absolute beside a folder",
	     [](BDirectory* d, DirectoryTest* t) {
		     return d->SetTo(&t->fFolder, t->fDir.File("sub").c_str());
	     },
	     B_OK},
	    {"through a link",
	     [](BDirectory* d, DirectoryTest* t) { return d->SetTo(&t->fFolder, "link-to-sub"); },
	     B_OK},
	    {"a file",
	     [](BDirectory* d, DirectoryTest* t) { return d->SetTo(t->fDir.File("file").c_str()); },
	     B_NOT_A_DIRECTORY},
	    {"missing",
	     [](BDirectory* d, DirectoryTest* t) { return d->SetTo(&t->fFolder, "missing"); },
	     B_ENTRY_NOT_FOUND},
	    {"NULL path", [](BDirectory* d, DirectoryTest*) { return d->SetTo((const char*)NULL); },
	     B_BAD_VALUE},
	    {"relative to nothing",
	     [](BDirectory* d, DirectoryTest*) { return d->SetTo((const BDirectory*)NULL, "sub"); },
	     B_BAD_VALUE},
	    {"NULL ref", [](BDirectory* d, DirectoryTest*) { return d->SetTo((const entry_ref*)NULL); },
	     B_BAD_VALUE},
	    {"NULL entry", [](BDirectory* d, DirectoryTest*) { return d->SetTo((const BEntry*)NULL); },
	     B_BAD_VALUE},
	    {"ref in a folder never met",
	     [](BDirectory* d, DirectoryTest*) {
		     entry_ref unknown(1, 1, "sub");
		     return d->SetTo(&unknown);
	     },
	     B_ENTRY_NOT_FOUND},
	    {"entry not set",
	     [](BDirectory* d, DirectoryTest*) {
		     BEntry none;
		     return d->SetTo(&none);
	     },
	     B_NO_INIT},
	};
	for (const Case& c : cases) {
		BDirectory dir;
		EXPECT_EQ(c.expected, c.set(&dir, this)) << c.what;
		EXPECT_EQ(c.expected, dir.InitCheck()) << c.what;
		if (c.expected == B_OK) {
			node_ref node, sub;
			ASSERT_EQ(B_OK, dir.GetNodeRef(&node));
			ASSERT_EQ(B_OK, subEntry.GetNodeRef(&sub));
			EXPECT_EQ(sub, node) << c.what;
		}
	}
	BDirectory byRef(&subRef), byEntry(&subEntry);
	EXPECT_EQ(B_OK, byRef.InitCheck());
	EXPECT_EQ(B_OK, byEntry.InitCheck());
	// A form that does not resolve leaves no directory behind.
	EXPECT_EQ(B_BAD_VALUE, byRef.SetTo((const entry_ref*)NULL));
	EXPECT_EQ(B_BAD_VALUE, byRef.InitCheck());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, byEntry.SetTo(&byEntry, "missing"));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, byEntry.InitCheck());
}

TEST_F(DirectoryTest, NodeRefFindsAFolderMetBefore)
{
	ASSERT_EQ(0, mkdir(fDir.File("sub").c_str(), 0755));
	node_ref ref;
	{
		BDirectory sub(&fFolder, "sub");
		ASSERT_EQ(B_OK, sub.GetNodeRef(&ref));
	}
	BDirectory again(&ref);
	ASSERT_EQ(B_OK, again.InitCheck());
	BEntry entry;
	BPath path;
	ASSERT_EQ(B_OK, again.GetEntry(&entry));
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_STREQ(fDir.File("sub").c_str(), path.Path());

	node_ref unknown(ref.device, (ino_t)-2);
	BDirectory none(&unknown);
	EXPECT_EQ(B_ENTRY_NOT_FOUND, none.InitCheck());

	// node_ref orders and compares by device, then node.
	node_ref a(1, 5), b(1, 6), c(2, 1);
	EXPECT_TRUE(a < b);
	EXPECT_TRUE(b < c);
	EXPECT_FALSE(b < a);
	EXPECT_TRUE(a != b);
	node_ref copy = a;
	EXPECT_TRUE(copy == a);
}

TEST_F(DirectoryTest, GetEntryFollowsTheFolderWhenItMoves)
{
	ASSERT_EQ(0, mkdir(fDir.File("before").c_str(), 0755));
	BDirectory dir(&fFolder, "before");
	ASSERT_EQ(0, rename(fDir.File("before").c_str(), fDir.File("after").c_str()));
	BEntry entry;
	BPath path;
	ASSERT_EQ(B_OK, dir.GetEntry(&entry));
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_STREQ(fDir.File("after").c_str(), path.Path());
	// What is made in it lands in the folder where it is now.
	EXPECT_EQ(B_OK, dir.CreateFile("inside", NULL));
	EXPECT_TRUE(storage_test::file_exists(fDir.File("after/inside")));

	ASSERT_EQ(0, system(("rm -rf '" + fDir.File("after") + "'").c_str()));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, dir.GetEntry(&entry));
}

TEST_F(DirectoryTest, CreatingFilesFoldersAndLinks)
{
	Touch("taken");
	ASSERT_EQ(0, mkdir(fDir.File("folder").c_str(), 0755));

	BFile file;
	ASSERT_EQ(B_OK, fFolder.CreateFile("new", &file));
	EXPECT_TRUE(file.IsWritable());
	EXPECT_TRUE(file.IsReadable());
	EXPECT_EQ(3, file.Write("abc", 3));
	// An existing file is emptied, or kept with failIfExists.
	EXPECT_EQ(B_FILE_EXISTS, fFolder.CreateFile("new", &file, true));
	off_t size = -1;
	EXPECT_EQ(B_OK, BEntry(fDir.File("new").c_str()).GetSize(&size));
	EXPECT_EQ(3, size);
	EXPECT_EQ(B_OK, fFolder.CreateFile("new", &file, false));
	EXPECT_EQ(B_OK, file.GetSize(&size));
	EXPECT_EQ(0, size);

	BDirectory made;
	ASSERT_EQ(B_OK, fFolder.CreateDirectory("made", &made));
	EXPECT_TRUE(made.IsDirectory());
	BSymLink link;
	ASSERT_EQ(B_OK, made.CreateSymLink("link", "../taken", &link));
	char target[B_PATH_NAME_LENGTH];
	EXPECT_EQ(8, link.ReadLink(target, sizeof(target)));
	EXPECT_STREQ("../taken", target);

	struct {
		const char* what;
		status_t got;
		status_t expected;
	} errors[] = {
	    {"folder over a file", fFolder.CreateDirectory("taken", NULL), B_FILE_EXISTS},
	    {"folder over a folder", fFolder.CreateDirectory("folder", NULL), B_FILE_EXISTS},
	    {"folder in a missing one", fFolder.CreateDirectory("missing/x", NULL), B_ENTRY_NOT_FOUND},
	    {"folder under a file", fFolder.CreateDirectory("taken/x", NULL), B_NOT_A_DIRECTORY},
	    {"file over a folder", fFolder.CreateFile("folder", NULL), B_IS_A_DIRECTORY},
	    {"file in a missing folder", fFolder.CreateFile("missing/x", NULL), B_ENTRY_NOT_FOUND},
	    {"link over a file", fFolder.CreateSymLink("taken", "anything", NULL), B_FILE_EXISTS},
	    {"link to nothing", fFolder.CreateSymLink("empty", "", NULL), B_BAD_VALUE},
	    {"empty name", fFolder.CreateFile("", NULL), B_BAD_VALUE},
	    {"long name", fFolder.CreateFile(std::string(300, 'n').c_str(), NULL), B_NAME_TOO_LONG},
	};
	for (auto& e : errors)
		EXPECT_EQ(e.expected, e.got) << e.what;

	// A dangling link is made as asked; the NULL results are allowed.
	EXPECT_EQ(B_OK, fFolder.CreateSymLink("dangling", "/nonexistent/target", NULL));
	EXPECT_EQ(B_OK, fFolder.CreateDirectory("plain", NULL));
}

TEST_F(DirectoryTest, FindEntryContainsAndStatFor)
{
	Touch("file");
	ASSERT_EQ(0, mkdir(fDir.File("sub").c_str(), 0755));
	storage_test::write_text(fDir.File("sub/deep"), "x");
	ASSERT_EQ(0, symlink("file", fDir.File("link").c_str()));

	BEntry entry;
	EXPECT_EQ(B_OK, fFolder.FindEntry("sub/deep", &entry));
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(B_OK, fFolder.FindEntry("link", &entry));
	EXPECT_TRUE(entry.IsSymLink());
	EXPECT_EQ(B_OK, fFolder.FindEntry("link", &entry, true));
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fFolder.FindEntry("missing", &entry));
	EXPECT_EQ(B_NO_INIT, entry.InitCheck());

	struct {
		const char* path;
		int32 flags;
		bool contained;
	} cases[] = {
	    {"file", B_ANY_NODE, true},        {"file", B_FILE_NODE, true},
	    {"file", B_DIRECTORY_NODE, false}, {"sub", B_DIRECTORY_NODE, true},
	    {"sub/deep", B_FILE_NODE, true},   {"link", B_SYMLINK_NODE, true},
	    {"link", B_FILE_NODE, false},      {"missing", B_ANY_NODE, false},
	    {"/", B_ANY_NODE, false},          {".", B_ANY_NODE, false},
	};
	for (auto& c : cases)
		EXPECT_EQ(c.contained, fFolder.Contains(c.path, c.flags)) << c.path << " " << c.flags;
	BEntry outside("/tmp");
	EXPECT_FALSE(fFolder.Contains(&outside));
	BEntry inside(fDir.File("sub/deep").c_str());
	EXPECT_TRUE(fFolder.Contains(&inside, B_FILE_NODE));
	// A sibling whose name starts like the folder's is not inside it.
	BEntry sibling((fDir.Path() + "-sibling").c_str());
	EXPECT_FALSE(fFolder.Contains(&sibling));

	struct stat st;
	ASSERT_EQ(B_OK, fFolder.GetStatFor("link", &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	ASSERT_EQ(B_OK, fFolder.GetStatFor(fDir.File("sub").c_str(), &st));
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, fFolder.GetStatFor("missing", &st));
	EXPECT_EQ(B_BAD_VALUE, fFolder.GetStatFor(NULL, &st));
}

TEST_F(DirectoryTest, RootDirectoriesOfVolumes)
{
	EXPECT_TRUE(BDirectory("/").IsRootDirectory());
	BDirectory proc("/proc");
	if (proc.InitCheck() == B_OK) {
		EXPECT_TRUE(proc.IsRootDirectory());
	}
	// A folder on the same volume as its parent is none.
	BDirectory sub;
	ASSERT_EQ(B_OK, fFolder.CreateDirectory("sub", &sub));
	EXPECT_FALSE(sub.IsRootDirectory());
}

TEST_F(DirectoryTest, CreateDirectoryMakesEveryMissingLevel)
{
	const std::string deep = fDir.File("a/b/c");
	EXPECT_EQ(B_OK, create_directory(deep.c_str(), 0755));
	EXPECT_TRUE(BEntry(deep.c_str()).IsDirectory());
	EXPECT_EQ(B_OK, create_directory(deep.c_str(), 0755)); // already there
	Touch("file");
	EXPECT_EQ(B_NOT_A_DIRECTORY, create_directory(fDir.File("file").c_str(), 0755));
	EXPECT_EQ(B_NOT_A_DIRECTORY, create_directory(fDir.File("file/below").c_str(), 0755));
	EXPECT_EQ(B_BAD_VALUE, create_directory(NULL, 0755));
}

TEST_F(DirectoryTest, ObjectsMadeRelativeToAFolder)
{
	Touch("file");
	BNode node(&fFolder, "file");
	EXPECT_EQ(B_OK, node.InitCheck());
	BFile file(&fFolder, "file", B_READ_ONLY);
	char buffer[8] = {};
	EXPECT_EQ(4, file.Read(buffer, sizeof(buffer)));
	EXPECT_STREQ("file", buffer);
	BEntry entry(&fFolder, "not-yet");
	EXPECT_EQ(B_OK, entry.InitCheck());
	EXPECT_FALSE(entry.Exists());
	BPath path;
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_STREQ(fDir.File("not-yet").c_str(), path.Path());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BNode(&fFolder, "missing").InitCheck());
	EXPECT_EQ(B_BAD_VALUE, BNode((const BDirectory*)NULL, "file").InitCheck());
	BPath inFolder(&fFolder, "file");
	EXPECT_STREQ(fDir.File("file").c_str(), inFolder.Path());
	EXPECT_EQ(B_BAD_VALUE, BPath((const BDirectory*)NULL, "file").InitCheck());
	BDirectory copy(fFolder);
	EXPECT_EQ(B_OK, copy.InitCheck());
	EXPECT_EQ(1, copy.CountEntries());
}

} // namespace
