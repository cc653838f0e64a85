#ifndef _ROSTER_H
#define _ROSTER_H

#include <Entry.h>
#include <Messenger.h>
#include <Mime.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BList;
class BMessage;

// What StartWatching's watchers hear of, and the notices they get.
enum {
	B_REQUEST_LAUNCHED = 0x00000001,
	B_REQUEST_QUIT = 0x00000002,
	B_REQUEST_ACTIVATED = 0x00000004
};
enum { B_SOME_APP_LAUNCHED = 'BRAS', B_SOME_APP_QUIT = 'BRAQ', B_SOME_APP_ACTIVATED = 'BRAW' };

struct app_info {
	app_info();
	~app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

// The running applications, as the roster knows them.
class BRoster {
public:
	BRoster();
	~BRoster();

	bool IsRunning(const char* signature) const;
	bool IsRunning(entry_ref* ref) const;
	team_id TeamFor(const char* signature) const;
	team_id TeamFor(entry_ref* ref) const;
	// Team ids (as pointers-sized integers, the platform's habit).
	void GetAppList(BList* teamIDList) const;
	void GetAppList(const char* signature, BList* teamIDList) const;
	status_t GetAppInfo(const char* signature, app_info* info) const;
	status_t GetAppInfo(entry_ref* ref, app_info* info) const;
	status_t GetRunningAppInfo(team_id team, app_info* info) const;

	// The executable of an application signature, or of the preferred
	// application of a file type or of a file (which may itself be an
	// executable).
	status_t FindApp(const char* mimeType, entry_ref* app) const;
	status_t FindApp(entry_ref* ref, entry_ref* app) const;

	// Starts the application and hands it the messages (or the arguments)
	// once it runs; a document's application gets the document in
	// B_REFS_RECEIVED. An application that allows one instance and runs is
	// handed them instead: B_ALREADY_RUNNING, with its team in *appTeam.
	status_t Launch(const char* mimeType, BMessage* initialMessage = NULL,
	                team_id* appTeam = NULL) const;
	status_t Launch(const char* mimeType, BList* messageList, team_id* appTeam = NULL) const;
	status_t Launch(const char* mimeType, int argc, char** args, team_id* appTeam = NULL) const;
	status_t Launch(const entry_ref* ref, const BMessage* initialMessage = NULL,
	                team_id* appTeam = NULL) const;
	status_t Launch(const entry_ref* ref, const BList* messageList, team_id* appTeam = NULL) const;
	status_t Launch(const entry_ref* ref, int argc, const char* const* args,
	                team_id* appTeam = NULL) const;

	// The target hears, as B_SOME_APP_LAUNCHED and B_SOME_APP_QUIT (with
	// "be:signature", "be:team", "be:thread", "be:flags" and "be:ref"), of
	// every application that starts or ends, a crashed one included, and as
	// B_SOME_APP_ACTIVATED of each that the X window manager makes active
	// (asked for once this application is connected to an X server).
	status_t StartWatching(BMessenger target,
	                       uint32 eventMask = B_REQUEST_LAUNCHED | B_REQUEST_QUIT) const;
	status_t StopWatching(BMessenger target) const;

	// The application whose window is active, and making one's window
	// active: the X window manager's, so B_ERROR for an application that is
	// not connected to an X server. B_BAD_TEAM_ID for a team that is not a
	// running application, or has no window.
	status_t GetActiveAppInfo(app_info* info) const;
	status_t ActivateApp(team_id team) const;

	// Sends a copy of the message to every running application.
	status_t Broadcast(BMessage* message) const;
	status_t Broadcast(BMessage* message, BMessenger replyTo) const;

	// The documents, folders and applications opened last, newest first, as
	// "refs" in refList.
	void GetRecentDocuments(BMessage* refList, int32 maxCount, const char* fileType = NULL,
	                        const char* fileOpener = NULL) const;
	void GetRecentDocuments(BMessage* refList, int32 maxCount, const char* fileTypes[],
	                        int32 fileTypesCount, const char* fileOpener = NULL) const;
	void GetRecentFolders(BMessage* refList, int32 maxCount, const char* fileOpener = NULL) const;
	// The applications Launch() started.
	void GetRecentApps(BMessage* refList, int32 maxCount) const;
	void AddToRecentDocuments(const entry_ref* document, const char* appSignature = NULL) const;
	void AddToRecentFolders(const entry_ref* folder, const char* appSignature = NULL) const;
};

extern const BRoster* be_roster;

#endif // _ROSTER_H
