// Whole refreshes and removals against a scripted shelf host running under
// the Tracker's signature in its own process, for answers a real shelf never
// gives.

#include <gtest/gtest.h>

#include <Message.h>

#include "InventoryTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

class ScriptedPeerTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		if (fWindow != nullptr)
			fWindow->Close();
	}

	::testing::AssertionResult StartPeer(const char* mode)
	{
		return fPeer.Start(built_program("inventory-scripted-peer"), {kTrackerSignature, mode},
		                   kTrackerSignature);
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

TEST_F(ScriptedPeerTest, DesktopRemovalAnsweredWithoutErrorIsTheMissingFieldsStatus)
{
	ASSERT_TRUE(StartPeer("delete-no-error"));
	fWindow = TestWindow::Open();

	int32 value;
	status_t missing = BMessage().FindInt32("error", &value);
	EXPECT_EQ(fWindow->Delete(10, kDesktopTarget), missing);
	EXPECT_NE(missing, B_OK);
}

} // namespace
