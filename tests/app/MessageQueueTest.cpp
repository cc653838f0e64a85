// BMessageQueue as the platform documents it, alone and as a looper's own
// queue.
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>

#include <gtest/gtest.h>

#include "TestEnv.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const bigtime_t kDeadline = 20000000;

std::string code_of(uint32 what)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
		text += (char)((what >> shift) & 0xff);
	return text;
}

// The what codes of the queue's messages, head first.
std::string whats(const BMessageQueue& queue)
{
	std::string text;
	for (int32 i = 0; BMessage* message = queue.FindMessage(i); i++)
		text += code_of(message->what) + " ";
	return text;
}

// Counts the messages that are destroyed.
std::atomic<int> sDestroyed{0};

class CountedMessage : public BMessage {
public:
	explicit CountedMessage(uint32 what) : BMessage(what) {}
	~CountedMessage() override { sDestroyed++; }
};

} // namespace

TEST(MessageQueue, OperationsFollowThePlatformsRules)
{
	struct Case {
		const char* what;
		std::function<void(BMessageQueue&, BMessage* [4])> act;
		const char* after;
		std::function<bool(BMessageQueue&, BMessage* [4])> check;
	};
	// Each case starts from a queue holding 'aaaa' 'bbbb' 'aaaa' 'cccc'.
	const Case cases[] = {
	    {"added messages keep their order", [](BMessageQueue&, BMessage* [4]) {},
	     "aaaa bbbb aaaa cccc ",
	     [](BMessageQueue& q, BMessage* [4]) { return q.CountMessages() == 4 && !q.IsEmpty(); }},
	    {"NULL is not added", [](BMessageQueue& q, BMessage* [4]) { q.AddMessage(NULL); },
	     "aaaa bbbb aaaa cccc ",
	     [](BMessageQueue& q, BMessage* [4]) { return q.CountMessages() == 4; }},
	    {"a message already queued is not added again",
	     [](BMessageQueue& q, BMessage* m[4]) {
		     q.AddMessage(m[1]);
		     q.AddMessage(m[3]);
	     },
	     "aaaa bbbb aaaa cccc ",
	     [](BMessageQueue& q, BMessage* [4]) { return q.CountMessages() == 4; }},
	    {"find by index", [](BMessageQueue&, BMessage* [4]) {}, "aaaa bbbb aaaa cccc ",
	     [](BMessageQueue& q, BMessage* m[4]) {
		     return q.FindMessage((int32)0) == m[0] && q.FindMessage((int32)3) == m[3] &&
		            q.FindMessage((int32)4) == NULL && q.FindMessage((int32)-1) == NULL;
	     }},
	    // A four-character literal is an int: as on the platform, it picks the
	    // index form unless it is cast.
	    {"find by what counts only that what", [](BMessageQueue&, BMessage* [4]) {},
	     "aaaa bbbb aaaa cccc ",
	     [](BMessageQueue& q, BMessage* m[4]) {
		     return q.FindMessage((uint32)'aaaa') == m[0] &&
		            q.FindMessage((uint32)'aaaa', 1) == m[2] &&
		            q.FindMessage((uint32)'aaaa', 2) == NULL &&
		            q.FindMessage((uint32)'cccc', 0) == m[3] &&
		            q.FindMessage((uint32)'dddd') == NULL &&
		            q.FindMessage((uint32)'bbbb', -1) == NULL;
	     }},
	    {"next message takes the head",
	     [](BMessageQueue& q, BMessage* m[4]) {
		     BMessage* next = q.NextMessage();
		     if (next != m[0])
			     ADD_FAILURE() << "NextMessage gave another message";
		     delete next;
	     },
	     "bbbb aaaa cccc ", [](BMessageQueue& q, BMessage* [4]) { return q.CountMessages() == 3; }},
	    {"remove takes a message out of the middle, not deleting it",
	     [](BMessageQueue& q, BMessage* m[4]) {
		     q.RemoveMessage(m[1]);
		     delete m[1];
	     },
	     "aaaa aaaa cccc ", [](BMessageQueue&, BMessage* [4]) { return true; }},
	    {"removing a message not queued or NULL changes nothing",
	     [](BMessageQueue& q, BMessage* [4]) {
		     BMessage stranger('aaaa');
		     q.RemoveMessage(&stranger);
		     q.RemoveMessage(NULL);
	     },
	     "aaaa bbbb aaaa cccc ", [](BMessageQueue&, BMessage* [4]) { return true; }},
	    {"emptied by next message",
	     [](BMessageQueue& q, BMessage* [4]) {
		     while (BMessage* next = q.NextMessage())
			     delete next;
	     },
	     "",
	     [](BMessageQueue& q, BMessage* [4]) {
		     return q.IsEmpty() && q.CountMessages() == 0 && q.NextMessage() == NULL &&
		            q.FindMessage((int32)0) == NULL;
	     }},
	    {"lock is recursive and other calls work under it",
	     [](BMessageQueue& q, BMessage* [4]) {
		     if (!q.Lock() || !q.Lock())
			     ADD_FAILURE() << "Lock failed";
		     q.AddMessage(new BMessage('dddd'));
		     q.Unlock();
		     q.Unlock();
	     },
	     "aaaa bbbb aaaa cccc dddd ", [](BMessageQueue&, BMessage* [4]) { return true; }},
	};
	for (const Case& c : cases) {
		BMessageQueue queue;
		EXPECT_TRUE(queue.IsEmpty());
		BMessage* messages[4] = {new BMessage('aaaa'), new BMessage('bbbb'), new BMessage('aaaa'),
		                         new BMessage('cccc')};
		for (BMessage* message : messages)
			queue.AddMessage(message);
		c.act(queue, messages);
		EXPECT_EQ(c.after, whats(queue)) << c.what;
		EXPECT_TRUE(c.check(queue, messages)) << c.what;
	}
}

TEST(MessageQueue, DestroyingTheQueueDeletesWhatItHolds)
{
	sDestroyed = 0;
	BMessage* kept = new CountedMessage('kept');
	{
		BMessageQueue queue;
		queue.AddMessage(new CountedMessage('one'));
		queue.AddMessage(kept);
		queue.AddMessage(new CountedMessage('two'));
		queue.RemoveMessage(kept);
	}
	EXPECT_EQ(2, sDestroyed.load());
	delete kept;
}

TEST(MessageQueue, LockHoldsOffOtherThreads)
{
	BMessageQueue queue;
	ASSERT_TRUE(queue.Lock());
	std::atomic<bool> added{false};
	std::thread other([&] {
		queue.AddMessage(new BMessage('late'));
		added = true;
	});
	// While we hold the lock the queue is ours: what we see stays so.
	EXPECT_TRUE(queue.IsEmpty());
	EXPECT_FALSE(added.load());
	queue.Unlock();
	other.join();
	EXPECT_EQ(1, queue.CountMessages());
}

namespace {

// Looks at its looper's queue while it handles the first message.
class QueueWatcher : public BHandler {
public:
	QueueWatcher() : BHandler("watcher") {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'frst') {
			BMessageQueue* queue = Looper()->MessageQueue();
			fQueued = whats(*queue);
			fWaiting = Looper()->IsMessageWaiting();
			// Taken out of the queue, it is never handled.
			BMessage* third = queue->FindMessage((uint32)'thrd');
			queue->RemoveMessage(third);
			delete third;
		}
		fHandled += code_of(message->what);
		if (message->what == 'last')
			fDone = true;
	}

	std::string fQueued;
	bool fWaiting = false;
	std::string fHandled;
	std::atomic<bool> fDone{false};
};

} // namespace

TEST(MessageQueue, LooperQueueHoldsWhatItHasNotHandledYet)
{
	BLooper* looper = new BLooper("queue looper");
	QueueWatcher* watcher = new QueueWatcher;
	looper->AddHandler(watcher);
	ASSERT_NE(nullptr, looper->MessageQueue());
	EXPECT_FALSE(looper->IsMessageWaiting());
	// Posted before the loop runs: all four wait when the first is handled.
	for (uint32 what : {'frst', 'scnd', 'thrd', 'last'})
		ASSERT_EQ(B_OK, looper->PostMessage(what, watcher));
	EXPECT_TRUE(looper->IsMessageWaiting());
	looper->Run();
	ASSERT_TRUE(kesto::WaitFor([&] { return watcher->fDone.load(); }, kDeadline));

	EXPECT_EQ("scnd thrd last ", watcher->fQueued);
	EXPECT_TRUE(watcher->fWaiting);
	EXPECT_EQ("frstscndlast", watcher->fHandled);
	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(watcher);
	looper->Quit();
	delete watcher;
}
