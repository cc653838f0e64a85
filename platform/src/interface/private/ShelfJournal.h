#ifndef _SHELF_JOURNAL_H
#define _SHELF_JOURNAL_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// The journal beside a shelf file ("<file>.journal"): the replicants whose
// views the host is making ("pending", marked before each is made and
// cleared once it has drawn), and those it found still pending at a start
// ("marked"): they took the host down, and stay zombies until the mark is
// cleared. A flattened message with int32 arrays "pending" and "marked",
// written atomically.
struct ShelfJournal {
	std::vector<uint32> pending;
	std::vector<uint32> marked;

	bool IsMarked(uint32 id) const;
};

std::string shelf_journal_path(const std::string& shelfFile);

// A missing journal reads as an empty one; a damaged one as an empty one
// too, with B_BAD_DATA (it is only a guard, never the shelf's data).
status_t read_shelf_journal(const std::string& shelfFile, ShelfJournal* journal);
// An empty journal is no file at all.
status_t write_shelf_journal(const std::string& shelfFile, const ShelfJournal& journal);

} // namespace BPrivate

#endif // _SHELF_JOURNAL_H
