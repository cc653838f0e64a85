// A stand-in shelf host for the faults a real host never shows, run as its
// own process under a host's signature:
//   inventory-scripted-peer <signature> <mode>
// It hands out a messenger to its scripted shelf for any window and view.
// Modes:
//   id-gap             replicants 10 "first", 11 "second", 12 "third"; the
//                      "ID" request at index 1 fails
//   delete-no-error    replicant 10 "first"; deletion answered without "error"
//   unnamed            replicants 10 "first", 11 without a name, 12 "third"
//   messenger-no-result  the "Messenger" request answered without a messenger

#include <stdio.h>
#include <string.h>

#include <Application.h>

#include "ScriptedShelf.h"

namespace {

class PeerApp : public BApplication {
public:
	PeerApp(const char* signature, ScriptedShelf* shelf) : BApplication(signature), fShelf(shelf)
	{
		AddHandler(fShelf);
	}

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		if (strcmp(property, "Window") == 0) {
			message->PopSpecifier();
			return fShelf;
		}
		return BApplication::ResolveSpecifier(message, index, specifier, form, property);
	}

private:
	ScriptedShelf* fShelf;
};

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: %s <signature> <mode>\n", argv[0]);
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
	} else if (strcmp(argv[2], "messenger-no-result") == 0) {
		faults.messengerWithoutResult = true;
	} else {
		fprintf(stderr, "%s: unknown mode '%s'\n", argv[0], argv[2]);
		return 2;
	}
	shelf->SetFaults(faults);

	PeerApp app(argv[1], shelf);
	app.Run();
	return 0;
}
