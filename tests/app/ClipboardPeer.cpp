// Another team for the clipboard tests, without an application object:
//   clipboard_peer commit NAME TEXT   puts TEXT as text/plain and commits
//   clipboard_peer read NAME          prints the text/plain it holds
#include <Clipboard.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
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
