// Teams, the machine, the clocks and the alarm.

#include <OS.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "KernelTestEnv.h"

namespace {

testing::Environment* const sEnvironment =
    testing::AddGlobalTestEnvironment(new kesto::KernelTestEnvironment);

TEST(Team, OurTeamIsDescribedAndListed)
{
	team_info info;
	ASSERT_EQ(B_OK, get_team_info(0, &info));
	EXPECT_EQ(current_team(), info.team);
	EXPECT_GE(info.thread_count, 1);
	EXPECT_GE(info.image_count, 1);
	EXPECT_GE(info.argc, 1);
	EXPECT_NE(nullptr, strstr(info.args, "kernel_team_test"));
	EXPECT_EQ(getuid(), info.uid);
	EXPECT_EQ(-1, info.debugger_nub_thread);

	void* address = NULL;
	area_id area = create_area("counted", &address, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK,
	                           B_READ_AREA | B_WRITE_AREA);
	team_info withArea;
	ASSERT_EQ(B_OK, get_team_info(current_team(), &withArea));
	EXPECT_EQ(info.area_count + 1, withArea.area_count);
	delete_area(area);

	int32 cookie = 0;
	bool listed = false;
	while (get_next_team_info(&cookie, &info) == B_OK) {
		EXPECT_EQ(getuid(), info.uid);
		listed = listed || info.team == current_team();
	}
	EXPECT_TRUE(listed);

	EXPECT_EQ(B_BAD_TEAM_ID, get_team_info(-4, &info));
	EXPECT_EQ(B_BAD_VALUE, _get_team_info(0, &info, sizeof(info) + 1));
	if (getuid() != 0) {
		EXPECT_EQ(B_BAD_TEAM_ID, get_team_info(1, &info)); // another user's
	}
}

TEST(Team, KillTeamEndsAnotherTeam)
{
	kesto::ChildProcess child;
	ASSERT_TRUE(child.Start("sleep", {"60"}));
	ASSERT_EQ(B_OK, kill_team(child.Team()));
	int status = 0;
	ASSERT_TRUE(child.Wait(60000000, &status));
	EXPECT_TRUE(child.Signalled());
	EXPECT_EQ(B_BAD_TEAM_ID, kill_team(-1));
}

TEST(SystemInfo, DescribesTheMachineAndTheTables)
{
	sem_id sem = create_sem(0, "counted");
	system_info info;
	ASSERT_EQ(B_OK, get_system_info(&info));
	EXPECT_GE(info.cpu_count, 1);
	EXPECT_LE(info.cpu_count, B_MAX_CPU_COUNT);
	EXPECT_EQ(B_AT_CLONE_PLATFORM, info.platform_type);
	EXPECT_GT(info.max_pages, 0);
	EXPECT_GT(info.used_pages, 0);
	EXPECT_EQ(4096, info.max_sems);
	EXPECT_GE(info.used_sems, 1);
	EXPECT_GT(info.max_ports, 0);
	EXPECT_GE(info.used_teams, 1);
	EXPECT_GT(info.max_teams, 0);
	EXPECT_LT(info.boot_time, real_time_clock_usecs());
	EXPECT_NE('\\0', info.kernel_name[0]);
	EXPECT_GT(info.kernel_version, 0);
	delete_sem(sem);
	EXPECT_EQ(B_BAD_VALUE, get_system_info(NULL));
	EXPECT_EQ(1, is_computer_on());
}

TEST(Time, ClocksAndSleepingUntilATime)
{
	uint32 before = (uint32)time(NULL);
	uint32 clock = real_time_clock();
	EXPECT_LE(before, clock);
	EXPECT_LE(clock, (uint32)time(NULL));
	EXPECT_LE((bigtime_t)clock * 1000000, real_time_clock_usecs() + 1000000);

	bigtime_t target = system_time() + 2000;
	EXPECT_EQ(B_OK, snooze_until(target, B_SYSTEM_TIMEBASE));
	EXPECT_GE(system_time(), target);
	EXPECT_EQ(B_OK, snooze_until(0, B_SYSTEM_TIMEBASE)); // in the past: at once
	EXPECT_EQ(B_BAD_VALUE, snooze_until(target, 3));
	target = system_time() + 1000;
	EXPECT_EQ(B_OK, snooze_etc(1000, B_SYSTEM_TIMEBASE, B_CAN_INTERRUPT));
	EXPECT_GE(system_time(), target);
}

std::atomic<int> sAlarms{0};

void on_alarm(int)
{
	sAlarms++;
}

TEST(Time, TheAlarmRingsAndReportsWhatWasLeft)
{
	struct sigaction action = {};
	action.sa_handler = on_alarm;
	sigaction(SIGALRM, &action, NULL);
	EXPECT_EQ(0, set_alarm(60000000, B_ONE_SHOT_RELATIVE_ALARM));
	bigtime_t left = set_alarm(B_INFINITE_TIMEOUT, B_ONE_SHOT_RELATIVE_ALARM);
	EXPECT_GT(left, 0);
	EXPECT_LE(left, 60000000);

	sigset_t blocked, old;
	sigemptyset(&blocked);
	sigaddset(&blocked, SIGALRM);
	pthread_sigmask(SIG_BLOCK, &blocked, &old);
	set_alarm(system_time() + 1000, B_ONE_SHOT_ABSOLUTE_ALARM);
	sigset_t waiting = old;
	sigdelset(&waiting, SIGALRM);
	while (sAlarms.load() == 0)
		sigsuspend(&waiting);
	pthread_sigmask(SIG_SETMASK, &old, NULL);
	EXPECT_EQ(1, sAlarms.load());
	EXPECT_EQ(0, set_alarm(B_INFINITE_TIMEOUT, B_PERIODIC_ALARM));
}

} // namespace
