#include "interface/private/ShelfJournal.h"

#include <Message.h>

#include "interface/private/ShelfFile.h"
#include "support/private/AtomicFile.h"
#include "support/private/ErrnoStatus.h"
#include "support/private/FileDescriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace BPrivate {

namespace {

// A journal lists a few ids; anything larger is no journal of ours.
const off_t kMaxJournalSize = 1 << 20;

void read_ids(const BMessage& message, const char* name, std::vector<uint32>* ids)
{
	int32 id;
	for (int32 i = 0; message.FindInt32(name, i, &id) == B_OK; i++) {
		if (id > 0 && std::find(ids->begin(), ids->end(), (uint32)id) == ids->end())
			ids->push_back((uint32)id);
	}
}

} // namespace

bool ShelfJournal::IsMarked(uint32 id) const
{
	return std::find(marked.begin(), marked.end(), id) != marked.end();
}

std::string shelf_journal_path(const std::string& shelfFile)
{
	return shelfFile + ".journal";
}

status_t read_shelf_journal(const std::string& shelfFile, ShelfJournal* journal)
{
	*journal = ShelfJournal();
	BMessage message;
	status_t status =
	    read_message_beside_shelf(shelf_journal_path(shelfFile), kMaxJournalSize, &message);
	if (status != B_OK)
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	read_ids(message, "pending", &journal->pending);
	read_ids(message, "marked", &journal->marked);
	return B_OK;
}

status_t write_shelf_journal(const std::string& shelfFile, const ShelfJournal& journal)
{
	const std::string path = shelf_journal_path(shelfFile);
	if (journal.pending.empty() && journal.marked.empty()) {
		if (unlink(path.c_str()) != 0 && errno != ENOENT)
			return status_for_errno(errno);
		return B_OK;
	}
	BMessage message('SJRN');
	for (uint32 id : journal.pending)
		message.AddInt32("pending", (int32)id);
	for (uint32 id : journal.marked)
		message.AddInt32("marked", (int32)id);
	ssize_t size = message.FlattenedSize();
	std::vector<char> bytes(size > 0 ? size : 0);
	if (size <= 0 || message.Flatten(bytes.data(), size) != B_OK)
		return B_NO_MEMORY;
	int error = atomic_write_file(path, std::string(), bytes.data(), bytes.size(), 0600);
	return error == 0 ? B_OK : status_for_errno(error);
}

} // namespace BPrivate
