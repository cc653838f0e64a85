// Two real processes: requests and replies through the roster and the wire.
#include <Application.h>
#include <Handler.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <PropertyInfo.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include "MessageKeeper.h"
#include "TestEnv.h"
#include "app/private/AppRoster.h"
#include "app/private/MessengerPrivate.h"
#include "app/private/TeamLink.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

const bigtime_t kStartDeadline = 30000000;
const char* kPeerSignature = "application/x-vnd.kesto-test-peer";
const char* kSingleSignature = "application/x-vnd.kesto-test-single";

// One runtime directory and one running peer for the whole suite.
class IpcTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sEnv = new kesto::TestEnv;
		sPeer = new kesto::ChildProcess;
		ASSERT_TRUE(sPeer->Start("ipc_peer", {kPeerSignature}));
		ASSERT_TRUE(kesto::WaitForSignature(kPeerSignature, kStartDeadline)) << sPeer->Output();
	}

	static void TearDownTestSuite()
	{
		delete sPeer;
		sPeer = NULL;
		delete sEnv;
		sEnv = NULL;
	}

	// A private peer the test may kill.
	std::unique_ptr<kesto::ChildProcess> StartPeer(const char* signature)
	{
		std::unique_ptr<kesto::ChildProcess> peer(new kesto::ChildProcess);
		EXPECT_TRUE(peer->Start("ipc_peer", {signature}));
		EXPECT_TRUE(kesto::WaitForSignature(signature, kStartDeadline)) << peer->Output();
		return peer;
	}

	// A looper the peer starts beside its application ('side'); invalid
	// when it did not answer.
	static BMessenger SideLooper()
	{
		BMessage reply;
		BMessenger looper;
		if (BMessenger(kPeerSignature).SendMessage('side', &reply) == B_OK)
			reply.FindMessenger("looper", &looper);
		return looper;
	}

	static kesto::TestEnv* sEnv;
	static kesto::ChildProcess* sPeer;
};

kesto::TestEnv* IpcTest::sEnv = NULL;
kesto::ChildProcess* IpcTest::sPeer = NULL;

TEST_F(IpcTest, RequestWithReplyThroughMessengerMadeFromSignature)
{
	status_t status;
	BMessenger messenger(kPeerSignature, -1, &status);
	ASSERT_EQ(B_OK, status);
	ASSERT_TRUE(messenger.IsValid());
	EXPECT_FALSE(messenger.IsTargetLocal());
	EXPECT_EQ(sPeer->Team(), messenger.Team());

	BMessage request('ping');
	request.AddString("text", "hello over there");
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ((int32)sPeer->Pid(), reply.FindInt32("pid"));
	EXPECT_STREQ("hello over there", reply.FindString("text"));
	EXPECT_TRUE(reply.FindBool("remote"));
	EXPECT_TRUE(reply.FindBool("waiting"));
	// The request is ours still, unchanged.
	EXPECT_STREQ("hello over there", request.FindString("text"));
	EXPECT_FALSE(request.WasDelivered());
}

// An observer here watches the peer application through a messenger; the
// notice crosses back with the platform's fields.
TEST_F(IpcTest, ObserverInAnotherTeamGetsTheNotices)
{
	BMessenger peer(kPeerSignature);
	ASSERT_TRUE(peer.IsValid());
	BLooper* looper = new BLooper("observer");
	kesto::MessageKeeper* catcher = new kesto::MessageKeeper("catcher", B_OBSERVER_NOTICE_CHANGE);
	looper->AddHandler(catcher);
	looper->Run();

	ASSERT_EQ(B_OK, catcher->StartWatching(peer, 'chng'));
	BMessage notify('ntfy');
	notify.AddInt32("what", 'othr');
	BMessage reply;
	// The watch request went first on the same connection: it is in place.
	ASSERT_EQ(B_OK, peer.SendMessage(&notify, &reply));
	EXPECT_TRUE(reply.FindBool("watched"));
	notify.ReplaceInt32("what", 'chng');
	ASSERT_EQ(B_OK, peer.SendMessage(&notify, &reply));
	ASSERT_TRUE(kesto::WaitFor([&] { return catcher->Messages().size() >= 1; }, kStartDeadline));
	std::vector<BMessage> notices = catcher->Messages();
	ASSERT_EQ(1u, notices.size()); // 'othr' was not watched
	EXPECT_EQ((int32)'chng', notices[0].FindInt32(B_OBSERVE_WHAT_CHANGE));
	EXPECT_EQ((int32)'nwht', notices[0].FindInt32(B_OBSERVE_ORIGINAL_WHAT));
	EXPECT_STREQ("from the peer", notices[0].FindString("detail"));

	ASSERT_EQ(B_OK, catcher->StopWatchingAll(peer));
	ASSERT_EQ(B_OK, peer.SendMessage(&notify, &reply));
	EXPECT_FALSE(reply.FindBool("watched"));

	looper->Lock();
	looper->RemoveHandler(catcher);
	looper->Quit();
	delete catcher;
}

TEST_F(IpcTest, ManyRequestsOnOneMessengerEachGetTheirOwnReply)
{
	BMessenger messenger(kPeerSignature);
	for (int i = 0; i < 200; i++) {
		BMessage request('ping');
		request.AddString("text", std::to_string(i).c_str());
		BMessage reply;
		ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply));
		ASSERT_STREQ(std::to_string(i).c_str(), reply.FindString("text"));
	}
}

// A send reads the caller's message and writes nothing into it: one request
// sent at once by two threads, to two loopers of the peer, has each thread
// hear its own looper's answer every time.
TEST_F(IpcTest, OneMessageSentFromTwoThreadsToTwoTargetsGetsEachItsOwnReply)
{
	BMessenger app(kPeerSignature);
	BMessenger looper = SideLooper();
	ASSERT_TRUE(looper.IsValid());

	BMessage ping('ping');
	ping.AddString("text", "shared");
	BMessage* shared = &ping;
	const int kSends = 20000;
	// A send that lost its reply fails instead of waiting for ever.
	const bigtime_t kWait = 5000000;
	auto sendAll = [shared](BMessenger target, bool side) {
		int wrong = 0;
		for (int i = 0; i < kSends; i++) {
			BMessage reply;
			if (target.SendMessage(shared, &reply, kWait, kWait) != B_OK || reply.what != B_REPLY ||
			    reply.HasBool("side") != side)
				wrong++;
		}
		return wrong;
	};
	std::future<int> toLooper = std::async(std::launch::async, sendAll, looper, true);
	int wrongFromApp = sendAll(app, false);
	EXPECT_EQ(0, wrongFromApp);
	EXPECT_EQ(0, toLooper.get());
	BMessage answer;
	EXPECT_EQ(B_OK, looper.SendMessage(B_QUIT_REQUESTED, &answer));
	EXPECT_FALSE(ping.WasDelivered());
	EXPECT_STREQ("shared", ping.FindString("text"));
}

// Replies that come at once and replies that come after the waiter has
// gone to sleep, one after another on one connection, each reach the request
// they answer.
TEST_F(IpcTest, RepliesSoonerAndLaterEachReachTheirRequest)
{
	BMessenger messenger(kPeerSignature);
	const bigtime_t delays[] = {0, 2000, 0, 50};
	for (bigtime_t delay : delays) {
		for (int i = 0; i < 12; i++) {
			BMessage slow('slow');
			slow.AddInt64("delay", delay);
			BMessage reply;
			ASSERT_EQ(B_OK, messenger.SendMessage(&slow, &reply)) << "delay " << delay;
			EXPECT_EQ((uint32)B_REPLY, reply.what);

			BMessage ping('ping');
			std::string text = std::to_string(delay) + "/" + std::to_string(i);
			ping.AddString("text", text.c_str());
			ASSERT_EQ(B_OK, messenger.SendMessage(&ping, &reply));
			ASSERT_STREQ(text.c_str(), reply.FindString("text"));
		}
	}
}

// A looper reads the connections its requests come on; when it quits, what
// still comes on them is answered for it: its port is gone.
TEST_F(IpcTest, LooperThatQuitStillHasItsRequestsAnsweredBadPort)
{
	BMessenger app(kPeerSignature);
	BMessenger looper = SideLooper();
	ASSERT_TRUE(looper.IsValid());
	BMessage reply;
	for (int i = 0; i < 3; i++) {
		ASSERT_EQ(B_OK, looper.SendMessage('ping', &reply));
		EXPECT_TRUE(reply.FindBool("side"));
	}
	ASSERT_EQ(B_OK, looper.SendMessage(B_QUIT_REQUESTED, &reply));
	EXPECT_TRUE(reply.FindBool("result"));

	// A request that reaches the port before it closes hears B_NO_REPLY;
	// once it is closed, every send fails.
	status_t first = looper.SendMessage('ping', &reply);
	EXPECT_TRUE(first == B_BAD_PORT_ID || (first == B_OK && reply.what == B_NO_REPLY)) << first;
	EXPECT_EQ(B_BAD_PORT_ID, looper.SendMessage('ping', &reply));
	EXPECT_EQ(B_BAD_PORT_ID, looper.SendMessage('ping'));
	// The application goes on answering on its own connections.
	BMessage ping('ping');
	ping.AddString("text", "after");
	ASSERT_EQ(B_OK, app.SendMessage(&ping, &reply));
	EXPECT_STREQ("after", reply.FindString("text"));
}

TEST_F(IpcTest, SpecifiersAreResolvedDownTwoLevels)
{
	BMessenger messenger(kPeerSignature);
	struct {
		const char* box;
		int32 item;
		uint32 what;
		int32 error;
		const char* result;
	} cases[] = {
	    {"left", 0, B_REPLY, B_OK, "left/0"},
	    {"right", 2, B_REPLY, B_OK, "right/2"},
	    {"right", 3, B_MESSAGE_NOT_UNDERSTOOD, B_BAD_INDEX, NULL},
	    {"middle", 0, B_MESSAGE_NOT_UNDERSTOOD, B_NAME_NOT_FOUND, NULL},
	};
	for (auto& c : cases) {
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Value");
		request.AddSpecifier("Item", c.item);
		request.AddSpecifier("Box", c.box);
		BMessage reply;
		ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply)) << c.box;
		EXPECT_EQ(c.what, reply.what) << c.box << " " << c.item;
		EXPECT_EQ(c.error, reply.FindInt32("error")) << c.box << " " << c.item;
		if (c.result != NULL)
			EXPECT_STREQ(c.result, reply.FindString("result"));
		else {
			EXPECT_FALSE(reply.HasString("result"));
			EXPECT_TRUE(reply.HasString("message"));
		}
	}
}

TEST_F(IpcTest, MessengerPropertyReachesTheObjectItNames)
{
	BMessenger app(kPeerSignature);
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Item", 1);
	request.AddSpecifier("Box", "left");
	BMessage reply;
	ASSERT_EQ(B_OK, app.SendMessage(&request, &reply));
	BMessenger item;
	ASSERT_EQ(B_OK, reply.FindMessenger("result", &item));
	EXPECT_TRUE(item.IsValid());
	EXPECT_EQ(sPeer->Team(), item.Team());
	EXPECT_FALSE(item == app);

	BMessage name(B_GET_PROPERTY);
	name.AddSpecifier("InternalName");
	BMessage answer;
	ASSERT_EQ(B_OK, item.SendMessage(&name, &answer));
	EXPECT_STREQ("left/1", answer.FindString("result"));
}

TEST_F(IpcTest, UnknownPropertyIsNotUnderstoodWithErrorAndMessage)
{
	BMessenger messenger(kPeerSignature);
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Colour");
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply));
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_BAD_SCRIPT_SYNTAX, reply.FindInt32("error"));
	EXPECT_TRUE(reply.HasString("message"));
}

TEST_F(IpcTest, MessageDroppedByTheReceiverAnswersNoReply)
{
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(kPeerSignature).SendMessage('drop', &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
}

TEST_F(IpcTest, SecondReplyToOneRequestIsDuplicate)
{
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(kPeerSignature).SendMessage('rtwo', &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	ASSERT_TRUE(
	    kesto::WaitFor([&] { return sPeer->Output().find("second reply:") != std::string::npos; },
	                   kStartDeadline));
	char expected[64];
	snprintf(expected, sizeof(expected), "second reply: 0x%08x", (unsigned)B_DUPLICATE_REPLY);
	EXPECT_NE(std::string::npos, sPeer->Output().find(expected)) << sPeer->Output();
}

TEST_F(IpcTest, ReplyTimeoutEndsTheWaitAndTheMessengerStillWorks)
{
	BMessenger messenger(kPeerSignature);
	BMessage slow('slow');
	slow.AddInt64("delay", 1000000);
	BMessage reply;
	EXPECT_EQ(B_TIMED_OUT, messenger.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT, 50000));
	BMessage ping('ping');
	ping.AddString("text", "after");
	ASSERT_EQ(B_OK, messenger.SendMessage(&ping, &reply));
	EXPECT_STREQ("after", reply.FindString("text"));
}

TEST_F(IpcTest, AsynchronousSendIsDeliveredOrFails)
{
	BMessenger messenger(kPeerSignature);
	EXPECT_EQ(B_OK, messenger.SendMessage('drop'));
	// A port that does not exist in a live team.
	BMessenger nowhere = messenger;
	BMessenger::Private(nowhere).SetTo(messenger.Team(), 1, -2, true);
	EXPECT_EQ(B_BAD_PORT_ID, nowhere.SendMessage('drop'));
	BMessage reply;
	EXPECT_EQ(B_BAD_PORT_ID, nowhere.SendMessage('ping', &reply));
}

// A looper of the peer with room for two messages, kept busy ('gate'):
// what is sent to it waits in its port as long as there is room, and then
// the delivery timeout says what a send does, as in one team. A send
// bounded by a timeout is read at once by the peer, however busy the
// looper it goes to.
TEST_F(IpcTest, SendsToALooperInAnotherTeamAreHeldToItsPortCapacity)
{
	BMessenger app(kPeerSignature);
	BMessage reply;
	ASSERT_EQ(B_OK, app.SendMessage('narw', &reply));
	BMessenger narrow;
	ASSERT_EQ(B_OK, reply.FindMessenger("looper", &narrow));
	ASSERT_EQ(B_OK, narrow.SendMessage('gate', &reply));

	BMessage fill('fill');
	EXPECT_EQ(B_OK, narrow.SendMessage(&fill, (BHandler*)NULL, 0));
	EXPECT_EQ(B_OK, narrow.SendMessage(&fill, (BHandler*)NULL, 100000));
	// Full now.
	EXPECT_EQ(B_WOULD_BLOCK, narrow.SendMessage(&fill, (BHandler*)NULL, 0));
	EXPECT_EQ(B_TIMED_OUT, narrow.SendMessage(&fill, (BHandler*)NULL, 50000));
	// (A request let in would wait for the gate: the reply's timeout only
	// keeps a failure from hanging.)
	EXPECT_EQ(B_WOULD_BLOCK, narrow.SendMessage(&fill, &reply, 0, kStartDeadline));
	EXPECT_EQ(B_TIMED_OUT, narrow.SendMessage(&fill, &reply, 50000, kStartDeadline));

	// Without a timeout, a send waits for room: one without a reply and one
	// with, each on a thread of its own.
	std::atomic<bool> opened{false};
	auto post = std::async(std::launch::async, [&] {
		status_t status = narrow.SendMessage(&fill);
		return status == B_OK && opened.load() ? B_OK : status == B_OK ? B_ERROR : status;
	});
	auto request = std::async(std::launch::async, [&] {
		BMessage answer;
		status_t status = narrow.SendMessage(&fill, &answer);
		if (status == B_OK && !opened.load())
			return (int32)-1;
		return status == B_OK ? answer.FindInt32("fills") : (int32)-2;
	});
	// The peer's other looper still answers meanwhile.
	BMessage ping('ping');
	ASSERT_EQ(B_OK, app.SendMessage(&ping, &reply));
	EXPECT_NE(std::future_status::ready, post.wait_for(std::chrono::seconds(0)));
	EXPECT_NE(std::future_status::ready, request.wait_for(std::chrono::seconds(0)));

	opened = true;
	ASSERT_EQ(B_OK, app.SendMessage('open', &reply));
	EXPECT_EQ(B_OK, post.get()) << "a send was delivered to a full port (B_ERROR) or failed";
	int32 fills = request.get();
	EXPECT_GE(fills, 3) << "delivered to a full port (-1) or failed (-2)";
	EXPECT_LE(fills, 4);
	// Every fill that was let in is there, and no other.
	ASSERT_EQ(B_OK, narrow.SendMessage(&fill, &reply));
	EXPECT_EQ(5, reply.FindInt32("fills"));
}

TEST_F(IpcTest, KilledPeerEndsAWaitingSendWithAnError)
{
	const char* signature = "application/x-vnd.kesto-test-victim";
	std::unique_ptr<kesto::ChildProcess> victim = StartPeer(signature);
	BMessenger messenger(signature);
	ASSERT_TRUE(messenger.IsValid());
	auto send = std::async(std::launch::async, [messenger] {
		BMessage reply;
		return messenger.SendMessage('hold', &reply);
	});
	ASSERT_TRUE(kesto::WaitFor(
	    [&] { return victim->Output().find("holding") != std::string::npos; }, kStartDeadline));
	victim->Kill();
	ASSERT_EQ(std::future_status::ready, send.wait_for(std::chrono::seconds(30)))
	    << "the send is still waiting on a dead team";
	EXPECT_EQ(B_BAD_PORT_ID, send.get());
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_FALSE(BMessenger(signature).IsValid());
}

TEST_F(IpcTest, StaleRosterEntriesAreIgnoredAndRemoved)
{
	// A process that has ended, and one that lives but started at another time.
	kesto::ChildProcess gone;
	ASSERT_TRUE(gone.Start("/bin/true"));
	ASSERT_TRUE(gone.Wait(kStartDeadline));
	struct {
		team_id team;
		uint64 start;
	} stale[] = {
	    {gone.Team(), 12345},
	    {current_team(), BPrivate::process_start_time(current_team()) + 7},
	};
	const char* signature = "application/x-vnd.kesto-test-stale";
	for (auto& s : stale) {
		std::string path = sEnv->RuntimeDir() + "/roster/" + std::to_string(s.team);
		std::ofstream entry(path);
		entry << "team=" << s.team << "\nstart=" << s.start << "\nsignature=" << signature
		      << "\nflags=1\npath=/bin/true\nport=77\nlock=\n";
		entry.close();
		ASSERT_EQ(0, access(path.c_str(), F_OK));

		status_t status;
		BMessenger messenger(signature, -1, &status);
		EXPECT_FALSE(messenger.IsValid());
		EXPECT_EQ(B_BAD_VALUE, status);
		EXPECT_FALSE(be_roster->IsRunning(signature));
		EXPECT_NE(0, access(path.c_str(), F_OK)) << "stale entry left behind";
	}
	// The live peer is still found.
	EXPECT_TRUE(be_roster->IsRunning(kPeerSignature));
	EXPECT_EQ(sPeer->Team(), be_roster->TeamFor(kPeerSignature));
}

TEST_F(IpcTest, SignatureNotRunningGivesAnInvalidMessenger)
{
	status_t status;
	BMessenger messenger("application/x-vnd.kesto-nobody-home", -1, &status);
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(B_BAD_VALUE, status);
	BMessage reply;
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('ping', &reply));

	BMessenger wrongTeam(kPeerSignature, current_team(), &status);
	EXPECT_FALSE(wrongTeam.IsValid());
	EXPECT_NE(B_OK, status);
}

TEST_F(IpcTest, SecondSingleLaunchHandsItsArgumentsToTheRunningInstance)
{
	kesto::ChildProcess first;
	ASSERT_TRUE(first.Start("ipc_single_peer"));
	ASSERT_TRUE(kesto::WaitForSignature(kSingleSignature, kStartDeadline)) << first.Output();
	ASSERT_TRUE(kesto::WaitFor([&] { return first.Output().find("ready") != std::string::npos; },
	                           kStartDeadline));

	kesto::ChildProcess second;
	ASSERT_TRUE(second.Start("ipc_single_peer", {"alpha", "beta"}));
	int status = -1;
	ASSERT_TRUE(second.Wait(kStartDeadline, &status)) << "the second instance kept running";
	EXPECT_EQ(0, status) << second.Output();

	kesto::ChildProcess third;
	ASSERT_TRUE(third.Start("ipc_single_peer"));
	ASSERT_TRUE(third.Wait(kStartDeadline, &status));
	EXPECT_EQ(0, status) << third.Output();

	BMessenger messenger(kSingleSignature);
	EXPECT_EQ(first.Team(), messenger.Team());
	BMessage reply;
	ASSERT_TRUE(kesto::WaitFor(
	    [&] {
		    reply.MakeEmpty();
		    return messenger.SendMessage('args', &reply) == B_OK &&
		           reply.FindInt32("relaunch_count") >= 1;
	    },
	    kStartDeadline));
	EXPECT_EQ(1, reply.FindInt32("argv_count"));
	EXPECT_EQ(1, reply.FindInt32("relaunch_count"));
	EXPECT_STREQ("alpha", reply.FindString("argv", 1));
	EXPECT_STREQ("beta", reply.FindString("argv", 2));
	BList teams;
	be_roster->GetAppList(kSingleSignature, &teams);
	EXPECT_EQ(1, teams.CountItems());
}

TEST_F(IpcTest, ClientRunningAsAnotherUserIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to run a client as another user (setpriv)";
	if (access("/usr/bin/setpriv", X_OK) != 0)
		GTEST_SKIP() << "setpriv is not installed";

	// The runtime directory keeps other users out; to see that the listener
	// refuses them by itself, the socket is made reachable through a link
	// in a directory of their own.
	std::string socket;
	ASSERT_EQ(B_OK, BPrivate::team_socket_path(sPeer->Team(), &socket));
	char pattern[] = "/tmp/kesto-other-user-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string dir = pattern;
	ASSERT_EQ(0, chmod(dir.c_str(), 0755));
	std::string link = dir + "/peer.sock";
	ASSERT_EQ(0, ::link(socket.c_str(), link.c_str())) << strerror(errno);
	ASSERT_EQ(0, chmod(link.c_str(), 0666));

	BPrivate::RosterEntry entry;
	ASSERT_EQ(B_OK, BPrivate::find_app(kPeerSignature, -1, &entry));
	std::string port = std::to_string(entry.port);

	// The same request from our own user is answered...
	kesto::ChildProcess same;
	ASSERT_TRUE(same.Start("ipc_raw_client", {link, port}));
	int status = -1;
	ASSERT_TRUE(same.Wait(kStartDeadline, &status));
	EXPECT_EQ(1, status) << same.Output();

	// ...and from another user's process the connection is closed unread.
	kesto::ChildProcess other;
	ASSERT_TRUE(
	    other.Start("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
	                                     kesto::binary_path("ipc_raw_client"), link, port}));
	ASSERT_TRUE(other.Wait(kStartDeadline, &status));
	EXPECT_EQ(0, status) << other.Output();

	chmod(socket.c_str(), 0600);
	kesto::remove_tree(dir);
	EXPECT_TRUE(BMessenger(kPeerSignature).IsValid());
}

TEST(RuntimeDirectory, DirectoryOpenToOthersIsRefused)
{
	kesto::TestEnv env;
	ASSERT_EQ(0, chmod(env.RuntimeDir().c_str(), 0755));
	std::string path;
	EXPECT_EQ(B_NOT_ALLOWED, BPrivate::team_socket_path(current_team(), &path));
	ASSERT_EQ(0, chmod(env.RuntimeDir().c_str(), 0700));
	EXPECT_EQ(B_OK, BPrivate::team_socket_path(current_team(), &path));
}

TEST(RuntimeDirectory, DirectoryOfAnotherOwnerIsRefused)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to make a directory owned by someone else";
	kesto::TestEnv env;
	ASSERT_EQ(0, chown(env.RuntimeDir().c_str(), 65534, 65534));
	std::string path;
	EXPECT_EQ(B_NOT_ALLOWED, BPrivate::team_socket_path(current_team(), &path));
	ASSERT_EQ(0, chown(env.RuntimeDir().c_str(), 0, 0));
}

} // namespace

namespace {

BMessage ask_peer(BMessenger& peer, uint32 what, std::vector<BMessage> specifiers)
{
	BMessage request(what);
	for (BMessage& specifier : specifiers)
		request.AddSpecifier(&specifier);
	BMessage reply;
	EXPECT_EQ(B_OK, peer.SendMessage(&request, &reply));
	return reply;
}

BMessage property_specifier(const char* property, int32 form = B_DIRECT_SPECIFIER, int32 value = 0,
                            const char* name = NULL)
{
	BMessage specifier(form);
	specifier.AddString("property", property);
	if (form == B_INDEX_SPECIFIER || form == B_REVERSE_INDEX_SPECIFIER)
		specifier.AddInt32("index", value);
	else if (form == B_ID_SPECIFIER)
		specifier.AddInt32("id", value);
	else if (form == B_NAME_SPECIFIER)
		specifier.AddString("name", name);
	return specifier;
}

TEST_F(IpcTest, ApplicationSuiteListsAndReachesItsLoopers)
{
	const char* signature = "application/x-vnd.kesto-test-loopers";
	std::unique_ptr<kesto::ChildProcess> peer = StartPeer(signature);
	BMessenger app(signature);
	ASSERT_TRUE(app.IsValid());
	BMessage reply = ask_peer(app, B_COUNT_PROPERTIES, {property_specifier("Looper")});
	EXPECT_EQ(1, reply.FindInt32("result"));
	BMessage side;
	ASSERT_EQ(B_OK, app.SendMessage('side', &side));
	reply = ask_peer(app, B_COUNT_PROPERTIES, {property_specifier("Looper")});
	EXPECT_EQ(2, reply.FindInt32("result"));

	// Messengers to every looper, and to every window (none here).
	reply = ask_peer(app, B_GET_PROPERTY, {property_specifier("Loopers")});
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	BMessenger looper;
	ASSERT_EQ(B_OK, reply.FindMessenger("result", 1, &looper));
	BMessenger sideLooper;
	ASSERT_EQ(B_OK, side.FindMessenger("looper", &sideLooper));
	EXPECT_EQ(sideLooper, looper);
	EXPECT_EQ(app.Team(), looper.Team());
	reply = ask_peer(app, B_GET_PROPERTY, {property_specifier("Windows")});
	EXPECT_EQ(B_REPLY, reply.what);
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_FALSE(reply.HasMessenger("result"));

	struct {
		BMessage looper;
		uint32 what;
		status_t error;
		const char* name;
	} cases[] = {
	    {property_specifier("Looper", B_INDEX_SPECIFIER, 1), B_REPLY, B_OK, "side looper"},
	    {property_specifier("Looper", B_REVERSE_INDEX_SPECIFIER, 1), B_REPLY, B_OK, "side looper"},
	    {property_specifier("Looper", B_NAME_SPECIFIER, 0, "side looper"), B_REPLY, B_OK,
	     "side looper"},
	    // The application runs on the team's first thread, whose id is the team's.
	    {property_specifier("Looper", B_ID_SPECIFIER, (int32)peer->Pid()), B_REPLY, B_OK, NULL},
	    {property_specifier("Looper", B_INDEX_SPECIFIER, 0), B_REPLY, B_OK, NULL},
	    {property_specifier("Looper", B_INDEX_SPECIFIER, 2), B_MESSAGE_NOT_UNDERSTOOD, B_BAD_INDEX,
	     NULL},
	    {property_specifier("Looper", B_ID_SPECIFIER, 1), B_MESSAGE_NOT_UNDERSTOOD, B_BAD_INDEX,
	     NULL},
	    {property_specifier("Looper", B_NAME_SPECIFIER, 0, "nope"), B_MESSAGE_NOT_UNDERSTOOD,
	     B_NAME_NOT_FOUND, NULL},
	};
	BMessage appName = ask_peer(app, B_GET_PROPERTY, {property_specifier("InternalName")});
	for (auto& c : cases) {
		reply = ask_peer(app, B_GET_PROPERTY, {property_specifier("InternalName"), c.looper});
		EXPECT_EQ(c.what, reply.what) << c.looper.what;
		EXPECT_EQ(c.error, reply.FindInt32("error")) << c.looper.what;
		if (c.what == B_REPLY) {
			EXPECT_STREQ(c.name != NULL ? c.name : appName.FindString("result"),
			             reply.FindString("result"));
		}
	}
}

TEST_F(IpcTest, ApplicationSuitePublishesItsPropertiesAndTheirTypes)
{
	BMessenger app(kPeerSignature);
	BMessage reply = ask_peer(app, B_GET_SUPPORTED_SUITES, {});
	std::set<std::string> names;
	bool suitesTyped = false;
	const char* suite;
	for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++) {
		const void* data;
		ssize_t size;
		ASSERT_EQ(B_OK, reply.FindData("messages", B_PROPERTY_INFO_TYPE, i, &data, &size));
		BPropertyInfo info;
		ASSERT_EQ(B_OK, info.Unflatten(B_PROPERTY_INFO_TYPE, data, size));
		for (const property_info* p = info.Properties(); p->name != NULL; p++) {
			if (strcmp(suite, "suite/vnd.Be-application") == 0)
				names.insert(p->name);
			if (strcmp(suite, "suite/vnd.Be-handler") == 0 && strcmp(p->name, "Suites") == 0) {
				suitesTyped = p->ctypes[0].pairs[0].name != NULL &&
				              strcmp(p->ctypes[0].pairs[0].name, "suites") == 0 &&
				              p->ctypes[0].pairs[0].type == B_STRING_TYPE &&
				              p->ctypes[1].pairs[0].name != NULL &&
				              strcmp(p->ctypes[1].pairs[0].name, "messages") == 0 &&
				              p->ctypes[1].pairs[0].type == B_PROPERTY_INFO_TYPE;
			}
		}
	}
	EXPECT_EQ((std::set<std::string>{"Looper", "Loopers", "Name", "Window", "Windows"}), names);
	EXPECT_TRUE(suitesTyped);
}

} // namespace
