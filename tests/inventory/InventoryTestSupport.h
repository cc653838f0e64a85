#ifndef INVENTORY_TEST_SUPPORT_H
#define INVENTORY_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <Messenger.h>
#include <SupportDefs.h>

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "ChildProcess.h"
#include "kestovarWindow.h"

class BMessage;

// Runtime and settings directories of the binary's own, the headless display,
// and one application object, so that the hosts a test starts meet only it.
class InventoryEnvironment : public kesto::AppTestEnvironment {
public:
	explicit InventoryEnvironment(const char* signature) : AppTestEnvironment(signature, "inv") {}
};

// The signatures of the two shelf hosts.
extern const char* const kTrackerSignature;
extern const char* const kDeskbarSignature;

// A program the test starts in its own process, with the test's runtime and
// settings directories; destroying it stops it.
class HostProcess {
public:
	HostProcess();
	~HostProcess();
	HostProcess(const HostProcess&) = delete;
	HostProcess& operator=(const HostProcess&) = delete;

	// Starts the program and waits until signature answers in the roster.
	::testing::AssertionResult Start(const std::string& program,
	                                 const std::vector<std::string>& arguments,
	                                 const char* signature);
	// TERM, then waits until the process and its roster entry are gone.
	::testing::AssertionResult Stop();
	bool IsRunning();
	pid_t Pid() const;

private:
	std::unique_ptr<kesto::ChildProcess> fProcess;
	std::string fSignature;
};

// The path of a program built into the build's bin/.
std::string built_program(const char* name);

// Polls until condition holds or the deadline passes.
template <typename Condition> bool wait_until(Condition condition, int timeoutMs = 20000)
{
	for (int waited = 0; waited < timeoutMs; waited += 10) {
		if (condition())
			return true;
		snooze(10000);
	}
	return condition();
}

// Talks to a shelf host the way a user's scripting tool would: resolves the
// shelf, adds and removes replicants, reads them back.
class ShelfClient {
public:
	// target is kDesktopTarget or kDeskbarTarget; desktopTitle the title of
	// the Tracker's Desktop window.
	explicit ShelfClient(int32 target, const char* desktopTitle = "/boot/home/Desktop")
	    : fTarget(target), fDesktopTitle(desktopTitle)
	{
	}

	BMessenger Shelf() const;
	// Adds a replicant archive; returns its id, or a negative status.
	int32 Add(const char* name, const char* signature = "application/x-vnd.kesto-test-provider");
	int32 AddArchive(const BMessage& archive);
	status_t Remove(int32 id);
	// Removes every replicant on the shelf.
	status_t Clear();
	std::vector<int32> Ids() const;

private:
	int32 fTarget;
	const char* fDesktopTitle;
};

// A replicant archive as a provider application would make it.
BMessage replicant_archive(const char* name, const char* signature);

// A row of the list as the tests compare it: the header's text, or the
// replicant's name; with its kind, id and target.
struct RowInfo {
	bool header;
	std::string text;
	int32 id;
	int32 target;
	// The row's own copy of its icon; empty when it has none.
	std::vector<uint8> icon;
};

// A bitmap's bytes; empty for NULL.
std::vector<uint8> bitmap_bytes(const BBitmap* bitmap);
// The pixels of the archived bitmap resource name in the running
// executable's resources, or of the resource type/id in the file at path.
std::vector<uint8> archived_bitmap_resource(const char* name);
std::vector<uint8> resource_bytes(const char* path, type_code type, int32 id);

// The window with what the tests need to see inside: its fields and rows,
// and how many "rslc" messages it handled. Ticks are counted but do not
// refresh, so that each test decides when a refresh happens.
class TestWindow : public kestovarWindow {
public:
	TestWindow();

	virtual void MessageReceived(BMessage* message);

	// Everything below takes the window's lock itself.
	void Refresh(bool force = false);
	bool RefreshShelf(int32 target, bool force = false);
	std::vector<RowInfo> Rows();
	std::vector<std::string> Texts();
	int32 DesktopCount();
	int32 DeskbarCount();
	bool DesktopHeader();
	bool DeskbarHeader();
	BMessenger ShelfMessenger();
	void SetShelfMessenger(const BMessenger& messenger);
	status_t Delete(int32 id, int32 target);
	void Select(int32 index);
	BBitmap* Icon(int32 id);
	// Runs f with the window locked, as the window's own thread would.
	template <typename F> auto Locked(F f)
	{
		Lock();
		auto result = f(this);
		Unlock();
		return result;
	}
	// Waits until the window has handled everything posted to it so far.
	void Flush();
	// "rslc" messages handled since the window was shown.
	int32 SelectionMessages();

	// Constructs, shows and returns a window; Quit() it with Close().
	static TestWindow* Open();
	void Close();

private:
	int32 fSelectionMessages = 0;
};

// Both shelf hosts, started once for the suite in the binary's runtime
// directory; every test begins with both shelves empty.
class ShelfHostsTest : public ::testing::Test {
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;

	// Constructs and shows the window; the fixture closes it.
	TestWindow* Open();

	ShelfClient fDesktop{kDesktopTarget};
	ShelfClient fDeskbar{kDeskbarTarget};
	TestWindow* fWindow = nullptr;

	static HostProcess* sTracker;
	static HostProcess* sDeskbar;
	static std::string sStartError;
};

#endif // INVENTORY_TEST_SUPPORT_H
