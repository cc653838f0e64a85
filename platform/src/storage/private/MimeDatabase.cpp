#include "storage/private/MimeDatabase.h"

#include <Mime.h>
#include <TypeConstants.h>

#include "storage/private/StorageUtils.h"
#include "storage/private/WatchedFileCache.h"
#include "support/private/AtomicFile.h"
#include "support/private/FileDescriptor.h"
#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace BPrivate {
namespace MimeDatabase {

namespace {

// Entries larger than this are damaged, not read.
const off_t kMaxEntrySize = 16 * 1024 * 1024;
const char* const kSupertypeFile = "@";

bool is_token_char(char c)
{
	// Where char is signed, bytes from 0x80 up are negative and fail the first test, so only
	// printable ASCII gets through.
	if (c <= 0x20 || c >= 0x7f)
		return false;
	// Refusing '/' keeps a part from naming a deeper path, and refusing '@' keeps subtypes apart
	// from kSupertypeFile.
	return strchr("()<>@,;:\\\"/[]?=", c) == NULL;
}

std::string lower(const std::string& text)
{
	std::string result = text;
	// The cast matters: tolower is undefined for negative values other than EOF.
	for (char& c : result)
		c = (char)tolower((unsigned char)c);
	return result;
}

// The parts of a valid type's entry: its folder under the database and the
// file's name in it.
void split_type(const char* type, std::string* folder, std::string* leaf)
{
	// "Text/Plain" gives folder "mime/text" and leaf "plain"; "Text" alone gives "mime/text" and
	// "@".
	const std::string name = lower(type);
	const size_t slash = name.find('/');
	if (slash == std::string::npos) {
		*folder = "mime/" + name;
		*leaf = kSupertypeFile;
	} else {
		*folder = "mime/" + name.substr(0, slash);
		*leaf = name.substr(slash + 1);
	}
}

// The checked folder that holds type's entry; B_ENTRY_NOT_FOUND when it is
// not there and create is not set.
status_t open_type_folder(const char* type, bool create, FileDescriptor* folder, std::string* leaf,
                          std::string* path = NULL)
{
	if (!is_valid_type(type))
		return B_BAD_VALUE;
	std::string relative;
	split_type(type, &relative, leaf);
	status_t status;
	// folder takes over the descriptor. When it is not valid, status holds the reason and is what
	// gets returned.
	folder->Reset(open_settings_directory(relative, create, &status, path));
	if (path != NULL && folder->IsValid())
		*path += "/" + *leaf;
	return folder->IsValid() ? B_OK : status;
}

// Where a valid type's entry is, for WatchedFileCache: its file's path as
// the folders lead there now.
std::string cache_key(const char* type)
{
	std::string base, folder, leaf;
	// An empty key tells read_entry to work without the cache.
	if (settings_dir_path(&base) != B_OK)
		return std::string();
	split_type(type, &folder, &leaf);
	return base + "/" + folder + "/" + leaf;
}

} // namespace

bool is_valid_type(const char* type)
{
	if (type == NULL)
		return false;
	const size_t length = strlen(type);
	// As on the platform, a type may be B_MIME_TYPE_LENGTH characters long
	// (one more than a B_MIME_TYPE_LENGTH buffer holds with its NUL: the
	// calls that copy a type out refuse one that does not fit).
	if (length == 0 || length > B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = strchr(type, '/');
	const std::string super = slash != NULL ? std::string(type, slash - type) : type;
	const std::string sub = slash != NULL ? std::string(slash + 1) : std::string();
	if (super.empty() || (slash != NULL && sub.empty()))
		return false;
	for (const std::string* part : {&super, &sub}) {
		for (char c : *part) {
			if (!is_token_char(c))
				return false;
		}
		// The parts name folders and files: never the folder itself or its
		// parent.
		if (*part == "." || *part == "..")
			return false;
	}
	return true;
}

status_t entry_path(const char* type, std::string* path)
{
	FileDescriptor folder;
	std::string leaf;
	return open_type_folder(type, false, &folder, &leaf, path);
}

bool is_installed(const char* type)
{
	FileDescriptor folder;
	std::string leaf;
	if (open_type_folder(type, false, &folder, &leaf) != B_OK)
		return false;
	// A supertype is its folder, so opening that was proof enough, even with no "@" file inside.
	if (strchr(type, '/') == NULL)
		return true;
	struct stat st;
	return fstatat(folder.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
	       S_ISREG(st.st_mode);
}

status_t parse_entry(const void* bytes, size_t size, BMessage* entry)
{
	entry->MakeEmpty();
	entry->what = 0;
	if (size == 0)
		return B_OK;
	// Unflatten may have filled part of the message before it failed, hence the second clearing.
	if (size > (size_t)kMaxEntrySize ||
	    entry->Unflatten((const char*)bytes, (ssize_t)size) != B_OK) {
		entry->MakeEmpty();
		entry->what = 0;
		return B_BAD_DATA;
	}
	return B_OK;
}

status_t read_entry(const char* type, BMessage* entry)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	// Cleared before the first check that can fail, so a caller never sees old fields next to an
	// error.
	entry->MakeEmpty();
	entry->what = 0;
	if (!is_valid_type(type))
		return B_BAD_VALUE;
	// An entry read before, its file unchanged since.
	WatchedFileCache& cache = WatchedFileCache::Default();
	const std::string key = cache_key(type);
	struct stat st;
	std::vector<uint8> bytes;
	// A hit skips opening the folder and file. The cache holds flattened bytes, so each caller
	// gets a message of its own to change.
	if (!key.empty() && fstatat(AT_FDCWD, key.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
	    S_ISREG(st.st_mode) && cache.Find(key, st, &bytes))
		return parse_entry(bytes.data(), bytes.size(), entry);

	FileDescriptor folder;
	std::string leaf;
	status_t status = open_type_folder(type, false, &folder, &leaf);
	if (status != B_OK)
		return status;
	// The folder is watched rather than the file, because a write renames a new file into place.
	// The watch starts before the file is opened.
	const WatchedFileCache::Watched watched =
	    key.empty() ? WatchedFileCache::Watched() : cache.Watch(folder.Get());
	int error = 0;
	// Never blocks on a FIFO, never follows a link planted in the database.
	FileDescriptor fd(open_regular_file(folder.Get(), leaf.c_str(), O_RDONLY, true, &error));
	if (!fd.IsValid()) {
		// A supertype that is installed but has no attributes of its own.
		if (error == ENOENT)
			return strchr(type, '/') == NULL ? (status_t)B_OK : (status_t)B_ENTRY_NOT_FOUND;
		// Reported as damage, which lets set_attribute replace whatever occupies the entry's
		// place.
		if (error == EINVAL || error == ELOOP)
			return B_BAD_DATA;
		return status_for_errno(error);
	}
	if (fstat(fd.Get(), &st) != 0 || st.st_size > kMaxEntrySize)
		return B_BAD_DATA;
	bytes.resize((size_t)st.st_size);
	size_t done = 0;
	// read may deliver less than asked. Getting 0 bytes here means the file became shorter after
	// fstat, and a partial entry is not accepted.
	while (done < bytes.size()) {
		const ssize_t got = read(fd.Get(), bytes.data() + done, bytes.size() - done);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return B_IO_ERROR;
		done += (size_t)got;
	}
	status = parse_entry(bytes.data(), bytes.size(), entry);
	// Only bytes that parsed are cached; a damaged entry is read anew each time.
	if (status == B_OK)
		cache.Store(key, watched, st, bytes);
	return status;
}

namespace {

status_t write_entry(const char* type, const BMessage& entry)
{
	FileDescriptor folder;
	std::string leaf;
	status_t status = open_type_folder(type, true, &folder, &leaf);
	if (status != B_OK)
		return status;
	const ssize_t size = entry.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::vector<char> bytes((size_t)size);
	status = entry.Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	// The helper returns an errno value, 0 for success, which is translated to a status_t here.
	const int error =
	    atomic_write_file_at(folder.Get(), leaf, std::string(), bytes.data(), bytes.size(), 0600);
	return error == 0 ? B_OK : status_for_errno(error);
}

} // namespace

status_t install(const char* type)
{
	if (!is_valid_type(type))
		return B_BAD_VALUE;
	// Installing "text/plain" creates the folder "text", after which "text" itself counts as
	// installed and gets B_FILE_EXISTS.
	if (is_installed(type))
		return B_FILE_EXISTS;
	BMessage entry;
	// The field keeps the caller's spelling; only the file and folder names are lowered.
	status_t status = entry.AddString("META:TYPE", type);
	if (status != B_OK)
		return status;
	return write_entry(type, entry);
}

status_t remove(const char* type)
{
	if (!is_installed(type))
		return B_ENTRY_NOT_FOUND;
	FileDescriptor folder;
	std::string leaf;
	status_t status = open_type_folder(type, false, &folder, &leaf);
	if (status != B_OK)
		return status;
	// A missing file is no error: a supertype may have a folder but no "@".
	if (unlinkat(folder.Get(), leaf.c_str(), 0) != 0 && errno != ENOENT)
		return status_for_errno(errno);
	if (strchr(type, '/') == NULL) {
		// The folder can only be removed empty, so "@" had to go first. If subtypes remain, the
		// removal fails, its error is returned and the folder stays.
		FileDescriptor database(open_settings_directory("mime", false, &status));
		if (!database.IsValid())
			return status;
		if (unlinkat(database.Get(), lower(type).c_str(), AT_REMOVEDIR) != 0)
			return status_for_errno(errno);
	}
	return B_OK;
}

status_t set_attribute(const char* type, const char* name, type_code valueType, const void* value,
                       size_t length)
{
	if (!is_valid_type(type) || name == NULL)
		return B_BAD_VALUE;
	BMessage entry;
	status_t status = read_entry(type, &entry);
	// Nothing to remove from a type that is not there.
	if (status == B_ENTRY_NOT_FOUND && value == NULL)
		return B_ENTRY_NOT_FOUND;
	if (status == B_ENTRY_NOT_FOUND || status == B_BAD_DATA) {
		// Not installed yet, or a damaged entry that this write repairs.
		entry.MakeEmpty();
		entry.AddString("META:TYPE", type);
	} else if (status != B_OK)
		return status;
	else if (value != NULL) {
		// The same value again leaves the file alone: programs set their
		// hint at every launch, and a rewrite costs a flush to disk.
		const void* current = NULL;
		ssize_t currentSize = 0;
		type_code currentType = 0;
		int32 count = 0;
		size_t wanted = valueType == B_STRING_TYPE ? strlen((const char*)value) + 1 : length;
		if (entry.GetInfo(name, &currentType, &count) == B_OK && count == 1 &&
		    currentType == valueType &&
		    entry.FindData(name, valueType, &current, &currentSize) == B_OK &&
		    (size_t)currentSize == wanted && memcmp(current, value, wanted) == 0)
			return B_OK;
	}
	entry.RemoveName(name);
	if (value != NULL) {
		if (valueType == B_STRING_TYPE)
			status = entry.AddString(name, (const char*)value);
		else
			status = entry.AddData(name, valueType, value, (ssize_t)length);
		if (status != B_OK)
			return status;
	}
	return write_entry(type, entry);
}

status_t get_attribute(const char* type, const char* name, type_code valueType,
                       std::vector<uint8>* value)
{
	if (name == NULL || value == NULL)
		return B_BAD_VALUE;
	BMessage entry;
	status_t status = read_entry(type, &entry);
	if (status != B_OK)
		return status;
	const void* data = NULL;
	ssize_t size = 0;
	if (entry.FindData(name, valueType, &data, &size) != B_OK)
		return B_ENTRY_NOT_FOUND;
	// data points into the local entry, so the bytes must be copied out before it is destroyed.
	value->assign((const uint8*)data, (const uint8*)data + size);
	return B_OK;
}

status_t get_string(const char* type, const char* name, std::string* value)
{
	std::vector<uint8> bytes;
	status_t status = get_attribute(type, name, B_STRING_TYPE, &bytes);
	if (status != B_OK)
		return status;
	// Stored with its NUL; an entry whose string lacks one is damaged.
	if (bytes.empty() || bytes.back() != 0)
		return B_BAD_DATA;
	value->assign((const char*)bytes.data(), bytes.size() - 1);
	return B_OK;
}

namespace {

// The names in a folder of the database that can name types.
status_t list_folder(const std::string& relative, bool folders, std::vector<std::string>* names)
{
	names->clear();
	status_t status;
	FileDescriptor folder(open_settings_directory(relative, false, &status));
	if (!folder.IsValid())
		return status == B_ENTRY_NOT_FOUND ? (status_t)B_OK : status;
	const int fd = dup(folder.Get());
	DIR* dir = fd >= 0 ? fdopendir(fd) : NULL;
	if (dir == NULL) {
		if (fd >= 0)
			close(fd);
		return status_for_errno(errno);
	}
	while (struct dirent* entry = readdir(dir)) {
		const std::string name = entry->d_name;
		if (name == "." || name == ".." || name == kSupertypeFile)
			continue;
		struct stat st;
		if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
			continue;
		if ((folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
		    is_valid_type((folders ? name : "x/" + name).c_str()))
			names->push_back(name);
	}
	closedir(dir);
	std::sort(names->begin(), names->end());
	return B_OK;
}

} // namespace

status_t list_supertypes(std::vector<std::string>* supertypes)
{
	return list_folder("mime", true, supertypes);
}

status_t list_subtypes(const char* supertype, std::vector<std::string>* types)
{
	types->clear();
	if (!is_valid_type(supertype) || strchr(supertype, '/') != NULL)
		return B_BAD_VALUE;
	std::vector<std::string> leaves;
	status_t status = list_folder("mime/" + lower(supertype), false, &leaves);
	for (const std::string& leaf : leaves) {
		const std::string type = lower(supertype) + "/" + leaf;
		if (is_valid_type(type.c_str()))
			types->push_back(type);
	}
	return status;
}

} // namespace MimeDatabase
} // namespace BPrivate
