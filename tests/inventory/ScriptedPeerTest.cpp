// Whole refreshes and removals against a scripted shelf host running under
// the Tracker's signature in its own process, for answers a real shelf never
// gives.

#include <gtest/gtest.h>

#include <Message.h>

#include <atomic>
#include <mutex>

#include "InventoryTestSupport.h"
#include "ScriptedShelf.h"
#include "ShelfLookup.h"
#include "app/private/Delivery.h"
#include "app/private/TestHooks.h"

namespace {

using Texts = std::vector<std::string>;

class ScriptedPeerTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		BPrivate::set_send_fault_hook(NULL);
		if (fWindow != nullptr)
			fWindow->Close();
	}

	::testing::AssertionResult
	StartPeer(const char* mode, const char* signature = kTrackerSignature, bool shortTitle = false)
	{
		std::vector<std::string> arguments = {signature, mode};
		if (shortTitle)
			arguments.push_back("--short-title");
		return fPeer.Start(built_program("inventory-scripted-peer"), arguments, signature);
	}

	HostProcess fPeer;
	TestWindow* fWindow = nullptr;
};

TEST_F(ScriptedPeerTest, EnumerationEndsAtFirstIndexWhoseIdFails)
{
	// Indexes 0 and 2 answer, 1 does not.
	ASSERT_TRUE(StartPeer("id-gap"));

	fWindow = TestWindow::Open();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "first"}));

	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "first"}));
	EXPECT_EQ(fWindow->DesktopCount(), 1);
}

TEST_F(ScriptedPeerTest, ReplicantWithUnreadableNameNeverGetsRowWhileLaterOnesDo)
{
	// Replicant 11's "Name" comes back with "error" 0 but no name.
	ASSERT_TRUE(StartPeer("unnamed"));

	fWindow = TestWindow::Open();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "third", "first"}));

	// Asked again at every refresh, and still no row.
	fWindow->Refresh();
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "third", "first"}));
	EXPECT_EQ(fWindow->DesktopCount(), 2);
}

// The "Name" requests for replicant 11 fail at the send, as long as this is set.
std::atomic<bool> sFailNameOfEleven{false};

status_t fail_name_of_eleven(const BPrivate::MessageAddress&, const BMessage& message)
{
	if (sFailNameOfEleven &&
	    describe_specifiers(message) == std::vector<std::string>{"Name direct", "Replicant id 11"})
		return B_BAD_PORT_ID;
	return B_OK;
}

TEST_F(ScriptedPeerTest, ReplicantWhoseNameCannotBeSentGetsNoRowUntilItCan)
{
	ASSERT_TRUE(StartPeer("three"));
	sFailNameOfEleven = true;
	BPrivate::set_send_fault_hook(fail_name_of_eleven);

	fWindow = TestWindow::Open();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "third", "first"}));
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "third", "first"}));

	// Asked again at the next refresh, it arrives at the end of the section.
	sFailNameOfEleven = false;
	BPrivate::set_send_fault_hook(NULL);
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "third", "first", "second"}));
}

// Each "ID" request by index, counted as it is sent.
std::atomic<int32> sIndexRequests{0};

status_t count_index_requests(const BPrivate::MessageAddress&, const BMessage& message)
{
	std::vector<std::string> specifiers = describe_specifiers(message);
	if (specifiers.size() >= 2 && specifiers[0] == "ID direct" &&
	    specifiers[1].compare(0, 16, "Replicant index ") == 0)
		sIndexRequests++;
	return B_OK;
}

TEST_F(ScriptedPeerTest, AShelfThatNeverEndsIsAskedBoundedlyAndHasNoSection)
{
	ASSERT_TRUE(StartPeer("endless"));
	sIndexRequests = 0;
	BPrivate::set_send_fault_hook(count_index_requests);

	fWindow = TestWindow::Open();
	EXPECT_EQ(fWindow->Texts(), Texts{});
	EXPECT_FALSE(fWindow->DesktopHeader());
	EXPECT_EQ(fWindow->DesktopCount(), 0);
	EXPECT_EQ(sIndexRequests.load(), kMaxShelfReplicants);
	BPrivate::set_send_fault_hook(NULL);
}

TEST_F(ScriptedPeerTest, DesktopRemovalAnsweredWithoutErrorIsTheMissingFieldsStatus)
{
	ASSERT_TRUE(StartPeer("delete-no-error"));
	fWindow = TestWindow::Open();

	int32 value;
	status_t missing = BMessage().FindInt32("error", &value);
	EXPECT_EQ(fWindow->Delete(10, kDesktopTarget), missing);
	EXPECT_NE(missing, B_OK);
}

// A transient failure of the send itself cannot be had from a live peer:
// the delivery layer's test hook fails the first sends of "Messenger"
// requests, and records every one of them.
std::mutex sHookLock;
std::vector<std::vector<std::string>> sMessengerRequests;
int sFailuresLeft = 0;

status_t fail_messenger_requests(const BPrivate::MessageAddress&, const BMessage& message)
{
	std::vector<std::string> specifiers = describe_specifiers(message);
	if (specifiers.empty() || specifiers[0] != "Messenger direct")
		return B_OK;
	std::lock_guard<std::mutex> lock(sHookLock);
	sMessengerRequests.push_back(specifiers);
	if (sFailuresLeft > 0) {
		sFailuresLeft--;
		return B_BAD_PORT_ID;
	}
	return B_OK;
}

class MessengerRetryTest : public ScriptedPeerTest {
protected:
	void SetUp() override { fWindow = TestWindow::Open(); }

	void TearDown() override
	{
		BPrivate::set_send_fault_hook(NULL);
		ScriptedPeerTest::TearDown();
	}

	// Fails the next failures "Messenger" sends, then asks for target's shelf.
	BMessenger Resolve(int32 target, int failures)
	{
		{
			std::lock_guard<std::mutex> lock(sHookLock);
			sMessengerRequests.clear();
			sFailuresLeft = failures;
		}
		BPrivate::set_send_fault_hook(fail_messenger_requests);
		BMessenger shelf =
		    fWindow->Locked([&](TestWindow* w) { return w->MessengerForTarget(target); });
		BPrivate::set_send_fault_hook(NULL);
		return shelf;
	}

	std::vector<std::vector<std::string>> Requests()
	{
		std::lock_guard<std::mutex> lock(sHookLock);
		return sMessengerRequests;
	}
};

const std::vector<std::string> kFullTitleLookup = {
    "Messenger direct", "Shelf direct", "View name PoseView", "Window name /boot/home/Desktop"};
const std::vector<std::string> kShortTitleLookup = {"Messenger direct", "Shelf direct",
                                                    "View name PoseView", "Window name Desktop"};

TEST_F(MessengerRetryTest, DesktopIsAskedAgainUnderWindowDesktopWhenFirstSendFails)
{
	// Titled "Desktop", so that only a second request built afresh, with no
	// trace of the first window name, is answered.
	ASSERT_TRUE(StartPeer("id-gap", kTrackerSignature, true));
	BMessenger expected = kesto::find_shelf(true, "Desktop");
	ASSERT_TRUE(expected.IsValid());

	BMessenger shelf = Resolve(kDesktopTarget, 1);

	EXPECT_TRUE(shelf.IsValid());
	EXPECT_TRUE(shelf == expected);
	std::vector<std::vector<std::string>> requests = Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(requests[0], kFullTitleLookup);
	EXPECT_EQ(requests[1], kShortTitleLookup);
}

TEST_F(MessengerRetryTest, DesktopIsAskedTwiceAtMostAndThenUnreachable)
{
	ASSERT_TRUE(StartPeer("id-gap"));
	EXPECT_FALSE(Resolve(kDesktopTarget, 2).IsValid());
	EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(MessengerRetryTest, DeskbarIsAskedOnlyOnce)
{
	ASSERT_TRUE(StartPeer("id-gap", kDeskbarSignature));
	EXPECT_FALSE(Resolve(kDeskbarTarget, 1).IsValid());
	ASSERT_EQ(Requests().size(), 1u);
	EXPECT_EQ(Requests()[0].back(), "Window name Deskbar");

	// Without a fault it answers.
	EXPECT_TRUE(Resolve(kDeskbarTarget, 0).IsValid());
}

TEST_F(MessengerRetryTest, DesktopReplyWithoutMessengerIsAskedAgainUnderWindowDesktop)
{
	// Answered, but without a messenger: the second request is refused by a
	// host whose window is not titled "Desktop".
	ASSERT_TRUE(StartPeer("messenger-no-result"));
	EXPECT_FALSE(Resolve(kDesktopTarget, 0).IsValid());
	std::vector<std::vector<std::string>> requests = Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(requests[0], kFullTitleLookup);
	EXPECT_EQ(requests[1], kShortTitleLookup);
}

TEST_F(ScriptedPeerTest, PeerRefusesWhatARealHostRefuses)
{
	ASSERT_TRUE(StartPeer("id-gap"));
	BMessenger tracker(kTrackerSignature);

	struct Case {
		const char* name;
		std::vector<std::pair<const char*, const char*>> specifiers;
		bool answered;
	};
	const Case cases[] = {
	    {"as the window asks", {{"View", "PoseView"}, {"Window", "/boot/home/Desktop"}}, true},
	    {"another window", {{"View", "PoseView"}, {"Window", "Desktop"}}, false},
	    {"another view", {{"View", "Status"}, {"Window", "/boot/home/Desktop"}}, false},
	    // A window specifier left beneath the one that names the window.
	    {"two windows",
	     {{"View", "PoseView"}, {"Window", "Desktop"}, {"Window", "/boot/home/Desktop"}},
	     false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Messenger");
		request.AddSpecifier("Shelf");
		for (const auto& specifier : c.specifiers)
			request.AddSpecifier(specifier.first, specifier.second);
		BMessage reply;
		ASSERT_EQ(tracker.SendMessage(&request, &reply), B_OK);
		BMessenger shelf;
		EXPECT_EQ(reply.FindMessenger("result", &shelf) == B_OK && shelf.IsValid(), c.answered);
	}
}

} // namespace
