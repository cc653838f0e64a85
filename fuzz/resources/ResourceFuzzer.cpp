// Feeds arbitrary bytes to the resource reader: as a whole file (any
// container, ELF included) and as a bare block. Whatever it accepts must
// write back and read again to the same resources.

#include "storage/private/ResourceFormat.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace RF = BPrivate::ResourceFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	RF::MemorySource source(data, size);
	RF::Location location;
	std::vector<RF::ResourceItem> items;
	if (RF::read_resources(source, &location, &items) == B_OK) {
		std::vector<uint8> block;
		if (RF::build_block(items, &block) == B_OK) {
			std::vector<RF::ResourceItem> again;
			if (RF::parse_block(block.data(), block.size(), &again) != B_OK ||
			    again.size() != items.size())
				abort();
			for (size_t i = 0; i < items.size(); i++) {
				if (again[i].type != items[i].type || again[i].id != items[i].id ||
				    again[i].name != items[i].name || again[i].data != items[i].data)
					abort();
			}
		}
	}
	std::vector<RF::ResourceItem> bare;
	RF::parse_block(data, size, &bare);
	return 0;
}
