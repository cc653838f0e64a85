#include <AppFileInfo.h>

#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <Resources.h>
#include <TypeConstants.h>

#include "storage/private/IconData.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

// The records of an application, as the platform names them in both places.
const char* const kSignatureName = "BEOS:APP_SIG";
const char* const kTypeName = "BEOS:TYPE";
const char* const kFlagsName = "BEOS:APP_FLAGS";
const char* const kVersionName = "BEOS:APP_VERSION";
const char* const kTypesName = "BEOS:FILE_TYPES";
const int32 kSignatureId = 1;
const int32 kTypeId = 2;
const int32 kFlagsId = 1;
const int32 kVersionId = 1;
const int32 kTypesId = 1;
const int32 kStandardIconId = 101;

// One version_info as the file holds it: five little-endian words, then the
// short and the long text.
const size_t kVersionRecordSize = 20 + 64 + 256;

uint32 read_le(const uint8* bytes)
{
	return (uint32)bytes[0] | ((uint32)bytes[1] << 8) | ((uint32)bytes[2] << 16) |
	       ((uint32)bytes[3] << 24);
}

void write_le(uint8* bytes, uint32 value)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = (uint8)(value >> (8 * i));
}

std::string lower(const char* text)
{
	std::string result(text);
	for (char& c : result) {
		if (c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
	}
	return result;
}

// A string record's text: the bytes up to the first NUL, which must come
// before B_MIME_TYPE_LENGTH.
status_t copy_mime_string(const void* data, size_t length, char* out)
{
	const size_t textLength = strnlen((const char*)data, length);
	if (textLength == 0)
		return B_ENTRY_NOT_FOUND;
	if (textLength >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	memcpy(out, data, textLength);
	out[textLength] = '\0';
	return B_OK;
}

} // namespace

BAppFileInfo::BAppFileInfo() : fResources(NULL), fWhere(B_USE_BOTH_LOCATIONS) {}

BAppFileInfo::BAppFileInfo(BFile* file) : fResources(NULL), fWhere(B_USE_BOTH_LOCATIONS)
{
	SetTo(file);
}

BAppFileInfo::~BAppFileInfo()
{
	delete fResources;
}

status_t BAppFileInfo::SetTo(BFile* file)
{
	delete fResources;
	fResources = NULL;
	status_t status = BNodeInfo::SetTo(file);
	if (status != B_OK)
		return status;
	// A file whose resources cannot be read (not a container the layer
	// knows) still has its attributes; writing resources then says why.
	fResources = new BResources(file);
	return B_OK;
}

status_t BAppFileInfo::GetType(char* type) const
{
	return _ReadMimeString(kTypeId, kTypeName, type);
}

status_t BAppFileInfo::SetType(const char* type)
{
	return _WriteMimeString(kTypeId, kTypeName, type);
}

status_t BAppFileInfo::GetSignature(char* signature) const
{
	return _ReadMimeString(kSignatureId, kSignatureName, signature);
}

status_t BAppFileInfo::SetSignature(const char* signature)
{
	return _WriteMimeString(kSignatureId, kSignatureName, signature);
}

status_t BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == NULL)
		return B_BAD_VALUE;
	void* data = NULL;
	size_t length = 0;
	status_t status = _Read('APPF', kFlagsId, kFlagsName, &data, &length);
	if (status != B_OK)
		return status;
	if (length != sizeof(uint32))
		status = B_BAD_DATA;
	else
		*flags = read_le((const uint8*)data);
	free(data);
	return status;
}

status_t BAppFileInfo::SetAppFlags(uint32 flags)
{
	if (fCStatus != B_OK)
		return fCStatus;
	uint8 bytes[4];
	write_le(bytes, flags);
	return _Write('APPF', kFlagsId, kFlagsName, bytes, sizeof(bytes));
}

status_t BAppFileInfo::GetSupportedTypes(BMessage* types) const
{
	if (types == NULL)
		return B_BAD_VALUE;
	void* data = NULL;
	size_t length = 0;
	status_t status = _Read(B_MESSAGE_TYPE, kTypesId, kTypesName, &data, &length);
	if (status != B_OK)
		return status;
	BMessage message;
	status = message.Unflatten((const char*)data, (ssize_t)length);
	free(data);
	if (status != B_OK)
		return B_BAD_DATA;
	*types = message;
	return B_OK;
}

status_t BAppFileInfo::SetSupportedTypes(const BMessage* types, bool syncAll)
{
	if (fCStatus != B_OK)
		return fCStatus;
	status_t status;
	if (types == NULL) {
		status = _Remove(B_MESSAGE_TYPE, kTypesName);
	} else {
		const char* type = NULL;
		for (int32 i = 0; types->FindString("types", i, &type) == B_OK; i++) {
			if (!BMimeType::IsValid(type))
				return B_BAD_VALUE;
		}
		const ssize_t size = types->FlattenedSize();
		if (size <= 0)
			return B_BAD_VALUE;
		std::vector<char> bytes((size_t)size);
		status = types->Flatten(bytes.data(), size);
		if (status == B_OK)
			status = _Write(B_MESSAGE_TYPE, kTypesId, kTypesName, bytes.data(), bytes.size());
	}
	if (status != B_OK)
		return status;

	// The database's entry of the application follows its file.
	char signature[B_MIME_TYPE_LENGTH];
	if (GetSignature(signature) == B_OK) {
		BMimeType app(signature);
		if (app.IsInstalled()) {
			BMessage none;
			status = app.SetSupportedTypes(types != NULL ? types : &none, syncAll);
		}
	}
	return status;
}

status_t BAppFileInfo::SetSupportedTypes(const BMessage* types)
{
	return SetSupportedTypes(types, false);
}

status_t BAppFileInfo::AddSupportedType(const char* type)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (type == NULL || !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	BMessage types;
	if (GetSupportedTypes(&types) != B_OK)
		types.MakeEmpty();
	const char* existing = NULL;
	for (int32 i = 0; types.FindString("types", i, &existing) == B_OK; i++) {
		if (strcasecmp(existing, type) == 0)
			return B_OK;
	}
	types.AddString("types", type);
	return SetSupportedTypes(&types);
}

status_t BAppFileInfo::RemoveSupportedType(const char* type)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (type == NULL)
		return B_BAD_VALUE;
	BMessage types;
	status_t status = GetSupportedTypes(&types);
	if (status != B_OK)
		return status;
	BMessage kept(types.what);
	bool found = false;
	const char* existing = NULL;
	for (int32 i = 0; types.FindString("types", i, &existing) == B_OK; i++) {
		if (strcasecmp(existing, type) == 0)
			found = true;
		else
			kept.AddString("types", existing);
	}
	if (!found)
		return B_ENTRY_NOT_FOUND;
	return SetSupportedTypes(&kept);
}

bool BAppFileInfo::IsSupportedType(const char* type) const
{
	if (type == NULL)
		return false;
	BMessage types;
	if (GetSupportedTypes(&types) != B_OK)
		return false;
	const char* slash = strchr(type, '/');
	const std::string supertype =
	    slash != NULL ? std::string(type, (size_t)(slash - type)) : std::string(type);
	const char* existing = NULL;
	for (int32 i = 0; types.FindString("types", i, &existing) == B_OK; i++) {
		if (strcasecmp(existing, type) == 0 ||
		    strcasecmp(existing, "application/octet-stream") == 0 ||
		    strcasecmp(existing, supertype.c_str()) == 0)
			return true;
	}
	return false;
}

bool BAppFileInfo::Supports(BMimeType* type) const
{
	if (type == NULL || type->Type() == NULL)
		return false;
	BMessage types;
	if (GetSupportedTypes(&types) != B_OK)
		return false;
	const char* existing = NULL;
	for (int32 i = 0; types.FindString("types", i, &existing) == B_OK; i++) {
		if (strcasecmp(existing, type->Type()) == 0)
			return true;
	}
	return false;
}

status_t BAppFileInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	return GetIconForType(NULL, icon, which);
}

status_t BAppFileInfo::SetIcon(const BBitmap* icon, icon_size which)
{
	return SetIconForType(NULL, icon, which);
}

status_t BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == NULL || (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND))
		return B_BAD_VALUE;
	void* data = NULL;
	size_t length = 0;
	status_t status = _Read('APPV', kVersionId, kVersionName, &data, &length);
	if (status != B_OK)
		return status;
	const size_t offset = kind == B_APP_VERSION_KIND ? 0 : kVersionRecordSize;
	if (length < offset + kVersionRecordSize) {
		free(data);
		return B_BAD_DATA;
	}
	const uint8* record = (const uint8*)data + offset;
	info->major = read_le(record);
	info->middle = read_le(record + 4);
	info->minor = read_le(record + 8);
	info->variety = read_le(record + 12);
	info->internal = read_le(record + 16);
	memcpy(info->short_info, record + 20, sizeof(info->short_info));
	memcpy(info->long_info, record + 84, sizeof(info->long_info));
	// A file's text need not end within its field; ours always does.
	info->short_info[sizeof(info->short_info) - 1] = '\0';
	info->long_info[sizeof(info->long_info) - 1] = '\0';
	free(data);
	return B_OK;
}

status_t BAppFileInfo::SetVersionInfo(const version_info* info, version_kind kind)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND)
		return B_BAD_VALUE;
	if (info == NULL)
		return _Remove('APPV', kVersionName);

	// The other kind's record is kept as it was (zeros when there was none).
	std::vector<uint8> bytes(2 * kVersionRecordSize, 0);
	void* data = NULL;
	size_t length = 0;
	if (_Read('APPV', kVersionId, kVersionName, &data, &length) == B_OK) {
		memcpy(bytes.data(), data, length < bytes.size() ? length : bytes.size());
		free(data);
	}
	uint8* record = bytes.data() + (kind == B_APP_VERSION_KIND ? 0 : kVersionRecordSize);
	write_le(record, info->major);
	write_le(record + 4, info->middle);
	write_le(record + 8, info->minor);
	write_le(record + 12, info->variety);
	write_le(record + 16, info->internal);
	memset(record + 20, 0, 64 + 256);
	// Each text keeps its terminating NUL (the rest is already zero).
	memcpy(record + 20, info->short_info, strnlen(info->short_info, 63));
	memcpy(record + 84, info->long_info, strnlen(info->long_info, 255));
	return _Write('APPV', kVersionId, kVersionName, bytes.data(), bytes.size());
}

status_t BAppFileInfo::GetIconForType(const char* type, BBitmap* icon, icon_size which) const
{
	status_t status = BPrivate::check_icon_target(icon, which);
	if (status != B_OK)
		return status;
	if (type != NULL && !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	const type_code code = BPrivate::icon_type(which);
	void* data = NULL;
	size_t length = 0;
	if (type == NULL) {
		const std::string name = BPrivate::icon_attribute("BEOS", "STD_ICON", which);
		status = _Read(code, kStandardIconId, name.c_str(), &data, &length);
	} else {
		// Types are written in lower case; a file made elsewhere may have
		// kept the case it was given.
		std::string name = BPrivate::icon_attribute("BEOS", lower(type).c_str(), which);
		status = _Read(code, 0, name.c_str(), &data, &length);
		if (status == B_ENTRY_NOT_FOUND) {
			name = BPrivate::icon_attribute("BEOS", type, which);
			status = _Read(code, 0, name.c_str(), &data, &length);
		}
	}
	if (status != B_OK)
		return status;
	const std::vector<uint8> bytes((const uint8*)data, (const uint8*)data + length);
	free(data);
	return BPrivate::copy_icon(bytes, icon, which);
}

status_t BAppFileInfo::SetIconForType(const char* type, const BBitmap* icon, icon_size which)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (type != NULL && !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	const std::string name =
	    BPrivate::icon_attribute("BEOS", type == NULL ? "STD_ICON" : lower(type).c_str(), which);
	const type_code code = BPrivate::icon_type(which);
	if (icon == NULL)
		return _Remove(code, name.c_str());
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	const std::vector<uint8> bytes = BPrivate::icon_bytes(icon, which);

	int32 id = kStandardIconId;
	if (type != NULL && fResources != NULL && fResources->InitCheck() == B_OK) {
		// A type's icons take the id its other size has, else the first
		// id no icon has.
		const icon_size other = which == B_LARGE_ICON ? B_MINI_ICON : B_LARGE_ICON;
		const std::string otherName = BPrivate::icon_attribute("BEOS", lower(type).c_str(), other);
		int32 otherId = 0;
		size_t otherLength = 0;
		if (fResources->GetResourceInfo(code, name.c_str(), &id, &otherLength)) {
			// Already there: keeps its id.
		} else if (fResources->GetResourceInfo(BPrivate::icon_type(other), otherName.c_str(),
		                                       &otherId, &otherLength) &&
		           !fResources->HasResource(code, otherId)) {
			id = otherId;
		} else {
			// The platform's tools number types' icons from 0.
			id = 0;
			while (id == kStandardIconId || fResources->HasResource('ICON', id) ||
			       fResources->HasResource('MICN', id))
				id++;
		}
	}
	return _Write(code, id, name.c_str(), bytes.data(), bytes.size());
}

void BAppFileInfo::SetInfoLocation(info_location location)
{
	fWhere = location;
}

bool BAppFileInfo::IsUsingAttributes() const
{
	return (fWhere & B_USE_ATTRIBUTES) != 0;
}

bool BAppFileInfo::IsUsingResources() const
{
	return (fWhere & B_USE_RESOURCES) != 0;
}

// A record's bytes, malloc()ed for the caller: from the attribute of that
// name and type when attributes are used and it is there, else from the
// resource of that type and name when resources are used.
status_t BAppFileInfo::_Read(type_code type, int32, const char* name, void** data,
                             size_t* length) const
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (IsUsingAttributes()) {
		attr_info info;
		if (fNode->GetAttrInfo(name, &info) == B_OK && info.type == type) {
			if (info.size < 0 || info.size > 64 * 1024 * 1024)
				return B_BAD_DATA;
			void* bytes = malloc(info.size > 0 ? (size_t)info.size : 1);
			if (bytes == NULL)
				return B_NO_MEMORY;
			const ssize_t got = fNode->ReadAttr(name, type, 0, bytes, (size_t)info.size);
			if (got < 0) {
				free(bytes);
				return (status_t)got;
			}
			*data = bytes;
			*length = (size_t)got;
			return B_OK;
		}
	}
	if (IsUsingResources() && fResources != NULL && fResources->InitCheck() == B_OK) {
		size_t size = 0;
		const void* found = fResources->LoadResource(type, name, &size);
		if (found != NULL) {
			void* bytes = malloc(size > 0 ? size : 1);
			if (bytes == NULL)
				return B_NO_MEMORY;
			memcpy(bytes, found, size);
			*data = bytes;
			*length = size;
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

// Writes a record to every place in use; the first failure is the answer.
status_t BAppFileInfo::_Write(type_code type, int32 id, const char* name, const void* data,
                              size_t length)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (IsUsingResources()) {
		if (fResources == NULL)
			return B_NO_INIT;
		status_t status = fResources->InitCheck();
		int32 oldId = 0;
		if (status == B_OK && fResources->GetResourceInfo(type, name, &oldId, (size_t*)NULL) &&
		    oldId != id)
			status = fResources->RemoveResource(type, oldId);
		if (status == B_OK)
			status = fResources->AddResource(type, id, data, length, name);
		// On the platform the file holds it once the call returns.
		if (status == B_OK)
			status = fResources->Sync();
		if (status != B_OK)
			return status;
	}
	if (IsUsingAttributes()) {
		const ssize_t written = fNode->WriteAttr(name, type, 0, data, length);
		if (written < 0)
			return (status_t)written;
	}
	return B_OK;
}

status_t BAppFileInfo::_Remove(type_code type, const char* name)
{
	if (fCStatus != B_OK)
		return fCStatus;
	bool removed = false;
	if (IsUsingResources() && fResources != NULL && fResources->InitCheck() == B_OK) {
		int32 id = 0;
		if (fResources->GetResourceInfo(type, name, &id, (size_t*)NULL)) {
			status_t status = fResources->RemoveResource(type, id);
			if (status == B_OK)
				status = fResources->Sync();
			if (status != B_OK)
				return status;
			removed = true;
		}
	}
	if (IsUsingAttributes() && fNode->RemoveAttr(name) == B_OK)
		removed = true;
	return removed ? (status_t)B_OK : (status_t)B_ENTRY_NOT_FOUND;
}

// The type and the signature: each a MIME string record, written with its
// NUL.
status_t BAppFileInfo::_ReadMimeString(int32 id, const char* name, char* text) const
{
	if (text == NULL)
		return B_BAD_VALUE;
	void* data = NULL;
	size_t length = 0;
	status_t status = _Read(B_MIME_STRING_TYPE, id, name, &data, &length);
	if (status != B_OK)
		return status;
	status = copy_mime_string(data, length, text);
	free(data);
	return status;
}

// NULL removes the record.
status_t BAppFileInfo::_WriteMimeString(int32 id, const char* name, const char* text)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (text == NULL)
		return _Remove(B_MIME_STRING_TYPE, name);
	if (!BMimeType::IsValid(text))
		return B_BAD_VALUE;
	return _Write(B_MIME_STRING_TYPE, id, name, text, strlen(text) + 1);
}
