// Files and folders that someone else planted or that are not what they
// seem: FIFOs where the layer reads, folders others can write in, symbolic
// links at the names the layer writes.

#include "StorageTestSupport.h"
#include "TestEnv.h"

#include <Bitmap.h>
#include <Entry.h>
#include <Messenger.h>
#include <MimeType.h>
#include <NodeInfo.h>

#include "support/private/AtomicFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace storage_test;

namespace {

// Runs body in a child process so that a call that blocks for ever shows as
// a failure instead of stalling the test program. True when the child ended
// by itself with status 0; a child still there after 30 s is killed.
::testing::AssertionResult ends_with_success(const std::function<bool()>& body)
{
	fflush(NULL);
	const pid_t pid = fork();
	if (pid < 0)
		return ::testing::AssertionFailure() << "fork failed";
	if (pid == 0)
		_exit(body() ? 0 : 1);
	int status = 0;
	for (int waited = 0; waited < 30000; waited += 10) {
		if (waitpid(pid, &status, WNOHANG) == pid) {
			if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
				return ::testing::AssertionSuccess();
			return ::testing::AssertionFailure() << "the check failed (status " << status << ")";
		}
		usleep(10000);
	}
	kill(pid, SIGKILL);
	waitpid(pid, &status, 0);
	return ::testing::AssertionFailure() << "blocked for 30 s and was killed";
}

std::vector<std::string> names_in(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return names;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}

std::string text_of(const std::string& path)
{
	std::vector<uint8> bytes = read_bytes(path);
	return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(HostileFiles, FifosWhereTheLayerReadsGiveAnErrorInsteadOfBlocking)
{
	kesto::TestEnv env;
	TempDir dir;
	ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));

	// An entry of the MIME database that is a FIFO.
	ASSERT_EQ(B_OK, BMimeType("application/x-vnd.kesto-fifo").Install());
	const std::string entry = env.SettingsDir() + "/mime/application/x-vnd.kesto-fifo";
	ASSERT_EQ(0, unlink(entry.c_str()));
	ASSERT_EQ(0, mkfifo(entry.c_str(), 0600));
	EXPECT_TRUE(ends_with_success([] {
		BMimeType type("application/x-vnd.kesto-fifo");
		entry_ref ref;
		char text[B_MIME_TYPE_LENGTH];
		return type.GetAppHint(&ref) != B_OK && type.GetShortDescription(text) == B_BAD_DATA;
	})) << "a FIFO as a MIME entry";

	// An app hint that points to a FIFO: its icon is looked up in its
	// resources, as kestovar does for a replicant's provider.
	entry_ref fifoRef;
	ASSERT_EQ(B_OK, get_ref_for_path(dir.File("fifo").c_str(), &fifoRef));
	BMimeType hinted("application/x-vnd.kesto-hinted-fifo");
	ASSERT_EQ(B_OK, hinted.SetAppHint(&fifoRef));
	EXPECT_TRUE(ends_with_success([] {
		entry_ref hint;
		if (BMimeType("application/x-vnd.kesto-hinted-fifo").GetAppHint(&hint) != B_OK)
			return false;
		BBitmap icon(BRect(0, 0, 15, 15), B_CMAP8);
		return BNodeInfo::GetTrackerIcon(&hint, &icon, B_MINI_ICON) != B_OK;
	})) << "an app hint to a FIFO";

	// A roster entry that is a FIFO: looking an application up goes past it.
	const std::string roster = env.RuntimeDir() + "/roster";
	mkdir(roster.c_str(), 0700);
	ASSERT_EQ(0, mkfifo((roster + "/999999").c_str(), 0600));
	EXPECT_TRUE(ends_with_success([] {
		return !BMessenger("application/x-vnd.kesto-nobody").IsValid();
	})) << "a FIFO in the roster";
}

TEST(HostileFiles, ADatabaseFolderOthersCanWriteInIsRefusedAndLeftAlone)
{
	kesto::TestEnv env;
	BMimeType type("application/x-vnd.kesto-open");
	ASSERT_EQ(B_OK, type.SetShortDescription("before"));
	const std::string folder = env.SettingsDir() + "/mime/application";
	ASSERT_EQ(0, chmod(folder.c_str(), 0777));

	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(B_NOT_ALLOWED, type.GetShortDescription(text));
	EXPECT_EQ(B_NOT_ALLOWED, type.SetShortDescription("after"));
	EXPECT_EQ(std::vector<std::string>{"x-vnd.kesto-open"}, names_in(folder));

	// The settings folder itself, open to others.
	ASSERT_EQ(0, chmod(folder.c_str(), 0700));
	ASSERT_EQ(0, chmod(env.SettingsDir().c_str(), 0757));
	EXPECT_NE(B_OK, type.SetShortDescription("after"));
	ASSERT_EQ(0, chmod(env.SettingsDir().c_str(), 0700));
	ASSERT_EQ(B_OK, type.GetShortDescription(text));
	EXPECT_STREQ("before", text);

	// A folder of the database replaced by a symbolic link to another one.
	TempDir elsewhere;
	ASSERT_EQ(0, rename(folder.c_str(), elsewhere.File("moved").c_str()));
	ASSERT_EQ(0, symlink(elsewhere.File("moved").c_str(), folder.c_str()));
	EXPECT_EQ(B_NOT_ALLOWED, type.GetShortDescription(text));
	EXPECT_EQ(B_NOT_ALLOWED, type.SetShortDescription("after"));
}

TEST(HostileFiles, SymbolicLinksAtTheNamesTheLayerWritesAreNeverFollowed)
{
	kesto::TestEnv env;
	TempDir dir;
	const std::string victim = dir.File("victim");
	write_text(victim, "precious");

	// At the temporary name of an atomic write: replaced, not written through.
	const std::string target = dir.File("saved");
	ASSERT_EQ(0, symlink(victim.c_str(), dir.File("saved.tmp").c_str()));
	EXPECT_EQ(0, BPrivate::atomic_write_file(target, dir.File("saved.tmp"), "new", 3, 0600));
	EXPECT_EQ("new", text_of(target));
	EXPECT_EQ("precious", text_of(victim));
	EXPECT_EQ(std::vector<std::string>({"saved", "victim"}), [&] {
		std::vector<std::string> names = names_in(dir.Path());
		std::sort(names.begin(), names.end());
		return names;
	}());

	// In place of a MIME entry: read as damaged, and the next write replaces
	// the link itself.
	BMimeType type("application/x-vnd.kesto-linked");
	ASSERT_EQ(B_OK, type.SetShortDescription("mine"));
	const std::string entry = env.SettingsDir() + "/mime/application/x-vnd.kesto-linked";
	ASSERT_EQ(0, rename(entry.c_str(), dir.File("entry").c_str()));
	ASSERT_EQ(0, symlink(dir.File("entry").c_str(), entry.c_str()));
	char text[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(B_BAD_DATA, type.GetShortDescription(text));
	const std::vector<uint8> before = read_bytes(dir.File("entry"));
	ASSERT_EQ(B_OK, type.SetShortDescription("again"));
	EXPECT_EQ(before, read_bytes(dir.File("entry")));
	struct stat st;
	ASSERT_EQ(0, lstat(entry.c_str(), &st));
	EXPECT_TRUE(S_ISREG(st.st_mode));
	ASSERT_EQ(B_OK, type.GetShortDescription(text));
	EXPECT_STREQ("again", text);
}
