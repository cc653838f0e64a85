#include <String.h>

#include <gtest/gtest.h>

TEST(String, ConstructionAndAccess)
{
	EXPECT_STREQ("", BString().String());
	EXPECT_EQ(0, BString().Length());
	EXPECT_STREQ("", BString(NULL).String());
	EXPECT_STREQ("abc", BString("abc").String());
	EXPECT_EQ(3, BString("abc").Length());
	EXPECT_STREQ("ab", BString("abcdef", 2).String());
	EXPECT_STREQ("abc", BString("abc", 10).String());
	BString copy(BString("copy"));
	EXPECT_STREQ("copy", copy.String());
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
	BString& self = s;
	s = self;
	EXPECT_STREQ("assigned", s.String());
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
	s.Append("efgh", 2);
	s.Append('-', 2);
	s.Prepend(">");
	s.Insert("!", 1);
	EXPECT_STREQ(">!abcdef--", s.String());

	BString n;
	n << "id " << (int32)-42 << ' ' << (uint32)7 << ' ' << (int64)1234567890123LL << ' ' << 1.5f;
	EXPECT_STREQ("id -42 7 1234567890123 1.50", n.String());
	// appending the string to itself
	BString twice("ab");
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
	EXPECT_EQ(4, s.FindLast("two", 12));
	EXPECT_EQ(14, s.FindLast('o'));
	EXPECT_EQ(4, s.IFindFirst("TWO"));
	EXPECT_EQ(B_ERROR, s.FindFirst("one", 100));
	EXPECT_EQ(B_ERROR, s.FindFirst((const char*)NULL));
}

TEST(String, Replacing)
{
	BString s("a-b-c-d");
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
	s.UnlockBuffer();
	EXPECT_EQ(6, s.Length());
	EXPECT_STREQ("LOCKED", s.ToUpper().String());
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
