#include <MimeType.h>

#include <Bitmap.h>
#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <String.h>
#include <TypeConstants.h>

#include "storage/private/IconData.h"
#include "storage/private/MimeDatabase.h"
#include "storage/private/MimeWatchers.h"
#include "storage/private/SnifferRule.h"
#include "storage/private/StorageUtils.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DB = BPrivate::MimeDatabase;

const char* B_APP_MIME_TYPE = "application/x-vnd.Be-elfexecutable";
const char* B_PEF_APP_MIME_TYPE = "application/x-be-executable";
const char* B_PE_APP_MIME_TYPE = "application/x-vnd.be-peexecutable";
const char* B_ELF_APP_MIME_TYPE = "application/x-vnd.Be-elfexecutable";
const char* B_RESOURCE_MIME_TYPE = "application/x-be-resource";
const char* B_FILE_MIME_TYPE = "application/octet-stream";

namespace {

const char* const kAppHintField = "META:PPATH";
const char* const kPreferredAppField = "META:PREF_APP";
const char* const kShortDescriptionField = "META:S:DESC";
const char* const kLongDescriptionField = "META:L:DESC";
const char* const kAttrInfoField = "META:ATTR_INFO";
const char* const kExtensionsField = "META:EXTENS";
const char* const kSupportedTypesField = "META:FILE_TYPES";
const char* const kSnifferRuleField = "META:SNIFF_RULE";
const char* const kDirectoryType = "application/x-vnd.Be-directory";
const char* const kSymlinkType = "application/x-vnd.Be-symlink";

// A change that went through, told to the watchers.
status_t notified(status_t status, const char* type, int32 which, const char* extraType = NULL,
                  int largeIcon = -1)
{
	if (status == B_OK)
		BPrivate::MimeWatchers::notify(type, which, extraType, largeIcon);
	return status;
}

// A message kept whole in the entry (attribute info, extensions, types).
status_t get_message(const char* type, const char* field, BMessage* message)
{
	std::vector<uint8> bytes;
	status_t status = DB::get_attribute(type, field, B_MESSAGE_TYPE, &bytes);
	if (status != B_OK)
		return status;
	return message->Unflatten((const char*)bytes.data(), (ssize_t)bytes.size()) == B_OK
	           ? (status_t)B_OK
	           : (status_t)B_BAD_DATA;
}

status_t set_message(const char* type, const char* field, const BMessage* message)
{
	if (message == NULL)
		return DB::set_attribute(type, field, B_MESSAGE_TYPE, NULL, 0);
	const ssize_t size = message->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::vector<char> bytes((size_t)size);
	status_t status = message->Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	return DB::set_attribute(type, field, B_MESSAGE_TYPE, bytes.data(), bytes.size());
}

// Every installed full type, as the database names them.
std::vector<std::string> installed_types()
{
	std::vector<std::string> types;
	std::vector<std::string> supertypes;
	DB::list_supertypes(&supertypes);
	for (const std::string& super : supertypes) {
		std::vector<std::string> subtypes;
		DB::list_subtypes(super.c_str(), &subtypes);
		types.insert(types.end(), subtypes.begin(), subtypes.end());
	}
	return types;
}

// The name a type's entry gives itself, else the database's.
std::string stored_name(const std::string& type)
{
	std::string name;
	if (DB::get_string(type.c_str(), "META:TYPE", &name) == B_OK &&
	    strcasecmp(name.c_str(), type.c_str()) == 0)
		return name;
	return type;
}

// The installed type whose sniffer rule matches the bytes with the highest
// priority (the first of equals); empty when none does.
std::string sniff(const uint8* data, size_t length)
{
	std::string best;
	double bestPriority = -1;
	for (const std::string& type : installed_types()) {
		std::string rule;
		if (DB::get_string(type.c_str(), kSnifferRuleField, &rule) != B_OK)
			continue;
		BPrivate::SnifferRule parsed;
		if (parsed.Parse(rule.c_str(), NULL) != B_OK)
			continue;
		if (parsed.Priority() > bestPriority && parsed.Matches(data, length)) {
			best = stored_name(type);
			bestPriority = parsed.Priority();
		}
	}
	return best;
}

// The installed type that lists the name's extension; empty when none does.
std::string type_for_name(const char* filename)
{
	const char* slash = strrchr(filename, '/');
	const char* leaf = slash != NULL ? slash + 1 : filename;
	const char* dot = strrchr(leaf, '.');
	if (dot == NULL || dot == leaf || dot[1] == '\0')
		return std::string();
	for (const std::string& type : installed_types()) {
		BMessage extensions;
		if (get_message(type.c_str(), kExtensionsField, &extensions) != B_OK)
			continue;
		const char* extension;
		for (int32 i = 0; extensions.FindString("extensions", i, &extension) == B_OK; i++) {
			// Written with or without their dot.
			if (extension[0] == '.')
				extension++;
			if (strcasecmp(extension, dot + 1) == 0)
				return stored_name(type);
		}
	}
	return std::string();
}

// The signatures of installed applications that list type among theirs.
std::vector<std::string> apps_supporting(const char* type)
{
	std::vector<std::string> apps;
	std::vector<std::string> candidates;
	DB::list_subtypes("application", &candidates);
	for (const std::string& app : candidates) {
		BMessage supported;
		if (get_message(app.c_str(), kSupportedTypesField, &supported) != B_OK)
			continue;
		const char* listed;
		for (int32 i = 0; supported.FindString("types", i, &listed) == B_OK; i++) {
			if (strcasecmp(listed, type) == 0) {
				apps.push_back(stored_name(app));
				break;
			}
		}
	}
	return apps;
}

// Lower-case, as the database names types.
std::string lower(const char* text)
{
	std::string result = text;
	for (char& c : result) {
		if (c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
	}
	return result;
}

status_t copy_string_out(const std::string& value, char* out, size_t capacity)
{
	if (value.size() >= capacity)
		return B_BAD_DATA;
	strcpy(out, value.c_str());
	return B_OK;
}

} // namespace

BMimeType::BMimeType() : fType(NULL), fCStatus(B_NO_INIT) {}

BMimeType::BMimeType(const char* mimeType) : fType(NULL), fCStatus(B_NO_INIT)
{
	SetTo(mimeType);
}

BMimeType::~BMimeType()
{
	Unset();
}

status_t BMimeType::SetTo(const char* mimeType)
{
	Unset();
	if (!IsValid(mimeType))
		return fCStatus = B_BAD_VALUE;
	fType = strdup(mimeType);
	return fCStatus = fType != NULL ? B_OK : B_NO_MEMORY;
}

status_t BMimeType::SetType(const char* mimeType)
{
	return SetTo(mimeType);
}

void BMimeType::Unset()
{
	free(fType);
	fType = NULL;
	fCStatus = B_NO_INIT;
}

status_t BMimeType::InitCheck() const
{
	return fCStatus;
}

const char* BMimeType::Type() const
{
	return fType;
}

bool BMimeType::IsValid() const
{
	return fCStatus == B_OK && IsValid(fType);
}

bool BMimeType::IsSupertypeOnly() const
{
	return fCStatus == B_OK && strchr(fType, '/') == NULL;
}

status_t BMimeType::GetSupertype(BMimeType* superType) const
{
	if (superType == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	const char* slash = strchr(fType, '/');
	if (slash == NULL)
		return B_BAD_VALUE;
	return superType->SetTo(std::string(fType, slash - fType).c_str());
}

bool BMimeType::Contains(const BMimeType* type) const
{
	if (type == NULL || fCStatus != B_OK || type->fCStatus != B_OK)
		return false;
	if (*this == *type)
		return true;
	if (!IsSupertypeOnly())
		return false;
	const char* slash = strchr(type->fType, '/');
	return slash != NULL && (size_t)(slash - type->fType) == strlen(fType) &&
	       strncasecmp(fType, type->fType, slash - type->fType) == 0;
}

bool BMimeType::operator==(const BMimeType& type) const
{
	if (fCStatus != B_OK || type.fCStatus != B_OK)
		return fCStatus != B_OK && type.fCStatus != B_OK;
	return strcasecmp(fType, type.fType) == 0;
}

bool BMimeType::operator==(const char* type) const
{
	BMimeType other(type);
	return *this == other;
}

bool BMimeType::IsInstalled() const
{
	return fCStatus == B_OK && DB::is_installed(fType);
}

status_t BMimeType::Install()
{
	if (fCStatus != B_OK)
		return fCStatus;
	return notified(DB::install(fType), fType, B_MIME_TYPE_CREATED);
}

status_t BMimeType::Delete()
{
	if (fCStatus != B_OK)
		return fCStatus;
	return notified(DB::remove(fType), fType, B_MIME_TYPE_DELETED);
}

status_t BMimeType::GetIcon(BBitmap* icon, icon_size size) const
{
	status_t status = BPrivate::check_icon_bitmap(icon, size);
	if (status != B_OK)
		return status;
	if (fCStatus != B_OK)
		return fCStatus;
	std::vector<uint8> data;
	const std::string name = BPrivate::icon_attribute("META", "STD_ICON", size);
	status = DB::get_attribute(fType, name.c_str(), BPrivate::icon_type(size), &data);
	if (status != B_OK)
		return status;
	return BPrivate::copy_icon(data, icon, size);
}

status_t BMimeType::SetIcon(const BBitmap* icon, icon_size size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	const std::string name = BPrivate::icon_attribute("META", "STD_ICON", size);
	const int large = size == B_LARGE_ICON ? 1 : 0;
	if (icon == NULL) {
		return notified(DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(size), NULL, 0),
		                fType, B_ICON_CHANGED, NULL, large);
	}
	status_t status = BPrivate::check_icon_bitmap(icon, size);
	if (status != B_OK)
		return status;
	const std::vector<uint8> data = BPrivate::icon_bytes(icon, size);
	return notified(
	    DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(size), data.data(), data.size()),
	    fType, B_ICON_CHANGED, NULL, large);
}

status_t BMimeType::GetPreferredApp(char* signature, app_verb) const
{
	if (signature == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string value;
	status_t status = DB::get_string(fType, kPreferredAppField, &value);
	if (status != B_OK)
		return status;
	return copy_string_out(value, signature, B_MIME_TYPE_LENGTH);
}

status_t BMimeType::SetPreferredApp(const char* signature, app_verb)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (signature != NULL && !IsValid(signature))
		return B_BAD_VALUE;
	return notified(DB::set_attribute(fType, kPreferredAppField, B_STRING_TYPE, signature, 0),
	                fType, B_PREFERRED_APP_CHANGED);
}

status_t BMimeType::GetShortDescription(char* description) const
{
	if (description == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string value;
	status_t status = DB::get_string(fType, kShortDescriptionField, &value);
	if (status != B_OK)
		return status;
	return copy_string_out(value, description, B_MIME_TYPE_LENGTH);
}

status_t BMimeType::SetShortDescription(const char* description)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (description != NULL && strlen(description) >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	return notified(DB::set_attribute(fType, kShortDescriptionField, B_STRING_TYPE, description, 0),
	                fType, B_SHORT_DESCRIPTION_CHANGED);
}

status_t BMimeType::GetLongDescription(char* description) const
{
	if (description == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string value;
	status_t status = DB::get_string(fType, kLongDescriptionField, &value);
	if (status != B_OK)
		return status;
	return copy_string_out(value, description, B_MIME_TYPE_LENGTH);
}

status_t BMimeType::SetLongDescription(const char* description)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (description != NULL && strlen(description) >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	return notified(DB::set_attribute(fType, kLongDescriptionField, B_STRING_TYPE, description, 0),
	                fType, B_LONG_DESCRIPTION_CHANGED);
}

status_t BMimeType::GetAppHint(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string path;
	status_t status = DB::get_string(fType, kAppHintField, &path);
	if (status == B_BAD_DATA || (status == B_OK && path.empty()))
		return B_ENTRY_NOT_FOUND;
	if (status != B_OK)
		return status;
	// A hint naming a file that is gone still gives a ref (when its folder
	// is there): opening it is what fails.
	status = get_ref_for_path(path.c_str(), ref);
	return status == B_OK ? B_OK : (status_t)B_ENTRY_NOT_FOUND;
}

status_t BMimeType::SetAppHint(const entry_ref* ref)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (ref == NULL) {
		return notified(DB::set_attribute(fType, kAppHintField, B_STRING_TYPE, NULL, 0), fType,
		                B_APP_HINT_CHANGED);
	}
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	return notified(DB::set_attribute(fType, kAppHintField, B_STRING_TYPE, path.Path(), 0), fType,
	                B_APP_HINT_CHANGED);
}

status_t BMimeType::GetIconForType(const char* type, BBitmap* icon, icon_size which) const
{
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	if (fCStatus != B_OK)
		return fCStatus;
	if (type != NULL && !IsValid(type))
		return B_BAD_VALUE;
	const std::string key = type != NULL ? lower(type) : std::string("STD_ICON");

	// The application's entry in the database first, then its file.
	std::vector<uint8> data;
	const std::string metaName = BPrivate::icon_attribute("META", key.c_str(), which);
	if (DB::get_attribute(fType, metaName.c_str(), BPrivate::icon_type(which), &data) == B_OK)
		return BPrivate::copy_icon(data, icon, which);

	entry_ref ref;
	status = GetAppHint(&ref);
	if (status != B_OK)
		return status;
	BNode node(&ref);
	if (node.InitCheck() != B_OK)
		return node.InitCheck();
	const std::string fileName = BPrivate::icon_attribute("BEOS", key.c_str(), which);
	status = BPrivate::read_node_attribute(&node, node.fFd, fileName.c_str(), &data);
	if (status != B_OK)
		return status;
	return BPrivate::copy_icon(data, icon, which);
}

status_t BMimeType::SetIconForType(const char* type, const BBitmap* icon, icon_size which)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (type != NULL && !IsValid(type))
		return B_BAD_VALUE;
	const std::string key = type != NULL ? lower(type) : std::string("STD_ICON");
	const std::string name = BPrivate::icon_attribute("META", key.c_str(), which);
	const int large = which == B_LARGE_ICON ? 1 : 0;
	if (icon == NULL) {
		return notified(DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(which), NULL, 0),
		                fType, B_ICON_FOR_TYPE_CHANGED, type, large);
	}
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	const std::vector<uint8> data = BPrivate::icon_bytes(icon, which);
	return notified(DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(which), data.data(),
	                                  data.size()),
	                fType, B_ICON_FOR_TYPE_CHANGED, type, large);
}

status_t BMimeType::GetAttrInfo(BMessage* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	status_t status = get_message(fType, kAttrInfoField, info);
	if (status != B_OK)
		return status;
	info->RemoveName("type");
	return info->AddString("type", fType);
}

status_t BMimeType::SetAttrInfo(const BMessage* info)
{
	if (fCStatus != B_OK)
		return fCStatus;
	return notified(set_message(fType, kAttrInfoField, info), fType, B_ATTR_INFO_CHANGED);
}

status_t BMimeType::GetFileExtensions(BMessage* extensions) const
{
	if (extensions == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	status_t status = get_message(fType, kExtensionsField, extensions);
	if (status != B_OK)
		return status;
	extensions->RemoveName("type");
	return extensions->AddString("type", fType);
}

status_t BMimeType::SetFileExtensions(const BMessage* extensions)
{
	if (fCStatus != B_OK)
		return fCStatus;
	return notified(set_message(fType, kExtensionsField, extensions), fType,
	                B_FILE_EXTENSIONS_CHANGED);
}

status_t BMimeType::GetSupportedTypes(BMessage* types)
{
	if (types == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	status_t status = get_message(fType, kSupportedTypesField, types);
	if (status != B_OK)
		return status;
	types->RemoveName("type");
	return types->AddString("type", fType);
}

status_t BMimeType::SetSupportedTypes(const BMessage* types, bool)
{
	// Which applications support a type is found from the applications'
	// lists when asked, so there is nothing else to bring up to date.
	if (fCStatus != B_OK)
		return fCStatus;
	const char* listed;
	for (int32 i = 0; types != NULL && types->FindString("types", i, &listed) == B_OK; i++) {
		if (!IsValid(listed))
			return B_BAD_VALUE;
	}
	return notified(set_message(fType, kSupportedTypesField, types), fType,
	                B_SUPPORTED_TYPES_CHANGED);
}

status_t BMimeType::GetSupportingApps(BMessage* signatures) const
{
	if (signatures == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	signatures->MakeEmpty();
	std::vector<std::string> sub = apps_supporting(fType);
	std::vector<std::string> super;
	if (!IsSupertypeOnly()) {
		BMimeType supertype;
		if (GetSupertype(&supertype) == B_OK)
			super = apps_supporting(supertype.Type());
	} else {
		super.swap(sub);
	}
	for (const std::string& app : sub)
		signatures->AddString("applications", app.c_str());
	int32 superCount = 0;
	for (const std::string& app : super) {
		if (std::find(sub.begin(), sub.end(), app) != sub.end())
			continue;
		signatures->AddString("applications", app.c_str());
		superCount++;
	}
	signatures->AddInt32("be:sub", (int32)sub.size());
	signatures->AddInt32("be:super", superCount);
	return B_OK;
}

status_t BMimeType::GetSnifferRule(BString* result) const
{
	if (result == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string rule;
	status_t status = DB::get_string(fType, kSnifferRuleField, &rule);
	if (status != B_OK)
		return status;
	result->SetTo(rule.c_str());
	return B_OK;
}

status_t BMimeType::SetSnifferRule(const char* rule)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (rule != NULL && rule[0] != '\0') {
		status_t status = CheckSnifferRule(rule, NULL);
		if (status != B_OK)
			return status;
	}
	return notified(DB::set_attribute(fType, kSnifferRuleField, B_STRING_TYPE,
	                                  rule != NULL && rule[0] != '\0' ? rule : NULL, 0),
	                fType, B_SNIFFER_RULE_CHANGED);
}

bool BMimeType::IsValid(const char* mimeType)
{
	return DB::is_valid_type(mimeType);
}

status_t BMimeType::GetInstalledSupertypes(BMessage* supertypes)
{
	if (supertypes == NULL)
		return B_BAD_VALUE;
	supertypes->MakeEmpty();
	std::vector<std::string> names;
	status_t status = DB::list_supertypes(&names);
	for (const std::string& name : names)
		supertypes->AddString("super_types", stored_name(name).c_str());
	return status;
}

status_t BMimeType::GetInstalledTypes(BMessage* types)
{
	if (types == NULL)
		return B_BAD_VALUE;
	types->MakeEmpty();
	std::vector<std::string> supertypes;
	status_t status = DB::list_supertypes(&supertypes);
	for (const std::string& super : supertypes) {
		types->AddString("types", stored_name(super).c_str());
		std::vector<std::string> subtypes;
		DB::list_subtypes(super.c_str(), &subtypes);
		for (const std::string& type : subtypes)
			types->AddString("types", stored_name(type).c_str());
	}
	return status;
}

status_t BMimeType::GetInstalledTypes(const char* supertype, BMessage* subtypes)
{
	if (supertype == NULL || subtypes == NULL)
		return B_BAD_VALUE;
	if (!IsValid(supertype) || strchr(supertype, '/') != NULL)
		return B_BAD_VALUE;
	subtypes->MakeEmpty();
	std::vector<std::string> names;
	status_t status = DB::list_subtypes(supertype, &names);
	for (const std::string& name : names)
		subtypes->AddString("types", stored_name(name).c_str());
	return status;
}

status_t BMimeType::GetWildcardApps(BMessage* wildcardApps)
{
	if (wildcardApps == NULL)
		return B_BAD_VALUE;
	BMimeType any(B_FILE_MIME_TYPE);
	return any.GetSupportingApps(wildcardApps);
}

status_t BMimeType::CheckSnifferRule(const char* rule, BString* parseError)
{
	BPrivate::SnifferRule parsed;
	std::string why;
	status_t status = parsed.Parse(rule, &why);
	if (status != B_OK && parseError != NULL)
		parseError->SetTo(why.c_str());
	return status;
}

status_t BMimeType::GuessMimeType(const entry_ref* file, BMimeType* type)
{
	if (file == NULL || type == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = BPrivate::path_for_ref(*file, &path);
	if (status != B_OK)
		return status;
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return BPrivate::status_for_errno(errno);
	if (S_ISDIR(st.st_mode))
		return type->SetTo(kDirectoryType);
	if (S_ISLNK(st.st_mode))
		return type->SetTo(kSymlinkType);
	if (!S_ISREG(st.st_mode))
		return type->SetTo(B_FILE_MIME_TYPE);
	const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
	if (fd < 0)
		return BPrivate::status_for_errno(errno);
	// Enough for any rule a type is likely to have.
	std::vector<uint8> head(4096);
	ssize_t got = pread(fd, head.data(), head.size(), 0);
	close(fd);
	if (got < 0)
		return BPrivate::status_for_errno(errno);
	head.resize((size_t)got);
	std::string found = sniff(head.data(), head.size());
	if (found.empty())
		found = type_for_name(path.c_str());
	return type->SetTo(found.empty() ? B_FILE_MIME_TYPE : found.c_str());
}

status_t BMimeType::GuessMimeType(const void* buffer, int32 length, BMimeType* type)
{
	if (buffer == NULL || length < 0 || type == NULL)
		return B_BAD_VALUE;
	const std::string found = sniff((const uint8*)buffer, (size_t)length);
	return type->SetTo(found.empty() ? B_FILE_MIME_TYPE : found.c_str());
}

status_t BMimeType::GuessMimeType(const char* filename, BMimeType* type)
{
	if (filename == NULL || type == NULL)
		return B_BAD_VALUE;
	const std::string found = type_for_name(filename);
	return type->SetTo(found.empty() ? B_FILE_MIME_TYPE : found.c_str());
}

status_t BMimeType::StartWatching(BMessenger target)
{
	return BPrivate::MimeWatchers::add(target);
}

status_t BMimeType::StopWatching(BMessenger target)
{
	return BPrivate::MimeWatchers::remove(target);
}
