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

	// Mount and unmount notices need the node monitor, which this layer
	// does not have yet: StartWatching answers B_UNSUPPORTED and watches
	// nothing.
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
