// BRoster's finding and launching of applications, and broadcasting.
#include <Roster.h>

#include <AppDefs.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>

#include "app/private/AppRoster.h"
#include "app/private/RecentItems.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// How long a launched application has to show up in the roster before the
// launch is given up on.
const bigtime_t kRegisterTimeout = 30000000;

bool is_executable(const char* path)
{
	struct stat info;
	return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

// The live entry of an application running from that file.
bool running_from(const std::string& path, BPrivate::RosterEntry* found)
{
	struct stat wanted;
	if (stat(path.c_str(), &wanted) != 0)
		return false;
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		struct stat info;
		if (stat(entry.path.c_str(), &info) == 0 && info.st_dev == wanted.st_dev &&
		    info.st_ino == wanted.st_ino) {
			*found = entry;
			return true;
		}
	}
	return false;
}

status_t deliver(team_id team, const std::vector<const BMessage*>& messages)
{
	BMessenger target(NULL, team);
	if (!target.IsValid())
		return B_BAD_TEAM_ID;
	for (const BMessage* message : messages) {
		BMessage copy(*message);
		status_t status = target.SendMessage(&copy, (BHandler*)NULL, kRegisterTimeout);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

// Starts the program as a process of its own, not a child of ours (an
// application outlives whoever launched it, and nobody waits for it here).
// Only calls that are safe between fork and exec happen in between.
status_t spawn_detached(const std::string& path, const std::vector<std::string>& arguments,
                        pid_t* started)
{
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(path.c_str()));
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	int pidPipe[2], execPipe[2];
	if (pipe2(pidPipe, O_CLOEXEC) != 0)
		return B_LAUNCH_FAILED;
	if (pipe2(execPipe, O_CLOEXEC) != 0) {
		close(pidPipe[0]);
		close(pidPipe[1]);
		return B_LAUNCH_FAILED;
	}
	pid_t child = fork();
	if (child == 0) {
		pid_t grandchild = fork();
		if (grandchild == 0) {
			execve(path.c_str(), argv.data(), environ);
			int error = errno;
			ssize_t ignored = write(execPipe[1], &error, sizeof(error));
			(void)ignored;
			_exit(127);
		}
		ssize_t ignored = write(pidPipe[1], &grandchild, sizeof(grandchild));
		(void)ignored;
		_exit(0);
	}
	close(pidPipe[1]);
	close(execPipe[1]);
	pid_t grandchild = -1;
	bool forked = child > 0;
	if (forked) {
		while (waitpid(child, NULL, 0) < 0 && errno == EINTR) {
		}
		if (read(pidPipe[0], &grandchild, sizeof(grandchild)) != (ssize_t)sizeof(grandchild))
			grandchild = -1;
	}
	// The exec pipe closes at a successful exec; an error number means none.
	int error = 0;
	bool execFailed = grandchild > 0 && read(execPipe[0], &error, sizeof(error)) > 0;
	close(pidPipe[0]);
	close(execPipe[0]);
	if (grandchild <= 0 || execFailed)
		return B_LAUNCH_FAILED;
	*started = grandchild;
	return B_OK;
}

// Waits for the new team to register; B_LAUNCH_FAILED when it ends first or
// takes too long (it is then left to run).
status_t wait_for_registration(pid_t team)
{
	bigtime_t deadline = system_time() + kRegisterTimeout;
	while (system_time() < deadline) {
		BPrivate::RosterEntry entry;
		if (BPrivate::find_team((team_id)team, &entry) == B_OK)
			return B_OK;
		if (BPrivate::process_start_time((team_id)team) == 0)
			return B_LAUNCH_FAILED;
		snooze(5000);
	}
	return B_LAUNCH_FAILED;
}

status_t launch_path(const std::string& path, const std::vector<std::string>& arguments,
                     const std::vector<const BMessage*>& messages, team_id* appTeam)
{
	if (appTeam != NULL)
		*appTeam = -1;
	if (!is_executable(path.c_str()))
		return B_LAUNCH_FAILED_EXECUTABLE;
	BPrivate::add_recent_app(path.c_str());
	BPrivate::RosterEntry running;
	if (running_from(path, &running) && (running.flags & B_LAUNCH_MASK) != B_MULTIPLE_LAUNCH) {
		if (appTeam != NULL)
			*appTeam = running.team;
		std::vector<const BMessage*> handed = messages;
		BMessage argv(B_ARGV_RECEIVED);
		if (!arguments.empty()) {
			argv.AddString("argv", path.c_str());
			for (const std::string& argument : arguments)
				argv.AddString("argv", argument.c_str());
			argv.AddInt32("argc", (int32)arguments.size() + 1);
			handed.push_back(&argv);
		}
		status_t status = deliver(running.team, handed);
		return status == B_OK ? (status_t)B_ALREADY_RUNNING : status;
	}

	pid_t child = -1;
	status_t spawned = spawn_detached(path, arguments, &child);
	if (spawned != B_OK)
		return spawned;
	if (appTeam != NULL)
		*appTeam = (team_id)child;
	if (messages.empty())
		return B_OK;
	status_t status = wait_for_registration(child);
	if (status != B_OK)
		return status;
	return deliver((team_id)child, messages);
}

status_t path_of(const entry_ref* ref, std::string* path)
{
	BPath resolved(ref);
	if (resolved.InitCheck() != B_OK)
		return B_ENTRY_NOT_FOUND;
	*path = resolved.Path();
	return B_OK;
}

std::vector<const BMessage*> messages_of(const BList* list)
{
	std::vector<const BMessage*> messages;
	if (list != NULL) {
		for (int32 i = 0; i < list->CountItems(); i++) {
			if (const BMessage* message = (const BMessage*)list->ItemAt(i))
				messages.push_back(message);
		}
	}
	return messages;
}

} // namespace

status_t BRoster::FindApp(const char* mimeType, entry_ref* app) const
{
	if (mimeType == NULL || app == NULL)
		return B_BAD_VALUE;
	BMimeType type(mimeType);
	if (type.InitCheck() != B_OK)
		return B_BAD_VALUE;
	// An application's own signature has the hint; a file type names its
	// preferred application, whose hint is looked up in turn.
	if (type.GetAppHint(app) == B_OK) {
		BPath path(app);
		if (path.InitCheck() == B_OK && is_executable(path.Path()))
			return B_OK;
	}
	char preferred[B_MIME_TYPE_LENGTH];
	if (type.GetPreferredApp(preferred) == B_OK && strcasecmp(preferred, mimeType) != 0)
		return FindApp(preferred, app);
	return B_LAUNCH_FAILED_APP_NOT_FOUND;
}

status_t BRoster::FindApp(entry_ref* ref, entry_ref* app) const
{
	if (ref == NULL || app == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = path_of(ref, &path);
	if (status != B_OK)
		return status;
	if (is_executable(path.c_str())) {
		*app = *ref;
		return B_OK;
	}
	BNode node(ref);
	BNodeInfo info(&node);
	char signature[B_MIME_TYPE_LENGTH];
	if (info.GetPreferredApp(signature) == B_OK && FindApp(signature, app) == B_OK)
		return B_OK;
	char type[B_MIME_TYPE_LENGTH];
	if (info.GetType(type) != B_OK)
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	status = FindApp(type, app);
	return status == B_OK ? B_OK : (status_t)B_LAUNCH_FAILED_NO_PREFERRED_APP;
}

status_t BRoster::Launch(const char* mimeType, BMessage* initialMessage, team_id* appTeam) const
{
	BList list;
	if (initialMessage != NULL)
		list.AddItem(initialMessage);
	return Launch(mimeType, &list, appTeam);
}

status_t BRoster::Launch(const char* mimeType, BList* messageList, team_id* appTeam) const
{
	entry_ref app;
	status_t status = FindApp(mimeType, &app);
	if (status != B_OK)
		return status;
	return Launch(&app, messageList, appTeam);
}

status_t BRoster::Launch(const char* mimeType, int argc, char** args, team_id* appTeam) const
{
	entry_ref app;
	status_t status = FindApp(mimeType, &app);
	if (status != B_OK)
		return status;
	return Launch(&app, argc, args, appTeam);
}

status_t BRoster::Launch(const entry_ref* ref, const BMessage* initialMessage,
                         team_id* appTeam) const
{
	BList list;
	if (initialMessage != NULL)
		list.AddItem(const_cast<BMessage*>(initialMessage));
	return Launch(ref, &list, appTeam);
}

status_t BRoster::Launch(const entry_ref* ref, const BList* messageList, team_id* appTeam) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	entry_ref app;
	status_t status = FindApp(const_cast<entry_ref*>(ref), &app);
	if (status != B_OK)
		return status;
	std::string path;
	if (path_of(&app, &path) != B_OK)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	std::vector<const BMessage*> messages = messages_of(messageList);
	// A document goes to its application as a refs message.
	BMessage refs(B_REFS_RECEIVED);
	if (app != *ref) {
		refs.AddRef("refs", ref);
		messages.push_back(&refs);
		AddToRecentDocuments(ref, NULL);
	}
	return launch_path(path, {}, messages, appTeam);
}

status_t BRoster::Launch(const entry_ref* ref, int argc, const char* const* args,
                         team_id* appTeam) const
{
	if (ref == NULL || argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	entry_ref app;
	status_t status = FindApp(const_cast<entry_ref*>(ref), &app);
	if (status != B_OK)
		return status;
	std::string path;
	if (path_of(&app, &path) != B_OK)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	std::vector<std::string> arguments;
	for (int i = 0; i < argc; i++)
		arguments.push_back(args[i] != NULL ? args[i] : "");
	std::vector<const BMessage*> messages;
	BMessage refs(B_REFS_RECEIVED);
	if (app != *ref) {
		refs.AddRef("refs", ref);
		messages.push_back(&refs);
	}
	return launch_path(path, arguments, messages, appTeam);
}

status_t BRoster::Broadcast(BMessage* message) const
{
	return Broadcast(message, be_app_messenger);
}

status_t BRoster::Broadcast(BMessage* message, BMessenger replyTo) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	// Each team is sent its copy without waiting: one that does not read
	// its messages holds nobody up.
	for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries()) {
		BMessenger target(NULL, entry.team);
		if (target.IsValid())
			target.SendMessage(message, replyTo, 0);
	}
	return B_OK;
}
