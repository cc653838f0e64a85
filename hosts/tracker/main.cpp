// kesto-tracker: holds the Desktop shelf, as the Tracker does, for
// applications that script it.

#include "CommandLine.h"
#include "TrackerHost.h"

#include <stdio.h>
#include <string.h>

namespace {

void usage(FILE* out)
{
	fprintf(out,
	        "usage: kesto-tracker [--short-title | --full-title]\n"
	        "       kesto-tracker --help | --version\n"
	        "kesto-tracker is a stand-in for the Desktop shelf of the Tracker: it holds\n"
	        "replicants on a shelf and answers the shelf's scripting requests, for\n"
	        "kestovar and other programs that script it.\n"
	        "  Runs the Desktop shelf host (%s): window \"%s\" (or \"%s\" with\n"
	        "  --short-title), view \"PoseView\", its shelf kept in\n"
	        "  $BEAPI_SETTINGS_DIR/shelves/Desktop. Started again while running, it\n"
	        "  retitles the running Desktop and exits.\n"
	        "  --help     print this and exit\n"
	        "  --version  print the version and exit\n",
	        TRACKER_SIGNATURE, DESKTOP_FULL_TITLE, DESKTOP_SHORT_TITLE);
}

} // namespace

int main(int argc, char** argv)
{
	bool shortTitle = false;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--short-title") == 0)
			shortTitle = true;
		else if (strcmp(argv[i], "--full-title") == 0)
			shortTitle = false;
		else {
			int status = kesto::standard_option(argv[i], "kesto-tracker", usage);
			return status >= 0 ? status : kesto::unknown_option(argv[i], "kesto-tracker", usage);
		}
	}
	TrackerHost app(shortTitle);
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "kesto-tracker: cannot start (error 0x%08x)\n", (unsigned)app.InitCheck());
		return 1;
	}
	if (!app.HasShelf())
		return 1;
	app.Run();
	return 0;
}
