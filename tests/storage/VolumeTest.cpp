// BVolume and BVolumeRoster over this machine's mount table, and the mount
// table's reading on crafted tables.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <NodeMonitor.h>
#include <Path.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include <gtest/gtest.h>

#include "MessageCollector.h"
#include "StorageTestSupport.h"
#include "storage/private/MountTable.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

dev_t device_of(const char* path)
{
	struct stat st;
	return stat(path, &st) == 0 ? st.st_dev : (dev_t)-1;
}

TEST(VolumeTest, TheBootVolumeHoldsTheHomeFolder)
{
	const char* home = getenv("HOME");
	ASSERT_NE(nullptr, home);
	BVolumeRoster roster;
	BVolume boot;
	ASSERT_EQ(B_OK, roster.GetBootVolume(&boot));
	EXPECT_EQ(device_of(home), boot.Device());
	BDirectory root;
	ASSERT_EQ(B_OK, boot.GetRootDirectory(&root));
	EXPECT_TRUE(root.IsRootDirectory());
	BEntry homeEntry(home);
	EXPECT_TRUE(root.Contains(&homeEntry) || BEntry(home) == BEntry("/"));
	// The volume of a file there is the boot volume.
	BVolume ofHome;
	ASSERT_EQ(B_OK, homeEntry.GetVolume(&ofHome));
	EXPECT_EQ(boot, ofHome);

	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, boot.GetName(name));
	EXPECT_GT(strlen(name), 0u);
	EXPECT_GT(boot.Capacity(), 0);
	EXPECT_GE(boot.FreeBytes(), 0);
	EXPECT_LE(boot.FreeBytes(), boot.Capacity());
}

TEST(VolumeTest, KernelFileSystemsAreNotPersistent)
{
	BVolume proc(device_of("/proc"));
	ASSERT_EQ(B_OK, proc.InitCheck());
	EXPECT_FALSE(proc.IsPersistent());
	EXPECT_FALSE(proc.IsShared());
	EXPECT_FALSE(proc.IsRemovable());
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(B_OK, proc.GetName(name));
	EXPECT_STREQ("proc", name);
	BDirectory root;
	ASSERT_EQ(B_OK, proc.GetRootDirectory(&root));
	BEntry entry;
	BPath path;
	ASSERT_EQ(B_OK, root.GetEntry(&entry));
	ASSERT_EQ(B_OK, entry.GetPath(&path));
	EXPECT_STREQ("/proc", path.Path());
	EXPECT_NE(BVolume(device_of("/")), proc);
}

TEST(VolumeTest, AttributesAreKnownWhereTheFileSystemKeepsThem)
{
	storage_test::TempDir dir;
	const std::string file = dir.File("probe");
	storage_test::write_text(file, "x");
	const bool keeps = setxattr(file.c_str(), "user.kesto-probe", "1", 1, 0) == 0;
	BVolume volume(device_of(file.c_str()));
	ASSERT_EQ(B_OK, volume.InitCheck());
	EXPECT_EQ(keeps, volume.KnowsAttr());
	EXPECT_EQ(keeps, volume.KnowsMime());
	EXPECT_EQ(keeps, volume.KnowsQuery());
}

TEST(VolumeTest, TheRosterListsEveryVolumeOnce)
{
	BVolumeRoster roster;
	BVolume volume;
	std::set<dev_t> seen;
	while (roster.GetNextVolume(&volume) == B_OK)
		EXPECT_TRUE(seen.insert(volume.Device()).second) << volume.Device();
	EXPECT_EQ(B_NO_INIT, volume.InitCheck());
	EXPECT_EQ(1u, seen.count(device_of("/")));
	EXPECT_EQ(1u, seen.count(device_of("/proc")));
	EXPECT_EQ(B_BAD_VALUE, roster.GetNextVolume(&volume));
	roster.Rewind();
	ASSERT_EQ(B_OK, roster.GetNextVolume(&volume));
	EXPECT_EQ(1u, seen.count(volume.Device()));

	EXPECT_EQ(B_BAD_VALUE, roster.StartWatching(BMessenger()));
	roster.StopWatching();
	EXPECT_FALSE(roster.Messenger().IsValid());
}

// Mount notices themselves are told in the node monitor's test; here, what
// stopping them leaves: the target's own watches of nodes.
TEST(VolumeTest, StopWatchingEndsTheMountNoticesOnly)
{
	storage_test::TempDir dir;
	node_ref folder;
	ASSERT_EQ(B_OK, BEntry(dir.Path().c_str()).GetNodeRef(&folder));
	storage_test::Running looper;
	BVolumeRoster roster;
	ASSERT_EQ(B_OK, watch_node(&folder, B_WATCH_DIRECTORY, looper.Messenger()));
	ASSERT_EQ(B_OK, roster.StartWatching(looper.Messenger()));
	EXPECT_EQ(looper.Messenger(), roster.Messenger());
	roster.StopWatching();
	EXPECT_FALSE(roster.Messenger().IsValid());

	BFile file(dir.File("made").c_str(), B_CREATE_FILE | B_WRITE_ONLY);
	BMessage created;
	EXPECT_TRUE(looper.Get()->Take(
	    [](const BMessage& m) { return m.FindInt32("opcode") == B_ENTRY_CREATED; }, &created));
	stop_watching(looper.Messenger());
}

TEST(VolumeTest, ErrorsOfUnknownAndUnsetVolumes)
{
	BVolume unknown(makedev(4095, 4095));
	EXPECT_EQ(B_BAD_VALUE, unknown.InitCheck());
	BVolume none;
	BDirectory dir;
	char name[B_FILE_NAME_LENGTH];
	EXPECT_EQ(B_NO_INIT, none.InitCheck());
	EXPECT_EQ(B_NO_INIT, none.GetRootDirectory(&dir));
	EXPECT_EQ(B_NO_INIT, none.GetName(name));
	EXPECT_EQ(B_NO_INIT, none.Capacity());
	EXPECT_EQ(B_NO_INIT, none.FreeBytes());
	EXPECT_FALSE(none.IsPersistent());
	EXPECT_FALSE(none.KnowsAttr());
	EXPECT_TRUE(none == BVolume());
	BVolume root(device_of("/"));
	EXPECT_EQ(B_UNSUPPORTED, root.SetName("renamed"));
	EXPECT_EQ(B_BAD_VALUE, root.GetName(NULL));
	BVolume copy = root;
	EXPECT_EQ(root, copy);
	copy.Unset();
	EXPECT_NE(root, copy);
}

TEST(VolumeTest, MountTableLinesAsTheKernelWritesThem)
{
	const std::string table =
	    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
	    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
	    "29 28 8:17 / /media/My\\040Disk ro,nosuid master:3 shared:9 - vfat /dev/sdb1 rw\n"
	    "30 28 0:40 / /srv rw - nfs4 server:/export rw,vers=4.2\n"
	    "31 28 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
	    "32 28 0:28 / /dev/shm rw - tmpfs tmpfs rw\n"     // covers the one above
	    "33 28 254:0 /home /home rw - ext4 /dev/vda rw\n" // the root's device again
	    "garbage line\n"
	    "34 28 x:1 / /bad rw - ext4 /dev/x rw\n"
	    "35 28 0:50 / relative rw - ext4 /dev/y rw\n"
	    "36 28 0:51 / /no-dash rw ext4 /dev/z rw\n"
	    "37 28 0:52 / /ro-super rw - ext4 /dev/w ro,errors=remount-ro";
	const std::vector<BPrivate::MountInfo> mounts =
	    BPrivate::parse_mount_table(table.data(), table.size());
	struct {
		unsigned major, minor;
		const char* point;
		const char* type;
		const char* source;
		bool readOnly;
	} expected[] = {
	    {0, 21, "/proc", "proc", "proc", false},
	    {254, 0, "/", "ext4", "/dev/vda", false},
	    {8, 17, "/media/My Disk", "vfat", "/dev/sdb1", true},
	    {0, 40, "/srv", "nfs4", "server:/export", false},
	    {0, 28, "/dev/shm", "tmpfs", "tmpfs", false},
	    {0, 52, "/ro-super", "ext4", "/dev/w", true},
	};
	ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), mounts.size());
	for (size_t i = 0; i < mounts.size(); i++) {
		SCOPED_TRACE(expected[i].point);
		EXPECT_EQ(makedev(expected[i].major, expected[i].minor), mounts[i].device);
		EXPECT_EQ(expected[i].point, mounts[i].mountPoint);
		EXPECT_EQ(expected[i].type, mounts[i].type);
		EXPECT_EQ(expected[i].source, mounts[i].source);
		EXPECT_EQ(expected[i].readOnly, mounts[i].readOnly);
	}
	EXPECT_TRUE(BPrivate::parse_mount_table("", 0).empty());
}

} // namespace
