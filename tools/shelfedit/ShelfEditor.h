#ifndef KESTO_SHELF_EDITOR_H
#define KESTO_SHELF_EDITOR_H

// One shelf file, read for inspection or changed safely while its host is
// down: refused when the host runs, backed up first, replaced atomically,
// read back and checked.

#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfStore.h"

#include <string>
#include <vector>

class ShelfEditor {
public:
	explicit ShelfEditor(const std::string& path) : fPath(path) {}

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
	// Refuses (false, the reason on standard error) when a running host
	// owns the file, unless force, which warns and goes on.
	bool MayChange(bool force) const;

	// Writes Changed() in place of the file: a backup of the file as it was
	// ("<file>.bak-<time>", kept and named on standard output), the atomic
	// replacement, and a check that the file reads back as Changed() with
	// every kept id and a counter no lower than before; on a failed check
	// the old bytes go back. False, with the reason on standard error, when
	// anything fails.
	bool Commit();

	// Copies the file as it is now to a fresh "<file>.bak-<time>".
	bool Backup(std::string* backupPath);

private:
	std::string fPath;
	std::vector<uint8> fBytes;
	bool fExists = false;
	BPrivate::ShelfStore fStore;
	BPrivate::ShelfStore fChanged;
};

#endif // KESTO_SHELF_EDITOR_H
