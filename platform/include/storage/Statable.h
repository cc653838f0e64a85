#ifndef _STATABLE_H
#define _STATABLE_H

#include <SupportDefs.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

struct node_ref;
class BVolume;

// What BNode and BEntry share: the stat of what they name. A BNode answers
// for its open node, a BEntry for the entry itself (a symbolic link, not
// what it points to).
class BStatable {
public:
	virtual ~BStatable();

	virtual status_t GetStat(struct stat* st) const = 0;

	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;

	status_t GetNodeRef(node_ref* ref) const;

	status_t GetOwner(uid_t* owner) const;
	status_t SetOwner(uid_t owner);
	status_t GetGroup(gid_t* group) const;
	status_t SetGroup(gid_t group);
	status_t GetPermissions(mode_t* permissions) const;
	// Linux keeps no permissions of a symbolic link's own: B_UNSUPPORTED there.
	status_t SetPermissions(mode_t permissions);

	status_t GetSize(off_t* size) const;

	status_t GetModificationTime(time_t* mtime) const;
	status_t SetModificationTime(time_t mtime);
	// The file system's birth time where it keeps one (statx), else the time
	// of the last change of the node's status. Linux cannot set a birth
	// time: SetCreationTime answers B_UNSUPPORTED.
	status_t GetCreationTime(time_t* ctime) const;
	status_t SetCreationTime(time_t ctime);
	status_t GetAccessTime(time_t* atime) const;
	status_t SetAccessTime(time_t atime);

	status_t GetVolume(BVolume* volume) const;

private:
	// What the functions above act on: an open descriptor (path NULL), or a
	// path whose last component is not followed.
	virtual status_t _StatTarget(int* fd, const char** path) const = 0;

	status_t _SetTimes(time_t atime, time_t mtime, bool setAccess, bool setModification);
	status_t _SetOwnership(uid_t owner, gid_t group);
};

#endif // _STATABLE_H
