// BMessageRunner: ticks at the interval, as many as asked, queued while the
// target is busy, none once the runner is gone.
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "TestEnv.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const bigtime_t kInterval = 40000;
const bigtime_t kDeadline = 20000000;

class TickCounter : public BHandler {
public:
	TickCounter() : BHandler("ticks") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'tick') {
			BHandler::MessageReceived(message);
			return;
		}
		bigtime_t now = system_time();
		bool waiting = Looper()->IsMessageWaiting();
		{
			std::lock_guard<std::mutex> guard(fLock);
			fTimes.push_back(now);
			fQueuedBehind.push_back(waiting);
		}
		bigtime_t busy = fBusyFor.exchange(0);
		if (busy > 0)
			snooze(busy);
	}

	std::vector<bigtime_t> Times()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fTimes;
	}
	std::vector<bool> QueuedBehind()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fQueuedBehind;
	}

	// The next tick keeps the looper busy this long.
	std::atomic<bigtime_t> fBusyFor{0};

private:
	std::mutex fLock;
	std::vector<bigtime_t> fTimes;
	std::vector<bool> fQueuedBehind;
};

class RunnerFixture : public testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new BLooper("runner target");
		fCounter = new TickCounter;
		fLooper->AddHandler(fCounter);
		fLooper->Run();
	}

	void TearDown() override
	{
		if (fLooper->Lock()) {
			fLooper->RemoveHandler(fCounter);
			fLooper->Quit();
		}
		delete fCounter;
	}

	size_t Count() { return fCounter->Times().size(); }

	BLooper* fLooper = NULL;
	TickCounter* fCounter = NULL;
};

TEST_F(RunnerFixture, TicksComeOneIntervalApartStartingOneIntervalAfterCreation)
{
	BMessage tick('tick');
	bigtime_t created = system_time();
	BMessageRunner runner(BMessenger(fCounter), &tick, kInterval, 4);
	ASSERT_EQ(B_OK, runner.InitCheck());
	ASSERT_TRUE(kesto::WaitFor([&] { return Count() >= 4; }, kDeadline));
	std::vector<bigtime_t> times = fCounter->Times();
	for (size_t i = 0; i < times.size(); i++)
		EXPECT_GE(times[i] - created, (bigtime_t)(i + 1) * kInterval) << "tick " << i;
	// The count is honoured: no fifth tick.
	snooze(3 * kInterval);
	EXPECT_EQ(4u, Count());
}

TEST_F(RunnerFixture, DeletingTheRunnerStopsTheTicks)
{
	BMessage tick('tick');
	std::unique_ptr<BMessageRunner> runner(
	    new BMessageRunner(BMessenger(fCounter), &tick, kInterval));
	ASSERT_EQ(B_OK, runner->InitCheck());
	ASSERT_TRUE(kesto::WaitFor([&] { return Count() >= 2; }, kDeadline));
	runner.reset();
	// Whatever was sent before the runner went is handled; then nothing.
	ASSERT_TRUE(kesto::WaitFor([&] { return !fLooper->IsMessageWaiting(); }, kDeadline));
	snooze(kInterval);
	size_t after = Count();
	snooze(5 * kInterval);
	EXPECT_EQ(after, Count());
}

TEST_F(RunnerFixture, TicksWaitInTheQueueWhileTheTargetIsBusy)
{
	BMessage tick('tick');
	fCounter->fBusyFor = 6 * kInterval;
	BMessageRunner runner(BMessenger(fCounter), &tick, kInterval, 5);
	ASSERT_TRUE(kesto::WaitFor([&] { return Count() >= 5; }, kDeadline));
	std::vector<bool> queued = fCounter->QueuedBehind();
	// While the first tick was being handled, the next ones were sent and
	// waited: the second tick found more behind it.
	ASSERT_GE(queued.size(), 2u);
	EXPECT_TRUE(queued[1]);
}

TEST(MessageRunner, InitCheckFailsForZeroCountBadIntervalOrInvalidTarget)
{
	BLooper* looper = new BLooper("init check");
	looper->Run();
	BMessage tick('tick');
	BMessenger target(looper);
	struct {
		const char* what;
		BMessenger target;
		bigtime_t interval;
		int32 count;
	} cases[] = {
	    {"zero count", target, kInterval, 0},
	    {"zero interval", target, 0, -1},
	    {"negative interval", target, -5, -1},
	    {"invalid target", BMessenger(), kInterval, -1},
	};
	for (auto& c : cases) {
		BMessageRunner runner(c.target, &tick, c.interval, c.count);
		EXPECT_NE(B_OK, runner.InitCheck()) << c.what;
	}
	BMessageRunner good(target, &tick, kInterval, -1);
	EXPECT_EQ(B_OK, good.InitCheck());
	bigtime_t interval;
	int32 count;
	ASSERT_EQ(B_OK, good.GetInfo(&interval, &count));
	EXPECT_EQ(kInterval, interval);
	EXPECT_EQ(-1, count);
	looper->Lock();
	looper->Quit();
}

TEST(MessageRunner, TargetThatIsGoneEndsTheRunnerSilently)
{
	BLooper* looper = new BLooper("goes away");
	looper->Run();
	BMessage tick('tick');
	BMessageRunner runner(BMessenger(looper), &tick, kInterval, -1);
	ASSERT_EQ(B_OK, runner.InitCheck());
	looper->Lock();
	looper->Quit();
	EXPECT_TRUE(kesto::WaitFor([&] { return runner.GetInfo(NULL, NULL) != B_OK; }, kDeadline));
}

} // namespace
