// The state the delivery machinery keeps in a message: the reply context is
// released exactly once, and copies never inherit it.

#include <Message.h>

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "app/private/MessagePrivate.h"

namespace {

// Counts calls instead of keeping a flag, so that a context released twice shows up as 2.
struct Context {
	int released = 0;
};

void release_context(void* context)
{
	static_cast<Context*>(context)->released++;
}

} // namespace

TEST(MessageDeliveryState, ContextIsReleasedWhenTheMessageIsDestroyed)
{
	Context context;
	{
		BMessage message('test');
		// The accessor is a temporary, but what it sets stays in the message until the message
		// lets it go.
		BMessage::Private(message).SetReplyContext(&context, release_context);
		EXPECT_EQ(&context, BMessage::Private(message).ReplyContext());
	}
	// Checked after the inner block, when the message's destructor has run.
	EXPECT_EQ(1, context.released);
}

TEST(MessageDeliveryState, CopiesDoNotInheritTheContextOrDelivery)
{
	Context context;
	BMessage message('test');
	BMessage::Private(message).SetReplyContext(&context, release_context);
	BMessage::Private(message).SetWasDelivered(true);
	{
		// The copies die at the end of this block while the original lives on. If either had taken
		// the context, its destructor would have released it and the count below would not be 0.
		BMessage copy(message);
		EXPECT_EQ(NULL, BMessage::Private(copy).ReplyContext());
		EXPECT_FALSE(BMessage::Private(copy).WasDelivered());
		BMessage assigned;
		assigned = message;
		EXPECT_EQ(NULL, BMessage::Private(assigned).ReplyContext());
	}
	EXPECT_EQ(0, context.released);
	EXPECT_TRUE(BMessage::Private(message).WasDelivered());
}

TEST(MessageDeliveryState, AssigningOverAMessageReleasesItsContext)
{
	Context context;
	BMessage message('test');
	BMessage::Private(message).SetReplyContext(&context, release_context);
	message = BMessage('new ');
	EXPECT_EQ(1, context.released);
	EXPECT_EQ(NULL, BMessage::Private(message).ReplyContext());
	EXPECT_EQ((uint32)'new ', message.what);
	BMessage& self = message;
	// Self-assignment must leave the count at 1: the old context was let go above and nothing may
	// release it again.
	message = self;
	EXPECT_EQ(1, context.released);
}

TEST(MessageDeliveryState, UnflattenOverAMessageReleasesItsContext)
{
	Context context;
	BMessage message('test');
	BMessage::Private(message).SetReplyContext(&context, release_context);
	// Four bytes are too few for a message, as even an empty one flattens to 18.
	Bytes bad = hex_bytes("00 01 02 03");
	EXPECT_NE(B_OK, message.Unflatten((const char*)bad.data(), bad.size()));
	EXPECT_EQ(0, context.released) << "a failed read changes nothing";
	Bytes empty = flatten(BMessage());
	EXPECT_EQ(B_OK, message.Unflatten((const char*)empty.data(), empty.size()));
	EXPECT_EQ(1, context.released);
}

TEST(MessageDeliveryState, ReplacingOrTakingTheContext)
{
	Context first;
	Context second;
	{
		BMessage message;
		BMessage::Private access(message);
		access.SetReplyContext(&first, release_context);
		// Setting a second context releases the first at once, without waiting for the message to
		// be destroyed.
		access.SetReplyContext(&second, release_context);
		EXPECT_EQ(1, first.released);
		// Taking hands the context over without releasing it, so the message has nothing left to
		// release at the end of the block.
		EXPECT_EQ(&second, access.TakeReplyContext());
		EXPECT_EQ(NULL, access.ReplyContext());
	}
	EXPECT_EQ(0, second.released) << "a context taken back is the taker's";
}

TEST(MessageDeliveryState, HeaderSectionsAreCopiedButNotWrittenToFiles)
{
	BMessage message;
	BMessage::Private access(message);
	access.SetTarget(3, false);
	access.SetReply(10, 11, 12, false);
	access.SetReplyRequired(true);
	BMessage copy(message);
	BMessage::Private copyAccess(copy);
	EXPECT_TRUE(copyAccess.HasTarget());
	EXPECT_EQ(3, copyAccess.GetTarget());
	// Of the numbers given to SetReply above, the first is the port.
	EXPECT_EQ(10, copyAccess.GetReplyPort());
	EXPECT_TRUE(copyAccess.IsReplyRequired());

	Bytes file = flatten(message);
	EXPECT_EQ(0x01, file[16]);
	access.ClearTarget();
	access.ClearReply();
	EXPECT_FALSE(access.HasTarget());
	EXPECT_FALSE(access.HasReplySection());
	// With both sections cleared the size is 18 again, the same as for an empty message.
	EXPECT_EQ(18, access.FlattenedSize(true));
}

TEST(MessageDeliveryState, UnflattenReportsTheBytesUsed)
{
	BMessage first('one ');
	first.AddInt32("x", 1);
	BMessage second('two ');
	// Two messages lie back to back, so the first read must stop at its own end and report where
	// the next one starts.
	Bytes both = append(flatten(first), flatten(second));
	BMessage read;
	ssize_t used = 0;
	ASSERT_EQ(B_OK,
	          BMessage::Private(read).Unflatten((const char*)both.data(), both.size(), &used));
	EXPECT_EQ(first.FlattenedSize(), used);
	// The old value of used gives the start and the remaining length before the call stores the
	// new one. The second message has no fields, hence the 18 below.
	ASSERT_EQ(B_OK, BMessage::Private(read).Unflatten((const char*)both.data() + used,
	                                                  both.size() - used, &used));
	EXPECT_EQ((uint32)'two ', read.what);
	EXPECT_EQ(18, used);
}
