// The sample set: hosts/start-samples.sh with this test's own runtime and
// settings directories, the sample providers' icons, and the scripting tool's
// commands that hosts/README.md gives.

#include <AppDefs.h>
#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <MimeType.h>
#include <NodeInfo.h>

#include "HostsTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

struct ToolRun {
	int status = -1;
	std::string output;
};

ToolRun run(const std::string& program, const std::vector<std::string>& arguments)
{
	kesto::ChildProcess child;
	ToolRun result;
	// Logs and archives go where the test's directories go when it ends.
	if (!child.Start(program, arguments,
	                 {"BEAPI_BACKEND=headless", "TMPDIR=" + HostsEnvironment::Env().SettingsDir(),
	                  "KESTO_LOG_DIR=" + HostsEnvironment::Env().SettingsDir() + "/logs"}))
		return result;
	if (!child.Wait(kStartDeadline * 2, &result.status))
		result.status = -2;
	result.output = child.Output();
	return result;
}

std::vector<std::string> words(const char* text)
{
	std::vector<std::string> out;
	std::string word;
	for (const char* c = text;; c++) {
		if (*c == ' ' || *c == '\0') {
			if (!word.empty())
				out.push_back(word);
			word.clear();
			if (*c == '\0')
				break;
		} else
			word += *c;
	}
	return out;
}

ToolRun bescript(const std::string& command)
{
	return run(kesto::binary_path("bescript"), words(command.c_str()));
}

// name -> provider ("" when the archive names none), in shelf order.
std::vector<std::pair<std::string, std::string>> contents(const BMessenger& shelf)
{
	std::vector<std::pair<std::string, std::string>> items;
	for (int32 id : replicant_ids(shelf)) {
		BMessage name = get_property_of_id(shelf, "Name", id);
		BMessage signature = get_property_of_id(shelf, "Signature", id);
		const char* n = name.FindString("result");
		const char* s = signature.FindString("result");
		items.emplace_back(n != NULL ? n : "?", s != NULL ? s : "");
	}
	return items;
}

class SampleSetTest : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sScript = run("/bin/sh",
		              {std::string(KESTO_SOURCE_DIR) + "/hosts/start-samples.sh", KESTO_BUILD_DIR});
	}

	static void TearDownTestSuite()
	{
		// The script leaves the hosts running, as a user wants them.
		for (const HostKind* kind : {&kTracker, &kDeskbar}) {
			BMessenger(kind->signature).SendMessage(B_QUIT_REQUESTED);
			kesto::WaitFor([&] { return !BMessenger(kind->signature).IsValid(); }, kStartDeadline);
		}
	}

	void SetUp() override { ASSERT_EQ(0, sScript.status) << sScript.output; }

	static ToolRun sScript;
};

ToolRun SampleSetTest::sScript;

} // namespace

TEST_F(SampleSetTest, ScriptStartsBothHostsAndSaysWhatItStarted)
{
	EXPECT_NE(std::string::npos, sScript.output.find("started kesto-tracker (team "))
	    << sScript.output;
	EXPECT_NE(std::string::npos, sScript.output.find("started kesto-deskbar (team "))
	    << sScript.output;
	// In this test's directories, not the user's.
	EXPECT_NE(std::string::npos,
	          sScript.output.find(HostsEnvironment::Env().SettingsDir() + "/shelves/Desktop"))
	    << sScript.output;
	EXPECT_TRUE(BMessenger(kTracker.signature).IsValid());
	EXPECT_TRUE(BMessenger(kDeskbar.signature).IsValid());
}

TEST_F(SampleSetTest, ScriptRemovesItsTemporaryFolderAndKeepsTheHostLogs)
{
	DIR* dir = opendir(HostsEnvironment::Env().SettingsDir().c_str());
	ASSERT_NE(nullptr, dir);
	std::vector<std::string> left;
	while (struct dirent* entry = readdir(dir)) {
		if (strncmp(entry->d_name, "kesto-samples-", 14) == 0)
			left.push_back(entry->d_name);
	}
	closedir(dir);
	EXPECT_TRUE(left.empty()) << left.front();
	const std::string logs = HostsEnvironment::Env().SettingsDir() + "/logs/";
	EXPECT_EQ(0, access((logs + "kesto-tracker.log").c_str(), R_OK));
	EXPECT_EQ(0, access((logs + "kesto-deskbar.log").c_str(), R_OK));
}

TEST_F(SampleSetTest, BothShelvesHoldTheSamplesAnOrphanAndOneWithoutProvider)
{
	using Items = std::vector<std::pair<std::string, std::string>>;
	EXPECT_EQ((Items{{"Clock", "application/x-vnd.kesto-clock"},
	                 {"Meter", "application/x-vnd.kesto-meter"},
	                 {"Note", "application/x-vnd.kesto-note"},
	                 {"Orphan", "application/x-vnd.kesto-nobody"},
	                 {"Anonymous", ""}}),
	          contents(shelf_messenger(kTracker)));
	EXPECT_EQ((Items{{"Clock", "application/x-vnd.kesto-clock"},
	                 {"Meter", "application/x-vnd.kesto-meter"},
	                 {"Orphan", "application/x-vnd.kesto-nobody"},
	                 {"Anonymous", ""}}),
	          contents(shelf_messenger(kDeskbar)));
	// The archive without a provider has no "add_on" at all.
	BMessage reply = get_property_of_id(shelf_messenger(kTracker), NULL, 5);
	BMessage archive;
	ASSERT_EQ(B_OK, reply.FindMessage("result", &archive));
	EXPECT_FALSE(archive.HasString("add_on"));
	EXPECT_TRUE(archive.HasRect("_frame"));
}

TEST_F(SampleSetTest, TheSamplesRunLiveOnBothShelvesAndTheOrphanIsAZombie)
{
	// The one without a provider is a meter: the meter's code, loaded by
	// then, makes it too.
	struct Case {
		const HostKind& kind;
		std::vector<bool> live;
	};
	for (const Case& c : {Case{kTracker, {true, true, true, false, true}},
	                      Case{kDeskbar, {true, true, false, true}}}) {
		SCOPED_TRACE(c.kind.program);
		BMessenger shelf = shelf_messenger(c.kind);
		std::vector<int32> ids = replicant_ids(shelf);
		ASSERT_EQ(c.live.size(), ids.size());
		for (size_t i = 0; i < ids.size(); i++) {
			// Only a live replicant has a view to answer for it.
			BMessage request(B_GET_PROPERTY);
			request.AddSpecifier("Frame");
			request.AddSpecifier("View");
			BMessage specifier = id_specifier(ids[i]);
			request.AddSpecifier(&specifier);
			BMessage reply;
			ASSERT_EQ(B_OK, send(shelf, &request, &reply));
			EXPECT_EQ(c.live[i], reply.HasRect("result")) << "replicant " << ids[i];
		}
	}
}

TEST_F(SampleSetTest, EachSampleProviderHasItsOwnIconAndNobodyIsUnknown)
{
	std::map<std::string, std::vector<uint8>> icons;
	for (const char* signature : {"application/x-vnd.kesto-clock", "application/x-vnd.kesto-meter",
	                              "application/x-vnd.kesto-note"}) {
		SCOPED_TRACE(signature);
		entry_ref ref;
		ASSERT_EQ(B_OK, BMimeType(signature).GetAppHint(&ref));
		EXPECT_EQ(std::string("sample-") + (strrchr(signature, '-') + 1), ref.name);
		BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
		ASSERT_EQ(B_OK, BNodeInfo::GetTrackerIcon(&ref, &icon, B_MINI_ICON));
		const uint8* bits = (const uint8*)icon.Bits();
		icons[signature].assign(bits, bits + icon.BitsLength());
	}
	EXPECT_NE(icons["application/x-vnd.kesto-clock"], icons["application/x-vnd.kesto-meter"]);
	EXPECT_NE(icons["application/x-vnd.kesto-meter"], icons["application/x-vnd.kesto-note"]);
	EXPECT_NE(icons["application/x-vnd.kesto-clock"], icons["application/x-vnd.kesto-note"]);
	entry_ref ref;
	EXPECT_NE(B_OK, BMimeType("application/x-vnd.kesto-nobody").GetAppHint(&ref));
}

TEST_F(SampleSetTest, ReadmeCommandsAddListAndRemoveReplicants)
{
	const std::string desktop = "of Shelf of View PoseView of Window /boot/home/Desktop";
	const std::string deskbar = "of Shelf of View Status of Window Deskbar";
	std::string archive = HostsEnvironment::Env().SettingsDir() + "/readme-clock.msg";
	ToolRun made =
	    run(kesto::binary_path("sample-clock"), {"--archive", archive, "--name", "Readme"});
	ASSERT_EQ(0, made.status) << made.output;

	ToolRun added = bescript("application/x-vnd.Be-TRAK create Replicant " + desktop +
	                         " with data=@" + archive + " and location=BPoint(300,200)");
	ASSERT_EQ(0, added.status) << added.output;
	EXPECT_NE(std::string::npos, added.output.find("\"id\" (B_INT32_TYPE) : 6")) << added.output;

	ToolRun count = bescript("application/x-vnd.Be-TRAK count Replicant " + desktop);
	EXPECT_NE(std::string::npos, count.output.find(": 6 ")) << count.output;
	ToolRun id = bescript("-o application/x-vnd.Be-TRAK get ID of Replicant 5 " + desktop);
	EXPECT_EQ(0, id.status);
	EXPECT_EQ(0u, id.output.find("6 ")) << id.output;
	ToolRun name = bescript("-o kesto-tracker get Name of Replicant id 6 " + desktop);
	EXPECT_EQ("Readme\n", name.output);
	ToolRun past = bescript("-o application/x-vnd.Be-TRAK get ID of Replicant 6 " + desktop);
	EXPECT_EQ(1, past.status) << past.output;
	EXPECT_NE(std::string::npos, past.output.find("0x80000003")) << past.output;

	ToolRun removed = bescript("application/x-vnd.Be-TRAK delete Replicant id 6 " + desktop);
	EXPECT_EQ(0, removed.status) << removed.output;
	ToolRun byName = bescript("application/x-vnd.Be-TSKB delete Replicant Clock " + deskbar);
	EXPECT_EQ(0, byName.status) << byName.output;
	EXPECT_EQ(5, count_replicants(shelf_messenger(kTracker)));
	EXPECT_EQ(std::vector<int32>({2, 3, 4}), replicant_ids(shelf_messenger(kDeskbar)));
	ToolRun gone = bescript("application/x-vnd.Be-TRAK get Name of Replicant id 6 " + desktop);
	EXPECT_EQ(1, gone.status) << gone.output;
}
