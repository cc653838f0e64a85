// Each replicant's icon: the mini icon of the application that provides it,
// the "Zombie" placeholder when that application cannot be found, a blank
// bitmap for an archive that names no provider, none when the shelf says no.

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <filesystem>

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>

#include "InventoryTestSupport.h"

namespace {

const char* const kProviderSignature = "application/x-vnd.kesto-test-provider";

class IconTest : public ShelfHostsTest {
protected:
	static void SetUpTestSuite()
	{
		ShelfHostsTest::SetUpTestSuite();
		sProvider = new HostProcess();
		// Running once registers the provider's file as its signature's hint.
		sProviderStarted =
		    sProvider->Start(built_program("inventory-provider"), {}, kProviderSignature);
	}

	static void TearDownTestSuite()
	{
		delete sProvider;
		sProvider = nullptr;
		ShelfHostsTest::TearDownTestSuite();
	}

	void SetUp() override
	{
		ShelfHostsTest::SetUp();
		ASSERT_TRUE(sProviderStarted) << "the provider did not start";
		fProviderIcon = resource_bytes(built_program("inventory-provider").c_str(), 'MICN', 101);
		fZombie = archived_bitmap_resource("Zombie");
		ASSERT_EQ(fProviderIcon.size(), 256u);
		ASSERT_EQ(fZombie.size(), 256u);
		ASSERT_NE(fProviderIcon, fZombie);
	}

	static void ExpectMiniIconShape(const BBitmap* icon)
	{
		ASSERT_NE(icon, nullptr);
		EXPECT_EQ(icon->Bounds(), BRect(0, 0, 15, 15));
		EXPECT_EQ(icon->ColorSpace(), B_CMAP8);
		EXPECT_EQ(icon->BitsLength(), 256);
	}

	std::vector<uint8> fProviderIcon;
	std::vector<uint8> fZombie;

	static HostProcess* sProvider;
	static bool sProviderStarted;
};

HostProcess* IconTest::sProvider = nullptr;
bool IconTest::sProviderStarted = false;

TEST_F(IconTest, ReplicantOfRegisteredProviderGetsProvidersMiniIcon)
{
	// A running application registers its file as its signature's hint;
	// registering it here as well keeps the test from depending on when.
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(built_program("inventory-provider").c_str(), &ref), B_OK);
	BMimeType type(kProviderSignature);
	if (!type.IsInstalled()) {
		ASSERT_EQ(type.Install(), B_OK);
	}
	ASSERT_EQ(type.SetAppHint(&ref), B_OK);
	int32 id = fDesktop.Add("Provided", kProviderSignature);
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	BBitmap* icon = fWindow->Icon(id);
	ExpectMiniIconShape(icon);
	EXPECT_EQ(bitmap_bytes(icon), fProviderIcon);
	delete icon;

	// The row keeps a copy of it.
	std::vector<RowInfo> rows = fWindow->Rows();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[1].icon, fProviderIcon);
}

TEST_F(IconTest, UnknownProviderGetsZombie)
{
	int32 id = fDeskbar.Add("Orphan", "application/x-vnd.kesto-nobody-knows");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDeskbarTarget));

	BBitmap* icon = fWindow->Icon(id);
	ExpectMiniIconShape(icon);
	EXPECT_EQ(bitmap_bytes(icon), fZombie);
	delete icon;
	EXPECT_EQ(fWindow->Rows()[1].icon, fZombie);
}

TEST_F(IconTest, HintToFileThatIsGoneGetsZombie)
{
	const char* signature = "application/x-vnd.kesto-test-moved-provider";
	std::string copy = InventoryEnvironment::SettingsDir() + "/moved-provider";
	std::filesystem::copy_file(built_program("inventory-provider"), copy,
	                           std::filesystem::copy_options::overwrite_existing);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(copy.c_str(), &ref), B_OK);
	BMimeType type(signature);
	if (!type.IsInstalled()) {
		ASSERT_EQ(type.Install(), B_OK);
	}
	ASSERT_EQ(type.SetAppHint(&ref), B_OK);

	int32 id = fDesktop.Add("Moved", signature);
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	// While the file is there its icon is found...
	BBitmap* icon = fWindow->Icon(id);
	EXPECT_EQ(bitmap_bytes(icon), fProviderIcon);
	delete icon;

	// ...and once it is gone, the placeholder.
	ASSERT_EQ(unlink(copy.c_str()), 0);
	icon = fWindow->Icon(id);
	ExpectMiniIconShape(icon);
	EXPECT_EQ(bitmap_bytes(icon), fZombie);
	delete icon;
}

TEST_F(IconTest, ArchiveWithoutAddOnGetsBlankBitmapNotZombie)
{
	int32 id = fDesktop.AddArchive(replicant_archive("Nameless provider", NULL));
	ASSERT_GT(id, 0);
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	BBitmap* icon = fWindow->Icon(id);
	ExpectMiniIconShape(icon);
	BBitmap fresh(BRect(0, 0, 15, 15), B_CMAP8, false, false);
	EXPECT_EQ(bitmap_bytes(icon), bitmap_bytes(&fresh));
	EXPECT_NE(bitmap_bytes(icon), fZombie);
	delete icon;
}

TEST_F(IconTest, ReplicantNoLongerOnShelfGetsNoIcon)
{
	int32 id = fDesktop.Add("Gone", kProviderSignature);
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));
	ASSERT_EQ(fDesktop.Remove(id), B_OK);

	EXPECT_EQ(fWindow->Icon(id), nullptr);
}

TEST_F(IconTest, EveryCallGivesANewBitmapOwnedByTheCaller)
{
	int32 provided = fDesktop.Add("Provided", kProviderSignature);
	int32 orphan = fDesktop.Add("Orphan", "application/x-vnd.kesto-nobody-knows");
	Open();
	fWindow->SetShelfMessenger(fWindow->MessengerForTarget(kDesktopTarget));

	for (int32 id : {provided, orphan}) {
		BBitmap* first = fWindow->Icon(id);
		BBitmap* second = fWindow->Icon(id);
		ASSERT_NE(first, nullptr);
		ASSERT_NE(second, nullptr);
		EXPECT_NE(first, second);
		EXPECT_EQ(bitmap_bytes(first), bitmap_bytes(second));
		delete first;
		// The other one is still whole.
		EXPECT_EQ(second->BitsLength(), 256);
		delete second;
	}
}

} // namespace
