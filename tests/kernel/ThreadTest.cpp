// Threads: spawned suspended, resumed, waited for, named, given data,
// suspended, killed in the kit's waits, and listed.

#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include "KernelTestEnv.h"

using kesto::wait_until;

namespace {

testing::Environment* const sEnvironment =
    testing::AddGlobalTestEnvironment(new kesto::KernelTestEnvironment);

thread_state state_of(thread_id thread)
{
	thread_info info;
	if (get_thread_info(thread, &info) != B_OK)
		return (thread_state)0;
	return info.state;
}

int32 set_flag(void* data)
{
	((std::atomic<int>*)data)->store(1);
	return 77;
}

TEST(Thread, StartsSuspendedAndGivesItsValueToTheWaiter)
{
	std::atomic<int> ran{0};
	thread_id thread = spawn_thread(set_flag, "flagger", B_LOW_PRIORITY, &ran);
	ASSERT_GT(thread, 0);
	EXPECT_EQ(B_THREAD_SUSPENDED, state_of(thread));
	EXPECT_EQ(0, ran.load());
	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(thread, &info));
	EXPECT_STREQ("flagger", info.name);
	EXPECT_EQ(current_team(), info.team);
	EXPECT_EQ(B_LOW_PRIORITY, info.priority);

	ASSERT_EQ(B_OK, resume_thread(thread));
	status_t value = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ(77, value);
	EXPECT_EQ(1, ran.load());
	// Gone once waited for.
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &value));
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(thread));

	// Waiting for a thread never resumed starts it.
	ran = 0;
	thread = spawn_thread(set_flag, "waited", B_NORMAL_PRIORITY, &ran);
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ(1, ran.load());
}

int32 exit_early(void* data)
{
	on_exit_thread([](void* order) { ((std::string*)order)->append("a"); }, data);
	on_exit_thread([](void* order) { ((std::string*)order)->append("b"); }, data);
	exit_thread(-9);
	return 0;
}

TEST(Thread, ExitThreadEndsWithItsValueAfterTheCallbacksLastFirst)
{
	std::string order;
	thread_id thread = spawn_thread(exit_early, "exiter", B_NORMAL_PRIORITY, &order);
	status_t value = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ(-9, value);
	EXPECT_EQ("ba", order);
}

int32 rename_and_wait(void* data)
{
	rename_thread(find_thread(NULL), "renamed itself too");
	thread_id sender;
	char buffer[32] = {};
	int32 code = receive_data(&sender, buffer, sizeof(buffer) - 1);
	*(std::string*)data = std::string(buffer) + " " + std::to_string(sender);
	return code;
}

TEST(Thread, NamesAndPrioritiesAndTheMailbox)
{
	std::string got;
	thread_id thread = spawn_thread(rename_and_wait, "mailbox", B_NORMAL_PRIORITY, &got);
	EXPECT_EQ(thread, find_thread("mailbox"));
	EXPECT_EQ(B_NORMAL_PRIORITY, set_thread_priority(thread, B_DISPLAY_PRIORITY));
	EXPECT_EQ(B_DISPLAY_PRIORITY, set_thread_priority(thread, B_URGENT_DISPLAY_PRIORITY));
	EXPECT_FALSE(has_data(thread));
	// Sent before it runs: the mailbox holds it.
	ASSERT_EQ(B_OK, send_data(thread, 'ping', "hello", 5));
	EXPECT_TRUE(has_data(thread));
	resume_thread(thread);
	status_t value;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ((int32)'ping', value);
	EXPECT_EQ("hello " + std::to_string(find_thread(NULL)), got);
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("renamed itself too"));

	// A thread's own mailbox, and one that was never spawned here.
	ASSERT_EQ(B_OK, send_data(find_thread(NULL), 5, NULL, 0));
	EXPECT_TRUE(has_data(find_thread(NULL)));
	thread_id sender = -1;
	EXPECT_EQ(5, receive_data(&sender, NULL, 0));
	EXPECT_EQ(find_thread(NULL), sender);
	EXPECT_EQ(B_OK, rename_thread(find_thread(NULL), "test main"));
	EXPECT_EQ(find_thread(NULL), find_thread("test main"));
}

int32 send_twice(void* data)
{
	thread_id target = *(thread_id*)data;
	send_data(target, 1, "one", 3);
	// Waits here until the first is received.
	send_data(target, 2, "two", 3);
	return 0;
}

TEST(Thread, ASecondSendWaitsForTheFirstToBeReceived)
{
	thread_id self = find_thread(NULL);
	thread_id sender = spawn_thread(send_twice, "sender", B_NORMAL_PRIORITY, &self);
	resume_thread(sender);
	char buffer[4] = {};
	thread_id from;
	EXPECT_EQ(1, receive_data(&from, buffer, 3));
	EXPECT_STREQ("one", buffer);
	EXPECT_EQ(sender, from);
	EXPECT_EQ(2, receive_data(&from, buffer, 2));
	EXPECT_STREQ("twe", buffer);
	status_t value;
	wait_for_thread(sender, &value);
}

int32 suspend_self(void* data)
{
	suspend_thread(find_thread(NULL));
	((std::atomic<int>*)data)->store(1);
	return 0;
}

int32 spin_until(void* data)
{
	std::atomic<int>* flag = (std::atomic<int>*)data;
	while (flag->load() == 0) {
	}
	return 5;
}

TEST(Thread, SuspendedThreadsStopUntilResumed)
{
	std::atomic<int> flag{0};
	thread_id thread = spawn_thread(suspend_self, "self suspender", B_NORMAL_PRIORITY, &flag);
	EXPECT_EQ(B_OK, suspend_thread(thread)); // not started: suspended already
	resume_thread(thread);
	wait_until([&] { return state_of(thread) == B_THREAD_SUSPENDED; });
	EXPECT_EQ(0, flag.load());
	ASSERT_EQ(B_OK, resume_thread(thread));
	status_t value;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ(1, flag.load());

	// Another thread, suspended while it runs.
	flag = 0;
	thread = spawn_thread(spin_until, "spinner", B_NORMAL_PRIORITY, &flag);
	resume_thread(thread);
	EXPECT_EQ(B_BAD_THREAD_STATE, resume_thread(thread));
	ASSERT_EQ(B_OK, suspend_thread(thread));
	EXPECT_EQ(B_THREAD_SUSPENDED, state_of(thread));
	flag = 1;
	ASSERT_EQ(B_OK, resume_thread(thread));
	ASSERT_EQ(B_OK, wait_for_thread(thread, &value));
	EXPECT_EQ(5, value);
}

int32 wait_on_sem(void* data)
{
	acquire_sem(*(sem_id*)data);
	return 0;
}

int32 wait_in_receive(void*)
{
	thread_id sender;
	return receive_data(&sender, NULL, 0);
}

int32 wait_in_snooze_until(void*)
{
	snooze_until(B_INFINITE_TIMEOUT - 1, B_SYSTEM_TIMEBASE);
	return 0;
}

#if !defined(__SANITIZE_ADDRESS__)
// Outside the kit: snooze() is a blocking call of the system's, where the
// kill takes effect as a cancellation.
int32 wait_in_snooze(void*)
{
	snooze(60000000);
	return 0;
}
#endif

int32 wait_for_other_thread(void* data)
{
	status_t value;
	return wait_for_thread(*(thread_id*)data, &value);
}

TEST(Thread, KillEndsAThreadInTheKitsWaits)
{
	sem_id sem = create_sem(0, "never released");
	// A thread that the waiter waits for, which does not end by itself.
	sem_id never = create_sem(0, "never either");
	thread_id sleeper = spawn_thread(wait_on_sem, "sleeper", B_NORMAL_PRIORITY, &never);
	resume_thread(sleeper);
	struct Case {
		const char* name;
		thread_func function;
		void* data;
	} cases[] = {
		{"in acquire_sem", wait_on_sem, &sem},
		{"in receive_data", wait_in_receive, NULL},
		{"in snooze_until", wait_in_snooze_until, NULL},
		{"in wait_for_thread", wait_for_other_thread, &sleeper},
#if !defined(__SANITIZE_ADDRESS__)
		// The address sanitizer cannot follow a cancellation that
		// unwinds from inside a signal.
		{"in snooze", wait_in_snooze, NULL},
#endif
	};
	for (const Case& c : cases) {
		thread_id thread = spawn_thread(c.function, c.name, B_NORMAL_PRIORITY, c.data);
		resume_thread(thread);
		if (c.function == wait_on_sem)
			wait_until([&] { return kesto::sem_count(sem) == -1; });
		else if (c.function == wait_in_receive)
			wait_until([&] { return state_of(thread) == B_THREAD_RECEIVING; });
		ASSERT_EQ(B_OK, kill_thread(thread)) << c.name;
		status_t value;
		EXPECT_EQ(B_INTERRUPTED, wait_for_thread(thread, &value)) << c.name;
	}
	// The killed waiter asks for nothing any more.
	EXPECT_EQ(0, kesto::sem_count(sem));
	delete_sem(sem);

	status_t sleeperValue;
	ASSERT_EQ(B_OK, kill_thread(sleeper));
	EXPECT_EQ(B_INTERRUPTED, wait_for_thread(sleeper, &sleeperValue));
	delete_sem(never);

	// Killed before it ever ran.
	std::atomic<int> ran{0};
	thread_id thread = spawn_thread(set_flag, "never run", B_NORMAL_PRIORITY, &ran);
	ASSERT_EQ(B_OK, kill_thread(thread));
	status_t value;
	EXPECT_EQ(B_INTERRUPTED, wait_for_thread(thread, &value));
	EXPECT_EQ(0, ran.load());
}

TEST(Thread, RefusesBadIds)
{
	EXPECT_EQ(B_BAD_VALUE, spawn_thread(NULL, "none", B_NORMAL_PRIORITY, NULL));
	EXPECT_EQ(B_BAD_VALUE, on_exit_thread(NULL, NULL));
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(find_thread(NULL), NULL));
	thread_info info;
	EXPECT_EQ(B_BAD_VALUE, _get_thread_info(find_thread(NULL), &info, sizeof(info) - 1));
	for (thread_id bad : {(thread_id)-1, (thread_id)0, (thread_id)0x7ffffff0}) {
		EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(bad)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, suspend_thread(bad)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, kill_thread(bad)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(bad, NULL)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, rename_thread(bad, "x")) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, set_thread_priority(bad, 10)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, send_data(bad, 1, NULL, 0)) << bad;
		EXPECT_EQ(B_BAD_THREAD_ID, get_thread_info(bad, &info)) << bad;
		EXPECT_FALSE(has_data(bad));
	}
	EXPECT_EQ(B_BAD_VALUE, rename_thread(find_thread(NULL), NULL));
}

TEST(Thread, TheTeamsThreadsAreListed)
{
	std::atomic<int> flag{0};
	thread_id thread = spawn_thread(set_flag, "listed", B_NORMAL_PRIORITY, &flag);
	thread_info info;
	int32 cookie = 0;
	bool self = false, spawned = false;
	while (get_next_thread_info(0, &cookie, &info) == B_OK) {
		EXPECT_EQ(current_team(), info.team);
		self = self || info.thread == find_thread(NULL);
		spawned = spawned || (info.thread == thread && strcmp(info.name, "listed") == 0);
	}
	EXPECT_TRUE(self);
	EXPECT_TRUE(spawned);
	status_t value;
	wait_for_thread(thread, &value);
	EXPECT_EQ(B_BAD_TEAM_ID, get_next_thread_info(-3, &cookie, &info));
}

} // namespace
