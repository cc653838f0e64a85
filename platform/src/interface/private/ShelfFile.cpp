#include "interface/private/ShelfFile.h"

#include <DataIO.h>
#include <Message.h>

#include "app/private/MessageFormat.h"
#include "interface/private/ShelfStore.h"
#include "support/private/AtomicFile.h"
#include "support/private/ErrnoStatus.h"
#include "support/private/FileDescriptor.h"
#include "support/private/PathNames.h"
#include "support/private/RuntimeDirs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>
#include <set>
#include <vector>

namespace BPrivate {

namespace {

const char kTempMarker[] = ".tmp.";
const char kBackupTempMarker[] = ".bak.tmp.";

// A failure the platform has no status for is an I/O error here.
status_t from_errno(int error)
{
	const status_t status = status_for_errno(error);
	return status == B_ERROR ? (status_t)B_IO_ERROR : status;
}

// Removes the temporary files of writers that died before renaming them:
// "<leaf>.tmp.<pid>" of saves and "<leaf>.bak.tmp.<pid>" of backups.
void remove_stale_temporaries(const std::string& path)
{
	std::string directory = parent_of(path);
	const std::string prefixes[] = {leaf_of(path) + kTempMarker, leaf_of(path) + kBackupTempMarker};
	DIR* dir = opendir(directory.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		for (const std::string& prefix : prefixes) {
			if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
				continue;
			char* end = NULL;
			long pid = strtol(entry->d_name + prefix.size(), &end, 10);
			if (end == entry->d_name + prefix.size() || *end != '\0' || pid <= 0)
				continue;
			if (pid != (long)getpid() && kill((pid_t)pid, 0) != 0 && errno == ESRCH)
				unlinkat(dirfd(dir), entry->d_name, 0);
		}
	}
	closedir(dir);
}

status_t set_aside(const std::string& path, std::string* newPath)
{
	char stamp[32];
	time_t now = time(NULL);
	struct tm local;
	localtime_r(&now, &local);
	strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
	std::string base = path + ".damaged-" + stamp;
	std::string candidate = base;
	for (int i = 1; i < 1000; i++) {
		struct stat st;
		if (lstat(candidate.c_str(), &st) != 0 && errno == ENOENT)
			break;
		candidate = base + "-" + std::to_string(i);
	}
	if (rename(path.c_str(), candidate.c_str()) != 0)
		return from_errno(errno);
	sync_directory(parent_of(path));
	*newPath = candidate;
	return B_OK;
}

// Reads through to another stream, counting, and ends after limit bytes.
class BoundedReader : public BDataIO {
public:
	BoundedReader(BDataIO* stream, size_t limit) : fStream(stream), fLeft(limit), fRead(0) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		if (size > fLeft)
			size = fLeft;
		if (size == 0)
			return 0;
		ssize_t result = fStream->Read(buffer, size);
		if (result > 0) {
			if ((size_t)result > size)
				return B_IO_ERROR;
			fLeft -= (size_t)result;
			fRead += (size_t)result;
		}
		return result;
	}
	ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

	size_t BytesRead() const { return fRead; }
	bool AtLimit() const { return fLeft == 0; }

private:
	BDataIO* fStream;
	size_t fLeft;
	size_t fRead;
};

// Whether two stores hold the same replicants under the same ids and the
// same counter.
bool same_shelf(const ShelfStore& a, const ShelfStore& b)
{
	if (a.CountReplicants() != b.CountReplicants() || a.NextId() != b.NextId())
		return false;
	for (int32 i = 0; i < a.CountReplicants(); i++) {
		if (a.ReplicantAt(i)->id != b.ReplicantAt(i)->id)
			return false;
	}
	return true;
}

// The shelf message for store, flattened, once the loader has read it back
// as the same shelf: a file the loader would refuse is never written.
status_t flatten_store(const ShelfStore& store, std::vector<uint8>* bytes)
{
	BMessage message;
	status_t status = store.Archive(&message);
	if (status != B_OK)
		return status;
	ssize_t size = message.FlattenedSize();
	if (size <= 0)
		return size < 0 ? (status_t)size : B_ERROR;
	if ((size_t)size > kMaxShelfFileSize)
		return B_BAD_DATA;
	bytes->resize((size_t)size);
	status = message.Flatten((char*)bytes->data(), size);
	if (status != B_OK)
		return status;
	ShelfStore check;
	std::string why;
	if (read_shelf_bytes(bytes->data(), bytes->size(), &check, &why) != B_OK ||
	    !same_shelf(check, store))
		return B_BAD_DATA;
	return B_OK;
}

// Salvage reads the flattened message in its own way, tolerating bytes that
// the parser refuses: our byte order only, every size bounded by the bytes.
using namespace MessageFormat;

const char kCounterName[] = "_sg_cnt";
const char kReplicantName[] = "replicant";

inline uint32 read32(const uint8* p)
{
	uint32 value;
	memcpy(&value, p, 4);
	return value;
}

// A variable-size item of a message field at offset: its int32 size, then a
// flattened message header whose size is that one.
bool looks_like_item(const uint8* bytes, size_t size, size_t offset)
{
	if (offset > size || size - offset < 4 + 12)
		return false;
	uint32 itemSize = read32(bytes + offset);
	return itemSize >= kMinFlatSize && read32(bytes + offset + 4) == kMagic &&
	       read32(bytes + offset + 12) == itemSize;
}

// The next offset after from that looks like an item; size when none.
size_t next_item(const uint8* bytes, size_t size, size_t from)
{
	const uint8 magic[4] = {(uint8)(kMagic & 0xFF), (uint8)((kMagic >> 8) & 0xFF),
	                        (uint8)((kMagic >> 16) & 0xFF), (uint8)(kMagic >> 24)};
	size_t at = from + 1 + 4;
	while (at < size) {
		const void* found = memmem(bytes + at, size - at, magic, 4);
		if (found == NULL)
			return size;
		size_t offset = (size_t)((const uint8*)found - bytes) - 4;
		if (looks_like_item(bytes, size, offset))
			return offset;
		at = offset + 4 + 1;
	}
	return size;
}

class Salvager {
public:
	Salvager(const uint8* bytes, size_t size, ShelfSalvage* report)
	    : fBytes(bytes), fSize(size), fReport(report), fHighestSeen(0), fIndex(0)
	{
	}

	status_t Run(ShelfStore* store);

private:
	void Items(size_t from, size_t end, bool announced);
	// Takes the entry at item (its flattened message, size bytes); false
	// when, found while resynchronising, it is no replicant entry at all.
	bool Entry(const uint8* item, size_t size, bool resyncing);
	// Reports a replicant lost. Its id counts as seen (the counter goes
	// above it) only when its entry could be read: an id read out of
	// damaged bytes may be garbage, and would waste the ids below it.
	void Lose(uint32 id, const std::string& why, bool idIsSound = false);
	void Seen(uint32 id)
	{
		if (id > fHighestSeen)
			fHighestSeen = id;
	}

	const uint8* fBytes;
	size_t fSize;
	ShelfSalvage* fReport;
	BMessage fShelf;
	std::set<uint32> fIds;
	uint32 fHighestSeen;
	int32 fIndex;
};

void Salvager::Lose(uint32 id, const std::string& why, bool idIsSound)
{
	ShelfSalvage::Lost lost;
	lost.index = fIndex;
	lost.id = id;
	lost.why = why;
	fReport->lost.push_back(lost);
	if (idIsSound)
		Seen(id);
}

bool Salvager::Entry(const uint8* item, size_t size, bool resyncing)
{
	size_t idSize = 0;
	const uint8* idBytes = find_first_item(item, size, "uniqueid", B_INT32_TYPE, &idSize);
	int32 id = idBytes != NULL && idSize == 4 ? (int32)read32(idBytes) : 0;
	size_t archiveSize = 0;
	bool hasArchive = find_first_item(item, size, "message", B_MESSAGE_TYPE, &archiveSize) != NULL;
	if (resyncing && idBytes == NULL && !hasArchive)
		return false;
	uint32 knownId = id > 0 ? (uint32)id : 0;

	BMessage entry;
	if (entry.Unflatten((const char*)item, (ssize_t)size) != B_OK) {
		Lose(knownId, "its bytes are damaged");
		return true;
	}
	BMessage archive;
	if (entry.FindInt32("uniqueid", &id) != B_OK || id < 1) {
		Lose(0, "it has no valid id");
		return true;
	}
	if (entry.FindMessage("message", &archive) != B_OK || !is_replicant_archive(archive)) {
		Lose((uint32)id, "it has no replicant archive", true);
		return true;
	}
	if (!fIds.insert((uint32)id).second) {
		Lose((uint32)id, "an earlier replicant has its id", true);
		return true;
	}
	Seen((uint32)id);
	fShelf.AddMessage(kReplicantName, &entry);
	fReport->kept++;
	return true;
}

void Salvager::Items(size_t at, size_t end, bool announced)
{
	bool resyncing = !announced;
	if (resyncing)
		at = next_item(fBytes, end, at > 0 ? at - 1 : 0);
	while (at < end) {
		if (!looks_like_item(fBytes, end, at)) {
			if (end - at < 4 + 12) {
				// Cut inside the next item's start.
				Lose(0, "the file ends inside it");
				fIndex++;
				return;
			}
			if (!resyncing) {
				Lose(0, "its bytes are damaged");
				fIndex++;
			}
			resyncing = true;
			at = next_item(fBytes, end, at);
			continue;
		}
		size_t itemSize = read32(fBytes + at);
		if (itemSize > end - at - 4) {
			size_t idSize = 0;
			const uint8* idBytes =
			    find_first_item(fBytes + at + 4, end - at - 4, "uniqueid", B_INT32_TYPE, &idSize);
			int32 id = idBytes != NULL && idSize == 4 ? (int32)read32(idBytes) : 0;
			Lose(id > 0 ? (uint32)id : 0, "the file ends inside it");
			fIndex++;
			return;
		}
		if (Entry(fBytes + at + 4, itemSize, resyncing)) {
			fIndex++;
			resyncing = false;
		}
		size_t padded = (4 + itemSize + 7) & ~(size_t)7;
		at += padded < end - at ? padded : end - at;
	}
}

status_t Salvager::Run(ShelfStore* store)
{
	int32 counter = 0;
	bool replicantsFound = false;
	if (fSize >= kHeaderSize && read32(fBytes) == kMagic) {
		uint8 flags = fBytes[16];
		size_t pos = kHeaderSize + ((flags & kHeaderTarget) ? kTargetSectionSize : 0) +
		             ((flags & kHeaderReply) ? kReplySectionSize : 0);
		// The field records, as far as they can be followed.
		FieldHeader field;
		while (pos < fSize && !replicantsFound) {
			if (read_field_header(fBytes, fSize, pos, &field) != B_OK ||
			    !(field.flags & kFieldValid)) {
				// Past the flags byte of what cannot be a field.
				pos++;
				break;
			}
			uint8 fieldFlags = field.flags;
			type_code type = field.type;
			size_t count = field.count;
			size_t dataSize = field.dataSize;
			std::string name(field.name, field.nameLength);
			pos = field.data;
			size_t end = dataSize <= fSize - pos ? pos + dataSize : fSize;
			if (name == kCounterName && type == B_INT32_TYPE) {
				// Fixed as our writer makes it, or an item with its size.
				size_t at = (fieldFlags & kFieldFixedSize) ? pos : pos + 4;
				bool whole = (fieldFlags & kFieldFixedSize)
				                 ? end - pos >= 4
				                 : end - pos >= 8 && read32(fBytes + pos) == 4;
				if (whole) {
					counter = (int32)read32(fBytes + at);
					fReport->counterRead = counter >= 1;
				}
			} else if (name == kReplicantName && type == B_MESSAGE_TYPE &&
			           !(fieldFlags & kFieldFixedSize)) {
				fReport->declared = count <= (size_t)INT32_MAX ? (int32)count : -1;
				Items(pos, end, true);
				replicantsFound = true;
			}
			if (end != pos + dataSize)
				break;
			pos = end;
		}
		if (!replicantsFound)
			Items(pos < fSize ? pos : fSize, fSize, false);
	} else
		Items(0, fSize, false);

	fShelf.AddInt32(kCounterName, fReport->counterRead ? counter : 1);
	ShelfStore salvaged;
	std::string why;
	status_t status = salvaged.Unarchive(fShelf, &why);
	if (status != B_OK)
		return status;
	if (fHighestSeen < (uint32)INT32_MAX)
		salvaged.RaiseNextId(fHighestSeen + 1);
	else
		salvaged.RaiseNextId(INT32_MAX);
	store->Swap(salvaged);
	return B_OK;
}

} // namespace

int32 ShelfSalvage::LostCount() const
{
	int32 count = (int32)lost.size();
	if (declared >= 0 && declared - kept > count)
		count = declared - kept;
	return count;
}

std::string ShelfSalvage::Summary() const
{
	std::string text = "kept " + std::to_string(kept);
	if (declared >= 0)
		text += " of " + std::to_string(declared);
	text += kept == 1 && declared < 0 ? " replicant" : " replicants";
	text += ", lost " + std::to_string(LostCount());
	return text;
}

status_t read_shelf_file_bytes(const char* path, std::vector<uint8>* bytes, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (path == NULL || bytes == NULL)
		return B_BAD_VALUE;

	// Without blocking: a FIFO put in the file's place would otherwise hold
	// the open until a writer comes.
	FileDescriptor fd(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
	if (fd.Get() < 0) {
		int error = errno;
		*why = strerror(error);
		return from_errno(error);
	}
	struct stat st;
	if (fstat(fd.Get(), &st) != 0) {
		int error = errno;
		*why = strerror(error);
		return from_errno(error);
	}
	if (!S_ISREG(st.st_mode)) {
		*why = "it is not a regular file";
		return B_BAD_DATA;
	}
	if (st.st_size > (off_t)kMaxShelfFileSize) {
		*why = "it is " + std::to_string((long long)st.st_size) + " bytes long";
		return B_BAD_DATA;
	}

	bytes->assign((size_t)st.st_size, 0);
	size_t got = 0;
	while (got < bytes->size()) {
		ssize_t result = read(fd.Get(), bytes->data() + got, bytes->size() - got);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			int error = errno;
			*why = strerror(error);
			return from_errno(error);
		}
		if (result == 0)
			break;
		got += (size_t)result;
	}
	if (got != bytes->size()) {
		bytes->resize(got);
		*why = "it shrank while being read";
		return B_BAD_DATA;
	}
	return B_OK;
}

status_t read_shelf_bytes(const uint8* bytes, size_t size, ShelfStore* store, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (store == NULL || (bytes == NULL && size > 0))
		return B_BAD_VALUE;
	if (size == 0) {
		*why = "it is empty";
		return B_BAD_DATA;
	}
	size_t messageSize = 0;
	bool swapped = false;
	if (MessageFormat::peek_header(bytes, size, &messageSize, &swapped) != B_OK) {
		*why = "it does not hold a flattened message";
		return B_BAD_DATA;
	}
	if (messageSize != size) {
		*why = "its message is " + std::to_string(messageSize) + " bytes but the file " +
		       std::to_string(size);
		return B_BAD_DATA;
	}
	BMessage message;
	if (message.Unflatten((const char*)bytes, (ssize_t)size) != B_OK) {
		*why = "its message cannot be read";
		return B_BAD_DATA;
	}
	ShelfStore loaded;
	if (loaded.Unarchive(message, why) != B_OK)
		return B_BAD_DATA;
	*store = loaded;
	return B_OK;
}

status_t salvage_shelf_bytes(const uint8* bytes, size_t size, ShelfStore* store,
                             ShelfSalvage* report)
{
	if (store == NULL || report == NULL || (bytes == NULL && size > 0))
		return B_BAD_VALUE;
	*report = ShelfSalvage();
	try {
		Salvager salvager(bytes, size, report);
		return salvager.Run(store);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

status_t read_shelf_file(const char* path, ShelfStore* store, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (path == NULL || store == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> bytes;
	status_t status = read_shelf_file_bytes(path, &bytes, why);
	if (status != B_OK)
		return status;
	return read_shelf_bytes(bytes.data(), bytes.size(), store, why);
}

status_t write_shelf_file(const char* path, const ShelfStore& store)
{
	return write_shelf_file_checked(path, store, nullptr);
}

status_t read_message_beside_shelf(const std::string& path, off_t maxSize, BMessage* message)
{
	FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
	if (!fd.IsValid())
		return errno == ENOENT ? B_ENTRY_NOT_FOUND : status_for_errno(errno);
	struct stat st;
	if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize)
		return B_BAD_DATA;
	std::vector<char> bytes(st.st_size);
	if (!bytes.empty() && pread(fd.Get(), bytes.data(), bytes.size(), 0) != st.st_size)
		return B_IO_ERROR;
	if (bytes.empty() || message->Unflatten(bytes.data(), bytes.size()) != B_OK)
		return B_BAD_DATA;
	return B_OK;
}

std::string shelf_backup_temporary(const std::string& path)
{
	return path + kBackupTempMarker + std::to_string((long)getpid());
}

void remove_stale_shelf_temporaries(const char* path)
{
	if (path != NULL)
		remove_stale_temporaries(path);
}

status_t write_shelf_file_checked(const char* path, const ShelfStore& store,
                                  const std::function<int()>& beforeRename)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;

	std::vector<uint8> bytes;
	status_t status = flatten_store(store, &bytes);
	if (status != B_OK)
		return status;

	std::string target(path);
	std::string directory = parent_of(target);
	status = make_directories(directory, 0700);
	if (status != B_OK)
		return status;

	// Named after this process, so that a later start can tell a dead
	// writer's leftover from a live one's.
	std::string temporary = target + kTempMarker + std::to_string((long)getpid());
	const int error = atomic_write_file_checked(target, temporary, bytes.data(), bytes.size(), 0600,
	                                            beforeRename);
	return error == 0 ? B_OK : from_errno(error);
}

status_t read_shelf_stream(BDataIO* stream, ShelfStore* store, std::string* why)
{
	std::string scratch;
	if (why == NULL)
		why = &scratch;
	if (stream == NULL || store == NULL)
		return B_BAD_VALUE;
	BoundedReader reader(stream, kMaxShelfFileSize);
	BMessage message;
	status_t status = message.Unflatten(&reader);
	if (status != B_OK) {
		if (reader.BytesRead() == 0 && status == B_BAD_DATA)
			return B_ENTRY_NOT_FOUND;
		if (status == B_BAD_DATA || status == B_NOT_A_MESSAGE) {
			*why = reader.AtLimit() ? "its message is larger than a shelf can be"
			                        : "it does not hold a whole flattened message";
			return B_BAD_DATA;
		}
		*why = "it cannot be read";
		return status;
	}
	ShelfStore loaded;
	if (loaded.Unarchive(message, why) != B_OK)
		return B_BAD_DATA;
	*store = loaded;
	return B_OK;
}

status_t write_shelf_stream(BPositionIO* stream, const ShelfStore& store)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> bytes;
	status_t status = flatten_store(store, &bytes);
	if (status != B_OK)
		return status;
	status = stream->SetSize(0);
	if (status != B_OK)
		return status;
	off_t position = stream->Seek(0, SEEK_SET);
	if (position < 0)
		return (status_t)position;
	if (position != 0)
		return B_IO_ERROR;
	size_t written = 0;
	while (written < bytes.size()) {
		ssize_t result = stream->Write(bytes.data() + written, bytes.size() - written);
		if (result < 0)
			return (status_t)result;
		if (result == 0 || (size_t)result > bytes.size() - written)
			return B_IO_ERROR;
		written += (size_t)result;
	}
	return B_OK;
}

status_t load_shelf_file(const char* path, ShelfStore* store, std::string* setAsideTo)
{
	if (path == NULL || store == NULL)
		return B_BAD_VALUE;
	remove_stale_temporaries(path);

	std::string why;
	std::vector<uint8> bytes;
	status_t status = read_shelf_file_bytes(path, &bytes, &why);
	if (status == B_OK)
		status = read_shelf_bytes(bytes.data(), bytes.size(), store, &why);
	if (status == B_OK)
		return B_OK;
	*store = ShelfStore();
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_BAD_DATA) {
		fprintf(stderr, "%s: cannot read the shelf file %s: %s\n", program_invocation_short_name,
		        path, why.c_str());
		return status;
	}

	// Whatever reads intact is kept; the file itself goes aside whole.
	ShelfStore salvaged;
	ShelfSalvage report;
	if (salvage_shelf_bytes(bytes.data(), bytes.size(), &salvaged, &report) != B_OK)
		salvaged = ShelfStore();

	auto report_lost = [&] {
		for (const ShelfSalvage::Lost& lost : report.lost) {
			fprintf(stderr, "%s: the shelf file %s: replicant %d%s is lost: %s\n",
			        program_invocation_short_name, path, (int)lost.index,
			        lost.id > 0 ? (" (id " + std::to_string(lost.id) + ")").c_str() : "",
			        lost.why.c_str());
		}
	};

	std::string newPath;
	status = set_aside(path, &newPath);
	if (status != B_OK) {
		int error = errno;
		fprintf(stderr,
		        "%s: the shelf file %s is damaged (%s) and cannot be moved aside: %s; "
		        "%s, not saved\n",
		        program_invocation_short_name, path, why.c_str(), strerror(error),
		        report.Summary().c_str());
		report_lost();
		store->Swap(salvaged);
		return status;
	}
	if (setAsideTo != NULL)
		*setAsideTo = newPath;
	// Saved at once, so that the next start finds a sound file.
	char saved[64] = "";
	if (salvaged.CountReplicants() > 0 || salvaged.NextId() > 1) {
		status_t written = write_shelf_file(path, salvaged);
		if (written == B_OK)
			snprintf(saved, sizeof(saved), "; saved what was kept");
		else
			snprintf(saved, sizeof(saved), "; cannot save it (error 0x%08x)", (unsigned)written);
	}
	fprintf(stderr, "%s: the shelf file %s is damaged (%s); moved it to %s; %s%s\n",
	        program_invocation_short_name, path, why.c_str(), newPath.c_str(),
	        report.Summary().c_str(), saved);
	report_lost();
	store->Swap(salvaged);
	return B_OK;
}

} // namespace BPrivate
