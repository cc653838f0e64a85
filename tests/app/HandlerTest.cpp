// Handlers in their loopers: the next handler, message filters in the order
// the looper runs them, observers and their notices.
#include <Application.h>
#include <Handler.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include "TestEnv.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A copy would share (and free twice) what the original owns.
static_assert(!std::is_copy_constructible_v<BHandler> && !std::is_copy_assignable_v<BHandler>);
static_assert(!std::is_copy_constructible_v<BLooper> && !std::is_copy_assignable_v<BLooper>);
static_assert(!std::is_copy_constructible_v<BApplication> &&
              !std::is_copy_assignable_v<BApplication>);

const bigtime_t kDeadline = 20000000;

// What the handlers and filters of one test saw, in order.
class Log {
public:
	void Add(const std::string& line)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fLines.push_back(line);
	}
	std::vector<std::string> Lines()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fLines;
	}
	void Clear()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fLines.clear();
	}
	bool WaitFor(const std::string& line)
	{
		return kesto::WaitFor(
		    [&] {
			    std::vector<std::string> lines = Lines();
			    return std::find(lines.begin(), lines.end(), line) != lines.end();
		    },
		    kDeadline);
	}

private:
	std::mutex fLock;
	std::vector<std::string> fLines;
};

std::string four_cc(uint32 what)
{
	std::string text;
	for (int shift = 24; shift >= 0; shift -= 8)
		text += (char)((what >> shift) & 0xFF);
	return text;
}

class Recorder : public BHandler {
public:
	Recorder(const char* name, Log* log) : BHandler(name), fLog(log) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_OBSERVER_NOTICE_CHANGE) {
			fLog->Add(
			    std::string(Name()) + " notice " +
			    four_cc((uint32)message->FindInt32(B_OBSERVE_WHAT_CHANGE)) + " " +
			    four_cc((uint32)message->FindInt32(B_OBSERVE_ORIGINAL_WHAT)) + " " +
			    (message->FindString("detail") != NULL ? message->FindString("detail") : "-"));
			return;
		}
		if (message->what == 'sync') {
			fLog->Add(std::string(Name()) + " sync");
			return;
		}
		if (message->what == 'test') {
			fLog->Add(std::string(Name()) + " got " + four_cc(message->what));
			return;
		}
		// Anything else (watch requests among them) goes to the base class.
		BHandler::MessageReceived(message);
	}

private:
	Log* fLog;
};

class LogFilter : public BMessageFilter {
public:
	LogFilter(const char* name, Log* log, uint32 what, filter_result result = B_DISPATCH_MESSAGE)
	    : BMessageFilter(what), fName(name), fLog(log), fResult(result)
	{
	}
	LogFilter(const char* name, Log* log, message_delivery delivery, message_source source,
	          filter_result result = B_DISPATCH_MESSAGE)
	    : BMessageFilter(delivery, source), fName(name), fLog(log), fResult(result)
	{
	}
	~LogFilter() override { fLog->Add(fName + " deleted"); }

	filter_result Filter(BMessage* message, BHandler** target) override
	{
		fLog->Add(fName + " saw " + four_cc(message->what));
		if (fRetarget != NULL)
			*target = fRetarget;
		return fResult;
	}

	BHandler* fRetarget = NULL;

private:
	std::string fName;
	Log* fLog;
	filter_result fResult;
};

Log* sHookLog = NULL;

filter_result skipping_hook(BMessage* message, BHandler** /*target*/, BMessageFilter* /*filter*/)
{
	sHookLog->Add("hook saw " + four_cc(message->what));
	return B_SKIP_MESSAGE;
}

// A running looper with two recorders, "a" (the target) and "b".
class FilterFixture : public testing::Test {
public:
	void SetUp() override
	{
		fLooper = new BLooper("filtered");
		fA = new Recorder("a", &fLog);
		fB = new Recorder("b", &fLog);
		fLooper->AddHandler(fA);
		fLooper->AddHandler(fB);
		fLooper->Run();
	}

	void TearDown() override
	{
		if (fLooper->Lock()) {
			fLooper->RemoveHandler(fA);
			fLooper->RemoveHandler(fB);
			fLooper->Quit();
		}
		delete fA;
		delete fB;
	}

	// Posts what to "a", then a 'sync' marker, and gives the log up to it.
	std::vector<std::string> Deliver(uint32 what)
	{
		fLog.Clear();
		fLooper->PostMessage(what, fA);
		fLooper->PostMessage('sync', fB);
		EXPECT_TRUE(fLog.WaitFor("b sync"));
		std::vector<std::string> lines = fLog.Lines();
		lines.pop_back();
		return lines;
	}

	Log fLog;
	BLooper* fLooper = NULL;
	Recorder* fA = NULL;
	Recorder* fB = NULL;
};

TEST(Handler, NextHandlerFollowsTheLooper)
{
	BLooper* looper = new BLooper("next");
	Log log;
	Recorder handler("h", &log);
	EXPECT_EQ(nullptr, handler.NextHandler());
	looper->AddHandler(&handler);
	EXPECT_EQ(looper, handler.NextHandler());
	EXPECT_EQ(nullptr, looper->NextHandler());
	looper->RemoveHandler(&handler);
	EXPECT_EQ(nullptr, handler.NextHandler());
	looper->Quit();
}

TEST_F(FilterFixture, FiltersRunInThePlatformsOrder)
{
	struct Case {
		const char* what;
		void (*setUp)(FilterFixture&);
		std::vector<std::string> seen;
	};
	const Case cases[] = {
	    {"no filters", [](FilterFixture&) {}, {"a got test"}},
	    {"command filter that skips",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(new LogFilter("f", &f.fLog, 'test', B_SKIP_MESSAGE));
	     },
	     {"f saw test"}},
	    {"filter for another command is not run",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(new LogFilter("f", &f.fLog, 'othr', B_SKIP_MESSAGE));
	     },
	     {"a got test"}},
	    {"any command, any delivery, any source",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(new LogFilter("f", &f.fLog, B_ANY_DELIVERY, B_ANY_SOURCE));
	     },
	     {"f saw test", "a got test"}},
	    {"dropped-only and remote-only filters ignore a posted message",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(
		         new LogFilter("d", &f.fLog, B_DROPPED_DELIVERY, B_ANY_SOURCE, B_SKIP_MESSAGE));
		     f.fA->AddFilter(
		         new LogFilter("r", &f.fLog, B_ANY_DELIVERY, B_REMOTE_SOURCE, B_SKIP_MESSAGE));
		     f.fA->AddFilter(new LogFilter("p", &f.fLog, B_PROGRAMMED_DELIVERY, B_LOCAL_SOURCE));
	     },
	     {"p saw test", "a got test"}},
	    {"common filters run before the handler's, in the order added",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(new LogFilter("h1", &f.fLog, 'test'));
		     f.fA->AddFilter(new LogFilter("h2", &f.fLog, 'test'));
		     f.fLooper->AddCommonFilter(new LogFilter("c1", &f.fLog, 'test'));
		     f.fLooper->AddCommonFilter(new LogFilter("c2", &f.fLog, 'test'));
	     },
	     {"c1 saw test", "c2 saw test", "h1 saw test", "h2 saw test", "a got test"}},
	    {"a common filter that skips stops the handler's",
	     [](FilterFixture& f) {
		     f.fA->AddFilter(new LogFilter("h", &f.fLog, 'test'));
		     f.fLooper->AddCommonFilter(new LogFilter("c", &f.fLog, 'test', B_SKIP_MESSAGE));
	     },
	     {"c saw test"}},
	    {"a new target's filters run in turn and it gets the message",
	     [](FilterFixture& f) {
		     LogFilter* move = new LogFilter("move", &f.fLog, 'test');
		     move->fRetarget = f.fB;
		     f.fA->AddFilter(move);
		     f.fA->AddFilter(new LogFilter("a2", &f.fLog, 'test'));
		     f.fB->AddFilter(new LogFilter("b1", &f.fLog, 'test'));
	     },
	     {"move saw test", "a2 saw test", "b1 saw test", "b got test"}},
	    {"a hook function is called in place of Filter",
	     [](FilterFixture& f) {
		     sHookLog = &f.fLog;
		     f.fA->AddFilter(new BMessageFilter('test', skipping_hook));
	     },
	     {"hook saw test"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ASSERT_TRUE(fLooper->Lock());
		fA->SetFilterList(NULL);
		fB->SetFilterList(NULL);
		fLooper->SetCommonFilterList(NULL);
		c.setUp(*this);
		fLooper->Unlock();
		EXPECT_EQ(c.seen, Deliver('test'));
	}
	ASSERT_TRUE(fLooper->Lock());
	fA->SetFilterList(NULL);
	fB->SetFilterList(NULL);
	fLooper->SetCommonFilterList(NULL);
	fLooper->Unlock();
}

TEST(MessageFilter, ConstructorsAndOwnership)
{
	BMessageFilter command('cmnd');
	EXPECT_FALSE(command.FiltersAnyCommand());
	EXPECT_EQ((uint32)'cmnd', command.Command());
	EXPECT_EQ(B_ANY_DELIVERY, command.MessageDelivery());
	EXPECT_EQ(B_ANY_SOURCE, command.MessageSource());
	BMessageFilter any(B_DROPPED_DELIVERY, B_REMOTE_SOURCE);
	EXPECT_TRUE(any.FiltersAnyCommand());
	EXPECT_EQ(B_DROPPED_DELIVERY, any.MessageDelivery());
	EXPECT_EQ(B_REMOTE_SOURCE, any.MessageSource());
	BMessageFilter both(B_PROGRAMMED_DELIVERY, B_LOCAL_SOURCE, 'bth ');
	EXPECT_FALSE(both.FiltersAnyCommand());
	EXPECT_EQ((uint32)'bth ', both.Command());
	BMessageFilter copy(both);
	EXPECT_EQ(B_LOCAL_SOURCE, copy.MessageSource());
	EXPECT_EQ((uint32)'bth ', copy.Command());
	BMessageFilter fromPointer(&any);
	EXPECT_TRUE(fromPointer.FiltersAnyCommand());
	EXPECT_EQ(B_BAD_VALUE, any.Filter(NULL, NULL) == B_DISPATCH_MESSAGE ? B_BAD_VALUE : B_OK);

	// Handlers and loopers own their filters: a list replaced or a handler
	// destroyed takes its filters along; a removed filter is the caller's.
	Log log;
	BLooper* looper = new BLooper("owner");
	Recorder* handler = new Recorder("h", &log);
	LogFilter* kept = new LogFilter("kept", &log, 'k');
	LogFilter* replaced = new LogFilter("replaced", &log, 'r');
	handler->AddFilter(kept);
	handler->AddFilter(replaced);
	EXPECT_EQ(nullptr, kept->Looper());
	looper->AddHandler(handler);
	EXPECT_EQ(looper, kept->Looper());
	EXPECT_TRUE(handler->RemoveFilter(kept));
	EXPECT_FALSE(handler->RemoveFilter(kept));
	EXPECT_EQ(nullptr, kept->Looper());
	BList* list = new BList;
	list->AddItem(new LogFilter("new", &log, 'n'));
	handler->SetFilterList(list);
	EXPECT_EQ(list, handler->FilterList());
	EXPECT_EQ((std::vector<std::string>{"replaced deleted"}), log.Lines());

	LogFilter* common = new LogFilter("common", &log, 'c');
	looper->AddCommonFilter(common);
	EXPECT_EQ(looper, common->Looper());
	EXPECT_EQ(1, looper->CommonFilterList()->CountItems());
	EXPECT_TRUE(looper->RemoveCommonFilter(common));
	EXPECT_EQ(nullptr, common->Looper());
	looper->AddCommonFilter(common);

	looper->RemoveHandler(handler);
	delete handler;
	looper->Quit();
	EXPECT_EQ((std::vector<std::string>{"replaced deleted", "new deleted", "common deleted"}),
	          log.Lines());
	delete kept;
}

TEST(Looper, PerformKnowsNoCodes)
{
	BLooper* looper = new BLooper("perform");
	EXPECT_EQ(B_ERROR, looper->Perform(0, NULL));
	looper->Quit();
}

// Observers in two loopers: a notifier in one, observers in the other.
class ObserverFixture : public testing::Test {
protected:
	void SetUp() override
	{
		fNotifierLooper = new BLooper("notifier looper");
		fObserverLooper = new BLooper("observer looper");
		fNotifier = new Recorder("notifier", &fLog);
		fOne = new Recorder("one", &fLog);
		fAll = new Recorder("all", &fLog);
		fNotifierLooper->AddHandler(fNotifier);
		fObserverLooper->AddHandler(fOne);
		fObserverLooper->AddHandler(fAll);
		fNotifierLooper->Run();
		fObserverLooper->Run();
	}

	void TearDown() override
	{
		for (BLooper* looper : {fNotifierLooper, fObserverLooper}) {
			if (looper->Lock()) {
				while (looper->CountHandlers() > 1)
					looper->RemoveHandler(looper->HandlerAt(1));
				looper->Quit();
			}
		}
		delete fNotifier;
		delete fOne;
		delete fAll;
	}

	// Sends a notice, then a 'sync' to both observers; the notices seen.
	std::vector<std::string> Notify(uint32 what, const BMessage* notice)
	{
		size_t before = fLog.Lines().size();
		fNotifierLooper->Lock();
		fNotifier->SendNotices(what, notice);
		fNotifierLooper->Unlock();
		BMessenger(fOne).SendMessage('sync');
		BMessenger(fAll).SendMessage('sync');
		EXPECT_TRUE(kesto::WaitFor(
		    [&] {
			    std::vector<std::string> lines = fLog.Lines();
			    int syncs = 0;
			    for (size_t i = before; i < lines.size(); i++)
				    syncs += lines[i].find(" sync") != std::string::npos;
			    return syncs == 2;
		    },
		    kDeadline));
		std::vector<std::string> lines = fLog.Lines();
		std::vector<std::string> notices;
		for (size_t i = before; i < lines.size(); i++) {
			if (lines[i].find(" sync") == std::string::npos)
				notices.push_back(lines[i]);
		}
		std::sort(notices.begin(), notices.end());
		return notices;
	}

	Log fLog;
	BLooper* fNotifierLooper = NULL;
	BLooper* fObserverLooper = NULL;
	Recorder* fNotifier = NULL;
	Recorder* fOne = NULL;
	Recorder* fAll = NULL;
};

TEST_F(ObserverFixture, NoticesReachTheObserversOfTheirCode)
{
	EXPECT_FALSE(fNotifier->IsWatched());
	EXPECT_EQ(B_BAD_HANDLER, fNotifier->StartWatching((BHandler*)NULL, 'chng'));
	ASSERT_EQ(B_OK, fNotifier->StartWatching(fOne, 'chng'));
	ASSERT_EQ(B_OK, fNotifier->StartWatchingAll(fAll));
	EXPECT_TRUE(fNotifier->IsWatched());

	BMessage notice('orig');
	notice.AddString("detail", "moved");
	struct Case {
		uint32 what;
		const BMessage* notice;
		std::vector<std::string> seen;
	} cases[] = {
	    {'chng', &notice, {"all notice chng orig moved", "one notice chng orig moved"}},
	    {'othr', &notice, {"all notice othr orig moved"}},
	    // Without a notice: only the code, no original what.
	    {'chng', NULL, {}},
	};
	cases[2].seen = {std::string("all notice chng ") + std::string(4, '\0') + " -",
	                 std::string("one notice chng ") + std::string(4, '\0') + " -"};
	for (const Case& c : cases)
		EXPECT_EQ(c.seen, Notify(c.what, c.notice)) << four_cc(c.what);

	EXPECT_EQ(B_OK, fNotifier->StopWatching(fOne, 'chng'));
	EXPECT_EQ(B_BAD_HANDLER, fNotifier->StopWatching(fOne, 'chng'));
	EXPECT_EQ((std::vector<std::string>{"all notice chng orig moved"}), Notify('chng', &notice));
	EXPECT_EQ(B_OK, fNotifier->StopWatchingAll(fAll));
	EXPECT_FALSE(fNotifier->IsWatched());
	EXPECT_EQ(std::vector<std::string>{}, Notify('chng', &notice));
}

TEST_F(ObserverFixture, AnObserverAsksTheNotifierThroughAMessenger)
{
	EXPECT_EQ(B_BAD_PORT_ID, fOne->StartWatching(BMessenger(), 'chng'));
	ASSERT_EQ(B_OK, fOne->StartWatching(BMessenger(fNotifier), 'chng'));
	// The notifier's looper changes its observers: ask under its lock.
	auto watched = [&] {
		if (!fNotifierLooper->Lock())
			return false;
		bool result = fNotifier->IsWatched();
		fNotifierLooper->Unlock();
		return result;
	};
	ASSERT_TRUE(kesto::WaitFor(watched, kDeadline));
	BMessage notice('orig');
	EXPECT_EQ((std::vector<std::string>{"one notice chng orig -"}), Notify('chng', &notice));
	ASSERT_EQ(B_OK, fOne->StopWatchingAll(BMessenger(fNotifier)));
	ASSERT_TRUE(kesto::WaitFor([&] { return !watched(); }, kDeadline));
	EXPECT_EQ(std::vector<std::string>{}, Notify('chng', &notice));
}

TEST_F(ObserverFixture, AnObserverThatIsGoneIsDropped)
{
	Recorder* gone = new Recorder("gone", &fLog);
	ASSERT_EQ(B_OK, fNotifier->StartWatching(gone, 'chng')); // no looper yet
	fObserverLooper->Lock();
	fObserverLooper->AddHandler(gone);
	fObserverLooper->Unlock();
	BMessage notice('orig');
	fNotifierLooper->Lock();
	fNotifier->SendNotices('chng', &notice);
	fNotifierLooper->Unlock();
	ASSERT_TRUE(fLog.WaitFor("gone notice chng orig -"));
	fObserverLooper->Lock();
	fObserverLooper->RemoveHandler(gone);
	delete gone;
	fObserverLooper->Unlock();
	// Sending to it now is harmless, and the notifier keeps working.
	ASSERT_EQ(B_OK, fNotifier->StartWatching(fOne, 'chng'));
	EXPECT_EQ((std::vector<std::string>{"one notice chng orig -"}), Notify('chng', &notice));
}

} // namespace

namespace {

// A looper running on its own thread, so that the test's thread can call in
// without holding its lock.
struct RunningLooper {
	RunningLooper() : looper(new BLooper("checked"))
	{
		looper->AddHandler(&handler);
		looper->AddHandler(&other);
		looper->Run();
	}
	~RunningLooper()
	{
		looper->Lock();
		looper->RemoveHandler(&handler);
		looper->RemoveHandler(&other);
		looper->Quit();
	}
	Log log;
	Recorder handler{"handler", &log};
	Recorder other{"other", &log};
	BLooper* looper;
};

// Each call is a programming error the platform stops the program for, in
// debugger() with this message.
TEST(HandlerDeathTest, ProgrammingErrorsStopInTheDebugger)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	struct Case {
		const char* message;
		void (*call)(RunningLooper&);
	};
	const Case cases[] = {
	    {"handler must belong to looper before setting NextHandler",
	     [](RunningLooper& r) {
		     Recorder loose("loose", &r.log);
		     loose.SetNextHandler(&r.handler);
	     }},
	    {"The handler's looper must be locked before setting NextHandler",
	     [](RunningLooper& r) { r.handler.SetNextHandler(&r.other); }},
	    {"The handler and its NextHandler must have the same looper",
	     [](RunningLooper& r) {
		     Recorder loose("loose", &r.log);
		     r.looper->Lock();
		     r.handler.SetNextHandler(&loose);
	     }},
	    {"Owning Looper must be locked before calling SetFilterList",
	     [](RunningLooper& r) { r.handler.SetFilterList(new BList); }},
	    {"Owning Looper must be locked before calling AddCommonFilter",
	     [](RunningLooper& r) { r.looper->AddCommonFilter(new BMessageFilter('c')); }},
	    {"Owning Looper must be locked before calling RemoveCommonFilter",
	     [](RunningLooper& r) {
		     BMessageFilter filter('c');
		     r.looper->RemoveCommonFilter(&filter);
	     }},
	    {"Owning Looper must be locked before calling SetCommonFilterList",
	     [](RunningLooper& r) { r.looper->SetCommonFilterList(new BList); }},
	    {"looper must be locked before proceeding",
	     [](RunningLooper& r) { r.looper->IsMessageWaiting(); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.message);
		EXPECT_DEATH(
		    {
			    RunningLooper r;
			    c.call(r);
		    },
		    std::string("debugger\\(\\) called: ") + c.message);
	}
}

TEST(Handler, CheckedCallsWorkWithTheLooperLocked)
{
	RunningLooper r;
	ASSERT_TRUE(r.looper->Lock());
	r.handler.SetNextHandler(&r.other);
	EXPECT_EQ(&r.other, r.handler.NextHandler());
	r.handler.SetNextHandler(NULL);
	EXPECT_EQ(nullptr, r.handler.NextHandler());
	r.handler.SetFilterList(new BList);
	BMessageFilter* filter = new BMessageFilter('c');
	r.looper->AddCommonFilter(filter);
	EXPECT_TRUE(r.looper->RemoveCommonFilter(filter));
	delete filter;
	r.looper->SetCommonFilterList(new BList);
	// The platform answers true here with nothing queued; nothing is.
	EXPECT_FALSE(r.looper->IsMessageWaiting());
	r.looper->Unlock();
	// Not in a looper: no lock to hold.
	Recorder loose("loose", &r.log);
	loose.SetFilterList(new BList);
}

} // namespace
