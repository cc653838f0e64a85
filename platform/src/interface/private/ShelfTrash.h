#ifndef _SHELF_TRASH_H
#define _SHELF_TRASH_H

#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// The trash beside a shelf file ("<file>.trash"): the newest replicants
// removed from the shelf, oldest first, each with its id, name, the time it
// was removed, its archive and its place, so that it can come back under its
// own id. A flattened message with one "entry" message per replicant
// ("uniqueid", "name", "time" in seconds since the epoch, "message",
// "position"), written atomically.
struct TrashEntry {
	uint32 id = 0;
	std::string name;
	int64 time = 0;
	BMessage archive;
	BPoint position;
};

// The trash keeps this many; the oldest go first.
const size_t kTrashCapacity = 100;

std::string shelf_trash_path(const std::string& shelfFile);

// A missing trash is an empty one. B_BAD_DATA, with *entries empty, when the
// file holds no trash.
status_t read_shelf_trash(const std::string& shelfFile, std::vector<TrashEntry>* entries);
// Writes the newest kTrashCapacity of entries; none is no file at all.
status_t write_shelf_trash(const std::string& shelfFile, const std::vector<TrashEntry>& entries);
// Adds entry as the newest. A trash that does not read is set aside as
// "<trash>.damaged-<time>" first rather than written over.
status_t add_to_shelf_trash(const std::string& shelfFile, const TrashEntry& entry);

} // namespace BPrivate

#endif // _SHELF_TRASH_H
