#include "interface/private/ShelfTrash.h"

#include "interface/private/ShelfFile.h"
#include "support/private/AtomicFile.h"
#include "support/private/ErrnoStatus.h"
#include "support/private/FileDescriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// A hundred archives of views; a file far larger is no trash of ours.
const off_t kMaxTrashSize = 64 * 1024 * 1024;
const uint32 kTrashWhat = 'STRS';

} // namespace

std::string shelf_trash_path(const std::string& shelfFile)
{
	return shelfFile + ".trash";
}

status_t read_shelf_trash(const std::string& shelfFile, std::vector<TrashEntry>* entries)
{
	entries->clear();
	BMessage message;
	status_t status =
	    read_message_beside_shelf(shelf_trash_path(shelfFile), kMaxTrashSize, &message);
	if (status != B_OK)
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	if (message.what != kTrashWhat)
		return B_BAD_DATA;
	BMessage item;
	for (int32 i = 0; message.FindMessage("entry", i, &item) == B_OK; i++) {
		TrashEntry entry;
		int32 id = 0;
		const char* name = NULL;
		if (item.FindInt32("uniqueid", &id) != B_OK || id <= 0 ||
		    item.FindMessage("message", &entry.archive) != B_OK) {
			entries->clear();
			return B_BAD_DATA;
		}
		entry.id = (uint32)id;
		if (item.FindString("name", &name) == B_OK && name != NULL)
			entry.name = name;
		item.FindInt64("time", &entry.time);
		item.FindPoint("position", &entry.position);
		entries->push_back(std::move(entry));
	}
	return B_OK;
}

status_t write_shelf_trash(const std::string& shelfFile, const std::vector<TrashEntry>& entries)
{
	const std::string path = shelf_trash_path(shelfFile);
	if (entries.empty()) {
		if (unlink(path.c_str()) != 0 && errno != ENOENT)
			return status_for_errno(errno);
		return B_OK;
	}
	BMessage message(kTrashWhat);
	size_t first = entries.size() > kTrashCapacity ? entries.size() - kTrashCapacity : 0;
	for (size_t i = first; i < entries.size(); i++) {
		const TrashEntry& entry = entries[i];
		BMessage item;
		item.AddInt32("uniqueid", (int32)entry.id);
		item.AddString("name", entry.name.c_str());
		item.AddInt64("time", entry.time);
		item.AddMessage("message", &entry.archive);
		item.AddPoint("position", entry.position);
		status_t status = message.AddMessage("entry", &item);
		if (status != B_OK)
			return status;
	}
	ssize_t size = message.FlattenedSize();
	std::vector<char> bytes(size > 0 ? size : 0);
	if (size <= 0 || message.Flatten(bytes.data(), size) != B_OK)
		return B_NO_MEMORY;
	int error = atomic_write_file(path, std::string(), bytes.data(), bytes.size(), 0600);
	return error == 0 ? B_OK : status_for_errno(error);
}

status_t add_to_shelf_trash(const std::string& shelfFile, const TrashEntry& entry)
{
	std::vector<TrashEntry> entries;
	status_t status = read_shelf_trash(shelfFile, &entries);
	if (status == B_BAD_DATA) {
		const std::string path = shelf_trash_path(shelfFile);
		std::string aside = path + ".damaged-" + std::to_string((long long)time(NULL));
		if (rename(path.c_str(), aside.c_str()) != 0)
			return status_for_errno(errno);
		fprintf(stderr, "%s: the trash %s does not read; it is set aside as %s\n",
		        program_invocation_short_name, path.c_str(), aside.c_str());
		entries.clear();
	} else if (status != B_OK)
		return status;
	entries.push_back(entry);
	return write_shelf_trash(shelfFile, entries);
}

} // namespace BPrivate
