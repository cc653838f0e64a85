// Feeds any bytes as the journal and as the trash beside a shelf file. What
// reads is written again and reads back the same; what does not read leaves
// both empty.

#include <Message.h>

#include "interface/private/ShelfJournal.h"
#include "interface/private/ShelfTrash.h"

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

void require(bool condition)
{
	if (!condition)
		__builtin_trap();
}

const std::string& shelf_path()
{
	static std::string path = [] {
		char dir[] = "/tmp/kesto-fuzz-sidecars-XXXXXX";
		std::string made = mkdtemp(dir) != NULL ? dir : "/tmp";
		return made + "/Shelf";
	}();
	return path;
}

void put(const std::string& path, const uint8_t* data, size_t size)
{
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		return;
	// A short write only makes another input of the same run.
	ssize_t written = size > 0 ? write(fd, data, size) : 0;
	(void)written;
	close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& shelf = shelf_path();

	put(BPrivate::shelf_journal_path(shelf), data, size);
	BPrivate::ShelfJournal journal;
	if (BPrivate::read_shelf_journal(shelf, &journal) == B_OK) {
		require(BPrivate::write_shelf_journal(shelf, journal) == B_OK);
		BPrivate::ShelfJournal again;
		require(BPrivate::read_shelf_journal(shelf, &again) == B_OK);
		require(again.pending == journal.pending && again.marked == journal.marked);
	}

	put(BPrivate::shelf_trash_path(shelf), data, size);
	std::vector<BPrivate::TrashEntry> trash;
	status_t status = BPrivate::read_shelf_trash(shelf, &trash);
	if (status != B_OK)
		require(trash.empty());
	else {
		require(BPrivate::write_shelf_trash(shelf, trash) == B_OK);
		std::vector<BPrivate::TrashEntry> again;
		require(BPrivate::read_shelf_trash(shelf, &again) == B_OK);
		size_t kept =
		    trash.size() > BPrivate::kTrashCapacity ? BPrivate::kTrashCapacity : trash.size();
		require(again.size() == kept);
	}
	unlink(BPrivate::shelf_journal_path(shelf).c_str());
	unlink(BPrivate::shelf_trash_path(shelf).c_str());
	return 0;
}
