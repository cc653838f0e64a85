#ifndef _ENTRY_H
#define _ENTRY_H

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/stat.h>
#include <sys/types.h>

class BDirectory;
class BPath;

// Names an entry by the device and inode of its directory and its leaf name,
// as on the platform. Linux cannot open a directory by its inode, so the
// layer keeps, per process, the path of every directory a ref was made for
// (from a path, a BEntry or a BPath); a ref whose directory this process
// never saw, or that has since moved, does not resolve (B_ENTRY_NOT_FOUND).
struct entry_ref {
	entry_ref();
	entry_ref(dev_t dev, ino_t dir, const char* name);
	entry_ref(const entry_ref& ref);
	~entry_ref();

	status_t set_name(const char* name);

	bool operator==(const entry_ref& ref) const;
	bool operator!=(const entry_ref& ref) const;
	entry_ref& operator=(const entry_ref& ref);

	dev_t device;
	ino_t directory;
	char* name;
};

// Fills ref for the entry at path; the entry itself need not exist, its
// directory must.
status_t get_ref_for_path(const char* path, entry_ref* ref);
bool operator<(const entry_ref& a, const entry_ref& b);

// An entry: a name in a directory, whether or not anything is there yet.
// It is kept as a path, so it follows no move made behind its back.
class BEntry : public BStatable {
public:
	BEntry();
	// path relative to dir, or absolute (dir is then not looked at).
	BEntry(const BDirectory* dir, const char* path, bool traverse = false);
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry();

	status_t InitCheck() const;
	bool Exists() const;

	virtual status_t GetStat(struct stat* st) const;

	status_t SetTo(const BDirectory* dir, const char* path, bool traverse = false);
	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	void Unset();

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t GetParent(BEntry* entry) const;
	status_t GetParent(BDirectory* dir) const;

	// path relative to the entry's directory, or absolute (which may move the
	// entry to another directory). Without clobber an entry already there is
	// kept and B_FILE_EXISTS returned. The entry then names the new place.
	status_t Rename(const char* path, bool clobber = false);
	// Into dir, under path (relative to dir) or, without it, the same name.
	status_t MoveTo(BDirectory* dir, const char* path = NULL, bool clobber = false);
	status_t Remove();

	BEntry& operator=(const BEntry& entry);
	bool operator==(const BEntry& entry) const;
	bool operator!=(const BEntry& entry) const;

private:
	virtual status_t _StatTarget(int* fd, const char** path) const;
	status_t _SetToPath(const char* path, bool traverse);
	status_t _MoveTo(const char* target, bool clobber);

	char* fPath;
	status_t fStatus;
};

#endif // _ENTRY_H
