// Messenger fields: the 24-byte item, written and read back.

#include <Message.h>

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "app/private/MessagePrivate.h"

namespace {

// The address goes in through Private as plain numbers, so a test can pick team, port and token
// freely and compare them exactly.
BMessenger messenger_at(team_id team, port_id port, int32 token, bool preferred)
{
	BMessenger messenger;
	BMessenger::Private(messenger).SetTo(team, port, token, preferred);
	return messenger;
}

} // namespace

TEST(MessageMessengerField, IsOneFixed24ByteItem)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddMessenger("m", messenger_at(0x1234, 7, 9, false)));
	// Size 0x32 is 50 bytes: a 17-byte message header, 8 bytes of field header with the name, the
	// 24-byte item (0x18) and a closing zero byte. The item holds port 7, token 9, then team
	// 0x1234, each little-endian, which is not the argument order of messenger_at(). Three zero
	// words fill the rest.
	Bytes expected = hex_bytes("31 42 4f 46  01 00 00 32  32 00 00 00  00 00 00 00  01"
	                           "0f  47 4e 53 4d  18  01 6d"
	                           "07 00 00 00  09 00 00 00  34 12 00 00  00 00 00 00  00 00 00 00"
	                           "00 00 00 00"
	                           "00");
	EXPECT_EQ(expected, flatten(message)) << hex_dump(flatten(message));
}

TEST(MessageMessengerField, AddressSurvivesFlattening)
{
	BMessage message;
	message.AddMessenger("m", messenger_at(100, 200, 300, false));
	message.AddMessenger("m", messenger_at(101, 201, -1, true));
	Bytes flat = flatten(message);
	BMessage read;
	ASSERT_EQ(B_OK, read.Unflatten((const char*)flat.data(), flat.size()));

	BMessenger messenger;
	ASSERT_EQ(B_OK, read.FindMessenger("m", 0, &messenger));
	BMessenger::Private address(messenger);
	EXPECT_EQ(100, address.Team());
	EXPECT_EQ(200, address.Port());
	EXPECT_EQ(300, address.Token());
	EXPECT_FALSE(address.IsPreferredTarget());
	// The Private wrapper made above refers to messenger and holds no copy, so after this call it
	// reports the second item's address.
	ASSERT_EQ(B_OK, read.FindMessenger("m", 1, &messenger));
	EXPECT_EQ(101, address.Team());
	EXPECT_EQ(201, address.Port());
	EXPECT_TRUE(address.IsPreferredTarget());
	EXPECT_TRUE(read.HasMessenger("m", 1));
}

TEST(MessageMessengerField, ReplaceMessenger)
{
	BMessage message;
	message.AddMessenger("to", messenger_at(1, 2, 3, false));
	// Without an index the call acts on the first item.
	EXPECT_EQ(B_OK, message.ReplaceMessenger("to", messenger_at(4, 5, 6, false)));
	BMessenger to;
	ASSERT_EQ(B_OK, message.FindMessenger("to", &to));
	EXPECT_EQ(4, BMessenger::Private(to).Team());
	EXPECT_EQ(5, BMessenger::Private(to).Port());
}
