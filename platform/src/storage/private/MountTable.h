#ifndef _MOUNT_TABLE_H
#define _MOUNT_TABLE_H

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace BPrivate {

// One mounted file system as the kernel lists it in /proc/self/mountinfo.
struct MountInfo {
	dev_t device = 0;
	std::string mountPoint;
	std::string type;      // "ext4", "proc", "fuse.sshfs"...
	std::string source;    // "/dev/sda1", "proc", "server:/export"...
	std::string options;   // the mount's own options, then the file system's
	bool readOnly = false; // by either
};

// The file systems a process can reach, one per device, in mount order:
// of the mounts on one point only the last (which covers the others)
// counts, and a device mounted again elsewhere is listed at its first
// visible mount. Lines that do not parse are skipped.
std::vector<MountInfo> parse_mount_table(const char* text, size_t length);

// The table of this process, read now. B_OK with no entry only when the
// kernel lists none; the error of reading it otherwise.
status_t read_mount_table(std::vector<MountInfo>* mounts);

// The visible mount of device.
status_t find_mount(dev_t device, MountInfo* mount);

} // namespace BPrivate

#endif // _MOUNT_TABLE_H
