/*
 * Runs the two shelf host programs as child processes, talks to their shelves with scripting
 * messages, and lets a test's thread drive the inventory window. ShelfHostsTest starts both hosts
 * once per suite, empties their shelves before each test and closes the test's window afterwards.
 * ShelfClient changes a shelf from outside the window, so a test can compare what the host holds
 * with what TestWindow shows. TestWindow takes the window's lock around inherited state and hands
 * out copies. Icons and resources are reduced to byte vectors, with an empty one meaning failure.
 */
#include "InventoryTestSupport.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <AppDefs.h>
#include <Application.h>
#include <Bitmap.h>
#include <ListView.h>
#include <Message.h>
#include <Resources.h>
#include <TypeConstants.h>

#include "ReplicantArchive.h"
#include "ShelfLookup.h"
#include "xHeaderListItem.h"
#include "xListItem.h"

const char* const kTrackerSignature = "application/x-vnd.Be-TRAK";
const char* const kDeskbarSignature = "application/x-vnd.Be-TSKB";

namespace {

// Sent by TestWindow::Flush and answered by TestWindow itself; kestovarWindow never sees it.
const uint32 kPingMsg = 'ping';

} // namespace

// #pragma mark - HostProcess

std::string built_program(const char* name)
{
	return std::string(KESTO_BUILD_DIR) + "/bin/" + name;
}

HostProcess::HostProcess() = default;

HostProcess::~HostProcess()
{
	// Deleting a HostProcess is enough to end its program; the result of Stop is dropped here.
	Stop();
}

::testing::AssertionResult HostProcess::Start(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const char* signature)
{
	if (access(program.c_str(), X_OK) != 0)
		return ::testing::AssertionFailure() << program << " is not built";

	// Its output joins the test's own, as a program started from a shell would.
	fProcess.reset(new kesto::ChildProcess);
	fProcess->SetLogPath("/dev/stderr");
	std::string error;
	if (!fProcess->Start(program, arguments, {}, &error))
		return ::testing::AssertionFailure() << error;
	fSignature = signature;

	pid_t pid = fProcess->Pid();
	// The wait also ends when the program dies, so a crash at start does not use up the whole
	// timeout. That is why IsRunning is checked again before answered. Asking by pid as well as
	// signature keeps another team with the same signature from counting.
	bool answered = wait_until([&] {
		if (!IsRunning())
			return true;
		return BMessenger(signature, pid).IsValid();
	});
	if (!IsRunning())
		return ::testing::AssertionFailure() << program << " ended at start";
	if (!answered)
		return ::testing::AssertionFailure() << program << " never registered " << signature;
	return ::testing::AssertionSuccess();
}

::testing::AssertionResult HostProcess::Stop()
{
	// Makes a second Stop harmless, such as the destructor's after an explicit one.
	if (!IsRunning()) {
		fProcess.reset();
		return ::testing::AssertionSuccess();
	}
	fProcess->Signal(SIGTERM);
	bool ended = wait_until([&] { return !IsRunning(); });
	if (!ended)
		fProcess->Kill();
	fProcess.reset();
	// A dead team's roster entry is stale and not answered any more.
	std::string signature = fSignature;
	// Asks by signature alone, so that a host started next is not confused with the old entry.
	// Failures are reported only after this wait, when the process has already been killed and
	// released.
	bool gone = wait_until([&] { return !BMessenger(signature.c_str()).IsValid(); });
	if (!ended)
		return ::testing::AssertionFailure() << "host ignored TERM";
	if (!gone)
		return ::testing::AssertionFailure() << signature << " still answers";
	return ::testing::AssertionSuccess();
}

bool HostProcess::IsRunning()
{
	return fProcess && fProcess->IsRunning();
}

pid_t HostProcess::Pid() const
{
	return fProcess ? fProcess->Pid() : -1;
}

// #pragma mark - ShelfClient

BMessage replicant_archive(const char* name, const char* signature)
{
	return kesto::make_archive(name, signature, BRect(0, 0, 31, 31));
}

BMessenger ShelfClient::Shelf() const
{
	// Looked up anew for each call rather than stored, so a restarted host is found again.
	return kesto::find_shelf(fTarget == kDesktopTarget, fDesktopTitle);
}

int32 ShelfClient::Add(const char* name, const char* signature)
{
	return AddArchive(replicant_archive(name, signature));
}

// Returns the new replicant's id, or a negative error code.
int32 ShelfClient::AddArchive(const BMessage& archive)
{
	BMessage request(B_CREATE_PROPERTY);
	request.AddSpecifier("Replicant");
	request.AddMessage("data", &archive);
	BMessage reply;
	status_t status = Shelf().SendMessage(&request, &reply);
	if (status != B_OK)
		return status;
	int32 error = B_ERROR;
	// A reply without an error field counts as a failure. A positive code becomes B_ERROR, since
	// callers would take it for an id.
	if (reply.FindInt32("error", &error) != B_OK || error != B_OK)
		return error < 0 ? error : B_ERROR;
	// The newest replicant is the last one.
	std::vector<int32> ids = Ids();
	return ids.empty() ? B_ERROR : ids.back();
}

status_t ShelfClient::Remove(int32 id)
{
	BMessage request(B_DELETE_PROPERTY);
	// Built by hand because AddSpecifier with a number would address the replicant by index, not
	// by id.
	BMessage specifier(B_ID_SPECIFIER);
	specifier.AddInt32("id", id);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);
	BMessage reply;
	status_t status = Shelf().SendMessage(&request, &reply);
	if (status != B_OK)
		return status;
	// A reply that lacks the field leaves B_ERROR in place.
	int32 error = B_ERROR;
	reply.FindInt32("error", &error);
	return error;
}

status_t ShelfClient::Clear()
{
	// The ids are collected once before the loop. Removing by id stays correct while the indexes
	// of the remaining replicants shift.
	for (int32 id : Ids()) {
		status_t status = Remove(id);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

std::vector<int32> ShelfClient::Ids() const
{
	std::vector<int32> ids;
	BMessenger shelf = Shelf();
	for (int32 index = 0;; index++) {
		BMessage request(B_GET_PROPERTY);
		// Specifiers are resolved from the last one added, so this pair asks for the ID of the
		// replicant at index. The walk stops at the first index without an answer; an unreachable
		// shelf therefore gives an empty list.
		request.AddSpecifier("ID");
		request.AddSpecifier("Replicant", index);
		BMessage reply;
		int32 id;
		if (shelf.SendMessage(&request, &reply) != B_OK || reply.FindInt32("result", &id) != B_OK)
			break;
		ids.push_back(id);
	}
	return ids;
}

// #pragma mark - Bitmaps

std::vector<uint8> bitmap_bytes(const BBitmap* bitmap)
{
	if (bitmap == NULL)
		return {};
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	// Copies whole rows including any padding; a 16 by 16 B_CMAP8 icon gives 256 bytes.
	return std::vector<uint8>(bits, bits + bitmap->BitsLength());
}

std::vector<uint8> archived_bitmap_resource(const char* name)
{
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return {};
	size_t size;
	const void* data = resources->LoadResource('BBMP', name, &size);
	if (data == NULL)
		return {};
	// The resource is a flattened bitmap archive, not bare pixels. The pixel pointer found in it
	// belongs to this message, so the bytes are copied before it goes away.
	BMessage archive;
	if (archive.Unflatten(static_cast<const char*>(data), size) != B_OK)
		return {};
	const void* bits;
	ssize_t length;
	if (archive.FindData("_data", B_RAW_TYPE, &bits, &length) != B_OK)
		return {};
	const uint8* bytes = static_cast<const uint8*>(bits);
	return std::vector<uint8>(bytes, bytes + length);
}

std::vector<uint8> resource_bytes(const char* path, type_code type, int32 id)
{
	// Owns the loaded data, which would vanish with it on return; hence the copy.
	BResources resources(path);
	if (resources.InitCheck() != B_OK)
		return {};
	size_t size;
	const void* data = resources.LoadResource(type, id, &size);
	if (data == NULL)
		return {};
	const uint8* bytes = static_cast<const uint8*>(data);
	return std::vector<uint8>(bytes, bytes + size);
}

// #pragma mark - TestWindow

TestWindow::TestWindow() {}

void TestWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	// Ticks stop here, so nothing kestovarWindow does on one can happen between a test's own
	// calls.
	case kTickMsg:
		break;
	case kSelectionMsg:
		fSelectionMessages++;
		kestovarWindow::MessageReceived(message);
		break;
	case kPingMsg:
		message->SendReply(kPingMsg);
		break;
	default:
		kestovarWindow::MessageReceived(message);
		break;
	}
}

void TestWindow::Refresh(bool force)
{
	Lock();
	UpdateList(force);
	Unlock();
}

bool TestWindow::RefreshShelf(int32 target, bool force)
{
	Lock();
	bool result = UpdateQuasiList(target, force);
	Unlock();
	return result;
}

// A snapshot in list order. Headers carry id -1 and target 0, and an item of an unexpected class
// appears as "?" so that it spoils a comparison instead of going unnoticed.
std::vector<RowInfo> TestWindow::Rows()
{
	std::vector<RowInfo> rows;
	Lock();
	for (int32 i = 0; i < fListView->CountItems(); i++) {
		BListItem* item = fListView->ItemAt(i);
		if (xListItem* row = dynamic_cast<xListItem*>(item))
			rows.push_back({false, row->fText, row->fId, row->fTarget, bitmap_bytes(row->fBitmap)});
		else if (xHeaderListItem* header = dynamic_cast<xHeaderListItem*>(item))
			rows.push_back({true, header->fText, -1, 0, {}});
		else
			rows.push_back({false, "?", -1, 0, {}});
	}
	Unlock();
	return rows;
}

std::vector<std::string> TestWindow::Texts()
{
	std::vector<std::string> texts;
	for (const RowInfo& row : Rows())
		texts.push_back(row.text);
	return texts;
}

int32 TestWindow::DesktopCount()
{
	Lock();
	int32 count = fDesktopCount;
	Unlock();
	return count;
}

int32 TestWindow::DeskbarCount()
{
	Lock();
	int32 count = fDeskbarCount;
	Unlock();
	return count;
}

bool TestWindow::DesktopHeader()
{
	Lock();
	bool header = fDesktopHeader;
	Unlock();
	return header;
}

bool TestWindow::DeskbarHeader()
{
	Lock();
	bool header = fDeskbarHeader;
	Unlock();
	return header;
}

BMessenger TestWindow::ShelfMessenger()
{
	Lock();
	BMessenger messenger = fShelfMessenger;
	Unlock();
	return messenger;
}

void TestWindow::SetShelfMessenger(const BMessenger& messenger)
{
	Lock();
	fShelfMessenger = messenger;
	Unlock();
}

status_t TestWindow::Delete(int32 id, int32 target)
{
	Lock();
	status_t status = DeleteReplicant(id, target);
	Unlock();
	return status;
}

void TestWindow::Select(int32 index)
{
	Lock();
	// A negative index clears the selection.
	if (index < 0)
		fListView->DeselectAll();
	else
		fListView->Select(index);
	Unlock();
}

BBitmap* TestWindow::Icon(int32 id)
{
	Lock();
	// The caller owns the bitmap and must delete it; it may be NULL.
	BBitmap* icon = GetReplicantIcon(id);
	Unlock();
	return icon;
}

void TestWindow::Flush()
{
	BMessage reply;
	// Waits for the reply, which comes only after the messages queued earlier have been handled.
	// Calling this with the window locked would deadlock, as the window's thread needs the lock to
	// answer.
	BMessenger(this).SendMessage(kPingMsg, &reply);
}

int32 TestWindow::SelectionMessages()
{
	// Lets a selection message still in the queue be counted, and must come before Lock.
	Flush();
	Lock();
	int32 count = fSelectionMessages;
	Unlock();
	return count;
}

TestWindow* TestWindow::Open()
{
	TestWindow* window = new TestWindow();
	window->Show();
	return window;
}

void TestWindow::Close()
{
	Lock();
	// Deletes the window and its lock with it, so the pointer is dead afterwards.
	Quit();
}

// #pragma mark - ShelfHostsTest

HostProcess* ShelfHostsTest::sTracker = nullptr;
HostProcess* ShelfHostsTest::sDeskbar = nullptr;
std::string ShelfHostsTest::sStartError;

void ShelfHostsTest::SetUpTestSuite()
{
	sTracker = new HostProcess();
	sDeskbar = new HostProcess();
	// The error is stored rather than asserted, so SetUp can fail each test with it. It is static
	// and outlives a suite, hence the clearing.
	sStartError.clear();
	::testing::AssertionResult tracker =
	    sTracker->Start(built_program("kesto-tracker"), {}, kTrackerSignature);
	if (!tracker) {
		sStartError = tracker.message();
		return;
	}
	::testing::AssertionResult deskbar =
	    sDeskbar->Start(built_program("kesto-deskbar"), {}, kDeskbarSignature);
	if (!deskbar)
		sStartError = deskbar.message();
}

void ShelfHostsTest::TearDownTestSuite()
{
	delete sTracker;
	delete sDeskbar;
	sTracker = sDeskbar = nullptr;
}

void ShelfHostsTest::SetUp()
{
	ASSERT_TRUE(sStartError.empty()) << sStartError;
	// The hosts live for the whole suite, so replicants from the previous test would still be
	// there.
	ASSERT_EQ(fDesktop.Clear(), B_OK);
	ASSERT_EQ(fDeskbar.Clear(), B_OK);
}

void ShelfHostsTest::TearDown()
{
	// A test need not have opened a window.
	if (fWindow != nullptr)
		fWindow->Close();
	fWindow = nullptr;
}

TestWindow* ShelfHostsTest::Open()
{
	fWindow = TestWindow::Open();
	return fWindow;
}
