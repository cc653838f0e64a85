#ifndef STORAGE_MESSAGE_COLLECTOR_H
#define STORAGE_MESSAGE_COLLECTOR_H

// A looper that keeps the node monitor's and live queries' messages for a
// test to wait on, each wait with a generous deadline.

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <NodeMonitor.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace storage_test {

const uint32 kSentinel = 'sntl';

// Keeps every node monitor message it receives, for the test to wait on.
class Collector : public BLooper {
public:
	Collector() : BLooper("node monitor collector") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != B_NODE_MONITOR && message->what != B_QUERY_UPDATE &&
		    message->what != kSentinel) {
			BLooper::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(*message);
		fChanged.notify_all();
	}

	// The first message kept that matches, taken out; false when none came
	// within the (generous) deadline.
	bool Take(const std::function<bool(const BMessage&)>& matches, BMessage* found)
	{
		std::unique_lock<std::mutex> guard(fLock);
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		for (;;) {
			for (auto it = fMessages.begin(); it != fMessages.end(); ++it) {
				if (matches(*it)) {
					*found = *it;
					fMessages.erase(it);
					return true;
				}
			}
			if (fChanged.wait_until(guard, deadline) == std::cv_status::timeout)
				return false;
		}
	}

	bool TakeOpcode(int32 opcode, ino_t node, BMessage* found)
	{
		return Take(
		    [&](const BMessage& m) {
			    return (m.what == B_NODE_MONITOR || m.what == B_QUERY_UPDATE) &&
			           m.FindInt32("opcode") == opcode &&
			           (node == 0 || m.FindInt64("node") == (int64)node);
		    },
		    found);
	}

	// Everything this looper got before a message sent to it now.
	std::deque<BMessage> Drain()
	{
		BMessenger(this).SendMessage(kSentinel);
		BMessage sentinel;
		Take([](const BMessage& m) { return m.what == kSentinel; }, &sentinel);
		std::lock_guard<std::mutex> guard(fLock);
		std::deque<BMessage> messages;
		messages.swap(fMessages);
		return messages;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::deque<BMessage> fMessages;
};

// A collector running for one test, quit at its end.
class Running {
public:
	Running() : fLooper(new Collector) { fLooper->Run(); }
	~Running()
	{
		stop_watching(BMessenger(fLooper));
		fLooper->Lock();
		fLooper->Quit();
	}
	Collector* operator->() const { return fLooper; }
	Collector* Get() const { return fLooper; }
	BMessenger Messenger() const { return BMessenger(fLooper); }

private:
	Collector* fLooper;
};

} // namespace storage_test

#endif // STORAGE_MESSAGE_COLLECTOR_H
