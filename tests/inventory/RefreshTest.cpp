// The list refresh against the real shelf hosts, each in its own process:
// sections, their order, the rows' places, and the selection message.

#include <gtest/gtest.h>

#include <memory>

#include <Message.h>

#include "InventoryTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

using RefreshTest = ShelfHostsTest;

TEST_F(RefreshTest, FullRefreshListsDesktopSectionInReverseEnumerationOrder)
{
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDesktop.Add("B"), 0);
	ASSERT_GT(fDesktop.Add("C"), 0);

	Open();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "B", "A"}));
	EXPECT_TRUE(fWindow->Rows()[0].header);
	EXPECT_EQ(fWindow->DesktopCount(), 3);
	EXPECT_TRUE(fWindow->DesktopHeader());
	EXPECT_EQ(fWindow->DeskbarCount(), 0);
	EXPECT_FALSE(fWindow->DeskbarHeader());
	EXPECT_EQ(fWindow->SelectionMessages(), 1);
}

TEST_F(RefreshTest, NewDesktopReplicantIsAppendedAtSectionEndWithoutSelectionMessage)
{
	for (const char* name : {"A", "B", "C"})
		ASSERT_GT(fDesktop.Add(name), 0);
	Open();
	ASSERT_EQ(fWindow->SelectionMessages(), 1);

	int32 e = fDesktop.Add("E");
	ASSERT_GT(e, 0);
	fWindow->Refresh();

	std::vector<RowInfo> rows = fWindow->Rows();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "B", "A", "E"}));
	ASSERT_EQ(rows.size(), 5u);
	EXPECT_EQ(rows[4].id, e);
	EXPECT_EQ(rows[4].target, kDesktopTarget);
	EXPECT_EQ(fWindow->SelectionMessages(), 1);

	// A steady shelf changes nothing and posts nothing either.
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "B", "A", "E"}));
	EXPECT_EQ(fWindow->SelectionMessages(), 1);
}

TEST_F(RefreshTest, FirstDeskbarReplicantPutsHeaderRightAfterDesktopSection)
{
	for (const char* name : {"A", "B", "C"})
		ASSERT_GT(fDesktop.Add(name), 0);
	Open();

	ASSERT_GT(fDeskbar.Add("X"), 0);
	fWindow->Refresh();

	std::vector<RowInfo> rows = fWindow->Rows();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "B", "A", "Deskbar", "X"}));
	ASSERT_EQ(rows.size(), 6u);
	EXPECT_TRUE(rows[4].header);
	EXPECT_EQ(rows[5].target, kDeskbarTarget);
	EXPECT_TRUE(fWindow->DeskbarHeader());
	EXPECT_EQ(fWindow->DeskbarCount(), 1);
	EXPECT_EQ(fWindow->SelectionMessages(), 1);
}

TEST_F(RefreshTest, DesktopAdditionMovesDeskbarSectionDownByOne)
{
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDeskbar.Add("X"), 0);
	ASSERT_GT(fDeskbar.Add("Y"), 0);
	Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "Y", "X"}));

	ASSERT_GT(fDesktop.Add("B"), 0);
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "B", "Deskbar", "Y", "X"}));
	EXPECT_TRUE(fWindow->Rows()[3].header);

	// And the moved section is still checked where it now lies.
	ASSERT_GT(fDeskbar.Add("Z"), 0);
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "B", "Deskbar", "Y", "X", "Z"}));
}

TEST_F(RefreshTest, FirstDesktopReplicantGoesOnTopAndMovesDeskbarSectionDownByTwo)
{
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Deskbar", "X"}));

	ASSERT_GT(fDesktop.Add("A"), 0);
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "X"}));
	EXPECT_TRUE(fWindow->Rows()[0].header);
	EXPECT_TRUE(fWindow->Rows()[2].header);
}

TEST_F(RefreshTest, NeighbouringVanishedRowsAreBothRemovedInOneRefresh)
{
	int32 a = fDesktop.Add("A");
	int32 b = fDesktop.Add("B");
	ASSERT_GT(fDesktop.Add("C"), 0);
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "B", "A", "Deskbar", "X"}));
	ASSERT_EQ(fWindow->SelectionMessages(), 1);

	// B and A sit next to each other in the list.
	ASSERT_EQ(fDesktop.Remove(b), B_OK);
	ASSERT_EQ(fDesktop.Remove(a), B_OK);
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "C", "Deskbar", "X"}));
	EXPECT_EQ(fWindow->DesktopCount(), 1);
	EXPECT_EQ(fWindow->SelectionMessages(), 2);
}

TEST_F(RefreshTest, LastVanishedRowTakesItsHeaderWithIt)
{
	int32 a = fDesktop.Add("A");
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();

	ASSERT_EQ(fDesktop.Remove(a), B_OK);
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Deskbar", "X"}));
	EXPECT_FALSE(fWindow->DesktopHeader());
	EXPECT_EQ(fWindow->DesktopCount(), 0);
	EXPECT_EQ(fWindow->SelectionMessages(), 2);
}

TEST_F(RefreshTest, SectionEmptiedAndRefilledInOneRefreshGetsNewHeaderAboveReversedRows)
{
	int32 a = fDeskbar.Add("A");
	int32 b = fDeskbar.Add("B");
	ASSERT_GT(fDesktop.Add("D"), 0);
	Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Desktop", "D", "Deskbar", "B", "A"}));

	ASSERT_EQ(fDeskbar.Remove(a), B_OK);
	ASSERT_EQ(fDeskbar.Remove(b), B_OK);
	for (const char* name : {"X", "Y", "Z"})
		ASSERT_GT(fDeskbar.Add(name), 0);
	fWindow->Refresh();

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "D", "Deskbar", "Z", "Y", "X"}));
	EXPECT_TRUE(fWindow->Rows()[2].header);
	EXPECT_EQ(fWindow->DeskbarCount(), 3);
	EXPECT_EQ(fWindow->SelectionMessages(), 2);
}

TEST_F(RefreshTest, SameIdOnBothShelvesGivesOneRowInEachSection)
{
	// Ids are never given out twice on a shelf, so bring the two shelves'
	// counters level first.
	int32 desktopId = fDesktop.Add("on the Desktop");
	int32 deskbarId = fDeskbar.Add("on the Deskbar");
	ASSERT_GT(desktopId, 0);
	ASSERT_GT(deskbarId, 0);
	while (desktopId != deskbarId) {
		ShelfClient& behind = desktopId < deskbarId ? fDesktop : fDeskbar;
		int32& id = desktopId < deskbarId ? desktopId : deskbarId;
		const char* name = desktopId < deskbarId ? "on the Desktop" : "on the Deskbar";
		ASSERT_EQ(behind.Remove(id), B_OK);
		id = behind.Add(name);
		ASSERT_GT(id, 0);
	}

	Open();
	fWindow->Refresh();

	std::vector<RowInfo> rows = fWindow->Rows();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "on the Desktop", "Deskbar", "on the Deskbar"}));
	ASSERT_EQ(rows.size(), 4u);
	EXPECT_EQ(rows[1].id, rows[3].id);
	EXPECT_EQ(rows[1].target, kDesktopTarget);
	EXPECT_EQ(rows[3].target, kDeskbarTarget);
}

TEST_F(RefreshTest, ReplicantWithoutNameIsListedUnderTheNameTheShelfGives)
{
	// The shelf answers an archive without "_name" with an empty name: that
	// is a name, and the replicant gets its row.
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDesktop.AddArchive(replicant_archive(NULL, "application/x-vnd.kesto-test")), 0);
	Open();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "", "A"}));
}

TEST_F(RefreshTest, HeaderRowsAreNeverCheckedAsReplicantRows)
{
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();

	// Rows examined by their ids only: a header taken for a row would be
	// asked about and dropped.
	for (int i = 0; i < 3; i++)
		fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "X"}));
	EXPECT_EQ(fWindow->SelectionMessages(), 1);
}

// Hosts that come and go: each test starts its own.
class HostLifecycleTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		if (fWindow != nullptr)
			fWindow->Close();
	}

	HostProcess fTracker;
	HostProcess fDeskbarHost;
	ShelfClient fDesktop{kDesktopTarget};
	ShelfClient fDeskbar{kDeskbarTarget};
	TestWindow* fWindow = nullptr;
};

TEST_F(HostLifecycleTest, NeitherShelfReachableLeavesListEmptyAndPostsSelectionMessage)
{
	ASSERT_FALSE(BMessenger(kTrackerSignature).IsValid());
	ASSERT_FALSE(BMessenger(kDeskbarSignature).IsValid());

	fWindow = TestWindow::Open();

	EXPECT_TRUE(fWindow->Texts().empty());
	EXPECT_FALSE(fWindow->ShelfMessenger().IsValid());
	EXPECT_EQ(fWindow->SelectionMessages(), 1);

	// Each unreachable shelf counts as a change, every time.
	fWindow->Refresh();
	EXPECT_EQ(fWindow->SelectionMessages(), 2);
	EXPECT_TRUE(fWindow->RefreshShelf(kDesktopTarget));
	EXPECT_TRUE(fWindow->RefreshShelf(kDeskbarTarget));
}

TEST_F(HostLifecycleTest, RemovalWithoutItsShelfHostFailsAndLeavesShelfMessengerInvalid)
{
	fWindow = TestWindow::Open();
	status_t status = fWindow->Delete(1, kDesktopTarget);
	EXPECT_NE(status, B_OK);
	EXPECT_FALSE(fWindow->ShelfMessenger().IsValid());

	EXPECT_NE(fWindow->Delete(1, kDeskbarTarget), B_OK);
}

TEST_F(HostLifecycleTest, DesktopWindowTitledDesktopIsReachedByASecondRequest)
{
	// The Tracker refuses the first request in its reply; the second one,
	// naming Window "Desktop", finds the shelf.
	ASSERT_TRUE(
	    fTracker.Start(built_program("kesto-tracker"), {"--short-title"}, kTrackerSignature));
	ShelfClient desktop(kDesktopTarget, "Desktop");
	ASSERT_EQ(desktop.Clear(), B_OK);
	ASSERT_GT(desktop.Add("A"), 0);
	ASSERT_GT(desktop.Add("B"), 0);
	fWindow = TestWindow::Open();

	EXPECT_TRUE(fWindow->MessengerForTarget(kDesktopTarget) == desktop.Shelf());
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "A"}));

	// Reached at every refresh: the section stays and counts as no change,
	// so the selection is not worked out again.
	EXPECT_FALSE(fWindow->RefreshShelf(kDesktopTarget));
	EXPECT_FALSE(fWindow->RefreshShelf(kDesktopTarget));
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "A"}));
	ASSERT_TRUE(fTracker.Stop());
}

TEST_F(HostLifecycleTest, TrackerQuittingDropsDesktopSectionUntilItComesBack)
{
	ASSERT_TRUE(fTracker.Start(built_program("kesto-tracker"), {}, kTrackerSignature));
	ASSERT_TRUE(fDeskbarHost.Start(built_program("kesto-deskbar"), {}, kDeskbarSignature));
	ASSERT_EQ(fDesktop.Clear(), B_OK);
	ASSERT_EQ(fDeskbar.Clear(), B_OK);
	ASSERT_GT(fDesktop.Add("A"), 0);
	ASSERT_GT(fDesktop.Add("B"), 0);
	ASSERT_GT(fDeskbar.Add("X"), 0);
	int32 y = fDeskbar.Add("Y");
	ASSERT_GT(fDeskbar.Add("Z"), 0);

	fWindow = TestWindow::Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "A", "Deskbar", "Z", "Y", "X"}));
	ASSERT_EQ(fWindow->SelectionMessages(), 1);

	ASSERT_TRUE(fTracker.Stop());
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Deskbar", "Z", "Y", "X"}));
	EXPECT_FALSE(fWindow->DesktopHeader());
	EXPECT_EQ(fWindow->DesktopCount(), 0);
	EXPECT_EQ(fWindow->SelectionMessages(), 2);

	// Every refresh without the Tracker posts again.
	fWindow->Refresh();
	EXPECT_EQ(fWindow->SelectionMessages(), 3);

	// The Deskbar's rows now start at index 1: the one that goes is found
	// there, and the header stays.
	ASSERT_EQ(fDeskbar.Remove(y), B_OK);
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Deskbar", "Z", "X"}));
	EXPECT_EQ(fWindow->DeskbarCount(), 2);
	EXPECT_EQ(fWindow->SelectionMessages(), 4);

	// The Tracker keeps its shelf; once back, the section is built anew on top.
	ASSERT_TRUE(fTracker.Start(built_program("kesto-tracker"), {}, kTrackerSignature));
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "A", "Deskbar", "Z", "X"}));
	EXPECT_EQ(fWindow->SelectionMessages(), 4);
}

} // namespace
