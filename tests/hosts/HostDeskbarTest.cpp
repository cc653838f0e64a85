// BDeskbar, in this process, against the Deskbar host in its own.

#include <AppDefs.h>
#include <Deskbar.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>
#include <View.h>

#include "HostsTestSupport.h"
#include "ProgramRun.h"
#include "ReplicantArchive.h"
#include "RgbImage.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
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

	// Moving it fails as the others do; asking tells the default place.
	const status_t unreachable = deskbar.RemoveItem((int32)1);
	EXPECT_EQ(unreachable, deskbar.SetLocation(B_DESKBAR_BOTTOM, true));
	EXPECT_EQ(unreachable, deskbar.Expand(false));
	EXPECT_EQ(B_BAD_VALUE, deskbar.SetLocation((deskbar_location)6));
	EXPECT_FALSE(deskbar.Frame().IsValid());
	bool expanded = true;
	EXPECT_EQ(B_DESKBAR_RIGHT_TOP, deskbar.Location(&expanded));
	EXPECT_FALSE(expanded);
	EXPECT_FALSE(deskbar.IsExpanded());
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

// Where the Deskbar sits. The hosts' headless screen is 1024 x 768.

namespace {

struct Placement {
	deskbar_location location;
	bool expanded;
	BRect frame;
};

const Placement kPlacements[] = {
    {B_DESKBAR_TOP, true, BRect(0, 0, 1023, 23)},
    {B_DESKBAR_TOP, false, BRect(0, 0, 199, 23)},
    {B_DESKBAR_BOTTOM, true, BRect(0, 744, 1023, 767)},
    {B_DESKBAR_BOTTOM, false, BRect(0, 744, 199, 767)},
    {B_DESKBAR_LEFT_TOP, true, BRect(0, 0, 199, 319)},
    {B_DESKBAR_LEFT_TOP, false, BRect(0, 0, 199, 119)},
    {B_DESKBAR_RIGHT_TOP, true, BRect(824, 0, 1023, 319)},
    {B_DESKBAR_RIGHT_TOP, false, BRect(824, 0, 1023, 119)},
    {B_DESKBAR_LEFT_BOTTOM, true, BRect(0, 448, 199, 767)},
    {B_DESKBAR_LEFT_BOTTOM, false, BRect(0, 648, 199, 767)},
    {B_DESKBAR_RIGHT_BOTTOM, true, BRect(824, 448, 1023, 767)},
    {B_DESKBAR_RIGHT_BOTTOM, false, BRect(824, 648, 1023, 767)},
};

// The window's frame as its own scripting tells it.
BRect window_frame()
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Frame");
	request.AddSpecifier("Window", "Deskbar");
	BMessage reply;
	BRect frame;
	if (send(BMessenger(kDeskbar.signature), &request, &reply) != B_OK ||
	    reply.FindRect("result", &frame) != B_OK)
		return BRect();
	return frame;
}

::testing::AssertionResult is_at(const BDeskbar& deskbar, const Placement& placement)
{
	bool expanded = !placement.expanded;
	deskbar_location location = deskbar.Location(&expanded);
	BRect frame = deskbar.Frame();
	if (location != placement.location || expanded != placement.expanded ||
	    deskbar.IsExpanded() != placement.expanded || frame != placement.frame ||
	    window_frame() != placement.frame)
		return ::testing::AssertionFailure()
		       << "at " << location << (expanded ? " expanded" : " collapsed") << ", frame ("
		       << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom
		       << ")";
	return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(DeskbarTest, EveryLocationAndFormIsSetReadBackAndShownAtItsEdge)
{
	BDeskbar deskbar;
	// Where the Deskbar starts: the top right corner, expanded.
	EXPECT_TRUE(is_at(deskbar, kPlacements[6]));
	for (const Placement& placement : kPlacements) {
		SCOPED_TRACE(::testing::Message() << placement.location << " " << placement.expanded);
		ASSERT_EQ(B_OK, deskbar.SetLocation(placement.location, placement.expanded));
		EXPECT_TRUE(is_at(deskbar, placement));
	}
	// The shelf kestovar lists is where it was, with the same items.
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), replicant_ids(shelf_messenger(kDeskbar)));
	EXPECT_EQ(3u, deskbar.CountItems());
}

TEST_F(DeskbarTest, ExpandChangesTheFormWhereTheDeskbarIs)
{
	BDeskbar deskbar;
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_LEFT_BOTTOM));
	EXPECT_TRUE(is_at(deskbar, kPlacements[9]));
	ASSERT_EQ(B_OK, deskbar.Expand(true));
	EXPECT_TRUE(is_at(deskbar, kPlacements[8]));
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_BOTTOM, true));
	ASSERT_EQ(B_OK, deskbar.Expand(false));
	EXPECT_TRUE(is_at(deskbar, kPlacements[3]));
}

TEST_F(DeskbarTest, ABadLocationIsRefusedAndMovesNothing)
{
	BDeskbar deskbar;
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_LEFT_TOP, false));
	for (int32 bad : {-1, 6, 1000})
		EXPECT_EQ(B_BAD_VALUE, deskbar.SetLocation((deskbar_location)bad, true)) << bad;

	// The same from a sender that skips BDeskbar's own check.
	BMessenger app(kDeskbar.signature);
	BMessage outOfRange('sloc');
	outOfRange.AddInt32("location", 99);
	BMessage wrongType('sloc');
	wrongType.AddString("location", "top");
	BMessage wrongForm('sloc');
	wrongForm.AddInt32("expanded", 1);
	for (BMessage* request : {&outOfRange, &wrongType, &wrongForm}) {
		BMessage reply;
		ASSERT_EQ(B_OK, send(app, request, &reply));
		EXPECT_EQ(B_BAD_VALUE, reply.FindInt32("error"));
	}
	EXPECT_TRUE(is_at(deskbar, kPlacements[5]));
}

TEST_F(DeskbarTest, ThePlaceIsKeptAcrossRestartsAndACrash)
{
	BDeskbar deskbar;
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_BOTTOM, true));
	// Killed at once: what was answered was already on disk.
	fHost.Kill();
	ASSERT_TRUE(fHost.Start({}, fSettings));
	EXPECT_TRUE(is_at(deskbar, kPlacements[2])) << fHost.Output();

	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_RIGHT_BOTTOM, false));
	ASSERT_TRUE(fHost.Stop());
	ASSERT_TRUE(fHost.Start({}, fSettings));
	EXPECT_TRUE(is_at(deskbar, kPlacements[11])) << fHost.Output();
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), replicant_ids(shelf_messenger(kDeskbar)));
}

TEST_F(DeskbarTest, ASettingsFileThatIsNotSoundGivesTheDefaultPlace)
{
	const std::string file = fSettings + "/Deskbar_settings";
	BMessage badLocation('dbst');
	badLocation.AddInt32("location", 42);
	badLocation.AddBool("expanded", false);
	std::string flattened(badLocation.FlattenedSize(), '\0');
	ASSERT_EQ(B_OK, badLocation.Flatten(&flattened[0], flattened.size()));
	for (const std::string& contents :
	     {std::string("not a message"), flattened.substr(0, flattened.size() / 2), flattened}) {
		ASSERT_TRUE(fHost.Stop());
		{
			std::ofstream out(file, std::ios::binary | std::ios::trunc);
			out << contents;
		}
		ASSERT_TRUE(fHost.Start({}, fSettings)) << fHost.Output();
		EXPECT_TRUE(is_at(BDeskbar(), kPlacements[6]));
	}
}

// The tray's live items: views sent by BDeskbar::AddItem(BView*) and made by
// add-ons given to AddItem(entry_ref*), in the Deskbar host's own process.

// A view whose class the Deskbar cannot find: its provider is nobody's.
class StrayItem : public BView {
public:
	StrayItem() : BView(BRect(0, 0, 15, 15), "stray", B_FOLLOW_NONE, B_WILL_DRAW) {}
	status_t Archive(BMessage* archive, bool deep = true) const override
	{
		status_t status = BView::Archive(archive, deep);
		return status == B_OK ? archive->AddString("add_on", "application/x-vnd.kesto-nobody")
		                      : status;
	}
};

namespace {

const uint32 kTrayLightColor = 0x00c850;

class DeskbarTrayTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		static int sCount = 0;
		fSettings = HostsEnvironment::Env().SettingsDir() + "/tray-" + std::to_string(++sCount);
		mkdir(fSettings.c_str(), 0700);
		mkdir(Pictures().c_str(), 0700);
		ASSERT_TRUE(CopyAddOn(AddOnPath()));
		ASSERT_TRUE(StartHost());
	}

	std::string Pictures() const { return fSettings + "/pictures"; }
	std::string AddOnPath() const { return fSettings + "/tray_addon.so"; }

	::testing::AssertionResult CopyAddOn(const std::string& to,
	                                     const std::string& built = "tray_addon.so")
	{
		std::ifstream in(kesto::binary_path(built), std::ios::binary);
		std::ofstream out(to, std::ios::binary);
		out << in.rdbuf();
		out.close();
		if (!in || !out || chmod(to.c_str(), 0755) != 0)
			return ::testing::AssertionFailure() << "cannot copy the add-on to " << to;
		return ::testing::AssertionSuccess();
	}

	::testing::AssertionResult StartHost()
	{
		setenv("BEAPI_HEADLESS_PNG_DIR", Pictures().c_str(), 1);
		::testing::AssertionResult started = fHost.Start({}, fSettings);
		unsetenv("BEAPI_HEADLESS_PNG_DIR");
		fShelf = shelf_messenger(kDeskbar);
		return started;
	}

	status_t AddAddOn(const std::string& path, int32* id)
	{
		entry_ref ref;
		status_t status = get_ref_for_path(path.c_str(), &ref);
		return status == B_OK ? BDeskbar().AddItem(&ref, id) : status;
	}

	// The frame of the item's live view, through scripting; an invalid
	// rectangle when it has none (a zombie).
	BRect ItemFrame(int32 id)
	{
		BMessage request(B_GET_PROPERTY);
		request.AddSpecifier("Frame");
		request.AddSpecifier("View");
		BMessage specifier = id_specifier(id);
		request.AddSpecifier(&specifier);
		BMessage reply;
		BRect frame;
		if (send(fShelf, &request, &reply) != B_OK || reply.FindRect("result", &frame) != B_OK)
			return BRect();
		return frame;
	}

	Host fHost{kDeskbar};
	std::string fSettings;
	BMessenger fShelf;
};

TEST_F(DeskbarTrayTest, ViewsAndAddOnsAreLiveItemsSixteenPixelsHighInOrder)
{
	BDeskbar deskbar;
	BView first(BRect(50, 50, 69, 89), "first", B_FOLLOW_NONE, B_WILL_DRAW);
	BView last(BRect(0, 0, 9, 9), "last", B_FOLLOW_NONE, B_WILL_DRAW);
	int32 ids[3] = {-1, -1, -1};
	ASSERT_EQ(B_OK, deskbar.AddItem(&first, &ids[0])) << fHost.Output();
	ASSERT_EQ(B_OK, AddAddOn(AddOnPath(), &ids[1])) << fHost.Output();
	ASSERT_EQ(B_OK, deskbar.AddItem(&last, &ids[2])) << fHost.Output();
	EXPECT_EQ(1, ids[0]);
	EXPECT_EQ(2, ids[1]);
	EXPECT_EQ(3, ids[2]);
	EXPECT_EQ(3u, deskbar.CountItems());
	const char* name = NULL;
	ASSERT_EQ(B_OK, deskbar.GetItemInfo(ids[1], &name));
	EXPECT_STREQ("TrayLight", name);
	free((void*)name);
	int32 id = -1;
	EXPECT_EQ(B_OK, deskbar.GetItemInfo("TrayLight", &id));
	EXPECT_EQ(ids[1], id);
	EXPECT_TRUE(deskbar.HasItem("TrayLight"));

	// Side by side in the order they came, each 16 pixels high, each view's
	// own width.
	BRect frames[3];
	for (int i = 0; i < 3; i++) {
		frames[i] = ItemFrame(ids[i]);
		ASSERT_TRUE(frames[i].IsValid()) << "item " << ids[i] << " has no live view";
		EXPECT_EQ(15, frames[i].Height());
		EXPECT_EQ(frames[0].top, frames[i].top);
		if (i > 0) {
			EXPECT_GT(frames[i].left, frames[i - 1].right);
		}
	}
	EXPECT_EQ(19, frames[0].Width());
	EXPECT_EQ(23, frames[1].Width());

	// The add-on's own code draws it in the tray.
	kesto::RgbImage picture;
	BPoint middle((frames[1].left + frames[1].right) / 2, (frames[1].top + frames[1].bottom) / 2);
	EXPECT_TRUE(kesto::WaitFor(
	    [&] {
		    return kesto::read_png(Pictures() + "/Deskbar.png", &picture) &&
		           picture.width > middle.x && picture.height > middle.y &&
		           picture.At((int)middle.x, (int)middle.y) == kTrayLightColor;
	    },
	    kStartDeadline));

	// A view that leaves closes the gap; by name, the first of that name.
	EXPECT_EQ(B_OK, deskbar.RemoveItem(ids[1]));
	EXPECT_TRUE(
	    kesto::WaitFor([&] { return ItemFrame(ids[2]).left == frames[1].left; }, kStartDeadline));
	EXPECT_FALSE(deskbar.HasItem(ids[1]));
	EXPECT_EQ(B_OK, deskbar.RemoveItem("first"));
	EXPECT_TRUE(
	    kesto::WaitFor([&] { return ItemFrame(ids[2]).left == frames[0].left; }, kStartDeadline));
	EXPECT_EQ(1u, deskbar.CountItems());
}

TEST_F(DeskbarTrayTest, ARestartBringsEveryItemBackAliveInItsPlace)
{
	BDeskbar deskbar;
	BView view(BRect(0, 0, 30, 15), "kept", B_FOLLOW_NONE, B_WILL_DRAW);
	int32 viewId = -1;
	int32 addOnId = -1;
	ASSERT_EQ(B_OK, AddAddOn(AddOnPath(), &addOnId));
	ASSERT_EQ(B_OK, deskbar.AddItem(&view, &viewId));
	BRect viewFrame = ItemFrame(viewId);
	BRect addOnFrame = ItemFrame(addOnId);

	ASSERT_TRUE(fHost.Stop());
	ASSERT_TRUE(StartHost());
	EXPECT_EQ(2u, deskbar.CountItems());
	EXPECT_EQ(addOnFrame, ItemFrame(addOnId)) << fHost.Output();
	EXPECT_EQ(viewFrame, ItemFrame(viewId)) << fHost.Output();
	EXPECT_EQ(std::string::npos, fHost.Output().find("zombie")) << fHost.Output();
	// Ids go on from where they were.
	int32 next = -1;
	ASSERT_EQ(B_OK, deskbar.AddItem(&view, &next));
	EXPECT_EQ(3, next);
}

TEST_F(DeskbarTrayTest, AnAddOnThatIsGoneIsLeftOutWithItsReasonOnceUntilItIsBack)
{
	BDeskbar deskbar;
	int32 id = -1;
	ASSERT_EQ(B_OK, AddAddOn(AddOnPath(), &id));
	ASSERT_TRUE(fHost.Stop());
	ASSERT_EQ(0, unlink(AddOnPath().c_str()));

	ASSERT_TRUE(StartHost());
	EXPECT_FALSE(ItemFrame(id).IsValid());
	std::string output = fHost.Output();
	size_t reasons = 0;
	for (size_t at = output.find("is not there"); at != std::string::npos;
	     at = output.find("is not there", at + 1))
		reasons++;
	EXPECT_EQ(1u, reasons) << output;
	EXPECT_NE(std::string::npos, output.find(AddOnPath())) << output;
	// Kept, so that it comes back with its add-on.
	EXPECT_TRUE(deskbar.HasItem(id));

	ASSERT_TRUE(fHost.Stop());
	ASSERT_TRUE(CopyAddOn(AddOnPath()));
	ASSERT_TRUE(StartHost());
	EXPECT_TRUE(ItemFrame(id).IsValid()) << fHost.Output();
}

TEST_F(DeskbarTrayTest, ItemsThatCannotBeMadeAreRefusedAndNothingIsAdded)
{
	BDeskbar deskbar;
	int32 id = -1;
	StrayItem stray;
	EXPECT_EQ(B_LAUNCH_FAILED_APP_NOT_FOUND, deskbar.AddItem(&stray, &id));

	const std::string open = fSettings + "/open_addon.so";
	ASSERT_TRUE(CopyAddOn(open));
	ASSERT_EQ(0, chmod(open.c_str(), 0777));
	const std::string notAnAddOn = fSettings + "/not_an_addon.so";
	{
		std::ofstream out(notAnAddOn);
		out << "no ELF here\n";
	}
	struct Case {
		std::string path;
		status_t error;
	};
	for (const Case& c : {Case{open, B_NOT_ALLOWED}, Case{fSettings, B_NOT_ALLOWED},
	                      Case{notAnAddOn, B_NOT_AN_EXECUTABLE}}) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(c.error, AddAddOn(c.path, &id));
	}
	EXPECT_EQ(B_BAD_VALUE, deskbar.AddItem((entry_ref*)NULL, &id));
	EXPECT_EQ(0u, deskbar.CountItems());
	EXPECT_TRUE(fHost.IsRunning());
}

TEST_F(DeskbarTrayTest, AViewRunsFromItsProvidersCodeOnlyWhenThatIsTheUsersOwnProgram)
{
	// The clock's provider, installed in this case's folder and registered
	// there by running it once.
	mkdir((fSettings + "/apps").c_str(), 0755);
	const std::string provider = fSettings + "/apps/sample-clock";
	ASSERT_TRUE(CopyAddOn(provider, "sample-clock"));
	const std::string archivePath = fSettings + "/clock.msg";
	kesto::ProgramRun made = kesto::run_program(
	    provider, {"--archive", archivePath},
	    {"BEAPI_SETTINGS_DIR=" + fSettings, kesto::copied_program_library_path()});
	ASSERT_EQ(0, made.status) << made.err;
	std::string bytes = kesto::read_text_file(archivePath);
	BMessage archive;
	ASSERT_EQ(B_OK, archive.Unflatten(bytes.data()));

	// What BDeskbar::AddItem(BView*) sends for the clock's view.
	auto add = [&](int32* id) {
		BMessage request('icon');
		request.AddMessage("view", &archive);
		BMessage reply;
		status_t status = send(BMessenger(kDeskbar.signature), &request, &reply);
		if (status == B_OK)
			status = reply.FindInt32("error");
		if (status == B_OK)
			status = reply.FindInt32("id", id);
		return status;
	};
	int32 id = -1;
	ASSERT_EQ(B_OK, add(&id)) << fHost.Output();
	BRect frame = ItemFrame(id);
	EXPECT_EQ(BRect(3, 3, 122, 18), frame) << fHost.Output();

	ASSERT_EQ(0, chmod(provider.c_str(), 0775));
	ASSERT_TRUE(fHost.Stop());
	ASSERT_TRUE(StartHost());
	EXPECT_FALSE(ItemFrame(id).IsValid());
	EXPECT_NE(std::string::npos, fHost.Output().find("may be written by others")) << fHost.Output();
	int32 refused = -1;
	EXPECT_EQ(B_NOT_ALLOWED, add(&refused));
	EXPECT_EQ(1u, BDeskbar().CountItems());
}

TEST_F(DeskbarTrayTest, AHandleBesideItsViewMovesWithItWhenTheTrayCloseUp)
{
	BDeskbar deskbar;
	BView first(BRect(0, 0, 19, 15), "first", B_FOLLOW_NONE, B_WILL_DRAW);
	int32 firstId = -1;
	ASSERT_EQ(B_OK, deskbar.AddItem(&first, &firstId));
	// A view archived with its dragger beside it, as a drag of a sibling
	// handle carries it.
	BMessage archive = kesto::make_archive("beside", NULL, BRect(0, 0, 29, 15), "BView");
	BMessage handle(B_ARCHIVED_OBJECT);
	handle.AddString("class", "BDragger");
	handle.AddString("_name", "_dragger_");
	handle.AddRect("_frame", BRect(30, 8, 37, 15));
	archive.AddMessage("__widget", &handle);
	BMessage request('icon');
	request.AddMessage("view", &archive);
	BMessage reply;
	ASSERT_EQ(B_OK, send(BMessenger(kDeskbar.signature), &request, &reply));
	int32 id = reply.FindInt32("id");
	ASSERT_GT(id, 0) << fHost.Output();

	auto handleFrame = [&] {
		BMessage get(B_GET_PROPERTY);
		get.AddSpecifier("Frame");
		get.AddSpecifier("View", "_dragger_");
		get.AddSpecifier("Window", "Deskbar");
		BMessage answer;
		BRect frame;
		send(BMessenger(kDeskbar.signature), &get, &answer);
		answer.FindRect("result", &frame);
		return frame;
	};
	BRect view = ItemFrame(id);
	BRect before = handleFrame();
	ASSERT_TRUE(before.IsValid()) << fHost.Output();
	EXPECT_EQ(view.right + 1, before.left);

	EXPECT_EQ(B_OK, deskbar.RemoveItem(firstId));
	ASSERT_TRUE(kesto::WaitFor([&] { return ItemFrame(id).left < view.left; }, kStartDeadline));
	float moved = ItemFrame(id).left - view.left;
	EXPECT_EQ(before.OffsetByCopy(moved, 0), handleFrame());
}

TEST_F(DeskbarTrayTest, TheTrayLinesItsItemsUpAgainWhenTheDeskbarChangesForm)
{
	BDeskbar deskbar;
	std::vector<int32> ids;
	for (int i = 0; i < 12; i++) {
		BView view(BRect(0, 0, 29, 15), "item", B_FOLLOW_NONE, B_WILL_DRAW);
		int32 id = -1;
		ASSERT_EQ(B_OK, deskbar.AddItem(&view, &id)) << fHost.Output();
		ids.push_back(id);
	}
	// The column wraps them into rows; the full bar holds them in one.
	EXPECT_GT(ItemFrame(ids.back()).top, ItemFrame(ids.front()).top);
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_TOP, true));
	for (size_t i = 1; i < ids.size(); i++) {
		EXPECT_EQ(ItemFrame(ids[0]).top, ItemFrame(ids[i]).top) << i;
		EXPECT_GT(ItemFrame(ids[i]).left, ItemFrame(ids[i - 1]).right) << i;
	}
	EXPECT_LE(ItemFrame(ids.back()).right, deskbar.Frame().Width());
	ASSERT_EQ(B_OK, deskbar.SetLocation(B_DESKBAR_RIGHT_TOP, true));
	EXPECT_GT(ItemFrame(ids.back()).top, ItemFrame(ids.front()).top);
	EXPECT_LE(ItemFrame(ids.back()).right, deskbar.Frame().Width());
}

} // namespace
