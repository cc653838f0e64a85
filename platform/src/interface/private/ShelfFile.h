#ifndef _SHELF_FILE_H
#define _SHELF_FILE_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class BDataIO;
class BPositionIO;

class BMessage;

namespace BPrivate {

class ShelfStore;

// A shelf file holds one flattened message in the platform's format, laid out
// as ShelfStore::Archive() writes it, of at most this many bytes.
const size_t kMaxShelfFileSize = 16 * 1024 * 1024;

// What salvaging a damaged shelf file kept and lost.
struct ShelfSalvage {
	struct Lost {
		// Where the replicant was among the file's, from 0; its id, 0 when
		// that cannot be read.
		int32 index = -1;
		uint32 id = 0;
		std::string why;
	};
	// How many replicants the file says it holds; -1 when that cannot be read.
	int32 declared = -1;
	int32 kept = 0;
	std::vector<Lost> lost;
	// Whether the file's id counter could be read and used.
	bool counterRead = false;

	// How many were lost: every one the file announced and did not give
	// back, and at least each one found damaged.
	int32 LostCount() const;
	// "kept 3 of 5 replicants, lost 2"
	std::string Summary() const;
};

// Reads the bytes of the shelf file at path: at most kMaxShelfFileSize,
// opened without blocking, and only a regular file.
//   B_OK               read
//   B_ENTRY_NOT_FOUND  there is no file
//   B_BAD_DATA         not a regular file, too large, changed while read
//   other              the file cannot be read (*why says why)
status_t read_shelf_file_bytes(const char* path, std::vector<uint8>* bytes, std::string* why);

// Reads a whole shelf file's bytes into *store, by the loader's rules.
// B_BAD_DATA with a reason in *why when they are no sound shelf; *store is
// left as it was then.
status_t read_shelf_bytes(const uint8* bytes, size_t size, ShelfStore* store, std::string* why);

// Reads what can be read of a damaged shelf file's bytes, replicant by
// replicant: *store gets every replicant whose entry reads intact, under the
// id it had (the first one where two share an id), and a counter above every
// id seen, lost ones included, and above the file's own counter when that
// can be read. Always B_OK unless an argument is NULL or memory runs out.
status_t salvage_shelf_bytes(const uint8* bytes, size_t size, ShelfStore* store,
                             ShelfSalvage* report);

// Reads the shelf file at path into *store.
//   B_OK               read; *store holds it
//   B_ENTRY_NOT_FOUND  there is no file; *store is untouched
//   B_BAD_DATA         the file is not a shelf file (*why says why)
//   other              the file cannot be read (*why says why)
status_t read_shelf_file(const char* path, ShelfStore* store, std::string* why);

// Writes store to path so that the file is always either the old one or the
// new one, whole: a temporary file beside it, written, synced, renamed over
// it, and the directory synced. Missing directories are made. What would be
// written is first read back by the loader's rules: a shelf that would not
// load as it is (larger than kMaxShelfFileSize, say) is refused with
// B_BAD_DATA and nothing is written.
status_t write_shelf_file(const char* path, const ShelfStore& store);

// As write_shelf_file, with beforeRename called just before the rename (see
// atomic_write_file_checked): a non-zero errno value abandons the write, and
// is returned as a status.
status_t write_shelf_file_checked(const char* path, const ShelfStore& store,
                                  const std::function<int()>& beforeRename);

// The temporary name a writer of this process uses for a backup of the shelf
// file at path; remove_stale_shelf_temporaries() knows it.
std::string shelf_backup_temporary(const std::string& path);

// Reads the one flattened message in a file kept beside a shelf file (its
// journal, its trash) into *message: B_ENTRY_NOT_FOUND when there is none,
// B_BAD_DATA when it is no regular file of at most maxSize bytes holding a
// message, never following a symbolic link or waiting on a special file.
status_t read_message_beside_shelf(const std::string& path, off_t maxSize, BMessage* message);

// Removes the temporary files (of saves and of backups) that writers killed
// mid-write left beside the shelf file at path.
void remove_stale_shelf_temporaries(const char* path);

// Loads a shelf at start: a missing file gives an empty shelf; a damaged one
// is renamed to "<path>.damaged-<time>", the shelf gets every replicant that
// could be salvaged from it (salvage_shelf_bytes()) and, when there was
// anything to keep, is saved at path again; standard error says where the
// file went and how many replicants were kept and lost. A path that is no
// regular file (a FIFO, a directory) is set aside as damaged, with nothing to
// salvage. Temporary files that writers killed mid-write left behind are
// removed. B_OK in all these cases; an error only when a damaged file could
// not be set aside (the shelf then holds what was salvaged, and the caller
// must not save over the file).
status_t load_shelf_file(const char* path, ShelfStore* store, std::string* setAsideTo = NULL);

// Reads one shelf message from stream, from where it is, into *store; at
// most kMaxShelfFileSize bytes are read.
//   B_OK               read; *store holds it
//   B_ENTRY_NOT_FOUND  the stream ended at once; *store is untouched
//   B_BAD_DATA         the stream holds no shelf (*why says why)
//   other              the stream's own error
status_t read_shelf_stream(BDataIO* stream, ShelfStore* store, std::string* why);

// Writes store to stream as a shelf file holds it: the stream truncated and
// written from its start, after the same check as write_shelf_file(). Unlike a file this is not
// atomic: on failure the stream may hold part of the shelf.
status_t write_shelf_stream(BPositionIO* stream, const ShelfStore& store);

} // namespace BPrivate

#endif // _SHELF_FILE_H
