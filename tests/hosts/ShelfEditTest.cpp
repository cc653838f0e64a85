// shelfedit on real shelf files the hosts wrote: listing, each change checked
// by starting the real host on the result and listing it with bescript,
// refusal while the host runs, backups, salvage of damaged files, and the
// quarantine of the sample set's replicant whose provider nobody registered.

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"
#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace hosts_test;
using BPrivate::ShelfStore;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

struct ToolRun {
	int status = -1;
	std::string output;
};

ToolRun run(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& settingsDir)
{
	kesto::ChildProcess child;
	ToolRun result;
	std::vector<std::string> env = {"BEAPI_BACKEND=headless",
	                                "TMPDIR=" + HostsEnvironment::Env().SettingsDir()};
	if (!settingsDir.empty())
		env.push_back("BEAPI_SETTINGS_DIR=" + settingsDir);
	if (!child.Start(program, arguments, env))
		return result;
	if (!child.Wait(kStartDeadline * 2, &result.status))
		result.status = -2;
	result.output = child.Output();
	return result;
}

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << bytes;
}

std::vector<std::string> backups_of(const std::string& path)
{
	std::string folder = path.substr(0, path.rfind('/'));
	std::string prefix = path.substr(path.rfind('/') + 1) + ".bak-";
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
			names.push_back(folder + "/" + entry->d_name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	return names;
}

// The ids of each replicant line of shelfedit list.
std::vector<int32> listed_ids(const std::string& output)
{
	std::vector<int32> ids;
	size_t at = 0;
	while (at < output.size()) {
		size_t end = output.find('\n', at);
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(at, end - at);
		if (!line.empty() && isdigit((unsigned char)line[0]))
			ids.push_back(atoi(line.c_str()));
		at = end + 1;
	}
	return ids;
}

class ShelfEditTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		static int sCount = 0;
		fSettings = HostsEnvironment::Env().SettingsDir() + "/edit-" + std::to_string(++sCount);
		mkdir(fSettings.c_str(), 0700);
	}

	std::string File(const HostKind& kind) const { return shelf_file(kind, fSettings); }

	ToolRun ShelfEdit(const std::vector<std::string>& arguments) const
	{
		return run(kesto::binary_path("shelfedit"), arguments, fSettings);
	}

	// A shelf the host itself wrote: names[0] gets id 1 and so on, then the
	// ids in removed leave it.
	void HostWrites(const HostKind& kind, const std::vector<const char*>& names,
	                const std::vector<int32>& removed)
	{
		Host host(kind);
		ASSERT_TRUE(host.Start({}, fSettings));
		BMessenger shelf = shelf_messenger(kind);
		for (const char* name : names)
			ASSERT_GE(create_replicant(shelf, replicant_archive(name, "application/x-edit")), 1);
		for (int32 id : removed)
			ASSERT_EQ(B_OK, delete_replicant(shelf, id));
		ASSERT_TRUE(host.Stop());
	}

	// Starts the real host on its file and lists the shelf with bescript;
	// then adds one replicant, whose id tells the counter, and stops.
	void HostShows(const HostKind& kind, std::vector<int32>* ids, int32* nextId)
	{
		Host host(kind);
		ASSERT_TRUE(host.Start({}, fSettings));
		ASSERT_EQ(std::string::npos, host.Output().find("damaged")) << host.Output();
		std::string shelf =
		    std::string("of Shelf of View ") + kind.view + " of Window " + kind.window;
		ids->clear();
		for (int32 index = 0;; index++) {
			std::vector<std::string> args = {"-o",        kind.signature,       "get", "ID", "of",
			                                 "Replicant", std::to_string(index)};
			for (const char* word :
			     {"of", "Shelf", "of", "View", kind.view, "of", "Window", kind.window})
				args.push_back(word);
			ToolRun listed = run(kesto::binary_path("bescript"), args, fSettings);
			if (listed.status != 0)
				break;
			ids->push_back(atoi(listed.output.c_str()));
			ASSERT_LT(index, 100);
		}
		*nextId = create_replicant(shelf_messenger(kind), replicant_archive("probe", "x-probe"));
		ASSERT_TRUE(host.Stop());
	}

	std::string fSettings;
};

} // namespace

TEST_F(ShelfEditTest, ListShowsWhatTheHostWrote)
{
	HostWrites(kTracker, {"alpha", "beta", "gamma"}, {2});
	ToolRun listed = ShelfEdit({"list", File(kTracker)});
	ASSERT_EQ(0, listed.status) << listed.output;
	EXPECT_EQ(std::vector<int32>({1, 3}), listed_ids(listed.output));
	EXPECT_NE(std::string::npos, listed.output.find("2 replicants, next id 4")) << listed.output;
	for (const char* part : {"'alpha'", "'gamma'", "application/x-edit", "unknown", "10,10"})
		EXPECT_NE(std::string::npos, listed.output.find(part)) << part << "\n" << listed.output;
	EXPECT_EQ(std::string::npos, listed.output.find("beta")) << listed.output;

	// The host's name for it, and each archive in full with --long.
	ToolRun named = ShelfEdit({"list", "--long", "desktop"});
	ASSERT_EQ(0, named.status) << named.output;
	EXPECT_EQ(std::vector<int32>({1, 3}), listed_ids(named.output));
	EXPECT_NE(std::string::npos,
	          named.output.find("_name, type='CSTR', c=1, size= 6, data[0]: \"gamma\""))
	    << named.output;

	// Errors name the file and the reason.
	write_file(File(kDeskbar), "no shelf");
	ToolRun damaged = ShelfEdit({"list", "deskbar"});
	EXPECT_EQ(1, damaged.status);
	EXPECT_NE(std::string::npos,
	          damaged.output.find(File(kDeskbar) + ": the shelf file is damaged"))
	    << damaged.output;
	EXPECT_EQ(1, ShelfEdit({"remove", fSettings + "/none", "1"}).status);
	EXPECT_EQ(2, ShelfEdit({"remove", File(kTracker), "--bogus"}).status);
	EXPECT_EQ(2, ShelfEdit({}).status);
	ToolRun help = ShelfEdit({"--help"});
	EXPECT_EQ(0, help.status);
	EXPECT_EQ(0u, help.output.find("usage: shelfedit")) << help.output;
	ToolRun version = ShelfEdit({"--version"});
	EXPECT_EQ("shelfedit 0.1.0\n", version.output);
}

TEST_F(ShelfEditTest, EveryChangeKeepsIdsNeverLowersTheCounterAndLeavesABackup)
{
	HostWrites(kTracker, {"a", "b", "c", "d", "e"}, {5});
	const std::string file = File(kTracker);
	const std::string archive = fSettings + "/c.msg";
	struct Step {
		std::vector<std::string> arguments;
		// What the host shows then, and the id of the probe it adds next.
		std::vector<int32> ids;
		int32 next;
	};
	// Each step starts from the shelf the step before left, with the probe.
	const std::vector<Step> steps = {
	    {{"remove", file, "2", "4"}, {1, 3}, 6},
	    {{"keep", file, "3", "6"}, {3, 6}, 7},
	    {{"extract", file, "3", "-o", archive}, {3, 6, 7}, 8},
	    {{"add", file, archive, "--position", "7,8"}, {3, 6, 7, 8, 9}, 10},
	};
	size_t backups = 0;
	for (const Step& step : steps) {
		SCOPED_TRACE(step.arguments[0]);
		std::string before = read_file(file);
		ToolRun edited = ShelfEdit(step.arguments);
		ASSERT_EQ(0, edited.status) << edited.output;
		if (step.arguments[0] != "extract") {
			// A backup of the file as it was.
			std::vector<std::string> names = backups_of(file);
			ASSERT_EQ(++backups, names.size()) << edited.output;
			EXPECT_NE(std::string::npos, edited.output.find("backup: " + names.back()));
			EXPECT_EQ(before, read_file(names.back()));
		} else
			EXPECT_EQ(before, read_file(file));
		std::vector<int32> ids;
		int32 next = 0;
		HostShows(kTracker, &ids, &next);
		EXPECT_EQ(step.ids, ids);
		EXPECT_EQ(step.next, next);
	}
	ToolRun listed = ShelfEdit({"list", file});
	EXPECT_NE(std::string::npos, listed.output.find("7,8")) << listed.output;
	// The archive extracted is the one the scripting tool takes back.
	Host host(kTracker);
	ASSERT_TRUE(host.Start({}, fSettings));
	ToolRun created =
	    run(kesto::binary_path("bescript"),
	        {kTracker.signature, "create", "Replicant", "of", "Shelf", "of", "View", kTracker.view,
	         "of", "Window", kTracker.window, "with", "data=@" + archive},
	        fSettings);
	EXPECT_EQ(0, created.status) << created.output;
	EXPECT_NE(std::string::npos, created.output.find("\"id\" (B_INT32_TYPE) : 11"))
	    << created.output;
	BMessage copy = get_property_of_id(shelf_messenger(kTracker), NULL, 11);
	BMessage result;
	ASSERT_EQ(B_OK, copy.FindMessage("result", &result));
	EXPECT_STREQ("c", result.FindString("_name"));
	ASSERT_TRUE(host.Stop());
}

TEST_F(ShelfEditTest, MoveParksAReplicantOnTheOtherShelfAndBack)
{
	HostWrites(kTracker, {"crasher", "fine"}, {});
	HostWrites(kDeskbar, {"x", "y", "z"}, {3});
	ToolRun moved = ShelfEdit({"move", "desktop", "1", "deskbar"});
	ASSERT_EQ(0, moved.status) << moved.output;
	EXPECT_NE(std::string::npos, moved.output.find("as id 4")) << moved.output;
	EXPECT_EQ(1u, backups_of(File(kTracker)).size());
	EXPECT_EQ(1u, backups_of(File(kDeskbar)).size());

	std::vector<int32> ids;
	int32 next = 0;
	HostShows(kTracker, &ids, &next);
	EXPECT_EQ(std::vector<int32>({2}), ids);
	EXPECT_EQ(3, next);
	HostShows(kDeskbar, &ids, &next);
	EXPECT_EQ(std::vector<int32>({1, 2, 4}), ids);
	EXPECT_EQ(5, next);

	// And back: a new id there, above the probe the host just added.
	moved = ShelfEdit({"move", "deskbar", "4", "desktop"});
	ASSERT_EQ(0, moved.status) << moved.output;
	HostShows(kTracker, &ids, &next);
	EXPECT_EQ(std::vector<int32>({2, 3, 4}), ids);
	EXPECT_EQ(5, next);
	ToolRun listed = ShelfEdit({"list", "desktop"});
	EXPECT_NE(std::string::npos, listed.output.find("'crasher'")) << listed.output;
	EXPECT_EQ(1, ShelfEdit({"move", "desktop", "99", "deskbar"}).status);
}

TEST_F(ShelfEditTest, RefusesAFileWhoseHostRunsAndLeavesItUntouched)
{
	HostWrites(kTracker, {"a", "b"}, {});
	const std::string file = File(kTracker);
	const std::string before = read_file(file);
	Host host(kTracker);
	ASSERT_TRUE(host.Start({}, fSettings));
	for (const std::vector<std::string>& arguments :
	     std::vector<std::vector<std::string>>{{"remove", file, "1"},
	                                           {"keep", "desktop", "2"},
	                                           {"salvage", file},
	                                           {"--quarantine-unknown", file},
	                                           {"move", "deskbar", "1", "desktop"}}) {
		SCOPED_TRACE(arguments[0]);
		ToolRun refused = ShelfEdit(arguments);
		EXPECT_EQ(1, refused.status) << refused.output;
		EXPECT_NE(std::string::npos, refused.output.find("kesto-tracker")) << refused.output;
		EXPECT_NE(std::string::npos, refused.output.find("bescript")) << refused.output;
	}
	EXPECT_EQ(before, read_file(file));
	EXPECT_TRUE(backups_of(file).empty());
	// Reading is fine while it runs.
	EXPECT_EQ(0, ShelfEdit({"list", "desktop"}).status);

	// --force says what it does and goes on.
	ToolRun forced = ShelfEdit({"remove", "--force", file, "1"});
	EXPECT_EQ(0, forced.status) << forced.output;
	EXPECT_NE(std::string::npos, forced.output.find("writes its own shelf over")) << forced.output;
	host.Kill();
	std::vector<int32> ids;
	int32 next = 0;
	HostShows(kTracker, &ids, &next);
	EXPECT_EQ(std::vector<int32>({2}), ids);
	EXPECT_EQ(3, next);

	// A host that crashed holds nothing, even before its parent reaps it:
	// once its last thread is gone, with the files it held.
	Host crashed(kTracker);
	ASSERT_TRUE(crashed.Start({}, fSettings));
	crashed.Process().Signal(SIGKILL);
	const std::string proc = "/proc/" + std::to_string((long)crashed.Process().Pid());
	ASSERT_TRUE(kesto::WaitFor(
	    [&] {
		    std::string line = read_file(proc + "/stat");
		    size_t close = line.rfind(')');
		    return close != std::string::npos && line.compare(close, 3, ") Z") == 0 &&
		           read_file(proc + "/status").find("\nThreads:\t1\n") != std::string::npos;
	    },
	    kStartDeadline));
	ToolRun afterCrash = ShelfEdit({"remove", file, "2"});
	EXPECT_EQ(0, afterCrash.status) << afterCrash.output;
}

TEST_F(ShelfEditTest, SalvageKeepsExactlyTheReplicantsThatReadIntact)
{
	const std::string file = File(kDeskbar);
	HostWrites(kDeskbar, {"r1", "r2", "r3", "r4"}, {});
	const std::string good = read_file(file);
	// Where each replicant's entry ends with its id, and the counter.
	std::vector<size_t> idAt;
	for (size_t at = good.find("uniqueid"); at != std::string::npos;
	     at = good.find("uniqueid", at + 1))
		idAt.push_back(at + 8);
	ASSERT_EQ(4u, idAt.size());
	size_t counterAt = good.find("_sg_cnt") + 7;
	size_t secondClass = good.find("class", good.find("class") + 1);
	ASSERT_NE(std::string::npos, secondClass);

	auto patched = [&](size_t at, const std::string& bytes) {
		std::string copy = good;
		copy.replace(at, bytes.size(), bytes);
		return copy;
	};
	const std::string minusSeven("\xF9\xFF\xFF\xFF", 4);
	const std::string one("\x01\x00\x00\x00", 4);
	struct Case {
		const char* what;
		std::string bytes;
		std::vector<int32> kept;
		int32 next;
	};
	const std::vector<Case> cases = {
	    {"cut in the header", good.substr(0, 12), {}, 1},
	    {"cut inside the first", good.substr(0, idAt[0] - 20), {}, 5},
	    {"cut inside the third", good.substr(0, idAt[2]), {1, 2}, 5},
	    {"cut after the third", good.substr(0, idAt[2] + 5), {1, 2, 3}, 5},
	    {"cut just before the end", good.substr(0, good.size() - 1), {1, 2, 3, 4}, 5},
	    {"garbage in the second archive",
	     patched(secondClass - 8, std::string(16, '\xFF')),
	     {1, 3, 4},
	     5},
	    {"a bad counter", patched(counterAt, minusSeven), {1, 2, 3, 4}, 5},
	    {"duplicate ids", patched(idAt[2], one), {1, 2, 4}, 5},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		write_file(file, c.bytes);
		size_t backups = backups_of(file).size();
		ToolRun salvaged = ShelfEdit({"salvage", "deskbar"});
		ASSERT_EQ(0, salvaged.status) << salvaged.output;
		EXPECT_NE(std::string::npos,
		          salvaged.output.find("kept " + std::to_string(c.kept.size()) + " "))
		    << salvaged.output;
		if (c.kept.size() < 4) {
			EXPECT_NE(std::string::npos, salvaged.output.find("lost")) << salvaged.output;
		}
		// The damaged file is the backup.
		ASSERT_EQ(backups + 1, backups_of(file).size());
		EXPECT_EQ(c.bytes, read_file(backups_of(file).back()));
		// A sound file: the host loads it as it is.
		ShelfStore store;
		ASSERT_EQ(B_OK, BPrivate::read_shelf_file(file.c_str(), &store, NULL));
		std::vector<int32> ids;
		int32 next = 0;
		HostShows(kDeskbar, &ids, &next);
		EXPECT_EQ(c.kept, ids);
		// Above every id seen and the file's own counter, when readable.
		EXPECT_EQ(c.next, next);
	}
	// A sound file is left alone.
	ToolRun sound = ShelfEdit({"salvage", "deskbar"});
	EXPECT_EQ(0, sound.status);
	EXPECT_NE(std::string::npos, sound.output.find("nothing to salvage")) << sound.output;
}

TEST_F(ShelfEditTest, QuarantineAndRestoreTheSampleSetsUnknownProvider)
{
	ToolRun script =
	    run("/bin/sh", {std::string(KESTO_SOURCE_DIR) + "/hosts/start-samples.sh", KESTO_BUILD_DIR},
	        fSettings);
	ASSERT_EQ(0, script.status) << script.output;
	for (const HostKind* kind : {&kTracker, &kDeskbar}) {
		BMessenger(kind->signature).SendMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(
		    kesto::WaitFor([&] { return !BMessenger(kind->signature).IsValid(); }, kStartDeadline));
	}
	const std::string file = File(kTracker);
	ToolRun before = ShelfEdit({"list", "desktop"});
	ASSERT_EQ(std::vector<int32>({1, 2, 3, 4, 5}), listed_ids(before.output)) << before.output;

	ToolRun quarantined = ShelfEdit({"--quarantine-unknown", "desktop"});
	ASSERT_EQ(0, quarantined.status) << quarantined.output;
	EXPECT_NE(std::string::npos, quarantined.output.find("quarantined id 4 'Orphan'"))
	    << quarantined.output;
	ToolRun held = ShelfEdit({"list", file + ".quarantine"});
	EXPECT_EQ(std::vector<int32>({4}), listed_ids(held.output)) << held.output;
	EXPECT_EQ(1u, backups_of(file).size());

	std::vector<int32> ids;
	int32 next = 0;
	HostShows(kTracker, &ids, &next);
	// The one without a provider is the host's own kind: it stays.
	EXPECT_EQ(std::vector<int32>({1, 2, 3, 5}), ids);
	EXPECT_EQ(6, next);

	ToolRun restored = ShelfEdit({"restore", "desktop"});
	ASSERT_EQ(0, restored.status) << restored.output;
	EXPECT_NE(0, access((file + ".quarantine").c_str(), F_OK));
	EXPECT_EQ(1u, backups_of(file + ".quarantine").size());
	HostShows(kTracker, &ids, &next);
	EXPECT_EQ(std::vector<int32>({1, 2, 3, 4, 5, 6}), ids);
	EXPECT_EQ(7, next);
	ToolRun after = ShelfEdit({"list", "desktop"});
	EXPECT_NE(std::string::npos, after.output.find("4      'Orphan'")) << after.output;
	ToolRun again = ShelfEdit({"restore", "desktop"});
	EXPECT_EQ(0, again.status);
	EXPECT_NE(std::string::npos, again.output.find("nothing to restore")) << again.output;
}
