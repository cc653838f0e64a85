// kesto-tracker: holds the Desktop shelf, as the Tracker does, for
// applications that script it.

#include "TrackerHost.h"

#include <stdio.h>
#include <string.h>

namespace {

void usage(FILE* out)
{
	fprintf(out,
	        "usage: kesto-tracker [--short-title | --full-title]\n"
	        "  Runs the Desktop shelf host (%s): window \"%s\" (or \"%s\" with\n"
	        "  --short-title), view \"PoseView\", its shelf kept in\n"
	        "  $BEAPI_SETTINGS_DIR/shelves/Desktop. Started again while running, it\n"
	        "  retitles the running Desktop and exits.\n",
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
		else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
			usage(stdout);
			return 0;
		} else {
			fprintf(stderr, "kesto-tracker: unknown option %s\n", argv[i]);
			usage(stderr);
			return 2;
		}
	}
	TrackerHost app(shortTitle);
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "kesto-tracker: cannot start (error 0x%08x)\n", (unsigned)app.InitCheck());
		return 1;
	}
	app.Run();
	return 0;
}
