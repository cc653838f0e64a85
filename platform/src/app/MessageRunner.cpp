#include <MessageRunner.h>

#include <Application.h>
#include <Message.h>

#include "app/private/Delivery.h"
#include "support/private/Timeout.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using BPrivate::MessageAddress;

namespace {

// The shortest interval the platform's runners keep: shorter ones, zero
// included, are raised to it.
const bigtime_t kMinimumInterval = 50000;

bigtime_t clamped_interval(bigtime_t interval)
{
	return interval < kMinimumInterval ? kMinimumInterval : interval;
}

// The time one interval after from; B_INFINITE_TIMEOUT (never) for an
// interval too long to count.
bigtime_t time_after(bigtime_t from, bigtime_t interval)
{
	if (BPrivate::is_infinite_timeout(interval) || from >= B_INFINITE_TIMEOUT - interval)
		return B_INFINITE_TIMEOUT;
	return from + interval;
}

// How late a runner's message may go so that it goes with others: a
// sixteenth of its interval, at most 100 ms. Late only, never early, and the
// schedule is kept, so runners do not drift.
bigtime_t slack_for(bigtime_t interval)
{
	return std::min<bigtime_t>(interval / 16, 100000);
}

// One thread sends for every runner of the team, each at its own times.
// Sends happen outside the lock, so a slow target delays only the ticks due
// behind it, and deleting a runner never waits for more than the send in
// progress. Runners due within each other's slack are sent together, at the
// last of their times: ten clocks started a few milliseconds apart wake the
// thread, and their window, once a second rather than ten times.
class RunnerThread {
public:
	struct Entry {
		MessageAddress target;
		MessageAddress replyTo;
		std::unique_ptr<BMessage> message;
		bigtime_t interval;
		int32 count;
		bigtime_t next;
	};

	int32 Add(std::unique_ptr<Entry> entry)
	{
		std::lock_guard<std::mutex> guard(fLock);
		int32 token = fNextToken++;
		fEntries[token] = std::move(entry);
		if (!fStarted) {
			fStarted = true;
			std::thread([this] { _Run(); }).detach();
		}
		fCondition.notify_all();
		return token;
	}

	void Remove(int32 token)
	{
		std::unique_lock<std::mutex> guard(fLock);
		fEntries.erase(token);
		// A send for this runner may be under way: wait for it, so nothing
		// arrives from a runner once it is deleted.
		fCondition.wait(guard, [this, token] { return fSending != token; });
	}

	status_t SetInterval(int32 token, bigtime_t interval)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fEntries.find(token);
		if (found == fEntries.end())
			return B_BAD_VALUE;
		found->second->interval = clamped_interval(interval);
		found->second->next = time_after(system_time(), found->second->interval);
		fCondition.notify_all();
		return B_OK;
	}

	status_t SetCount(int32 token, int32 count)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fEntries.find(token);
		if (found == fEntries.end())
			return B_BAD_VALUE;
		found->second->count = count;
		if (count == 0)
			fEntries.erase(found);
		fCondition.notify_all();
		return B_OK;
	}

	status_t GetInfo(int32 token, bigtime_t* interval, int32* count)
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fEntries.find(token);
		if (found == fEntries.end())
			return B_BAD_VALUE;
		if (interval != NULL)
			*interval = found->second->interval;
		if (count != NULL)
			*count = found->second->count;
		return B_OK;
	}

private:
	// When to send next: the time of the soonest runner, or, when others
	// fall due before it must go, the last of those that every one of them
	// can wait for. B_INFINITE_TIMEOUT when nothing is due ever.
	bigtime_t _SendTime()
	{
		std::vector<std::pair<bigtime_t, bigtime_t>> times;
		for (auto& item : fEntries) {
			const Entry& entry = *item.second;
			if (entry.next < B_INFINITE_TIMEOUT)
				times.emplace_back(entry.next, entry.next + slack_for(entry.interval));
		}
		if (times.empty())
			return B_INFINITE_TIMEOUT;
		std::sort(times.begin(), times.end());
		bigtime_t when = times[0].first;
		bigtime_t latest = times[0].second;
		for (size_t i = 1; i < times.size() && times[i].first <= latest; i++) {
			when = times[i].first;
			latest = std::min(latest, times[i].second);
		}
		return when;
	}

	void _Run()
	{
		std::unique_lock<std::mutex> guard(fLock);
		for (;;) {
			bigtime_t now = system_time();
			bigtime_t when = _SendTime();
			if (when > now) {
				if (BPrivate::is_infinite_timeout(when - now))
					fCondition.wait(guard);
				else
					fCondition.wait_for(guard, std::chrono::microseconds(when - now));
				continue;
			}
			// Everything due by now goes, the soonest first.
			int32 due = -1;
			bigtime_t soonest = B_INFINITE_TIMEOUT;
			for (auto& item : fEntries) {
				if (item.second->next < soonest) {
					soonest = item.second->next;
					due = item.first;
				}
			}

			Entry& entry = *fEntries[due];
			BMessage copy(*entry.message);
			MessageAddress target = entry.target;
			MessageAddress replyTo = entry.replyTo;
			if (entry.count > 0)
				entry.count--;
			bool last = entry.count == 0;
			// The next tick keeps to the schedule, unless the sender fell
			// more than a whole interval behind.
			entry.next = time_after(entry.next, entry.interval);
			if (entry.next < now)
				entry.next = time_after(now, entry.interval);
			if (last)
				fEntries.erase(due);

			fSending = due;
			guard.unlock();
			status_t status = BPrivate::send_message(
			    target, copy, replyTo.IsValid() ? &replyTo : NULL, B_INFINITE_TIMEOUT);
			guard.lock();
			fSending = -1;
			// A target that is gone ends its runner, silently.
			if (status == B_BAD_PORT_ID)
				fEntries.erase(due);
			fCondition.notify_all();
		}
	}

	std::mutex fLock;
	std::condition_variable fCondition;
	std::map<int32, std::unique_ptr<Entry>> fEntries;
	int32 fNextToken = 1;
	int32 fSending = -1;
	bool fStarted = false;
};

RunnerThread& runner_thread()
{
	static RunnerThread* sThread = new RunnerThread;
	return *sThread;
}

int32 start_runner(BMessenger target, const BMessage* message, bigtime_t interval, int32 count,
                   BMessenger replyTo)
{
	// A target that is not valid is taken, as the platform takes it: the
	// first send fails and ends the runner.
	if (message == NULL || count == 0)
		return -1;
	std::unique_ptr<RunnerThread::Entry> entry(new RunnerThread::Entry);
	entry->target = BPrivate::address_of(target);
	entry->replyTo = BPrivate::address_of(replyTo);
	entry->message.reset(new BMessage(*message));
	entry->interval = clamped_interval(interval);
	entry->count = count < 0 ? -1 : count;
	entry->next = time_after(system_time(), entry->interval);
	return runner_thread().Add(std::move(entry));
}

} // namespace

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count)
    : fToken(start_runner(target, message, interval, count, be_app_messenger))
{
}

BMessageRunner::BMessageRunner(BMessenger target, const BMessage* message, bigtime_t interval,
                               int32 count, BMessenger replyTo)
    : fToken(start_runner(target, message, interval, count, replyTo))
{
}

BMessageRunner::~BMessageRunner()
{
	if (fToken >= 0)
		runner_thread().Remove(fToken);
}

status_t BMessageRunner::InitCheck() const
{
	return fToken >= 0 ? B_OK : B_ERROR;
}

// A runner that failed to start, or that has sent all its messages (or lost
// its target), answers B_BAD_VALUE from here on.
status_t BMessageRunner::SetInterval(bigtime_t interval)
{
	if (fToken < 0)
		return B_BAD_VALUE;
	return runner_thread().SetInterval(fToken, interval);
}

status_t BMessageRunner::SetCount(int32 count)
{
	if (fToken < 0)
		return B_BAD_VALUE;
	return runner_thread().SetCount(fToken, count < 0 ? -1 : count);
}

status_t BMessageRunner::GetInfo(bigtime_t* interval, int32* count) const
{
	if (fToken < 0)
		return B_BAD_VALUE;
	return runner_thread().GetInfo(fToken, interval, count);
}
