// Specifiers: the forms AddSpecifier writes, the current-specifier index,
// and what a delivered (unflattened) message starts at.

#include <Message.h>

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "app/private/MessagePrivate.h"

namespace {

// A non-void helper cannot use ASSERT, so a failed find is recorded and the caller goes on with an
// empty specifier.
BMessage specifier_at(const BMessage& message, int32 index)
{
	BMessage specifier;
	EXPECT_EQ(B_OK, message.FindMessage("specifiers", index, &specifier));
	return specifier;
}

// Goes through the flattened bytes, so whatever the bytes do not carry, such as a lowered current
// index, is lost as it would be in a real delivery.
BMessage delivered(const BMessage& message)
{
	Bytes flat = flatten(message);
	BMessage read;
	EXPECT_EQ(B_OK, read.Unflatten((const char*)flat.data(), flat.size()));
	return read;
}

} // namespace

TEST(MessageSpecifier, EachFormHoldsItsFields)
{
	BMessage message(B_GET_PROPERTY);
	ASSERT_EQ(B_OK, message.AddSpecifier("Direct"));
	ASSERT_EQ(B_OK, message.AddSpecifier("Indexed", 3));
	ASSERT_EQ(B_OK, message.AddSpecifier("Ranged", 2, 5));
	ASSERT_EQ(B_OK, message.AddSpecifier("Named", "Deskbar"));
	// A ready-made specifier message is added as it stands: its what code is the form, and its
	// fields are the caller's own.
	BMessage byId(B_ID_SPECIFIER);
	byId.AddInt32("id", 42);
	byId.AddString("property", "Replicant");
	ASSERT_EQ(B_OK, message.AddSpecifier(&byId));
	EXPECT_TRUE(message.HasSpecifiers());

	BMessage s = specifier_at(message, 0);
	EXPECT_EQ((uint32)B_DIRECT_SPECIFIER, s.what);
	EXPECT_STREQ("Direct", s.FindString("property"));
	// The direct form holds the property name and nothing else.
	EXPECT_EQ(1, s.CountNames(B_ANY_TYPE));

	s = specifier_at(message, 1);
	EXPECT_EQ((uint32)B_INDEX_SPECIFIER, s.what);
	EXPECT_STREQ("Indexed", s.FindString("property"));
	EXPECT_EQ(3, s.FindInt32("index"));

	s = specifier_at(message, 2);
	EXPECT_EQ((uint32)B_RANGE_SPECIFIER, s.what);
	EXPECT_EQ(2, s.FindInt32("index"));
	EXPECT_EQ(5, s.FindInt32("range"));

	s = specifier_at(message, 3);
	EXPECT_EQ((uint32)B_NAME_SPECIFIER, s.what);
	EXPECT_STREQ("Named", s.FindString("property"));
	EXPECT_STREQ("Deskbar", s.FindString("name"));

	s = specifier_at(message, 4);
	EXPECT_EQ((uint32)B_ID_SPECIFIER, s.what);
	EXPECT_EQ(42, s.FindInt32("id"));
	char* name = NULL;
	type_code type = 0;
	// Field 0 is the first one added, here "id", which byId got before "property".
	ASSERT_EQ(B_OK, s.GetInfo(B_ANY_TYPE, 0, &name, &type));
	EXPECT_STREQ("id", name) << "fields keep the order they were added in";
}

TEST(MessageSpecifier, CurrentIndexRisesWithEachAddAndPopLowersIt)
{
	BMessage message(B_GET_PROPERTY);
	// Starting at 99 shows that the failing call still writes the index: it becomes -1, meaning no
	// current specifier.
	int32 index = 99;
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, message.GetCurrentSpecifier(&index));
	EXPECT_EQ(-1, index);
	EXPECT_FALSE(message.HasSpecifiers());
	EXPECT_EQ(B_BAD_VALUE, message.PopSpecifier());

	message.AddSpecifier("Messenger");
	message.AddSpecifier("Shelf");
	message.AddSpecifier("View", "PoseView");
	message.AddSpecifier("Window", "/boot/home/Desktop");
	BMessage specifier;
	int32 form = 0;
	const char* property = NULL;
	// Four adds moved the index from -1 to 3, so the specifier added last is the current one.
	ASSERT_EQ(B_OK, message.GetCurrentSpecifier(&index, &specifier, &form, &property));
	EXPECT_EQ(3, index);
	EXPECT_EQ(B_NAME_SPECIFIER, form);
	EXPECT_STREQ("Window", property);
	EXPECT_STREQ("/boot/home/Desktop", specifier.FindString("name"));

	// Pop removes nothing; the next add raises the index again.
	EXPECT_EQ(B_OK, message.PopSpecifier());
	// The index fell from 3 to 2, where "View" is stored. The specifier message may be NULL when
	// only form and property are wanted.
	ASSERT_EQ(B_OK, message.GetCurrentSpecifier(&index, NULL, &form, &property));
	EXPECT_EQ(2, index);
	EXPECT_STREQ("View", property);
	type_code type = 0;
	int32 count = 0;
	message.GetInfo("specifiers", &type, &count);
	EXPECT_EQ(4, count);

	// The new specifier is stored at the end, as item 4, while the index only rises by one, from 2
	// to 3. The current specifier is therefore the older "Window" with "/boot/home/Desktop", not
	// the one just added.
	message.AddSpecifier("Window", "Desktop");
	message.GetInfo("specifiers", &type, &count);
	EXPECT_EQ(5, count);
	ASSERT_EQ(B_OK, message.GetCurrentSpecifier(&index));
	EXPECT_EQ(3, index);

	// Delivered, the message starts at its last specifier: Window "Desktop".
	BMessage received = delivered(message);
	// The receiver starts from the count, 5 specifiers giving index 4, and not from the sender's
	// index of 3.
	ASSERT_EQ(B_OK, received.GetCurrentSpecifier(&index, &specifier, &form, &property));
	EXPECT_EQ(4, index);
	EXPECT_STREQ("Window", property);
	EXPECT_STREQ("Desktop", specifier.FindString("name"));
}

// One add and one pop bring the index from 0 back to -1. A further pop is then refused just as on
// a message that never had a specifier, though HasSpecifiers() still looks at the stored ones.
TEST(MessageSpecifier, PoppingPastTheFirstLeavesNoCurrentSpecifier)
{
	BMessage message(B_GET_PROPERTY);
	message.AddSpecifier("Name");
	EXPECT_EQ(B_OK, message.PopSpecifier());
	int32 index = 0;
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, message.GetCurrentSpecifier(&index));
	EXPECT_EQ(-1, index);
	EXPECT_EQ(B_BAD_VALUE, message.PopSpecifier());
	EXPECT_TRUE(message.HasSpecifiers()) << "the specifiers are still there";
}

TEST(MessageSpecifier, SetCurrentSpecifierChecksTheIndex)
{
	BMessage message;
	// With no specifiers stored this is a syntax error; B_BAD_INDEX is kept for an index outside
	// the stored ones, here 0 to 1.
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, message.SetCurrentSpecifier(0));
	message.AddSpecifier("A");
	message.AddSpecifier("B");
	EXPECT_EQ(B_BAD_INDEX, message.SetCurrentSpecifier(2));
	EXPECT_EQ(B_BAD_INDEX, message.SetCurrentSpecifier(-1));
	EXPECT_EQ(B_OK, message.SetCurrentSpecifier(0));
	const char* property = NULL;
	ASSERT_EQ(B_OK, message.GetCurrentSpecifier(NULL, NULL, NULL, &property));
	EXPECT_STREQ("A", property);
}

// With no specifier message passed in to hold the text, the name has to come from storage that
// outlasts the call. Adding another field must not move that storage.
TEST(MessageSpecifier, PropertyPointerOutlivesTheCallWithoutSpecifierMessage)
{
	BMessage message;
	message.AddSpecifier("Replicant", 2);
	const char* property = NULL;
	ASSERT_EQ(B_OK, message.GetCurrentSpecifier(NULL, NULL, NULL, &property));
	// the pointer is into the message's own specifiers
	message.AddInt32("unrelated", 1);
	EXPECT_STREQ("Replicant", property);
}

TEST(MessageSpecifier, SpecifierWithoutPropertyIsBadSyntax)
{
	BMessage message;
	BMessage odd(B_DIRECT_SPECIFIER);
	odd.AddInt32("index", 1);
	message.AddSpecifier(&odd);
	int32 form = 0;
	// The form is read from the specifier's what code, so the missing property matters only to a
	// caller who asks for it.
	EXPECT_EQ(B_OK, message.GetCurrentSpecifier(NULL, NULL, &form));
	EXPECT_EQ(B_DIRECT_SPECIFIER, form);
	const char* property = NULL;
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, message.GetCurrentSpecifier(NULL, NULL, NULL, &property));
}

TEST(MessageSpecifier, RemovingSpecifiersResetsTheIndex)
{
	BMessage message;
	message.AddSpecifier("A");
	message.AddSpecifier("B");
	// Removing the field also has to reset the index, or it would point at specifiers that are
	// gone and the next add would count on from 1.
	message.RemoveName("specifiers");
	int32 index = 0;
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, message.GetCurrentSpecifier(&index));
	EXPECT_FALSE(message.HasSpecifiers());
	// An empty message: 17 bytes of header and the closing zero byte.
	EXPECT_EQ(18, message.FlattenedSize());
	message.AddSpecifier("C");
	EXPECT_EQ(B_OK, message.GetCurrentSpecifier(&index));
	EXPECT_EQ(0, index);
}

TEST(MessageSpecifier, CopyKeepsTheCurrentIndex)
{
	BMessage message;
	message.AddSpecifier("A");
	message.AddSpecifier("B");
	message.PopSpecifier();
	// Two adds and a pop leave index 0. A copy keeps it, where a flattened and reread message
	// would start at 1.
	BMessage copy(message);
	int32 index = 0;
	ASSERT_EQ(B_OK, copy.GetCurrentSpecifier(&index));
	EXPECT_EQ(0, index);
}

TEST(MessageSpecifier, BadArgumentsAreRefused)
{
	BMessage message;
	// The casts pick the overload, since a bare NULL would fit more than one.
	EXPECT_EQ(B_BAD_VALUE, message.AddSpecifier((const char*)NULL));
	EXPECT_EQ(B_BAD_VALUE, message.AddSpecifier((const BMessage*)NULL));
	EXPECT_EQ(B_BAD_VALUE, message.AddSpecifier("Name", (const char*)NULL));
	EXPECT_FALSE(message.HasSpecifiers());
}
