// Shelf files on disk: written whole or not at all, read back with their ids,
// damaged ones set aside; and a BShelf that saves after every change.

#include <AppDefs.h>
#include <Message.h>
#include <Shelf.h>

#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfPrivate.h"
#include "interface/private/ShelfStore.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using BPrivate::ShelfStore;

namespace {

// Carries a "class" because a ShelfStore refuses an archive without one; the name is what tells
// the archives apart in these tests.
BMessage make_archive(const char* name)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	archive.AddString("class", "SampleView");
	archive.AddString("add_on", "application/x-vnd.kesto-note");
	archive.AddString("_name", name);
	return archive;
}

class ShelfFileTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp() writes the chosen name over the X's, so the pattern has to be a writable array
		// and not a pointer to a literal.
		char pattern[] = "/tmp/kesto-shelf-file-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fDir = pattern;
		// The "shelves" directory does not exist yet. The first write has to create it, so tests
		// that call WriteFile() on this path write a shelf there first.
		fPath = fDir + "/shelves/Desktop";
	}
	void TearDown() override
	{
		std::string command = "rm -rf '" + fDir + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	// Skips names that begin with a dot; a leftover "Desktop.tmp.<pid>" would still be listed. A
	// directory that cannot be opened gives an empty list, and names come in readdir()'s order,
	// which is unspecified.
	std::vector<std::string> Entries(const std::string& directory) const
	{
		std::vector<std::string> names;
		DIR* dir = opendir(directory.c_str());
		if (dir == NULL)
			return names;
		while (struct dirent* entry = readdir(dir)) {
			if (entry->d_name[0] != '.')
				names.push_back(entry->d_name);
		}
		closedir(dir);
		return names;
	}

	void WriteFile(const std::string& path, const std::string& bytes)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << bytes;
	}

	// A missing file reads as an empty string, the same as an empty one.
	std::string ReadFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}

	// Leaves id 1 at (1, 2) and id 3 at (5, 6), with 4 as the next id. The gap at 2 shows whether
	// ids are really stored: a reader that numbered the entries afresh would give 1 and 2. Uses
	// EXPECT, since ASSERT cannot return from a function with a result.
	ShelfStore TwoOfThree()
	{
		ShelfStore store;
		EXPECT_EQ(B_OK, store.Add(make_archive("a"), BPoint(1, 2)));
		EXPECT_EQ(B_OK, store.Add(make_archive("b"), BPoint(3, 4)));
		EXPECT_EQ(B_OK, store.Add(make_archive("c"), BPoint(5, 6)));
		EXPECT_EQ(B_OK, store.RemoveAt(1));
		return store;
	}

	std::string fDir;
	std::string fPath;
};

} // namespace

TEST_F(ShelfFileTest, WrittenFileReadsBackWithTheSameIds)
{
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(fPath.c_str(), TwoOfThree()));
	ShelfStore loaded;
	std::string why;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_file(fPath.c_str(), &loaded, &why)) << why;
	ASSERT_EQ(2, loaded.CountReplicants());
	EXPECT_EQ(1u, loaded.ReplicantAt(0)->id);
	EXPECT_EQ(3u, loaded.ReplicantAt(1)->id);
	// The next id is 4 although two entries are left, so the counter is read from the file and not
	// taken from the count.
	EXPECT_EQ(4u, loaded.NextId());
	EXPECT_EQ(BPoint(5, 6), loaded.ReplicantAt(1)->position);
	// Only the file itself is left in the directory, and only its owner reads it.
	EXPECT_EQ(std::vector<std::string>({"Desktop"}), Entries(fDir + "/shelves"));
	struct stat st;
	ASSERT_EQ(0, stat(fPath.c_str(), &st));
	EXPECT_EQ(0600u, st.st_mode & 0777);
	// The file starts with the flattened message's magic, our byte order.
	EXPECT_EQ(std::string("1BOF"), ReadFile(fPath).substr(0, 4));
}

TEST_F(ShelfFileTest, MissingFileGivesAnEmptyShelf)
{
	// Starts out filled, so that the two calls can be told apart: read_shelf_file() reports the
	// missing file and leaves the store alone, while load_shelf_file() takes it for an empty shelf
	// and starts the ids over at 1.
	ShelfStore store = TwoOfThree();
	EXPECT_EQ(B_ENTRY_NOT_FOUND, BPrivate::read_shelf_file(fPath.c_str(), &store, NULL));
	EXPECT_EQ(2, store.CountReplicants());
	EXPECT_EQ(B_OK, BPrivate::load_shelf_file(fPath.c_str(), &store));
	EXPECT_EQ(0, store.CountReplicants());
	EXPECT_EQ(1u, store.NextId());
}

// Each case overwrites the shelf file with damaged bytes, loads it, and then checks the warning,
// the copy set aside, the store and the file left at the old path.
TEST_F(ShelfFileTest, DamagedFileIsSetAsideAndWhatReadsIntactIsKept)
{
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(fPath.c_str(), TwoOfThree()));
	std::string good = ReadFile(fPath);
	struct Case {
		const char* what;
		std::string bytes;
		// Ids expected in the store and in the file written anew. An empty list also means that no
		// file is left at the path.
		std::vector<uint32> kept;
	};
	const std::vector<Case> cases = {
	    {"empty", "", {}},
	    {"not a message", "hello, shelf", {}},
	    {"truncated", good.substr(0, good.size() - 7), {1}},
	    {"trailing bytes", good + "xyz", {1, 3}},
	    {"flipped byte in a field",
	     [&] {
		     std::string bad = good;
		     // XOR with a nonzero value changes the byte whatever it was, so the file is sure to
		     // differ from the good one.
		     bad[bad.size() / 2] ^= 0x5A;
		     return bad;
	     }(),
	     {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		WriteFile(fPath, c.bytes);
		// A flipped byte inside an archive may still leave a readable file;
		// whatever is read must then be a whole shelf, never a crash.
		ShelfStore store = TwoOfThree();
		std::string aside;
		testing::internal::CaptureStderr();
		// Damage is no error to the caller: the load still returns B_OK, and a non-empty "aside"
		// tells that the file was moved away.
		ASSERT_EQ(B_OK, BPrivate::load_shelf_file(fPath.c_str(), &store, &aside));
		std::string err = testing::internal::GetCapturedStderr();
		// Of these cases, only the flipped byte may go unnoticed; any other that was not set aside
		// fails here.
		if (aside.empty()) {
			EXPECT_STREQ("flipped byte in a field", c.what);
			continue;
		}
		EXPECT_NE(std::string::npos, err.find("damaged")) << err;
		EXPECT_NE(std::string::npos, err.find(aside)) << err;
		// Position 0 means the name begins with the shelf's own path, so the copy lies beside the
		// original.
		EXPECT_EQ(0u, aside.find(fPath + ".damaged-"));
		EXPECT_EQ(c.bytes, ReadFile(aside));
		unlink(aside.c_str());
		// How much survives depends on which field the flipped byte hits, so the kept ids are not
		// compared.
		if (std::string(c.what) == "flipped byte in a field")
			continue;
		std::vector<uint32> ids;
		for (int32 i = 0; i < store.CountReplicants(); i++)
			ids.push_back(store.ReplicantAt(i)->id);
		EXPECT_EQ(c.kept, ids);
		// The space after the number makes the match exact: "kept 1 " is not found in "kept 10 ".
		EXPECT_NE(std::string::npos, err.find("kept " + std::to_string(c.kept.size()) + " "))
		    << err;
		if (c.kept.empty()) {
			// With nothing kept, no new file is written, and a later load finds an empty shelf.
			EXPECT_NE(0, access(fPath.c_str(), F_OK));
			continue;
		}
		// What was kept is saved, and the counter stays above every id.
		ShelfStore onDisk;
		ASSERT_EQ(B_OK, BPrivate::read_shelf_file(fPath.c_str(), &onDisk, NULL));
		EXPECT_EQ((int32)c.kept.size(), onDisk.CountReplicants());
		// Holds for the truncated file too: only id 1 survives there, yet the counter stays at 4,
		// so id 3 is not given out again.
		EXPECT_EQ(4u, onDisk.NextId());
	}
}

TEST_F(ShelfFileTest, TemporariesOfDeadWritersAreRemovedAtLoad)
{
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(fPath.c_str(), TwoOfThree()));
	// A process that has exited: its pid is free.
	pid_t child = fork();
	if (child == 0)
		_exit(0);
	ASSERT_GT(child, 0);
	// Until it is waited for, the exited child is a zombie and its pid still counts as existing.
	waitpid(child, NULL, 0);
	std::string stale = fPath + ".tmp." + std::to_string(child);
	WriteFile(stale, "half a shelf");
	// Pid 1 is running, so this temporary has a living writer and must survive the load.
	std::string live = fPath + ".tmp.1";
	WriteFile(live, "init's, never ours");

	ShelfStore store;
	ASSERT_EQ(B_OK, BPrivate::load_shelf_file(fPath.c_str(), &store));
	EXPECT_EQ(2, store.CountReplicants());
	EXPECT_NE(0, access(stale.c_str(), F_OK));
	EXPECT_EQ(0, access(live.c_str(), F_OK));
}

// The inner block destroys the first shelf before a second one opens the same path, so what the
// second knows can only come from the file.
TEST_F(ShelfFileTest, ShelfSavesEveryChangeAndReloadsItsIds)
{
	{
		BShelf shelf((BView*)NULL);
		ASSERT_EQ(B_OK, BShelf::Private(&shelf).SetSavePath(fPath.c_str()));
		for (const char* name : {"a", "b", "c"})
			ASSERT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive(name)), BPoint(9, 9)));
		// IndexOf() with a uint32 looks up an id; id 2 sits at index 1, which is what
		// DeleteReplicant() takes.
		ASSERT_EQ(B_OK, shelf.DeleteReplicant(shelf.IndexOf((uint32)2)));
		EXPECT_FALSE(shelf.IsDirty());

		// Saved already: another reader sees the change without waiting for the shelf.
		ShelfStore onDisk;
		ASSERT_EQ(B_OK, BPrivate::read_shelf_file(fPath.c_str(), &onDisk, NULL));
		EXPECT_EQ(2, onDisk.CountReplicants());
	}
	BShelf again((BView*)NULL);
	ASSERT_EQ(B_OK, BShelf::Private(&again).SetSavePath(fPath.c_str()));
	ASSERT_EQ(2, again.CountReplicants());
	uint32 uid = 0;
	BMessage* archive = again.ReplicantAt(1, NULL, &uid);
	ASSERT_NE(nullptr, archive);
	EXPECT_EQ(3u, uid);
	EXPECT_STREQ("c", archive->FindString("_name"));
	EXPECT_EQ(BPoint(9, 9), BShelf::Private(&again).PositionAt(1));
	uint32 id = 0;
	ASSERT_EQ(B_OK,
	          BShelf::Private(&again).AddReplicant(new BMessage(make_archive("d")), BPoint(), &id));
	// The counter was reloaded as 4, so the new replicant gets neither the deleted id 2 nor an id
	// in use.
	EXPECT_EQ(4u, id);
}

TEST_F(ShelfFileTest, ShelfThatCannotSaveRefusesTheChangeAndStaysAsItWas)
{
	BShelf shelf((BView*)NULL);
	ASSERT_EQ(B_OK, BShelf::Private(&shelf).SetSavePath(fPath.c_str()));
	// This save must succeed before the directory is replaced, so that there is a state to fall
	// back to.
	ASSERT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive("a")), BPoint()));
	// The shelves directory turns into a file: nothing can be written there.
	std::string command = "rm -rf '" + fDir + "/shelves' && touch '" + fDir + "/shelves'";
	ASSERT_EQ(0, system(command.c_str()));

	testing::internal::CaptureStderr();
	EXPECT_NE(B_OK, shelf.AddReplicant(new BMessage(make_archive("b")), BPoint()));
	EXPECT_NE(B_OK, shelf.DeleteReplicant((int32)0));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("cannot write")) << err;
	// Neither refused change may leave a trace: "b" is not in the shelf and "a" is still there
	// under id 1.
	ASSERT_EQ(1, shelf.CountReplicants());
	uint32 uid = 0;
	shelf.ReplicantAt(0, NULL, &uid);
	EXPECT_EQ(1u, uid);
}

TEST_F(ShelfFileTest, UnreadableSaveLocationIsNeverOverwritten)
{
	// A path below a regular file cannot be opened, yet is no missing file.
	WriteFile(fDir + "/plain", "x");
	std::string path = fDir + "/plain/Desktop";
	BShelf shelf((BView*)NULL);
	testing::internal::CaptureStderr();
	// Opening a path below a regular file fails with "not a directory", which must not be treated
	// like the missing file that gives an empty shelf.
	EXPECT_NE(B_OK, BShelf::Private(&shelf).SetSavePath(path.c_str()));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("cannot read")) << err;
	// After the failed load the shelf refuses the addition, since saving it could replace contents
	// it never read.
	EXPECT_NE(B_OK, shelf.AddReplicant(new BMessage(make_archive("a")), BPoint()));
	EXPECT_EQ(0, shelf.CountReplicants());
}

TEST_F(ShelfFileTest, ShelfTooLargeToReadBackIsNotSaved)
{
	BShelf shelf((BView*)NULL);
	ASSERT_EQ(B_OK, BShelf::Private(&shelf).SetSavePath(fPath.c_str()));
	ASSERT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive("small")), BPoint()));
	BMessage* huge = new BMessage(make_archive("huge"));
	// The blob alone is as large as the limit, so with the message's headers and other fields the
	// flattened shelf is bound to exceed it.
	std::vector<char> bytes(BPrivate::kMaxShelfFileSize, 'x');
	huge->AddData("blob", B_RAW_TYPE, bytes.data(), bytes.size());
	testing::internal::CaptureStderr();
	EXPECT_EQ(B_BAD_DATA, shelf.AddReplicant(huge, BPoint()));
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(1, shelf.CountReplicants());
	ShelfStore onDisk;
	// The file from the first addition is still in place and readable, so the size is checked
	// before the old file is replaced.
	ASSERT_EQ(B_OK, BPrivate::read_shelf_file(fPath.c_str(), &onDisk, NULL));
	EXPECT_EQ(1, onDisk.CountReplicants());
}
