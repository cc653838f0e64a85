// Feeds any text to the MIME sniffer rule parser: the input up to its first
// NUL is the rule, what follows is data the rule, when it parses, is
// matched against. A parsed rule says its priority is within 0 and 1.

#include "storage/private/SnifferRule.h"

#include <string>

#include "SeedOption.h"
#include "TextThenData.h"

namespace {

const char* const kSeeds[] = {
    "1.0 ('GIF8')",           "0.5 [0:3] (\"abc\" | 'def')",
    "0.8 [4] (0x89504E47)",   "0.40 ('PK' & 0xFFFF)",
    "0.3 (-i \"<html\")",     "0.2 ([0:10] \"a\" | [20] \"b\") ('x')",
    ".5 (\"\\x00\\001\\n\")",
};

int write_seeds(const char* folder)
{
	return write_text_seeds(folder, "rule", kSeeds, "GIF89a abc <HTML> PK");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const TextThenData input(data, size);
	const std::string rule(input.text, input.textLength);

	BPrivate::SnifferRule parsed;
	std::string why;
	if (parsed.Parse(rule.c_str(), &why) != B_OK) {
		if (why.empty())
			__builtin_trap();
		return 0;
	}
	if (parsed.Priority() < 0 || parsed.Priority() > 1)
		__builtin_trap();
	parsed.Matches(input.data, input.dataLength);
	parsed.BytesNeeded();
	return 0;
}
