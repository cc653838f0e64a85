#ifndef KESTO_SHELF_EDITOR_H
#define KESTO_SHELF_EDITOR_H

// One shelf file, read for inspection or changed safely while its host is
// down: refused when the host runs, backed up first, replaced atomically,
// read back and checked.

#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfLock.h"
#include "interface/private/ShelfStore.h"

#include <sys/types.h>

#include <string>
#include <vector>

class ShelfEditor {
public:
	// A path that is a symbolic link edits the file it points to.
	explicit ShelfEditor(const std::string& path);

	const std::string& Path() const { return fPath; }
	const BPrivate::ShelfStore& Store() const { return fStore; }
	BPrivate::ShelfStore& Changed() { return fChanged; }
	bool Exists() const { return fExists; }

	// Reads the file as the hosts load it. A missing file is an empty shelf
	// when missingIsEmpty, else an error. False, with the reason on
	// standard error, when it cannot be read or is damaged.
	bool Read(bool missingIsEmpty);
	// Reads the bytes only, whatever they hold (for salvage).
	bool ReadBytes();
	const std::vector<uint8>& Bytes() const { return fBytes; }
	void SetChanged(const BPrivate::ShelfStore& store) { fChanged = store; }

	// The host whose shelf this file is, when it is one and that host runs:
	// the message that says so. Empty when no running host owns the file.
	std::string RunningHost() const;
	// Takes the file's lock for the rest of the edit, so that no host starts
	// on it and no other shelfedit changes it meanwhile. Refuses (false, the
	// reason on standard error) when a running host owns the file or another
	// holds the lock, unless force, which warns and goes on without it.
	bool MayChange(bool force);
	// Whether MayChange went on, under force, with the file held by another.
	bool HeldByAnother() const { return fHeldByAnother; }

	// Writes Changed() in place of the file: a backup of the file as it was
	// ("<file>.bak-<time>", kept and named on standard output), the atomic
	// replacement, and a check that the file reads back as Changed() with
	// every kept id and a counter no lower than before; on a failed check
	// the old bytes go back. A file that another writer changed or replaced
	// since it was read is left as it is. False, with the reason on standard error, when
	// anything fails.
	bool Commit();

	// Copies the file as it is now to a fresh "<file>.bak-<time>".
	bool Backup(std::string* backupPath);

private:
	// Whether the file is still the one read, with the bytes read.
	bool Unchanged() const;

	std::string fPath;
	bool fBrokenLink = false;
	BPrivate::ShelfLock fLock;
	bool fHeldByAnother = false;
	dev_t fDevice = 0;
	ino_t fNode = 0;
	std::vector<uint8> fBytes;
	bool fExists = false;
	BPrivate::ShelfStore fStore;
	BPrivate::ShelfStore fChanged;
};

#endif // KESTO_SHELF_EDITOR_H
