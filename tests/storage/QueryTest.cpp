// BQuery on a tree of real files: the home folder is a private one, so the
// walk of its volume starts there. Live queries are heard by a real looper.

#include "MessageCollector.h"
#include "StorageTestSupport.h"

#include <Entry.h>
#include <Node.h>
#include <Path.h>
#include <Query.h>
#include <String.h>
#include <TypeConstants.h>
#include <Volume.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace storage_test;

namespace {

typedef std::vector<std::string> Names;

// A home folder of its own with a few files, attributes and times.
class QueryTree : public ::testing::Test {
protected:
	void SetUp() override
	{
		const char* home = getenv("HOME");
		fOldHome = home != NULL ? home : "";
		fHome = fDir.File("home");
		ASSERT_EQ(mkdir(fHome.c_str(), 0700), 0);
		setenv("HOME", fHome.c_str(), 1);
		ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
		write_text(Path("a.txt"), "abc");
		write_text(Path("b.txt"), std::string(2000, 'b'));
		write_text(Path("c.cpp"), "int main() {}\n");
		write_text(Path("sub/d.txt"), "d");
		write_text(Path("Note"), "");
		BNode note(Path("Note").c_str());
		ASSERT_EQ(note.WriteAttr("Mail:from", B_STRING_TYPE, 0, "alice@example.org", 18), 18);
		const int32 rating = 5;
		ASSERT_EQ(note.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4), 4);
		// Old: the first day of 1999.
		struct timeval times[2] = {{915148800, 0}, {915148800, 0}};
		ASSERT_EQ(utimes(Path("c.cpp").c_str(), times), 0);
		// Outside the home folder, on the same volume: not walked.
		write_text(fDir.File("outside.txt"), "x");
		struct stat st;
		ASSERT_EQ(stat(fHome.c_str(), &st), 0);
		fVolume.SetTo(st.st_dev);
		ASSERT_EQ(fVolume.InitCheck(), B_OK);
	}

	void TearDown() override
	{
		if (fOldHome.empty())
			unsetenv("HOME");
		else
			setenv("HOME", fOldHome.c_str(), 1);
	}

	std::string Path(const std::string& name) const { return fHome + "/" + name; }

	// The leaf names a fetched query gives, sorted.
	static std::vector<std::string> Fetched(BQuery* query)
	{
		std::vector<std::string> names;
		entry_ref ref;
		while (query->GetNextRef(&ref) == B_OK)
			names.push_back(ref.name);
		std::sort(names.begin(), names.end());
		return names;
	}

	TempDir fDir;
	std::string fHome;
	std::string fOldHome;
	BVolume fVolume;
};

} // namespace

TEST_F(QueryTree, PredicatesMatchNamesSizesTimesAndAttributes)
{
	struct Case {
		const char* predicate;
		Names names;
	};
	const Case cases[] = {
	    {"name==\"*.txt\"", {"a.txt", "b.txt", "d.txt"}},
	    {"(name==\"*.txt\")&&(size>1000)", {"b.txt"}},
	    {"name == \"[aA]?txt\"", {"a.txt"}},
	    {"(name==\"a.txt\")||(name==c.cpp)", {"a.txt", "c.cpp"}},
	    {"size==3", {"a.txt"}},
	    {"(size<=1)&&(name!=\"sub\")&&(name!=\"Note\")", {"d.txt"}},
	    {"!(name==\"*.*\")", {"Note", "sub"}},
	    {"Mail:from==\"alice*\"", {"Note"}},
	    {"Mail:from!=\"bob*\"", {"Note"}}, // only entries that have it
	    {"rating>=5", {"Note"}},
	    {"rating<5", {}},
	    {"rating==0x5", {"Note"}},
	    {"last_modified<%2000-01-01%", {"c.cpp"}},
	    {"(last_modified>%1 day ago%)&&(name==\"*.txt\")", {"a.txt", "b.txt", "d.txt"}},
	    {"name>\"b\"", {"b.txt", "c.cpp", "d.txt", "sub"}},
	    {"name==\"*\\.txt\"", {"a.txt", "b.txt", "d.txt"}},
	    {"name==\"outside.txt\"", {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.predicate);
		BQuery query;
		ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
		ASSERT_EQ(query.SetPredicate(c.predicate), B_OK);
		ASSERT_EQ(query.Fetch(), B_OK);
		EXPECT_EQ(Fetched(&query), c.names);
	}
}

TEST_F(QueryTree, PushedOperandsAndOperatorsBuildThePredicate)
{
	struct Case {
		std::function<void(BQuery*)> push;
		const char* predicate;
		Names names;
	};
	const Case cases[] = {
	    {[](BQuery* q) {
		     q->PushAttr("name");
		     q->PushString("txt");
		     q->PushOp(B_ENDS_WITH);
		     q->PushAttr("size");
		     q->PushInt32(1000);
		     q->PushOp(B_LT);
		     q->PushOp(B_AND);
	     },
	     "((name==\"*txt\")&&(size<1000))",
	     {"a.txt", "d.txt"}},
	    {[](BQuery* q) {
		     q->PushAttr("name");
		     q->PushString("NO", true);
		     q->PushOp(B_BEGINS_WITH);
	     },
	     "(name==\"[nN][oO]*\")",
	     {"Note"}},
	    {[](BQuery* q) {
		     q->PushAttr("Mail:from");
		     q->PushString("example");
		     q->PushOp(B_CONTAINS);
		     q->PushOp(B_NOT);
	     },
	     "(!(Mail:from==\"*example*\"))",
	     {"a.txt", "b.txt", "c.cpp", "d.txt", "sub"}},
	    {[](BQuery* q) {
		     q->PushAttr("size");
		     q->PushInt64(2000);
		     q->PushOp(B_EQ);
		     q->PushAttr("rating");
		     q->PushUInt32(5);
		     q->PushOp(B_EQ);
		     q->PushOp(B_OR);
	     },
	     "((size==2000)||(rating==5))",
	     {"Note", "b.txt"}},
	    {[](BQuery* q) {
		     q->PushAttr("last_modified");
		     ASSERT_EQ(q->PushDate("2000-01-01"), B_OK);
		     q->PushOp(B_LE);
	     },
	     "(last_modified<=%2000-01-01%)",
	     {"c.cpp"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.predicate);
		BQuery query;
		c.push(&query);
		BString predicate;
		ASSERT_EQ(query.GetPredicate(&predicate), B_OK);
		EXPECT_STREQ(predicate.String(), c.predicate);
		EXPECT_EQ(query.PredicateLength(), strlen(c.predicate) + 1);
		char buffer[256];
		ASSERT_EQ(query.GetPredicate(buffer, sizeof(buffer)), B_OK);
		EXPECT_STREQ(buffer, c.predicate);
		EXPECT_EQ(query.GetPredicate(buffer, strlen(c.predicate)), B_BAD_VALUE);
		ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
		ASSERT_EQ(query.Fetch(), B_OK);
		EXPECT_EQ(Fetched(&query), c.names);
	}
}

TEST_F(QueryTree, ReadingTheResultsAsEntriesRefsAndDirents)
{
	BQuery query;
	ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
	EXPECT_EQ(query.TargetDevice(), fVolume.Device());
	ASSERT_EQ(query.SetPredicate("name==\"*.txt\""), B_OK);
	ASSERT_EQ(query.Fetch(), B_OK);
	BEntry entry;
	ASSERT_EQ(query.GetNextEntry(&entry), B_OK);
	EXPECT_TRUE(entry.Exists());
	BPath path;
	ASSERT_EQ(entry.GetPath(&path), B_OK);
	EXPECT_EQ(std::string(path.Path()).compare(0, fHome.size(), fHome), 0);

	// Two dirents fit; each names a node.
	char buffer[2 * (sizeof(struct dirent) + 16)];
	const int32 count = query.GetNextDirents((struct dirent*)buffer, sizeof(buffer));
	ASSERT_EQ(count, 2);
	std::set<std::string> names;
	size_t at = 0;
	for (int32 i = 0; i < count; i++) {
		const struct dirent* record = (const struct dirent*)(buffer + at);
		names.insert(record->d_name);
		EXPECT_NE(record->d_ino, (ino_t)0);
		at += record->d_reclen;
	}
	EXPECT_EQ(names.size(), 2u);
	entry_ref ref;
	EXPECT_EQ(query.GetNextRef(&ref), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(query.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(query.GetNextDirents((struct dirent*)buffer, sizeof(buffer)), 0);
	// A query is read once.
	EXPECT_EQ(query.Rewind(), B_ERROR);
	EXPECT_EQ(query.CountEntries(), B_ERROR);
}

TEST_F(QueryTree, ErrorsOfOrderPredicatesAndStacks)
{
	BQuery query;
	EXPECT_EQ(query.Fetch(), B_NO_INIT); // no volume
	ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
	EXPECT_EQ(query.Fetch(), B_NO_INIT); // no predicate
	EXPECT_EQ(query.SetVolume(NULL), B_BAD_VALUE);
	BVolume none;
	EXPECT_EQ(query.SetVolume(&none), B_BAD_VALUE);
	EXPECT_EQ(query.SetTarget(BMessenger()), B_BAD_VALUE);
	EXPECT_FALSE(query.IsLive());
	EXPECT_EQ(query.SetPredicate(NULL), B_BAD_VALUE);
	EXPECT_EQ(query.PushDate("not a date"), B_BAD_VALUE);

	const char* bad[] = {
	    "",        "name==", "(name==\"a\"", "name=\"a\"",  "&&",        "name==\"open", "name==a)",
	    "==\"a\"", "!",      "size>%bad%",   "(name==a)||", "name==a b",
	};
	for (const char* predicate : bad) {
		SCOPED_TRACE(predicate);
		BQuery each;
		ASSERT_EQ(each.SetVolume(&fVolume), B_OK);
		ASSERT_EQ(each.SetPredicate(predicate), B_OK);
		EXPECT_EQ(each.Fetch(), B_BAD_VALUE);
	}

	// Stacks that make no single expression.
	struct Stack {
		const char* what;
		std::function<void(BQuery*)> push;
	};
	const Stack stacks[] = {
	    {"an operator with nothing", [](BQuery* q) { q->PushOp(B_EQ); }},
	    {"two expressions left",
	     [](BQuery* q) {
		     q->PushAttr("size"), q->PushInt32(1), q->PushOp(B_EQ);
		     q->PushAttr("size"), q->PushInt32(2), q->PushOp(B_EQ);
	     }},
	    {"a value compared with a value",
	     [](BQuery* q) { q->PushInt32(1), q->PushInt32(2), q->PushOp(B_EQ); }},
	    {"contains of a number",
	     [](BQuery* q) { q->PushAttr("size"), q->PushInt32(2), q->PushOp(B_CONTAINS); }},
	    {"an unknown operator",
	     [](BQuery* q) { q->PushAttr("size"), q->PushInt32(2), q->PushOp((query_op)77); }},
	};
	for (const Stack& stack : stacks) {
		SCOPED_TRACE(stack.what);
		BQuery each;
		stack.push(&each);
		char buffer[64];
		EXPECT_EQ(each.GetPredicate(buffer, sizeof(buffer)), B_BAD_VALUE);
		EXPECT_EQ(each.PredicateLength(), 0u);
	}

	// Once fetched, a query is fixed until cleared.
	ASSERT_EQ(query.SetPredicate("name==\"a.txt\""), B_OK);
	ASSERT_EQ(query.Fetch(), B_OK);
	EXPECT_EQ(query.Fetch(), B_NOT_ALLOWED);
	EXPECT_EQ(query.SetPredicate("size>0"), B_NOT_ALLOWED);
	EXPECT_EQ(query.SetVolume(&fVolume), B_NOT_ALLOWED);
	ASSERT_EQ(query.Clear(), B_OK);
	entry_ref ref;
	EXPECT_EQ(query.GetNextRef(&ref), B_FILE_ERROR);
	ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
	ASSERT_EQ(query.SetPredicate("name==\"c.cpp\""), B_OK);
	ASSERT_EQ(query.Fetch(), B_OK);
	EXPECT_EQ(Fetched(&query), Names{"c.cpp"});
}

TEST_F(QueryTree, ALiveQueryTellsEntriesThatStartAndStopMatching)
{
	Running looper;
	BQuery query;
	ASSERT_EQ(query.SetVolume(&fVolume), B_OK);
	ASSERT_EQ(query.SetPredicate("(name==\"*.txt\")||(rating>3)"), B_OK);
	ASSERT_EQ(query.SetTarget(looper.Messenger()), B_OK);
	EXPECT_TRUE(query.IsLive());
	ASSERT_EQ(query.Fetch(), B_OK);
	EXPECT_EQ(Fetched(&query), (Names{"Note", "a.txt", "b.txt", "d.txt"}));

	auto update = [&](int32 opcode, const std::string& name, BMessage* found) {
		return looper->Take(
		    [&](const BMessage& m) {
			    return m.what == B_QUERY_UPDATE && m.FindInt32("opcode") == opcode &&
			           (name.empty() ||
			            (m.FindString("name") != NULL && name == m.FindString("name")));
		    },
		    found);
	};
	BMessage message;

	// A new match, in the home folder and in a folder made since.
	write_text(Path("new.txt"), "n");
	ASSERT_TRUE(update(B_ENTRY_CREATED, "new.txt", &message));
	struct stat st;
	ASSERT_EQ(stat(Path("new.txt").c_str(), &st), 0);
	EXPECT_EQ(message.FindInt64("node"), (int64)st.st_ino);
	EXPECT_EQ(message.FindInt32("device"), (int32)fVolume.Device());
	entry_ref ref((dev_t)message.FindInt32("device"), (ino_t)message.FindInt64("directory"),
	              message.FindString("name"));
	EXPECT_TRUE(BEntry(&ref).Exists());
	ASSERT_EQ(mkdir(Path("later").c_str(), 0700), 0);
	write_text(Path("later/deep.txt"), "d");
	ASSERT_TRUE(update(B_ENTRY_CREATED, "deep.txt", &message));

	// Renamed into a match; an attribute that makes one.
	write_text(Path("plain"), "p");
	ASSERT_EQ(rename(Path("plain").c_str(), Path("plain.txt").c_str()), 0);
	ASSERT_TRUE(update(B_ENTRY_CREATED, "plain.txt", &message));
	{
		BNode node(Path("c.cpp").c_str());
		const int32 rating = 4;
		ASSERT_EQ(node.WriteAttr("rating", B_INT32_TYPE, 0, &rating, 4), 4);
	}
	ASSERT_TRUE(update(B_ENTRY_CREATED, "c.cpp", &message));

	// Removed, and renamed out of matching.
	ASSERT_EQ(stat(Path("a.txt").c_str(), &st), 0);
	ASSERT_EQ(unlink(Path("a.txt").c_str()), 0);
	ASSERT_TRUE(update(B_ENTRY_REMOVED, "", &message));
	EXPECT_EQ(message.FindInt64("node"), (int64)st.st_ino);
	ASSERT_EQ(stat(Path("b.txt").c_str(), &st), 0);
	ASSERT_EQ(rename(Path("b.txt").c_str(), Path("b.old").c_str()), 0);
	ASSERT_TRUE(update(B_ENTRY_REMOVED, "", &message));
	EXPECT_EQ(message.FindInt64("node"), (int64)st.st_ino);

	// A folder moved out of the home folder takes its matches with it.
	ASSERT_EQ(stat(Path("later/deep.txt").c_str(), &st), 0);
	ASSERT_EQ(rename(Path("later").c_str(), fDir.File("later").c_str()), 0);
	ASSERT_TRUE(looper->Take(
	    [&](const BMessage& m) {
		    return m.what == B_QUERY_UPDATE && m.FindInt32("opcode") == B_ENTRY_REMOVED &&
		           m.FindInt64("node") == (int64)st.st_ino;
	    },
	    &message));

	// Nothing about entries that never matched.
	for (const BMessage& m : looper->Drain())
		EXPECT_TRUE(m.FindString("name") == NULL || std::string(m.FindString("name")) != "plain")
		    << "told of plain";

	// Cleared: no more updates, while the node monitor still tells the same
	// looper of the same folder.
	ASSERT_EQ(query.Clear(), B_OK);
	node_ref home;
	ASSERT_EQ(BEntry(fHome.c_str()).GetNodeRef(&home), B_OK);
	ASSERT_EQ(watch_node(&home, B_WATCH_DIRECTORY, looper.Messenger()), B_OK);
	write_text(Path("after.txt"), "a");
	ASSERT_EQ(stat(Path("after.txt").c_str(), &st), 0);
	ASSERT_TRUE(looper->TakeOpcode(B_ENTRY_CREATED, st.st_ino, &message));
	EXPECT_EQ(message.what, (uint32)B_NODE_MONITOR);
	for (const BMessage& m : looper->Drain())
		EXPECT_NE(m.what, (uint32)B_QUERY_UPDATE);
}
