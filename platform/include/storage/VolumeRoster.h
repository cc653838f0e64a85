#ifndef _VOLUME_ROSTER_H
#define _VOLUME_ROSTER_H

#include <Application.h>
#include <Messenger.h>
#include <SupportDefs.h>
#include <Volume.h>

// The mounted file systems, one BVolume per device.
class BVolumeRoster {
public:
	BVolumeRoster();
	virtual ~BVolumeRoster();

	// The volumes as they were mounted at the first call after construction
	// or Rewind(); B_BAD_VALUE after the last.
	status_t GetNextVolume(BVolume* volume);
	void Rewind();

	// The volume that holds the user's home folder.
	status_t GetBootVolume(BVolume* volume);

	// Volumes mounted and unmounted are told to messenger as the node
	// monitor tells them (B_DEVICE_MOUNTED, B_DEVICE_UNMOUNTED), until
	// StopWatching() or the roster's end; one messenger at a time.
	status_t StartWatching(BMessenger messenger = be_app_messenger);
	void StopWatching();
	BMessenger Messenger() const;

private:
	BVolumeRoster(const BVolumeRoster&);
	BVolumeRoster& operator=(const BVolumeRoster&);

	struct Listing;
	Listing* fListing;
	BMessenger* fTarget;
};

#endif // _VOLUME_ROSTER_H
