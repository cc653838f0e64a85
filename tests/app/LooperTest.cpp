// Loopers, handlers and messengers inside one team.
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "app/private/LooperList.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

namespace {

const bigtime_t kDeadline = 20000000;

// Records what reaches it, and answers the few commands the tests use.
class Recorder : public BHandler {
public:
	explicit Recorder(const char* name = "recorder") : BHandler(name) {}

	void MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> guard(fLock);
			fWhats.push_back(message->what);
		}
		switch (message->what) {
		case 'echo': {
			BMessage reply(B_REPLY);
			reply.AddInt32("value", message->FindInt32("value") + 1);
			fFirstReply = message->SendReply(&reply);
			fSecondReply = message->SendReply(&reply);
			break;
		}
		case 'self': {
			// A synchronous send to our own looper would wait forever.
			BMessage reply;
			fSelfSend = BMessenger(this).SendMessage('echo', &reply);
			break;
		}
		case 'drop':
			break;
		case 'rtor': {
			// The reply and the place for the answer to it are one message.
			BMessage reply(B_REPLY);
			reply.AddInt32("value", 1);
			fReplyToReply = message->SendReply(&reply, &reply);
			fAnswerWhat = reply.what;
			fAnswerValue = reply.FindInt32("value");
			break;
		}
		default:
			BHandler::MessageReceived(message);
		}
	}

	std::vector<uint32> Whats()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fWhats;
	}

	std::atomic<status_t> fFirstReply{1};
	std::atomic<status_t> fSecondReply{1};
	std::atomic<status_t> fSelfSend{1};
	std::atomic<status_t> fReplyToReply{1};
	std::atomic<uint32> fAnswerWhat{0};
	std::atomic<int32> fAnswerValue{0};

private:
	std::mutex fLock;
	std::vector<uint32> fWhats;
};

// A running looper with a recorder, quit and deleted at the end.
class LooperFixture : public testing::Test {
protected:
	void SetUp() override
	{
		fLooper = new BLooper("test looper");
		fRecorder = new Recorder;
		fLooper->AddHandler(fRecorder);
		fLooper->Run();
	}

	void TearDown() override
	{
		if (fLooper != NULL && fLooper->Lock()) {
			fLooper->RemoveHandler(fRecorder);
			fLooper->Quit();
		}
		delete fRecorder;
	}

	// Until one more thread than the requests counted waits for the looper's
	// lock, or the work that would wait is done without it.
	template <typename Result> bool WaitsForTheLock(int32 requests, std::future<Result>& work)
	{
		return kesto::WaitFor(
		    [&] {
			    return fLooper->CountLockRequests() > requests ||
			           work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
		    },
		    kDeadline);
	}

	bool WaitForCount(size_t count)
	{
		return kesto::WaitFor([&] { return fRecorder->Whats().size() >= count; }, kDeadline);
	}

	BLooper* fLooper = NULL;
	Recorder* fRecorder = NULL;
};

TEST_F(LooperFixture, PostedMessageReachesItsHandlerInOrder)
{
	ASSERT_EQ(B_OK, fLooper->PostMessage('one', fRecorder));
	ASSERT_EQ(B_OK, fLooper->PostMessage('two', fRecorder));
	ASSERT_TRUE(WaitForCount(2));
	EXPECT_EQ((std::vector<uint32>{'one', 'two'}), fRecorder->Whats());
}

TEST_F(LooperFixture, PostingToAHandlerOfAnotherLooperIsRefused)
{
	Recorder stranger;
	EXPECT_EQ(B_MISMATCHED_VALUES, fLooper->PostMessage('one', &stranger));
}

TEST_F(LooperFixture, SynchronousSendInTeamGetsTheReplyAndSecondReplyIsDuplicate)
{
	BMessenger messenger(fRecorder);
	ASSERT_TRUE(messenger.IsValid());
	EXPECT_TRUE(messenger.IsTargetLocal());
	BMessage request('echo');
	request.AddInt32("value", 41);
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(&request, &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(42, reply.FindInt32("value"));
	EXPECT_TRUE(reply.IsReply());
	// The handler tries its second reply after the first is on its way.
	ASSERT_TRUE(kesto::WaitFor([&] { return fRecorder->fSecondReply.load() != 1; }, kDeadline));
	EXPECT_EQ(B_OK, fRecorder->fFirstReply.load());
	EXPECT_EQ(B_DUPLICATE_REPLY, fRecorder->fSecondReply.load());
}

TEST_F(LooperFixture, DroppedMessageAnswersNoReply)
{
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(fRecorder).SendMessage('drop', &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
}

TEST_F(LooperFixture, ReplyThatWaitsForAnAnswerInItsOwnMessageHoldsTheAnswer)
{
	BMessage reply;
	ASSERT_EQ(B_OK, BMessenger(fRecorder).SendMessage('rtor', &reply));
	EXPECT_EQ(1, reply.FindInt32("value"));
	BMessage answer('ansr');
	answer.AddInt32("value", 2);
	ASSERT_EQ(B_OK, reply.SendReply(&answer));
	ASSERT_TRUE(kesto::WaitFor([&] { return fRecorder->fReplyToReply.load() != 1; }, kDeadline));
	EXPECT_EQ(B_OK, fRecorder->fReplyToReply.load());
	EXPECT_EQ((uint32)'ansr', fRecorder->fAnswerWhat.load());
	EXPECT_EQ(2, fRecorder->fAnswerValue.load());
}

TEST_F(LooperFixture, SynchronousSendToOwnLooperReturnsErrorInsteadOfHanging)
{
	ASSERT_EQ(B_OK, fLooper->PostMessage('self', fRecorder));
	ASSERT_TRUE(WaitForCount(1));
	ASSERT_TRUE(kesto::WaitFor([&] { return fRecorder->fSelfSend.load() != 1; }, kDeadline));
	EXPECT_EQ(B_MESSAGE_TO_SELF, fRecorder->fSelfSend.load());
}

TEST_F(LooperFixture, HandlerGoneWhileLooperLivesAnswersNoReply)
{
	Recorder* gone = new Recorder("gone");
	ASSERT_TRUE(fLooper->Lock());
	fLooper->AddHandler(gone);
	fLooper->Unlock();
	BMessenger messenger(gone);
	ASSERT_TRUE(fLooper->Lock());
	fLooper->RemoveHandler(gone);
	fLooper->Unlock();
	delete gone;

	BMessage reply;
	EXPECT_EQ(B_OK, messenger.SendMessage('echo', &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
}

TEST_F(LooperFixture, ReplyTimeoutEndsTheWait)
{
	// The looper is kept busy by our lock: nothing is handled meanwhile.
	ASSERT_TRUE(fLooper->Lock());
	BMessage request('echo');
	BMessage reply;
	bigtime_t start = system_time();
	EXPECT_EQ(B_TIMED_OUT,
	          BMessenger(fRecorder).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 50000));
	EXPECT_GE(system_time() - start, 50000);
	fLooper->Unlock();
}

TEST_F(LooperFixture, QuitFromAnotherThreadEndsTheLooperAndItsMessengers)
{
	BMessenger messenger(fLooper);
	ASSERT_TRUE(messenger.IsValid());
	ASSERT_TRUE(fLooper->Lock());
	fLooper->RemoveHandler(fRecorder);
	fLooper->Quit();
	fLooper = NULL;
	EXPECT_FALSE(messenger.IsValid());
	BMessage reply;
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('echo', &reply));
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('echo'));
}

TEST_F(LooperFixture, LockFromAnotherThreadWaitsForTheHolder)
{
	ASSERT_TRUE(fLooper->Lock());
	EXPECT_TRUE(fLooper->IsLocked());
	auto other = std::async(std::launch::async, [this] { return fLooper->LockWithTimeout(20000); });
	EXPECT_EQ(B_TIMED_OUT, other.get());
	fLooper->Unlock();
	auto again = std::async(std::launch::async, [this] {
		status_t status = fLooper->LockWithTimeout(kDeadline);
		if (status == B_OK)
			fLooper->Unlock();
		return status;
	});
	EXPECT_EQ(B_OK, again.get());
}

// Timeouts too long for a clock to count wait for ever: they once wrapped
// round into waits that ended at once.
const bigtime_t kHugeTimeouts[] = {(bigtime_t)1 << 53, (bigtime_t)1 << 62, B_INFINITE_TIMEOUT - 1};

TEST_F(LooperFixture, HugeLockTimeoutWaitsForTheHolder)
{
	for (bigtime_t timeout : kHugeTimeouts) {
		ASSERT_TRUE(fLooper->Lock());
		int32 requests = fLooper->CountLockRequests();
		auto other = std::async(std::launch::async, [this, timeout] {
			status_t status = fLooper->LockWithTimeout(timeout);
			if (status == B_OK)
				fLooper->Unlock();
			return status;
		});
		EXPECT_TRUE(WaitsForTheLock(requests, other));
		fLooper->Unlock();
		EXPECT_EQ(B_OK, other.get()) << "timeout " << timeout;
	}
}

TEST_F(LooperFixture, HugeReplyTimeoutWaitsForTheReply)
{
	for (bigtime_t timeout : kHugeTimeouts) {
		// The looper is kept busy by our lock until it has the request.
		ASSERT_TRUE(fLooper->Lock());
		int32 requests = fLooper->CountLockRequests();
		BMessenger recorder(fRecorder);
		auto send = std::async(std::launch::async, [recorder, timeout] {
			BMessage request('echo');
			request.AddInt32("value", 1);
			BMessage reply;
			status_t status = recorder.SendMessage(&request, &reply, timeout, timeout);
			return status == B_OK ? reply.FindInt32("value") : (int32)status;
		});
		EXPECT_TRUE(WaitsForTheLock(requests, send));
		fLooper->Unlock();
		EXPECT_EQ(2, send.get()) << "timeout " << timeout;
	}
}

// A forked child is a team of its own with a thread of its own, though its
// thread is a copy of the one that forked.
TEST(Fork, ChildKnowsItsOwnTeamAndThread)
{
	ASSERT_EQ((thread_id)syscall(SYS_gettid), BPrivate::current_thread());
	ASSERT_EQ((team_id)getpid(), BPrivate::our_team());
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		bool thread = BPrivate::current_thread() == (thread_id)syscall(SYS_gettid);
		bool team = BPrivate::our_team() == (team_id)getpid();
		_exit((thread ? 0 : 1) | (team ? 0 : 2));
	}
	int status = 0;
	ASSERT_EQ(child, waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status) & 1) << "the child has its parent's thread id";
	EXPECT_EQ(0, WEXITSTATUS(status) & 2) << "the child has its parent's team id";
}

TEST(MessageReply, ReplyOnAMessageNeverDeliveredIsBadReply)
{
	BMessage message('test');
	BMessage reply(B_REPLY);
	EXPECT_FALSE(message.WasDelivered());
	EXPECT_FALSE(message.IsSourceWaiting());
	EXPECT_EQ(B_BAD_REPLY, message.SendReply(&reply));
}

TEST(Messenger, DefaultMessengerIsInvalidAndSendsFail)
{
	BMessenger messenger;
	EXPECT_FALSE(messenger.IsValid());
	BMessage reply;
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('test'));
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('test', &reply));
}

TEST(Messenger, HandlerWithoutLooperGivesMismatchedValues)
{
	BHandler handler;
	status_t status;
	BMessenger messenger(&handler, NULL, &status);
	EXPECT_EQ(B_MISMATCHED_VALUES, status);
	EXPECT_FALSE(messenger.IsValid());
}

TEST(Messenger, MessengersCompareByTarget)
{
	BLooper* looper = new BLooper("compare");
	BHandler* handler = new BHandler("h");
	looper->AddHandler(handler);
	BMessenger a(handler), b(handler), c(looper);
	EXPECT_TRUE(a == b);
	EXPECT_FALSE(a == c);
	EXPECT_TRUE(a < c || c < a);
	BLooper* found = NULL;
	EXPECT_EQ(handler, a.Target(&found));
	EXPECT_EQ(looper, found);
	looper->RemoveHandler(handler);
	delete handler;
	looper->Quit();
}

} // namespace

namespace {

// A looper that is not running yet: what is sent to it stays in its port.
struct IdleLooper {
	explicit IdleLooper(int32 capacity) : looper(new BLooper("idle", B_NORMAL_PRIORITY, capacity))
	{
	}
	~IdleLooper()
	{
		if (!running)
			looper->Quit();
		else if (looper->Lock())
			looper->Quit();
	}
	BLooper* looper;
	bool running = false;
};

TEST(LooperPort, FullPortRefusesOrWaitsAsTheDeliveryTimeoutSays)
{
	struct {
		int32 asked;
		int32 holds;
	} capacities[] = {{3, 3}, {0, B_LOOPER_PORT_DEFAULT_CAPACITY}, {-5, 200}};
	for (auto& c : capacities) {
		IdleLooper idle(c.asked);
		BMessenger target(idle.looper);
		BMessage message('fill');
		for (int32 i = 0; i < c.holds; i++)
			ASSERT_EQ(B_OK, target.SendMessage(&message, (BHandler*)NULL, 0)) << i;
		EXPECT_EQ(B_WOULD_BLOCK, target.SendMessage(&message, (BHandler*)NULL, 0)) << c.asked;
		EXPECT_EQ(B_TIMED_OUT, target.SendMessage(&message, (BHandler*)NULL, 1000)) << c.asked;
		BMessage reply;
		EXPECT_EQ(B_WOULD_BLOCK, target.SendMessage(&message, &reply, 0, 1000)) << c.asked;
		EXPECT_EQ(B_TIMED_OUT, target.SendMessage(&message, &reply, 1000, 1000)) << c.asked;
		// A timeout below zero is none; the looper's own posts are never held.
		EXPECT_EQ(B_WOULD_BLOCK, target.SendMessage(&message, (BHandler*)NULL, -5)) << c.asked;
		EXPECT_EQ(B_OK, idle.looper->PostMessage(&message)) << c.asked;
	}
}

TEST(LooperPort, SenderWaitingOnAFullPortGoesOnOnceTheLooperReads)
{
	IdleLooper idle(1);
	Recorder* recorder = new Recorder;
	idle.looper->AddHandler(recorder);
	BMessenger target(recorder);
	ASSERT_EQ(B_OK, target.SendMessage('one'));
	auto blocked = std::async(std::launch::async, [&] { return target.SendMessage('two'); });
	idle.running = true;
	idle.looper->Run();
	EXPECT_EQ(B_OK, blocked.get());
	ASSERT_TRUE(kesto::WaitFor([&] { return recorder->Whats().size() >= 2; }, kDeadline));
	EXPECT_EQ((std::vector<uint32>{'one', 'two'}), recorder->Whats());
	idle.looper->Lock();
	idle.looper->RemoveHandler(recorder);
	idle.looper->Unlock();
	delete recorder;
}

} // namespace
