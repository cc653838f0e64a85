#include <Application.h>
#include <Roster.h>

#include <Cursor.h>
#include <MessageRunner.h>
#include <PropertyInfo.h>
#include <Resources.h>
#include <Window.h>

#include "app/private/AppRoster.h"
#include "app/private/CursorState.h"
#include "app/private/Delivery.h"
#include "app/private/DisplayConnection.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/LooperList.h"
#include "app/private/LooperPrivate.h"
#include "app/private/MessagePrivate.h"
#include "app/private/Port.h"
#include "app/private/QuitRequests.h"
#include "app/private/RecentItems.h"
#include "app/private/SuiteInfo.h"
#include "app/private/TeamLink.h"
#include "storage/private/AppHint.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

BApplication* be_app = NULL;
BMessenger be_app_messenger;

using BPrivate::MessageAddress;

struct BApplication::Data {
	std::string signature;
	status_t initStatus = B_NO_INIT;
	uint32 flags = B_MULTIPLE_LAUNCH;
	std::vector<std::string> argv;
	std::string path;
	bool readyToRunCalled = false;
	bigtime_t pulseRate = 0;
	std::unique_ptr<BMessageRunner> pulseRunner;
	bool registered = false;
};

namespace {

const int32 kMimeTypeLength = 240;
// How long a second instance looks for the running one's roster entry (it
// may have taken its launch lock a moment ago and not yet written it).
const bigtime_t kHandOffWait = 5000000;

// The application suite, as the platform publishes it.
property_info sApplicationProperties[] = {
    {"Window", {}, {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0}, NULL, 0, {}, {}, {}},
    {"Window", {}, {B_NAME_SPECIFIER, 0}, NULL, 1, {}, {}, {}},
    {"Looper", {}, {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0}, NULL, 2, {}, {}, {}},
    {"Looper", {}, {B_ID_SPECIFIER, 0}, NULL, 3, {}, {}, {}},
    {"Looper", {}, {B_NAME_SPECIFIER, 0}, NULL, 4, {}, {}, {}},
    {"Name", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, NULL, 5, {B_STRING_TYPE}, {}, {}},
    {"Window", {B_COUNT_PROPERTIES, 0}, {B_DIRECT_SPECIFIER, 0}, NULL, 5, {B_INT32_TYPE}, {}, {}},
    {"Loopers", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, NULL, 5, {B_MESSENGER_TYPE}, {}, {}},
    {"Windows", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, NULL, 5, {B_MESSENGER_TYPE}, {}, {}},
    {"Looper", {B_COUNT_PROPERTIES, 0}, {B_DIRECT_SPECIFIER, 0}, NULL, 5, {B_INT32_TYPE}, {}, {}},
    {}};

// What the extra_data of a matching entry tells ResolveSpecifier to do.
enum { kWindowByIndex, kWindowByName, kLooperByIndex, kLooperById, kLooperByName, kOwnProperty };

std::vector<std::string> read_arguments()
{
	std::vector<std::string> arguments;
	FILE* file = fopen("/proc/self/cmdline", "re");
	if (file == NULL)
		return arguments;
	std::string current;
	int c;
	while ((c = fgetc(file)) != EOF) {
		if (c == '\0') {
			arguments.push_back(current);
			current.clear();
		} else
			current += (char)c;
	}
	if (!current.empty())
		arguments.push_back(current);
	fclose(file);
	return arguments;
}

std::string executable_path()
{
	char buffer[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return std::string();
	buffer[length] = '\0';
	return buffer;
}

bool valid_signature(const char* signature)
{
	return signature != NULL && strncasecmp(signature, "application/", 12) == 0 &&
	       strlen(signature) > 12 && strlen(signature) < (size_t)kMimeTypeLength &&
	       strchr(signature, '\n') == NULL;
}

uint32 read_launch_flags()
{
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return B_MULTIPLE_LAUNCH;
	size_t size = 0;
	const void* data = resources->LoadResource('APPF', "BEOS:APP_FLAGS", &size);
	if (data == NULL || size < sizeof(uint32))
		return B_MULTIPLE_LAUNCH;
	uint32 flags;
	memcpy(&flags, data, sizeof(flags));
	return flags;
}

BMessage argv_message(const std::vector<std::string>& argv)
{
	BMessage message(B_ARGV_RECEIVED);
	message.AddInt32("argc", (int32)argv.size());
	for (const std::string& argument : argv)
		message.AddString("argv", argument.c_str());
	char cwd[PATH_MAX];
	if (getcwd(cwd, sizeof(cwd)) != NULL)
		message.AddString("cwd", cwd);
	return message;
}

// Ends a second instance with status 0. Nothing of the process's static
// state is torn down (other kits may have threads and displays half set up
// by now): output is flushed and the process ends at once.
[[noreturn]] void end_second_instance()
{
	fflush(NULL);
	_exit(0);
}

// A second start of a single or exclusive launch application: the running
// instance gets our arguments (or is asked to show itself) and we end.
void hand_off_and_exit(const std::string& key, const std::vector<std::string>& argv)
{
	bigtime_t deadline = system_time() + kHandOffWait;
	do {
		for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
			if (entry.lockKey != key || entry.team == current_team())
				continue;
			MessageAddress target;
			target.team = entry.team;
			target.port = entry.port;
			target.token = -2;
			target.preferred = true;
			BMessage message = argv.size() > 1 ? argv_message(argv) : BMessage(B_SILENT_RELAUNCH);
			BPrivate::send_message(target, message, NULL, B_INFINITE_TIMEOUT);
			end_second_instance();
		}
		snooze(20000);
	} while (system_time() < deadline);
	fprintf(stderr, "beapi: another instance is starting but could not be reached\n");
	end_second_instance();
}

void leave_roster_at_exit()
{
	BPrivate::leave_runtime_dir();
}

// Ends a start that failed with status 1, leaving the runtime folder as it
// was; as for a second instance, no static state is torn down.
[[noreturn]] void end_failed_start()
{
	BPrivate::release_launch_lock();
	BPrivate::stop_listener();
	fflush(NULL);
	_exit(1);
}

// The line above this one (from the step that failed) says what and where;
// this says which kind of failure it was.
const char* startup_failure(status_t status)
{
	switch (status) {
	case B_NOT_ALLOWED:
		return "the runtime folder is refused";
	case B_NAME_TOO_LONG:
		return "a path in the runtime folder is too long";
	case B_PERMISSION_DENIED:
		return "permission denied";
	case B_NOT_A_DIRECTORY:
		return "a folder of the runtime folder is not a folder";
	case B_ENTRY_NOT_FOUND:
		return "a file or folder is missing";
	case B_NO_MORE_PORTS:
		return "cannot listen for messages";
	case B_IO_ERROR:
		return "input/output error";
	case B_NO_MEMORY:
		return "out of memory";
	case B_BAD_VALUE:
		return "bad signature";
	default:
		return "unexpected error";
	}
}

void reply_not_understood(BMessage* message, status_t error, const std::string& text)
{
	BPrivate::reply_not_understood(message, error, text.c_str());
}

} // namespace

BApplication::BApplication(const char* signature)
    : BLooper(signature != NULL ? signature : "application"), fAppData(new Data)
{
	status_t status = _InitData(signature);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot start: %s (error 0x%08x)\n", program_invocation_short_name,
		        startup_failure(status), (unsigned)status);
		// With no error pointer to hand the failure back through, an
		// application that cannot register must not go on as if it had.
		end_failed_start();
	}
}

BApplication::BApplication(const char* signature, status_t* error)
    : BLooper(signature != NULL ? signature : "application"), fAppData(new Data)
{
	status_t status = _InitData(signature);
	if (error != NULL)
		*error = status;
}

status_t BApplication::_InitData(const char* signature)
{
	Data* d = fAppData;
	if (be_app != NULL) {
		fprintf(stderr, "BApplication: there is already an application object in this team\n");
		return d->initStatus = B_ERROR;
	}
	be_app = this;
	be_app_messenger = BMessenger(this);

	// The thread that makes the application runs it.
	fData->deleteOnQuit = false;
	fData->thread = BPrivate::current_thread();
	fData->port->SetReaderThread(fData->thread);
	BPrivate::set_looper_thread(this, fData->thread);

	if (!valid_signature(signature)) {
		fprintf(stderr,
		        "BApplication: bad signature \"%s\": it must begin with "
		        "\"application/\"\n",
		        signature != NULL ? signature : "(null)");
		return d->initStatus = B_BAD_VALUE;
	}
	d->signature = signature;
	d->argv = read_arguments();
	d->path = executable_path();
	d->flags = read_launch_flags();

	std::string key;
	status_t status = BPrivate::acquire_launch_lock(d->flags, signature, d->path, &key);
	if (status == B_ALREADY_RUNNING)
		hand_off_and_exit(key, d->argv);
	if (status != B_OK)
		return d->initStatus = status;
	// Before the team shows itself to others (its socket, its roster entry):
	// a signal from then on ends it as a quit request does, taking them
	// away, where the default action would leave them behind.
	BPrivate::install_quit_signals();

	// A program with windows has its display connected meanwhile.
	BPrivate::connect_display();

	// What teams that are gone left behind goes before we add our own.
	BPrivate::remove_stale_team_files();

	status = BPrivate::listen_for_other_teams();
	if (status != B_OK)
		return d->initStatus = status;

	BPrivate::RosterEntry entry;
	entry.team = current_team();
	entry.startTime = BPrivate::process_start_time(entry.team);
	entry.signature = d->signature;
	entry.flags = d->flags;
	entry.path = d->path;
	entry.port = fData->port->Id();
	entry.lockKey = key;
	status = BPrivate::register_app(entry);
	if (status != B_OK)
		return d->initStatus = status;
	d->registered = true;
	static bool sAtExit = false;
	if (!sAtExit) {
		atexit(leave_roster_at_exit);
		sAtExit = true;
	}

	// Our executable becomes the signature's app hint when it has none (or a
	// stale one).
	BPrivate::update_app_hint(d->signature.c_str(), d->path.c_str());

	return d->initStatus = B_OK;
}

namespace {

// Locks a window taken from the window list, which may have quit and gone
// since the list was read. The window is found by its address alone: not even
// a non-virtual member is called on it until it is known to be alive and
// locked, so that it cannot go while it is used.
bool lock_window(BLooper* window)
{
	std::shared_ptr<BPrivate::LooperLock> lock = BPrivate::lock_for_looper(window);
	return lock != NULL && lock->Acquire(B_INFINITE_TIMEOUT) == B_OK;
}

} // namespace

BApplication::~BApplication()
{
	// Windows still open are closed now.
	for (const BPrivate::WindowEntry& entry : BPrivate::windows()) {
		if (lock_window(entry.looper))
			entry.looper->Quit();
	}
	fAppData->pulseRunner.reset();
	if (be_app == this) {
		if (fAppData->registered) {
			BPrivate::leave_runtime_dir();
		}
		be_app = NULL;
		be_app_messenger = BMessenger();
	}
	delete fAppData;
	fAppData = NULL;
}

thread_id BApplication::Run()
{
	if (fData->runCalled) {
		fprintf(stderr, "BApplication::Run(): already running\n");
		return fData->thread;
	}
	fData->runCalled = true;
	fData->thread = BPrivate::current_thread();
	fData->port->SetReaderThread(fData->thread);
	BPrivate::set_looper_thread(this, fData->thread);

	// The lock held since construction is let go: the loop takes it for each
	// message, and other threads may take it in between.
	fData->lock->ReleaseAll();

	if (fAppData->argv.size() > 1) {
		BMessage arguments = argv_message(fAppData->argv);
		PostMessage(&arguments);
	}
	PostMessage(B_READY_TO_RUN);
	BPrivate::set_app_loop_running(true);
	Loop();
	BPrivate::set_app_loop_running(false);
	if (BPrivate::display_was_lost()) {
		// The windows are gone with the display; the program cannot go on
		// as if it had quit on its own.
		fflush(NULL);
		exit(1);
	}
	return fData->thread;
}

void BApplication::Quit()
{
	if (!fData->runCalled || BPrivate::current_thread() == fData->thread) {
		// The loop ends after the message being handled (Run returns at
		// once when it has not begun).
		fData->terminating = true;
		return;
	}
	BMessage* quit = new BMessage(_QUIT_);
	if (fData->port->Write(quit) != B_OK)
		delete quit;
}

bool BApplication::QuitRequested()
{
	// Every window is asked first; only when all agree do they quit.
	std::vector<BPrivate::WindowEntry> windows = BPrivate::windows();
	for (const BPrivate::WindowEntry& entry : windows) {
		if (!lock_window(entry.looper))
			continue;
		bool agrees = entry.looper->QuitRequested();
		entry.looper->Unlock();
		if (!agrees)
			return false;
	}
	for (const BPrivate::WindowEntry& entry : windows) {
		if (lock_window(entry.looper))
			entry.looper->Quit();
	}
	return true;
}

void BApplication::ReadyToRun() {}

void BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/) {}

void BApplication::AppActivated(bool /*active*/) {}

void BApplication::RefsReceived(BMessage* /*message*/) {}

void BApplication::AboutRequested() {}

void BApplication::Pulse() {}

void BApplication::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_COUNT_PROPERTIES:
	case B_GET_PROPERTY: {
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
		    form != B_DIRECT_SPECIFIER)
			break;
		BMessage reply(B_REPLY);
		if (message->what == B_COUNT_PROPERTIES && strcmp(property, "Window") == 0) {
			reply.AddInt32("result", CountWindows());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		if (message->what == B_GET_PROPERTY && strcmp(property, "Name") == 0) {
			reply.AddString("result", Name());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		if (message->what == B_COUNT_PROPERTIES && strcmp(property, "Looper") == 0) {
			reply.AddInt32("result", CountLoopers());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		bool windows = strcmp(property, "Windows") == 0;
		if (message->what == B_GET_PROPERTY && (windows || strcmp(property, "Loopers") == 0)) {
			if (windows) {
				for (const BPrivate::WindowEntry& entry : BPrivate::windows())
					reply.AddMessenger("result", BMessenger(entry.looper));
			} else {
				for (const BPrivate::LooperEntry& entry : BPrivate::loopers())
					reply.AddMessenger("result", BMessenger(entry.looper));
			}
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		break;
	}
	}
	BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}
	switch (message->what) {
	case B_ARGV_RECEIVED: {
		int32 argc = 0;
		type_code type;
		if (message->GetInfo("argv", &type, &argc) != B_OK || argc <= 0)
			break;
		std::vector<char*> argv;
		for (int32 i = 0; i < argc; i++) {
			const char* argument = NULL;
			if (message->FindString("argv", i, &argument) != B_OK)
				break;
			argv.push_back(strdup(argument));
		}
		argv.push_back(NULL);
		ArgvReceived((int32)argv.size() - 1, argv.data());
		for (char* argument : argv)
			free(argument);
		break;
	}
	case B_READY_TO_RUN:
		if (!fAppData->readyToRunCalled) {
			fAppData->readyToRunCalled = true;
			ReadyToRun();
		}
		break;
	case B_REFS_RECEIVED:
		RefsReceived(message);
		break;
	case B_ABOUT_REQUESTED:
		AboutRequested();
		break;
	case B_PULSE:
		Pulse();
		break;
	case B_APP_ACTIVATED: {
		bool active;
		if (message->FindBool("active", &active) != B_OK)
			active = true;
		AppActivated(active);
		break;
	}
	case B_SILENT_RELAUNCH:
		// Someone started us again: we are already here.
		AppActivated(true);
		break;
	case BPrivate::kDisplayLost: {
		const char* display = "";
		message->FindString("display", &display);
		fprintf(stderr, "%s: lost the connection to the X server%s%s; quitting\n",
		        program_invocation_short_name, display[0] != '\0' ? " " : "", display);
		// Nobody is asked: there is no screen left to answer on.
		for (const BPrivate::WindowEntry& entry : BPrivate::windows()) {
			if (lock_window(entry.looper))
				entry.looper->Quit();
		}
		Quit();
		break;
	}
	case _SHOW_DRAG_HANDLES_:
		// Handles were turned on or off for every application: each window
		// redraws its own.
		for (const BPrivate::WindowEntry& entry : BPrivate::windows())
			BMessenger(entry.looper).SendMessage(message, (BHandler*)NULL, 0);
		break;
	case B_QUIT_REQUESTED: {
		bool quit = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", quit);
			message->SendReply(&reply);
		}
		if (quit)
			Quit();
		break;
	}
	default:
		BLooper::DispatchMessage(message, handler);
		break;
	}
}

BHandler* BApplication::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                         int32 form, const char* property)
{
	BPropertyInfo info(sApplicationProperties);
	uint32 action = 0;
	if (info.FindMatch(message, index, specifier, form, property, &action) < 0)
		return BLooper::ResolveSpecifier(message, index, specifier, form, property);
	if (action == kOwnProperty)
		return this;

	// A window or a looper: the request goes on to it, with the duty to answer.
	BLooper* looper = NULL;
	const char* name = NULL;
	int32 at = -1;
	if (form == B_NAME_SPECIFIER)
		specifier->FindString("name", &name);
	else if (specifier->FindInt32(form == B_ID_SPECIFIER ? "id" : "index", &at) != B_OK)
		at = -1;
	if (action == kWindowByIndex || action == kWindowByName) {
		std::vector<BPrivate::WindowEntry> windows = BPrivate::windows();
		if (action == kWindowByName) {
			for (const BPrivate::WindowEntry& entry : windows) {
				const char* title = BPrivate::window_title(entry.window);
				if (name != NULL && title != NULL && strcmp(title, name) == 0) {
					looper = entry.looper;
					break;
				}
			}
			if (looper == NULL) {
				reply_not_understood(message, B_NAME_NOT_FOUND,
				                     std::string("No window titled \"") +
				                         (name != NULL ? name : "") + "\"");
				return NULL;
			}
		} else {
			if (form == B_REVERSE_INDEX_SPECIFIER)
				at = (int32)windows.size() - at;
			if (at < 0 || at >= (int32)windows.size()) {
				reply_not_understood(message, B_BAD_INDEX, "Window index out of range");
				return NULL;
			}
			looper = windows[at].looper;
		}
	} else {
		std::vector<BPrivate::LooperEntry> loopers = BPrivate::loopers();
		if (action == kLooperByIndex) {
			if (form == B_REVERSE_INDEX_SPECIFIER)
				at = (int32)loopers.size() - at;
			if (at >= 0 && at < (int32)loopers.size())
				looper = loopers[at].looper;
		} else {
			// By name, or by the id of the looper's thread.
			for (const BPrivate::LooperEntry& entry : loopers) {
				const char* looperName = entry.looper->Name();
				if (action == kLooperById
				        ? entry.thread >= 0 && entry.thread == at
				        : name != NULL && looperName != NULL && strcmp(looperName, name) == 0) {
					looper = entry.looper;
					break;
				}
			}
		}
		if (looper == NULL) {
			reply_not_understood(message, action == kLooperByName ? B_NAME_NOT_FOUND : B_BAD_INDEX,
			                     "No such looper");
			return NULL;
		}
		if (looper == this) {
			message->PopSpecifier();
			return this;
		}
	}
	message->PopSpecifier();
	MessageAddress target;
	target.team = current_team();
	target.port = BLooper::Private(looper).PortId();
	target.token = BHandler::Private(looper).Token();
	target.preferred = false;
	status_t status = BPrivate::forward_message(message, target);
	if (status != B_OK)
		reply_not_understood(message, status, "The looper is gone");
	return NULL;
}

int32 BApplication::CountLoopers()
{
	return (int32)BPrivate::loopers().size();
}

BLooper* BApplication::LooperAt(int32 index)
{
	std::vector<BPrivate::LooperEntry> loopers = BPrivate::loopers();
	if (index < 0 || index >= (int32)loopers.size())
		return NULL;
	return loopers[index].looper;
}

status_t BApplication::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, "suite/vnd.Be-application", sApplicationProperties);
	return status == B_OK ? BLooper::GetSupportedSuites(data) : status;
}

void BApplication::SetPulseRate(bigtime_t rate)
{
	fAppData->pulseRate = rate;
	fAppData->pulseRunner.reset();
	if (rate > 0) {
		BMessage pulse(B_PULSE);
		fAppData->pulseRunner.reset(new BMessageRunner(be_app_messenger, &pulse, rate));
	}
}

status_t BApplication::InitCheck() const
{
	return fAppData->initStatus;
}

const char* BApplication::Signature() const
{
	return fAppData->signature.c_str();
}

uint32 BApplication::LaunchFlags() const
{
	return fAppData->flags;
}

bool BApplication::IsLaunching() const
{
	return !fAppData->readyToRunCalled;
}

BWindow* BApplication::WindowAt(int32 index) const
{
	return BPrivate::window_at(index);
}

int32 BApplication::CountWindows() const
{
	return BPrivate::count_windows();
}

// #pragma mark - cursors

void BApplication::SetCursor(const void* cursor)
{
	BPrivate::set_cursor(cursor);
}

void BApplication::SetCursor(const BCursor* cursor, bool /*sync*/)
{
	// The display is told at once, so there is nothing to wait for.
	if (cursor == NULL || cursor->fDefault)
		BPrivate::set_cursor(NULL);
	else
		BPrivate::set_cursor(cursor->fData);
}

void BApplication::HideCursor()
{
	BPrivate::set_cursor_hidden(true);
}

void BApplication::ShowCursor()
{
	BPrivate::set_cursor_hidden(false);
}

void BApplication::ObscureCursor()
{
	BPrivate::obscure_cursor();
}

bool BApplication::IsCursorHidden() const
{
	return BPrivate::current_cursor().hidden;
}

// An arrow with its hot spot at the tip, and a text beam.
const unsigned char B_HAND_CURSOR[] = {
    0x10, 0x01, 0x00, 0x00, 0x80, 0x00, 0xc0, 0x00, 0xa0, 0x00, 0x90, 0x00, 0x88, 0x00,
    0x84, 0x00, 0x82, 0x00, 0x81, 0x00, 0x87, 0x80, 0x92, 0x00, 0xa9, 0x00, 0xc9, 0x00,
    0x04, 0x80, 0x04, 0x80, 0x03, 0x00, 0x00, 0x00, 0x80, 0x00, 0xc0, 0x00, 0xe0, 0x00,
    0xf0, 0x00, 0xf8, 0x00, 0xfc, 0x00, 0xfe, 0x00, 0xff, 0x00, 0xff, 0x80, 0xfe, 0x00,
    0xff, 0x00, 0xff, 0x00, 0x07, 0x80, 0x07, 0x80, 0x03, 0x00, 0x00, 0x00,
};

const unsigned char B_I_BEAM_CURSOR[] = {
    0x10, 0x01, 0x07, 0x07, 0x00, 0x00, 0x0e, 0xe0, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x0e, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x0f, 0xe0, 0x01, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0f, 0xe0, 0x00, 0x00,
};

status_t BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	return be_roster->GetRunningAppInfo(current_team(), info);
}
