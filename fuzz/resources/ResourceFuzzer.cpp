// Feeds arbitrary bytes to the resource reader: as a whole file (any
// container, ELF included) and as a bare block. Whatever it accepts must
// write back and read again to the same resources, and an ELF file
// rewritten with them must read back with as many.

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
			// An ELF file given its resources again reads back the same.
			std::vector<uint8> file;
			if (location.container == RF::kElfFile &&
			    RF::build_elf_file(source, block, &file) == B_OK) {
				RF::MemorySource rewritten(file.data(), file.size());
				std::vector<RF::ResourceItem> read;
				if (RF::read_resources(rewritten, NULL, &read) != B_OK ||
				    read.size() != items.size())
					abort();
			}
		}
	}
	std::vector<RF::ResourceItem> bare;
	RF::parse_block(data, size, &bare);
	return 0;
}
