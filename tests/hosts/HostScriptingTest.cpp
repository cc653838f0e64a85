// The shelf hosts as a client sees them: each host a process of its own,
// asked through the platform's scripting protocol.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

// Both hosts, started once for the suite; every test starts from empty
// shelves (ids go on rising across tests, which is the point of ids).
class ShelfHostTest : public ::testing::TestWithParam<const HostKind*> {
protected:
	// Runs once for all the tests of this suite. The && means the second host is not started when
	// the first one fails, and sStarted carries the outcome to SetUp, where each test then fails
	// with the output of both.
	static void SetUpTestSuite()
	{
		sTrackerHost = new Host(kTracker);
		sDeskbarHost = new Host(kDeskbar);
		sStarted = sTrackerHost->Start() && sDeskbarHost->Start();
	}

	static void TearDownTestSuite()
	{
		// Deleting a Host kills its process without asking it to quit. delete on NULL does
		// nothing, so this also holds when the suite's setup never got as far as creating them.
		delete sTrackerHost;
		delete sDeskbarHost;
		sTrackerHost = sDeskbarHost = NULL;
	}

	// Empties the shelf by id before the test instead of after it, so a test that stopped halfway
	// leaves nothing behind for the next one. Ids are not reset by this, which is why tests
	// compare ids with each other and not with fixed numbers.
	void SetUp() override
	{
		// Output() gives an empty string for a host that was never started, so this message can be
		// built even when the second start was skipped.
		ASSERT_TRUE(sStarted) << sTrackerHost->Output() << sDeskbarHost->Output();
		fShelf = shelf_messenger(Kind());
		ASSERT_TRUE(fShelf.IsValid());
		// replicant_ids returns a finished list before the first deletion. Deleting while walking
		// by index would skip entries, because the indexes close up after each removal.
		for (int32 id : replicant_ids(fShelf))
			ASSERT_EQ(B_OK, delete_replicant(fShelf, id));
		ASSERT_EQ(0, count_replicants(fShelf));
	}

	const HostKind& Kind() const { return *GetParam(); }
	// Compares addresses, not contents: the parameters are pointers to the two global HostKind
	// objects, so identity is enough to pick the matching process.
	Host& HostProcess() const { return GetParam() == &kTracker ? *sTrackerHost : *sDeskbarHost; }

	// What the shelf holds, as comparable text: ids, names and archives.
	std::string Snapshot() const
	{
		// Flattened archives can hold zero bytes, so the text is built and compared as std::string
		// with its length. Equal snapshots mean the same ids in the same order with byte for byte
		// the same archives.
		std::string text;
		for (int32 id : replicant_ids(fShelf)) {
			BMessage reply = get_property_of_id(fShelf, NULL, id);
			BMessage archive;
			reply.FindMessage("result", &archive);
			ssize_t size = archive.FlattenedSize();
			// The buffer must have its full size before Flatten writes into it. A negative size is
			// an error code and gives an empty buffer instead of a huge allocation.
			std::string bytes(size > 0 ? size : 0, '\0');
			archive.Flatten(&bytes[0], size);
			text += std::to_string(id) + ":" + bytes + ";";
		}
		return text;
	}

	// Static because gtest makes a new fixture object for each test, while the two processes live
	// as long as the suite.
	static Host* sTrackerHost;
	static Host* sDeskbarHost;
	static bool sStarted;
	BMessenger fShelf;
};

Host* ShelfHostTest::sTrackerHost = NULL;
Host* ShelfHostTest::sDeskbarHost = NULL;
bool ShelfHostTest::sStarted = false;

// The shape of a refusal for something the shelf does not hold: an error code, a text for people,
// and no result. The result is looked for as int32, string and message because ID, Name and the
// whole archive answer with those three types.
void expect_not_there(const BMessage& reply)
{
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_BAD_INDEX, reply.FindInt32("error"));
	EXPECT_TRUE(reply.HasString("message"));
	EXPECT_FALSE(reply.HasInt32("result"));
	EXPECT_FALSE(reply.HasString("result"));
	EXPECT_FALSE(reply.HasMessage("result"));
}

} // namespace

TEST_P(ShelfHostTest, MessengerOfShelfIsTheShelfItself)
{
	BMessage reply;
	// The third argument hands back the raw reply, so its code and error field can be checked
	// beside the messenger taken from it.
	BMessenger shelf = shelf_messenger(Kind(), NULL, &reply);
	ASSERT_TRUE(shelf.IsValid());
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	// The team behind the messenger must be the process this suite started, not some other program
	// registered under the same signature.
	EXPECT_EQ(HostProcess().Process().Team(), shelf.Team());
	// Not the application: the shelf's own suite answers through it.
	EXPECT_NE(BMessenger(Kind().signature), shelf);
	BMessage suites(B_GET_SUPPORTED_SUITES);
	BMessage suitesReply;
	ASSERT_EQ(B_OK, send(shelf, &suites, &suitesReply));
	// The shelf's suite may stand at any place in the list, so the loop reads on until FindString
	// fails past the last entry.
	bool isShelf = false;
	const char* suite = NULL;
	for (int32 i = 0; suitesReply.FindString("suites", i, &suite) == B_OK; i++)
		isShelf = isShelf || std::string(suite) == "suite/vnd.Be-shelf";
	EXPECT_TRUE(isShelf);
	// Asked again, the same shelf.
	EXPECT_EQ(shelf, shelf_messenger(Kind()));
}

TEST_P(ShelfHostTest, IdByIndexForEachReplicantAndNoResultPastTheEnd)
{
	// The two are created one after the other with nothing between, so their ids must be
	// neighbours: if the first gets 7, the second gets 8. The first is only required to be at
	// least 1, since earlier tests on the same host have used up ids. A failed creation returns a
	// negative status and stops the test here.
	int32 first = create_replicant(fShelf, replicant_archive("one", "application/x-one"));
	int32 second = create_replicant(fShelf, replicant_archive("two", "application/x-two"));
	ASSERT_GE(first, 1);
	ASSERT_EQ(first + 1, second);

	EXPECT_EQ(first, get_property_at(fShelf, "ID", 0).FindInt32("result"));
	EXPECT_EQ(second, get_property_at(fShelf, "ID", 1).FindInt32("result"));
	// With two replicants the valid indexes are 0 and 1, so 2 is the first one past the end. Index
	// -1 must be refused as well, not counted from the end.
	expect_not_there(get_property_at(fShelf, "ID", 2));
	expect_not_there(get_property_at(fShelf, "ID", -1));
	EXPECT_EQ(2, count_replicants(fShelf));
}

TEST_P(ShelfHostTest, NameSignatureAndArchiveById)
{
	int32 id =
	    create_replicant(fShelf, replicant_archive("Clock", "application/x-vnd.kesto-clock"));
	ASSERT_GE(id, 1);

	BMessage name = get_property_of_id(fShelf, "Name", id);
	EXPECT_EQ((uint32)B_REPLY, name.what);
	EXPECT_EQ(B_OK, name.FindInt32("error"));
	EXPECT_STREQ("Clock", name.FindString("result"));

	BMessage signature = get_property_of_id(fShelf, "Signature", id);
	EXPECT_EQ(B_OK, signature.FindInt32("error"));
	EXPECT_STREQ("application/x-vnd.kesto-clock", signature.FindString("result"));

	// Asking for the ID of a replicant already named by its id must give back the same number.
	BMessage self = get_property_of_id(fShelf, "ID", id);
	EXPECT_EQ(id, self.FindInt32("result"));

	// With NULL no property specifier is added, so the request names only the replicant, and the
	// answer is its whole archive as a message.
	BMessage whole = get_property_of_id(fShelf, NULL, id);
	EXPECT_EQ(B_OK, whole.FindInt32("error"));
	BMessage archive;
	ASSERT_EQ(B_OK, whole.FindMessage("result", &archive));
	EXPECT_EQ((uint32)B_ARCHIVED_OBJECT, archive.what);
	EXPECT_STREQ("application/x-vnd.kesto-clock", archive.FindString("add_on"));
	EXPECT_STREQ("TestReplicant", archive.FindString("class"));
}

TEST_P(ShelfHostTest, DeletedIdAnswersNameWithAnError)
{
	int32 id = create_replicant(fShelf, replicant_archive("gone", "application/x-gone"));
	ASSERT_GE(id, 1);
	ASSERT_EQ(B_OK, get_property_of_id(fShelf, "Name", id).FindInt32("error"));

	// Built by hand instead of through delete_replicant, which returns only the error code; here
	// the reply's own code is checked too.
	BMessage request(B_DELETE_PROPERTY);
	BMessage specifier = id_specifier(id);
	request.AddSpecifier(&specifier);
	BMessage reply;
	ASSERT_EQ(B_OK, send(fShelf, &request, &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));

	BMessage name = get_property_of_id(fShelf, "Name", id);
	// This form of FindInt32 reports whether the field is there at all, so a reply with no error
	// field cannot pass as one that carries an error.
	int32 error = B_OK;
	ASSERT_EQ(B_OK, name.FindInt32("error", &error));
	EXPECT_NE(B_OK, error);
	expect_not_there(name);
	// The whole archive must be gone along with its properties, so the request without a property
	// is checked as well.
	expect_not_there(get_property_of_id(fShelf, NULL, id));
	EXPECT_EQ(0, count_replicants(fShelf));
}

TEST_P(ShelfHostTest, IdsStayWithTheirReplicantsWhenOthersGo)
{
	// With ids n, n+1 and n+2 for the three, deleting the middle one must leave n and n+2. The
	// next replicant then gets n+3, although n+1 is free.
	int32 a = create_replicant(fShelf, replicant_archive("a", "application/x-a"));
	int32 b = create_replicant(fShelf, replicant_archive("b", "application/x-b"));
	int32 c = create_replicant(fShelf, replicant_archive("c", "application/x-c"));
	ASSERT_GE(a, 1);
	ASSERT_EQ(B_OK, delete_replicant(fShelf, b));
	EXPECT_EQ(std::vector<int32>({a, c}), replicant_ids(fShelf));
	EXPECT_STREQ("c", get_property_of_id(fShelf, "Name", c).FindString("result"));
	// A new replicant never gets an id given out before.
	int32 d = create_replicant(fShelf, replicant_archive("d", "application/x-d"));
	EXPECT_EQ(c + 1, d);

	// Deleting by index and by name; the indexes close up.
	BMessage byIndex(B_DELETE_PROPERTY);
	// The order is now a, c, d. Index 0 removes a, after which d is removed by name, and c alone
	// remains.
	byIndex.AddSpecifier("Replicant", (int32)0);
	BMessage reply;
	ASSERT_EQ(B_OK, send(fShelf, &byIndex, &reply));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	BMessage byName(B_DELETE_PROPERTY);
	byName.AddSpecifier("Replicant", "d");
	ASSERT_EQ(B_OK, send(fShelf, &byName, &reply));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_EQ(std::vector<int32>({c}), replicant_ids(fShelf));

	// By reverse index and by name, read.
	BMessage last(B_GET_PROPERTY);
	// Specifiers are added from the inside out: first the property wanted, then the replicant it
	// belongs to. The shelf works through them from the last one added.
	last.AddSpecifier("ID");
	// AddSpecifier has no form for a reverse index, so this specifier is put together field by
	// field. Reverse indexes count from the end and start at 1, so 1 means the last replicant,
	// here the only one left.
	BMessage reverse(B_REVERSE_INDEX_SPECIFIER);
	reverse.AddInt32("index", 1);
	reverse.AddString("property", "Replicant");
	last.AddSpecifier(&reverse);
	ASSERT_EQ(B_OK, send(fShelf, &last, &reply));
	EXPECT_EQ(c, reply.FindInt32("result"));
	BMessage named(B_GET_PROPERTY);
	named.AddSpecifier("ID");
	named.AddSpecifier("Replicant", "c");
	ASSERT_EQ(B_OK, send(fShelf, &named, &reply));
	EXPECT_EQ(c, reply.FindInt32("result"));
}

TEST_P(ShelfHostTest, RequestsThroughTheApplicationReachTheShelf)
{
	// The full path from window to shelf goes in the request because the receiver is the
	// application, which has to pass it down to the shelf. Requests sent to fShelf need only the
	// last part of that path.
	BMessage create = shelf_request(B_CREATE_PROPERTY, "Replicant", Kind());
	BMessage archive = replicant_archive("via app", "application/x-app");
	create.AddMessage("data", &archive);
	create.AddPoint("location", BPoint(50, 60));
	BMessage reply;
	ASSERT_EQ(B_OK, send(BMessenger(Kind().signature), &create, &reply));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	int32 id = reply.FindInt32("id");
	EXPECT_GE(id, 1);

	// SetUp left the shelf empty, so a count of 1 shows that the creation and the count, both
	// routed through the application, reached the same shelf.
	BMessage count = shelf_request(B_COUNT_PROPERTIES, "Replicant", Kind());
	ASSERT_EQ(B_OK, send(BMessenger(Kind().signature), &count, &reply));
	EXPECT_EQ(1, reply.FindInt32("result"));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
}

// Asked through the application, a window and a view inside it describe
// themselves: the application hands the request on rather than answer it.
TEST_P(ShelfHostTest, SuitesOfAWindowAndItsViewComeFromThemThroughTheApplication)
{
	// The first suite in the answer tells who answered: the window when only a window is
	// specified, the view when a view inside it is specified too.
	struct {
		const char* view;
		const char* firstSuite;
	} cases[] = {{NULL, "suite/vnd.Be-window"}, {Kind().view, "suite/vnd.Be-view"}};
	for (const auto& c : cases) {
		BMessage request(B_GET_SUPPORTED_SUITES);
		// The view goes in before the window, as the outermost specifier is added last. With NULL
		// the window is the final target.
		if (c.view != NULL)
			request.AddSpecifier("View", c.view);
		request.AddSpecifier("Window", (int32)0);
		BMessage reply;
		ASSERT_EQ(B_OK, send(BMessenger(Kind().signature), &request, &reply));
		SCOPED_TRACE(c.firstSuite);
		EXPECT_EQ((uint32)B_REPLY, reply.what);
		EXPECT_STREQ(c.firstSuite, reply.FindString("suites"));
		// GetInfo gives the number of values under a name. Each suite name must come with its own
		// table in "messages", so both counts have to agree.
		type_code type;
		int32 suites = 0, tables = 0;
		reply.GetInfo("suites", &type, &suites);
		reply.GetInfo("messages", &type, &tables);
		EXPECT_EQ(suites, tables);
		// Reads the whole list, not just its first entry, so that an application suite further
		// down would be noticed as well.
		bool application = false;
		const char* suite;
		for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++)
			application = application || strcmp(suite, "suite/vnd.Be-application") == 0;
		EXPECT_FALSE(application) << "the application answered in the window's place";
	}
}

TEST_P(ShelfHostTest, ArchiveDroppedOnTheViewBecomesAReplicant)
{
	// The archive is itself the message sent, as in a real drop, not the "data" of a create
	// request. The two specifiers only steer it from the application through the window to the
	// view.
	BMessage drop = replicant_archive("dropped", "application/x-dropped");
	drop.AddSpecifier("View", Kind().view);
	drop.AddSpecifier("Window", Kind().window);
	BMessage reply;
	ASSERT_EQ(B_OK, send(BMessenger(Kind().signature), &drop, &reply));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	int32 id = -1;
	ASSERT_EQ(B_OK, reply.FindInt32("id", &id));
	EXPECT_EQ(std::vector<int32>({id}), replicant_ids(fShelf));
	BMessage stored;
	ASSERT_EQ(B_OK, get_property_of_id(fShelf, NULL, id).FindMessage("result", &stored));
	// The specifiers were added to the same message that becomes the replicant's archive. They
	// must be taken out before it is stored, or the delivery path would be kept with the
	// replicant.
	EXPECT_FALSE(stored.HasMessage("specifiers"));
	EXPECT_STREQ("dropped", stored.FindString("_name"));
}

TEST_P(ShelfHostTest, WindowOfAnotherTitleIsNotFound)
{
	// The reply is asked for as well, because an invalid messenger alone does not tell a refusal
	// from a failed send.
	BMessage reply;
	BMessenger shelf = shelf_messenger(Kind(), "Nobody's Desktop", &reply);
	EXPECT_FALSE(shelf.IsValid());
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_NAME_NOT_FOUND, reply.FindInt32("error"));
	EXPECT_TRUE(reply.HasString("message"));
	EXPECT_FALSE(reply.HasMessenger("result"));
	// The desktop window's title here is "/boot/home/Desktop", and "Desktop" must not match as a
	// part of it. Host::Start tries both titles, so it would not notice which one is in use.
	if (&Kind() == &kTracker) {
		// The short title is not the one this Desktop has.
		EXPECT_FALSE(shelf_messenger(Kind(), "Desktop", &reply).IsValid());
		EXPECT_EQ(B_NAME_NOT_FOUND, reply.FindInt32("error"));
	}
}

TEST_P(ShelfHostTest, BadRequestsGetErrorRepliesAndLeaveTheShelfAsItWas)
{
	// One replicant has a signature and the other has none, so the snapshot covers both forms of
	// archive.
	ASSERT_GE(create_replicant(fShelf, replicant_archive("keep", "application/x-keep")), 1);
	ASSERT_GE(create_replicant(fShelf, replicant_archive("also", NULL)), 1);
	std::string before = Snapshot();
	int32 someId = replicant_ids(fShelf).front();

	// Each request comes from a function, so it is built afresh just before it is sent. Some of
	// the functions use someId, taken after the replicants were created.
	struct Case {
		const char* what;
		std::function<BMessage()> make;
		status_t error;
	};
	// Three errors are told apart. A property or a form of specifier that the shelf does not take
	// gives B_BAD_SCRIPT_SYNTAX, a well-formed request for an id that is absent gives B_BAD_INDEX,
	// and a creation or drop without a usable archive gives B_BAD_VALUE.
	const std::vector<Case> cases = {
	    {"unknown property of the shelf",
	     [] {
		     BMessage m(B_GET_PROPERTY);
		     m.AddSpecifier("Colour");
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"unknown property below a replicant",
	     [&] {
		     BMessage m(B_GET_PROPERTY);
		     m.AddSpecifier("Colour");
		     BMessage s = id_specifier(someId);
		     m.AddSpecifier(&s);
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"count by index",
	     [] {
		     BMessage m(B_COUNT_PROPERTIES);
		     // Counting takes the bare property name. Index 0 does exist here, so the refusal is
		     // due to the form of the specifier.
		     m.AddSpecifier("Replicant", (int32)0);
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"delete a range",
	     [] {
		     BMessage m(B_DELETE_PROPERTY);
		     // Index 0 with a range of 2 covers just the two replicants present. Nothing is out of
		     // range, and still neither of them may be deleted.
		     m.AddSpecifier("Replicant", (int32)0, (int32)2);
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"set a replicant's name",
	     [&] {
		     // Name can be read from a replicant but not set. The snapshot taken after the request
		     // would show a changed name.
		     BMessage m(B_SET_PROPERTY);
		     m.AddSpecifier("Name");
		     BMessage s = id_specifier(someId);
		     m.AddSpecifier(&s);
		     m.AddString("data", "renamed");
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"id specifier without an id",
	     [] {
		     BMessage m(B_DELETE_PROPERTY);
		     // Built by hand because id_specifier puts an id in each specifier it makes.
		     BMessage s(B_ID_SPECIFIER);
		     s.AddString("property", "Replicant");
		     m.AddSpecifier(&s);
		     return m;
	     },
	     B_BAD_SCRIPT_SYNTAX},
	    {"delete an id that is not there",
	     [] {
		     BMessage m(B_DELETE_PROPERTY);
		     // The request is well formed and only the id is unknown, so the error differs from
		     // that of the malformed specifier before it.
		     BMessage s = id_specifier(987654);
		     m.AddSpecifier(&s);
		     return m;
	     },
	     B_BAD_INDEX},
	    {"create without data",
	     [] {
		     BMessage m(B_CREATE_PROPERTY);
		     m.AddSpecifier("Replicant");
		     return m;
	     },
	     B_BAD_VALUE},
	    {"create from a string",
	     [] {
		     BMessage m(B_CREATE_PROPERTY);
		     m.AddSpecifier("Replicant");
		     m.AddString("data", "a clock, please");
		     return m;
	     },
	     B_BAD_VALUE},
	    {"create from a message that is no archive",
	     [] {
		     BMessage m(B_CREATE_PROPERTY);
		     m.AddSpecifier("Replicant");
		     // "class" is present but holds a number where an archive has a string, so checking
		     // for the field's name alone would not be enough.
		     BMessage data('junk');
		     data.AddInt32("class", 7);
		     m.AddMessage("data", &data);
		     return m;
	     },
	     B_BAD_VALUE},
	    {"drop a message that is no archive",
	     [] {
		     // Here the message code is the right one for an archive and the class is missing. It
		     // goes straight to the shelf as a drop, without a create request around it.
		     BMessage m(B_ARCHIVED_OBJECT);
		     m.AddString("_name", "no class");
		     return m;
	     },
	     B_BAD_VALUE},
	};
	// The snapshot is compared after each request and not once at the end, so SCOPED_TRACE names
	// the very request that changed the shelf.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMessage request = c.make();
		BMessage reply;
		ASSERT_EQ(B_OK, send(fShelf, &request, &reply));
		EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
		EXPECT_EQ(c.error, reply.FindInt32("error"));
		EXPECT_TRUE(reply.HasString("message"));
		EXPECT_EQ(before, Snapshot());
	}
	// The host is still there and answers as before.
	EXPECT_TRUE(HostProcess().IsRunning());
	EXPECT_EQ(2, count_replicants(fShelf));
}

// The parameters are the addresses of the two global kinds, which is what lets HostProcess and the
// naming function compare pointers.
INSTANTIATE_TEST_SUITE_P(BothHosts, ShelfHostTest, ::testing::Values(&kTracker, &kDeskbar),
                         [](const ::testing::TestParamInfo<const HostKind*>& info) {
	                         // Gives the tests readable endings; without it gtest would number
	                         // them 0 and 1. Only letters, digits and underscores may appear in
	                         // such a name.
	                         return std::string(info.param == &kTracker ? "Desktop" : "Deskbar");
                         });
