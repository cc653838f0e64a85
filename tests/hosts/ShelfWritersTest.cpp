// Two writers of one shelf file meeting: a host starting during a shelfedit
// edit, two shelfedit runs at once, a host of another runtime folder, a link
// to the shelf file, a file replaced under an edit, a forced restore and
// shelfedit killed halfway. Where a race window must be widened, shelfedit
// runs under strace, which holds (or kills it at) one of its fsync calls: the
// one of its backup (1) or of the new shelf file just before its rename (3).

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include "HostsTestSupport.h"
#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"
#include "support/private/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace hosts_test;
using BPrivate::ShelfStore;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostsEnvironment);

const bigtime_t kHeld = 2000000;

struct ToolRun {
	int status = -1;
	std::string output;
};

std::vector<std::string> folder_entries(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, ".."))
			names.push_back(entry->d_name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	return names;
}

// The ids the shelf file holds, or {-1} when it cannot be read.
std::vector<int32> file_ids(const std::string& path)
{
	ShelfStore store;
	std::string why;
	if (BPrivate::read_shelf_file(path.c_str(), &store, &why) != B_OK)
		return {-1};
	std::vector<int32> ids;
	for (int32 i = 0; i < store.CountReplicants(); i++)
		ids.push_back((int32)store.ReplicantAt(i)->id);
	return ids;
}

bool write_archive(const std::string& path, const char* name)
{
	BMessage archive = replicant_archive(name, "application/x-edit");
	std::vector<char> bytes(archive.FlattenedSize());
	return archive.Flatten(bytes.data(), bytes.size()) == B_OK &&
	       BPrivate::atomic_write_file(path, std::string(), bytes.data(), bytes.size(), 0600) == 0;
}

bool strace_works()
{
	std::string output;
	return kesto::run_command({"strace", "-qq", "-o", "/dev/null", "true"}, &output,
	                          std::chrono::seconds(30)) == 0;
}

class ShelfWritersTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		static int sCount = 0;
		fSettings = HostsEnvironment::Env().SettingsDir() + "/writers-" + std::to_string(++sCount);
		mkdir(fSettings.c_str(), 0700);
		fFile = shelf_file(kTracker, fSettings);
	}

	std::vector<std::string> Env(const std::string& runtime = std::string()) const
	{
		std::vector<std::string> env = {"BEAPI_BACKEND=headless",
		                                "BEAPI_SETTINGS_DIR=" + fSettings};
		if (!runtime.empty())
			env.push_back("BEAPI_RUNTIME_DIR=" + runtime);
		return env;
	}

	ToolRun ShelfEdit(const std::vector<std::string>& arguments,
	                  const std::string& runtime = std::string()) const
	{
		kesto::ChildProcess child;
		ToolRun result;
		if (!child.Start(kesto::binary_path("shelfedit"), arguments, Env(runtime)))
			return result;
		if (!child.Wait(kStartDeadline * 2, &result.status))
			result.status = -2;
		result.output = child.Output();
		return result;
	}

	// shelfedit under strace, which does what to its fsync number n:
	// "delay_enter=<us>" or "signal=SIGKILL".
	bool StartHeld(kesto::ChildProcess* child, const std::vector<std::string>& arguments, int n,
	               const std::string& what) const
	{
		std::vector<std::string> argv = {"-qq",
		                                 "-o",
		                                 "/dev/null",
		                                 "-e",
		                                 "trace=fsync",
		                                 "-e",
		                                 "inject=fsync:" + what + ":when=" + std::to_string(n),
		                                 kesto::binary_path("shelfedit")};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		std::vector<std::string> env = Env();
		// A leak check cannot run in a traced process.
		env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
		return child->Start("strace", argv, env);
	}

	// Waits for a held shelfedit to have made its backup: it has read the
	// file and is about to write the new one.
	bool WaitForBackup() const
	{
		return kesto::WaitFor(
		    [&] {
			    for (const std::string& name : folder_entries(fSettings + "/shelves")) {
				    if (name.compare(0, 12, "Desktop.bak-") == 0 &&
				        name.find('.', 12) == std::string::npos)
					    return true;
			    }
			    return false;
		    },
		    kStartDeadline);
	}

	// A shelf the host wrote, ids 1 to names.size().
	void HostWrites(const std::vector<const char*>& names)
	{
		Host host(kTracker);
		ASSERT_TRUE(host.Start({}, fSettings));
		BMessenger shelf = shelf_messenger(kTracker);
		for (const char* name : names)
			ASSERT_GE(create_replicant(shelf, replicant_archive(name, "application/x-edit")), 1);
		ASSERT_TRUE(host.Stop());
	}

	void SetUpStrace()
	{
		if (!strace_works())
			GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace refused): the "
			                "race window cannot be widened";
	}

	std::string fSettings;
	std::string fFile;
};

} // namespace

TEST_F(ShelfWritersTest, AHostStartingDuringAnEditLoadsTheEditedFile)
{
	SetUpStrace();
	if (IsSkipped())
		return;
	HostWrites({"a", "b", "c"});
	kesto::ChildProcess edit;
	ASSERT_TRUE(StartHeld(&edit, {"remove", fFile, "1"}, 3,
	                      "delay_enter=" + std::to_string((long long)kHeld)));
	ASSERT_TRUE(WaitForBackup()) << edit.Output();

	Host host(kTracker);
	ASSERT_TRUE(host.Start({}, fSettings));
	int status = -1;
	ASSERT_TRUE(edit.Wait(kStartDeadline, &status));
	EXPECT_EQ(0, status) << edit.Output();
	// The host's next save keeps the removal.
	EXPECT_EQ(4, create_replicant(shelf_messenger(kTracker), replicant_archive("d", "x-d")));
	EXPECT_EQ(std::vector<int32>({2, 3, 4}), file_ids(fFile));
	ASSERT_TRUE(host.Stop());
}

TEST_F(ShelfWritersTest, TwoEditsAtOnceKeepBothWithTheirOwnIds)
{
	SetUpStrace();
	if (IsSkipped())
		return;
	HostWrites({"a"});
	const std::string first = fSettings + "/first.msg";
	const std::string second = fSettings + "/second.msg";
	ASSERT_TRUE(write_archive(first, "first"));
	ASSERT_TRUE(write_archive(second, "second"));
	kesto::ChildProcess edit;
	ASSERT_TRUE(StartHeld(&edit, {"add", fFile, first}, 3,
	                      "delay_enter=" + std::to_string((long long)kHeld)));
	ASSERT_TRUE(WaitForBackup()) << edit.Output();
	ToolRun later = ShelfEdit({"add", fFile, second});
	int status = -1;
	ASSERT_TRUE(edit.Wait(kStartDeadline, &status));
	EXPECT_EQ(0, status) << edit.Output();
	EXPECT_NE(std::string::npos, edit.Output().find("as id 2")) << edit.Output();
	EXPECT_EQ(0, later.status) << later.output;
	EXPECT_NE(std::string::npos, later.output.find("as id 3")) << later.output;
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), file_ids(fFile));
}

TEST_F(ShelfWritersTest, AFileReplacedDuringTheEditIsLeftAsTheOtherWriterMadeIt)
{
	SetUpStrace();
	if (IsSkipped())
		return;
	HostWrites({"a", "b"});
	kesto::ChildProcess edit;
	ASSERT_TRUE(StartHeld(&edit, {"remove", fFile, "1"}, 3,
	                      "delay_enter=" + std::to_string((long long)kHeld)));
	ASSERT_TRUE(WaitForBackup()) << edit.Output();
	// Another writer that takes no lock: a shelf with a third replicant.
	ShelfStore store;
	std::string why;
	ASSERT_EQ(B_OK, BPrivate::read_shelf_file(fFile.c_str(), &store, &why));
	uint32 id = 0;
	ASSERT_EQ(B_OK, store.Add(replicant_archive("c", "x-c"), BPoint(0, 0), &id));
	ASSERT_EQ(B_OK, BPrivate::write_shelf_file(fFile.c_str(), store));

	int status = -1;
	ASSERT_TRUE(edit.Wait(kStartDeadline, &status));
	EXPECT_EQ(1, status) << edit.Output();
	EXPECT_NE(std::string::npos, edit.Output().find("another program changed the file"))
	    << edit.Output();
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), file_ids(fFile));
}

TEST_F(ShelfWritersTest, AHostOfAnotherRuntimeFolderHoldsItsFile)
{
	HostWrites({"a", "b"});
	const std::string other = fSettings + "/run-other";
	ASSERT_EQ(0, mkdir(other.c_str(), 0700));
	kesto::ChildProcess host;
	ASSERT_TRUE(host.Start(kTracker.program, {}, Env(other)));
	ASSERT_TRUE(kesto::WaitFor(
	    [&] {
		    return host.Output().find("replicant(s)") != std::string::npos || !host.IsRunning();
	    },
	    kStartDeadline));
	ASSERT_TRUE(host.IsRunning()) << host.Output();
	const std::vector<int32> before = file_ids(fFile);

	// Not in this runtime folder's roster, but holding the file all the same.
	ToolRun refused = ShelfEdit({"remove", fFile, "1"});
	EXPECT_EQ(1, refused.status) << refused.output;
	EXPECT_NE(std::string::npos, refused.output.find("refused: kesto-tracker")) << refused.output;
	EXPECT_EQ(before, file_ids(fFile));

	// Nor does a second host start on it, here or in a third folder.
	const std::string third = fSettings + "/run-third";
	ASSERT_EQ(0, mkdir(third.c_str(), 0700));
	kesto::ChildProcess second;
	ASSERT_TRUE(second.Start(kTracker.program, {}, Env(third)));
	int status = -1;
	ASSERT_TRUE(second.Wait(kStartDeadline, &status));
	EXPECT_EQ(1, status) << second.Output();
	EXPECT_NE(std::string::npos, second.Output().find("is held by kesto-tracker"))
	    << second.Output();
	host.Stop();
	// Once it is gone the file is free again.
	EXPECT_EQ(0, ShelfEdit({"remove", fFile, "1"}).status);
	EXPECT_EQ(std::vector<int32>({2}), file_ids(fFile));
}

TEST_F(ShelfWritersTest, ALinkToTheShelfFileEditsTheRealFile)
{
	HostWrites({"a", "b"});
	const std::string link = fSettings + "/link-to-desktop";
	ASSERT_EQ(0, symlink(fFile.c_str(), link.c_str()));
	{
		Host host(kTracker);
		ASSERT_TRUE(host.Start({}, fSettings));
		ToolRun refused = ShelfEdit({"remove", link, "1"});
		EXPECT_EQ(1, refused.status) << refused.output;
		EXPECT_NE(std::string::npos, refused.output.find("kesto-tracker")) << refused.output;
		ASSERT_TRUE(host.Stop());
	}
	ToolRun edited = ShelfEdit({"remove", link, "1"});
	EXPECT_EQ(0, edited.status) << edited.output;
	struct stat st;
	ASSERT_EQ(0, lstat(link.c_str(), &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(std::vector<int32>({2}), file_ids(fFile));
	// A link that points nowhere is not replaced by a file.
	const std::string dangling = fSettings + "/dangling";
	ASSERT_EQ(0, symlink((fSettings + "/none").c_str(), dangling.c_str()));
	EXPECT_EQ(1, ShelfEdit({"salvage", dangling}).status);
	ASSERT_EQ(0, lstat(dangling.c_str(), &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ShelfWritersTest, AForcedRestoreKeepsTheQuarantineUntilTheHostIsDown)
{
	HostWrites({"a", "b"});
	// Nobody registered application/x-edit: both go to the quarantine.
	ToolRun quarantined = ShelfEdit({"--quarantine-unknown", fFile});
	ASSERT_EQ(0, quarantined.status) << quarantined.output;
	const std::string held = fFile + ".quarantine";
	{
		Host host(kTracker);
		ASSERT_TRUE(host.Start({}, fSettings));
		ToolRun forced = ShelfEdit({"restore", "--force", fFile});
		EXPECT_EQ(0, forced.status) << forced.output;
		EXPECT_EQ(std::vector<int32>({1, 2}), file_ids(held)) << forced.output;
		// The host writes its own shelf over the restored ones.
		EXPECT_EQ(3, create_replicant(shelf_messenger(kTracker), replicant_archive("c", "x-c")));
		ASSERT_TRUE(host.Stop());
	}
	EXPECT_EQ(std::vector<int32>({3}), file_ids(fFile));
	ToolRun restored = ShelfEdit({"restore", fFile});
	EXPECT_EQ(0, restored.status) << restored.output;
	std::vector<int32> ids = file_ids(fFile);
	std::sort(ids.begin(), ids.end());
	EXPECT_EQ(std::vector<int32>({1, 2, 3}), ids);
	EXPECT_EQ(-1, access(held.c_str(), F_OK));
}

TEST_F(ShelfWritersTest, AnEditKilledHalfwayLeavesNothingTheNextEditKeeps)
{
	SetUpStrace();
	if (IsSkipped())
		return;
	HostWrites({"a", "b", "c"});
	// Killed while writing its backup, then while writing the new file.
	for (int n : {1, 3}) {
		SCOPED_TRACE(n);
		const std::vector<int32> before = file_ids(fFile);
		kesto::ChildProcess edit;
		ASSERT_TRUE(
		    StartHeld(&edit, {"remove", fFile, std::to_string(before[0])}, n, "signal=SIGKILL"));
		ASSERT_TRUE(edit.Wait(kStartDeadline));
		EXPECT_EQ(before, file_ids(fFile));
		EXPECT_GT(folder_entries(fSettings + "/shelves").size(), 2u);

		ToolRun next = ShelfEdit({"remove", fFile, std::to_string(before[0])});
		ASSERT_EQ(0, next.status) << next.output;
		// The shelf file, its lock, and whole backups: nothing else.
		for (const std::string& name : folder_entries(fSettings + "/shelves")) {
			bool backup =
			    name.compare(0, 12, "Desktop.bak-") == 0 && name.find('.', 12) == std::string::npos;
			EXPECT_TRUE(name == "Desktop" || name == "Desktop.lock" || backup) << name;
			if (backup) {
				EXPECT_NE(std::vector<int32>({-1}), file_ids(fSettings + "/shelves/" + name));
			}
		}
	}
	EXPECT_EQ(std::vector<int32>({3}), file_ids(fFile));
}
