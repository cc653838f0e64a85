// Watches a folder of notes in the home folder and keeps a live query on
// them, as a program of the platform would: it makes a note, hears of it
// from the node monitor and from the query, removes it, hears of that too,
// then quits. Its exit status says whether everything was heard.
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FindDirectory.h>
#include <NodeMonitor.h>
#include <Path.h>
#include <Query.h>
#include <Volume.h>
#include <posix/stdio.h>
#include <posix/string.h>

const char* kSignature = "application/x-vnd.sample-NoteWatcher";

class NoteWatcher : public BApplication {
public:
	NoteWatcher();

	virtual void ReadyToRun();
	virtual void MessageReceived(BMessage* message);

	bool Succeeded() const { return fHeard == 4; }

private:
	void Heard(const char* what);

	BDirectory fFolder;
	BQuery fQuery;
	int32 fHeard;
};

NoteWatcher::NoteWatcher() : BApplication(kSignature), fHeard(0) {}

void NoteWatcher::ReadyToRun()
{
	BPath path;
	if (find_directory(B_USER_DIRECTORY, &path) != B_OK) {
		fprintf(stderr, "no home folder\n");
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	path.Append("notes");
	create_directory(path.Path(), 0755);
	fFolder.SetTo(path.Path());
	// A note left by an earlier run that was cut short.
	BEntry(&fFolder, "shopping.note").Remove();

	node_ref folder;
	fFolder.GetNodeRef(&folder);
	watch_node(&folder, B_WATCH_DIRECTORY, be_app_messenger);

	BVolume volume(folder.device);
	fQuery.SetVolume(&volume);
	fQuery.PushAttr("name");
	fQuery.PushString(".note");
	fQuery.PushOp(B_ENDS_WITH);
	fQuery.SetTarget(be_app_messenger);
	if (fQuery.Fetch() != B_OK) {
		fprintf(stderr, "the query could not be fetched\n");
		PostMessage(B_QUIT_REQUESTED);
		return;
	}

	BFile note;
	fFolder.CreateFile("shopping.note", &note);
	note.Write("milk\n", 5);
}

void NoteWatcher::MessageReceived(BMessage* message)
{
	int32 opcode;
	switch (message->what) {
	case B_NODE_MONITOR:
		if (message->FindInt32("opcode", &opcode) != B_OK)
			break;
		if (opcode == B_ENTRY_CREATED)
			Heard("the folder has a new entry");
		else if (opcode == B_ENTRY_REMOVED)
			Heard("the folder lost an entry");
		break;
	case B_QUERY_UPDATE:
		if (message->FindInt32("opcode", &opcode) != B_OK)
			break;
		if (opcode == B_ENTRY_CREATED) {
			Heard("the query has a new note");
			// Both have told of it: take it away again.
			BEntry entry(&fFolder, "shopping.note");
			entry.Remove();
		} else if (opcode == B_ENTRY_REMOVED)
			Heard("the query lost a note");
		break;
	default:
		BApplication::MessageReceived(message);
	}
}

void NoteWatcher::Heard(const char* what)
{
	printf("%s\n", what);
	if (++fHeard == 4) {
		stop_watching(be_app_messenger);
		PostMessage(B_QUIT_REQUESTED);
	}
}

int main()
{
	NoteWatcher* app = new NoteWatcher;
	app->Run();
	const bool succeeded = app->Succeeded();
	delete app;
	return succeeded ? 0 : 1;
}
