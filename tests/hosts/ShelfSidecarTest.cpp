// The files beside a shelf file: the trash keeps the newest hundred removed
// replicants and never writes over one it cannot read; the journal's marks
// read back as written, and a damaged journal reads as none.
#include <AppDefs.h>
#include <Message.h>

#include "interface/private/ShelfJournal.h"
#include "interface/private/ShelfTrash.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using BPrivate::ShelfJournal;
using BPrivate::TrashEntry;

namespace {

class ShelfSidecarTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char dir[] = "/tmp/kesto-sidecar-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(dir));
		fDir = dir;
		fShelf = fDir + "/Desktop";
	}
	void TearDown() override
	{
		if (DIR* dir = opendir(fDir.c_str())) {
			while (struct dirent* entry = readdir(dir)) {
				if (entry->d_name[0] != '.')
					unlink((fDir + "/" + entry->d_name).c_str());
			}
			closedir(dir);
		}
		rmdir(fDir.c_str());
	}
	void Write(const std::string& path, const std::string& bytes)
	{
		std::ofstream(path, std::ios::binary) << bytes;
	}
	int CountFiles(const std::string& part)
	{
		int count = 0;
		if (DIR* dir = opendir(fDir.c_str())) {
			while (struct dirent* entry = readdir(dir))
				count += std::string(entry->d_name).find(part) != std::string::npos;
			closedir(dir);
		}
		return count;
	}

	std::string fDir;
	std::string fShelf;
};

TrashEntry entry(uint32 id)
{
	TrashEntry trashed;
	trashed.id = id;
	trashed.name = "r" + std::to_string(id);
	trashed.time = 1000 + id;
	trashed.archive = BMessage(B_ARCHIVED_OBJECT);
	trashed.archive.AddString("class", "SomeView");
	trashed.position = BPoint(id, 2 * id);
	return trashed;
}

TEST_F(ShelfSidecarTest, TrashKeepsTheNewestHundredInOrder)
{
	for (uint32 id = 1; id <= 105; id++)
		ASSERT_EQ(B_OK, BPrivate::add_to_shelf_trash(fShelf, entry(id)));
	std::vector<TrashEntry> trash;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_trash(fShelf, &trash));
	ASSERT_EQ(BPrivate::kTrashCapacity, trash.size());
	EXPECT_EQ(6u, trash.front().id);
	EXPECT_EQ(105u, trash.back().id);
	EXPECT_EQ("r105", trash.back().name);
	EXPECT_EQ(1105, trash.back().time);
	EXPECT_EQ(BPoint(105, 210), trash.back().position);
	EXPECT_STREQ("SomeView", trash.back().archive.FindString("class"));

	// Emptied, it is no file at all.
	ASSERT_EQ(B_OK, BPrivate::write_shelf_trash(fShelf, {}));
	EXPECT_EQ(0, CountFiles(".trash"));
	ASSERT_EQ(B_OK, BPrivate::read_shelf_trash(fShelf, &trash));
	EXPECT_TRUE(trash.empty());
}

TEST_F(ShelfSidecarTest, TrashThatDoesNotReadIsSetAsideNotWrittenOver)
{
	const std::string path = BPrivate::shelf_trash_path(fShelf);
	for (const std::string& bytes :
	     {std::string("not a message"), std::string(), std::string("\x31\x42\x4f\x46", 4)}) {
		SCOPED_TRACE(bytes.size());
		Write(path, bytes);
		std::vector<TrashEntry> trash;
		EXPECT_EQ(B_BAD_DATA, BPrivate::read_shelf_trash(fShelf, &trash));
		EXPECT_TRUE(trash.empty());
	}
	Write(path, "damaged");
	ASSERT_EQ(B_OK, BPrivate::add_to_shelf_trash(fShelf, entry(7)));
	EXPECT_EQ(1, CountFiles(".trash.damaged-"));
	std::vector<TrashEntry> trash;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_trash(fShelf, &trash));
	ASSERT_EQ(1u, trash.size());
	EXPECT_EQ(7u, trash[0].id);
}

TEST_F(ShelfSidecarTest, JournalReadsBackAndADamagedOneReadsAsNone)
{
	ShelfJournal journal;
	journal.pending = {3, 4};
	journal.marked = {2};
	ASSERT_EQ(B_OK, BPrivate::write_shelf_journal(fShelf, journal));
	ShelfJournal again;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_journal(fShelf, &again));
	EXPECT_EQ(journal.pending, again.pending);
	EXPECT_EQ(journal.marked, again.marked);
	EXPECT_TRUE(again.IsMarked(2));
	EXPECT_FALSE(again.IsMarked(3));

	ASSERT_EQ(B_OK, BPrivate::write_shelf_journal(fShelf, ShelfJournal()));
	EXPECT_EQ(0, CountFiles(".journal"));

	Write(BPrivate::shelf_journal_path(fShelf), "garbage");
	EXPECT_EQ(B_BAD_DATA, BPrivate::read_shelf_journal(fShelf, &again));
	EXPECT_TRUE(again.pending.empty());
	EXPECT_TRUE(again.marked.empty());
}

} // namespace
