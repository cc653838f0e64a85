// Feeds any text to the mount table reader behind BVolume: whatever it
// keeps is mounted at an absolute path, and no device is listed twice.

#include "storage/private/MountTable.h"

#include <set>
#include <string>

#include "SeedOption.h"

namespace {

const char* const kSeeds[] = {
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n",
    "29 28 8:17 / /media/My\\040Disk ro,nosuid master:3 - vfat /dev/sdb1 rw\n"
    "31 28 0:24 / /dev/shm rw - tmpfs tmpfs rw\n32 28 0:28 / /dev/shm rw - tmpfs tmpfs rw\n",
};

int write_seeds(const char* folder)
{
	return write_text_seeds(folder, "table", kSeeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::vector<BPrivate::MountInfo> mounts =
	    BPrivate::parse_mount_table((const char*)data, size);
	std::set<dev_t> devices;
	for (const BPrivate::MountInfo& mount : mounts) {
		if (mount.mountPoint.empty() || mount.mountPoint[0] != '/')
			__builtin_trap();
		if (!devices.insert(mount.device).second)
			__builtin_trap();
	}
	return 0;
}
