// kesto-deskbar: holds the Deskbar's tray shelf and answers BDeskbar.

#include "DeskbarHost.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
			printf("usage: kesto-deskbar\n"
			       "  Runs the Deskbar shelf host (%s): window \"Deskbar\", view\n"
			       "  \"Status\", its shelf kept in $BEAPI_SETTINGS_DIR/shelves/Deskbar.\n",
			       B_DESKBAR_SIGNATURE);
			return 0;
		}
		fprintf(stderr, "kesto-deskbar: unknown option %s (try --help)\n", argv[i]);
		return 2;
	}
	DeskbarHost app;
	if (app.InitCheck() != B_OK) {
		fprintf(stderr, "kesto-deskbar: cannot start (error 0x%08x)\n", (unsigned)app.InitCheck());
		return 1;
	}
	app.Run();
	return 0;
}
