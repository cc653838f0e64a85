// Flattening: the exact bytes of messages worked out by hand from the format,
// and the platform's own flattened messages read back.

#include <Message.h>

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "app/private/MessageFormat.h"
#include "app/private/MessagePrivate.h"

namespace {

// Pins the flattened message format from both sides: messages built through the API must flatten
// to hand-worked bytes, and stored samples must read into the expected fields and flatten back to
// the same bytes apart from padding. A message starts with a 17-byte header of magic, checksum,
// total size, what and a flags byte. Optional target and reply sections follow, then the field
// records, and one zero byte closes it. expect_bytes compares sizes and then contents, printing
// both hex dumps on a mismatch, while walk counts nested messages recursively. The tests share no
// state, so each can run alone.
void expect_bytes(const Bytes& expected, const Bytes& actual)
{
	EXPECT_EQ(expected.size(), actual.size());
	EXPECT_EQ(expected, actual) << "expected:\n"
	                            << hex_dump(expected) << "\nactual:\n"
	                            << hex_dump(actual);
}

} // namespace

// The 18 bytes are the 17-byte header plus the closing zero. The checksum is worked out as a
// number and then stored low byte first, so 0x12000001 appears as 01 00 00 12.
TEST(MessageFlatten, EmptyMessageIs18BytesWithChecksum0x12000001)
{
	BMessage message;
	EXPECT_EQ(18, message.FlattenedSize());
	expect_bytes(hex_bytes("31 42 4f 46  01 00 00 12  12 00 00 00  00 00 00 00  01  00"),
	             flatten(message));
}

// The words are summed big-endian even in a little-endian message, so a size of 18 counts as
// 0x12000000 and not as 0x12. The nine bytes are two whole words and one leftover byte, the flags.
TEST(MessageFlatten, ChecksumSumsHeaderWordsReadBigEndian)
{
	// size 18, what 0, flags 1
	EXPECT_EQ(0x12000001u, BPrivate::MessageFormat::header_checksum(
	                           hex_bytes("12 00 00 00 00 00 00 00 01").data(), 9));
	// the 1-3 bytes left over form one more big-endian number
	EXPECT_EQ(0x01020304u + 0x0506u,
	          BPrivate::MessageFormat::header_checksum(hex_bytes("01 02 03 04 05 06").data(), 6));
}

// The first byte of a field record is a set of bits: 0x01 valid, 0x02 mini (one-byte count and
// data size), 0x04 fixed-size items, 0x08 single item, which leaves the count out. All four make
// 0x0f. The record takes 1 flags + 4 type + 1 data size + 1 name length + 1 name + 4 data = 12
// bytes, and 18 + 12 = 30.
TEST(MessageFlatten, SingleInt32IsFixedMiniSingle)
{
	BMessage message('abcd');
	ASSERT_EQ(B_OK, message.AddInt32("a", 7));
	// header: size 30, what 'abcd' stored little-endian, checksum
	// 0x1e000000 + 0x64636261 + 0x01 = 0x82636262
	expect_bytes(hex_bytes("31 42 4f 46  62 62 63 82  1e 00 00 00  64 63 62 61  01"
	                       "0f  47 4e 4f 4c  04  01 61  07 00 00 00"
	                       "00"),
	             flatten(message));
}

// Two items clear the single bit, so flags 0x03 are followed by the count 02 and then the data
// size 0x10. Each item starts with a four-byte size that counts the string's NUL but not the
// padding: 4 + 3 = 7 bytes, rounded up to 8. The total is 17 + 9 + 16 + 1 = 43, or 0x2b.
TEST(MessageFlatten, StringArrayIsVariableMiniWithItemsPaddedToEight)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddString("s", "hi"));
	ASSERT_EQ(B_OK, message.AddString("s", "yo"));
	expect_bytes(hex_bytes("31 42 4f 46  01 00 00 2b  2b 00 00 00  00 00 00 00  01"
	                       "03  52 54 53 43  02  10  01 73"
	                       "03 00 00 00 68 69 00 00  03 00 00 00 79 6f 00 00"
	                       "00"),
	             flatten(message));
}

// A data size of 300 does not fit in one byte, so the mini bit is clear (0x0d) and the size takes
// four bytes, 2c 01 00 00. The record header is then 1 + 4 + 4 + 1 + 1 = 11 bytes, and 17 + 11 +
// 300 + 1 = 329.
TEST(MessageFlatten, DataOver255BytesIsNotMini)
{
	BMessage message;
	uint8 data[300];
	for (int i = 0; i < 300; i++)
		data[i] = (uint8)i;
	ASSERT_EQ(B_OK, message.AddData("d", B_RAW_TYPE, data, sizeof(data)));
	Bytes expected = hex_bytes("31 42 4f 46  01 00 01 49  49 01 00 00  00 00 00 00  01"
	                           "0d  54 57 41 52  2c 01 00 00  01 64");
	expected = append(expected, Bytes(data, data + 300));
	expected.push_back(0);
	EXPECT_EQ(329, message.FlattenedSize());
	expect_bytes(expected, flatten(message));
}

TEST(MessageFlatten, SpecifierIsNestedMessageAndSetsHeaderFlag)
{
	BMessage message(B_GET_PROPERTY);
	ASSERT_EQ(B_OK, message.AddSpecifier("Name"));
	// The item holds 4 size bytes and the 5 bytes of "Name" with its NUL, 9 in all, padded to 16.
	// With a 17-byte header, a 15-byte record header and the closing zero that makes 49, which is
	// 0x31 in the size field.
	Bytes specifier = hex_bytes("31 42 4f 46  01 00 00 32  31 00 00 00  01 00 00 00  01"
	                            "0b  52 54 53 43  10  08 70 72 6f 70 65 72 74 79"
	                            "05 00 00 00 4e 61 6d 65 00 00 00 00 00 00 00 00"
	                            "00");
	ASSERT_EQ(49u, specifier.size());
	// Header flags 0x09 are the valid bit plus 0x08, set because the message holds a specifier. A
	// nested message is stored as a variable-size item, so its own size, 0x31, comes before it.
	Bytes expected = hex_bytes("31 42 4f 46  59 47 45 af  5b 00 00 00  54 45 47 50  09"
	                           "0b  47 47 53 4d  38  0a 73 70 65 63 69 66 69 65 72 73"
	                           "31 00 00 00");
	expected = append(expected, specifier);
	// The item is 4 + 49 = 53 bytes and is padded to 56, the 0x38 in the record header. The outer
	// message's own closing zero is added separately on the next line.
	expected = append(expected, hex_bytes("00 00 00"));
	expected.push_back(0);
	expect_bytes(expected, flatten(message));
}

TEST(MessageFlatten, BitmapArchiveIs403Bytes)
{
	BMessage archive;
	ASSERT_EQ(B_OK, archive.AddString("class", "BBitmap"));
	ASSERT_EQ(B_OK, archive.AddRect("_frame", BRect(0, 0, 15, 15)));
	ASSERT_EQ(B_OK, archive.AddInt32("_cspace", 4));
	ASSERT_EQ(B_OK, archive.AddInt32("_bmflags", 1));
	ASSERT_EQ(B_OK, archive.AddInt32("_rowbytes", 16));
	uint8 pixels[256];
	// Descending values make a reversed or shifted copy of the pixels show up in the comparison.
	for (int i = 0; i < 256; i++)
		pixels[i] = (uint8)(255 - i);
	ASSERT_EQ(B_OK, archive.AddData("_data", B_RAW_TYPE, pixels, sizeof(pixels)));
	EXPECT_EQ(403, archive.FlattenedSize());

	// By record the size is 17 + 28 + 29 + 18 + 19 + 20 + 271 + 1 = 403, or 0x193. The 256 bytes
	// of pixel data are one more than the mini form can hold, so only "_data" uses the four-byte
	// size. Records stand in the order in which the fields were added.
	Bytes expected = hex_bytes("31 42 4f 46  01 00 01 93  93 01 00 00  00 00 00 00  01"
	                           // "class": single, variable, mini; "BBitmap\0" 8 bytes, padded to 16
	                           "0b 52 54 53 43 10 05 63 6c 61 73 73"
	                           "08 00 00 00 42 42 69 74 6d 61 70 00 00 00 00 00"
	                           // "_frame": RECT 0, 0, 15, 15
	                           "0f 54 43 45 52 10 06 5f 66 72 61 6d 65"
	                           "00 00 00 00 00 00 00 00 00 00 70 41 00 00 70 41"
	                           "0f 47 4e 4f 4c 04 07 5f 63 73 70 61 63 65 04 00 00 00"
	                           "0f 47 4e 4f 4c 04 08 5f 62 6d 66 6c 61 67 73 01 00 00 00"
	                           "0f 47 4e 4f 4c 04 09 5f 72 6f 77 62 79 74 65 73 10 00 00 00"
	                           // "_data": fixed, single, not mini: 4-byte size
	                           "0d 54 57 41 52 00 01 00 00 05 5f 64 61 74 61");
	expected = append(expected, Bytes(pixels, pixels + 256));
	expected.push_back(0);
	ASSERT_EQ(403u, expected.size());
	expect_bytes(expected, flatten(archive));
}

// The target section adds 4 bytes and the reply section 16, so 18 grows to 38 only when the last
// argument asks for the wire form. Header flags 0x07 are valid, target and reply together.
TEST(MessageFlatten, WireFormCarriesTargetAndReplySections)
{
	BMessage message;
	BMessage::Private access(message);
	access.SetTarget(5, false);
	access.SetReply(7, -1, 100, false);
	access.SetReplyRequired(true);
	EXPECT_EQ(18, message.FlattenedSize()) << "files never carry the sections";
	EXPECT_EQ(38, access.FlattenedSize(true));
	Bytes wire(38);
	ASSERT_EQ(B_OK, access.Flatten((char*)wire.data(), 38, true));
	// The checksum now covers 29 bytes, from the size to the end of the reply section, and its sum
	// wraps at 32 bits: the exact total 0x12d7000ff keeps only 0x2d7000ff. The reply section is
	// port, token and team, then one byte each for flags, of which the first is preferred and the
	// second is reply required.
	expect_bytes(hex_bytes("31 42 4f 46  ff 00 70 2d  26 00 00 00  00 00 00 00  07"
	                       "05 00 00 00"
	                       "07 00 00 00  ff ff ff ff  64 00 00 00  00 01 00 00"
	                       "00"),
	             wire);

	BMessage read;
	BMessage::Private readAccess(read);
	ASSERT_EQ(B_OK, readAccess.Unflatten((const char*)wire.data(), 38));
	EXPECT_TRUE(readAccess.HasTarget());
	EXPECT_EQ(5, readAccess.GetTarget());
	EXPECT_FALSE(readAccess.UsePreferredTarget());
	EXPECT_TRUE(readAccess.HasReplySection());
	EXPECT_EQ(7, readAccess.GetReplyPort());
	EXPECT_EQ(-1, readAccess.GetReplyTarget());
	EXPECT_EQ(100, readAccess.GetReplyTeam());
	EXPECT_TRUE(readAccess.IsReplyRequired());
	EXPECT_FALSE(readAccess.IsReplySent());
	EXPECT_FALSE(readAccess.IsReplyFlagSet());
	EXPECT_FALSE(readAccess.WasDelivered());
}

// The preferred flag replaces the token on the wire: the 12 given here is not sent, and -2 goes
// out as fe ff ff ff. The reader recovers the preference from that value, so -2 cannot also serve
// as an ordinary token.
TEST(MessageFlatten, PreferredTargetGoesOutAsTokenMinusTwo)
{
	BMessage message('pref');
	BMessage::Private access(message);
	access.SetTarget(12, true);
	access.SetReply(3, 4, 5, true);
	access.SetIsReply(true);
	access.SetReplySent(true);
	ssize_t size = access.FlattenedSize(true);
	ASSERT_EQ(38, size);
	Bytes wire((size_t)size);
	ASSERT_EQ(B_OK, access.Flatten((char*)wire.data(), size, true));
	// Offset 17 is the first byte after the header flags. The target takes 17 to 20, the reply
	// section 21 to 36, and the closing zero sits at 37.
	EXPECT_EQ(hex_bytes("fe ff ff ff"), Bytes(wire.begin() + 17, wire.begin() + 21));
	// reply token for a preferred reply target is -2 too, and the flag bytes
	EXPECT_EQ(hex_bytes("03 00 00 00 fe ff ff ff 05 00 00 00 01 00 01 01"),
	          Bytes(wire.begin() + 21, wire.begin() + 37));

	BMessage read;
	BMessage::Private readAccess(read);
	ASSERT_EQ(B_OK, readAccess.Unflatten((const char*)wire.data(), size));
	EXPECT_TRUE(readAccess.UsePreferredTarget());
	EXPECT_TRUE(readAccess.IsReplyPreferred());
	EXPECT_TRUE(readAccess.IsReplySent());
	EXPECT_TRUE(readAccess.IsReplyFlagSet());
	EXPECT_TRUE(read.IsReply());
	EXPECT_EQ((uint32)'pref', read.what);
}

TEST(MessageFlatten, FlattenRefusesTooSmallBuffer)
{
	BMessage message;
	message.AddInt32("x", 1);
	// One byte short of the 30 needed, so the boundary itself is tested. The NULL call below
	// passes a size that would be enough, which leaves the pointer as the reason for refusal.
	Bytes buffer(message.FlattenedSize() - 1);
	EXPECT_EQ(B_BAD_VALUE, message.Flatten((char*)buffer.data(), buffer.size()));
	EXPECT_EQ(B_BAD_VALUE, message.Flatten(NULL, 100));
}

// #pragma mark - the platform's own messages

TEST(MessageSamples, EmptyMessageReadsAndWritesBackIdentically)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_le_empty_18.msg", sample);
	// The old what and the "stale" field must both be gone after reading, which shows that
	// Unflatten replaces the contents and does not merge into them.
	BMessage message('xxxx');
	message.AddInt32("stale", 1);
	ASSERT_EQ(B_OK, message.Unflatten((const char*)sample.data(), sample.size()));
	EXPECT_EQ(0u, message.what);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(sample, flatten(message));
}

TEST(MessageSamples, StringArrayWithGarbagePaddingReadsBack)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_le_types_array_63.msg", sample);
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)sample.data(), sample.size()));
	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(B_OK, message.GetInfo("types", &type, &count));
	EXPECT_EQ((type_code)B_STRING_TYPE, type);
	EXPECT_EQ(2, count);
	EXPECT_STREQ("image", message.FindString("types", 0));
	EXPECT_STREQ("text", message.FindString("types", 1));

	// Written back, the padding is zero; every other byte is the same.
	Bytes expected = sample;
	// Items start at 0x1e, after the 17-byte header and a 13-byte record header. "image" with its
	// size and NUL ends at 0x28 and is padded to 0x2e; "text" ends at 0x37 and is padded to 0x3e,
	// where the closing zero stands.
	for (size_t i = 0x28; i < 0x2e; i++)
		expected[i] = 0;
	for (size_t i = 0x37; i < 0x3e; i++)
		expected[i] = 0;
	EXPECT_EQ(expected, flatten(message));
}

TEST(MessageSamples, BigEndianMessageIsSwappedToOurs)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_be_types_single_62.msg", sample);
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)sample.data(), sample.size()));
	EXPECT_EQ(0u, message.what);
	EXPECT_STREQ("application/x-person", message.FindString("types"));
	EXPECT_EQ(1, message.CountNames(B_ANY_TYPE));

	// Written back in our order: the same layout, numbers little-endian.
	Bytes expected = hex_bytes("31 42 4f 46  01 00 00 3e  3e 00 00 00  00 00 00 00  01"
	                           "0b  52 54 53 43  20  05 74 79 70 65 73"
	                           "15 00 00 00");
	expected = append(expected, text_bytes("application/x-person"));
	// The first zero is the string's NUL, the next seven pad the item from 4 + 21 = 25 bytes to
	// 32, and the last one closes the message.
	expected = append(expected, hex_bytes("00  00 00 00 00 00 00 00  00"));
	EXPECT_EQ(62u, expected.size());
	EXPECT_EQ(expected, flatten(message));
}

TEST(MessageSamples, BigEndianMessageWithWrongChecksumIsRefused)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_be_types_single_62.msg", sample);
	// Bytes 4 to 7 hold the checksum, and in a big-endian message byte 7 is its lowest.
	sample[7] ^= 0x01;
	BMessage message;
	EXPECT_EQ(B_BAD_DATA, message.Unflatten((const char*)sample.data(), sample.size()));
}

TEST(MessageSamples, BitmapArchiveReadsAsItsFields)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_le_bbitmap_archive_2451.msg", sample);
	BMessage archive;
	ASSERT_EQ(B_OK, archive.Unflatten((const char*)sample.data(), sample.size()));
	EXPECT_EQ((uint32)'icon', archive.what);
	EXPECT_STREQ("BBitmap", archive.FindString("class"));
	EXPECT_EQ(BRect(0, 0, 23, 23), archive.FindRect("_frame"));
	EXPECT_EQ(0x2008, archive.FindInt32("_cspace"));
	EXPECT_EQ(1, archive.FindInt32("_bmflags"));
	EXPECT_EQ(96, archive.FindInt32("_rowbytes"));
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, archive.FindData("_data", B_RAW_TYPE, &data, &size));
	// 24 rows of 96 bytes are 2304. Putting these in place of the 256 pixel bytes in the
	// hand-built archive turns its 403 bytes into the sample's 2451.
	EXPECT_EQ(2304, size);
	bool fixedSize = false;
	type_code type = 0;
	ASSERT_EQ(B_OK, archive.GetInfo("_data", &type, &fixedSize));
	EXPECT_EQ((type_code)B_RAW_TYPE, type);
	EXPECT_TRUE(fixedSize);

	// Written back: the same size, differing only where the platform left
	// garbage in padding, which we write as zeros.
	Bytes written = flatten(archive);
	ASSERT_EQ(sample.size(), written.size());
	for (size_t i = 0; i < sample.size(); i++) {
		if (sample[i] != written[i]) {
			EXPECT_EQ(0, written[i]) << "at offset " << i;
		}
	}
}

namespace {

// Walks every nested message, counting headers and the deepest level.
void walk(const BMessage& message, int depth, int* headers, int* deepest)
{
	(*headers)++;
	if (depth > *deepest)
		*deepest = depth;
	char* name = NULL;
	type_code type = 0;
	int32 count = 0;
	// The index runs over the message-type fields only, and the loop ends when GetInfo reports no
	// further one.
	for (int32 i = 0; message.GetInfo(B_MESSAGE_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 j = 0; j < count; j++) {
			BMessage nested;
			// A failed ASSERT returns only from this call of walk, so the outer levels go on and
			// the totals come out too low. The macro also needs a void function, which is why the
			// results go through pointers.
			ASSERT_EQ(B_OK, message.FindMessage(name, j, &nested)) << name << "[" << j << "]";
			walk(nested, depth + 1, headers, deepest);
		}
	}
}

} // namespace

TEST(MessageSamples, DeeplyNestedToolDefinitionReadsBack)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_le_sequitur_pencil_tool_5609.msg", sample);
	BMessage tool;
	ASSERT_EQ(B_OK, tool.Unflatten((const char*)sample.data(), sample.size()));
	EXPECT_STREQ("Pencil", tool.FindString("name"));
	EXPECT_STREQ("arp:Pencil", tool.FindString("class_name"));
	EXPECT_STREQ("Eric Hackborn", tool.FindString("author"));

	int headers = 0;
	int deepest = 0;
	walk(tool, 0, &headers, &deepest);
	// The count includes the outermost message, which walk enters at depth 0.
	EXPECT_EQ(29, headers);
	EXPECT_GE(deepest, 2);

	// The archived bitmap inside is the 2451-byte sample, byte for byte.
	Bytes bitmap;
	if (read_file(sample_path("r5_le_bbitmap_archive_2451.msg"), &bitmap)) {
		// Keeps std::equal inside the sample, since it reads as many bytes from offset 3071 as the
		// bitmap has: 3071 + 2451 = 5522 of 5609.
		ASSERT_GE(sample.size(), 3071 + bitmap.size());
		EXPECT_TRUE(std::equal(bitmap.begin(), bitmap.end(), sample.begin() + 3071));
	}

	Bytes written = flatten(tool);
	ASSERT_EQ(sample.size(), written.size());
	for (size_t i = 0; i < sample.size(); i++) {
		if (sample[i] != written[i]) {
			EXPECT_EQ(0, written[i]) << "at offset " << i;
		}
	}
}

// With no length argument the 63 in the header's size field is the only length this call supplies.
TEST(MessageSamples, UnflattenWithoutSizeTrustsTheHeaderSize)
{
	Bytes sample;
	LOAD_SAMPLE_OR_SKIP("r5_le_types_array_63.msg", sample);
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)sample.data()));
	EXPECT_STREQ("text", message.FindString("types", 1));
}
