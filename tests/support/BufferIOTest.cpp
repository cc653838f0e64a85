// BBufferIO over a BMallocIO: what reaches the stream, and when.

#include <BufferIO.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string contents(const BMallocIO& stream)
{
	return std::string((const char*)stream.Buffer(), stream.BufferLength());
}

class BufferIOTest : public testing::Test {
protected:
	BMallocIO* fStream = new BMallocIO;
	BBufferIO fBuffered{fStream, 16, true};
};

TEST_F(BufferIOTest, SmallWritesWaitForFlushAndReadBackAtOnce)
{
	EXPECT_EQ(4, fBuffered.Write("abcd", 4));
	EXPECT_EQ(4, fBuffered.Write("efgh", 4));
	EXPECT_EQ(8, fBuffered.Position());
	EXPECT_EQ("", contents(*fStream));
	char back[9] = {};
	EXPECT_EQ(8, fBuffered.ReadAt(0, back, 8));
	EXPECT_STREQ("abcdefgh", back);
	// The end of the stream counts what the buffer holds.
	EXPECT_EQ(8, fBuffered.Seek(0, SEEK_END));
	EXPECT_EQ("abcdefgh", contents(*fStream));
	EXPECT_EQ(B_OK, fBuffered.Flush());
}

TEST_F(BufferIOTest, WriteElsewhereFlushesWhatWasGathered)
{
	fBuffered.WriteAt(0, "1234", 4);
	fBuffered.WriteAt(40, "zz", 2);
	EXPECT_EQ("1234", contents(*fStream));
	fBuffered.Flush();
	ASSERT_EQ(42u, fStream->BufferLength());
	EXPECT_EQ("zz", contents(*fStream).substr(40));
}

TEST_F(BufferIOTest, LargeTransfersGoStraightToTheStream)
{
	std::string big(40, 'x');
	fBuffered.WriteAt(0, "ab", 2);
	EXPECT_EQ(40, fBuffered.WriteAt(2, big.data(), big.size()));
	EXPECT_EQ("ab" + big, contents(*fStream));
	std::string read(40, '\0');
	EXPECT_EQ(40, fBuffered.ReadAt(1, &read[0], read.size()));
	EXPECT_EQ("b" + big.substr(0, 39), read);
}

TEST_F(BufferIOTest, ReadsFillTheBufferFromTheStream)
{
	fStream->WriteAt(0, "0123456789abcdefghijklmnop", 26);
	char part[5] = {};
	EXPECT_EQ(4, fBuffered.ReadAt(2, part, 4));
	EXPECT_STREQ("2345", part);
	// Changed behind the buffer: the buffered range still reads as it was.
	fStream->WriteAt(3, "X", 1);
	EXPECT_EQ(4, fBuffered.ReadAt(2, part, 4));
	EXPECT_STREQ("2345", part);
	// Past the buffered range: read again.
	EXPECT_EQ(4, fBuffered.ReadAt(20, part, 4));
	EXPECT_STREQ("klmn", part);
	EXPECT_EQ(2, fBuffered.ReadAt(24, part, 4));
	EXPECT_EQ(0, fBuffered.ReadAt(30, part, 4));
}

TEST_F(BufferIOTest, SetSizeFlushesThenCuts)
{
	fBuffered.WriteAt(0, "abcdefgh", 8);
	EXPECT_EQ(B_OK, fBuffered.SetSize(3));
	EXPECT_EQ("abc", contents(*fStream));
	char back[8] = {};
	EXPECT_EQ(3, fBuffered.ReadAt(0, back, 8));
	EXPECT_STREQ("abc", back);
}

TEST(BufferIO, DestructorFlushesAndDeletesOnlyAStreamItOwns)
{
	BMallocIO stream;
	{
		BBufferIO buffered(&stream, 64, false);
		EXPECT_FALSE(buffered.OwnsStream());
		EXPECT_EQ(&stream, buffered.Stream());
		EXPECT_EQ(64u, buffered.BufferSize());
		buffered.Write("kept", 4);
		EXPECT_EQ(0u, stream.BufferLength());
	}
	EXPECT_EQ("kept", contents(stream));

	BBufferIO owning(new BMallocIO, 64, true);
	EXPECT_TRUE(owning.OwnsStream());
	owning.SetOwnsStream(true);
}

TEST(BufferIO, WithoutAStreamEverythingFails)
{
	BBufferIO buffered(NULL, 16, false);
	char byte;
	EXPECT_EQ(B_NO_INIT, buffered.ReadAt(0, &byte, 1));
	EXPECT_EQ(B_NO_INIT, buffered.WriteAt(0, &byte, 1));
	EXPECT_EQ(B_NO_INIT, buffered.Seek(0, SEEK_SET));
	EXPECT_EQ(B_NO_INIT, buffered.Position());
	EXPECT_EQ(B_NO_INIT, buffered.SetSize(0));
	EXPECT_EQ(B_OK, buffered.Flush());
}

} // namespace
