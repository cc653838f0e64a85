#include <NodeInfo.h>

#include <Bitmap.h>
#include <Entry.h>
#include <MimeType.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>

#include "storage/private/IconData.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// A string attribute's value, without the NUL it is stored with.
status_t read_string(const BNode* node, int fd, const char* name, std::string* value)
{
	std::vector<uint8> bytes;
	status_t status = BPrivate::read_node_attribute(node, fd, name, &bytes);
	if (status != B_OK)
		return status;
	const size_t length = strnlen((const char*)bytes.data(), bytes.size());
	if (length == 0)
		return B_ENTRY_NOT_FOUND;
	value->assign((const char*)bytes.data(), length);
	return B_OK;
}

} // namespace

BNodeInfo::BNodeInfo() : fNode(NULL), fCStatus(B_NO_INIT) {}

BNodeInfo::BNodeInfo(BNode* node) : fNode(NULL), fCStatus(B_NO_INIT)
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo() {}

status_t BNodeInfo::SetTo(BNode* node)
{
	fNode = NULL;
	if (node == NULL || node->InitCheck() != B_OK)
		return fCStatus = B_BAD_VALUE;
	fNode = node;
	return fCStatus = B_OK;
}

status_t BNodeInfo::InitCheck() const
{
	return fCStatus;
}

status_t BNodeInfo::GetType(char* type) const
{
	if (type == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string value;
	status_t status = read_string(fNode, fNode->fFd, "BEOS:TYPE", &value);
	if (status != B_OK)
		return status;
	if (value.size() >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	strcpy(type, value.c_str());
	return B_OK;
}

status_t BNodeInfo::SetType(const char* type)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (type == NULL)
		return fNode->RemoveAttr("BEOS:TYPE");
	if (!BMimeType::IsValid(type))
		return B_BAD_VALUE;
	const ssize_t written =
	    fNode->WriteAttr("BEOS:TYPE", B_MIME_STRING_TYPE, 0, type, strlen(type) + 1);
	return written < 0 ? (status_t)written : B_OK;
}

status_t BNodeInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	// A 32-bit bitmap gets the icon converted through the system colours.
	status_t status = BPrivate::check_icon_target(icon, which);
	if (status != B_OK)
		return status;
	if (fCStatus != B_OK)
		return fCStatus;
	std::vector<uint8> data;
	const std::string name = BPrivate::icon_attribute("BEOS", "STD_ICON", which);
	status = BPrivate::read_node_attribute(fNode, fNode->fFd, name.c_str(), &data);
	if (status != B_OK)
		return status;
	return BPrivate::copy_icon(data, icon, which);
}

status_t BNodeInfo::SetIcon(const BBitmap* icon, icon_size which)
{
	if (fCStatus != B_OK)
		return fCStatus;
	const std::string name = BPrivate::icon_attribute("BEOS", "STD_ICON", which);
	if (icon == NULL)
		return fNode->RemoveAttr(name.c_str());
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	const std::vector<uint8> data = BPrivate::icon_bytes(icon, which);
	const ssize_t written =
	    fNode->WriteAttr(name.c_str(), BPrivate::icon_type(which), 0, data.data(), data.size());
	return written < 0 ? (status_t)written : B_OK;
}

status_t BNodeInfo::GetPreferredApp(char* signature, app_verb) const
{
	if (signature == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string value;
	status_t status = read_string(fNode, fNode->fFd, "BEOS:PREF_APP", &value);
	if (status != B_OK)
		return status;
	if (value.size() >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	strcpy(signature, value.c_str());
	return B_OK;
}

status_t BNodeInfo::SetPreferredApp(const char* signature, app_verb)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (signature == NULL)
		return fNode->RemoveAttr("BEOS:PREF_APP");
	if (!BMimeType::IsValid(signature))
		return B_BAD_VALUE;
	const ssize_t written =
	    fNode->WriteAttr("BEOS:PREF_APP", B_MIME_STRING_TYPE, 0, signature, strlen(signature) + 1);
	return written < 0 ? (status_t)written : B_OK;
}

status_t BNodeInfo::GetAppHint(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	std::string path;
	status_t status = read_string(fNode, fNode->fFd, "BEOS:PPATH", &path);
	if (status != B_OK)
		return status;
	return get_ref_for_path(path.c_str(), ref);
}

status_t BNodeInfo::SetAppHint(const entry_ref* ref)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (ref == NULL)
		return fNode->RemoveAttr("BEOS:PPATH");
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	const ssize_t written =
	    fNode->WriteAttr("BEOS:PPATH", B_MIME_STRING_TYPE, 0, path.Path(), strlen(path.Path()) + 1);
	return written < 0 ? (status_t)written : B_OK;
}

status_t BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size which) const
{
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	if (fCStatus != B_OK)
		return fCStatus;

	// 1. The node's own icon.
	if (GetIcon(icon, which) == B_OK)
		return B_OK;

	char type[B_MIME_TYPE_LENGTH];
	const bool hasType = GetType(type) == B_OK;

	// 2. The icon the node's preferred application gives its type.
	char signature[B_MIME_TYPE_LENGTH];
	if (hasType && GetPreferredApp(signature) == B_OK) {
		BMimeType app(signature);
		if (app.GetIconForType(type, icon, which) == B_OK)
			return B_OK;
	}

	if (hasType) {
		BMimeType mimeType(type);
		// 3. The type's own icon.
		if (mimeType.GetIcon(icon, which) == B_OK)
			return B_OK;
		// 4. The icon the type's preferred application gives it.
		if (mimeType.GetPreferredApp(signature) == B_OK) {
			BMimeType app(signature);
			if (app.GetIconForType(type, icon, which) == B_OK)
				return B_OK;
		}
	}
	return B_ERROR;
}

status_t BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon, icon_size which)
{
	status_t status = BPrivate::check_icon_bitmap(icon, which);
	if (status != B_OK)
		return status;
	if (ref == NULL)
		return B_BAD_VALUE;
	BNode node(ref);
	if (node.InitCheck() != B_OK)
		return node.InitCheck();
	BNodeInfo info(&node);
	return info.GetTrackerIcon(icon, which);
}
