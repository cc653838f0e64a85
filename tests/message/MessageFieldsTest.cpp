// Fields: adding, finding, replacing and removing every type, and reading
// each back from the flattened form.

#include <Entry.h>
#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <math.h>

#include "TestBytes.h"
#include "app/private/MessagePrivate.h"

namespace {

// Uses EXPECT and not ASSERT because gtest's ASSERT macros can only be used in functions that
// return void. After a failed read the caller gets whatever the message then holds.
BMessage round_trip(const BMessage& message)
{
	Bytes flat = flatten(message);
	BMessage read;
	EXPECT_EQ(B_OK, read.Unflatten((const char*)flat.data(), flat.size()));
	return read;
}

// A message holding two items of every type the layer knows but messengers
// (MessageMessengerFieldTest has those).
BMessage every_type()
{
	// Item order matters: expect_every_type looks the values up by index. Several second items are
	// the largest value of their type, such as 127 for int8, so a field stored too narrow would
	// show.
	BMessage message('ever');
	message.AddInt8("int8", -8);
	message.AddInt8("int8", 127);
	message.AddInt16("int16", -1600);
	message.AddInt16("int16", 32767);
	message.AddInt32("int32", -32);
	message.AddInt32("int32", 0x7FFFFFFF);
	message.AddInt64("int64", -64);
	message.AddInt64("int64", 0x7FFFFFFFFFFFFFFFLL);
	message.AddBool("bool", true);
	message.AddBool("bool", false);
	message.AddFloat("float", 1.5f);
	message.AddFloat("float", -0.25f);
	message.AddDouble("double", M_PI);
	message.AddDouble("double", -1e300);
	message.AddString("string", "first");
	message.AddString("string", BString("second"));
	message.AddRect("rect", BRect(1, 2, 3, 4));
	// Negative and fractional coordinates show that they are kept as floats and not rounded.
	message.AddRect("rect", BRect(-1.5, 0, 100, 200.25));
	message.AddPoint("point", BPoint(5, 6));
	message.AddPoint("point", BPoint(-7.5, 8));
	message.AddPointer("pointer", &message);
	message.AddPointer("pointer", NULL);
	// The directory number needs more than 32 bits, so cutting it down to an int32 would be
	// noticed.
	entry_ref ref(3, 12345678901LL, "file name");
	message.AddRef("ref", &ref);
	entry_ref other(4, 5, "other");
	message.AddRef("ref", &other);
	BMessage nested('nest');
	nested.AddString("inner", "value");
	message.AddMessage("message", &nested);
	// Changed after the first add: item 0 must keep 'nest' while item 1 gets 'nst2', which holds
	// only if AddMessage stores the contents and not a reference.
	nested.what = 'nst2';
	message.AddMessage("message", &nested);
	uint8 raw[4] = {1, 2, 3, 4};
	message.AddData("raw", 'MYTY', raw, 3);
	// Both items are three bytes long, as a fixed-size field requires: 1 2 3 and then 2 3 4.
	message.AddData("raw", 'MYTY', raw + 1, 3);
	// The last argument declares the field as variable in size, which is what allows items of
	// three bytes and one byte under one name.
	message.AddData("variable", B_RAW_TYPE, raw, 3, false);
	message.AddData("variable", B_RAW_TYPE, raw, 1, false);
	return message;
}

// Checks a message against what every_type() put in. The pointer is the address expected in the
// first "pointer" item; the caller passes it because the message examined may be a copy or read
// back from bytes.
void expect_every_type(const BMessage& message, const void* pointer)
{
	EXPECT_EQ((uint32)'ever', message.what);
	EXPECT_EQ(-8, message.FindInt8("int8", 0));
	EXPECT_EQ(127, message.FindInt8("int8", 1));
	EXPECT_EQ(-1600, message.FindInt16("int16", 0));
	EXPECT_EQ(32767, message.FindInt16("int16", 1));
	EXPECT_EQ(-32, message.FindInt32("int32", 0));
	EXPECT_EQ(0x7FFFFFFF, message.FindInt32("int32", 1));
	EXPECT_EQ(-64, message.FindInt64("int64", 0));
	EXPECT_EQ(0x7FFFFFFFFFFFFFFFLL, message.FindInt64("int64", 1));
	EXPECT_TRUE(message.FindBool("bool", 0));
	EXPECT_FALSE(message.FindBool("bool", 1));
	EXPECT_EQ(1.5f, message.FindFloat("float", 0));
	EXPECT_EQ(-0.25f, message.FindFloat("float", 1));
	EXPECT_EQ(M_PI, message.FindDouble("double", 0));
	EXPECT_EQ(-1e300, message.FindDouble("double", 1));
	EXPECT_STREQ("first", message.FindString("string", 0));
	BString second;
	EXPECT_EQ(B_OK, message.FindString("string", 1, &second));
	EXPECT_STREQ("second", second.String());
	EXPECT_EQ(BRect(1, 2, 3, 4), message.FindRect("rect", 0));
	EXPECT_EQ(BRect(-1.5, 0, 100, 200.25), message.FindRect("rect", 1));
	EXPECT_EQ(BPoint(5, 6), message.FindPoint("point", 0));
	EXPECT_EQ(BPoint(-7.5, 8), message.FindPoint("point", 1));
	// Starts as a non-null value, so that the NULL expected from item 1 further down must really
	// have been written.
	void* found = (void*)1;
	EXPECT_EQ(B_OK, message.FindPointer("pointer", 0, &found));
	EXPECT_EQ(pointer, found);
	EXPECT_EQ(B_OK, message.FindPointer("pointer", 1, &found));
	EXPECT_EQ(NULL, found);

	entry_ref ref;
	// Stops here on failure, because the name and numbers of the ref are used right after.
	ASSERT_EQ(B_OK, message.FindRef("ref", 0, &ref));
	EXPECT_EQ((dev_t)3, ref.device);
	EXPECT_EQ((ino_t)12345678901LL, ref.directory);
	EXPECT_STREQ("file name", ref.name);
	ASSERT_EQ(B_OK, message.FindRef("ref", 1, &ref));
	EXPECT_STREQ("other", ref.name);

	BMessage nested;
	ASSERT_EQ(B_OK, message.FindMessage("message", 0, &nested));
	EXPECT_EQ((uint32)'nest', nested.what);
	EXPECT_STREQ("value", nested.FindString("inner"));
	ASSERT_EQ(B_OK, message.FindMessage("message", 1, &nested));
	EXPECT_EQ((uint32)'nst2', nested.what);

	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, message.FindData("raw", 'MYTY', 1, &data, &size));
	ASSERT_EQ(3, size);
	// These are the bytes added from raw + 1, so item 1 was found and not item 0.
	EXPECT_EQ(0, memcmp(data, "\x02\x03\x04", 3));
	ASSERT_EQ(B_OK, message.FindData("variable", B_RAW_TYPE, 1, &data, &size));
	EXPECT_EQ(1, size);
	// Starts as true, so the false expected below must come from GetInfo.
	bool fixedSize = true;
	type_code type = 0;
	ASSERT_EQ(B_OK, message.GetInfo("variable", &type, &fixedSize));
	EXPECT_FALSE(fixedSize);
}

} // namespace

TEST(MessageFields, EveryTypeReadsBackInMemory)
{
	BMessage message = every_type();
	expect_every_type(message, &message);
}

TEST(MessageFields, EveryTypeSurvivesFlattening)
{
	BMessage message = every_type();
	BMessage read = round_trip(message);
	expect_every_type(read, &message);
	// and the second round gives the same bytes
	EXPECT_EQ(flatten(message), flatten(read));
}

TEST(MessageFields, CopyAndAssignmentCarryEveryField)
{
	BMessage message = every_type();
	BMessage copy(message);
	expect_every_type(copy, &message);
	BMessage assigned('xxxx');
	// Assignment must replace the old contents, not merge with them, so this field has to be gone
	// afterwards.
	assigned.AddInt32("gone", 1);
	assigned = message;
	expect_every_type(assigned, &message);
	EXPECT_FALSE(assigned.HasInt32("gone"));
	// copies are independent
	copy.ReplaceInt32("int32", 0, 99);
	// The first item was set to 99 in the copy, and the original must still hold -32.
	EXPECT_EQ(-32, message.FindInt32("int32", 0));
}

TEST(MessageFields, GetInfoAndCountNamesDescribeFields)
{
	BMessage message = every_type();
	// Names are counted, not items: fifteen names with two items each give 15, not 30.
	EXPECT_EQ(15, message.CountNames(B_ANY_TYPE));
	EXPECT_EQ(1, message.CountNames(B_INT32_TYPE));
	// int32 and uint32 are different types, so a field of one is not counted for the other.
	EXPECT_EQ(0, message.CountNames(B_UINT32_TYPE));

	char* name = NULL;
	type_code type = 0;
	int32 count = 0;
	// Index 0 is the field added first, and the count is the number of its items.
	ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, 0, &name, &type, &count));
	EXPECT_STREQ("int8", name);
	EXPECT_EQ((type_code)B_INT8_TYPE, type);
	EXPECT_EQ(2, count);
	ASSERT_EQ(B_OK, message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count));
	EXPECT_STREQ("string", name);
	// With a type given, the index counts only the fields of that type. There is one string field,
	// so index 1 is past the end, whereas a type that no field has gives B_BAD_TYPE even at index
	// 0.
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_STRING_TYPE, 1, &name, &type, &count));
	EXPECT_EQ(B_BAD_TYPE, message.GetInfo(B_UINT32_TYPE, 0, &name, &type, &count));
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_ANY_TYPE, -1, &name, &type, &count));

	EXPECT_EQ(B_OK, message.GetInfo("rect", &type, &count));
	EXPECT_EQ((type_code)B_RECT_TYPE, type);
	EXPECT_EQ(2, count);
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("nothing", &type, &count));
	EXPECT_FALSE(message.IsEmpty());
	EXPECT_TRUE(BMessage().IsEmpty());
}

TEST(MessageFields, FindReportsWhyItFailed)
{
	BMessage message;
	message.AddInt32("value", 5);
	int32 value = 0;
	// Each failure has its own status: no such name, a name with another type, or an index outside
	// the items. A negative index counts as outside too.
	EXPECT_EQ(B_NAME_NOT_FOUND, message.FindInt32("missing", &value));
	int64 wide = 0;
	EXPECT_EQ(B_BAD_TYPE, message.FindInt64("value", &wide));
	EXPECT_EQ(B_BAD_INDEX, message.FindInt32("value", 1, &value));
	EXPECT_EQ(B_BAD_INDEX, message.FindInt32("value", -1, &value));
	EXPECT_EQ(B_BAD_VALUE, message.FindInt32(NULL, &value));
	// The cast picks the overload that takes an output pointer; a plain NULL could be read as an
	// index.
	EXPECT_EQ(B_BAD_VALUE, message.FindInt32("value", (int32*)NULL));
	const void* data = NULL;
	ssize_t size = 0;
	// B_ANY_TYPE switches off the type check, so the int32 is found as four raw bytes.
	EXPECT_EQ(B_OK, message.FindData("value", B_ANY_TYPE, &data, &size));
	EXPECT_EQ(4, size);
	EXPECT_TRUE(message.HasInt32("value"));
	EXPECT_FALSE(message.HasInt32("value", 1));
	EXPECT_FALSE(message.HasString("value"));
	EXPECT_TRUE(message.HasData("value", B_ANY_TYPE));
}

// These forms return the value itself and have no status, so a missing field can't be told from a
// stored zero. Callers that need the difference must use the forms with an output.
TEST(MessageFields, ConvenienceFindersGiveDefaultsWhenMissing)
{
	BMessage message;
	EXPECT_EQ(0, message.FindInt8("x"));
	EXPECT_EQ(0, message.FindInt16("x"));
	EXPECT_EQ(0, message.FindInt32("x"));
	EXPECT_EQ(0, message.FindInt64("x"));
	EXPECT_FALSE(message.FindBool("x"));
	EXPECT_EQ(0.0f, message.FindFloat("x"));
	EXPECT_EQ(0.0, message.FindDouble("x"));
	EXPECT_EQ(NULL, message.FindString("x"));
	EXPECT_FALSE(message.FindRect("x").IsValid());
	EXPECT_EQ(BPoint(0, 0), message.FindPoint("x"));
}

TEST(MessageFields, AddRefusesBadArgumentsAndMismatches)
{
	BMessage message;
	EXPECT_EQ(B_BAD_VALUE, message.AddInt32(NULL, 1));
	EXPECT_EQ(B_BAD_VALUE, message.AddString("s", (const char*)NULL));
	EXPECT_EQ(B_BAD_VALUE, message.AddMessage("m", NULL));
	// B_ANY_TYPE is only good for searching; a field has to be stored with a definite type.
	EXPECT_EQ(B_BAD_VALUE, message.AddData("d", B_ANY_TYPE, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("d", B_RAW_TYPE, NULL, 4));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("d", B_RAW_TYPE, "x", -1));
	EXPECT_EQ(B_BAD_VALUE, message.AddRef("r", NULL));
	// 255 characters is the longest name allowed, so 256 is the first length refused.
	std::string longName(256, 'n');
	EXPECT_EQ(B_BAD_VALUE, message.AddInt32(longName.c_str(), 1));
	std::string maxName(255, 'n');
	EXPECT_EQ(B_OK, message.AddInt32(maxName.c_str(), 1));

	// The first item settles the type of the field, and later items of another type are refused.
	ASSERT_EQ(B_OK, message.AddInt32("v", 1));
	EXPECT_EQ(B_BAD_TYPE, message.AddString("v", "text"));
	EXPECT_EQ(B_BAD_TYPE, message.AddInt64("v", 1));
	ASSERT_EQ(B_OK, message.AddData("fixed", B_RAW_TYPE, "abcd", 4));
	// The first item also settles the size: a field begun with four bytes takes no item of three.
	// Nor may it be declared variable later, even when the size fits.
	EXPECT_EQ(B_BAD_VALUE, message.AddData("fixed", B_RAW_TYPE, "abc", 3));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("fixed", B_RAW_TYPE, "abcd", 4, false));
	// The refused adds must leave the existing item untouched.
	EXPECT_EQ(1, message.FindInt32("v"));
	// a 255-byte name flattens and reads back
	BMessage read = round_trip(message);
	EXPECT_EQ(1, read.FindInt32(maxName.c_str()));
}

// Works through n = {1, 2}: index 1 becomes 20, then the form without an index changes item 0,
// giving {10, 20}.
TEST(MessageFields, ReplaceChangesOneItemInPlace)
{
	BMessage message;
	message.AddInt32("n", 1);
	message.AddInt32("n", 2);
	message.AddString("s", "short");
	message.AddString("s", "other");
	EXPECT_EQ(B_OK, message.ReplaceInt32("n", 1, 20));
	EXPECT_EQ(B_OK, message.ReplaceInt32("n", 10));
	EXPECT_EQ(10, message.FindInt32("n", 0));
	EXPECT_EQ(20, message.FindInt32("n", 1));
	// The new string is longer than the old one, so the item needs more room, and its neighbour
	// must come through unharmed.
	EXPECT_EQ(B_OK, message.ReplaceString("s", 0, "a much longer string than before"));
	EXPECT_STREQ("a much longer string than before", message.FindString("s", 0));
	EXPECT_STREQ("other", message.FindString("s", 1));
	// Replacing never adds. With two items, index 2 is refused, though it is just where the next
	// item would go.
	EXPECT_EQ(B_BAD_INDEX, message.ReplaceInt32("n", 2, 0));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.ReplaceInt32("none", 0));
	EXPECT_EQ(B_BAD_TYPE, message.ReplaceInt64("n", 0));

	BMessage nested('one ');
	message.AddMessage("m", &nested);
	nested.what = 'two ';
	nested.AddBool("b", true);
	// The replacement differs in its code and has a field more, so both must be carried over.
	EXPECT_EQ(B_OK, message.ReplaceMessage("m", &nested));
	BMessage found;
	ASSERT_EQ(B_OK, message.FindMessage("m", &found));
	EXPECT_EQ((uint32)'two ', found.what);
	EXPECT_TRUE(found.FindBool("b"));

	message.AddRect("r", BRect(0, 0, 1, 1));
	EXPECT_EQ(B_OK, message.ReplaceRect("r", BRect(2, 3, 4, 5)));
	EXPECT_EQ(BRect(2, 3, 4, 5), message.FindRect("r"));
	message.AddPoint("p", BPoint(1, 1));
	EXPECT_EQ(B_OK, message.ReplacePoint("p", BPoint(9, 8)));
	EXPECT_EQ(BPoint(9, 8), message.FindPoint("p"));
	message.AddBool("b", false);
	EXPECT_EQ(B_OK, message.ReplaceBool("b", true));
	EXPECT_TRUE(message.FindBool("b"));
	entry_ref ref(1, 2, "a");
	message.AddRef("ref", &ref);
	// Differs from the first ref in name and numbers, so a partly replaced ref would show.
	entry_ref replacement(7, 8, "b");
	EXPECT_EQ(B_OK, message.ReplaceRef("ref", &replacement));
	ASSERT_EQ(B_OK, message.FindRef("ref", &ref));
	EXPECT_STREQ("b", ref.name);
	EXPECT_EQ((dev_t)7, ref.device);
}

TEST(MessageFields, RemoveDataAndRemoveName)
{
	BMessage message;
	message.AddInt32("n", 1);
	message.AddInt32("n", 2);
	message.AddInt32("n", 3);
	message.AddString("s", "x");
	// Removing from the middle closes the gap: {1, 2, 3} becomes {1, 3}, so index 1 now gives 3.
	EXPECT_EQ(B_OK, message.RemoveData("n", 1));
	int32 count = 0;
	type_code type = 0;
	ASSERT_EQ(B_OK, message.GetInfo("n", &type, &count));
	EXPECT_EQ(2, count);
	EXPECT_EQ(3, message.FindInt32("n", 1));
	EXPECT_EQ(B_BAD_INDEX, message.RemoveData("n", 5));
	// Without an index, RemoveData works on item 0.
	EXPECT_EQ(B_NAME_NOT_FOUND, message.RemoveData("none"));
	// removing the last item removes the field
	EXPECT_EQ(B_OK, message.RemoveData("s"));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("s", &type, &count));
	EXPECT_EQ(B_OK, message.RemoveName("n"));
	// The second call fails because the first removed the field with all its items.
	EXPECT_EQ(B_NAME_NOT_FOUND, message.RemoveName("n"));
	EXPECT_TRUE(message.IsEmpty());
	// Removing must leave nothing behind: the size is back to the 18 bytes of a message without
	// fields.
	EXPECT_EQ(18, message.FlattenedSize());

	message.AddInt32("a", 1);
	message.AddInt32("b", 2);
	EXPECT_EQ(B_OK, message.MakeEmpty());
	EXPECT_TRUE(message.IsEmpty());
}

TEST(MessageFields, RenameKeepsItems)
{
	BMessage message;
	message.AddInt32("old", 4);
	message.AddInt32("taken", 5);
	// A rename onto an existing name is refused and changes nothing, as the next line shows by
	// still finding "old".
	EXPECT_EQ(B_NAME_IN_USE, message.Rename("old", "taken"));
	EXPECT_EQ(B_OK, message.Rename("old", "new"));
	EXPECT_EQ(4, message.FindInt32("new"));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.Rename("old", "x"));
}

TEST(MessageFields, FoundStringsStayPutWhileOtherItemsAreAdded)
{
	BMessage message;
	message.AddString("s", "first");
	const char* first = message.FindString("s");
	for (int i = 0; i < 100; i++)
		message.AddString("s", "more");
	// Compares the two addresses, not the text. A caller may hold a found string while items are
	// added to the same field, which would break if growing the field moved its items.
	EXPECT_EQ(first, message.FindString("s"));
	EXPECT_STREQ("first", first);
}

TEST(MessageFields, NestedMessageMayBeFoundIntoItsParent)
{
	BMessage message('top ');
	BMessage child('chld');
	child.AddInt32("x", 3);
	message.AddMessage("child", &child);
	// The output is also the message being searched, so the child must be read out in full before
	// the parent's contents are given up.
	ASSERT_EQ(B_OK, message.FindMessage("child", &message));
	EXPECT_EQ((uint32)'chld', message.what);
	EXPECT_EQ(3, message.FindInt32("x"));
}

TEST(MessageFields, RefWithoutNameRoundTrips)
{
	BMessage message;
	// A default entry_ref has a null name, and only the numbers are filled in here.
	entry_ref ref;
	ref.device = 9;
	ref.directory = 10;
	ASSERT_EQ(B_OK, message.AddRef("ref", &ref));
	BMessage read = round_trip(message);
	// Filled with other values first, so that the null name must come from the reading.
	entry_ref found(1, 1, "x");
	ASSERT_EQ(B_OK, read.FindRef("ref", &found));
	EXPECT_EQ(NULL, found.name);
	EXPECT_EQ((ino_t)10, found.directory);
}

TEST(MessageFields, SystemAndReplyCodes)
{
	EXPECT_TRUE(BMessage(B_QUIT_REQUESTED).IsSystem());
	EXPECT_TRUE(BMessage(B_READY_TO_RUN).IsSystem());
	EXPECT_FALSE(BMessage('tick').IsSystem());
	EXPECT_FALSE(BMessage(B_REPLY).IsSystem());
	EXPECT_TRUE(BMessage(B_REPLY).IsReply());
	EXPECT_FALSE(BMessage(B_MESSAGE_NOT_UNDERSTOOD).IsReply());
	// IsReply is true for the B_REPLY code or for the flag set by the delivery side. The same code
	// without the flag gave false just above.
	BMessage flagged(B_MESSAGE_NOT_UNDERSTOOD);
	BMessage::Private(flagged).SetIsReply(true);
	EXPECT_TRUE(flagged.IsReply());
}

namespace {

std::string printed(const BMessage& message)
{
	char* buffer = NULL;
	size_t size = 0;
	// The stream's buffer and size are only settled once it is closed, so the text is copied after
	// fclose. The buffer is then ours to free.
	FILE* out = open_memstream(&buffer, &size);
	BPrivate::print_message(message, out, 0);
	fclose(out);
	std::string text(buffer, size);
	free(buffer);
	return text;
}

} // namespace

TEST(MessageFields, PrintShowsEveryFieldAndIndentsNestedMessages)
{
	// The string sizes include the closing zero, so "Clock" has 6 bytes, and the frame's 16 are
	// four floats. Each nesting level moves the text in by eight spaces: entries stand at 4 in the
	// outer message and at 12 in the nested one. The match is exact, so a change in padding fails
	// too.
	BMessage message(B_REPLY);
	message.AddInt32("error", 0);
	message.AddString("result", "Clock");
	message.AddRect("frame", BRect(0, 0, 15, 15));
	message.AddBool("ok", true);
	BMessage nested('ARCV');
	nested.AddString("class", "BView");
	message.AddMessage("archive", &nested);
	EXPECT_EQ("BMessage: what = RPLY (0x52504c59, or 1380994137)\n"
	          "    entry          error, type='LONG', c=1, size= 4, data[0]: 0x0 (0)\n"
	          "    entry         result, type='CSTR', c=1, size= 6, data[0]: \"Clock\"\n"
	          "    entry          frame, type='RECT', c=1, size=16, data[0]: "
	          "BRect(l:0.0, t:0.0, r:15.0, b:15.0)\n"
	          "    entry             ok, type='BOOL', c=1, size= 1, data[0]: TRUE\n"
	          "    entry        archive, type='MSGG', c=1, size=46, data[0]: \n"
	          "        BMessage: what = ARCV (0x41524356, or 1095910230)\n"
	          "            entry          class, type='CSTR', c=1, size= 6, data[0]: \"BView\"\n",
	          printed(message));
	EXPECT_EQ("BMessage: what =  (0x0, or 0)\n", printed(BMessage()));
}

// A failed Find leaves its output cleared: no such name, the wrong type and an
// index past the end all give the same cleared value, and the easy-find forms
// give it too.
TEST(MessageFields, FailedFindClearsItsOutput)
{
	BMessage message;
	message.AddData("wrong", 'WRNG', "1234", 4); // every look-up below finds the wrong type
	message.AddRect("rect", BRect(1, 2, 3, 4));
	message.AddString("string", "s");
	message.AddPointer("pointer", &message);
	message.AddData("data", B_RAW_TYPE, "xy", 2);
	// One row for each way to fail. Rows with index 1 name fields that have a single item: there
	// the finder of the matching type meets a bad index, while the others meet a wrong type.
	struct Lookup {
		const char* name;
		int32 index;
	} lookups[] = {{"missing", 0}, {"wrong", 0},   {"rect", 1},
	               {"string", 1},  {"pointer", 1}, {"data", 1}};
	for (const Lookup& l : lookups) {
		SCOPED_TRACE(std::string(l.name) + " #" + std::to_string(l.index));
		const char* name = l.name;
		int32 i = l.index;
		// Each output starts out holding something, so that clearing shows.
		int8 i8 = 1;
		int16 i16 = 1;
		int32 i32 = 1;
		int64 i64 = 1;
		bool b = true;
		float f = 1;
		double d = 1;
		BRect rect(5, 5, 6, 6);
		BPoint point(5, 5);
		const char* cstring = "set";
		BString string("set");
		void* pointer = &rect;
		const void* data = &rect;
		ssize_t size = 99;
		BMessage nested('nest');
		nested.AddInt32("x", 1);
		BMessenger messenger;
		// Given made-up numbers so that it differs from a default messenger, which is what it must
		// equal once cleared.
		BMessenger::Private(messenger).SetTo(10, 11, 12, false);
		EXPECT_NE(B_OK, message.FindInt8(name, i, &i8));
		EXPECT_NE(B_OK, message.FindInt16(name, i, &i16));
		EXPECT_NE(B_OK, message.FindInt32(name, i, &i32));
		EXPECT_NE(B_OK, message.FindInt64(name, i, &i64));
		EXPECT_NE(B_OK, message.FindBool(name, i, &b));
		EXPECT_NE(B_OK, message.FindFloat(name, i, &f));
		EXPECT_NE(B_OK, message.FindDouble(name, i, &d));
		EXPECT_NE(B_OK, message.FindRect(name, i, &rect));
		EXPECT_NE(B_OK, message.FindPoint(name, i, &point));
		EXPECT_NE(B_OK, message.FindString(name, i, &cstring));
		EXPECT_NE(B_OK, message.FindString(name, i, &string));
		EXPECT_NE(B_OK, message.FindPointer(name, i, &pointer));
		EXPECT_NE(B_OK, message.FindMessage(name, i, &nested));
		EXPECT_NE(B_OK, message.FindMessenger(name, i, &messenger));
		// "data" is the only field of raw type here, so for it the failure must be the index and
		// the exact status can be checked.
		if (strcmp(name, "data") != 0)
			EXPECT_NE(B_OK, message.FindData(name, B_RAW_TYPE, i, &data, &size));
		else
			EXPECT_EQ(B_BAD_INDEX, message.FindData(name, B_RAW_TYPE, i, &data, &size));
		EXPECT_EQ(0, i8);
		EXPECT_EQ(0, i16);
		EXPECT_EQ(0, i32);
		EXPECT_EQ(0, i64);
		EXPECT_FALSE(b);
		EXPECT_EQ(0, f);
		EXPECT_EQ(0, d);
		// The cleared rectangle is the invalid one, with right and bottom below left and top. All
		// zeros would not do, as BRect(0, 0, 0, 0) is valid and covers one pixel.
		EXPECT_EQ(BRect(0, 0, -1, -1), rect);
		EXPECT_FALSE(rect.IsValid());
		EXPECT_EQ(BPoint(0, 0), point);
		EXPECT_EQ(nullptr, cstring);
		EXPECT_STREQ("", string.String());
		EXPECT_EQ(nullptr, pointer);
		EXPECT_EQ(nullptr, data);
		EXPECT_EQ(0, size);
		// The nested message had a field, so being empty shows that its old contents were dropped.
		EXPECT_TRUE(nested.IsEmpty());
		EXPECT_TRUE(messenger == BMessenger());

		// The forms that return the value must give the same cleared values as the outputs above.
		EXPECT_EQ(0, message.FindInt8(name, i));
		EXPECT_EQ(0, message.FindInt16(name, i));
		EXPECT_EQ(0, message.FindInt32(name, i));
		EXPECT_EQ(0, message.FindInt64(name, i));
		EXPECT_FALSE(message.FindBool(name, i));
		EXPECT_EQ(0, message.FindFloat(name, i));
		EXPECT_EQ(0, message.FindDouble(name, i));
		EXPECT_EQ(BRect(0, 0, -1, -1), message.FindRect(name, i));
		EXPECT_EQ(BPoint(0, 0), message.FindPoint(name, i));
		EXPECT_EQ(nullptr, message.FindString(name, i));
	}
}

// A message keeps its first bytes inside itself and the rest on the heap:
// what FindString gave stays put while the message grows past that room, a
// big fixed-size field grows in one piece, and a message can be read from
// its own bytes (a failure leaving it as it was).
TEST(MessageFields, ItemsStayPutAndOwnBytesCanBeReadBack)
{
	BMessage message;
	message.AddString("first", "kept where it is");
	const char* first = NULL;
	ASSERT_EQ(B_OK, message.FindString("first", &first));
	// The rounds grow the message in three ways: a field of strings, a field of fixed-size
	// numbers, and two hundred separate fields with one item each.
	for (int32 i = 0; i < 200; i++) {
		message.AddString("strings", BString("item ") << i);
		message.AddInt32("numbers", i);
		message.AddData((BString("field ") << i).String(), B_RAW_TYPE, "0123456789abcdef", 16);
	}
	EXPECT_STREQ("kept where it is", first);
	const char* found = NULL;
	ASSERT_EQ(B_OK, message.FindString("first", &found));
	// Again a comparison of addresses: a new search must lead to the very string found before the
	// growth.
	EXPECT_EQ(first, found);
	// Steps of 37 take samples from 0 to 185 across the field instead of checking each item.
	for (int32 i = 0; i < 200; i += 37) {
		EXPECT_EQ(i, message.FindInt32("numbers", i));
		// The left side is a BString, so this compares text and not addresses.
		EXPECT_EQ(BString("item ") << i, message.FindString("strings", i));
	}
	EXPECT_EQ(B_OK, message.RemoveData("numbers", 0));
	// Item 0 is gone, so each number now sits one place lower: index 198 holds 199.
	EXPECT_EQ(199, message.FindInt32("numbers", 198));

	BMessage copy(message);
	// Taken through a copy first, so both copying and flattening must cope with the grown fields.
	// The numbers keep their shift, so index 102 gives 103, while the strings had nothing removed.
	BMessage back = round_trip(copy);
	EXPECT_EQ(BString("item 199"), back.FindString("strings", 199));
	EXPECT_EQ(103, back.FindInt32("numbers", 102));

	// Unflattening from an item of the message itself.
	BMessage inner('innr');
	inner.AddString("name", "nested");
	Bytes flat = flatten(inner);
	BMessage outer('outr');
	outer.AddData("flat", B_RAW_TYPE, flat.data(), flat.size());
	outer.AddInt32("extra", 5);
	const void* own = NULL;
	ssize_t size = 0;
	// own points into outer's own storage, so it is usable only as long as outer keeps its
	// contents.
	ASSERT_EQ(B_OK, outer.FindData("flat", B_RAW_TYPE, &own, &size));
	// One byte short, so the read fails. Outer must be left as it was, which also keeps own valid
	// for the second try.
	EXPECT_EQ(B_BAD_DATA, outer.Unflatten((const char*)own, size - 1));
	EXPECT_EQ((uint32)'outr', outer.what);
	EXPECT_EQ(5, outer.FindInt32("extra"));
	// The bytes read belong to the message being overwritten, so they may not be freed before the
	// read is done. Afterwards the item is gone and own must not be used again.
	ASSERT_EQ(B_OK, outer.Unflatten((const char*)own, size));
	EXPECT_EQ((uint32)'innr', outer.what);
	EXPECT_EQ(BString("nested"), outer.FindString("name"));
	EXPECT_FALSE(outer.HasInt32("extra"));
}
