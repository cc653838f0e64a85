// BClipboard: what a commit makes everyone see, the counts, the calls that
// want the lock, watchers told of commits, and another team on the same
// clipboard.

#include <Application.h>
#include <Clipboard.h>
#include <Looper.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "AppTestEnvironment.h"
#include "ChildProcess.h"

namespace {

testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(
    new kesto::AppTestEnvironment("application/x-vnd.kesto-clipboard-test", "clipboard"));

std::string text_of(BClipboard& clipboard)
{
	const char* text = NULL;
	ssize_t size = 0;
	BMessage* data = clipboard.Data();
	if (data == NULL ||
	    data->FindData("text/plain", B_MIME_TYPE, (const void**)&text, &size) != B_OK)
		return "(none)";
	return std::string(text, (size_t)size);
}

status_t put_text(BClipboard& clipboard, const char* text)
{
	if (!clipboard.Lock())
		return B_ERROR;
	clipboard.Clear();
	clipboard.Data()->AddData("text/plain", B_MIME_TYPE, text, strlen(text));
	status_t status = clipboard.Commit();
	clipboard.Unlock();
	return status;
}

TEST(Clipboard, ACommitIsWhatEveryClipboardOfTheNameSees)
{
	BClipboard writer("shared-one");
	BClipboard reader("shared-one");
	EXPECT_STREQ("shared-one", writer.Name());
	uint32 before = reader.SystemCount();
	ASSERT_EQ(B_OK, put_text(writer, "first"));
	EXPECT_EQ(before + 1, writer.LocalCount());
	EXPECT_EQ(before + 1, reader.SystemCount());

	ASSERT_TRUE(reader.Lock());
	EXPECT_TRUE(reader.IsLocked());
	EXPECT_EQ(before + 1, reader.LocalCount());
	EXPECT_EQ("first", text_of(reader));
	EXPECT_EQ(be_app_messenger, reader.DataSource());
	reader.Unlock();
	EXPECT_FALSE(reader.IsLocked());
	EXPECT_EQ(nullptr, reader.Data());

	// Another name is another clipboard, whatever characters it has.
	BClipboard other("../shared-one");
	ASSERT_TRUE(other.Lock());
	EXPECT_EQ("(none)", text_of(other));
	other.Unlock();
	ASSERT_EQ(B_OK, put_text(other, "elsewhere"));
	ASSERT_TRUE(reader.Lock());
	EXPECT_EQ("first", text_of(reader));
	reader.Unlock();
}

TEST(Clipboard, RevertDropsWhatWasNotCommitted)
{
	BClipboard clipboard("revert");
	ASSERT_EQ(B_OK, put_text(clipboard, "kept"));
	ASSERT_TRUE(clipboard.Lock());
	ASSERT_TRUE(clipboard.Lock()); // nested
	clipboard.Clear();
	EXPECT_EQ("(none)", text_of(clipboard));
	EXPECT_EQ(B_OK, clipboard.Revert());
	EXPECT_EQ("kept", text_of(clipboard));
	clipboard.Unlock();
	EXPECT_TRUE(clipboard.IsLocked());
	clipboard.Unlock();
}

TEST(Clipboard, CallsThatWantTheLockRefuseWithoutIt)
{
	BClipboard clipboard("unlocked");
	EXPECT_EQ(B_NOT_ALLOWED, clipboard.Clear());
	EXPECT_EQ(B_NOT_ALLOWED, clipboard.Commit());
	EXPECT_EQ(B_NOT_ALLOWED, clipboard.Revert());
	EXPECT_EQ(nullptr, clipboard.Data());
	clipboard.Unlock(); // not locked: nothing happens
	EXPECT_EQ(B_BAD_VALUE, clipboard.StartWatching(BMessenger()));
	ASSERT_NE(nullptr, be_clipboard);
	EXPECT_STREQ("system", be_clipboard->Name());
}

// Releases a semaphore for each B_CLIPBOARD_CHANGED.
class Watcher : public BLooper {
public:
	Watcher() : BLooper("clipboard watcher"), fNotices(create_sem(0, "notices")) {}
	~Watcher() override { delete_sem(fNotices); }
	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_CLIPBOARD_CHANGED)
			release_sem(fNotices);
		else
			BLooper::MessageReceived(message);
	}
	status_t WaitForNotice() { return acquire_sem_etc(fNotices, 1, B_RELATIVE_TIMEOUT, 30000000); }
	int32 Pending()
	{
		int32 count = 0;
		get_sem_count(fNotices, &count);
		return count;
	}

private:
	sem_id fNotices;
};

TEST(Clipboard, WatchersHearOfEveryCommitUntilTheyStop)
{
	Watcher* watcher = new Watcher;
	watcher->Run();
	BMessenger target(watcher);
	BClipboard clipboard("watched");
	ASSERT_EQ(B_OK, clipboard.StartWatching(target));
	ASSERT_EQ(B_OK, clipboard.StartWatching(target)); // once only
	ASSERT_EQ(B_OK, put_text(clipboard, "one"));
	EXPECT_EQ(B_OK, watcher->WaitForNotice());

	// Another team's commit is heard too.
	std::string output;
	ASSERT_EQ(0, kesto::run_command(
	                 {kesto::binary_path("clipboard_peer"), "commit", "watched", "from the peer"},
	                 &output, std::chrono::milliseconds(60000)));
	EXPECT_EQ(B_OK, watcher->WaitForNotice());
	ASSERT_TRUE(clipboard.Lock());
	EXPECT_EQ("from the peer", text_of(clipboard));
	EXPECT_FALSE(clipboard.DataSource().IsValid()); // the peer has no application
	clipboard.Unlock();

	ASSERT_EQ(B_OK, clipboard.StopWatching(target));
	EXPECT_EQ(B_BAD_VALUE, clipboard.StopWatching(target));
	// Sent once before StopWatching returned, so nothing more can come.
	ASSERT_EQ(B_OK, put_text(clipboard, "unheard"));
	EXPECT_EQ(0, watcher->Pending());
	watcher->Lock();
	watcher->Quit();
}

TEST(Clipboard, AnotherTeamReadsWhatWeCommit)
{
	BClipboard clipboard("for-the-peer");
	ASSERT_EQ(B_OK, put_text(clipboard, "from the test"));
	std::string output;
	ASSERT_EQ(0, kesto::run_command({kesto::binary_path("clipboard_peer"), "read", "for-the-peer"},
	                                &output, std::chrono::milliseconds(60000)));
	EXPECT_EQ("from the test\n", output);
}

} // namespace
