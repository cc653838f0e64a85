// Whole refreshes and removals against a scripted shelf host running under
// the Tracker's signature in its own process, for answers a real shelf never
// gives.

#include <gtest/gtest.h>

#include <Message.h>

#include <mutex>

#include "InventoryTestSupport.h"
#include "ScriptedShelf.h"
#include "app/private/Delivery.h"

namespace {

using Texts = std::vector<std::string>;

class ScriptedPeerTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		if (fWindow != nullptr)
			fWindow->Close();
	}

	::testing::AssertionResult StartPeer(const char* mode,
	                                     const char* signature = kTrackerSignature)
	{
		return fPeer.Start(built_program("inventory-scripted-peer"), {signature, mode}, signature);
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

TEST_F(MessengerRetryTest, DesktopIsAskedAgainUnderWindowDesktopWhenFirstSendFails)
{
	ASSERT_TRUE(StartPeer("id-gap"));
	BMessenger expected = ShelfClient(kDesktopTarget).Shelf();
	ASSERT_TRUE(expected.IsValid());

	BMessenger shelf = Resolve(kDesktopTarget, 1);

	EXPECT_TRUE(shelf.IsValid());
	EXPECT_TRUE(shelf == expected);
	std::vector<std::vector<std::string>> requests = Requests();
	ASSERT_EQ(requests.size(), 2u);
	EXPECT_EQ(requests[0],
	          (std::vector<std::string>{"Messenger direct", "Shelf direct", "View name PoseView",
	                                    "Window name /boot/home/Desktop"}));
	ASSERT_GE(requests[1].size(), 4u);
	EXPECT_EQ(requests[1].back(), "Window name Desktop");
	EXPECT_EQ(std::vector<std::string>(requests[1].begin(), requests[1].begin() + 3),
	          (std::vector<std::string>{"Messenger direct", "Shelf direct", "View name PoseView"}));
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

TEST_F(MessengerRetryTest, DesktopReplyWithoutMessengerMakesNoSecondAttempt)
{
	ASSERT_TRUE(StartPeer("messenger-no-result"));
	EXPECT_FALSE(Resolve(kDesktopTarget, 0).IsValid());
	EXPECT_EQ(Requests().size(), 1u);
}

} // namespace
