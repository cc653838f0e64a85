/*
 * Runs a shelf host as a child process and speaks to it in scripting messages. Host::Start returns
 * only when the shelf has answered, so a test can send requests right after it. shelf_messenger
 * asks the application for the shelf, and the other request helpers send straight to the messenger
 * it returns. They all go through send, which bounds the wait, and they turn a failed send into a
 * negative status, an invalid messenger or a reply coded 'FAIL'. The shared environment exists
 * only between the SetUp and TearDown of HostsEnvironment.
 */
#include "HostsTestSupport.h"

#include <AppDefs.h>

#include "ReplicantArchive.h"

namespace hosts_test {

// The window title is the one scripting requests use by default, and shelfFile is the bare file
// name that shelf_file puts under "shelves".
const HostKind kTracker = {"kesto-tracker", "application/x-vnd.Be-TRAK", "/boot/home/Desktop",
                           "PoseView", "Desktop"};
const HostKind kDeskbar = {"kesto-deskbar", "application/x-vnd.Be-TSKB", "Deskbar", "Status",
                           "Deskbar"};

namespace {

// Owned by HostsEnvironment. Env() dereferences it without a check, so it must not be called while
// static objects are being set up or after TearDown.
kesto::TestEnv* sEnv = NULL;

} // namespace

void HostsEnvironment::SetUp()
{
	sEnv = new kesto::TestEnv;
	// The hosts draw nowhere in these tests.
	setenv("BEAPI_BACKEND", "headless", 1);
}

void HostsEnvironment::TearDown()
{
	delete sEnv;
	sEnv = NULL;
}

const kesto::TestEnv& HostsEnvironment::Env()
{
	return *sEnv;
}

// A host still running when its object goes away is killed, so a test that stops at a failed
// assertion leaves no process behind. Call Stop first where the host should end in an orderly way.
Host::~Host()
{
	Kill();
}

::testing::AssertionResult Host::Start(const std::vector<std::string>& arguments,
                                       const std::string& settingsDir)
{
	// Each start gets a new ChildProcess, so one Host can be started again; the output of the run
	// before goes with the old object.
	fProcess.reset(new kesto::ChildProcess);
	std::vector<std::string> env = {"BEAPI_BACKEND=headless"};
	// An empty settingsDir adds no entry, and the host then gets no folder of its own from here.
	if (!settingsDir.empty())
		env.push_back("BEAPI_SETTINGS_DIR=" + settingsDir);
	if (!fProcess->Start(fKind.program, arguments, env))
		return ::testing::AssertionFailure() << "cannot start " << fKind.program;
	// Being in the roster comes first, but the window may not be up yet at that point, hence the
	// second wait below.
	if (!kesto::WaitForSignature(fKind.signature, kStartDeadline))
		return ::testing::AssertionFailure()
		       << fKind.program << " did not show up in the roster: " << fProcess->Output();
	// Its window answers once it is shown; the Desktop may have either title.
	bool answered = kesto::WaitFor(
	    [&] {
		    // A process that has died ends the wait at once instead of using up the 30 seconds.
		    // That makes the wait succeed as well, so whether it still runs has to be asked again
		    // before answered is trusted.
		    if (!fProcess->IsRunning())
			    return true;
		    return shelf_messenger(fKind).IsValid() || shelf_messenger(fKind, "Desktop").IsValid();
	    },
	    kStartDeadline);
	if (!fProcess->IsRunning())
		return ::testing::AssertionFailure()
		       << fKind.program << " ended at start: " << fProcess->Output();
	if (!answered)
		return ::testing::AssertionFailure()
		       << fKind.program << "'s shelf does not answer: " << fProcess->Output();
	return ::testing::AssertionSuccess();
}

::testing::AssertionResult Host::Stop()
{
	// A host that was never started counts as stopped.
	if (!fProcess)
		return ::testing::AssertionSuccess();
	BMessenger(fKind.signature).SendMessage(B_QUIT_REQUESTED);
	// Only exit status 0 passes. After a timeout the process is still there, and the destructor
	// ends it.
	int status = -1;
	if (!fProcess->Wait(kStartDeadline, &status))
		return ::testing::AssertionFailure() << fKind.program << " did not quit";
	if (status != 0)
		return ::testing::AssertionFailure()
		       << fKind.program << " ended with " << status << ": " << fProcess->Output();
	return ::testing::AssertionSuccess();
}

void Host::Kill()
{
	if (fProcess)
		fProcess->Kill();
}

bool Host::IsRunning()
{
	return fProcess && fProcess->IsRunning();
}

std::string Host::Output() const
{
	return fProcess ? fProcess->Output() : std::string();
}

// For the Deskbar kind and the folder /s this gives /s/shelves/Deskbar. Nothing is created.
std::string shelf_file(const HostKind& kind, const std::string& settingsDir)
{
	return settingsDir + "/shelves/" + kind.shelfFile;
}

BMessage id_specifier(int32 id)
{
	BMessage specifier(B_ID_SPECIFIER);
	specifier.AddInt32("id", id);
	specifier.AddString("property", "Replicant");
	return specifier;
}

// The specifiers go from the innermost to the outermost, since the receiver resolves the last one
// first. NULL for window means the kind's own title.
BMessage shelf_request(uint32 what, const char* property, const HostKind& kind, const char* window)
{
	BMessage request(what);
	request.AddSpecifier(property);
	request.AddSpecifier("Shelf");
	request.AddSpecifier("View", kind.view);
	request.AddSpecifier("Window", window != NULL ? window : kind.window);
	return request;
}

BMessage replicant_archive(const char* name, const char* signature)
{
	// The frame includes its right and bottom edges, so it is 120 by 50 pixels with its corner at
	// 10,10.
	return kesto::make_archive(name, signature, BRect(10, 10, 129, 59));
}

status_t send(const BMessenger& target, BMessage* request, BMessage* reply)
{
	// One limit is for delivering the message and one for the answer, 30 seconds each, so a call
	// can take up to a minute.
	return target.SendMessage(request, reply, kReplyTimeout, kReplyTimeout);
}

BMessenger shelf_messenger(const HostKind& kind, const char* window, BMessage* replyOut)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Shelf");
	request.AddSpecifier("View", kind.view);
	request.AddSpecifier("Window", window != NULL ? window : kind.window);
	BMessage reply;
	BMessenger shelf;
	if (send(BMessenger(kind.signature), &request, &reply) == B_OK)
		reply.FindMessenger("result", &shelf);
	// Filled in even when the send failed or the answer was a refusal, so a caller can see why the
	// messenger is invalid.
	if (replyOut != NULL)
		*replyOut = reply;
	return shelf;
}

// Failures come back as negative numbers, so comparing with an expected count also catches them.
int32 count_replicants(const BMessenger& shelf)
{
	BMessage request(B_COUNT_PROPERTIES);
	request.AddSpecifier("Replicant");
	BMessage reply;
	status_t status = send(shelf, &request, &reply);
	if (status != B_OK)
		return status;
	int32 count = -1;
	if (reply.FindInt32("result", &count) != B_OK)
		return B_ERROR;
	return count;
}

int32 create_replicant(const BMessenger& shelf, const BMessage& archive)
{
	BMessage request(B_CREATE_PROPERTY);
	request.AddSpecifier("Replicant");
	request.AddMessage("data", &archive);
	BMessage reply;
	status_t status = send(shelf, &request, &reply);
	if (status != B_OK)
		return status;
	int32 error = B_ERROR;
	// A reply with no error field is a failure too. The inner choice keeps B_OK, which is 0, from
	// being returned in that case, where it would look like an id.
	if (reply.FindInt32("error", &error) != B_OK || error != B_OK)
		return error != B_OK ? error : B_ERROR;
	int32 id = -1;
	if (reply.FindInt32("id", &id) != B_OK)
		return B_ERROR;
	return id;
}

// Asks for index 0, 1, 2 and so on until an answer has no result. A failed send ends the walk in
// the same way, so the list is then short or empty. The upper bound stops the loop if a shelf
// should answer for each index.
std::vector<int32> replicant_ids(const BMessenger& shelf)
{
	std::vector<int32> ids;
	for (int32 index = 0; index < 10000; index++) {
		BMessage reply = get_property_at(shelf, "ID", index);
		int32 id = -1;
		if (reply.FindInt32("result", &id) != B_OK)
			break;
		ids.push_back(id);
	}
	return ids;
}

status_t delete_replicant(const BMessenger& shelf, int32 id)
{
	BMessage request(B_DELETE_PROPERTY);
	BMessage specifier = id_specifier(id);
	request.AddSpecifier(&specifier);
	BMessage reply;
	status_t status = send(shelf, &request, &reply);
	if (status != B_OK)
		return status;
	// A delivered request can still be refused, so the error in the reply is what counts once the
	// send has succeeded.
	int32 error = B_ERROR;
	if (reply.FindInt32("error", &error) != B_OK)
		return B_ERROR;
	return error;
}

BMessage get_property_of_id(const BMessenger& shelf, const char* property, int32 id)
{
	BMessage request(B_GET_PROPERTY);
	if (property != NULL)
		request.AddSpecifier(property);
	BMessage specifier = id_specifier(id);
	request.AddSpecifier(&specifier);
	BMessage reply;
	status_t status = send(shelf, &request, &reply);
	if (status != B_OK) {
		reply.MakeEmpty();
		reply.what = 'FAIL';
		reply.AddInt32("send", status);
	}
	return reply;
}

BMessage get_property_at(const BMessenger& shelf, const char* property, int32 index)
{
	BMessage request(B_GET_PROPERTY);
	if (property != NULL)
		request.AddSpecifier(property);
	// The index is passed on unchecked, so tests can send -1 or one past the end on purpose.
	request.AddSpecifier("Replicant", index);
	BMessage reply;
	status_t status = send(shelf, &request, &reply);
	if (status != B_OK) {
		reply.MakeEmpty();
		reply.what = 'FAIL';
		reply.AddInt32("send", status);
	}
	return reply;
}

} // namespace hosts_test
