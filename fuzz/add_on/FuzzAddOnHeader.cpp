// Feeds any bytes, as a file, to the reading of an add-on's ELF headers that
// decides whether it must be loaded from a copy with its PIE flag cleared.
// What it finds lies inside the file.

#include <SupportDefs.h>

#include "support/private/AddOnImages.h"

#include <elf.h>
#include <link.h>
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	int fd = memfd_create("fuzz-add-on", MFD_CLOEXEC);
	if (fd < 0)
		return 0;
	if (size > 0 && write(fd, data, size) != (ssize_t)size) {
		close(fd);
		return 0;
	}
	off_t offset = 0;
	uint64 flags = 0;
	status_t status = BPrivate::find_pie_flag(fd, &offset, &flags);
	if (status == B_OK && offset != 0) {
		if (offset < 0 || (uint64_t)offset + sizeof(ElfW(Dyn)) > size || (flags & DF_1_PIE) == 0)
			__builtin_trap();
	}
	close(fd);
	return 0;
}
