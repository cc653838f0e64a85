// Buffers that are not good messages: each one is answered with a status,
// never read past its end, and leaves the message as it was.

#include <Message.h>

#include <gtest/gtest.h>

#include <functional>

#include "TestBytes.h"
#include "app/private/MessageFormat.h"
#include "support/private/BufferRegistry.h"

namespace {

// Builds broken messages and checks that Unflatten answers with the expected status and leaves the
// receiving message unchanged. make_message wraps raw field records in a correct header; a case
// may then spoil bytes and call fix_checksum, so that the checksum is not the reason for refusal.
// kCases pairs such builders with a status, and one parameterised test runs each row. The plain
// tests after it cover arguments, input that must still be accepted, typed look-ups and the
// overload without a size. checksum_of needs the flags byte at offset 16, and the sections it
// announces, to be present already.
uint32 checksum_of(const Bytes& message)
{
	size_t headerLength = 17;
	if (message[16] & 0x02)
		headerLength += 4;
	if (message[16] & 0x04)
		headerLength += 16;
	// The magic and the checksum itself, 8 bytes together, are left out of the sum. That leaves 9
	// bytes for a plain header and 29 when both sections are present.
	return BPrivate::MessageFormat::header_checksum(message.data() + 8, headerLength - 8);
}

// Overwrites four existing bytes in the host's byte order, which is the message's order on a
// little-endian machine. The vector is not grown, so at + 4 must not exceed its size.
void put32(Bytes* bytes, size_t at, uint32 value)
{
	memcpy(bytes->data() + at, &value, 4);
}

// A message with the given header flags and raw field records, its size and
// checksum right unless the caller spoils them afterwards.
Bytes make_message(const Bytes& fields, uint8 flags = 0x01, uint32 what = 0)
{
	// Magic, then zeros for checksum, size and what. The flags byte pushed next lands at offset
	// 16, where checksum_of looks for it.
	Bytes out = hex_bytes("31 42 4f 46 00 00 00 00 00 00 00 00 00 00 00 00");
	out.push_back(flags);
	if (flags & 0x02)
		out = append(out, hex_bytes("ff ff ff ff"));
	if (flags & 0x04)
		out = append(out, hex_bytes("ff ff ff ff ff ff ff ff ff ff ff ff 00 00 00 00"));
	out = append(out, fields);
	out.push_back(0);
	// The size can be set only once the closing zero is in, and the checksum must come last
	// because it covers size, what, flags and sections.
	put32(&out, 8, (uint32)out.size());
	put32(&out, 12, what);
	put32(&out, 4, checksum_of(out));
	return out;
}

// Needed after a change to size, what, flags or sections. Field records lie outside the checksum,
// so changing them does not call for it.
void fix_checksum(Bytes* message)
{
	put32(message, 4, checksum_of(*message));
}

// A message nested depth levels deep, each level holding the next as "m".
Bytes nested(int depth)
{
	Bytes inner = make_message(Bytes());
	for (int i = 0; i < depth; i++) {
		// Flags 0x0d store the inner message as one fixed item with a four-byte data size, so it
		// has neither an item size nor padding. Each level adds 11 bytes of record header and 18
		// of message: nested(0) is 18 bytes and nested(1) is 47.
		Bytes field = hex_bytes("0d 47 47 53 4d");
		uint32 size = (uint32)inner.size();
		field = append(field, Bytes((uint8*)&size, (uint8*)&size + 4));
		field = append(field, hex_bytes("01 6d"));
		field = append(field, inner);
		inner = make_message(field);
	}
	return inner;
}

// A big-endian message as the platform's PowerPC release wrote it: one
// string "types" = "application/x-person".
Bytes big_endian()
{
	// Numbers wider than a byte are reversed, the magic included, while one-byte sizes look the
	// same in both orders. The checksum is 0x3e + 0x01 = 0x3f.
	return hex_bytes("46 4f 42 31 00 00 00 3f 00 00 00 3e 00 00 00 00 01"
	                 "0b 43 53 54 52 20 05 74 79 70 65 73"
	                 "00 00 00 15 61 70 70 6c 69 63 61 74 69 6f 6e 2f 78 2d 70 65 72 73 6f 6e 00"
	                 "00 00 00 00 00 00 00 00");
}

struct MalformedCase {
	const char* name;
	// A function and not ready bytes, so each message is built when its test runs.
	std::function<Bytes()> build;
	status_t expected;
};

// The record for an int32 "a" with value 7. It is 12 bytes long, which makes a message of 30.
const Bytes kInt32Field = hex_bytes("0f 47 4e 4f 4c 04 01 61 07 00 00 00");

const MalformedCase kCases[] = {
    {"empty buffer", [] { return Bytes(); }, B_BAD_DATA},
    {"three bytes of magic", [] { return hex_bytes("31 42 4f"); }, B_BAD_DATA},
    {"wrong magic",
     [] { return hex_bytes("31 42 4f 47 01 00 00 12 12 00 00 00 00 00 00 00 01 00"); },
     B_NOT_A_MESSAGE},
    {"text file", [] { return text_bytes("hello, this is not a message at all"); },
     B_NOT_A_MESSAGE},
    {"header cut short",
     [] {
	     Bytes m = make_message(Bytes());
	     // Drops the flags byte as well as the closing zero, one byte short of the 17-byte header.
	     m.resize(16);
	     return m;
     },
     B_BAD_DATA},
    {"size field below the smallest message",
     [] {
	     Bytes m = make_message(Bytes());
	     // An empty message is 18 bytes, so 17 is the largest size that must be refused as too
	     // small.
	     put32(&m, 8, 17);
	     fix_checksum(&m);
	     return m;
     },
     B_BAD_DATA},
    {"size field beyond the buffer (truncated)",
     [] {
	     Bytes m = make_message(kInt32Field);
	     // The header still says 30 while 27 bytes are left. The checksum stays right because it
	     // covers only the header.
	     m.resize(m.size() - 3);
	     return m;
     },
     B_BAD_DATA},
    {"size field of 4 GiB",
     [] {
	     Bytes m = make_message(Bytes());
	     put32(&m, 8, 0xFFFFFFFF);
	     fix_checksum(&m);
	     return m;
     },
     B_BAD_DATA},
    {"header flags without the valid bit", [] { return make_message(Bytes(), 0x00); }, B_BAD_DATA},
    {"unknown header flag", [] { return make_message(Bytes(), 0x11); }, B_BAD_DATA},
    {"wrong checksum",
     [] {
	     Bytes m = make_message(kInt32Field);
	     m[4] ^= 0x40;
	     return m;
     },
     B_BAD_DATA},
    {"checksum right but what changed after",
     [] {
	     Bytes m = make_message(kInt32Field);
	     // Changes the first byte of what, which the checksum covers, and leaves the stored sum as
	     // it was.
	     m[12] = 'x';
	     return m;
     },
     B_BAD_DATA},
    {"sections announced but the size leaves no room",
     [] {
	     Bytes m = make_message(Bytes());
	     // Both sections would need 38 bytes and there are 18. The checksum is not recomputed
	     // here, as checksum_of would then sum 29 bytes from offset 8, past the end of the vector.
	     m[16] = 0x07;
	     return m;
     },
     B_BAD_DATA},
    {"no terminator before the end",
     [] {
	     Bytes m = make_message(kInt32Field);
	     // The closing zero becomes what looks like the flags of another field, with nothing after
	     // it.
	     m.back() = 0x0f;
	     return m;
     },
     B_BAD_DATA},
    {"terminator before the end",
     [] {
	     Bytes m = make_message(Bytes());
	     // The extra zero is counted in the size, so it belongs to the message. Outside the size
	     // it would be trailing data, which is accepted.
	     m.push_back(0);
	     put32(&m, 8, (uint32)m.size());
	     fix_checksum(&m);
	     return m;
     },
     B_BAD_DATA},
    {"field header cut short", [] { return make_message(hex_bytes("0f 47 4e 4f")); }, B_BAD_DATA},
    {"field name runs past the end",
     [] { return make_message(hex_bytes("0f 47 4e 4f 4c 04 ff 61")); }, B_BAD_DATA},
    {"field data runs past the end",
     [] { return make_message(hex_bytes("0d 54 57 41 52 00 00 01 00 01 64 01 02 03")); },
     B_BAD_DATA},
    {"fixed data not a multiple of the count",
     [] { return make_message(hex_bytes("07 47 4e 4f 4c 02 05 01 61 01 02 03 04 05")); },
     B_BAD_DATA},
    {"item count zero",
     [] { return make_message(hex_bytes("07 47 4e 4f 4c 00 04 01 61 01 02 03 04")); }, B_BAD_DATA},
    {"four billion fixed items in four bytes",
     [] {
	     // Flags 0x05 are valid and fixed without mini or single, so count and data size take four
	     // bytes each. The count is 0xffffffff.
	     return make_message(hex_bytes("05 47 4e 4f 4c ff ff ff ff 04 00 00 00 01 61 01 02 03 04"));
     },
     B_BAD_DATA},
    {"four billion strings in sixteen bytes",
     [] {
	     return make_message(hex_bytes("01 52 54 53 43 ff ff ff ff 10 00 00 00 01 73"
	                                   "03 00 00 00 68 69 00 00 03 00 00 00 79 6f 00 00"));
     },
     B_BAD_DATA},
    {"variable item size past the field",
     [] { return make_message(hex_bytes("0b 52 54 53 43 08 01 73 ff 00 00 00 68 69 00 00")); },
     B_BAD_DATA},
    {"variable item size of 4 GiB",
     [] { return make_message(hex_bytes("0b 52 54 53 43 08 01 73 ff ff ff ff 68 69 00 00")); },
     B_BAD_DATA},
    {"bytes left in a variable field after its items",
     [] {
	     // The data size is 16 but the single item fills only 8, which leaves 8 bytes that belong
	     // to no item.
	     return make_message(hex_bytes("0b 52 54 53 43 10 01 73 03 00 00 00 68 69 00 00"
	                                   "00 00 00 00 00 00 00 00"));
     },
     B_BAD_DATA},
    {"field name with a NUL inside",
     [] {
	     // The name is three bytes long, 61 00 62. Cut at the NUL it would be "a", the same as the
	     // field before it.
	     return make_message(
	         append(kInt32Field, hex_bytes("0f 47 4e 4f 4c 04 03 61 00 62 07 00 00 00")));
     },
     B_BAD_DATA},
    {"two fields of the same name", [] { return make_message(append(kInt32Field, kInt32Field)); },
     B_BAD_DATA},
    {"nested message that is not one",
     [] {
	     return make_message(
	         hex_bytes("0b 47 47 53 4d 10 01 6d 08 00 00 00 01 02 03 04 05 06 07 08"));
     },
     B_BAD_DATA},
    {"nested message with a wrong checksum",
     [] {
	     Bytes m = nested(1);
	     // Skips the outer header (17), the record header (11) and the inner magic (4).
	     m[17 + 11 + 4] ^= 1; // the inner header's checksum
	     return m;
     },
     B_BAD_DATA},
    {"nested message shorter than its item",
     [] {
	     // The inner header says 18 bytes, but the item holding it is 19 (0x13).
	     Bytes inner = make_message(Bytes());
	     inner.push_back(0);
	     Bytes field = hex_bytes("0f 47 47 53 4d 13 01 6d");
	     return make_message(append(field, inner));
     },
     B_BAD_DATA},
    {"nesting deeper than 64 levels", [] { return nested(65); }, B_BAD_DATA},
    {"big-endian message cut short",
     [] {
	     Bytes m = big_endian();
	     m.resize(50);
	     return m;
     },
     B_BAD_DATA},
    {"big-endian item size past the field",
     [] {
	     Bytes m = big_endian();
	     // Offset 0x1d is the 17-byte header plus a 12-byte record header. In big-endian order
	     // this is the item size's highest byte.
	     m[0x1d] = 0x01; // item size 0x01000015
	     return m;
     },
     B_BAD_DATA},
    {"big-endian wrong checksum",
     [] {
	     Bytes m = big_endian();
	     m[7] = 0x40;
	     return m;
     },
     B_BAD_DATA},
};

class MessageMalformed : public ::testing::TestWithParam<MalformedCase> {};

} // namespace

TEST_P(MessageMalformed, IsAnsweredWithStatusAndLeavesMessageAlone)
{
	const MalformedCase& c = GetParam();
	Bytes bytes = c.build();
	// An exact-size heap copy, so that any read past the end is caught by
	// the sanitizers.
	std::unique_ptr<char[]> exact(new char[bytes.size()]);
	// An empty vector may return a null data(), which must not go to memcpy. The array is still
	// allocated with length 0, so Unflatten gets a non-null pointer and the row expects
	// B_BAD_DATA, not B_BAD_VALUE.
	if (!bytes.empty())
		memcpy(exact.get(), bytes.data(), bytes.size());

	// A what and a field set beforehand, so that a partly applied read would show in the checks
	// below.
	BMessage message('keep');
	message.AddString("still", "here");
	EXPECT_EQ(c.expected, message.Unflatten(exact.get(), bytes.size())) << c.name;
	EXPECT_EQ((uint32)'keep', message.what);
	EXPECT_STREQ("here", message.FindString("still"));
}

INSTANTIATE_TEST_SUITE_P(Table, MessageMalformed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
	                         std::string name;
	                         // GoogleTest accepts only letters, digits and underscores here and
	                         // needs unique names, so "wrong magic" becomes "wrong_magic". Two
	                         // case names must not differ in punctuation alone.
	                         for (const char* p = info.param.name; *p != '\0'; p++)
		                         name += isalnum((unsigned char)*p) ? *p : '_';
	                         return name;
                         });

TEST(MessageMalformedArguments, NullOrNegativeSizeIsBadValue)
{
	BMessage message;
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten(NULL, 18));
	// The cast selects the overload that takes a flattened buffer and no size.
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((const char*)NULL));
	Bytes empty = make_message(Bytes());
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((const char*)empty.data(), -1));
}

// Shows that the unspoiled bytes read well, so the big-endian rows of the table are refused for
// what each one changes.
TEST(MessageMalformedArguments, HandMadeBigEndianMessageReads)
{
	Bytes m = big_endian();
	ASSERT_EQ(62u, m.size());
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)m.data(), m.size()));
	EXPECT_STREQ("application/x-person", message.FindString("types"));
}

// The limit counts levels below the outermost message, so 65 messages in total still read, while
// the table expects nested(65) to be refused.
TEST(MessageMalformedArguments, NestingOf64LevelsIsRead)
{
	Bytes deep = nested(64);
	BMessage message;
	EXPECT_EQ(B_OK, message.Unflatten((const char*)deep.data(), deep.size()));
}

TEST(MessageMalformedArguments, BufferLongerThanMessageReadsOnlyTheMessage)
{
	Bytes first = make_message(kInt32Field, 0x01, 'one ');
	Bytes both = append(first, hex_bytes("de ad be ef 00 00 00 00 00 00 00 00 00 00 00"));
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)both.data(), both.size()));
	EXPECT_EQ((uint32)'one ', message.what);
	EXPECT_EQ(7, message.FindInt32("a"));
}

TEST(MessageMalformedArguments, ItemsOfTheWrongSizeAreRefusedByTypedFinds)
{
	// An int32 field whose single item is 2 bytes, a string without its NUL,
	// a bool of 4 bytes: the message reads, the typed look-ups refuse.
	Bytes m =
	    make_message(append(append(hex_bytes("0f 47 4e 4f 4c 02 01 61 07 00"),
	                               hex_bytes("0b 52 54 53 43 08 01 73 02 00 00 00 68 69 00 00")),
	                        hex_bytes("0f 4c 4f 4f 42 04 01 62 01 00 00 00")));
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)m.data(), m.size()));
	int32 value = 0;
	EXPECT_EQ(B_BAD_DATA, message.FindInt32("a", &value));
	const char* string = NULL;
	EXPECT_EQ(B_BAD_DATA, message.FindString("s", &string));
	// The form that returns the string directly has no status to give, so it answers NULL.
	EXPECT_EQ(NULL, message.FindString("s"));
	bool flag = false;
	EXPECT_EQ(B_BAD_DATA, message.FindBool("b", &flag));
	const void* data = NULL;
	ssize_t size = 0;
	// The untyped look-up hands out the item as stored, 2 bytes, and leaves judging the length to
	// the caller.
	EXPECT_EQ(B_OK, message.FindData("a", B_INT32_TYPE, &data, &size));
	EXPECT_EQ(2, size);
}

TEST(MessageMalformedArguments, UnsizedUnflattenIsBoundedByRegisteredBuffer)
{
	// The header claims more bytes than the registered buffer has.
	Bytes m = make_message(kInt32Field);
	std::unique_ptr<char[]> buffer(new char[m.size()]);
	memcpy(buffer.get(), m.data(), m.size());
	// Registers 26 bytes for a message whose header says 30. The second registration of the same
	// address replaces the length, and the same bytes then read.
	BPrivate::register_buffer(buffer.get(), m.size() - 4);
	BMessage message;
	EXPECT_EQ(B_BAD_DATA, message.Unflatten(buffer.get()));
	BPrivate::register_buffer(buffer.get(), m.size());
	EXPECT_EQ(B_OK, message.Unflatten(buffer.get()));
	EXPECT_EQ(7, message.FindInt32("a"));
	// Must come before the unique_ptr frees the array, or the registry would keep an entry for
	// released memory. The checks above are EXPECTs, so a failure still reaches this line.
	BPrivate::unregister_buffer(buffer.get());
}

TEST(MessageMalformedArguments, UnsizedUnflattenRefusesHugeHeaderSize)
{
	Bytes m = make_message(Bytes());
	// The size field claims 65 MiB for a buffer of 18 bytes that is not registered here, and the
	// checksum is corrected to match.
	put32(&m, 8, 65 * 1024 * 1024);
	fix_checksum(&m);
	BMessage message;
	EXPECT_EQ(B_BAD_DATA, message.Unflatten((const char*)m.data()));
}

TEST(MessageMalformedArguments, UnsizedUnflattenRefusesNonMessageEarly)
{
	// Not even the header is read past the magic when the magic is wrong.
	std::unique_ptr<char[]> four(new char[4]);
	memcpy(four.get(), "ABCD", 4);
	BMessage message;
	EXPECT_EQ(B_NOT_A_MESSAGE, message.Unflatten(four.get()));
}
