// BDeskbar, in this process, against the Deskbar host in its own.

#include <AppDefs.h>
#include <Deskbar.h>
#include <Message.h>
#include <Messenger.h>
#include <View.h>

#include "HostsTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

class DeskbarTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		static int sCount = 0;
		fSettings = HostsEnvironment::Env().SettingsDir() + "/deskbar-" + std::to_string(++sCount);
		mkdir(fSettings.c_str(), 0700);
		ASSERT_TRUE(fHost.Start({}, fSettings));
		fShelf = shelf_messenger(kDeskbar);
		for (const char* name : {"clock", "meter", "clock"})
			ASSERT_GE(create_replicant(fShelf, replicant_archive(name, "application/x-tray")), 1);
		ASSERT_EQ(std::vector<int32>({1, 2, 3}), replicant_ids(fShelf));
	}

	Host fHost{kDeskbar};
	std::string fSettings;
	BMessenger fShelf;
};

} // namespace

TEST_F(DeskbarTest, RemoveItemByIdRemovesExactlyThatReplicant)
{
	BDeskbar deskbar;
	EXPECT_EQ(B_OK, deskbar.RemoveItem((int32)2));
	// Removal is not waited for; the shelf shows it soon after.
	EXPECT_TRUE(kesto::WaitFor([&] { return count_replicants(fShelf) == 2; }, kReplyTimeout));
	EXPECT_EQ(std::vector<int32>({1, 3}), replicant_ids(fShelf));
	EXPECT_EQ(B_BAD_INDEX, get_property_of_id(fShelf, "Name", 2).FindInt32("error"));
}

TEST_F(DeskbarTest, RemoveItemOfAnUnknownIdIsDeliveredAndChangesNothing)
{
	BDeskbar deskbar;
	EXPECT_EQ(B_OK, deskbar.RemoveItem((int32)77));
	EXPECT_EQ(B_OK, deskbar.RemoveItem((int32)-1));
	// Answered after the removals, which came first on the same way in.
	EXPECT_EQ(3u, deskbar.CountItems());
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), replicant_ids(fShelf));
}

TEST_F(DeskbarTest, RemoveItemByNameRemovesTheFirstOfThatName)
{
	BDeskbar deskbar;
	EXPECT_EQ(B_OK, deskbar.RemoveItem("clock"));
	EXPECT_EQ(2u, deskbar.CountItems());
	EXPECT_EQ(std::vector<int32>({2, 3}), replicant_ids(fShelf));
}

TEST_F(DeskbarTest, CountsFindsAndNamesItems)
{
	BDeskbar deskbar;
	EXPECT_EQ(3u, deskbar.CountItems());
	EXPECT_TRUE(deskbar.HasItem((int32)2));
	EXPECT_FALSE(deskbar.HasItem((int32)4));
	EXPECT_TRUE(deskbar.HasItem("meter"));
	EXPECT_FALSE(deskbar.HasItem("note"));

	const char* name = NULL;
	ASSERT_EQ(B_OK, deskbar.GetItemInfo((int32)2, &name));
	EXPECT_STREQ("meter", name);
	free((void*)name);
	EXPECT_NE(B_OK, deskbar.GetItemInfo((int32)9, &name));

	int32 id = -1;
	ASSERT_EQ(B_OK, deskbar.GetItemInfo("meter", &id));
	EXPECT_EQ(2, id);
	EXPECT_NE(B_OK, deskbar.GetItemInfo("note", &id));
}

TEST_F(DeskbarTest, AddItemArchivesTheViewAndAnswersItsId)
{
	BDeskbar deskbar;
	BView view(BRect(0, 0, 15, 15), "tray-light", B_FOLLOW_NONE, B_WILL_DRAW);
	int32 id = -1;
	ASSERT_EQ(B_OK, deskbar.AddItem(&view, &id));
	EXPECT_EQ(4, id);
	EXPECT_STREQ("tray-light", get_property_of_id(fShelf, "Name", id).FindString("result"));
	EXPECT_TRUE(deskbar.HasItem("tray-light"));
}

TEST_F(DeskbarTest, RawRequestsWithoutWhatTheyNeedChangeNothing)
{
	BMessenger app(kDeskbar.signature);
	BMessage remove('remv');
	remove.AddString("id", "2");
	BMessage reply;
	ASSERT_EQ(B_OK, send(app, &remove, &reply));
	EXPECT_NE(B_OK, reply.FindInt32("error"));
	BMessage add('icon');
	add.AddString("view", "not an archive");
	ASSERT_EQ(B_OK, send(app, &add, &reply));
	EXPECT_NE(B_OK, reply.FindInt32("error"));
	EXPECT_FALSE(reply.HasInt32("id"));
	BMessage addNothing('icon');
	BMessage notArchive('xxxx');
	addNothing.AddMessage("view", &notArchive);
	ASSERT_EQ(B_OK, send(app, &addNothing, &reply));
	EXPECT_NE(B_OK, reply.FindInt32("error"));
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), replicant_ids(fShelf));
}

TEST_F(DeskbarTest, WithoutADeskbarEveryCallFails)
{
	fHost.Kill();
	BDeskbar deskbar;
	EXPECT_NE(B_OK, deskbar.RemoveItem((int32)1));
	EXPECT_NE(B_OK, deskbar.RemoveItem("clock"));
	EXPECT_EQ(0u, deskbar.CountItems());
	EXPECT_FALSE(deskbar.HasItem((int32)1));
	const char* name = NULL;
	EXPECT_NE(B_OK, deskbar.GetItemInfo((int32)1, &name));
	int32 id = 0;
	EXPECT_NE(B_OK, deskbar.GetItemInfo("clock", &id));
	BView view(BRect(0, 0, 15, 15), "x", B_FOLLOW_NONE, B_WILL_DRAW);
	EXPECT_NE(B_OK, deskbar.AddItem(&view, &id));
}

TEST_F(DeskbarTest, ADeskbarStartedAgainIsFoundByTheSameObject)
{
	BDeskbar deskbar;
	EXPECT_EQ(3u, deskbar.CountItems());
	ASSERT_TRUE(fHost.Stop());
	ASSERT_TRUE(fHost.Start({}, fSettings));
	EXPECT_EQ(3u, deskbar.CountItems());
	EXPECT_EQ(B_OK, deskbar.RemoveItem((int32)3));
	EXPECT_EQ(2u, deskbar.CountItems());
}
