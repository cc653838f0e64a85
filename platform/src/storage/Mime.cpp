// The MIME functions of the storage kit that work on files: setting a file's
// type, and an application's entry in the database.
#include <Mime.h>

#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>

#include "storage/private/MimeDatabase.h"
#include "storage/private/MimeWatchers.h"
#include "storage/private/ResourceFormat.h"
#include "support/private/ErrnoStatus.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace RF = BPrivate::ResourceFormat;
namespace DB = BPrivate::MimeDatabase;

namespace {

// Folders deeper than this are not walked: a loop of bind mounts or a
// hostile tree ends here.
const int kMaxDepth = 64;

// The resources of an executable (ELF or PEF); none for any other file.
std::vector<RF::ResourceItem> app_resources(const char* path, RF::Container* container)
{
	std::vector<RF::ResourceItem> items;
	const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
	if (fd < 0)
		return items;
	RF::FdSource source(fd);
	RF::Location location;
	if (source.InitCheck() != B_OK || RF::read_resources(source, &location, &items) != B_OK ||
	    (location.container != RF::kElfFile && location.container != RF::kPefFile))
		items.clear();
	*container = location.container;
	close(fd);
	return items;
}

const RF::ResourceItem* find_item(const std::vector<RF::ResourceItem>& items, type_code type,
                                  const char* name)
{
	for (const RF::ResourceItem& item : items) {
		if (item.type == type && item.name == name)
			return &item;
	}
	return NULL;
}

// The signature an application's resources give, or empty.
std::string signature_of(const std::vector<RF::ResourceItem>& items)
{
	const RF::ResourceItem* item = find_item(items, 'MIMS', "BEOS:APP_SIG");
	if (item == NULL)
		return std::string();
	const std::string signature((const char*)item->data.data(),
	                            strnlen((const char*)item->data.data(), item->data.size()));
	return BMimeType::IsValid(signature.c_str()) ? signature : std::string();
}

template <typename Visit>
status_t walk(const std::string& path, bool recursive, int depth, Visit visit)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return BPrivate::status_for_errno(errno);
	if (S_ISREG(st.st_mode))
		return visit(path);
	if (!S_ISDIR(st.st_mode) || !recursive || depth >= kMaxDepth)
		return B_OK;
	DIR* dir = opendir(path.c_str());
	if (dir == NULL)
		return BPrivate::status_for_errno(errno);
	std::vector<std::string> children;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			children.push_back(path + "/" + entry->d_name);
	}
	closedir(dir);
	status_t result = B_OK;
	for (const std::string& child : children) {
		// One file that cannot be typed does not stop the others.
		status_t status = walk(child, true, depth + 1, visit);
		if (result == B_OK)
			result = status;
	}
	return result;
}

// What the system's type-setting step does for one file.
status_t set_file_type(const std::string& path, int force)
{
	BNode node(path.c_str());
	if (node.InitCheck() != B_OK)
		return node.InitCheck();
	BNodeInfo info(&node);
	char current[B_MIME_TYPE_LENGTH];
	const bool typed = info.GetType(current) == B_OK;

	RF::Container container = RF::kEmptyFile;
	const std::vector<RF::ResourceItem> items = app_resources(path.c_str(), &container);
	const bool app = !signature_of(items).empty();
	if (app) {
		// An application's own records become its file's attributes.
		for (const RF::ResourceItem& item : items) {
			if (strncmp(item.name.c_str(), "BEOS:", 5) != 0 || item.name == "BEOS:TYPE")
				continue;
			attr_info existing;
			if (force == B_UPDATE_MIME_INFO_NO_FORCE &&
			    node.GetAttrInfo(item.name.c_str(), &existing) == B_OK)
				continue;
			const ssize_t written =
			    node.WriteAttr(item.name.c_str(), item.type, 0, item.data.data(), item.data.size());
			if (written < 0)
				return (status_t)written;
		}
	}
	if (typed && force != B_UPDATE_MIME_INFO_FORCE_UPDATE_ALL)
		return B_OK;
	std::string type;
	if (app)
		type = container == RF::kPefFile ? B_PEF_APP_MIME_TYPE : B_APP_MIME_TYPE;
	else {
		entry_ref ref;
		BMimeType guessed;
		status_t status = get_ref_for_path(path.c_str(), &ref);
		if (status == B_OK)
			status = BMimeType::GuessMimeType(&ref, &guessed);
		if (status != B_OK)
			return status;
		type = guessed.Type();
	}
	return info.SetType(type.c_str());
}

// An application's entry in the database, from its resources.
status_t make_app_entry(const std::string& path, int force)
{
	RF::Container container = RF::kEmptyFile;
	const std::vector<RF::ResourceItem> items = app_resources(path.c_str(), &container);
	const std::string signature = signature_of(items);
	if (signature.empty())
		return B_OK; // not an application
	BMimeType type(signature.c_str());
	if (type.IsInstalled() && !force)
		return B_OK;
	if (!type.IsInstalled()) {
		status_t status = type.Install();
		if (status != B_OK && status != B_FILE_EXISTS)
			return status;
	}
	entry_ref ref;
	status_t status = get_ref_for_path(path.c_str(), &ref);
	if (status == B_OK)
		status = type.SetAppHint(&ref);
	for (const RF::ResourceItem& item : items) {
		if (status != B_OK)
			break;
		if (item.type == 'MSGG' && item.name == "BEOS:FILE_TYPES") {
			BMessage types;
			if (types.Unflatten((const char*)item.data.data(), (ssize_t)item.data.size()) == B_OK)
				status = type.SetSupportedTypes(&types);
		} else if ((item.type == 'ICON' && item.name.compare(0, 7, "BEOS:L:") == 0) ||
		           (item.type == 'MICN' && item.name.compare(0, 7, "BEOS:M:") == 0)) {
			// The icons, its own and those it gives the types it handles.
			std::string key = item.name.substr(7);
			for (char& c : key) {
				if (c >= 'A' && c <= 'Z' && key != "STD_ICON")
					c = (char)(c - 'A' + 'a');
			}
			const std::string name = "META:" + item.name.substr(5, 2) + key;
			status = DB::set_attribute(signature.c_str(), name.c_str(), item.type, item.data.data(),
			                           item.data.size());
		}
	}
	if (status == B_OK)
		BPrivate::MimeWatchers::notify(signature.c_str(), B_EVERYTHING_CHANGED);
	return status;
}

} // namespace

int update_mime_info(const char* path, int recursive, int, int force)
{
	if (path == NULL)
		return B_BAD_VALUE;
	return walk(path, recursive != 0, 0,
	            [force](const std::string& file) { return set_file_type(file, force); });
}

status_t create_app_meta_mime(const char* path, int recursive, int, int force)
{
	if (path == NULL)
		return B_BAD_VALUE;
	return walk(path, recursive != 0, 0,
	            [force](const std::string& file) { return make_app_entry(file, force); });
}
