// Feeds arbitrary bytes to the resource reader: as a whole file (any
// container, ELF included) and as a bare block. Whatever it accepts must
// write back and read again to the same resources, and an ELF file
// rewritten with them must read back with as many.

#include "storage/private/ResourceFormat.h"

#include "PefImage.h"
#include "SeedOption.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;

namespace {

// PEF containers with a block after them, in both orders and behind a
// PowerPC resource file header.
int write_seeds(const char* folder)
{
	std::vector<RF::ResourceItem> items(2);
	items[0].type = 'MIMS';
	items[0].id = 1;
	items[0].name = "BEOS:APP_SIG";
	items[0].data = {'a', '/', 'b', 0};
	items[1].type = 'APPF';
	items[1].id = 1;
	items[1].name = "BEOS:APP_FLAGS";
	items[1].data = {0, 0, 0, 1};
	for (int variant = 0; variant < 3; variant++) {
		std::vector<uint8_t> file = pef_image::sample();
		while (file.size() % 32 != 0)
			file.push_back(0);
		if (variant == 2) {
			const char header[40] = "Joy!resf";
			file.insert(file.end(), header, header + 40);
		}
		std::vector<uint8> block;
		if (RF::build_block(items, &block, variant != 1) != B_OK)
			return 1;
		file.insert(file.end(), block.begin(), block.end());
		if (!write_seed_file(folder, "pef" + std::to_string(variant), file.data(), file.size()))
			return 1;
	}
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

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
