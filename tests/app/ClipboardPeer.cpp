// Another team for the clipboard tests, without an application object:
//   clipboard_peer commit NAME TEXT   puts TEXT as text/plain and commits
//   clipboard_peer read NAME          prints the text/plain it holds
// and, as an application connected to the X server of DISPLAY, on the
// system clipboard:
//   clipboard_peer x-commit TEXT      commits TEXT, prints "committed", and
//                                     stays until it is killed
//   clipboard_peer x-read             prints the text it holds
#include <Application.h>
#include <Clipboard.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int RunConnected(int argc, char** argv)
{
	BApplication app("application/x-vnd.kesto-clipboard-peer");
	// The first window waits for the connection to the X server.
	BWindow* window = new BWindow(BRect(0, 0, 10, 10), "peer", B_TITLED_WINDOW, 0);
	(void)window;
	if (!be_clipboard->Lock())
		return 1;
	if (strcmp(argv[1], "x-commit") == 0 && argc == 3) {
		be_clipboard->Clear();
		be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, argv[2], strlen(argv[2]));
		status_t status = be_clipboard->Commit();
		be_clipboard->Unlock();
		if (status != B_OK)
			return 1;
		printf("committed\n");
		fflush(stdout);
		while (true)
			pause();
	}
	const char* text = NULL;
	ssize_t size = 0;
	status_t status =
	    be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, (const void**)&text, &size);
	if (status == B_OK)
		printf("%.*s\n", (int)size, text);
	fflush(stdout);
	be_clipboard->Unlock();
	_exit(status == B_OK ? 0 : 1);
}

int main(int argc, char** argv)
{
	if (argc >= 2 && strncmp(argv[1], "x-", 2) == 0)
		return RunConnected(argc, argv);
	if (argc < 3)
		return 2;
	BClipboard clipboard(argv[2]);
	if (!clipboard.Lock())
		return 1;
	int result = 0;
	if (strcmp(argv[1], "commit") == 0 && argc == 4) {
		clipboard.Clear();
		clipboard.Data()->AddData("text/plain", B_MIME_TYPE, argv[3], strlen(argv[3]));
		result = clipboard.Commit() == B_OK ? 0 : 1;
	} else if (strcmp(argv[1], "read") == 0) {
		const char* text = NULL;
		ssize_t size = 0;
		if (clipboard.Data()->FindData("text/plain", B_MIME_TYPE, (const void**)&text, &size) ==
		    B_OK)
			printf("%.*s\n", (int)size, text);
		else
			result = 1;
	} else {
		result = 2;
	}
	clipboard.Unlock();
	return result;
}
