#ifndef _VOLUME_H
#define _VOLUME_H

#include <Mime.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/types.h>

class BBitmap;
class BDirectory;

// A mounted file system, named by its device: the st_dev of the files on
// it. What it answers is read from the mount table at each call, so a
// volume unmounted since answers errors (or false).
class BVolume {
public:
	BVolume();
	BVolume(dev_t device);
	BVolume(const BVolume& volume);
	virtual ~BVolume();

	status_t InitCheck() const;
	// B_BAD_VALUE for a device no file system this process sees is on.
	status_t SetTo(dev_t device);
	void Unset();

	dev_t Device() const;
	status_t GetRootDirectory(BDirectory* directory) const;

	off_t Capacity() const;
	// What this user may still write there.
	off_t FreeBytes() const;

	// The file system's label where the system knows one, else the last
	// component of where it is mounted (the source's for the root).
	status_t GetName(char* name) const;
	// Relabelling a file system is the administrator's: B_UNSUPPORTED.
	status_t SetName(const char* name);
	// No volume icons are kept: B_UNSUPPORTED.
	status_t GetIcon(BBitmap* icon, icon_size which) const;

	bool IsRemovable() const;
	bool IsReadOnly() const;
	// False for the file systems that live in memory or are made up by the
	// kernel (proc, sysfs, tmpfs...).
	bool IsPersistent() const;
	// True for the network file systems.
	bool IsShared() const;
	// Attributes, and so MIME types and queries, where the file system keeps
	// user extended attributes.
	bool KnowsMime() const;
	bool KnowsAttr() const;
	bool KnowsQuery() const;

	bool operator==(const BVolume& volume) const;
	bool operator!=(const BVolume& volume) const;
	BVolume& operator=(const BVolume& volume);

private:
	dev_t fDevice;
	status_t fCStatus;
};

#endif // _VOLUME_H
