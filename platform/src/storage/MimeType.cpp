#include <MimeType.h>

#include <Bitmap.h>
#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <TypeConstants.h>

#include "private/IconData.h"
#include "private/MimeDatabase.h"
#include "private/StorageUtils.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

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
	return DB::install(fType);
}

status_t BMimeType::Delete()
{
	if (fCStatus != B_OK)
		return fCStatus;
	return DB::remove(fType);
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
	if (icon == NULL)
		return DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(size), NULL, 0);
	status_t status = BPrivate::check_icon_bitmap(icon, size);
	if (status != B_OK)
		return status;
	const std::vector<uint8> data = BPrivate::icon_bytes(icon, size);
	return DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(size), data.data(),
	                         data.size());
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
	return DB::set_attribute(fType, kPreferredAppField, B_STRING_TYPE, signature, 0);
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
	return DB::set_attribute(fType, kShortDescriptionField, B_STRING_TYPE, description, 0);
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
	return DB::set_attribute(fType, kLongDescriptionField, B_STRING_TYPE, description, 0);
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
	if (ref == NULL)
		return DB::set_attribute(fType, kAppHintField, B_STRING_TYPE, NULL, 0);
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	return DB::set_attribute(fType, kAppHintField, B_STRING_TYPE, path.Path(), 0);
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
	if (icon == NULL)
		return DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(which), NULL, 0);
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	const std::vector<uint8> data = BPrivate::icon_bytes(icon, which);
	return DB::set_attribute(fType, name.c_str(), BPrivate::icon_type(which), data.data(),
	                         data.size());
}

bool BMimeType::IsValid(const char* mimeType)
{
	return DB::is_valid_type(mimeType);
}
