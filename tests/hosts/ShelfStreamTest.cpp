// A shelf made from a stream: it reads the shelf file's layout from there and
// saves back when it can write the stream again from its start.

#include <AppDefs.h>
#include <DataIO.h>
#include <File.h>
#include <Message.h>
#include <Shelf.h>

#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using BPrivate::ShelfStore;

namespace {

// Tests a BShelf built over a stream instead of a file. make_archive builds sample replicants,
// saved_shelf turns three of them, less one, into a known run of bytes, and the tests feed those
// bytes back through streams of differing ability: seekable, in-order, read-only, damaged or a
// BFile. expect_a_and_c states what a shelf loaded from the bytes must hold. A stream must stand
// at the start of the shelf data when the shelf is constructed, since loading happens there.
BMessage make_archive(const char* name)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	archive.AddString("class", "SampleView");
	archive.AddString("add_on", "application/x-vnd.kesto-note");
	archive.AddString("_name", name);
	return archive;
}

std::string contents(const BMallocIO& stream)
{
	// The explicit length matters: flattened data can hold zero bytes, which would cut a plain C
	// string short.
	return std::string((const char*)stream.Buffer(), stream.BufferLength());
}

// A stream that can only be read in order, a few bytes at a time.
class TrickleReader : public BDataIO {
public:
	explicit TrickleReader(const std::string& bytes) : fBytes(bytes), fAt(0), fWrites(0) {}
	ssize_t Read(void* buffer, size_t size) override
	{
		// Takes the least of the room offered, 3 bytes and what is left. With 8 bytes stored,
		// reads of 100 give 3, 3, 2 and then 0, which tells the caller the data has ended.
		size_t count = std::min({size, (size_t)3, fBytes.size() - fAt});
		memcpy(buffer, fBytes.data() + fAt, count);
		fAt += count;
		return (ssize_t)count;
	}
	ssize_t Write(const void*, size_t size) override
	{
		// Reports success, so a stray write shows up in the counter and not as an error.
		fWrites++;
		return (ssize_t)size;
	}
	int Writes() const { return fWrites; }

private:
	std::string fBytes;
	size_t fAt;
	int fWrites;
};

// A shelf of replicants a, b and c with b deleted, saved to a BMallocIO.
std::string saved_shelf()
{
	BMallocIO stream;
	BShelf shelf(&stream, NULL);
	for (const char* name : {"a", "b", "c"})
		EXPECT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive(name)), BPoint(4, 5)));
	// The uint32 cast selects the lookup by id, not by pointer or index. Ids count from 1, so 2 is
	// b.
	EXPECT_EQ(B_OK, shelf.DeleteReplicant(shelf.IndexOf((uint32)2)));
	EXPECT_FALSE(shelf.IsDirty());
	return contents(stream);
}

void expect_a_and_c(const BShelf& shelf)
{
	ASSERT_EQ(2, shelf.CountReplicants());
	uint32 uid = 0;
	BMessage* archive = shelf.ReplicantAt(1, NULL, &uid);
	ASSERT_NE(nullptr, archive);
	// c has moved up to index 1 but keeps the id it was given as the third replicant.
	EXPECT_EQ(3u, uid);
	EXPECT_STREQ("c", archive->FindString("_name"));
}

} // namespace

TEST(ShelfStream, SavesEveryChangeInTheShelfFileLayout)
{
	std::string bytes = saved_shelf();

	// The same store written as a shelf file gives the same bytes.
	ShelfStore store;
	BMemoryIO reader((const void*)bytes.data(), bytes.size());
	ASSERT_EQ(B_OK, BPrivate::read_shelf_stream(&reader, &store, NULL));
	char pattern[] = "/tmp/kesto-shelf-stream-XXXXXX";
	// mkdtemp fills in the X's in place, so the array must be writable; it then holds the
	// directory's name for the cleanup too.
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string path = std::string(pattern) + "/Desktop";
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(path.c_str(), store));
	std::ifstream file(path, std::ios::binary);
	std::string fileBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	EXPECT_EQ(fileBytes, bytes);
	unlink(path.c_str());
	rmdir(pattern);
}

TEST(ShelfStream, ReloadsReplicantsAndIdsFromTheStream)
{
	std::string bytes = saved_shelf();
	BMallocIO stream;
	ASSERT_EQ((ssize_t)bytes.size(), stream.Write(bytes.data(), bytes.size()));
	// Writing left the position at the end, where the shelf would find nothing to read.
	ASSERT_EQ(0, stream.Seek(0, SEEK_SET));

	BShelf shelf(&stream, NULL);
	expect_a_and_c(shelf);
	// The next change rewrites the stream from its start; the shorter shelf
	// leaves nothing of the old one behind it.
	ASSERT_EQ(B_OK, shelf.DeleteReplicant((int32)0));
	EXPECT_LT(stream.BufferLength(), bytes.size());
	ShelfStore store;
	ASSERT_EQ(0, stream.Seek(0, SEEK_SET));
	ASSERT_EQ(B_OK, BPrivate::read_shelf_stream(&stream, &store, NULL));
	EXPECT_EQ(1, store.CountReplicants());
	// Ids 1 to 3 were handed out, and deleting replicants does not free them for reuse.
	EXPECT_EQ(4u, store.NextId());
	// Reading one store used up the whole buffer, so no old bytes trail after it.
	EXPECT_EQ((off_t)stream.BufferLength(), stream.Position());
}

TEST(ShelfStream, PlainDataIOIsReadButNeverWritten)
{
	TrickleReader stream(saved_shelf());
	BShelf shelf(&stream, NULL);
	expect_a_and_c(shelf);
	EXPECT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive("d")), BPoint()));
	// The change is held in memory but never reaches the stream, so the shelf stays dirty even
	// though adding and saving both return B_OK.
	EXPECT_TRUE(shelf.IsDirty());
	EXPECT_EQ(B_OK, shelf.Save());
	EXPECT_EQ(0, stream.Writes());
}

TEST(ShelfStream, EmptyStreamGivesAnEmptyShelfThatSaves)
{
	BMallocIO stream;
	BShelf shelf(&stream, NULL);
	EXPECT_EQ(0, shelf.CountReplicants());
	ASSERT_EQ(B_OK, shelf.AddReplicant(new BMessage(make_archive("a")), BPoint()));
	EXPECT_GT(stream.BufferLength(), 18u);
}

TEST(ShelfStream, StreamWithoutAShelfIsLeftAsItIs)
{
	std::string full = saved_shelf();
	// The second case is a real shelf cut in half, so its beginning is right and its end is
	// absent.
	const std::string cases[] = {"not a shelf at all", full.substr(0, full.size() / 2)};
	for (const std::string& bytes : cases) {
		BMallocIO stream;
		ASSERT_EQ((ssize_t)bytes.size(), stream.Write(bytes.data(), bytes.size()));
		ASSERT_EQ(0, stream.Seek(0, SEEK_SET));
		// Capturing starts before the constructor because the message is printed while the shelf
		// loads.
		testing::internal::CaptureStderr();
		BShelf shelf(&stream, NULL);
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_NE(std::string::npos, err.find("holds no shelf")) << err;
		EXPECT_EQ(0, shelf.CountReplicants());
		EXPECT_EQ(B_BAD_DATA, shelf.AddReplicant(new BMessage(make_archive("a")), BPoint()));
		EXPECT_EQ(B_BAD_DATA, shelf.Save());
		EXPECT_EQ(bytes, contents(stream));
	}
}

TEST(ShelfStream, ReadOnlyStreamRefusesChangesAndKeepsTheShelf)
{
	std::string bytes = saved_shelf();
	// The const cast picks the BMemoryIO constructor that makes a read-only stream.
	BMemoryIO stream((const void*)bytes.data(), bytes.size());
	BShelf shelf(&stream, NULL);
	testing::internal::CaptureStderr();
	EXPECT_EQ(B_NOT_ALLOWED, shelf.AddReplicant(new BMessage(make_archive("d")), BPoint()));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, err.find("cannot write the shelf stream")) << err;
	// The refused replicant must not linger in memory: the count is still 2.
	expect_a_and_c(shelf);
}

TEST(ShelfStream, ShelfOverABFileRewritesTheWholeFile)
{
	char pattern[] = "/tmp/kesto-shelf-stream-XXXXXX";
	int fd = mkstemp(pattern);
	ASSERT_GE(fd, 0);
	std::string bytes = saved_shelf();
	ASSERT_EQ((ssize_t)bytes.size(), write(fd, bytes.data(), bytes.size()));
	close(fd);
	{
		// The inner block destroys the shelf before the file it points to, and closes the file
		// before it is read again by path.
		BFile file(pattern, O_RDWR);
		ASSERT_EQ(B_OK, file.InitCheck());
		BShelf shelf(&file, NULL);
		expect_a_and_c(shelf);
		ASSERT_EQ(B_OK, shelf.DeleteReplicant((int32)1));
	}
	std::string err;
	ShelfStore store;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_file(pattern, &store, &err)) << err;
	EXPECT_EQ(1, store.CountReplicants());
	unlink(pattern);
}
