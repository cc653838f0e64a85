// A binary without kestovar's resources: the placeholder cannot be loaded.

#include <gtest/gtest.h>

#include <Bitmap.h>

#include "InventoryTestSupport.h"

namespace {

using MissingPlaceholderTest = ShelfHostsTest;

TEST_F(MissingPlaceholderTest, UnknownProviderWithoutPlaceholderResourceGetsBlankBitmap)
{
	ASSERT_TRUE(archived_bitmap_resource("Zombie").empty());
	int32 id = fDesktop.Add("Orphan", "application/x-vnd.kesto-nobody-knows");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	BBitmap* icon = fWindow->Icon(id);
	ASSERT_NE(icon, nullptr);
	EXPECT_EQ(icon->InitCheck(), B_OK);
	EXPECT_EQ(icon->Bounds(), BRect(0, 0, 15, 15));
	EXPECT_EQ(icon->ColorSpace(), B_CMAP8);
	delete icon;

	// The row is there all the same.
	EXPECT_EQ(fWindow->Texts(), (std::vector<std::string>{"Desktop", "Orphan"}));
}

} // namespace
