#ifndef _SHELF_FILE_H
#define _SHELF_FILE_H

#include <SupportDefs.h>

#include <string>

class BDataIO;
class BPositionIO;

namespace BPrivate {

class ShelfStore;

// A shelf file holds one flattened message in the platform's format, laid out
// as ShelfStore::Archive() writes it, of at most this many bytes.
const size_t kMaxShelfFileSize = 16 * 1024 * 1024;

// Reads the shelf file at path into *store.
//   B_OK               read; *store holds it
//   B_ENTRY_NOT_FOUND  there is no file; *store is untouched
//   B_BAD_DATA         the file is not a shelf file (*why says why)
//   other              the file cannot be read (*why says why)
status_t read_shelf_file(const char* path, ShelfStore* store, std::string* why);

// Writes store to path so that the file is always either the old one or the
// new one, whole: a temporary file beside it, written, synced, renamed over
// it, and the directory synced. Missing directories are made. A shelf whose
// file would be larger than kMaxShelfFileSize is refused with B_BAD_DATA:
// it could not be read back.
status_t write_shelf_file(const char* path, const ShelfStore& store);

// Loads a shelf at start: a missing file gives an empty shelf; a damaged one
// is renamed to "<path>.damaged-<time>" (a line on standard error says so and
// where it went) and the shelf starts empty. Temporary files that writers
// killed mid-write left behind are removed. B_OK in all these cases; an error
// only when a damaged file could not be set aside (the shelf is empty then,
// and saving stays possible).
status_t load_shelf_file(const char* path, ShelfStore* store, std::string* setAsideTo = NULL);

// Reads one shelf message from stream, from where it is, into *store; at
// most kMaxShelfFileSize bytes are read.
//   B_OK               read; *store holds it
//   B_ENTRY_NOT_FOUND  the stream ended at once; *store is untouched
//   B_BAD_DATA         the stream holds no shelf (*why says why)
//   other              the stream's own error
status_t read_shelf_stream(BDataIO* stream, ShelfStore* store, std::string* why);

// Writes store to stream as a shelf file holds it: the stream truncated and
// written from its start. Unlike a file this is not atomic: on failure the
// stream may hold part of the shelf.
status_t write_shelf_stream(BPositionIO* stream, const ShelfStore& store);

} // namespace BPrivate

#endif // _SHELF_FILE_H
