// Flattening to and reading from streams: the same bytes as the buffer
// forms, exactly one message read, and a status for streams that end early
// or hold no message.

#include <DataIO.h>
#include <File.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestBytes.h"

namespace {

// Mixes fixed-size, variable-size and nested fields, so that stream and buffer forms are compared
// over different field layouts.
BMessage sample_message()
{
	BMessage nested('nest');
	nested.AddString("name", "inner");
	BMessage message('strm');
	message.AddInt32("count", 3);
	message.AddString("label", "a longer string value");
	message.AddRect("frame", BRect(1, 2, 3, 4));
	message.AddMessage("nested", &nested);
	// 300 bytes is more than a one-byte length can hold; the elements after the first three are
	// zero.
	char big[300] = {1, 2, 3};
	message.AddData("big", B_RAW_TYPE, big, sizeof(big));
	return message;
}

// The starting content for reads that must fail; expect_untouched() checks that it is still there
// afterwards.
BMessage untouched_message()
{
	BMessage message('keep');
	message.AddString("kept", "yes");
	return message;
}

void expect_untouched(const BMessage& message)
{
	EXPECT_EQ((uint32)'keep', message.what);
	const char* kept = NULL;
	ASSERT_EQ(B_OK, message.FindString("kept", &kept));
	EXPECT_STREQ("yes", kept);
	// The count catches fields that a failed read added before it gave up.
	EXPECT_EQ(1, message.CountNames(B_ANY_TYPE));
}

} // namespace

TEST(MessageStream, FlattenToMallocIOGivesTheBufferFormBytes)
{
	BMessage message = sample_message();
	BMallocIO stream;
	ssize_t size = -1;
	ASSERT_EQ(B_OK, message.Flatten(&stream, &size));
	Bytes expected = flatten(message);
	ASSERT_FALSE(expected.empty());
	// The size output is the number of bytes written to the stream.
	EXPECT_EQ((ssize_t)expected.size(), size);
	ASSERT_EQ(expected.size(), stream.BufferLength());
	EXPECT_EQ(0, memcmp(expected.data(), stream.Buffer(), expected.size()));
}

TEST(MessageStream, UnflattenReadsOneMessageAndStopsAfterIt)
{
	BMallocIO stream;
	BMessage first = sample_message();
	BMessage second('two!');
	second.AddBool("flag", true);
	ASSERT_EQ(B_OK, first.Flatten(&stream));
	ASSERT_EQ(B_OK, second.Flatten(&stream));
	// Writing left the position after the second message, so reading has to go back to the start.
	ASSERT_EQ(0, stream.Seek(0, SEEK_SET));

	BMessage read;
	ASSERT_EQ(B_OK, read.Unflatten(&stream));
	EXPECT_EQ(flatten(first), flatten(read));
	// Reading even one byte too many would make the next Unflatten() start inside the second
	// message.
	EXPECT_EQ(first.FlattenedSize(), stream.Position());
	// Reading into a used message replaces its content: the bytes equal those of second alone,
	// with nothing of first left.
	ASSERT_EQ(B_OK, read.Unflatten(&stream));
	EXPECT_EQ(flatten(second), flatten(read));
	EXPECT_EQ(B_BAD_DATA, read.Unflatten(&stream)); // the stream is at its end
}

TEST(MessageStream, UnflattenFromMemoryIOReadsEverySampleLikeTheBufferForm)
{
	const std::string directory = std::string(KESTO_SAMPLES_DIR) + "/messages";
	DIR* dir = opendir(directory.c_str());
	if (dir == NULL)
		GTEST_SKIP() << "samples " << directory << " not found";
	int samples = 0;
	while (struct dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		// The length test must come first: for a shorter name, size() - 4 would wrap around and
		// compare() would throw.
		if (name.size() < 4 || name.compare(name.size() - 4, 4, ".msg") != 0)
			continue;
		SCOPED_TRACE(name);
		Bytes bytes;
		ASSERT_TRUE(read_file(directory + "/" + name, &bytes));
		BMessage fromBuffer;
		ASSERT_EQ(B_OK, fromBuffer.Unflatten((const char*)bytes.data(), (ssize_t)bytes.size()));

		// The const pointer selects the read-only form of BMemoryIO.
		BMemoryIO stream((const void*)bytes.data(), bytes.size());
		BMessage fromStream;
		ASSERT_EQ(B_OK, fromStream.Unflatten(&stream));
		EXPECT_EQ((off_t)bytes.size(), stream.Position());
		EXPECT_EQ(fromBuffer.what, fromStream.what);
		EXPECT_EQ(flatten(fromBuffer), flatten(fromStream));
		samples++;
	}
	closedir(dir);
	// Without this, a folder with no .msg files would pass without checking anything.
	EXPECT_GT(samples, 0);
}

TEST(MessageStream, TruncatedStreamGivesStatusAndLeavesMessageUntouched)
{
	Bytes bytes = flatten(sample_message());
	ASSERT_GT(bytes.size(), 20u);
	// The cuts fall at nothing at all, inside the magic, one byte short of and right after the
	// first 12 bytes (magic, checksum, size), after the whole 17-byte header, halfway, and one
	// byte before the end.
	for (size_t length : {(size_t)0, (size_t)3, (size_t)11, (size_t)12, (size_t)17,
	                      bytes.size() / 2, bytes.size() - 1}) {
		SCOPED_TRACE("length " + std::to_string(length));
		BMemoryIO stream((const void*)bytes.data(), length);
		BMessage message = untouched_message();
		EXPECT_EQ(B_BAD_DATA, message.Unflatten(&stream));
		expect_untouched(message);
	}
}

TEST(MessageStream, UnflattenRefusesBadHeadersBeforeReadingOn)
{
	struct Case {
		const char* name;
		const char* header;
		status_t status;
	};
	// Sizes sit just past the limits: 0x11 is 17, one below the 18 bytes of an empty message, and
	// 0x04000001 is one byte over 64 MiB, written once in each byte order. The first case has a
	// valid size, 0x12, so only its magic is wrong. The last is a complete 18-byte message whose
	// checksum field is zero.
	const Case cases[] = {
	    {"no magic", "00 00 00 00  00 00 00 00  12 00 00 00", B_NOT_A_MESSAGE},
	    {"size below the smallest message", "31 42 4f 46  00 00 00 00  11 00 00 00", B_BAD_DATA},
	    {"size over 64 MiB", "31 42 4f 46  00 00 00 00  01 00 00 04", B_BAD_DATA},
	    {"size over 64 MiB, other byte order", "46 4f 42 31  00 00 00 00  04 00 00 01", B_BAD_DATA},
	    {"bad checksum", "31 42 4f 46  00 00 00 00  12 00 00 00  00 00 00 00  01  00", B_BAD_DATA},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Bytes bytes = hex_bytes(c.header);
		BMemoryIO stream((const void*)bytes.data(), bytes.size());
		BMessage message = untouched_message();
		EXPECT_EQ(c.status, message.Unflatten(&stream));
		expect_untouched(message);
	}
	BMessage message;
	// The casts choose the stream overloads over the ones that take a char buffer.
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((BDataIO*)NULL));
	EXPECT_EQ(B_BAD_VALUE, message.Flatten((BDataIO*)NULL));
}

TEST(MessageStream, FlattenToAStreamThatTakesTooLittleGivesStatus)
{
	BMessage message = sample_message();
	std::vector<char> small(20);
	BMemoryIO bounded((void*)small.data(), small.size());
	ssize_t size = -1;
	EXPECT_EQ(B_IO_ERROR, message.Flatten(&bounded, &size));
	// Even on failure the size tells how much the stream took: all 20 bytes here, and none for the
	// read-only stream below.
	EXPECT_EQ(20, size);

	BMemoryIO readOnly((const void*)small.data(), small.size());
	EXPECT_EQ(B_NOT_ALLOWED, message.Flatten(&readOnly, &size));
	EXPECT_EQ(0, size);
}

TEST(MessageStream, BFileIsAStreamMessagesGoThrough)
{
	// An array and not a string literal pointer, because mkstemp() writes the final name over the
	// X characters.
	char pattern[] = "/tmp/kesto-message-stream-XXXXXX";
	int fd = mkstemp(pattern);
	ASSERT_GE(fd, 0);
	close(fd);
	BMessage message = sample_message();
	{
		// The inner block closes the file before it is unlinked.
		BFile file(pattern, O_RDWR | O_TRUNC);
		ASSERT_EQ(B_OK, file.InitCheck());
		// Calls go through the base class, so the file is used purely as a stream.
		BPositionIO* stream = &file;
		ASSERT_EQ(B_OK, message.Flatten(stream));
		ASSERT_EQ(B_OK, message.Flatten(stream));
		EXPECT_EQ(2 * message.FlattenedSize(), stream->Position());
		ASSERT_EQ(0, stream->Seek(0, SEEK_SET));
		BMessage first;
		BMessage second;
		ASSERT_EQ(B_OK, first.Unflatten(stream));
		ASSERT_EQ(B_OK, second.Unflatten(stream));
		EXPECT_EQ(flatten(message), flatten(second));
		BMessage none = untouched_message();
		EXPECT_EQ(B_BAD_DATA, none.Unflatten(stream));
		expect_untouched(none);
	}
	unlink(pattern);
}
