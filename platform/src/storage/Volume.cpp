#include <Volume.h>

#include <Directory.h>

#include "storage/private/MountTable.h"
#include "storage/private/StorageUtils.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

namespace {

// File systems that keep nothing across a restart: made up by the kernel or
// held in memory.
const char* const kVolatileTypes[] = {
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
    "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
    "securityfs", "selinuxfs",   "sysfs",    "tmpfs",    "tracefs",
};

// File systems served by another machine.
const char* const kNetworkTypes[] = {
    "9p", "afs", "ceph", "cifs", "fuse.sshfs", "glusterfs", "ncpfs", "nfs", "nfs4", "smb3", "smbfs",
};

template <size_t N> bool is_one_of(const std::string& type, const char* const (&types)[N])
{
	for (const char* each : types)
		if (type == each)
			return true;
	return false;
}

bool mount_of(dev_t device, status_t status, BPrivate::MountInfo* mount)
{
	return status == B_OK && BPrivate::find_mount(device, mount) == B_OK;
}

// The mount of a volume whose own status is status, for the members that
// answer with an error: B_NO_INIT for a volume not set, B_ENTRY_NOT_FOUND
// for one no longer mounted.
status_t find_volume_mount(dev_t device, status_t status, BPrivate::MountInfo* mount)
{
	if (status != B_OK)
		return B_NO_INIT;
	return mount_of(device, status, mount) ? (status_t)B_OK : (status_t)B_ENTRY_NOT_FOUND;
}

// The figures of a volume's file system, for its capacity and free space.
status_t space_of(dev_t device, status_t status, struct statvfs* st)
{
	BPrivate::MountInfo mount;
	const status_t found = find_volume_mount(device, status, &mount);
	if (found != B_OK)
		return found;
	return statvfs(mount.mountPoint.c_str(), st) == 0 ? B_OK : BPrivate::status_for_errno(errno);
}

// The label /dev/disk/by-label gives the device source, if any; the names
// there write unusual bytes as \xHH.
std::string label_of(const std::string& source)
{
	if (source.compare(0, 5, "/dev/") != 0)
		return std::string();
	char device[PATH_MAX];
	if (realpath(source.c_str(), device) == NULL)
		return std::string();
	DIR* labels = opendir("/dev/disk/by-label");
	if (labels == NULL)
		return std::string();
	std::string found;
	while (struct dirent* entry = readdir(labels)) {
		if (entry->d_name[0] == '.')
			continue;
		char target[PATH_MAX];
		const std::string link = std::string("/dev/disk/by-label/") + entry->d_name;
		if (realpath(link.c_str(), target) == NULL || strcmp(target, device) != 0)
			continue;
		for (const char* at = entry->d_name; *at != '\0'; at++) {
			unsigned int byte;
			if (at[0] == '\\' && at[1] == 'x' && sscanf(at + 2, "%2x", &byte) == 1 &&
			    isxdigit((unsigned char)at[2]) && isxdigit((unsigned char)at[3])) {
				found += (char)byte;
				at += 3;
			} else
				found += *at;
		}
		break;
	}
	closedir(labels);
	return found;
}

bool read_flag(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "re");
	if (file == NULL)
		return false;
	const int c = fgetc(file);
	fclose(file);
	return c == '1';
}

} // namespace

BVolume::BVolume() : fDevice((dev_t)-1), fCStatus(B_NO_INIT) {}

BVolume::BVolume(dev_t device) : fDevice((dev_t)-1), fCStatus(B_NO_INIT)
{
	SetTo(device);
}

BVolume::BVolume(const BVolume& volume) : fDevice(volume.fDevice), fCStatus(volume.fCStatus) {}

BVolume::~BVolume() {}

status_t BVolume::InitCheck() const
{
	return fCStatus;
}

status_t BVolume::SetTo(dev_t device)
{
	Unset();
	BPrivate::MountInfo mount;
	status_t status = BPrivate::find_mount(device, &mount);
	if (status == B_ENTRY_NOT_FOUND)
		status = B_BAD_VALUE;
	if (status != B_OK)
		return fCStatus = status;
	fDevice = device;
	return fCStatus = B_OK;
}

void BVolume::Unset()
{
	fDevice = (dev_t)-1;
	fCStatus = B_NO_INIT;
}

dev_t BVolume::Device() const
{
	return fDevice;
}

status_t BVolume::GetRootDirectory(BDirectory* directory) const
{
	if (directory == NULL)
		return B_BAD_VALUE;
	BPrivate::MountInfo mount;
	const status_t status = find_volume_mount(fDevice, fCStatus, &mount);
	if (status != B_OK)
		return status;
	return directory->SetTo(mount.mountPoint.c_str());
}

off_t BVolume::Capacity() const
{
	struct statvfs st;
	const status_t status = space_of(fDevice, fCStatus, &st);
	if (status != B_OK)
		return status;
	return (off_t)st.f_blocks * (off_t)st.f_frsize;
}

off_t BVolume::FreeBytes() const
{
	struct statvfs st;
	const status_t status = space_of(fDevice, fCStatus, &st);
	if (status != B_OK)
		return status;
	return (off_t)st.f_bavail * (off_t)st.f_frsize;
}

status_t BVolume::GetName(char* name) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	BPrivate::MountInfo mount;
	const status_t status = find_volume_mount(fDevice, fCStatus, &mount);
	if (status != B_OK)
		return status;
	std::string found = label_of(mount.source);
	if (found.empty() && mount.mountPoint != "/")
		found = mount.mountPoint.substr(mount.mountPoint.rfind('/') + 1);
	if (found.empty())
		found = mount.source.substr(mount.source.rfind('/') + 1);
	if (found.empty())
		found = mount.type;
	snprintf(name, B_FILE_NAME_LENGTH, "%s", found.c_str());
	return B_OK;
}

status_t BVolume::SetName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	return fCStatus != B_OK ? (status_t)B_NO_INIT : (status_t)B_UNSUPPORTED;
}

status_t BVolume::GetIcon(BBitmap* icon, icon_size) const
{
	if (icon == NULL)
		return B_BAD_VALUE;
	return fCStatus != B_OK ? (status_t)B_NO_INIT : (status_t)B_UNSUPPORTED;
}

bool BVolume::IsRemovable() const
{
	BPrivate::MountInfo mount;
	if (!mount_of(fDevice, fCStatus, &mount) || mount.source.compare(0, 5, "/dev/") != 0)
		return false;
	// A partition's removable flag is its disk's, one folder up.
	const std::string block =
	    "/sys/dev/block/" + std::to_string(major(fDevice)) + ":" + std::to_string(minor(fDevice));
	return read_flag(block + "/removable") || read_flag(block + "/../removable");
}

bool BVolume::IsReadOnly() const
{
	BPrivate::MountInfo mount;
	return mount_of(fDevice, fCStatus, &mount) && mount.readOnly;
}

bool BVolume::IsPersistent() const
{
	BPrivate::MountInfo mount;
	return mount_of(fDevice, fCStatus, &mount) && !is_one_of(mount.type, kVolatileTypes);
}

bool BVolume::IsShared() const
{
	BPrivate::MountInfo mount;
	return mount_of(fDevice, fCStatus, &mount) &&
	       (is_one_of(mount.type, kNetworkTypes) || mount.type.compare(0, 4, "nfs") == 0);
}

bool BVolume::KnowsMime() const
{
	// MIME types are kept in an attribute.
	return KnowsAttr();
}

bool BVolume::KnowsAttr() const
{
	BPrivate::MountInfo mount;
	if (!mount_of(fDevice, fCStatus, &mount))
		return false;
	// Asking for an attribute nobody sets tells a file system that keeps
	// them (no such attribute) from one that keeps none (not supported).
	char value;
	if (lgetxattr(mount.mountPoint.c_str(), "user.beapi-probe", &value, 1) >= 0)
		return true;
	return errno == ENODATA || errno == ERANGE;
}

bool BVolume::KnowsQuery() const
{
	// Queries walk the volume and read the attributes of what they find.
	return KnowsAttr();
}

bool BVolume::operator==(const BVolume& volume) const
{
	if (fCStatus != B_OK || volume.fCStatus != B_OK)
		return fCStatus != B_OK && volume.fCStatus != B_OK;
	return fDevice == volume.fDevice;
}

bool BVolume::operator!=(const BVolume& volume) const
{
	return !(*this == volume);
}

BVolume& BVolume::operator=(const BVolume& volume)
{
	fDevice = volume.fDevice;
	fCStatus = volume.fCStatus;
	return *this;
}
