// Live replicants on the Desktop host: a provider's view runs in the host
// from the provider's own code, comes back alive after a restart, and is a
// zombie (answered by scripting as before) when its provider is gone or not
// safe to load.

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <MimeType.h>

#include "HostsTestSupport.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <png.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace hosts_test;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

const char* const kClockSignature = "application/x-vnd.kesto-clock";

// One case's own settings folder (its shelf file, its app hints), pictures
// folder and copy of the clock's provider.
class LiveCase {
public:
	LiveCase()
	{
		static int sCount = 0;
		fDir = HostsEnvironment::Env().SettingsDir() + "/live-" + std::to_string(++sCount);
		mkdir(fDir.c_str(), 0700);
		mkdir(Pictures().c_str(), 0700);
		mkdir((fDir + "/apps").c_str(), 0755);
	}

	const std::string& Settings() const { return fDir; }
	std::string Pictures() const { return fDir + "/pictures"; }
	std::string Provider() const { return fDir + "/apps/sample-clock"; }

	// Copies the clock's provider into the case's folder.
	::testing::AssertionResult InstallProvider()
	{
		std::ifstream in(kesto::binary_path("sample-clock"), std::ios::binary);
		std::ofstream out(Provider(), std::ios::binary);
		out << in.rdbuf();
		out.close();
		if (!in || !out || chmod(Provider().c_str(), 0755) != 0)
			return ::testing::AssertionFailure() << "cannot copy the clock to " << Provider();
		return ::testing::AssertionSuccess();
	}

	// Runs the provider (which registers its app hint) for its archive at x, y.
	// The copy is out of the tree's layout, so it is shown where the layer is.
	::testing::AssertionResult Archive(BMessage* archive, int x = 100, int y = 60)
	{
		const std::string path = fDir + "/clock.msg";
		kesto::ProgramRun run = kesto::run_program(
		    Provider(), {"--archive", path, "--at", std::to_string(x) + "," + std::to_string(y)},
		    {"BEAPI_SETTINGS_DIR=" + fDir, "BEAPI_BACKEND=headless",
		     kesto::copied_program_library_path()});
		if (run.status != 0)
			return ::testing::AssertionFailure() << "the clock made no archive: " << run.err;
		std::string bytes = kesto::read_text_file(path);
		if (archive->Unflatten(bytes.data()) != B_OK)
			return ::testing::AssertionFailure() << "the clock's archive does not read";
		return ::testing::AssertionSuccess();
	}

	::testing::AssertionResult StartHost(Host* host)
	{
		setenv("BEAPI_HEADLESS_PNG_DIR", Pictures().c_str(), 1);
		::testing::AssertionResult started = host->Start({}, fDir);
		unsetenv("BEAPI_HEADLESS_PNG_DIR");
		return started;
	}

	// The clock installed, its archive made at x, y and the host started.
	::testing::AssertionResult StartWithClock(Host* host, BMessage* archive, int x = 100,
	                                          int y = 60)
	{
		::testing::AssertionResult result = InstallProvider();
		if (result)
			result = Archive(archive, x, y);
		if (result)
			result = StartHost(host);
		return result;
	}

	// The pixels of rect in the Desktop's last picture; empty when none reads.
	std::vector<uint32_t> Pixels(BRect rect) const
	{
		std::vector<uint32_t> pixels;
		png_image image;
		memset(&image, 0, sizeof(image));
		image.version = PNG_IMAGE_VERSION;
		const std::string path = Pictures() + "/_boot_home_Desktop.png";
		if (!png_image_begin_read_from_file(&image, path.c_str()))
			return pixels;
		image.format = PNG_FORMAT_BGRA;
		std::vector<uint32_t> all(image.width * image.height);
		if (!png_image_finish_read(&image, NULL, all.data(), 0, NULL))
			return pixels;
		for (int y = (int)rect.top; y <= (int)rect.bottom && y < (int)image.height; y++) {
			for (int x = (int)rect.left; x <= (int)rect.right && x < (int)image.width; x++)
				pixels.push_back(all[y * image.width + x]);
		}
		return pixels;
	}

private:
	std::string fDir;
};

BMessage get_view_frame(const BMessenger& shelf, int32 id)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Frame");
	request.AddSpecifier("View");
	BMessage specifier = id_specifier(id);
	request.AddSpecifier(&specifier);
	BMessage reply;
	if (send(shelf, &request, &reply) != B_OK)
		reply.what = 'FAIL';
	return reply;
}

// Whether the pixels under the clock change while the host runs: two
// pictures with different pixels there.
::testing::AssertionResult clock_ticks(const LiveCase& live, BRect frame)
{
	std::vector<uint32_t> first;
	bool ready = kesto::WaitFor(
	    [&] {
		    first = live.Pixels(frame);
		    return !first.empty();
	    },
	    kStartDeadline);
	if (!ready)
		return ::testing::AssertionFailure() << "the Desktop has no picture";
	bool changed = kesto::WaitFor(
	    [&] {
		    std::vector<uint32_t> now = live.Pixels(frame);
		    return !now.empty() && now != first;
	    },
	    kStartDeadline);
	if (!changed)
		return ::testing::AssertionFailure() << "the pixels under the clock never change";
	return ::testing::AssertionSuccess();
}

size_t occurrences(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		count++;
	return count;
}

TEST(HostLiveReplicant, ClockRunsLiveAndComesBackAliveAfterARestart)
{
	LiveCase live;
	BMessage archive;
	Host host(kTracker);
	ASSERT_TRUE(live.StartWithClock(&host, &archive, 100, 60));
	BMessenger shelf = shelf_messenger(kTracker);
	int32 id = create_replicant(shelf, archive);
	ASSERT_GT(id, 0) << host.Output();

	// "View" below the replicant reaches the clock's own view.
	BMessage frameReply = get_view_frame(shelf, id);
	ASSERT_EQ((uint32)B_REPLY, frameReply.what) << host.Output();
	BRect frame;
	ASSERT_EQ(B_OK, frameReply.FindRect("result", &frame));
	EXPECT_EQ(BPoint(100, 60), frame.LeftTop());
	EXPECT_TRUE(clock_ticks(live, frame));
	// The rest of its scripting is the shelf's, as for any replicant.
	EXPECT_STREQ("Clock", get_property_of_id(shelf, "Name", id).FindString("result"));

	ASSERT_TRUE(host.Stop());
	unlink((live.Pictures() + "/_boot_home_Desktop.png").c_str());
	ASSERT_TRUE(live.StartHost(&host));
	shelf = shelf_messenger(kTracker);
	BMessage again = get_view_frame(shelf, id);
	ASSERT_EQ((uint32)B_REPLY, again.what) << host.Output();
	EXPECT_TRUE(clock_ticks(live, frame));
	EXPECT_EQ(std::string::npos, host.Output().find("zombie")) << host.Output();
	ASSERT_TRUE(host.Stop());
}

TEST(HostLiveReplicant, ProviderRemovedLeavesAZombieThatScriptingAnswersAsBefore)
{
	LiveCase live;
	BMessage archive;
	Host host(kTracker);
	ASSERT_TRUE(live.StartWithClock(&host, &archive));
	int32 id = create_replicant(shelf_messenger(kTracker), archive);
	ASSERT_GT(id, 0);
	ASSERT_TRUE(host.Stop());

	ASSERT_EQ(0, unlink(live.Provider().c_str()));
	ASSERT_TRUE(live.StartHost(&host));
	BMessenger shelf = shelf_messenger(kTracker);
	EXPECT_EQ(1, count_replicants(shelf));
	EXPECT_EQ(id, get_property_of_id(shelf, "ID", id).FindInt32("result"));
	EXPECT_STREQ("Clock", get_property_of_id(shelf, "Name", id).FindString("result"));
	EXPECT_STREQ(kClockSignature, get_property_of_id(shelf, "Signature", id).FindString("result"));
	BMessage whole = get_property_of_id(shelf, NULL, id);
	BMessage kept;
	ASSERT_EQ(B_OK, whole.FindMessage("result", &kept));
	EXPECT_STREQ("SampleClockView", kept.FindString("class"));

	BMessage view = get_view_frame(shelf, id);
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, view.what);
	EXPECT_EQ(B_NAME_NOT_FOUND, view.FindInt32("error"));
	// Said once, when the shelf tried.
	EXPECT_EQ(1u, occurrences(host.Output(), "is a zombie")) << host.Output();
	ASSERT_TRUE(host.Stop());

	// Back once the provider is.
	ASSERT_TRUE(live.InstallProvider());
	ASSERT_TRUE(live.StartHost(&host));
	EXPECT_EQ((uint32)B_REPLY, get_view_frame(shelf_messenger(kTracker), id).what);
	ASSERT_TRUE(host.Stop());
}

TEST(HostLiveReplicant, ProviderThatIsNotTheUsersOwnProgramIsNotLoaded)
{
	struct Case {
		const char* what;
		// Makes the installed, registered provider unsafe; false to skip.
		bool (*spoil)(const LiveCase& live);
		const char* reason;
	} cases[] = {
	    {"writable by its group",
	     [](const LiveCase& live) { return chmod(live.Provider().c_str(), 0775) == 0; },
	     "may be written by others"},
	    {"writable by anyone",
	     [](const LiveCase& live) { return chmod(live.Provider().c_str(), 0757) == 0; },
	     "may be written by others"},
	    {"another user's",
	     [](const LiveCase& live) {
		     return getuid() == 0 && chown(live.Provider().c_str(), 65534, 65534) == 0;
	     },
	     "belongs to another user"},
	    {"another program in its place",
	     [](const LiveCase& live) {
		     std::ifstream in(kesto::binary_path("sample-meter"), std::ios::binary);
		     std::ofstream out(live.Provider(), std::ios::binary | std::ios::trunc);
		     out << in.rdbuf();
		     return (bool)out;
	     },
	     "carries another signature"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		LiveCase live;
		ASSERT_TRUE(live.InstallProvider());
		BMessage archive;
		ASSERT_TRUE(live.Archive(&archive));
		if (!c.spoil(live)) {
			printf("skipped the case \"%s\": it needs root\n", c.what);
			continue;
		}
		Host host(kTracker);
		ASSERT_TRUE(live.StartHost(&host));
		BMessenger shelf = shelf_messenger(kTracker);
		int32 id = create_replicant(shelf, archive);
		ASSERT_GT(id, 0);
		EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, get_view_frame(shelf, id).what);
		EXPECT_EQ(1u, occurrences(host.Output(), c.reason)) << host.Output();
		ASSERT_TRUE(host.Stop());
	}
}

// A program written for the platform, built against its headers alone, puts
// its own view on the Desktop by scripting; the host runs that view from the
// program's code.
TEST(HostLiveReplicant, ProgramWrittenForThePlatformPutsALiveReplicantOnTheDesktop)
{
	LiveCase live;
	Host host(kTracker);
	ASSERT_TRUE(live.StartHost(&host));
	kesto::ProgramRun run =
	    kesto::run_program(kesto::binary_path("compat_ReplicantSample"), {"--desktop"},
	                       {"BEAPI_SETTINGS_DIR=" + live.Settings(), "BEAPI_BACKEND=headless"});
	ASSERT_EQ(0, run.status) << run.err;
	int32 id = -1;
	ASSERT_EQ(1, sscanf(run.out.c_str(), "replicant %d", &id)) << run.out;
	ASSERT_GT(id, 0) << run.out << host.Output();

	BMessenger shelf = shelf_messenger(kTracker);
	BMessage frame = get_view_frame(shelf, id);
	ASSERT_EQ((uint32)B_REPLY, frame.what) << host.Output();
	EXPECT_EQ(BRect(50, 50, 169, 79), frame.FindRect("result"));
	EXPECT_STREQ("Badge", get_property_of_id(shelf, "Name", id).FindString("result"));
	EXPECT_EQ(std::string::npos, host.Output().find("zombie")) << host.Output();
	ASSERT_TRUE(host.Stop());
}

// A replicant whose view takes the host down, when made or when first drawn,
// is a zombie at the next start, said on stderr; shelfedit lists its mark and
// clears it.
TEST(HostLiveReplicant, ReplicantThatTakesTheHostDownIsAZombieAtTheNextStart)
{
	for (const char* when : {"instantiate", "draw"}) {
		SCOPED_TRACE(when);
		LiveCase live;
		const std::string archivePath = live.Settings() + "/crasher.msg";
		kesto::ProgramRun made =
		    kesto::run_program(kesto::binary_path("crashing_provider"), {when, archivePath},
		                       {"BEAPI_SETTINGS_DIR=" + live.Settings(), "BEAPI_BACKEND=headless"});
		ASSERT_EQ(0, made.status) << made.err;
		BMessage archive;
		ASSERT_EQ(B_OK, archive.Unflatten(kesto::read_text_file(archivePath).data()));

		Host host(kTracker);
		ASSERT_TRUE(live.StartHost(&host));
		BMessenger shelf = shelf_messenger(kTracker);
		// The host goes down before it answers, or as it draws.
		create_replicant(shelf, archive);
		int status = 0;
		ASSERT_TRUE(host.Process().Wait(kStartDeadline, &status)) << host.Output();
		EXPECT_NE(0, status);

		ASSERT_TRUE(live.StartHost(&host)) << host.Output();
		shelf = shelf_messenger(kTracker);
		ASSERT_EQ(1, count_replicants(shelf));
		std::vector<int32> ids = replicant_ids(shelf);
		ASSERT_EQ(1u, ids.size());
		EXPECT_STREQ("Crasher", get_property_of_id(shelf, "Name", ids[0]).FindString("result"));
		EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, get_view_frame(shelf, ids[0]).what);
		EXPECT_NE(std::string::npos, host.Output().find("took the host down")) << host.Output();
		ASSERT_TRUE(host.Stop());

		const std::string file = shelf_file(kTracker, live.Settings());
		const std::vector<std::string> env = {"BEAPI_SETTINGS_DIR=" + live.Settings()};
		kesto::ProgramRun marks =
		    kesto::run_program(kesto::binary_path("shelfedit"), {"marks", file}, env);
		EXPECT_EQ(0, marks.status) << marks.err;
		EXPECT_NE(std::string::npos, marks.out.find(std::to_string(ids[0]) + " 'Crasher'"))
		    << marks.out;
		kesto::ProgramRun cleared =
		    kesto::run_program(kesto::binary_path("shelfedit"), {"clear-mark", file}, env);
		EXPECT_EQ(0, cleared.status) << cleared.err;
		marks = kesto::run_program(kesto::binary_path("shelfedit"), {"marks", file}, env);
		EXPECT_NE(std::string::npos, marks.out.find("0 marked replicants")) << marks.out;
	}
}

BMessage trash_request(uint32 what, int32 id = -1)
{
	BMessage request(what);
	if (id < 0)
		request.AddSpecifier("Trash");
	else {
		BMessage specifier(B_ID_SPECIFIER);
		specifier.AddInt32("id", id);
		specifier.AddString("property", "Trash");
		request.AddSpecifier(&specifier);
	}
	return request;
}

// Every replicant removed goes to its shelf's trash; it comes back under its
// own id, live, through shelfedit while the host is down and by scripting
// while it runs.
TEST(HostLiveReplicant, RemovedReplicantGoesToTheTrashAndComesBackUnderItsId)
{
	LiveCase live;
	BMessage archive;
	Host host(kTracker);
	ASSERT_TRUE(live.StartWithClock(&host, &archive));
	BMessenger shelf = shelf_messenger(kTracker);
	int32 first = create_replicant(shelf, archive);
	int32 id = create_replicant(shelf, archive);
	ASSERT_GT(id, first);
	ASSERT_EQ(B_OK, delete_replicant(shelf, id));
	EXPECT_EQ(1, count_replicants(shelf));

	BMessage request = trash_request(B_GET_PROPERTY);
	BMessage reply;
	ASSERT_EQ(B_OK, send(shelf, &request, &reply));
	EXPECT_EQ(id, reply.FindInt32("result"));
	request = trash_request(B_GET_PROPERTY, id);
	ASSERT_EQ(B_OK, send(shelf, &request, &reply));
	BMessage kept;
	ASSERT_EQ(B_OK, reply.FindMessage("result", &kept));
	EXPECT_STREQ("Clock", kept.FindString("_name"));
	ASSERT_TRUE(host.Stop());

	const std::string file = shelf_file(kTracker, live.Settings());
	const std::vector<std::string> env = {"BEAPI_SETTINGS_DIR=" + live.Settings()};
	const std::string shelfedit = kesto::binary_path("shelfedit");
	kesto::ProgramRun listed = kesto::run_program(shelfedit, {"trash", file}, env);
	EXPECT_EQ(0, listed.status) << listed.err;
	EXPECT_NE(std::string::npos, listed.out.find(std::to_string(id) + "      'Clock'"))
	    << listed.out;
	kesto::ProgramRun back =
	    kesto::run_program(shelfedit, {"undelete", file, std::to_string(id)}, env);
	ASSERT_EQ(0, back.status) << back.err;
	kesto::ProgramRun twice =
	    kesto::run_program(shelfedit, {"undelete", file, std::to_string(id)}, env);
	EXPECT_EQ(1, twice.status);

	ASSERT_TRUE(live.StartHost(&host));
	shelf = shelf_messenger(kTracker);
	EXPECT_EQ((std::vector<int32>{first, id}), replicant_ids(shelf));
	EXPECT_EQ((uint32)B_REPLY, get_view_frame(shelf, id).what) << host.Output();
	request = trash_request(B_COUNT_PROPERTIES);
	ASSERT_EQ(B_OK, send(shelf, &request, &reply));
	EXPECT_EQ(0, reply.FindInt32("result"));

	// On the running host, by scripting.
	ASSERT_EQ(B_OK, delete_replicant(shelf, first));
	request = trash_request(B_EXECUTE_PROPERTY, first);
	ASSERT_EQ(B_OK, send(shelf, &request, &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_EQ(first, reply.FindInt32("id"));
	EXPECT_EQ((std::vector<int32>{first, id}), replicant_ids(shelf));
	EXPECT_EQ((uint32)B_REPLY, get_view_frame(shelf, first).what);
	request = trash_request(B_EXECUTE_PROPERTY, first);
	ASSERT_EQ(B_OK, send(shelf, &request, &reply));
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_EQ(B_BAD_INDEX, reply.FindInt32("error"));
	ASSERT_TRUE(host.Stop());
}

} // namespace

TEST(HostLiveReplicant, TheClocksAboutBoxComesUpInTheHostThatRunsItWithItsDragger)
{
	LiveCase live;
	BMessage archive;
	Host host(kTracker);
	ASSERT_TRUE(live.StartWithClock(&host, &archive));
	BMessenger shelf = shelf_messenger(kTracker);
	int32 id = create_replicant(shelf, archive);
	ASSERT_GT(id, 0) << host.Output();

	// The handle came with the archive and sits in the clock.
	BMessage count(B_COUNT_PROPERTIES);
	count.AddSpecifier("View");
	count.AddSpecifier("View");
	BMessage replicant = id_specifier(id);
	count.AddSpecifier(&replicant);
	BMessage reply;
	ASSERT_EQ(B_OK, send(shelf, &count, &reply));
	EXPECT_EQ(1, reply.FindInt32("result")) << host.Output();

	// What the dragger's "About" item sends, to the clock's view.
	BMessage about(B_ABOUT_REQUESTED);
	about.AddSpecifier("View");
	about.AddSpecifier(&replicant);
	ASSERT_EQ(B_OK, shelf.SendMessage(&about));
	BMessenger tracker(kTracker.signature);
	EXPECT_TRUE(kesto::WaitFor(
	    [&] {
		    BMessage request(B_GET_PROPERTY);
		    request.AddSpecifier("Title");
		    request.AddSpecifier("Window", "About Clock");
		    BMessage answer;
		    return send(tracker, &request, &answer) == B_OK && answer.HasString("result");
	    },
	    kStartDeadline))
	    << host.Output();
	ASSERT_TRUE(host.Stop());
}
