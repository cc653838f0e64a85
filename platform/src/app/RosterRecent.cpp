// The roster's recent documents, folders and applications (those it
// launched): one message in
// the settings folder ("recent"), newest first, read and rewritten under a
// lock file so that teams adding at once lose nothing.
#include <Roster.h>

#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>

#include "app/private/RecentItems.h"
#include "support/private/AtomicFile.h"
#include "support/private/SafeOpen.h"

#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char kFileName[] = "recent";
const int32 kMaxKept = 50;
const off_t kMaxFileSize = 1024 * 1024;

struct RecentItem {
	std::string key; // a path, or an application's signature
	std::string app; // the application that opened it
};

typedef std::vector<RecentItem> RecentList;

void read_list(const BMessage& message, const char* field, RecentList* list)
{
	const char* key;
	for (int32 i = 0; message.FindString(field, i, &key) == B_OK; i++) {
		const char* app = "";
		message.FindString((std::string(field) + ":app").c_str(), i, &app);
		list->push_back(RecentItem{key, app});
	}
}

void write_list(BMessage* message, const char* field, const RecentList& list)
{
	for (const RecentItem& item : list) {
		message->AddString(field, item.key.c_str());
		message->AddString((std::string(field) + ":app").c_str(), item.app.c_str());
	}
}

struct Recent {
	RecentList documents, folders, apps;
};

void load(int folder, Recent* recent)
{
	int error = 0;
	int fd = BPrivate::open_regular_file(folder, kFileName, O_RDONLY, true, &error);
	if (fd < 0)
		return;
	struct stat info;
	BMessage message;
	if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= kMaxFileSize) {
		std::vector<char> bytes((size_t)info.st_size);
		if (pread(fd, bytes.data(), bytes.size(), 0) == (ssize_t)bytes.size() &&
		    message.Unflatten(bytes.data(), (ssize_t)bytes.size()) == B_OK) {
			read_list(message, "document", &recent->documents);
			read_list(message, "folder", &recent->folders);
			read_list(message, "app", &recent->apps);
		}
	}
	close(fd);
}

void save(int folder, const Recent& recent)
{
	BMessage message('rcnt');
	write_list(&message, "document", recent.documents);
	write_list(&message, "folder", recent.folders);
	write_list(&message, "app", recent.apps);
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return;
	std::vector<char> bytes((size_t)size);
	if (message.Flatten(bytes.data(), size) == B_OK)
		BPrivate::atomic_write_file_at(folder, kFileName, std::string(), bytes.data(), bytes.size(),
		                               0600);
}

// Runs the change on the lists, locked against other teams.
template <typename Change> void update(Change change)
{
	status_t status;
	int folder = BPrivate::open_settings_directory("", true, &status);
	if (folder < 0)
		return;
	int lock = openat(folder, "recent.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (lock >= 0 && flock(lock, LOCK_EX) == 0) {
		Recent recent;
		load(folder, &recent);
		change(&recent);
		save(folder, recent);
	}
	if (lock >= 0)
		close(lock);
	close(folder);
}

Recent snapshot()
{
	Recent recent;
	status_t status;
	int folder = BPrivate::open_settings_directory("", false, &status);
	if (folder >= 0) {
		load(folder, &recent);
		close(folder);
	}
	return recent;
}

void put_first(RecentList* list, const std::string& key, const char* app)
{
	for (auto it = list->begin(); it != list->end(); ++it) {
		if (it->key == key) {
			list->erase(it);
			break;
		}
	}
	list->insert(list->begin(), RecentItem{key, app != NULL ? app : ""});
	if ((int32)list->size() > kMaxKept)
		list->resize(kMaxKept);
}

bool opened_by(const RecentItem& item, const char* opener)
{
	return opener == NULL || strcasecmp(item.app.c_str(), opener) == 0;
}

// A type matches itself, and a supertype matches its subtypes.
bool type_matches(const char* type, const char* wanted)
{
	if (strcasecmp(type, wanted) == 0)
		return true;
	size_t length = strlen(wanted);
	return strchr(wanted, '/') == NULL && strncasecmp(type, wanted, length) == 0 &&
	       type[length] == '/';
}

void add_refs(BMessage* refList, const RecentList& list, int32 maxCount,
              bool (*accept)(const RecentItem&, const void*), const void* data)
{
	int32 added = 0;
	for (const RecentItem& item : list) {
		if (added >= maxCount)
			break;
		if (!accept(item, data))
			continue;
		entry_ref ref;
		// Only what still exists is offered.
		struct stat info;
		if (stat(item.key.c_str(), &info) != 0 || get_ref_for_path(item.key.c_str(), &ref) != B_OK)
			continue;
		refList->AddRef("refs", &ref);
		added++;
	}
}

std::string path_of(const entry_ref* ref)
{
	BPath path(ref);
	return path.InitCheck() == B_OK ? path.Path() : std::string();
}

} // namespace

void BPrivate::add_recent_app(const char* path)
{
	if (path == NULL || path[0] == '\0')
		return;
	update([&](Recent* recent) { put_first(&recent->apps, path, NULL); });
}

void BRoster::AddToRecentDocuments(const entry_ref* document, const char* appSignature) const
{
	std::string path = document != NULL ? path_of(document) : std::string();
	if (path.empty())
		return;
	update([&](Recent* recent) { put_first(&recent->documents, path, appSignature); });
}

void BRoster::AddToRecentFolders(const entry_ref* folder, const char* appSignature) const
{
	std::string path = folder != NULL ? path_of(folder) : std::string();
	if (path.empty())
		return;
	update([&](Recent* recent) { put_first(&recent->folders, path, appSignature); });
}

void BRoster::GetRecentDocuments(BMessage* refList, int32 maxCount, const char* fileType,
                                 const char* fileOpener) const
{
	const char* types[] = {fileType};
	GetRecentDocuments(refList, maxCount, fileType != NULL ? types : NULL, fileType != NULL ? 1 : 0,
	                   fileOpener);
}

void BRoster::GetRecentDocuments(BMessage* refList, int32 maxCount, const char* fileTypes[],
                                 int32 fileTypesCount, const char* fileOpener) const
{
	if (refList == NULL || maxCount <= 0)
		return;
	struct Filter {
		const char** types;
		int32 count;
		const char* opener;
	} filter = {fileTypes, fileTypes != NULL ? fileTypesCount : 0, fileOpener};
	add_refs(
	    refList, snapshot().documents, maxCount,
	    [](const RecentItem& item, const void* data) {
		    const Filter* f = (const Filter*)data;
		    if (!opened_by(item, f->opener))
			    return false;
		    if (f->count <= 0)
			    return true;
		    BNode node(item.key.c_str());
		    BNodeInfo info(&node);
		    char type[B_MIME_TYPE_LENGTH];
		    if (info.GetType(type) != B_OK)
			    return false;
		    for (int32 i = 0; i < f->count; i++) {
			    if (f->types[i] != NULL && type_matches(type, f->types[i]))
				    return true;
		    }
		    return false;
	    },
	    &filter);
}

void BRoster::GetRecentFolders(BMessage* refList, int32 maxCount, const char* fileOpener) const
{
	if (refList == NULL || maxCount <= 0)
		return;
	add_refs(
	    refList, snapshot().folders, maxCount,
	    [](const RecentItem& item, const void* data) { return opened_by(item, (const char*)data); },
	    fileOpener);
}

void BRoster::GetRecentApps(BMessage* refList, int32 maxCount) const
{
	if (refList == NULL || maxCount <= 0)
		return;
	add_refs(
	    refList, snapshot().apps, maxCount, [](const RecentItem&, const void*) { return true; },
	    NULL);
}
