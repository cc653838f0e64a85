// bescript's command lines: the exact request each produces (written by
// --dump, no target needed), the errors with their place, and a few
// requests answered by a real shelf host.

#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Entry.h>
#include <GraphicsDefs.h>
#include <Message.h>

#include "TestEnv.h"
#include "ToolsTestSupport.h"

#include <functional>

using namespace tools_test;

namespace {

std::string bescript()
{
	return quote(tool("bescript"));
}

// The flattened messages --dump wrote, in order.
std::vector<BMessage> read_messages(const std::string& bytes)
{
	std::vector<BMessage> messages;
	size_t at = 0;
	while (at < bytes.size()) {
		BMessage message;
		if (message.Unflatten(bytes.data() + at, (ssize_t)(bytes.size() - at)) != B_OK)
			break;
		at += (size_t)message.FlattenedSize();
		messages.push_back(message);
	}
	return messages;
}

// Field by field: names in order, types, counts and each item's bytes,
// nested messages compared the same way.
void compare(const BMessage& got, const BMessage& want, const std::string& path,
             std::vector<std::string>* differences)
{
	if (got.what != want.what) {
		char text[64];
		snprintf(text, sizeof(text), "what 0x%08x, not 0x%08x", (unsigned)got.what,
		         (unsigned)want.what);
		differences->push_back(path + text);
	}
	char* name = NULL;
	type_code type = 0;
	int32 count = 0;
	int32 fields = 0;
	for (int32 i = 0; want.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		fields++;
		const std::string field = path + "\"" + name + "\"";
		type_code gotType = 0;
		int32 gotCount = 0;
		if (got.GetInfo(name, &gotType, &gotCount) != B_OK) {
			differences->push_back(field + " is missing");
			continue;
		}
		if (gotType != type || gotCount != count) {
			differences->push_back(field + ": another type or count");
			continue;
		}
		for (int32 j = 0; j < count; j++) {
			const std::string item = field + "[" + std::to_string(j) + "]";
			if (type == B_MESSAGE_TYPE) {
				BMessage a, b;
				got.FindMessage(name, j, &a);
				want.FindMessage(name, j, &b);
				compare(a, b, item + ".", differences);
				continue;
			}
			const void* a = NULL;
			const void* b = NULL;
			ssize_t aSize = 0, bSize = 0;
			got.FindData(name, type, j, &a, &aSize);
			want.FindData(name, type, j, &b, &bSize);
			if (aSize != bSize || memcmp(a, b, (size_t)aSize) != 0)
				differences->push_back(item + ": other bytes");
		}
	}
	int32 gotFields = 0;
	while (got.GetInfo(B_ANY_TYPE, gotFields, &name, &type, &count) == B_OK)
		gotFields++;
	if (gotFields != fields)
		differences->push_back(path + std::to_string(gotFields) + " fields, not " +
		                       std::to_string(fields));
}

BMessage specifier(int32 form, const char* property)
{
	BMessage message(form);
	message.AddString("property", property);
	return message;
}

BMessage reverse(const char* property, int32 index)
{
	BMessage message = specifier(B_REVERSE_INDEX_SPECIFIER, property);
	message.AddInt32("index", index);
	return message;
}

class Bescript : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (access(tool("bescript").c_str(), X_OK) != 0)
			GTEST_SKIP() << tool("bescript") << " is not built";
	}
};

} // namespace

TEST_F(Bescript, EachCommandLineGivesItsExactRequest)
{
	TempDir dir;
	const std::string file = dir.File("document.txt");
	write_file(file, "text");
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(file.c_str(), &ref), B_OK);
	BMessage archive('arcv');
	archive.AddString("class", "BView");
	std::vector<char> flat((size_t)archive.FlattenedSize());
	archive.Flatten(flat.data(), (ssize_t)flat.size());
	write_file(dir.File("archive.msg"), std::string(flat.begin(), flat.end()));

	struct Case {
		std::string arguments; // after the application, as the shell gets them
		std::function<void(std::vector<BMessage>*)> expected;
	};
	auto one = [](std::function<void(BMessage*)> build) {
		return [build](std::vector<BMessage>* messages) {
			messages->push_back(BMessage());
			build(&messages->back());
		};
	};
	const Case kCases[] = {
	    {"get Title of Window 0", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Title");
		     m->AddSpecifier("Window", (int32)0);
	     })},
	    {"GET Title OF the Window [3]", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Title");
		     m->AddSpecifier("Window", (int32)3);
	     })},
	    {"get Title of Window -1", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Title");
		     BMessage s = reverse("Window", 1);
		     m->AddSpecifier(&s);
	     })},
	    {"get Title of Window '[-2]'", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Title");
		     BMessage s = reverse("Window", 2);
		     m->AddSpecifier(&s);
	     })},
	    {"get Replicant '[1' to '3]' of Shelf", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Replicant", (int32)1, (int32)3);
		     m->AddSpecifier("Shelf");
	     })},
	    {"get Replicant '[0 to 0]' of Shelf", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Replicant", (int32)0, (int32)1);
		     m->AddSpecifier("Shelf");
	     })},
	    {"get Title of Window '\"My Window\"'", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Title");
		     m->AddSpecifier("Window", "My Window");
	     })},
	    {"count View of Window Desktop", one([](BMessage* m) {
		     m->what = B_COUNT_PROPERTIES;
		     m->AddSpecifier("View");
		     m->AddSpecifier("Window", "Desktop");
	     })},
	    {"get ID of Replicant id 5 of Shelf", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("ID");
		     BMessage s = specifier(B_ID_SPECIFIER, "Replicant");
		     s.AddInt32("id", 5);
		     m->AddSpecifier(&s);
		     m->AddSpecifier("Shelf");
	     })},
	    {"set Frame of Window 0 to 'BRect(0,' '0,' '10,' '20)'", one([](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Frame");
		     m->AddSpecifier("Window", (int32)0);
		     m->AddRect("data", BRect(0, 0, 10, 20));
	     })},
	    {"set Location to 'BPoint(1.5, -2)'", one([](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Location");
		     m->AddPoint("data", BPoint(1.5f, -2));
	     })},
	    {"set Color to 'rgb_color(1,2,3,4)'", one([](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Color");
		     const rgb_color color = {1, 2, 3, 4};
		     m->AddData("data", B_RGB_COLOR_TYPE, &color, sizeof(color));
	     })},
	    {"set Color to 'rgb_color(10, 20, 30)'", one([](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Color");
		     const rgb_color color = {10, 20, 30, 255};
		     m->AddData("data", B_RGB_COLOR_TYPE, &color, sizeof(color));
	     })},
	    {"set Label to '\"two words\"' with a=12 and b=-3 and c=1.5 and d=true and e=\"'abcd'\" "
	     "and "
	     "f=10000000000 and g=word",
	     one([](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Label");
		     m->AddString("data", "two words");
		     m->AddInt32("a", 12);
		     m->AddInt32("b", -3);
		     m->AddFloat("c", 1.5f);
		     m->AddBool("d", true);
		     m->AddInt32("e", 'abcd');
		     m->AddInt64("f", 10000000000LL);
		     m->AddString("g", "word");
	     })},
	    {"do Refresh with a='int8(-1)' and b='int16(300)' and c='int32(7)' and d='int64(8)' and "
	     "e='float(2)' and f='double(2.5)' and g='bool(true)' and h='string(x)'",
	     one([](BMessage* m) {
		     m->what = B_EXECUTE_PROPERTY;
		     m->AddSpecifier("Refresh");
		     m->AddInt8("a", -1);
		     m->AddInt16("b", 300);
		     m->AddInt32("c", 7);
		     m->AddInt64("d", 8);
		     m->AddFloat("e", 2);
		     m->AddDouble("f", 2.5);
		     m->AddBool("g", true);
		     m->AddString("h", "x");
	     })},
	    {"set Document to 'file(" + file + ")'", one([ref](BMessage* m) {
		     m->what = B_SET_PROPERTY;
		     m->AddSpecifier("Document");
		     m->AddRef("data", &ref);
	     })},
	    {"load " + quote(file) + " " + quote(file) + " of Window 0", one([ref](BMessage* m) {
		     m->what = B_REFS_RECEIVED;
		     m->AddRef("refs", &ref);
		     m->AddRef("refs", &ref);
		     m->AddSpecifier("Window", (int32)0);
	     })},
	    {"create Replicant of Shelf with data=@" + dir.File("archive.msg"),
	     one([archive](BMessage* m) {
		     m->what = B_CREATE_PROPERTY;
		     m->AddSpecifier("Replicant");
		     m->AddSpecifier("Shelf");
		     m->AddMessage("data", &archive);
	     })},
	    {"SAVE Window 0", one([](BMessage* m) {
		     m->what = B_SAVE_REQUESTED;
		     m->AddSpecifier("Window", (int32)0);
	     })},
	    {"delete Replicant 2 of Shelf", one([](BMessage* m) {
		     m->what = B_DELETE_PROPERTY;
		     m->AddSpecifier("Replicant", (int32)2);
		     m->AddSpecifier("Shelf");
	     })},
	    {"create Item", one([](BMessage* m) {
		     m->what = B_CREATE_PROPERTY;
		     m->AddSpecifier("Item");
	     })},
	    {"Execute Go", one([](BMessage* m) {
		     m->what = B_EXECUTE_PROPERTY;
		     m->AddSpecifier("Go");
	     })},
	    {"\"'abcd'\" Thing", one([](BMessage* m) {
		     m->what = 'abcd';
		     m->AddSpecifier("Thing");
	     })},
	    {"abcd Thing", one([](BMessage* m) {
		     m->what = 'abcd';
		     m->AddSpecifier("Thing");
	     })},
	    {"_QRQ", one([](BMessage* m) { m->what = B_QUIT_REQUESTED; })},
	    {"quit", one([](BMessage* m) { m->what = B_QUIT_REQUESTED; })},
	    {"getsuites", one([](BMessage* m) { m->what = B_GET_SUPPORTED_SUITES; })},
	    {"getsuites Window 0", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Suites");
		     m->AddSpecifier("Window", (int32)0);
	     })},
	    {"getsuites of View 1 of Window 0", one([](BMessage* m) {
		     m->what = B_GET_PROPERTY;
		     m->AddSpecifier("Suites");
		     m->AddSpecifier("View", (int32)1);
		     m->AddSpecifier("Window", (int32)0);
	     })},
	    {"let Window 0 do get Title",
	     [](std::vector<BMessage>* messages) {
		     messages->push_back(BMessage(B_GET_PROPERTY));
		     messages->back().AddSpecifier("Messenger");
		     messages->back().AddSpecifier("Window", (int32)0);
		     messages->push_back(BMessage(B_GET_PROPERTY));
		     messages->back().AddSpecifier("Title");
	     }},
	    {"LET View Status of Window Deskbar DO count Replicant of Shelf",
	     [](std::vector<BMessage>* messages) {
		     messages->push_back(BMessage(B_GET_PROPERTY));
		     messages->back().AddSpecifier("Messenger");
		     messages->back().AddSpecifier("View", "Status");
		     messages->back().AddSpecifier("Window", "Deskbar");
		     messages->push_back(BMessage(B_COUNT_PROPERTIES));
		     messages->back().AddSpecifier("Replicant");
		     messages->back().AddSpecifier("Shelf");
	     }},
	};
	for (const Case& c : kCases) {
		const ToolRun r = run(bescript() + " --dump some-app " + c.arguments);
		ASSERT_EQ(r.status, 0) << c.arguments << "\n" << r.err;
		const std::vector<BMessage> got = read_messages(r.out);
		std::vector<BMessage> want;
		c.expected(&want);
		ASSERT_EQ(got.size(), want.size()) << c.arguments;
		for (size_t i = 0; i < want.size(); i++) {
			std::vector<std::string> differences;
			compare(got[i], want[i], "", &differences);
			for (const std::string& difference : differences)
				ADD_FAILURE() << c.arguments << ": " << difference;
		}
	}
}

TEST_F(Bescript, WhatCannotBeParsedIsRefusedWithItsPlace)
{
	struct Fault {
		const char* arguments;
		const char* reason;
		int column; // in the words after the application, joined by blanks
	};
	const Fault kFaults[] = {
	    {"get Title of Window 0 to 'BPoint(1,2'", "expected ')' to close BPoint(", 36},
	    {"set Color to 'rgb_color(1,2)'", "rgb_color() takes three or four numbers", 23},
	    {"set Color to 'rgb_color(1,2,300)'", "300 is out of range", 28},
	    {"set X to 'BRect(1,2,3)'", "BRect() takes four numbers", 15},
	    {"set X to 'BPoint(1,x)'", "\"x\" is not a number", 19},
	    {"set X to 'frob(1)'", "unknown kind of value frob()", 10},
	    {"get Window '[1' 'to]'", "expected the range's last index", 17},
	    {"get Window '[3 to 1]'", "a range runs from an index", 18},
	    {"get Window '[2'", "expected ']' to close the index", 14},
	    {"get Title of", "expected a property after of", 13},
	    {"get Title Window 0", "unexpected \"0\" (specifiers are joined by \"of\")", 18},
	    {"let Window 0 get Title", "expected \"do\" after the specifier of let", 14},
	    {"set X to", "expected a value, found the end of the command", 9},
	    {"do X with y", "expected '=' after \"y\"", 12},
	    {"\"'abc'\" X", "exactly four characters", 1},
	    {"set X to '\"open'", "the string is not closed", 10},
	    {"load", "load needs the files to load", 5},
	    {"load /no/such/file", "no entry_ref for /no/such/file", 6},
	    {"of Window", "expected a verb", 1},
	    {"get Title to 1 2", "unexpected \"2\"", 16},
	};
	for (const Fault& fault : kFaults) {
		const ToolRun r = run(bescript() + " --dump some-app " + fault.arguments);
		EXPECT_EQ(r.status, 2) << fault.arguments;
		EXPECT_TRUE(r.out.empty()) << fault.arguments;
		EXPECT_NE(r.err.find(fault.reason), std::string::npos) << fault.arguments << "\n" << r.err;
		EXPECT_NE(r.err.find("(at column " + std::to_string(fault.column) + ")"), std::string::npos)
		    << fault.arguments << "\n"
		    << r.err;
		// The mark stands under that column of the echoed command line.
		const size_t mark = r.err.rfind('^');
		const size_t lineStart = r.err.rfind('\n', mark);
		ASSERT_NE(mark, std::string::npos) << r.err;
		EXPECT_EQ(mark - lineStart - 1, (size_t)fault.column + 1) << r.err;
	}

	// A verb the target would have to declare cannot be dumped.
	const ToolRun r = run(bescript() + " --dump some-app Reload Window 0");
	EXPECT_EQ(r.status, 2);
	EXPECT_NE(r.err.find("unknown verb \"Reload\""), std::string::npos) << r.err;
}

TEST_F(Bescript, HelpVersionAndUnknownOptionsFollowTheConventions)
{
	ToolRun r = run(bescript() + " --help");
	EXPECT_EQ(r.status, 0);
	EXPECT_NE(r.out.find("usage: bescript"), std::string::npos);
	EXPECT_NE(r.out.find("let <specifier> do"), std::string::npos);
	EXPECT_NE(r.out.find("bescript's own additions"), std::string::npos);
	EXPECT_TRUE(r.err.empty());

	r = run(bescript() + " --version");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "bescript 0.1.0\n");

	r = run(bescript() + " --frobnicate app get X");
	EXPECT_EQ(r.status, 2);
	EXPECT_NE(r.err.find("unknown option --frobnicate"), std::string::npos);
	EXPECT_NE(r.err.find("usage: bescript"), std::string::npos);
	EXPECT_TRUE(r.out.empty());
}

// #pragma mark - A real shelf host

namespace {

class BescriptHost : public Bescript {
protected:
	static void SetUpTestSuite()
	{
		sEnv = new kesto::TestEnv;
		sHost = new kesto::ChildProcess;
		sHost->Start("kesto-tracker", {}, {"BEAPI_BACKEND=headless"});
		kesto::WaitForSignature("application/x-vnd.Be-TRAK", 30000000);
	}
	static void TearDownTestSuite()
	{
		delete sHost;
		delete sEnv;
	}
	void SetUp() override
	{
		Bescript::SetUp();
		// A host that does not start is a failure of the host, not a reason
		// to skip.
		ASSERT_TRUE(BMessenger("application/x-vnd.Be-TRAK").IsValid())
		    << "kesto-tracker did not start: " << sHost->Output();
	}

	ToolRun Script(const std::string& arguments) { return run(bescript() + " " + arguments); }

	static kesto::TestEnv* sEnv;
	static kesto::ChildProcess* sHost;
};

kesto::TestEnv* BescriptHost::sEnv = NULL;
kesto::ChildProcess* BescriptHost::sHost = NULL;

const char kShelf[] = " of Shelf of View PoseView of Window 0";

} // namespace

TEST_F(BescriptHost, LetAsksTheObjectForItsMessengerAndSendsThere)
{
	ToolRun r = Script("-o kesto-tracker let Window 0 do get Title");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, "/boot/home/Desktop\n");

	r = Script("kesto-tracker let View PoseView of Window 0 do getsuites");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("\"suite/vnd.Be-view\""), std::string::npos) << r.out;

	r = Script("kesto-tracker let Window 5 do get Title");
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("let: the object gave no messenger"), std::string::npos) << r.err;
}

TEST_F(BescriptHost, GetsuitesOfAWindowAnswersTheWindowsSuites)
{
	const ToolRun r = Script("kesto-tracker getsuites Window 0");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_NE(r.out.find("\"suite/vnd.Be-window\""), std::string::npos) << r.out;
	EXPECT_EQ(r.out.find("\"suite/vnd.Be-application\""), std::string::npos) << r.out;
}

TEST_F(BescriptHost, ReverseIndexesAndRangesReachTheShelf)
{
	// Two replicants, from the sample clock's archive.
	TempDir dir;
	const std::string archive = dir.File("clock.msg");
	ASSERT_EQ(run(quote(tool("sample-clock")) + " --archive " + quote(archive)).status, 0);
	for (int i = 0; i < 2; i++) {
		const ToolRun added = Script("kesto-tracker create Replicant" + std::string(kShelf) +
		                             " with data=@" + archive);
		ASSERT_EQ(added.status, 0) << added.out << added.err;
	}
	const ToolRun first = Script("-o kesto-tracker get ID of Replicant 0" + std::string(kShelf));
	const ToolRun last = Script("-o kesto-tracker get ID of Replicant 1" + std::string(kShelf));
	ASSERT_EQ(first.status, 0) << first.out;
	ASSERT_NE(first.out, last.out);

	ToolRun r = Script("-o kesto-tracker get ID of Replicant -1" + std::string(kShelf));
	EXPECT_EQ(r.status, 0) << r.out;
	EXPECT_EQ(r.out, last.out);
	r = Script("-o kesto-tracker get ID of Replicant '[-2]'" + std::string(kShelf));
	EXPECT_EQ(r.out, first.out);
	r = Script("-o kesto-tracker get Title of Window -1");
	EXPECT_EQ(r.out, "/boot/home/Desktop\n");

	// The shelf takes no range for a replicant, and says so: the range got
	// there as one.
	r = Script("kesto-tracker get ID of Replicant '[0 to 1]'" + std::string(kShelf));
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.out.find("range specifier"), std::string::npos) << r.out;
}

TEST_F(Bescript, AVerbCanBeACommandTheTargetsPropertyInfoDeclares)
{
	kesto::TestEnv env;
	kesto::ChildProcess peer;
	ASSERT_TRUE(peer.Start("tools_command_peer", {}, {"BEAPI_BACKEND=headless"}));
	ASSERT_TRUE(kesto::WaitForSignature("application/x-vnd.kesto-test-commands", 10000000))
	    << peer.Output();
	ToolRun r = run(bescript() + " -o application/x-vnd.kesto-test-commands toggle");
	EXPECT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, "true\n");
	r = run(bescript() + " -o application/x-vnd.kesto-test-commands Toggle");
	EXPECT_EQ(r.out, "false\n");
	r = run(bescript() + " application/x-vnd.kesto-test-commands Dim");
	EXPECT_EQ(r.status, 2);
	EXPECT_NE(r.err.find("unknown verb \"Dim\""), std::string::npos) << r.err;
	run(bescript() + " application/x-vnd.kesto-test-commands quit");
	int status = -1;
	EXPECT_TRUE(peer.Wait(10000000, &status));
}
