// The streams in memory: each case runs a few operations on a fresh stream
// and checks every result and what the stream holds afterwards.

#include <DataIO.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

enum StreamKind { kMalloc, kMemoryWritable, kMemoryReadOnly };

enum OpKind { kWrite, kWriteAt, kRead, kReadAt, kSeekSet, kSeekCur, kSeekEnd, kSetSize };

struct Op {
	OpKind kind;
	off_t argument;   // position, seek offset, size to read or new size
	const char* data; // bytes written, or bytes a read must give
	int64 result;     // the return value
	size_t size = 0;  // the buffer ReadAt reads into
};

struct Case {
	const char* name;
	StreamKind stream;
	// The memory streams start over a 8-byte buffer with these bytes.
	const char* initial;
	std::vector<Op> ops;
	std::string contents; // what the stream holds at the end
	off_t position;       // and where it is
};

const char kEight[] = "abcdefgh";

std::string name_of(const testing::TestParamInfo<Case>& info)
{
	return info.param.name;
}

class DataIOOperations : public testing::TestWithParam<Case> {};

TEST_P(DataIOOperations, GiveTheResultsAndContentsExpected)
{
	const Case& c = GetParam();
	char memory[8];
	memcpy(memory, c.initial != NULL ? c.initial : kEight, sizeof(memory));
	std::unique_ptr<BPositionIO> stream;
	BMallocIO* mallocIO = NULL;
	switch (c.stream) {
	case kMalloc:
		stream.reset(mallocIO = new BMallocIO);
		mallocIO->SetBlockSize(4);
		break;
	case kMemoryWritable:
		stream.reset(new BMemoryIO((void*)memory, sizeof(memory)));
		break;
	case kMemoryReadOnly:
		stream.reset(new BMemoryIO((const void*)memory, sizeof(memory)));
		break;
	}

	for (size_t i = 0; i < c.ops.size(); i++) {
		const Op& op = c.ops[i];
		SCOPED_TRACE("operation " + std::to_string(i));
		std::vector<char> buffer(op.kind == kRead ? (size_t)op.argument : op.size);
		int64 result = 0;
		switch (op.kind) {
		case kWrite:
			result = stream->Write(op.data, strlen(op.data));
			break;
		case kWriteAt:
			result = stream->WriteAt(op.argument, op.data, strlen(op.data));
			break;
		case kRead:
			result = stream->Read(buffer.data(), buffer.size());
			break;
		case kReadAt:
			result = stream->ReadAt(op.argument, buffer.data(), buffer.size());
			break;
		case kSeekSet:
			result = stream->Seek(op.argument, SEEK_SET);
			break;
		case kSeekCur:
			result = stream->Seek(op.argument, SEEK_CUR);
			break;
		case kSeekEnd:
			result = stream->Seek(op.argument, SEEK_END);
			break;
		case kSetSize:
			result = stream->SetSize(op.argument);
			break;
		}
		EXPECT_EQ(op.result, result);
		if ((op.kind == kRead || op.kind == kReadAt) && result >= 0 && op.data != NULL) {
			EXPECT_EQ(std::string(op.data), std::string(buffer.data(), (size_t)result));
		}
	}

	std::string contents;
	if (mallocIO != NULL) {
		contents.assign((const char*)mallocIO->Buffer(), mallocIO->BufferLength());
	} else {
		// Read the whole stream back through the stream itself.
		off_t end = stream->Seek(0, SEEK_END);
		ASSERT_GE(end, 0);
		std::vector<char> all((size_t)end + 1);
		ASSERT_EQ(end, stream->ReadAt(0, all.data(), all.size()));
		contents.assign(all.data(), (size_t)end);
		stream->Seek(c.position, SEEK_SET);
	}
	EXPECT_EQ(c.contents, contents);
	EXPECT_EQ(c.position, stream->Position());
}

const Case kCases[] = {
    {"MallocStartsEmpty", kMalloc, NULL, {{kRead, 4, "", 0}}, "", 0},
    {"MallocWriteThenReadBack",
     kMalloc,
     NULL,
     {{kWrite, 0, "hello", 5}, {kSeekSet, 0, NULL, 0}, {kRead, 3, "hel", 3}, {kRead, 9, "lo", 2}},
     "hello",
     5},
    {"MallocReadAtEndGivesZero",
     kMalloc,
     NULL,
     {{kWrite, 0, "abc", 3}, {kRead, 4, "", 0}, {kReadAt, 3, "", 0, 4}, {kReadAt, 100, "", 0, 4}},
     "abc",
     3},
    {"MallocSeekPastEndThenWriteFillsZeros",
     kMalloc,
     NULL,
     {{kWrite, 0, "ab", 2}, {kSeekSet, 5, NULL, 5}, {kWrite, 0, "z", 1}},
     std::string("ab\0\0\0z", 6),
     6},
    {"MallocSeekModes",
     kMalloc,
     NULL,
     {{kWrite, 0, "0123456789", 10},
      {kSeekEnd, -3, NULL, 7},
      {kSeekCur, 2, NULL, 9},
      {kSeekCur, -10, NULL, -1},
      {kSeekSet, 4, NULL, 4},
      {kSeekCur, 0, NULL, 4},
      {kSeekSet, -1, NULL, -1},
      {kSeekCur, -2, NULL, -3}},
     "0123456789",
     -3},
    {"MallocBeforeTheStartReadsAndWritesNothing",
     kMalloc,
     NULL,
     {{kWrite, 0, "abc", 3},
      {kSeekSet, -2, NULL, -2},
      {kRead, 2, NULL, B_BAD_VALUE},
      {kWrite, 0, "z", B_BAD_VALUE},
      {kSeekCur, 3, NULL, 1},
      {kRead, 1, "b", 1}},
     "abc",
     2},
    {"MemoryBeforeTheStart",
     kMemoryWritable,
     NULL,
     {{kSeekEnd, -9, NULL, -1}, {kRead, 2, NULL, B_BAD_VALUE}, {kWrite, 0, "z", B_BAD_VALUE}},
     kEight,
     -1},
    {"MallocNegativePositionsAreRefused",
     kMalloc,
     NULL,
     {{kWriteAt, -1, "x", B_BAD_VALUE}, {kReadAt, -1, NULL, B_BAD_VALUE, 4}},
     "",
     0},
    {"MallocSetSizeShrinkAndGrow",
     kMalloc,
     NULL,
     {{kWrite, 0, "abcdefghij", 10},
      {kSetSize, 3, NULL, B_OK},
      {kSetSize, 6, NULL, B_OK},
      {kSetSize, -1, NULL, B_BAD_VALUE}},
     std::string("abc\0\0\0", 6),
     10},
    {"MallocWriteAtKeepsPosition",
     kMalloc,
     NULL,
     {{kWriteAt, 2, "xy", 2}, {kWrite, 0, "ab", 2}},
     "abxy",
     2},
    {"MemoryReadsWithinBuffer",
     kMemoryReadOnly,
     NULL,
     {{kRead, 3, "abc", 3},
      {kReadAt, 6, "gh", 2, 4},
      {kReadAt, 8, "", 0, 4},
      {kSeekSet, 20, NULL, 20},
      {kRead, 4, "", 0}},
     kEight,
     20},
    {"MemoryReadOnlyRefusesWrites",
     kMemoryReadOnly,
     NULL,
     {{kWrite, 0, "zz", B_NOT_ALLOWED},
      {kWriteAt, 0, "zz", B_NOT_ALLOWED},
      {kSetSize, 2, NULL, B_NOT_ALLOWED}},
     kEight,
     0},
    {"MemoryWriteIsCutAtBufferEnd",
     kMemoryWritable,
     NULL,
     {{kWriteAt, 6, "XYZW", 2}, {kWriteAt, 8, "Q", 0}, {kWriteAt, 100, "Q", 0}},
     "abcdefXY",
     0},
    {"MemorySetSizeWithinBuffer",
     kMemoryWritable,
     NULL,
     {{kSetSize, 3, NULL, B_OK},
      {kReadAt, 0, "abc", 3, 8},
      {kSetSize, 9, NULL, B_ERROR},
      {kSetSize, -1, NULL, B_BAD_VALUE},
      {kSetSize, 5, NULL, B_OK}},
     "abcde",
     0},
    {"MemoryWriteExtendsShrunkStream",
     kMemoryWritable,
     NULL,
     {{kSetSize, 2, NULL, B_OK}, {kSeekEnd, 0, NULL, 2}, {kWrite, 0, "12", 2}},
     "ab12",
     4},
};

INSTANTIATE_TEST_SUITE_P(Streams, DataIOOperations, testing::ValuesIn(kCases), name_of);

TEST(DataIO, MallocGrowsOnlyToTheBlockAfterTheEnd)
{
	BMallocIO stream;
	stream.SetBlockSize(0); // counts as 1
	char byte = 'x';
	ASSERT_EQ(1, stream.WriteAt(99, &byte, 1));
	EXPECT_EQ(100u, stream.BufferLength());
	// A write whose end cannot be represented is refused, not wrapped.
	EXPECT_EQ(B_BAD_VALUE, stream.WriteAt((off_t)SSIZE_MAX, &byte, 1));
	EXPECT_EQ(100u, stream.BufferLength());
	EXPECT_EQ(B_BAD_VALUE, stream.Write(NULL, 1));
}

TEST(DataIO, MemoryOverNullHoldsNothing)
{
	BMemoryIO stream((const void*)NULL, 100);
	char buffer[4];
	EXPECT_EQ(0, stream.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(0, stream.Seek(0, SEEK_END));
}

} // namespace
