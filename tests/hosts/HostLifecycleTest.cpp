// The hosts over their lives: ids from the first replicant on, restarts,
// kills while saving, damaged shelf files and the Desktop's two titles.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"
#include "ReplicantArchive.h"
#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace hosts_test;
using BPrivate::ShelfStore;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

// A settings directory of its own for each test: a shelf file nobody else
// writes.
std::string fresh_settings_dir()
{
	static int sCount = 0;
	std::string path = HostsEnvironment::Env().SettingsDir() + "/case-" + std::to_string(++sCount);
	mkdir(path.c_str(), 0700);
	return path;
}

std::vector<std::string> files_named(const std::string& settingsDir, const char* part)
{
	std::vector<std::string> names;
	DIR* dir = opendir((settingsDir + "/shelves").c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (std::string(entry->d_name).find(part) != std::string::npos)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}

std::vector<std::string> damaged_files(const std::string& settingsDir)
{
	return files_named(settingsDir, ".damaged-");
}

std::vector<std::string> replicant_names(const BMessenger& shelf)
{
	std::vector<std::string> names;
	for (int32 id : replicant_ids(shelf)) {
		BMessage reply = get_property_of_id(shelf, "Name", id);
		const char* name = NULL;
		reply.FindString("result", &name);
		names.push_back(name != NULL ? name : "?");
	}
	return names;
}

class HostLifecycleTest : public ::testing::TestWithParam<const HostKind*> {
protected:
	void SetUp() override { fSettings = fresh_settings_dir(); }
	const HostKind& Kind() const { return *GetParam(); }

	std::string fSettings;
};

} // namespace

TEST_P(HostLifecycleTest, IdsStartAtOneRiseByOneAndAreNeverReused)
{
	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("a", "application/x-a")));
	EXPECT_EQ(2, create_replicant(shelf, replicant_archive("b", "application/x-b")));
	EXPECT_EQ(3, create_replicant(shelf, replicant_archive("c", "application/x-c")));
	ASSERT_EQ(B_OK, delete_replicant(shelf, 3));
	EXPECT_EQ(4, create_replicant(shelf, replicant_archive("d", "application/x-d")));
	ASSERT_EQ(B_OK, delete_replicant(shelf, 1));
	EXPECT_EQ(5, create_replicant(shelf, replicant_archive("e", "application/x-e")));
	EXPECT_EQ(std::vector<int32>({2, 4, 5}), replicant_ids(shelf));
	EXPECT_EQ(std::vector<std::string>({"b", "d", "e"}), replicant_names(shelf));
}

TEST_P(HostLifecycleTest, StoppedAndStartedAgainKeepsReplicantsAndIds)
{
	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	BMessenger shelf = shelf_messenger(Kind());
	for (const char* name : {"a", "b", "c"})
		ASSERT_GE(create_replicant(shelf, replicant_archive(name, "application/x-kept")), 1);
	ASSERT_EQ(B_OK, delete_replicant(shelf, 2));
	BMessage archiveBefore;
	ASSERT_EQ(B_OK, get_property_of_id(shelf, NULL, 3).FindMessage("result", &archiveBefore));
	ASSERT_TRUE(host.Stop());
	// Not running: nothing answers, neither the application nor the shelf.
	EXPECT_FALSE(BMessenger(Kind().signature).IsValid());
	EXPECT_FALSE(shelf_messenger(Kind()).IsValid());
	BMessage request(B_COUNT_PROPERTIES);
	request.AddSpecifier("Replicant");
	BMessage reply;
	EXPECT_NE(B_OK, send(shelf, &request, &reply));

	ASSERT_TRUE(host.Start({}, fSettings));
	shelf = shelf_messenger(Kind());
	EXPECT_EQ(std::vector<int32>({1, 3}), replicant_ids(shelf));
	EXPECT_EQ(std::vector<std::string>({"a", "c"}), replicant_names(shelf));
	BMessage archiveAfter;
	ASSERT_EQ(B_OK, get_property_of_id(shelf, NULL, 3).FindMessage("result", &archiveAfter));
	EXPECT_STREQ(archiveBefore.FindString("add_on"), archiveAfter.FindString("add_on"));
	EXPECT_EQ(archiveBefore.FindRect("_frame"), archiveAfter.FindRect("_frame"));
	// The counter came back too: id 2 is never given out again.
	EXPECT_EQ(4, create_replicant(shelf, replicant_archive("d", "application/x-kept")));
	EXPECT_NE(std::string::npos, host.Output().find("2 replicant(s)")) << host.Output();
}

TEST_P(HostLifecycleTest, KilledWhileSavingNeverLeavesAShelfFileThatFailsToLoad)
{
	std::string path = shelf_file(Kind(), fSettings);
	std::mt19937 random(12345);
	uint32 lastNextId = 1;
	const int kRounds = 12;
	for (int round = 0; round < kRounds; round++) {
		SCOPED_TRACE("round " + std::to_string(round));
		Host host(Kind());
		ASSERT_TRUE(host.Start({}, fSettings));
		EXPECT_EQ(std::string::npos, host.Output().find("damaged")) << host.Output();
		BMessenger shelf = shelf_messenger(Kind());
		ASSERT_TRUE(shelf.IsValid());

		// A burst of changes nobody waits for, each one a save, and the host
		// killed somewhere in the middle of them.
		int32 base = count_replicants(shelf);
		ASSERT_GE(base, 0);
		for (int i = 0; i < 40; i++) {
			BMessage request;
			if (i % 3 == 2) {
				request.what = B_DELETE_PROPERTY;
				request.AddSpecifier("Replicant", (int32)0);
			} else {
				request.what = B_CREATE_PROPERTY;
				request.AddSpecifier("Replicant");
				BMessage archive = replicant_archive(
				    ("r" + std::to_string(round) + "-" + std::to_string(i)).c_str(),
				    "application/x-burst");
				// Some weight, so that a write takes a while.
				std::string padding(2000 + 97 * i, 'x');
				archive.AddString("padding", padding.c_str());
				request.AddMessage("data", &archive);
			}
			ASSERT_EQ(B_OK, shelf.SendMessage(&request));
		}
		snooze(std::uniform_int_distribution<int>(0, 20000)(random));
		host.Kill();

		ShelfStore store;
		std::string why;
		status_t status = BPrivate::read_shelf_file(path.c_str(), &store, &why);
		if (status == B_ENTRY_NOT_FOUND && round == 0)
			continue;
		ASSERT_EQ(B_OK, status) << why;
		// What was saved is never undone by a kill: ids only go on rising.
		EXPECT_GE(store.NextId(), lastNextId);
		lastNextId = store.NextId();
	}
	EXPECT_TRUE(damaged_files(fSettings).empty());
	// A last start reads what the last kill left, and answers from it.
	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	EXPECT_EQ(std::string::npos, host.Output().find("damaged")) << host.Output();
	ShelfStore store;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_file(path.c_str(), &store, NULL));
	EXPECT_EQ(store.CountReplicants(), count_replicants(shelf_messenger(Kind())));
	// Whatever a killed writer left half-written is gone once a host starts.
	EXPECT_TRUE(files_named(fSettings, ".tmp.").empty());
}

TEST_P(HostLifecycleTest, DamagedShelfFileIsSetAsideAndReported)
{
	std::string path = shelf_file(Kind(), fSettings);
	mkdir((fSettings + "/shelves").c_str(), 0700);
	const std::string garbage = "this is no shelf file\n";
	{
		std::ofstream out(path, std::ios::binary);
		out << garbage;
	}
	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	std::string output = host.Output();
	EXPECT_NE(std::string::npos, output.find("damaged")) << output;
	EXPECT_NE(std::string::npos, output.find(path)) << output;

	std::vector<std::string> aside = damaged_files(fSettings);
	ASSERT_EQ(1u, aside.size());
	EXPECT_NE(std::string::npos, output.find(aside[0])) << output;
	std::ifstream in(fSettings + "/shelves/" + aside[0], std::ios::binary);
	EXPECT_EQ(garbage, std::string(std::istreambuf_iterator<char>(in), {}));

	// Started empty, and working.
	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(0, count_replicants(shelf));
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("fresh", "application/x-fresh")));
	ASSERT_TRUE(host.Stop());
	ASSERT_TRUE(host.Start({}, fSettings));
	EXPECT_EQ(std::vector<int32>({1}), replicant_ids(shelf_messenger(Kind())));
}

TEST_P(HostLifecycleTest, DamagedShelfFileKeepsEveryReplicantThatReadsIntact)
{
	std::string path = shelf_file(Kind(), fSettings);
	ShelfStore store;
	for (const char* name : {"a", "b", "c", "d"})
		ASSERT_EQ(B_OK, store.Add(replicant_archive(name, "application/x-kept"), BPoint(1, 1)));
	ASSERT_EQ(B_OK, store.RemoveAt(1));
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(path.c_str(), store));
	std::string bytes;
	{
		std::ifstream in(path, std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(in), {});
	}
	// Cut inside the last replicant (id 4).
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << bytes.substr(0, bytes.size() - 40);
	}

	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	std::string output = host.Output();
	EXPECT_NE(std::string::npos, output.find("damaged")) << output;
	EXPECT_NE(std::string::npos, output.find("kept 2 of 3 replicants, lost 1")) << output;
	ASSERT_EQ(1u, damaged_files(fSettings).size());
	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(std::vector<int32>({1, 3}), replicant_ids(shelf));
	EXPECT_EQ(std::vector<std::string>({"a", "c"}), replicant_names(shelf));
	// The counter stays above the lost replicant's id too.
	EXPECT_EQ(5, create_replicant(shelf, replicant_archive("e", "application/x-kept")));

	// The salvaged shelf was saved: the next start finds a sound file.
	ASSERT_TRUE(host.Stop());
	ASSERT_TRUE(host.Start({}, fSettings));
	EXPECT_EQ(std::vector<int32>({1, 3, 5}), replicant_ids(shelf_messenger(Kind())));
	EXPECT_EQ(std::string::npos, host.Output().find("damaged")) << host.Output();
}

TEST_P(HostLifecycleTest, ShelfFileThatIsAFifoNeitherHangsTheHostNorIsKept)
{
	std::string path = shelf_file(Kind(), fSettings);
	mkdir((fSettings + "/shelves").c_str(), 0700);
	ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	std::string output = host.Output();
	EXPECT_NE(std::string::npos, output.find("not a regular file")) << output;
	ASSERT_EQ(1u, damaged_files(fSettings).size());
	struct stat st;
	ASSERT_EQ(0, stat((fSettings + "/shelves/" + damaged_files(fSettings)[0]).c_str(), &st));
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(0, count_replicants(shelf));
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("fresh", "application/x-fresh")));
	ASSERT_EQ(0, stat(path.c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_P(HostLifecycleTest, AddWhenTheIdsRunOutIsRefusedAndTheShelfSurvives)
{
	std::string path = shelf_file(Kind(), fSettings);
	ShelfStore store;
	ASSERT_EQ(B_OK, store.Insert(INT32_MAX - 2, replicant_archive("old", "application/x-old"),
	                             BPoint(1, 1)));
	ASSERT_EQ((uint32)INT32_MAX - 1, store.NextId());
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(path.c_str(), store));

	Host host(Kind());
	ASSERT_TRUE(host.Start({}, fSettings));
	BMessenger shelf = shelf_messenger(Kind());
	EXPECT_EQ(INT32_MAX - 1, create_replicant(shelf, replicant_archive("last", "application/x-a")));
	// No id is left that the file could count past: refused, with an error.
	EXPECT_EQ(B_ERROR, create_replicant(shelf, replicant_archive("one more", "application/x-a")));
	EXPECT_EQ(std::vector<int32>({INT32_MAX - 2, INT32_MAX - 1}), replicant_ids(shelf));

	ASSERT_TRUE(host.Stop());
	ASSERT_TRUE(host.Start({}, fSettings));
	EXPECT_TRUE(damaged_files(fSettings).empty()) << host.Output();
	shelf = shelf_messenger(Kind());
	EXPECT_EQ(std::vector<int32>({INT32_MAX - 2, INT32_MAX - 1}), replicant_ids(shelf));
	EXPECT_EQ(std::vector<std::string>({"old", "last"}), replicant_names(shelf));
	// Removing does not give ids back.
	ASSERT_EQ(B_OK, delete_replicant(shelf, INT32_MAX - 1));
	EXPECT_EQ(B_ERROR, create_replicant(shelf, replicant_archive("again", "application/x-a")));
}

INSTANTIATE_TEST_SUITE_P(BothHosts, HostLifecycleTest, ::testing::Values(&kTracker, &kDeskbar),
                         [](const ::testing::TestParamInfo<const HostKind*>& info) {
	                         return std::string(info.param == &kTracker ? "Desktop" : "Deskbar");
                         });

TEST(HostShelves, SameIdOnBothShelvesNamesEachShelfsOwnReplicant)
{
	std::string settings = fresh_settings_dir();
	Host tracker(kTracker);
	Host deskbar(kDeskbar);
	ASSERT_TRUE(tracker.Start({}, settings));
	ASSERT_TRUE(deskbar.Start({}, settings));
	BMessenger desktop = shelf_messenger(kTracker);
	BMessenger tray = shelf_messenger(kDeskbar);
	EXPECT_EQ(1, create_replicant(desktop, replicant_archive("on the desktop", "application/x-d")));
	EXPECT_EQ(1, create_replicant(tray, replicant_archive("in the tray", "application/x-t")));
	EXPECT_STREQ("on the desktop", get_property_of_id(desktop, "Name", 1).FindString("result"));
	EXPECT_STREQ("in the tray", get_property_of_id(tray, "Name", 1).FindString("result"));
	ASSERT_EQ(B_OK, delete_replicant(desktop, 1));
	EXPECT_EQ(std::vector<int32>({1}), replicant_ids(tray));
	EXPECT_TRUE(replicant_ids(desktop).empty());
}

TEST(HostShelves, DesktopTitledDesktopAnswersThatTitleOnly)
{
	std::string settings = fresh_settings_dir();
	Host tracker(kTracker);
	ASSERT_TRUE(tracker.Start({"--short-title"}, settings));
	BMessenger shelf = shelf_messenger(kTracker, "Desktop");
	ASSERT_TRUE(shelf.IsValid());
	EXPECT_EQ(1, create_replicant(shelf, replicant_archive("x", "application/x-x")));

	BMessage reply;
	EXPECT_FALSE(shelf_messenger(kTracker, "/boot/home/Desktop", &reply).IsValid());
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_NAME_NOT_FOUND, reply.FindInt32("error"));
	EXPECT_FALSE(reply.HasMessenger("result"));

	// The send itself succeeds: the failure is in the reply only.
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Shelf");
	request.AddSpecifier("View", "PoseView");
	request.AddSpecifier("Window", "/boot/home/Desktop");
	EXPECT_EQ(B_OK, send(BMessenger(kTracker.signature), &request, &reply));
	EXPECT_FALSE(reply.HasMessenger("result"));
}

TEST(HostShelves, SecondStartRetitlesTheRunningDesktop)
{
	std::string settings = fresh_settings_dir();
	Host tracker(kTracker);
	ASSERT_TRUE(tracker.Start({}, settings));
	ASSERT_TRUE(shelf_messenger(kTracker).IsValid());

	kesto::ChildProcess second;
	ASSERT_TRUE(second.Start(kTracker.program, {"--short-title"},
	                         {"BEAPI_BACKEND=headless", "BEAPI_SETTINGS_DIR=" + settings}));
	int status = -1;
	ASSERT_TRUE(second.Wait(kStartDeadline, &status));
	EXPECT_EQ(0, status) << second.Output();
	EXPECT_TRUE(kesto::WaitFor([] { return shelf_messenger(kTracker, "Desktop").IsValid(); },
	                           kStartDeadline));
	EXPECT_FALSE(shelf_messenger(kTracker).IsValid());
	EXPECT_TRUE(tracker.IsRunning());
}

TEST(HostShelves, HostsRedrawWhenTheirShelfChanges)
{
	std::string settings = fresh_settings_dir();
	std::string pictures = settings + "/pictures";
	mkdir(pictures.c_str(), 0700);
	struct Case {
		const HostKind& kind;
		std::string picture;
	};
	for (const Case& c : {Case{kTracker, pictures + "/_boot_home_Desktop.png"},
	                      Case{kDeskbar, pictures + "/Deskbar.png"}}) {
		SCOPED_TRACE(c.kind.program);
		Host host(c.kind);
		// The headless display writes each window's picture after every update.
		setenv("BEAPI_HEADLESS_PNG_DIR", pictures.c_str(), 1);
		::testing::AssertionResult started = host.Start({}, settings);
		unsetenv("BEAPI_HEADLESS_PNG_DIR");
		ASSERT_TRUE(started);
		auto picture = [&] {
			std::ifstream in(c.picture, std::ios::binary);
			return std::string(std::istreambuf_iterator<char>(in), {});
		};
		ASSERT_TRUE(kesto::WaitFor([&] { return !picture().empty(); }, kStartDeadline));
		std::string empty = picture();

		BMessenger shelf = shelf_messenger(c.kind);
		// The Desktop draws a zombie's placeholder; the tray shows live
		// views only, so it gets one of the layer's own.
		BMessage archive = &c.kind == &kTracker
		                       ? replicant_archive("seen", "application/x-seen")
		                       : kesto::make_archive("seen", NULL, BRect(0, 0, 15, 15), "BView");
		int32 id = create_replicant(shelf, archive);
		ASSERT_GE(id, 1);
		EXPECT_TRUE(kesto::WaitFor([&] { return picture() != empty; }, kStartDeadline));
		ASSERT_EQ(B_OK, delete_replicant(shelf, id));
		EXPECT_TRUE(kesto::WaitFor([&] { return picture() == empty; }, kStartDeadline));
	}
}
