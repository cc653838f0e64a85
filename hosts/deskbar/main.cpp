// kesto-deskbar: holds the Deskbar's tray shelf and answers BDeskbar.

#include "CommandLine.h"
#include "DeskbarHost.h"

#include <stdio.h>

namespace {

void usage(FILE* out)
{
	fprintf(out,
	        "usage: kesto-deskbar\n"
	        "       kesto-deskbar --help | --version\n"
	        "kesto-deskbar is a stand-in for the Deskbar's tray shelf: it holds\n"
	        "replicants on a shelf, answers the shelf's scripting requests and the\n"
	        "Deskbar's item requests, for kestovar and other programs that use them.\n"
	        "  Runs the Deskbar shelf host (%s): window \"Deskbar\", view\n"
	        "  \"Status\", its shelf kept in $BEAPI_SETTINGS_DIR/shelves/Deskbar, its\n"
	        "  place on the screen in $BEAPI_SETTINGS_DIR/Deskbar_settings.\n"
	        "  --help     print this and exit\n"
	        "  --version  print the version and exit\n",
	        B_DESKBAR_SIGNATURE);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc > 1) {
		int status = kesto::standard_option(argv[1], "kesto-deskbar", usage);
		return status >= 0 ? status : kesto::unknown_option(argv[1], "kesto-deskbar", usage);
	}
	DeskbarHost app;
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "kesto-deskbar: cannot start (error 0x%08x)\n", (unsigned)app.InitCheck());
		return 1;
	}
	if (!app.HasShelf())
		return 1;
	app.Run();
	return 0;
}
