// BMessenger as a value: its layout in memory and what an uninitialised one
// answers.
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "app/private/MessengerPrivate.h"

#include <string.h>

#include <functional>

namespace {

// Fills in the address directly through the private accessor, so a test can use numbers that
// belong to no real team or port.
BMessenger messenger_at(team_id team, port_id port, int32 token, bool preferred)
{
	BMessenger messenger;
	BMessenger::Private(messenger).SetTo(team, port, token, preferred);
	return messenger;
}

} // namespace

// Programs of the platform store messengers as raw bytes of the object.
TEST(Messenger, RawBytesOfTheObjectAreTheFlattenedMessenger)
{
	EXPECT_EQ(24u, sizeof(BMessenger));
	struct {
		team_id team;
		port_id port;
		int32 token;
		bool preferred;
	} cases[] = {{100, 200, 300, false}, {0x1234, 7, -1, true}, {-1, -1, -1, false}};
	for (const auto& c : cases) {
		BMessenger original = messenger_at(c.team, c.port, c.token, c.preferred);
		BMessage message;
		// Stores the object's memory as it stands, without AddMessenger(), so FindMessenger()
		// below has to make sense of the raw layout.
		ASSERT_EQ(B_OK, message.AddData("m", B_MESSENGER_TYPE, &original, sizeof(original)));

		BMessenger read;
		ASSERT_EQ(B_OK, message.FindMessenger("m", &read)) << c.team;
		BMessenger::Private address(read);
		EXPECT_EQ(c.team, address.Team());
		EXPECT_EQ(c.port, address.Port());
		EXPECT_EQ(c.preferred, address.IsPreferredTarget());
		// The token is compared only when a specific handler is addressed. In the row with the
		// preferred flag set, the flag is checked instead.
		if (!c.preferred) {
			EXPECT_EQ(c.token, address.Token());
		}
		EXPECT_TRUE(read == original);

		// And the other way: what AddMessenger stores is the object's bytes.
		BMessage added;
		ASSERT_EQ(B_OK, added.AddMessenger("m", original));
		const void* data;
		ssize_t size;
		ASSERT_EQ(B_OK, added.FindData("m", B_MESSENGER_TYPE, &data, &size));
		// Has to stop the test on a mismatch, because memcmp() below reads sizeof(BMessenger)
		// bytes from data. That pointer belongs to the message, which must stay alive until then.
		ASSERT_EQ((ssize_t)sizeof(BMessenger), size);
		// Compares the whole object, including any padding, so those bytes have to agree as well.
		EXPECT_EQ(0, memcmp(data, &original, sizeof(original)));
	}
}

TEST(Messenger, EverySendOnAnUninitialisedMessengerIsABadPort)
{
	const BMessenger messenger;
	BMessage message('test');
	BMessage reply;
	BHandler handler;
	// Each call is wrapped in a function and made only in the loop below, where a failure can be
	// reported with the overload's name. The casts on NULL choose between the BHandler and
	// BMessage overloads, and the captured locals must outlive the loop.
	struct {
		const char* overload;
		std::function<status_t()> send;
	} cases[] = {
	    {"command", [&] { return messenger.SendMessage('test'); }},
	    {"command, reply to handler", [&] { return messenger.SendMessage('test', &handler); }},
	    {"message", [&] { return messenger.SendMessage(&message); }},
	    {"message, timeout", [&] { return messenger.SendMessage(&message, (BHandler*)NULL, 0); }},
	    {"message, reply messenger", [&] { return messenger.SendMessage(&message, BMessenger()); }},
	    {"command, reply", [&] { return messenger.SendMessage('test', &reply); }},
	    {"message, reply", [&] { return messenger.SendMessage(&message, &reply); }},
	    {"message, reply, timeouts", [&] { return messenger.SendMessage(&message, &reply, 0, 0); }},
	    {"message, no reply object",
	     [&] { return messenger.SendMessage(&message, (BMessage*)NULL); }},
	    {"command, no reply object",
	     [&] { return messenger.SendMessage('test', (BMessage*)NULL); }},
	};
	for (const auto& c : cases)
		EXPECT_EQ(B_BAD_PORT_ID, c.send()) << c.overload;
}
