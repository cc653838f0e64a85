// Removing a replicant: through the Deskbar's interface for the Deskbar's,
// by one scripting request for the Desktop's; the row goes at the next refresh.

#include <gtest/gtest.h>

#include <algorithm>

#include "InventoryTestSupport.h"

namespace {

using Texts = std::vector<std::string>;
using RemovalTest = ShelfHostsTest;

bool holds(const std::vector<int32>& ids, int32 id)
{
	return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(RemovalTest, DeskbarRowGoesThroughDeskbarAndLeavesShelfMessengerAlone)
{
	int32 x = fDeskbar.Add("X");
	int32 y = fDeskbar.Add("Y");
	ASSERT_GT(fDesktop.Add("A"), 0);
	Open();
	// A refresh leaves the Deskbar's shelf behind; point elsewhere to see
	// that removal does not touch it.
	BMessenger desktopShelf = fDesktop.Shelf();
	fWindow->SetShelfMessenger(desktopShelf);

	EXPECT_EQ(fWindow->Delete(x, kDeskbarTarget), B_OK);
	EXPECT_TRUE(fWindow->ShelfMessenger() == desktopShelf);
	// The Deskbar takes the request without answering it.
	EXPECT_TRUE(wait_until([&] { return !holds(fDeskbar.Ids(), x); }));
	EXPECT_TRUE(holds(fDeskbar.Ids(), y));

	// The row stays until the next refresh.
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "Y", "X"}));
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "Y"}));
}

TEST_F(RemovalTest, DesktopRowIsDeletedOnTheDesktopShelfResolvedAnew)
{
	int32 a = fDesktop.Add("A");
	int32 b = fDesktop.Add("B");
	ASSERT_GT(fDeskbar.Add("X"), 0);
	Open();
	// After a refresh the Deskbar's shelf is the one last resolved.
	ASSERT_TRUE(fWindow->ShelfMessenger() == fDeskbar.Shelf());

	EXPECT_EQ(fWindow->Delete(a, kDesktopTarget), B_OK);
	EXPECT_TRUE(fWindow->ShelfMessenger() == fDesktop.Shelf());
	EXPECT_EQ(fDesktop.Ids(), (std::vector<int32>{b}));

	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "A", "Deskbar", "X"}));
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "B", "Deskbar", "X"}));
}

TEST_F(RemovalTest, TargetOtherThanDeskbarIsTreatedAsDesktop)
{
	int32 a = fDesktop.Add("A");
	Open();
	EXPECT_EQ(fWindow->Delete(a, 'abcd'), B_OK);
	EXPECT_TRUE(fDesktop.Ids().empty());
}

TEST_F(RemovalTest, DesktopRemovalOfIdNotOnShelfReturnsShelfsError)
{
	int32 a = fDesktop.Add("A");
	Open();
	ASSERT_EQ(fDesktop.Remove(a), B_OK);

	status_t status = fWindow->Delete(a, kDesktopTarget);
	EXPECT_NE(status, B_OK);
	EXPECT_LT(status, 0);
}

TEST_F(RemovalTest, DeleteCommandRemovesSelectedReplicant)
{
	int32 a = fDesktop.Add("A");
	int32 x = fDeskbar.Add("X");
	Open();
	ASSERT_EQ(fWindow->Texts(), (Texts{"Desktop", "A", "Deskbar", "X"}));

	fWindow->Select(3);
	fWindow->PostMessage(kDeleteMsg);
	fWindow->Flush();
	EXPECT_TRUE(wait_until([&] { return !holds(fDeskbar.Ids(), x); }));

	fWindow->Select(1);
	fWindow->PostMessage(kDeleteMsg);
	fWindow->Flush();
	EXPECT_FALSE(holds(fDesktop.Ids(), a));

	fWindow->Refresh();
	EXPECT_TRUE(fWindow->Texts().empty());
}

TEST_F(RemovalTest, DeleteCommandWithHeaderOrNothingSelectedDoesNothing)
{
	int32 a = fDesktop.Add("A");
	Open();

	fWindow->Select(0);
	fWindow->PostMessage(kDeleteMsg);
	fWindow->Select(-1);
	fWindow->PostMessage(kDeleteMsg);
	fWindow->Flush();

	EXPECT_EQ(fDesktop.Ids(), (std::vector<int32>{a}));
	fWindow->Refresh();
	EXPECT_EQ(fWindow->Texts(), (Texts{"Desktop", "A"}));
}

} // namespace
