// BStatable through BNode, BEntry and BSymLink: what stat says of a file,
// a folder and a link, and changing owner, permissions and times.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <SymLink.h>

#include <gtest/gtest.h>

#include "StorageTestSupport.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>

using storage_test::TempDir;

namespace {

class StatableTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fBefore = time(NULL);
		storage_test::write_text(fDir.File("file"), "twelve bytes");
		ASSERT_EQ(0, mkdir(fDir.File("folder").c_str(), 0750));
		ASSERT_EQ(0, symlink("file", fDir.File("link").c_str()));
		fAfter = time(NULL);
	}

	TempDir fDir;
	time_t fBefore = 0, fAfter = 0;
};

TEST_F(StatableTest, KindsAndFieldsOfEachStatable)
{
	struct Case {
		const char* what;
		std::unique_ptr<BStatable> statable;
		bool file, directory, link;
		const char* path; // what lstat is asked about
	};
	Case cases[] = {
	    {"entry of a file", std::make_unique<BEntry>(fDir.File("file").c_str()), true, false, false,
	     "file"},
	    {"node of a file", std::make_unique<BNode>(fDir.File("file").c_str()), true, false, false,
	     "file"},
	    {"BFile", std::make_unique<BFile>(fDir.File("file").c_str(), B_READ_ONLY), true, false,
	     false, "file"},
	    {"entry of a folder", std::make_unique<BEntry>(fDir.File("folder").c_str()), false, true,
	     false, "folder"},
	    {"BDirectory", std::make_unique<BDirectory>(fDir.File("folder").c_str()), false, true,
	     false, "folder"},
	    {"entry of a link", std::make_unique<BEntry>(fDir.File("link").c_str()), false, false, true,
	     "link"},
	    {"traversed entry of a link", std::make_unique<BEntry>(fDir.File("link").c_str(), true),
	     true, false, false, "file"},
	    {"BSymLink", std::make_unique<BSymLink>(fDir.File("link").c_str()), false, false, true,
	     "link"},
	    {"node through a link", std::make_unique<BNode>(fDir.File("link").c_str()), true, false,
	     false, "file"},
	};
	for (Case& c : cases) {
		SCOPED_TRACE(c.what);
		BStatable& s = *c.statable;
		EXPECT_EQ(c.file, s.IsFile());
		EXPECT_EQ(c.directory, s.IsDirectory());
		EXPECT_EQ(c.link, s.IsSymLink());

		struct stat expected, got;
		ASSERT_EQ(0, lstat(fDir.File(c.path).c_str(), &expected));
		ASSERT_EQ(B_OK, s.GetStat(&got));
		EXPECT_EQ(expected.st_ino, got.st_ino);
		EXPECT_EQ(expected.st_mode, got.st_mode);

		node_ref node;
		ASSERT_EQ(B_OK, s.GetNodeRef(&node));
		EXPECT_EQ(expected.st_dev, node.device);
		EXPECT_EQ(expected.st_ino, node.node);
		uid_t owner;
		gid_t group;
		mode_t permissions;
		off_t size;
		time_t modified, created, accessed;
		ASSERT_EQ(B_OK, s.GetOwner(&owner));
		ASSERT_EQ(B_OK, s.GetGroup(&group));
		ASSERT_EQ(B_OK, s.GetPermissions(&permissions));
		ASSERT_EQ(B_OK, s.GetSize(&size));
		ASSERT_EQ(B_OK, s.GetModificationTime(&modified));
		ASSERT_EQ(B_OK, s.GetCreationTime(&created));
		ASSERT_EQ(B_OK, s.GetAccessTime(&accessed));
		EXPECT_EQ(getuid(), owner);
		EXPECT_EQ(expected.st_gid, group);
		EXPECT_EQ(expected.st_mode & 07777, permissions);
		EXPECT_EQ(expected.st_size, size);
		EXPECT_EQ(expected.st_mtime, modified);
		EXPECT_EQ(expected.st_atime, accessed);
		// Birth time or change time: either is the moment it was made here.
		EXPECT_GE(created, fBefore);
		EXPECT_LE(created, fAfter);
	}
}

TEST_F(StatableTest, ChangesReachTheNode)
{
	const time_t when = 1000000000; // 2001-09-09
	struct Case {
		const char* what;
		std::unique_ptr<BStatable> statable;
		const char* path;
	};
	Case cases[] = {
	    {"BNode", std::make_unique<BNode>(fDir.File("file").c_str()), "file"},
	    {"BEntry", std::make_unique<BEntry>(fDir.File("folder").c_str()), "folder"},
	    {"BFile", std::make_unique<BFile>(fDir.File("file").c_str(), B_READ_ONLY), "file"},
	};
	for (Case& c : cases) {
		SCOPED_TRACE(c.what);
		BStatable& s = *c.statable;
		EXPECT_EQ(B_OK, s.SetPermissions(0604));
		EXPECT_EQ(B_OK, s.SetModificationTime(when));
		EXPECT_EQ(B_OK, s.SetAccessTime(when + 60));
		EXPECT_EQ(B_OK, s.SetOwner(getuid()));
		EXPECT_EQ(B_OK, s.SetGroup(getgid()));
		struct stat st;
		ASSERT_EQ(0, lstat(fDir.File(c.path).c_str(), &st));
		EXPECT_EQ(0604u, st.st_mode & 07777);
		EXPECT_EQ(when, st.st_mtime);
		EXPECT_EQ(when + 60, st.st_atime);
		EXPECT_EQ(getgid(), st.st_gid);
		// Linux keeps no settable birth time.
		EXPECT_EQ(B_UNSUPPORTED, s.SetCreationTime(when));
	}
	// A link's own times change, not its target's; it has no permissions
	// of its own.
	BSymLink link(fDir.File("link").c_str());
	struct stat target;
	ASSERT_EQ(0, stat(fDir.File("link").c_str(), &target));
	EXPECT_EQ(B_OK, link.SetModificationTime(when));
	struct stat st;
	ASSERT_EQ(0, lstat(fDir.File("link").c_str(), &st));
	EXPECT_EQ(when, st.st_mtime);
	ASSERT_EQ(0, stat(fDir.File("link").c_str(), &st));
	EXPECT_EQ(target.st_mtime, st.st_mtime);
	EXPECT_EQ(B_UNSUPPORTED, link.SetPermissions(0600));
	EXPECT_EQ(B_UNSUPPORTED, BEntry(fDir.File("link").c_str()).SetPermissions(0600));
}

TEST_F(StatableTest, ErrorsOfAbsentAndUninitialisedOnes)
{
	if (getuid() != 0) {
		// Giving a file away takes privileges.
		EXPECT_EQ(B_NOT_ALLOWED, BNode(fDir.File("file").c_str()).SetOwner(0));
	}
	BEntry missing(fDir.File("missing").c_str());
	ASSERT_EQ(B_OK, missing.InitCheck());
	struct stat st;
	time_t t;
	EXPECT_EQ(B_ENTRY_NOT_FOUND, missing.GetStat(&st));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, missing.GetCreationTime(&t));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, missing.SetModificationTime(0));
	EXPECT_FALSE(missing.IsFile());

	BNode none;
	BEntry noEntry;
	off_t size;
	EXPECT_EQ(B_NO_INIT, none.GetStat(&st));
	EXPECT_EQ(B_NO_INIT, none.GetSize(&size));
	EXPECT_EQ(B_NO_INIT, none.SetPermissions(0600));
	EXPECT_EQ(B_NO_INIT, noEntry.GetStat(&st));
	EXPECT_EQ(B_NO_INIT, noEntry.SetCreationTime(0));
	EXPECT_EQ(B_BAD_VALUE, BNode(fDir.File("file").c_str()).GetSize(NULL));
}

} // namespace
