#ifndef KESTO_FUZZ_SEED_OPTION_H
#define KESTO_FUZZ_SEED_OPTION_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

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

// LLVMFuzzerInitialize's first step: run with --write-seeds FOLDER, the
// target writes its seeds there with write and exits with its answer (0 once
// they are written); otherwise nothing happens.
inline void write_seeds_if_asked(int argc, char** argv, int (*write)(const char* folder))
{
	if (const char* folder = seed_folder_option(argc, argv))
		exit(write(folder));
}

// One seed: size bytes in folder/name. False when the file cannot be made or
// written.
inline bool write_seed_file(const std::string& folder, const std::string& name, const void* bytes,
                            size_t size)
{
	FILE* file = fopen((folder + "/" + name).c_str(), "wb");
	if (file == NULL)
		return false;
	fwrite(bytes, 1, size, file);
	return fclose(file) == 0;
}

inline bool write_seed_file(const std::string& folder, const std::string& name,
                            const std::string& bytes)
{
	return write_seed_file(folder, name, bytes.data(), bytes.size());
}

// Text seeds, one a file: folder/stem0, folder/stem1... With a tail, each
// text is followed by its NUL and the tail, for the targets that read a text
// up to its NUL and data after it. 0 once every file is written.
template <size_t N>
int write_text_seeds(const char* folder, const char* stem, const char* const (&texts)[N],
                     const char* tail = NULL)
{
	for (size_t i = 0; i < N; i++) {
		std::string bytes(texts[i]);
		if (tail != NULL) {
			bytes += '\0';
			bytes += tail;
		}
		if (!write_seed_file(folder, stem + std::to_string(i), bytes))
			return 1;
	}
	return 0;
}

#endif // KESTO_FUZZ_SEED_OPTION_H
