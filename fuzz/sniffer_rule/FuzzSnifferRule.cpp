// Feeds any text to the MIME sniffer rule parser: the input up to its first
// NUL is the rule, what follows is data the rule, when it parses, is
// matched against. A parsed rule says its priority is within 0 and 1.

#include "storage/private/SnifferRule.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "SeedOption.h"

namespace {

const char* const kSeeds[] = {
    "1.0 ('GIF8')",           "0.5 [0:3] (\"abc\" | 'def')",
    "0.8 [4] (0x89504E47)",   "0.40 ('PK' & 0xFFFF)",
    "0.3 (-i \"<html\")",     "0.2 ([0:10] \"a\" | [20] \"b\") ('x')",
    ".5 (\"\\x00\\001\\n\")",
};

int write_seeds(const char* folder)
{
	for (size_t i = 0; i < sizeof(kSeeds) / sizeof(kSeeds[0]); i++) {
		const std::string path = std::string(folder) + "/rule" + std::to_string(i);
		FILE* file = fopen(path.c_str(), "wb");
		if (file == NULL)
			return 1;
		fwrite(kSeeds[i], 1, strlen(kSeeds[i]) + 1, file);
		fwrite("GIF89a abc <HTML> PK", 1, 20, file);
		fclose(file);
	}
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	if (const char* folder = seed_folder_option(*argc, *argv))
		exit(write_seeds(folder));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const uint8_t* end = (const uint8_t*)memchr(data, 0, size);
	const size_t ruleLength = end != NULL ? (size_t)(end - data) : size;
	const std::string rule((const char*)data, ruleLength);
	const uint8_t* rest = end != NULL ? end + 1 : data + size;
	const size_t restLength = (size_t)(data + size - rest);

	BPrivate::SnifferRule parsed;
	std::string why;
	if (parsed.Parse(rule.c_str(), &why) != B_OK) {
		if (why.empty())
			__builtin_trap();
		return 0;
	}
	if (parsed.Priority() < 0 || parsed.Priority() > 1)
		__builtin_trap();
	parsed.Matches(rest, restLength);
	parsed.BytesNeeded();
	return 0;
}
