// Clients that break the wire's rules, on real sockets: what they can make a
// team hold, and that the team goes on serving everyone else.
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "app/private/AppRoster.h"
#include "app/private/TeamLink.h"

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const bigtime_t kDeadline = 60000000;
const char* kSignature = "application/x-vnd.kesto-test-hostile";

// The peer's resident memory in bytes, now or at its peak ("VmHWM").
size_t resident_bytes(pid_t pid, const char* field = "VmRSS")
{
	FILE* file = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
	if (file == NULL)
		return 0;
	char line[256];
	unsigned long kilobytes = 0;
	while (fgets(line, sizeof(line), file) != NULL) {
		if (strncmp(line, field, strlen(field)) == 0 && line[strlen(field)] == ':' &&
		    sscanf(line + strlen(field) + 1, " %lu kB", &kilobytes) == 1)
			break;
	}
	fclose(file);
	return (size_t)kilobytes * 1024;
}

bool output_has(const kesto::ChildProcess& child, const char* word)
{
	return child.Output().find(word) != std::string::npos;
}

// Waits until the child has written one of the words; returns it, or "".
std::string wait_for_word(const kesto::ChildProcess& child, std::vector<std::string> words)
{
	bigtime_t deadline = system_time() + kDeadline;
	do {
		std::string output = child.Output();
		for (const std::string& word : words) {
			if (output.find(word + "\n") != std::string::npos)
				return word;
		}
		snooze(10000);
	} while (system_time() < deadline);
	return "";
}

size_t count_of(const std::string& text, const char* word)
{
	size_t count = 0;
	for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
		count++;
	return count;
}

class HostilePeerTest : public testing::Test {
protected:
	void StartPeer(const std::vector<std::string>& extraEnv = {})
	{
		ASSERT_TRUE(fPeer.Start("ipc_peer", {kSignature}, extraEnv));
		ASSERT_TRUE(kesto::WaitForSignature(kSignature, kDeadline)) << fPeer.Output();
		ASSERT_EQ(B_OK, BPrivate::team_socket_path(fPeer.Team(), &fSocket));
		BPrivate::RosterEntry entry;
		ASSERT_EQ(B_OK, BPrivate::find_app(kSignature, -1, &entry));
		fPort = std::to_string(entry.port);
	}

	std::unique_ptr<kesto::ChildProcess> StartClient(const char* mode, long count = 0)
	{
		std::unique_ptr<kesto::ChildProcess> client(new kesto::ChildProcess);
		EXPECT_TRUE(client->Start("ipc_raw_client", {fSocket, fPort, mode, std::to_string(count)}));
		return client;
	}

	// The peer answers a request of ours, whatever the hostile clients do.
	void ExpectPeerServes()
	{
		BMessenger messenger(kSignature);
		BMessage request('ping');
		request.AddString("text", "still there?");
		BMessage reply;
		ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply, kDeadline, kDeadline))
		    << fPeer.Output();
		EXPECT_STREQ("still there?", reply.FindString("text"));
	}

	kesto::TestEnv fEnv;
	kesto::ChildProcess fPeer;
	std::string fSocket;
	std::string fPort;
};

TEST_F(HostilePeerTest, AnnouncedFramesCostOnlyTheBytesThatArrive)
{
	StartPeer();
	ExpectPeerServes();
	size_t before = resident_bytes(fPeer.Pid());

	const int kClients = 8;
	std::vector<std::unique_ptr<kesto::ChildProcess>> clients;
	for (int i = 0; i < kClients; i++)
		clients.push_back(StartClient("announce"));
	for (auto& client : clients)
		ASSERT_EQ("announced", wait_for_word(*client, {"announced", "closed"})) << client->Output();

	size_t after = resident_bytes(fPeer.Pid());
	size_t grown = after > before ? after - before : 0;
	// Eight 64 MiB frames announced; what the peer holds for them is what
	// came (1 KiB each) in a buffer of a few pages, and a thread each.
	EXPECT_LT(grown, (size_t)16 * 1024 * 1024) << "resident " << before << " -> " << after;
	printf("resident memory of the peer: %zu KiB before, %zu KiB with %d frames of 64 MiB "
	       "announced\n",
	       before / 1024, after / 1024, kClients);
	ExpectPeerServes();
}

TEST_F(HostilePeerTest, PeerHoldingMoreThanItsShareAcrossConnectionsIsCutOff)
{
	StartPeer();
	// Two connections of one team, each sending 60 MiB of a 64 MiB frame:
	// the second one would make the team hold more than its share.
	std::unique_ptr<kesto::ChildProcess> client = StartClient("hog", 60);
	EXPECT_EQ("cut off", wait_for_word(*client, {"held", "cut off"})) << client->Output();
	EXPECT_TRUE(output_has(fPeer, "cannot be held")) << fPeer.Output();
	// Other teams are served meanwhile.
	ExpectPeerServes();
}

TEST_F(HostilePeerTest, FrameThatCannotBeAllocatedClosesItsConnectionOnly)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	GTEST_SKIP() << "an address space limit does not fit a sanitizer's shadow memory";
#else
	// Little address space to spare: the frame's buffer cannot grow to 60 MiB.
	StartPeer({"KESTO_PEER_SPARE_MIB=48"});
	ExpectPeerServes();
	std::unique_ptr<kesto::ChildProcess> client = StartClient("send", 60);
	EXPECT_EQ("closed", wait_for_word(*client, {"sent", "closed"})) << client->Output();
	EXPECT_TRUE(fPeer.IsRunning());
	EXPECT_TRUE(output_has(fPeer, "cannot be held")) << fPeer.Output();
	ExpectPeerServes();
#endif
}

TEST_F(HostilePeerTest, PeerThatDoesNotReadItsRepliesIsClosedAndOthersAreServed)
{
	StartPeer();
	std::unique_ptr<kesto::ChildProcess> client = StartClient("flood", 100000);
	EXPECT_EQ("closed", wait_for_word(*client, {"flooded", "closed"})) << client->Output();
	ExpectPeerServes();
	// Said once, however many replies it left unread.
	EXPECT_EQ(1u, count_of(fPeer.Output(), "does not read")) << fPeer.Output();
}

// What a team may hold for all its peers together (kMaxTeamBuffered), and
// room for the buffers of connections closed to make room, which their
// threads free a moment later, and for the threads themselves.
const size_t kTeamBound = (160 + 96) * 1024 * 1024;
const size_t kGivenBack = 48 * 1024 * 1024;
// A sanitizer keeps freed memory in quarantine and adds its own to every
// block: resident memory says nothing of ours there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool kMemoryIsOurs = false;
#else
const bool kMemoryIsOurs = true;
#endif

TEST_F(HostilePeerTest, FiftyPeersHoldingBigFramesStayWithinOneBoundForTheTeam)
{
	StartPeer();
	ExpectPeerServes();
	const size_t before = resident_bytes(fPeer.Pid());
	// Each its own team, each within its own share: 60 MiB of a 64 MiB frame.
	const int kPeers = 50;
	std::vector<std::unique_ptr<kesto::ChildProcess>> clients;
	for (int i = 0; i < kPeers; i++)
		clients.push_back(StartClient("send", 60));
	int held = 0;
	for (auto& client : clients) {
		std::string word = wait_for_word(*client, {"sent", "closed"});
		ASSERT_NE("", word) << client->Output();
		held += word == "sent";
	}
	const size_t peak = resident_bytes(fPeer.Pid(), "VmHWM");
	printf("peer: %zu KiB resident before, %zu KiB at the peak with %d peers sending 60 MiB "
	       "frames, %d of them still held\n",
	       before / 1024, peak / 1024, kPeers, held);
	if (kMemoryIsOurs) {
		EXPECT_LT(peak - before, kTeamBound);
	}
	// The largest were closed to make room; some are held still.
	EXPECT_GE(held, 1);
	EXPECT_LT(held, kPeers);
	ExpectPeerServes();

	clients.clear();
	EXPECT_TRUE(!kMemoryIsOurs ||
	            kesto::WaitFor([&] { return resident_bytes(fPeer.Pid()) < before + kGivenBack; },
	                           kDeadline))
	    << resident_bytes(fPeer.Pid()) / 1024 << " KiB resident once they are gone";
	ExpectPeerServes();
}

TEST_F(HostilePeerTest, TwoThousandConnectionsThatDoNotReadStayWithinOneBoundForTheTeam)
{
	// The peer needs a descriptor for each connection.
	struct rlimit limit;
	ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &limit));
	const int kConnections = 2000;
	if (limit.rlim_max < (rlim_t)kConnections + 200)
		GTEST_SKIP() << "no room for " << kConnections << " descriptors (hard limit "
		             << limit.rlim_max << ")";
	struct rlimit raised = limit;
	raised.rlim_cur = limit.rlim_max;
	ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &raised));
	StartPeer();
	setrlimit(RLIMIT_NOFILE, &limit);
	ExpectPeerServes();
	const size_t before = resident_bytes(fPeer.Pid());

	std::unique_ptr<kesto::ChildProcess> crowd = StartClient("crowd", kConnections);
	ASSERT_EQ("crowded", wait_for_word(*crowd, {"crowded"})) << crowd->Output();
	ExpectPeerServes();
	const size_t peak = resident_bytes(fPeer.Pid(), "VmHWM");
	printf("peer: %zu KiB resident before, %zu KiB at the peak with %d connections that do "
	       "not read\n",
	       before / 1024, peak / 1024, kConnections);
	if (kMemoryIsOurs) {
		EXPECT_LT(peak - before, kTeamBound);
	}

	crowd.reset();
	EXPECT_TRUE(!kMemoryIsOurs ||
	            kesto::WaitFor([&] { return resident_bytes(fPeer.Pid()) < before + kGivenBack; },
	                           kDeadline))
	    << resident_bytes(fPeer.Pid()) / 1024 << " KiB resident once it is gone";
	ExpectPeerServes();
}

TEST_F(HostilePeerTest, FirstFramesThatAreSlowToComeHoldUpNobody)
{
	StartPeer();
	// A first frame that comes in pieces is answered once it is all there.
	std::unique_ptr<kesto::ChildProcess> slow = StartClient("slow", 200);
	EXPECT_EQ("answered", wait_for_word(*slow, {"answered", "closed"})) << slow->Output();

	// Connections that say nothing for now, more than the listener waits for
	// itself: the others get threads, and everyone else is still served.
	const int kSilent = 66;
	std::vector<std::unique_ptr<kesto::ChildProcess>> silent;
	for (int i = 0; i < kSilent; i++)
		silent.push_back(StartClient("slow", 120000));
	for (auto& client : silent)
		ASSERT_EQ("connected", wait_for_word(*client, {"connected"})) << client->Output();
	ExpectPeerServes();
	slow = StartClient("slow", 100);
	EXPECT_EQ("answered", wait_for_word(*slow, {"answered", "closed"})) << slow->Output();
}

} // namespace
