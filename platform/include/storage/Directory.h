#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <EntryList.h>
#include <Node.h>
#include <StorageDefs.h>

#include <dirent.h>
#include <sys/stat.h>

class BFile;
class BSymLink;

// A directory: its entries, read in the order the file system keeps them,
// and new files, directories and links made in it.
class BDirectory : public BNode, public BEntryList {
public:
	BDirectory();
	BDirectory(const BDirectory& dir);
	BDirectory(const entry_ref* ref);
	// Only a directory this process has already met (through a path, an
	// entry or a listing) can be found from its node_ref.
	BDirectory(const node_ref* nref);
	BDirectory(const BEntry* entry);
	BDirectory(const char* path);
	BDirectory(const BDirectory* dir, const char* path);
	virtual ~BDirectory();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const node_ref* nref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	status_t SetTo(const BDirectory* dir, const char* path);
	void Unset();

	// The directory's entry where it is now, even after a move.
	status_t GetEntry(BEntry* entry) const;
	// True for the root directory of a volume.
	bool IsRootDirectory() const;

	// Paths below are relative to this directory, or absolute.
	status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;
	// Whether the entry is inside this directory, at any depth, and of one
	// of the flavors in nodeFlags.
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
	bool Contains(const BEntry* entry, int32 nodeFlags = B_ANY_NODE) const;
	// The entry's own stat (a symbolic link is not followed).
	status_t GetStatFor(const char* path, struct stat* st) const;

	// "." and ".." are left out, and so is an entry removed since the
	// directory's listing was read; B_ENTRY_NOT_FOUND after the last.
	virtual status_t GetNextEntry(BEntry* entry, bool traverse = false);
	virtual status_t GetNextRef(entry_ref* ref);
	// As many entries as fit (and at most count), "." and ".." included,
	// each record d_reclen bytes long; 0 after the last.
	virtual int32 GetNextDirents(struct dirent* buffer, size_t length, int32 count = INT_MAX);
	virtual status_t Rewind();
	// The entries but "." and ".."; the listing starts again after it.
	virtual int32 CountEntries();

	status_t CreateDirectory(const char* path, BDirectory* dir);
	// An existing file is emptied, or kept and B_FILE_EXISTS returned with
	// failIfExists. The file is opened for reading and writing.
	status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
	status_t CreateSymLink(const char* path, const char* linkToPath, BSymLink* link);

	BDirectory& operator=(const BDirectory& dir);

private:
	status_t _OpenListing();
	struct dirent* _ReadNext(bool skipDots);
	status_t _SetToPath(status_t resolved, const char* path);

	DIR* fListing;
};

// Makes the directory at path and every one missing above it, with mode;
// B_OK when it is already there.
status_t create_directory(const char* path, mode_t mode);

#endif // _DIRECTORY_H
