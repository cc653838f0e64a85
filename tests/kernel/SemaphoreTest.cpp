// Semaphores: counts and waiters, timeouts, deletion under waiters,
// interruption, and other teams that release, wait and die.

#include <OS.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <atomic>
#include <thread>

#include "KernelTestEnv.h"

using kesto::sem_count;
using kesto::wait_until;

namespace {

testing::Environment* const sEnvironment =
    testing::AddGlobalTestEnvironment(new kesto::KernelTestEnvironment);

TEST(Semaphore, CountsWhatIsTakenAndGiven)
{
	sem_id sem = create_sem(3, "counted");
	ASSERT_GT(sem, 0);
	EXPECT_EQ(3, sem_count(sem));
	EXPECT_EQ(B_OK, acquire_sem(sem));
	EXPECT_EQ(B_OK, acquire_sem_etc(sem, 2, 0, 0));
	EXPECT_EQ(0, sem_count(sem));
	EXPECT_EQ(B_OK, release_sem_etc(sem, 5, B_DO_NOT_RESCHEDULE));
	EXPECT_EQ(B_OK, release_sem(sem));
	EXPECT_EQ(6, sem_count(sem));

	sem_info info;
	ASSERT_EQ(B_OK, get_sem_info(sem, &info));
	EXPECT_EQ(sem, info.sem);
	EXPECT_EQ(current_team(), info.team);
	EXPECT_STREQ("counted", info.name);
	EXPECT_EQ(6, info.count);
	EXPECT_EQ(find_thread(NULL), info.latest_holder);

	int32 cookie = 0;
	bool listed = false;
	while (get_next_sem_info(0, &cookie, &info) == B_OK)
		listed = listed || info.sem == sem;
	EXPECT_TRUE(listed);
	EXPECT_EQ(B_OK, delete_sem(sem));

	// A long name is cut to the platform's length.
	std::string longName(60, 'n');
	sem = create_sem(0, longName.c_str());
	ASSERT_EQ(B_OK, get_sem_info(sem, &info));
	EXPECT_EQ(std::string(B_OS_NAME_LENGTH - 1, 'n'), info.name);
	delete_sem(sem);
}

TEST(Semaphore, TimeoutsOnAnEmptySemaphore)
{
	sem_id sem = create_sem(0, "empty");
	struct Case {
		uint32 flags;
		bigtime_t timeout;
		status_t expected;
	} cases[] = {
	    {B_RELATIVE_TIMEOUT, 0, B_WOULD_BLOCK},
	    {B_RELATIVE_TIMEOUT, -5, B_WOULD_BLOCK},
	    {B_RELATIVE_TIMEOUT, 2000, B_TIMED_OUT},
	    {B_ABSOLUTE_TIMEOUT, 0, B_WOULD_BLOCK},
	    {B_RELATIVE_TIMEOUT | B_CAN_INTERRUPT, 1000, B_TIMED_OUT},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.expected, acquire_sem_etc(sem, 1, c.flags, c.timeout))
		    << c.flags << " " << c.timeout;
		// A waiter that gave up asks for nothing any more.
		EXPECT_EQ(0, sem_count(sem));
	}
	EXPECT_EQ(B_TIMED_OUT, acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT, system_time() + 2000));
	delete_sem(sem);
}

TEST(Semaphore, RefusesBadArgumentsAndIds)
{
	EXPECT_EQ(B_BAD_VALUE, create_sem(-1, "negative"));
	sem_id sem = create_sem(1, NULL);
	sem_info info;
	ASSERT_EQ(B_OK, get_sem_info(sem, &info));
	EXPECT_STRNE("", info.name);
	EXPECT_EQ(B_BAD_VALUE, acquire_sem_etc(sem, 0, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, release_sem_etc(sem, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, release_sem_etc(sem, -3, 0));
	EXPECT_EQ(B_BAD_VALUE, get_sem_count(sem, NULL));
	EXPECT_EQ(B_BAD_VALUE, _get_sem_info(sem, &info, sizeof(info) - 1));
	ASSERT_EQ(B_OK, delete_sem(sem));

	for (sem_id bad : {sem, (sem_id)0, (sem_id)-1, sem + 4096}) {
		int32 count;
		EXPECT_EQ(B_BAD_SEM_ID, acquire_sem(bad)) << bad;
		EXPECT_EQ(B_BAD_SEM_ID, acquire_sem_etc(bad, 1, B_RELATIVE_TIMEOUT, 0)) << bad;
		EXPECT_EQ(B_BAD_SEM_ID, release_sem(bad)) << bad;
		EXPECT_EQ(B_BAD_SEM_ID, get_sem_count(bad, &count)) << bad;
		EXPECT_EQ(B_BAD_SEM_ID, get_sem_info(bad, &info)) << bad;
		EXPECT_EQ(B_BAD_SEM_ID, delete_sem(bad)) << bad;
	}
}

TEST(Semaphore, WaitersShowAsANegativeCountAndAreServed)
{
	sem_id sem = create_sem(1, "queue");
	std::atomic<status_t> result{B_ERROR};
	std::thread waiter([&] { result = acquire_sem_etc(sem, 3, 0, 0); });
	wait_until([&] { return sem_count(sem) == -2; });
	// A newcomer does not pass a waiting thread, even for what is free.
	EXPECT_EQ(B_WOULD_BLOCK, acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(B_OK, release_sem_etc(sem, 2, 0));
	waiter.join();
	EXPECT_EQ(B_OK, result.load());
	EXPECT_EQ(0, sem_count(sem));
	delete_sem(sem);
}

TEST(Semaphore, DeletingWakesEveryWaiterWithBadSemId)
{
	sem_id sem = create_sem(0, "doomed");
	std::atomic<status_t> plain{B_OK}, timed{B_OK};
	std::thread first([&] { plain = acquire_sem(sem); });
	std::thread second([&] { timed = acquire_sem_etc(sem, 2, B_RELATIVE_TIMEOUT, 60000000); });
	wait_until([&] { return sem_count(sem) == -3; });
	ASSERT_EQ(B_OK, delete_sem(sem));
	first.join();
	second.join();
	EXPECT_EQ(B_BAD_SEM_ID, plain.load());
	EXPECT_EQ(B_BAD_SEM_ID, timed.load());
}

void on_user_signal(int) {}

TEST(Semaphore, OnlyAnInterruptibleWaitEndsForASignal)
{
	struct sigaction action = {};
	action.sa_handler = on_user_signal;
	sigaction(SIGUSR1, &action, NULL);
	sem_id sem = create_sem(0, "interrupted");

	std::atomic<status_t> result{B_ERROR};
	std::thread interruptible([&] { result = acquire_sem_etc(sem, 1, B_CAN_INTERRUPT, 0); });
	wait_until([&] { return sem_count(sem) == -1; });
	pthread_kill(interruptible.native_handle(), SIGUSR1);
	interruptible.join();
	EXPECT_EQ(B_INTERRUPTED, result.load());
	EXPECT_EQ(0, sem_count(sem));

	std::thread patient([&] { result = acquire_sem(sem); });
	wait_until([&] { return sem_count(sem) == -1; });
	pthread_kill(patient.native_handle(), SIGUSR1);
	EXPECT_EQ(B_OK, release_sem(sem));
	patient.join();
	EXPECT_EQ(B_OK, result.load());
	delete_sem(sem);
}

TEST(SemaphoreAcrossTeams, AnotherTeamWaitsForAndReleasesOurs)
{
	sem_id sem = create_sem(0, "shared");
	kesto::ChildProcess peer;
	ASSERT_TRUE(peer.Start("kernel_peer", {"sem-acquire", std::to_string(sem)}));
	wait_until([&] { return sem_count(sem) == -1; });
	EXPECT_EQ(B_OK, release_sem(sem));
	int status = -1;
	ASSERT_TRUE(peer.Wait(60000000, &status));
	EXPECT_EQ(0, status) << peer.Output();

	std::thread releaser([&] {
		std::string output;
		wait_until([&] { return sem_count(sem) == -2; });
		EXPECT_EQ(0, kesto::run_peer({"sem-release", std::to_string(sem), "2"}, &output)) << output;
	});
	EXPECT_EQ(B_OK, acquire_sem_etc(sem, 2, 0, 0));
	releaser.join();
	delete_sem(sem);
}

TEST(SemaphoreAcrossTeams, WhatADeadTeamLeftGoesAndItsWaitersWake)
{
	std::string output;
	ASSERT_EQ(0, kesto::run_peer({"leave-objects"}, &output));
	int sem = 0, port = 0, area = 0;
	ASSERT_EQ(3, sscanf(output.c_str(), "%d %d %d", &sem, &port, &area)) << output;
	// The team ended without deleting them: the first wait finds it gone.
	EXPECT_EQ(B_BAD_SEM_ID, acquire_sem(sem));
	port_info portInfo;
	area_info areaInfo;
	EXPECT_EQ(B_BAD_PORT_ID, get_port_info(port, &portInfo));
	EXPECT_EQ(B_BAD_VALUE, get_area_info(area, &areaInfo));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_port("left port"));
}

} // namespace
