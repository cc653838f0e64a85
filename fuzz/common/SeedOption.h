#ifndef KESTO_FUZZ_SEED_OPTION_H
#define KESTO_FUZZ_SEED_OPTION_H

#include <string.h>

// The folder of "--write-seeds FOLDER" among a fuzz target's arguments: the
// build runs each target once that way to write its seeds. NULL when absent.
inline const char* seed_folder_option(int argc, char** argv)
{
	for (int i = 1; i + 1 < argc; i++) {
		if (strcmp(argv[i], "--write-seeds") == 0)
			return argv[i + 1];
	}
	return NULL;
}

#endif // KESTO_FUZZ_SEED_OPTION_H
