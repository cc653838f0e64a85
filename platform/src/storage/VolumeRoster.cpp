#include <VolumeRoster.h>

#include <NodeMonitor.h>

#include "storage/private/MountTable.h"
#include "storage/private/NodeWatcher.h"
#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// The devices as the mount table listed them when the walk began.
struct BVolumeRoster::Listing {
	std::vector<dev_t> devices;
	size_t next = 0;
};

BVolumeRoster::BVolumeRoster() : fListing(NULL), fTarget(NULL) {}

BVolumeRoster::~BVolumeRoster()
{
	StopWatching();
	delete fListing;
}

status_t BVolumeRoster::GetNextVolume(BVolume* volume)
{
	if (volume == NULL)
		return B_BAD_VALUE;
	if (fListing == NULL) {
		std::vector<BPrivate::MountInfo> mounts;
		status_t status = BPrivate::read_mount_table(&mounts);
		if (status != B_OK)
			return status;
		fListing = new Listing;
		for (const BPrivate::MountInfo& mount : mounts)
			fListing->devices.push_back(mount.device);
	}
	// One unmounted since the walk began is passed over.
	while (fListing->next < fListing->devices.size()) {
		if (volume->SetTo(fListing->devices[fListing->next++]) == B_OK)
			return B_OK;
	}
	volume->Unset();
	return B_BAD_VALUE;
}

void BVolumeRoster::Rewind()
{
	delete fListing;
	fListing = NULL;
}

status_t BVolumeRoster::GetBootVolume(BVolume* volume)
{
	if (volume == NULL)
		return B_BAD_VALUE;
	const char* home = getenv("HOME");
	if (home == NULL || home[0] != '/') {
		const struct passwd* user = getpwuid(getuid());
		home = user != NULL ? user->pw_dir : "/";
	}
	struct stat st;
	if (stat(home, &st) != 0)
		return BPrivate::status_for_errno(errno);
	return volume->SetTo(st.st_dev);
}

status_t BVolumeRoster::StartWatching(BMessenger messenger)
{
	StopWatching();
	status_t status = watch_node(NULL, B_WATCH_MOUNT, messenger);
	if (status != B_OK)
		return status;
	fTarget = new BMessenger(messenger);
	return B_OK;
}

void BVolumeRoster::StopWatching()
{
	// Only the mount notices: the target's own watches of nodes stay.
	if (fTarget != NULL)
		BPrivate::NodeWatcher::remove_mounts(*fTarget);
	delete fTarget;
	fTarget = NULL;
}

BMessenger BVolumeRoster::Messenger() const
{
	return fTarget != NULL ? *fTarget : BMessenger();
}
