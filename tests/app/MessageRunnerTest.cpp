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

// The platform's shortest interval: anything shorter is raised to it.
const bigtime_t kInterval = 50000;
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
			fRunners.push_back(message->FindInt32("runner"));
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
	// Each tick's "runner" field, 0 for none.
	std::vector<int32> Runners()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fRunners;
	}

	// The next tick keeps the looper busy this long.
	std::atomic<bigtime_t> fBusyFor{0};

private:
	std::mutex fLock;
	std::vector<bigtime_t> fTimes;
	std::vector<bool> fQueuedBehind;
	std::vector<int32> fRunners;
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
	ASSERT_TRUE(kesto::WaitFor(
	    [&] {
		    if (!fLooper->Lock())
			    return false;
		    bool waiting = fLooper->IsMessageWaiting();
		    fLooper->Unlock();
		    return !waiting;
	    },
	    kDeadline));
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

// An interval too long to count never comes round; it once wrapped round
// into a tick at once.
TEST_F(RunnerFixture, IntervalTooLongToCountNeverTicks)
{
	const bigtime_t huge[] = {(bigtime_t)1 << 62, B_INFINITE_TIMEOUT - 1};
	std::vector<std::unique_ptr<BMessageRunner>> never;
	for (bigtime_t interval : huge) {
		BMessage tick('tick');
		tick.AddInt32("runner", 1);
		never.emplace_back(new BMessageRunner(BMessenger(fCounter), &tick, interval, 1));
		ASSERT_EQ(B_OK, never.back()->InitCheck());
	}
	BMessage tick('tick');
	tick.AddInt32("runner", 2);
	BMessageRunner soon(BMessenger(fCounter), &tick, kInterval, 1);
	ASSERT_TRUE(kesto::WaitFor([&] { return Count() >= 1; }, kDeadline));
	EXPECT_EQ(std::vector<int32>{2}, fCounter->Runners());
}

TEST(MessageRunner, SetUpAnswersAsThePlatform)
{
	BLooper* looper = new BLooper("init check");
	looper->Run();
	BMessage tick('tick');
	BMessenger target(looper);
	struct {
		const char* what;
		const BMessage* message;
		bigtime_t interval;
		int32 count;
		status_t init;
		bigtime_t kept; // the interval GetInfo gives afterwards
	} cases[] = {
	    {"null message", NULL, kInterval, -1, B_ERROR, 0},
	    {"zero count", &tick, kInterval, 0, B_ERROR, 0},
	    {"zero interval", &tick, 0, -1, B_OK, 50000},
	    {"negative interval", &tick, -5, -1, B_OK, 50000},
	    {"short interval", &tick, 10, -1, B_OK, 50000},
	    {"long interval", &tick, 2000000, 3, B_OK, 2000000},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		BMessageRunner runner(target, c.message, c.interval, c.count);
		EXPECT_EQ(c.init, runner.InitCheck());
		bigtime_t interval = -1;
		int32 count = 0;
		if (c.init != B_OK) {
			// A runner that never started refuses everything.
			EXPECT_EQ(B_BAD_VALUE, runner.GetInfo(&interval, &count));
			EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(kInterval));
			EXPECT_EQ(B_BAD_VALUE, runner.SetCount(3));
			continue;
		}
		ASSERT_EQ(B_OK, runner.GetInfo(&interval, &count));
		EXPECT_EQ(c.kept, interval);
		EXPECT_EQ(c.count, count);
		EXPECT_EQ(B_OK, runner.SetInterval(0));
		ASSERT_EQ(B_OK, runner.GetInfo(&interval, NULL));
		EXPECT_EQ(50000, interval);
		EXPECT_EQ(B_OK, runner.SetInterval(4000000));
		EXPECT_EQ(B_OK, runner.SetCount(7));
		ASSERT_EQ(B_OK, runner.GetInfo(&interval, &count));
		EXPECT_EQ(4000000, interval);
		EXPECT_EQ(7, count);
	}
	looper->Lock();
	looper->Quit();
}

TEST(MessageRunner, InvalidTargetIsAcceptedAndTheFirstSendEndsTheRunner)
{
	BMessage tick('tick');
	BMessageRunner runner(BMessenger(), &tick, kInterval, -1);
	EXPECT_EQ(B_OK, runner.InitCheck());
	EXPECT_TRUE(kesto::WaitFor([&] { return runner.GetInfo(NULL, NULL) != B_OK; }, kDeadline));
	EXPECT_EQ(B_BAD_VALUE, runner.GetInfo(NULL, NULL));
	EXPECT_EQ(B_BAD_VALUE, runner.SetCount(2));
}

TEST_F(RunnerFixture, ARunnerThatHasSentItsCountIsDone)
{
	BMessage tick('tick');
	BMessageRunner runner(BMessenger(fCounter), &tick, kInterval, 2);
	ASSERT_EQ(B_OK, runner.InitCheck());
	ASSERT_TRUE(kesto::WaitFor([&] { return Count() >= 2; }, kDeadline));
	bigtime_t interval;
	int32 count;
	EXPECT_EQ(B_BAD_VALUE, runner.GetInfo(&interval, &count));
	EXPECT_EQ(B_BAD_VALUE, runner.SetCount(5));
	EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(kInterval));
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
