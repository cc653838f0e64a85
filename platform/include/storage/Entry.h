#ifndef _ENTRY_H
#define _ENTRY_H

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/stat.h>
#include <sys/types.h>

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

class BEntry {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BEntry& entry);
	virtual ~BEntry();

	status_t InitCheck() const;
	bool Exists() const;

	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	void Unset();

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	status_t GetName(char* buffer) const;
	status_t GetParent(BEntry* entry) const;
	status_t Remove();

	BEntry& operator=(const BEntry& entry);
	bool operator==(const BEntry& entry) const;
	bool operator!=(const BEntry& entry) const;

private:
	status_t _SetToPath(const char* path, bool traverse);

	char* fPath;
	status_t fStatus;
};

#endif // _ENTRY_H
