// Feeds arbitrary text to the resource definition compiler. It must answer
// with resources or an error, never crash; and what it compiles must come
// back the same through the decompiler.

#include "RdefCompiler.h"
#include "RdefDecompiler.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	rdef::Options options;
	options.maxBytes = 1024 * 1024;
	options.reader = [](const std::string&, const std::vector<std::string>&, std::string*,
	                    std::string*, std::string* why) {
		*why = "no files while fuzzing";
		return false;
	};
	rdef::RdefCompiler compiler(options);
	std::string error;
	if (!compiler.Compile("fuzz.rdef", std::string((const char*)data, size), &error))
		return 0;
	const std::vector<RF::ResourceItem>& items = compiler.Items();
	const std::string text = rdef::decompile(items, "fuzz");
	rdef::RdefCompiler again(options);
	if (!again.Compile("again.rdef", text, &error) || again.Items().size() != items.size())
		abort();
	for (size_t i = 0; i < items.size(); i++) {
		const RF::ResourceItem& a = items[i];
		const RF::ResourceItem& b = again.Items()[i];
		if (a.type != b.type || a.id != b.id || a.name != b.name || a.data != b.data)
			abort();
	}
	return 0;
}
