// BRoster: finding applications, launching them (fresh, and again when one
// instance is allowed), broadcasting, the recent lists, and
// BApplication::GetAppInfo. The launched application is ipc_single_peer,
// a real process that answers what it was given.

#include <Application.h>
#include <Entry.h>
#include <Looper.h>
#include <Message.h>
#include <MimeType.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "ChildProcess.h"

namespace {

testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(
    new kesto::AppTestEnvironment("application/x-vnd.kesto-roster-launch-test", "roster-launch"));

const char kPeerSignature[] = "application/x-vnd.kesto-test-single";

class RosterLaunch : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		// Launched applications are nobody's children; here they come back to
		// this process, which reaps them.
		prctl(PR_SET_CHILD_SUBREAPER, 1);
	}

	void SetUp() override
	{
		ASSERT_EQ(B_OK, get_ref_for_path(kesto::binary_path("ipc_single_peer").c_str(), &fPeer));
		BMimeType type(kPeerSignature);
		if (!type.IsInstalled())
			type.Install();
		ASSERT_EQ(B_OK, type.SetAppHint(&fPeer));
	}

	void TearDown() override
	{
		team_id team = be_roster->TeamFor(kPeerSignature);
		if (team >= 0) {
			BMessenger(NULL, team).SendMessage(B_QUIT_REQUESTED);
			waitpid((pid_t)team, NULL, 0);
		}
		while (waitpid(-1, NULL, WNOHANG) > 0) {
		}
	}

	// Asks the peer what it was given.
	BMessage Args(team_id team)
	{
		BMessage request('args'), reply;
		BMessenger(NULL, team).SendMessage(&request, &reply, 30000000, 30000000);
		return reply;
	}

	entry_ref fPeer;
};

TEST_F(RosterLaunch, FindsApplicationsBySignatureTypeAndFile)
{
	entry_ref app;
	ASSERT_EQ(B_OK, be_roster->FindApp(kPeerSignature, &app));
	EXPECT_EQ(fPeer, app);
	ASSERT_EQ(B_OK, be_roster->FindApp(&fPeer, &app));
	EXPECT_EQ(fPeer, app);

	// A file type leads to its preferred application.
	BMimeType documents("text/x-kesto-roster-document");
	documents.Install();
	ASSERT_EQ(B_OK, documents.SetPreferredApp(kPeerSignature));
	ASSERT_EQ(B_OK, be_roster->FindApp("text/x-kesto-roster-document", &app));
	EXPECT_EQ(fPeer, app);

	EXPECT_EQ(B_LAUNCH_FAILED_APP_NOT_FOUND,
	          be_roster->FindApp("application/x-vnd.kesto-nobody", &app));
	EXPECT_EQ(B_BAD_VALUE, be_roster->FindApp((const char*)NULL, &app));
	EXPECT_EQ(B_BAD_VALUE, be_roster->FindApp(kPeerSignature, NULL));
}

TEST_F(RosterLaunch, LaunchesOnceAndHandsASecondLaunchToTheRunningOne)
{
	const char* first[] = {"--first", "one"};
	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(kPeerSignature, 2, (char**)first, &team));
	ASSERT_GT(team, 0);
	while (be_roster->TeamFor(kPeerSignature) != team)
		snooze(1000);
	app_info info;
	ASSERT_EQ(B_OK, be_roster->GetRunningAppInfo(team, &info));
	EXPECT_STREQ(kPeerSignature, info.signature);
	EXPECT_EQ(fPeer, info.ref);
	// Its own arguments reach it as it starts running.
	while (Args(team).FindInt32("argv_count") < 1)
		snooze(1000);
	EXPECT_STREQ("one", Args(team).FindString("argv", 2));

	// One instance only: the running one gets the arguments and the message.
	const char* second[] = {"--second"};
	team_id again = -1;
	EXPECT_EQ(B_ALREADY_RUNNING, be_roster->Launch(&fPeer, 1, second, &again));
	EXPECT_EQ(team, again);
	BMessage ping('ping');
	again = -1;
	EXPECT_EQ(B_ALREADY_RUNNING, be_roster->Launch(kPeerSignature, &ping, &again));
	EXPECT_EQ(team, again);

	BMessage reply = Args(team);
	EXPECT_EQ(2, reply.FindInt32("argv_count"));
	EXPECT_STREQ("--second", reply.FindString("argv", 1));
	EXPECT_EQ(1, reply.FindInt32("pings"));
}

TEST_F(RosterLaunch, LaunchRefusesWhatCannotRun)
{
	team_id team = 77;
	EXPECT_EQ(B_LAUNCH_FAILED_APP_NOT_FOUND,
	          be_roster->Launch("application/x-vnd.kesto-nobody", (BMessage*)NULL, &team));
	EXPECT_EQ(B_BAD_VALUE, be_roster->Launch((const entry_ref*)NULL, (BMessage*)NULL, &team));
	// A plain file of no type has no application.
	std::string plain = std::string(getenv("BEAPI_SETTINGS_DIR")) + "/plain.txt";
	FILE* file = fopen(plain.c_str(), "w");
	ASSERT_NE(nullptr, file);
	fclose(file);
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path(plain.c_str(), &ref));
	EXPECT_EQ(B_LAUNCH_FAILED_NO_PREFERRED_APP, be_roster->Launch(&ref, (BMessage*)NULL, &team));
	EXPECT_EQ(B_BAD_VALUE, be_roster->Launch(&fPeer, -1, (const char* const*)NULL, &team));
}

// Releases a semaphore for each reply it gets.
class ReplyCounter : public BLooper {
public:
	ReplyCounter() : BLooper("replies"), fReplies(create_sem(0, "replies")) {}
	~ReplyCounter() override { delete_sem(fReplies); }
	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_REPLY && message->HasInt32("pid"))
			fPid = message->FindInt32("pid"), release_sem(fReplies);
	}
	status_t Wait() { return acquire_sem_etc(fReplies, 1, B_RELATIVE_TIMEOUT, 30000000); }
	int32 fPid = -1;

private:
	sem_id fReplies;
};

TEST_F(RosterLaunch, BroadcastReachesEveryApplication)
{
	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(&fPeer, (BMessage*)NULL, &team));
	while (be_roster->TeamFor(kPeerSignature) != team)
		snooze(1000);
	ReplyCounter* counter = new ReplyCounter;
	counter->Run();
	BMessage ping('ping');
	EXPECT_EQ(B_OK, be_roster->Broadcast(&ping, BMessenger(counter)));
	EXPECT_EQ(B_OK, counter->Wait());
	EXPECT_EQ(team, counter->fPid);
	EXPECT_EQ(B_BAD_VALUE, be_roster->Broadcast(NULL));
	counter->Lock();
	counter->Quit();
}

TEST_F(RosterLaunch, RecentItemsComeNewestFirstAndFiltered)
{
	std::string folder = getenv("BEAPI_SETTINGS_DIR");
	entry_ref a, b, dir;
	for (const char* name : {"/a.txt", "/b.txt"}) {
		FILE* file = fopen((folder + name).c_str(), "w");
		ASSERT_NE(nullptr, file);
		fclose(file);
	}
	ASSERT_EQ(B_OK, get_ref_for_path((folder + "/a.txt").c_str(), &a));
	ASSERT_EQ(B_OK, get_ref_for_path((folder + "/b.txt").c_str(), &b));
	ASSERT_EQ(B_OK, get_ref_for_path(folder.c_str(), &dir));
	be_roster->AddToRecentDocuments(&a, "application/x-vnd.opener");
	be_roster->AddToRecentDocuments(&b, NULL);
	be_roster->AddToRecentFolders(&dir, "application/x-vnd.opener");

	BMessage refs;
	be_roster->GetRecentDocuments(&refs, 10);
	entry_ref got;
	ASSERT_EQ(B_OK, refs.FindRef("refs", 0, &got));
	EXPECT_EQ(b, got);
	ASSERT_EQ(B_OK, refs.FindRef("refs", 1, &got));
	EXPECT_EQ(a, got);

	BMessage one;
	be_roster->GetRecentDocuments(&one, 1);
	type_code type;
	int32 count = 0;
	one.GetInfo("refs", &type, &count);
	EXPECT_EQ(1, count);

	BMessage opened;
	be_roster->GetRecentDocuments(&opened, 10, (const char*)NULL, "application/x-vnd.opener");
	opened.GetInfo("refs", &type, &count);
	EXPECT_EQ(1, count);
	ASSERT_EQ(B_OK, opened.FindRef("refs", &got));
	EXPECT_EQ(a, got);

	// Again: it moves to the front instead of being listed twice.
	be_roster->AddToRecentDocuments(&a, "application/x-vnd.opener");
	BMessage moved;
	be_roster->GetRecentDocuments(&moved, 10);
	moved.GetInfo("refs", &type, &count);
	EXPECT_EQ(2, count);
	ASSERT_EQ(B_OK, moved.FindRef("refs", 0, &got));
	EXPECT_EQ(a, got);

	BMessage folders;
	be_roster->GetRecentFolders(&folders, 10);
	ASSERT_EQ(B_OK, folders.FindRef("refs", &got));
	EXPECT_EQ(dir, got);

	// The applications it launched, the last first.
	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(&fPeer, (BMessage*)NULL, &team));
	BMessage apps;
	be_roster->GetRecentApps(&apps, 10);
	ASSERT_EQ(B_OK, apps.FindRef("refs", &got));
	EXPECT_EQ(fPeer, got);
	while (be_roster->TeamFor(kPeerSignature) != team)
		snooze(1000);
}

// Keeps the roster's notices and releases a semaphore for each.
class NoticeKeeper : public BLooper {
public:
	NoticeKeeper() : BLooper("notices"), fCount(create_sem(0, "notices")) {}
	~NoticeKeeper() override { delete_sem(fCount); }
	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_SOME_APP_LAUNCHED || message->what == B_SOME_APP_QUIT) {
			fNotices.push_back(*message);
			release_sem(fCount);
		}
	}
	// The next notice about the team, or an empty message.
	BMessage Next(team_id team)
	{
		while (acquire_sem_etc(fCount, 1, B_RELATIVE_TIMEOUT, 30000000) == B_OK) {
			Lock();
			BMessage notice = fNotices[fSeen++];
			Unlock();
			if (notice.FindInt32("be:team") == team)
				return notice;
		}
		return BMessage();
	}

private:
	sem_id fCount;
	std::vector<BMessage> fNotices;
	size_t fSeen = 0;
};

TEST_F(RosterLaunch, WatchersHearOfLaunchesAndOfACrash)
{
	NoticeKeeper* keeper = new NoticeKeeper;
	keeper->Run();
	BMessenger target(keeper);
	ASSERT_EQ(B_OK, be_roster->StartWatching(target));
	EXPECT_EQ(B_BAD_VALUE, be_roster->StartWatching(BMessenger()));

	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(&fPeer, (BMessage*)NULL, &team));
	BMessage launched = keeper->Next(team);
	EXPECT_EQ(B_SOME_APP_LAUNCHED, launched.what);
	EXPECT_STREQ(kPeerSignature, launched.FindString("be:signature"));
	entry_ref ref;
	ASSERT_EQ(B_OK, launched.FindRef("be:ref", &ref));
	EXPECT_EQ(fPeer, ref);

	// Killed: it never says it quits, and is heard of all the same.
	kill((pid_t)team, SIGKILL);
	BMessage quit = keeper->Next(team);
	EXPECT_EQ(B_SOME_APP_QUIT, quit.what);
	EXPECT_STREQ(kPeerSignature, quit.FindString("be:signature"));
	waitpid((pid_t)team, NULL, 0);

	EXPECT_EQ(B_OK, be_roster->StopWatching(target));
	EXPECT_EQ(B_BAD_VALUE, be_roster->StopWatching(target));
	keeper->Lock();
	keeper->Quit();
}

TEST(ApplicationInfo, TheApplicationKnowsItsOwnEntry)
{
	app_info info;
	ASSERT_EQ(B_OK, be_app->GetAppInfo(&info));
	EXPECT_EQ(current_team(), info.team);
	EXPECT_STREQ("application/x-vnd.kesto-roster-launch-test", info.signature);
	EXPECT_EQ(B_BAD_VALUE, be_app->GetAppInfo(NULL));
}

} // namespace
