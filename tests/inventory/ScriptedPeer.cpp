// A stand-in shelf host for the faults a real host never shows, run as its
// own process under a host's signature:
//   inventory-scripted-peer <signature> <mode> [--short-title]
// Like the real host it keeps its shelf in a view of a window, the Tracker's
// "PoseView" in "/boot/home/Desktop" ("Desktop" with --short-title) or the
// Deskbar's "Status" in "Deskbar", and the platform resolves the window, view
// and shelf specifiers of a request, so that it refuses what a real host refuses.
// Modes:
//   id-gap             replicants 10 "first", 11 "second", 12 "third"; the
//                      "ID" request at index 1 fails
//   delete-no-error    replicant 10 "first"; deletion answered without "error"
//   unnamed            replicants 10 "first", 11 without a name, 12 "third"
//   messenger-no-result  the "Messenger" request answered without a messenger
//   three              replicants 10 "first", 11 "second", 12 "third"
//   endless            a replicant at every index, a shelf that never ends

#include <stdio.h>
#include <string.h>

#include <Application.h>
#include <View.h>
#include <Window.h>

#include "ScriptedShelf.h"
#include "interface/private/ViewPrivate.h"

namespace {

// The window that carries the shelf, as a shelf host's does: the view's
// "Shelf" property leads to the scripted shelf.
BWindow* shelf_window(const char* title, const char* viewName, ScriptedShelf* shelf)
{
	BWindow* window =
	    new BWindow(BRect(0, 0, 199, 99), title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	BView* view = new BView(window->Bounds(), viewName, B_FOLLOW_ALL_SIDES, 0);
	BView::Private(view).SetShelf(shelf);
	window->AddChild(view);
	return window;
}

} // namespace

int main(int argc, char** argv)
{
	bool shortTitle = argc == 4 && strcmp(argv[3], "--short-title") == 0;
	if (argc != 3 && !shortTitle) {
		fprintf(stderr, "usage: %s <signature> <mode> [--short-title]\n", argv[0]);
		return 2;
	}

	ScriptedShelf* shelf = new ScriptedShelf();
	ScriptedShelf::Faults faults;
	if (strcmp(argv[2], "id-gap") == 0) {
		shelf->SetReplicants({{10, "first", NULL}, {11, "second", NULL}, {12, "third", NULL}});
		faults.idGapAt = 1;
	} else if (strcmp(argv[2], "delete-no-error") == 0) {
		shelf->SetReplicants({{10, "first", NULL}});
		faults.deleteWithoutError = true;
	} else if (strcmp(argv[2], "unnamed") == 0) {
		shelf->SetReplicants({{10, "first", NULL}, {11, NULL, NULL}, {12, "third", NULL}});
	} else if (strcmp(argv[2], "three") == 0) {
		shelf->SetReplicants({{10, "first", NULL}, {11, "second", NULL}, {12, "third", NULL}});
	} else if (strcmp(argv[2], "endless") == 0) {
		faults.endless = true;
	} else if (strcmp(argv[2], "messenger-no-result") == 0) {
		faults.messengerWithoutResult = true;
	} else {
		fprintf(stderr, "%s: unknown mode '%s'\n", argv[0], argv[2]);
		return 2;
	}
	shelf->SetFaults(faults);

	BApplication app(argv[1]);
	bool deskbar = strcmp(argv[1], "application/x-vnd.Be-TSKB") == 0;
	BWindow* window =
	    deskbar ? shelf_window("Deskbar", "Status", shelf)
	            : shelf_window(shortTitle ? "Desktop" : "/boot/home/Desktop", "PoseView", shelf);
	window->Show();
	app.Run();
	return 0;
}
