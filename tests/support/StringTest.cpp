/*
 * Checks how BString edits, compares and searches text, by running calls on short literals and
 * comparing the resulting characters, lengths or offsets with fixed answers. The tests share no
 * state and can run in any order, but inside a test the edits often build on one another, so a
 * changed line shifts the expectations after it. The later tests are driven by tables: a loop
 * builds a fresh string for an editing case, applies the call and compares. Offsets and lengths
 * are in bytes, and a failed search yields B_ERROR.
 */
#include <String.h>

#include <gtest/gtest.h>

TEST(String, ConstructionAndAccess)
{
	EXPECT_STREQ("", BString().String());
	EXPECT_EQ(0, BString().Length());
	EXPECT_STREQ("", BString(NULL).String());
	EXPECT_STREQ("abc", BString("abc").String());
	EXPECT_EQ(3, BString("abc").Length());
	// The length argument is an upper limit: 2 cuts "abcdef" to "ab", while 10 on "abc" stops at
	// the terminating NUL.
	EXPECT_STREQ("ab", BString("abcdef", 2).String());
	EXPECT_STREQ("abc", BString("abc", 10).String());
	BString copy(BString("copy"));
	EXPECT_STREQ("copy", copy.String());
	// Three bytes but two characters, because c3 a9 is one UTF-8 sequence. The 't' is no hex
	// digit, so it ends the escape.
	EXPECT_EQ(2, BString("\xc3\xa9t").CountChars());
}

TEST(String, SetToAndAssignment)
{
	BString s;
	s.SetTo("hello");
	EXPECT_STREQ("hello", s.String());
	s.SetTo("hello world", 5);
	EXPECT_STREQ("hello", s.String());
	s.SetTo('x', 3);
	EXPECT_STREQ("xxx", s.String());
	s = "assigned";
	EXPECT_STREQ("assigned", s.String());
	// The reference makes source and target the same object; the assignment must leave the text in
	// place.
	BString& self = s;
	s = self;
	EXPECT_STREQ("assigned", s.String());
	// The cast picks the const char* overload. A null pointer empties the string.
	s = (const char*)NULL;
	EXPECT_EQ(0, s.Length());
	BString other("other");
	s.SetTo(other, 3);
	EXPECT_STREQ("oth", s.String());
}

TEST(String, AppendingAndStreaming)
{
	BString s("a");
	s += "b";
	s += 'c';
	s += BString("d");
	// The limit takes only "ef", and the next call adds two dashes, giving "abcdef--". Prepending
	// ">" and then inserting at index 1 puts the "!" between ">" and "a".
	s.Append("efgh", 2);
	s.Append('-', 2);
	s.Prepend(">");
	s.Insert("!", 1);
	EXPECT_STREQ(">!abcdef--", s.String());

	BString n;
	// The casts choose the integer overloads, and the float is written with two decimals.
	n << "id " << (int32)-42 << ' ' << (uint32)7 << ' ' << (int64)1234567890123LL << ' ' << 1.5f;
	EXPECT_STREQ("id -42 7 1234567890123 1.50", n.String());
	// appending the string to itself
	BString twice("ab");
	// The source is the very buffer that has to grow, so the append must not read it through a
	// stale pointer or a length already updated.
	twice << twice;
	EXPECT_STREQ("abab", twice.String());
}

TEST(String, Comparison)
{
	BString a("apple");
	BString b("banana");
	EXPECT_TRUE(a < b);
	EXPECT_TRUE(b > a);
	EXPECT_TRUE(a == "apple");
	EXPECT_TRUE("apple" == a);
	EXPECT_TRUE(a != b);
	EXPECT_TRUE(a <= "apple");
	// With a length of 2 only "ap" is compared on both sides. Without it the third byte decides,
	// 'p' before 'r', and the result is negative.
	EXPECT_EQ(0, a.Compare("apricot", 2));
	EXPECT_LT(a.Compare("apricot"), 0);
	EXPECT_EQ(0, a.ICompare("APPLE"));
	EXPECT_EQ(0, Compare(a, BString("apple")));
	EXPECT_TRUE(BString() == "");
	EXPECT_TRUE(BString("ab") < "abc");
}

TEST(String, Searching)
{
	BString s("one two one two");
	EXPECT_EQ(0, s.FindFirst("one"));
	EXPECT_EQ(8, s.FindFirst("one", 1));
	EXPECT_EQ(B_ERROR, s.FindFirst("three"));
	EXPECT_EQ(4, s.FindFirst('t'));
	EXPECT_EQ(12, s.FindLast("two"));
	// The second "two" starts at 12 but ends at 15, past the offset, so the one at 4 is found.
	EXPECT_EQ(4, s.FindLast("two", 12));
	EXPECT_EQ(14, s.FindLast('o'));
	EXPECT_EQ(4, s.IFindFirst("TWO"));
	EXPECT_EQ(B_ERROR, s.FindFirst("one", 100));
	EXPECT_EQ(B_ERROR, s.FindFirst((const char*)NULL));
}

TEST(String, Replacing)
{
	BString s("a-b-c-d");
	// The replacement contains the text searched for. Inserted dashes must not be scanned again,
	// or the loop would not end.
	s.ReplaceAll("-", "--");
	EXPECT_STREQ("a--b--c--d", s.String());
	s.ReplaceAll("--", "");
	EXPECT_STREQ("abcd", s.String());
	s.ReplaceFirst("b", "BB");
	EXPECT_STREQ("aBBcd", s.String());
	s.ReplaceLast("d", "DD");
	EXPECT_STREQ("aBBcDD", s.String());
	s.ReplaceAll('B', 'b');
	EXPECT_STREQ("abbcDD", s.String());
	s.Replace("b", "x", 1);
	EXPECT_STREQ("axbcDD", s.String());
	BString path("/boot/home/Desktop");
	path.ReplaceAll("/", "\\/");
	EXPECT_STREQ("\\/boot\\/home\\/Desktop", path.String());
}

TEST(String, TruncateAndRemove)
{
	BString s("abcdef");
	s.Truncate(4);
	EXPECT_STREQ("abcd", s.String());
	// Truncating beyond the end neither grows nor pads the string; a negative length counts as
	// zero.
	s.Truncate(10);
	EXPECT_STREQ("abcd", s.String());
	s.Truncate(-1);
	EXPECT_STREQ("", s.String());
	s = "hello world";
	s.Remove(5, 100);
	EXPECT_STREQ("hello", s.String());
	s = "xaxbx";
	s.RemoveAll("x");
	EXPECT_STREQ("ab", s.String());
	s = "a,b;c";
	s.RemoveSet(",;");
	EXPECT_STREQ("abc", s.String());
	BString tail;
	BString("source").CopyInto(tail, 2, 3);
	EXPECT_STREQ("urc", tail.String());
}

TEST(String, BufferAndCase)
{
	BString s;
	char* buffer = s.LockBuffer(10);
	ASSERT_NE(nullptr, buffer);
	strcpy(buffer, "locked");
	// Without a length, unlocking measures the text up to the NUL that strcpy wrote, which gives
	// 6.
	s.UnlockBuffer();
	EXPECT_EQ(6, s.Length());
	EXPECT_STREQ("LOCKED", s.ToUpper().String());
	// ToUpper() has changed s itself, so this starts from "LOCKED" and has to lower the letters
	// after the first.
	EXPECT_STREQ("Locked", s.Capitalize().String());
	BString words("hello big world");
	EXPECT_STREQ("Hello Big World", words.CapitalizeEachWord().String());
	EXPECT_EQ('e', words.ByteAt(1));
	EXPECT_EQ(0, words.ByteAt(100));
	BString escaped("a\"b");
	escaped.CharacterEscape("\"", '\\');
	EXPECT_STREQ("a\\\"b", escaped.String());
	escaped.CharacterDeescape('\\');
	EXPECT_STREQ("a\"b", escaped.String());
}

// The platform's answers for the edge cases of its string class.
TEST(String, FindLastWithOffsetTakesOnlyMatchesEndingBeforeIt)
{
	// "st" starts at 2 and 16 and the length is 18. A match counts when its start plus its length
	// is at most the offset: 16 + 2 fits 18 but not 17.
	const BString s("last but not least");
	struct Case {
		const char* find;
		int32 before;
		int32 expected;
	} cases[] = {
	    {"st", 10, 2}, {"st", 18, 16},     {"st", 17, 2}, // ends at 18: past 17
	    {"st", 4, 2},  {"st", 3, B_ERROR}, {"last", 4, 0}, {"least", 100, 13}, {"st", -1, B_ERROR},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.expected, s.FindLast(c.find, c.before)) << c.find << " before " << c.before;
		EXPECT_EQ(c.expected, s.FindLast(BString(c.find), c.before)) << c.find;
	}
	// The searched string is const and ToUpper() works in place, hence the copy.
	BString upper(s);
	upper.ToUpper();
	EXPECT_EQ(2, upper.IFindLast("st", 10));
	EXPECT_EQ(B_ERROR, upper.IFindLast("st", 3));
	EXPECT_EQ(16, upper.IFindLast(BString("ST"), 18));

	// A single character: the offset itself is looked at.
	struct CharCase {
		char find;
		int32 before;
		int32 expected;
	} chars[] = {{'t', 5, 3},    {'t', 3, 3}, {'t', 2, B_ERROR},
	             {'t', 100, 17}, {'l', 0, 0}, {'l', -1, B_ERROR}};
	for (const CharCase& c : chars)
		EXPECT_EQ(c.expected, s.FindLast(c.find, c.before)) << c.find << " before " << c.before;
	EXPECT_EQ(B_ERROR, BString().FindLast('x', 0));
}

TEST(String, InsertClipsBeforeTheStartAndIgnoresItself)
{
	struct Case {
		const char* start;
		const char* expected;
		// Lambdas without captures convert to this plain function pointer, so one table can hold
		// calls to different overloads.
		void (*edit)(BString&);
	} cases[] = {
	    {"", "NSERTED", [](BString& s) { s.Insert("INSERTED", -1); }},
	    {"abc", "TEDabc", [](BString& s) { s.Insert("INSERTED", -5); }},
	    {"abc", "abc", [](BString& s) { s.Insert("XY", -5); }},
	    {"abc", "abc", [](BString& s) { s.Insert("XY", 4); }},
	    {"abc", "aXYbc", [](BString& s) { s.Insert("XYZ", 2, 1); }},
	    {"abc", "Yabc", [](BString& s) { s.Insert("XYZ", 2, -1); }},
	    {"abc", "aYZbc", [](BString& s) { s.Insert("XYZ", 1, 5, 1); }},
	    {"abc", "abc", [](BString& s) { s.Insert("XYZ", 4, 1, 1); }},
	    {"abc", "abYc", [](BString& s) { s.Insert(BString("XYZ"), 1, 1, 2); }},
	    {"abc", "XYabc", [](BString& s) { s.Insert(BString("XYZ"), 2, 0); }},
	    {"abc", "abc", [](BString& s) { s.Insert(s, 1); }},
	    {"abc", "abc", [](BString& s) { s.Insert(s, 2, 1); }},
	    {"abc", "abc", [](BString& s) { s.Insert(s, 0, 2, 1); }},
	    {"abc", "xxabc", [](BString& s) { s.Insert('x', 4, -2); }},
	    {"abc", "abc", [](BString& s) { s.Insert('x', 2, -2); }},
	    {"abc", "axxbc", [](BString& s) { s.Insert('x', 2, 1); }},
	    {"abc", "XYabc", [](BString& s) { s.Prepend(BString("XYZ"), 2); }},
	};
	// A negative position drops that many leading bytes of the inserted text and puts the rest at
	// 0: "INSERTED" at -5 leaves "TED". A length limit applies first: "XYZ" limited to 2 at -1
	// becomes "XY", then "Y". A position past the end changes nothing.
	for (const Case& c : cases) {
		BString s(c.start);
		c.edit(s);
		EXPECT_STREQ(c.expected, s.String()) << "from \"" << c.start << '"';
		// Comparing text stops at the first NUL, so a wrong stored length would show only here.
		EXPECT_EQ((int32)strlen(c.expected), s.Length());
	}
}

TEST(String, RemoveFromBeforeTheStartKeepsTheLength)
{
	struct Case {
		int32 from;
		int32 length;
		const char* expected;
	} cases[] = {{-3, 5, "ing"},     {-3, 100, ""},       {0, 2, "String"},   {2, 0, "a String"},
	             {8, 1, "a String"}, {-1, 0, "a String"}, {6, -1, "a String"}};
	// A negative start moves to 0 while the length stays whole: from -3, length 5 removes "a Str"
	// and leaves "ing", not "String".
	for (const Case& c : cases) {
		BString s("a String");
		s.Remove(c.from, c.length);
		EXPECT_STREQ(c.expected, s.String()) << c.from << ", " << c.length;
	}
}

TEST(String, CharacterDeescapeRemovesEveryEscapeCharacter)
{
	BString s;
	s.CharacterDeescape("abcdefoffghi", 'f');
	EXPECT_STREQ("abcdeoghi", s.String());
	// The text is a, two backslashes, b, backslash. A doubled escape character does not leave one
	// behind.
	BString t("a\\\\b\\");
	t.CharacterDeescape('\\');
	EXPECT_STREQ("ab", t.String());
}

TEST(String, CaseInsensitiveReplacing)
{
	struct Case {
		const char* expected;
		void (*edit)(BString&);
	} cases[] = {
	    {"xbcABC", [](BString& s) { s.IReplaceFirst('A', 'x'); }},
	    {"abcxBC", [](BString& s) { s.IReplaceLast('a', 'x'); }},
	    {"abcAxC", [](BString& s) { s.IReplaceAll('b', 'x', 2); }},
	    {"xbcxBC", [](BString& s) { s.IReplace('A', 'x', 2); }},
	    {"abcAyC", [](BString& s) { s.IReplace('b', 'y', 1, 2); }},
	    {"-cABC", [](BString& s) { s.IReplaceFirst("AB", "-"); }},
	    {"abc--C", [](BString& s) { s.IReplaceLast("ab", "--"); }},
	    {"abc_", [](BString& s) { s.IReplaceAll("abc", "_", 1); }},
	    {"_abc",
	     [](BString& s) {
		     // The first call gives "_ABC". The second finds "ABC" despite its case and writes the
		     // lower-case replacement.
		     s.IReplace("ABC", "_", 1);
		     s.IReplace("abc", "abc", 1);
	     }},
	    {"abcABC", [](BString& s) { s.IReplaceFirst("", "x"); }},
	};
	for (const Case& c : cases) {
		BString s("abcABC");
		c.edit(s);
		EXPECT_STREQ(c.expected, s.String());
	}
}

TEST(String, AdoptMoveIntoAndWritableIndex)
{
	BString from("adopted text");
	BString s("old");
	// Adopting hands the text over: s keeps the first 7 bytes and the source ends up empty. A
	// limit above the length, like 100 below, takes everything.
	s.Adopt(from, 7);
	EXPECT_STREQ("adopted", s.String());
	EXPECT_STREQ("", from.String());
	BString all("whole");
	s.Adopt(all, 100);
	EXPECT_STREQ("whole", s.String());

	BString source("abcdef");
	char buffer[8] = {};
	// Moving copies "bcd" out and removes it from the source. The zeroed array keeps the result
	// terminated. With a null destination nothing is removed.
	source.MoveInto(buffer, 1, 3);
	EXPECT_STREQ("bcd", buffer);
	EXPECT_STREQ("aef", source.String());
	source.MoveInto((char*)NULL, 0, 2);
	EXPECT_STREQ("aef", source.String());

	source[1] = 'E';
	EXPECT_STREQ("aEf", source.String());
	BString empty;
	EXPECT_EQ('\0', empty[0]);
}

TEST(String, LockedBufferStaysValidWhenTheLengthDoesNotGrow)
{
	BString locked("a string");
	char* buffer = locked.LockBuffer(20);
	ASSERT_NE(nullptr, buffer);
	memcpy(buffer + 8, " to be locked", 13); // up to the 21st byte, no NUL written
	locked.UnlockBuffer();
	EXPECT_STREQ("a string to be locked", locked.String());
	EXPECT_STREQ("a string to be locked", buffer);

	BString shorter("some text");
	char* pointer = shorter.LockBuffer(3);
	// Four bytes are kept although three were asked for: the buffer still has room for the old
	// nine, so the pointer taken before stays usable.
	shorter.UnlockBuffer(4);
	EXPECT_STREQ("some", pointer);
	EXPECT_STREQ("some", shorter.String());
}
