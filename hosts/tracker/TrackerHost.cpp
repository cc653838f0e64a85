#include "TrackerHost.h"

#include <Shelf.h>

#include "HostPaths.h"
#include "ShelfHostWindow.h"

#include <stdio.h>
#include <string.h>

#include <string>

TrackerHost::TrackerHost(bool shortTitle) : BApplication(TRACKER_SIGNATURE), fDesktop(NULL)
{
	if (InitCheck() != B_OK)
		return;
	std::string shelfFile = shelf_file_path("Desktop");
	if (!hold_shelf_file(&shelfFile))
		return;
	const char* title = shortTitle ? DESKTOP_SHORT_TITLE : DESKTOP_FULL_TITLE;
	fDesktop = new ShelfHostWindow(BRect(40, 40, 679, 519), title, "PoseView",
	                               ShelfHostView::kDesktopStyle, shelfFile.c_str());
	printf("kesto-tracker: window \"%s\", view \"PoseView\", shelf file %s, %d replicant(s)\n",
	       title, shelfFile.empty() ? "(none)" : shelfFile.c_str(),
	       (int)fDesktop->Shelf()->CountReplicants());
	fflush(stdout);
	fDesktop->Show();
}

TrackerHost::~TrackerHost() {}

void TrackerHost::ArgvReceived(int32 argc, char** argv)
{
	const char* title = NULL;
	for (int32 i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--short-title") == 0)
			title = DESKTOP_SHORT_TITLE;
		else if (strcmp(argv[i], "--full-title") == 0)
			title = DESKTOP_FULL_TITLE;
	}
	if (title == NULL || fDesktop == NULL || !fDesktop->Lock())
		return;
	fDesktop->SetTitle(title);
	fDesktop->Unlock();
}
