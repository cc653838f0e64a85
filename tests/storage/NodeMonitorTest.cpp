// The node monitor on real files, with real loopers receiving the messages.
// Each wait has a generous deadline and fails only when the message never
// comes; that something did not come is shown by a message sent after it.

#include "ChildProcess.h"
#include "MessageCollector.h"
#include "StorageTestSupport.h"

#include <AppDefs.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <NodeMonitor.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

using namespace storage_test;

using storage_test::Collector;
using storage_test::Running;

namespace {

node_ref ref_of(const std::string& path)
{
	node_ref ref;
	BEntry entry(path.c_str());
	entry.GetNodeRef(&ref);
	return ref;
}

int count_opcode(const std::deque<BMessage>& messages, int32 opcode)
{
	int count = 0;
	for (const BMessage& message : messages) {
		if (message.what == B_NODE_MONITOR && message.FindInt32("opcode") == opcode)
			count++;
	}
	return count;
}

} // namespace

TEST(NodeMonitor, AFolderTellsEntriesCreatedMovedInsideAndAcrossAndRemoved)
{
	TempDir dir;
	const std::string a = dir.File("a"), b = dir.File("b"), away = dir.File("away");
	ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
	ASSERT_EQ(mkdir(b.c_str(), 0700), 0);
	ASSERT_EQ(mkdir(away.c_str(), 0700), 0);
	const node_ref aRef = ref_of(a), bRef = ref_of(b);
	Running looper;
	ASSERT_EQ(watch_node(&aRef, B_WATCH_DIRECTORY, looper.Messenger()), B_OK);
	ASSERT_EQ(watch_node(&bRef, B_WATCH_DIRECTORY, looper.Get()), B_OK);

	write_text(a + "/f", "one");
	struct stat st;
	ASSERT_EQ(stat((a + "/f").c_str(), &st), 0);
	BMessage message;
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_CREATED, st.st_ino, &message));
	EXPECT_EQ(message.FindInt32("device"), (int32)aRef.device);
	EXPECT_EQ(message.FindInt64("directory"), (int64)aRef.node);
	EXPECT_STREQ(message.FindString("name"), "f");
	// What the message names can be opened.
	entry_ref created((dev_t)message.FindInt32("device"), (ino_t)message.FindInt64("directory"),
	                  message.FindString("name"));
	EXPECT_TRUE(BEntry(&created).Exists());

	struct Move {
		const char* from;
		const char* to;
		const node_ref& fromDir;
		const node_ref& toDir;
	};
	const Move moves[] = {
	    {"a/f", "a/g", aRef, aRef}, // renamed inside the folder
	    {"a/g", "b/h", aRef, bRef}, // across two watched folders
	};
	for (const Move& move : moves) {
		SCOPED_TRACE(move.to);
		ASSERT_EQ(rename(dir.File(move.from).c_str(), dir.File(move.to).c_str()), 0);
		ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_MOVED, st.st_ino, &message));
		EXPECT_EQ(message.FindInt64("from directory"), (int64)move.fromDir.node);
		EXPECT_EQ(message.FindInt64("to directory"), (int64)move.toDir.node);
		EXPECT_EQ(message.FindInt32("device"), (int32)aRef.device);
		EXPECT_EQ(std::string(message.FindString("name")), std::string(move.to).substr(2));
	}
	// One target watching both folders hears of a move between them once.
	EXPECT_EQ(count_opcode(looper->Drain(), B_ENTRY_MOVED), 0);

	// Out to a folder nobody watches: gone from b. In from there: new in a.
	ASSERT_EQ(rename((b + "/h").c_str(), (away + "/h").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_REMOVED, st.st_ino, &message));
	EXPECT_EQ(message.FindInt64("directory"), (int64)bRef.node);
	ASSERT_EQ(rename((away + "/h").c_str(), (a + "/back").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_CREATED, st.st_ino, &message));
	EXPECT_STREQ(message.FindString("name"), "back");

	ASSERT_EQ(unlink((a + "/back").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_REMOVED, st.st_ino, &message));
	EXPECT_EQ(message.FindInt64("directory"), (int64)aRef.node);
	EXPECT_EQ(message.FindInt32("device"), (int32)aRef.device);

	// A folder made inside is an entry too.
	ASSERT_EQ(mkdir((b + "/sub").c_str(), 0700), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_CREATED, 0, &message));
	EXPECT_STREQ(message.FindString("name"), "sub");
}

TEST(NodeMonitor, ManyMovesBetweenWatchedFoldersAreEachOneMove)
{
	TempDir dir;
	const std::string a = dir.File("a"), b = dir.File("b");
	ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
	ASSERT_EQ(mkdir(b.c_str(), 0700), 0);
	const int kFiles = 200;
	for (int i = 0; i < kFiles; i++)
		write_text(a + "/" + std::to_string(i), "x");
	const node_ref aRef = ref_of(a), bRef = ref_of(b);
	Running looper;
	ASSERT_EQ(watch_node(&aRef, B_WATCH_DIRECTORY, looper.Messenger()), B_OK);
	ASSERT_EQ(watch_node(&bRef, B_WATCH_DIRECTORY, looper.Messenger()), B_OK);
	// Back to back, so that the kernel's reads cut between some halves.
	for (int i = 0; i < kFiles; i++) {
		const std::string name = "/" + std::to_string(i);
		ASSERT_EQ(rename((a + name).c_str(), (b + name).c_str()), 0);
	}
	for (int i = 0; i < kFiles; i++) {
		struct stat st;
		ASSERT_EQ(stat((b + "/" + std::to_string(i)).c_str(), &st), 0);
		BMessage message;
		ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_MOVED, st.st_ino, &message)) << i;
		EXPECT_EQ(message.FindInt64("to directory"), (int64)bRef.node);
	}
	const std::deque<BMessage> rest = looper->Drain();
	EXPECT_EQ(count_opcode(rest, B_ENTRY_REMOVED) + count_opcode(rest, B_ENTRY_CREATED), 0);
}

TEST(NodeMonitor, AFileTellsItsStatAttributesMovesAndRemoval)
{
	TempDir dir;
	const std::string path = dir.File("watched");
	write_text(path, "text");
	const node_ref ref = ref_of(path);
	const node_ref dirRef = ref_of(dir.Path());
	Running looper;
	ASSERT_EQ(watch_node(&ref, B_WATCH_NAME, looper.Messenger()), B_OK);
	// Flags add up.
	ASSERT_EQ(watch_node(&ref, B_WATCH_STAT | B_WATCH_ATTR, looper.Messenger()), B_OK);

	BMessage message;
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_STAT_CHANGED, ref.node, &message));
	EXPECT_EQ(message.FindInt32("device"), (int32)ref.device);

	{
		BNode node(path.c_str());
		ASSERT_EQ(node.WriteAttr("colour", B_STRING_TYPE, 0, "red", 4), 4);
	}
	ASSERT_TRUE(looper->TakeOpcode(B_ATTR_CHANGED, ref.node, &message));
	EXPECT_EQ(message.FindInt32("device"), (int32)ref.device);
	// An attribute is no stat change.
	EXPECT_EQ(count_opcode(looper->Drain(), B_STAT_CHANGED), 0);

	{
		BFile file(path.c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
		ASSERT_EQ(file.Write("more", 4), 4);
	}
	ASSERT_TRUE(looper->TakeOpcode(B_STAT_CHANGED, ref.node, &message));

	const std::string sub = dir.File("sub");
	ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
	ASSERT_EQ(rename(path.c_str(), (sub + "/moved").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_MOVED, ref.node, &message));
	EXPECT_EQ(message.FindInt64("from directory"), (int64)dirRef.node);
	EXPECT_EQ(message.FindInt64("to directory"), (int64)ref_of(sub).node);
	EXPECT_STREQ(message.FindString("name"), "moved");

	ASSERT_EQ(unlink((sub + "/moved").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_REMOVED, ref.node, &message));
	EXPECT_EQ(message.FindInt64("directory"), (int64)ref_of(sub).node);
	EXPECT_EQ(count_opcode(looper->Drain(), B_ENTRY_REMOVED), 0);
}

TEST(NodeMonitor, AWatchedFolderTellsItsOwnMoveAndRemoval)
{
	TempDir dir;
	const std::string folder = dir.File("folder");
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	const node_ref ref = ref_of(folder);
	Running looper;
	ASSERT_EQ(watch_node(&ref, B_WATCH_NAME, looper.Messenger()), B_OK);
	ASSERT_EQ(rename(folder.c_str(), dir.File("renamed").c_str()), 0);
	BMessage message;
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_MOVED, ref.node, &message));
	EXPECT_STREQ(message.FindString("name"), "renamed");
	EXPECT_EQ(message.FindInt64("to directory"), (int64)ref_of(dir.Path()).node);
	ASSERT_EQ(rmdir(dir.File("renamed").c_str()), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_REMOVED, ref.node, &message));
	EXPECT_EQ(message.FindInt64("directory"), (int64)ref_of(dir.Path()).node);
}

TEST(NodeMonitor, SeveralTargetsWatchOneNodeUntilEachStops)
{
	TempDir dir;
	const std::string path = dir.File("shared");
	write_text(path, "x");
	const node_ref ref = ref_of(path);
	Running first, second;
	ASSERT_EQ(watch_node(&ref, B_WATCH_STAT, first.Messenger()), B_OK);
	ASSERT_EQ(watch_node(&ref, B_WATCH_STAT, second.Get(), second.Get()), B_OK);

	ASSERT_EQ(chmod(path.c_str(), 0600), 0);
	BMessage message;
	ASSERT_TRUE(first->TakeOpcode(B_STAT_CHANGED, ref.node, &message));
	ASSERT_TRUE(second->TakeOpcode(B_STAT_CHANGED, ref.node, &message));

	// One stops in the handler's form; the other goes on.
	ASSERT_EQ(stop_watching(first.Get()), B_OK);
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	ASSERT_TRUE(second->TakeOpcode(B_STAT_CHANGED, ref.node, &message));
	EXPECT_EQ(count_opcode(first->Drain(), B_STAT_CHANGED), 0);

	// B_STOP_WATCHING ends one node's watch of one target.
	ASSERT_EQ(watch_node(&ref, B_STOP_WATCHING, second.Messenger()), B_OK);
	EXPECT_EQ(watch_node(&ref, B_STOP_WATCHING, second.Messenger()), B_BAD_VALUE);
	ASSERT_EQ(watch_node(&ref, B_WATCH_STAT, first.Messenger()), B_OK);
	ASSERT_EQ(chmod(path.c_str(), 0600), 0);
	ASSERT_TRUE(first->TakeOpcode(B_STAT_CHANGED, ref.node, &message));
	EXPECT_EQ(count_opcode(second->Drain(), B_STAT_CHANGED), 0);
}

TEST(NodeMonitor, BadArgumentsAreRefused)
{
	TempDir dir;
	write_text(dir.File("f"), "x");
	const node_ref ref = ref_of(dir.File("f"));
	Running looper;
	EXPECT_EQ(watch_node(NULL, B_WATCH_STAT, looper.Messenger()), B_BAD_VALUE);
	EXPECT_EQ(watch_node(&ref, B_WATCH_STAT, BMessenger()), B_BAD_VALUE);
	EXPECT_EQ(watch_node(&ref, B_WATCH_STAT, (const BHandler*)NULL), B_BAD_VALUE);
	// A node no folder of this process leads to.
	const node_ref unknown(ref.device, (ino_t)0x7ffffff0);
	EXPECT_EQ(watch_node(&unknown, B_WATCH_STAT, looper.Messenger()), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(watch_node(&ref, B_STOP_WATCHING, looper.Messenger()), B_BAD_VALUE);
}

// The mount opcodes need a mount: a helper mounts a file system in a mount
// namespace of its own, where it may.
TEST(NodeMonitor, MountingAndUnmountingAVolumeIsTold)
{
	std::string output;
	const int status = kesto::run_command({kesto::binary_path("node_monitor_mount_peer")}, &output,
	                                      std::chrono::milliseconds(120000));
	if (status == 77)
		GTEST_SKIP() << "no file system can be mounted here: " << output;
	EXPECT_EQ(status, 0) << output;
}
