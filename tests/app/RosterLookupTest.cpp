// Lookups by signature reuse what the roster held while it does not change:
// they must still see at once a team that starts, one that quits and one
// that is killed without a word, and a lookup after the roster folder is
// replaced.

#include "TestEnv.h"
#include "app/private/AppRoster.h"

#include <Messenger.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace {

const bigtime_t kWait = 30000000;
const char* const kFirst = "application/x-vnd.kesto-roster-first";
const char* const kSecond = "application/x-vnd.kesto-roster-second";

bool found(const char* signature, team_id* team = NULL)
{
	BPrivate::RosterEntry entry;
	if (BPrivate::find_app(signature, -1, &entry) != B_OK)
		return false;
	if (team != NULL)
		*team = entry.team;
	return true;
}

TEST(RosterLookupTest, SeesEveryStartAndEndWithoutAPause)
{
	kesto::TestEnv env;
	EXPECT_FALSE(found(kFirst));

	kesto::ChildProcess first;
	ASSERT_TRUE(first.Start("ipc_peer", {kFirst}));
	ASSERT_TRUE(kesto::WaitForSignature(kFirst, kWait)) << first.Output();
	// The cache now holds the first team; a second start changes the folder.
	EXPECT_FALSE(found(kSecond));
	kesto::ChildProcess second;
	ASSERT_TRUE(second.Start("ipc_peer", {kSecond}));
	ASSERT_TRUE(kesto::WaitForSignature(kSecond, kWait)) << second.Output();
	team_id team = -1;
	ASSERT_TRUE(found(kFirst, &team));
	EXPECT_EQ(team, first.Team());

	// Killed: its entry stays in the folder, yet the lookup that follows
	// the kill no longer finds it.
	first.Kill();
	EXPECT_FALSE(found(kFirst));
	EXPECT_FALSE(BMessenger(kFirst).IsValid());
	ASSERT_TRUE(found(kSecond, &team));
	EXPECT_EQ(team, second.Team());

	// Quit in order: the entry goes.
	second.Signal(SIGTERM);
	int status = -1;
	ASSERT_TRUE(second.Wait(kWait, &status));
	EXPECT_FALSE(found(kSecond));
}

TEST(RosterLookupTest, ANewRuntimeFolderIsReadAfresh)
{
	kesto::ChildProcess peer;
	{
		kesto::TestEnv env;
		ASSERT_TRUE(peer.Start("ipc_peer", {kFirst}));
		ASSERT_TRUE(kesto::WaitForSignature(kFirst, kWait)) << peer.Output();
	}
	// Another folder: the team of the first is not in it.
	kesto::TestEnv other;
	EXPECT_FALSE(found(kFirst));
	peer.Kill();
}

} // namespace
