#include "storage/private/IconData.h"

#include <Bitmap.h>
#include <Node.h>

#include "storage/private/ResourceFormat.h"
#include "storage/private/WatchedFileCache.h"

#include <string.h>
#include <sys/stat.h>

namespace BPrivate {

status_t check_icon_bitmap(const BBitmap* icon, icon_size which)
{
	if (icon == NULL || (which != B_MINI_ICON && which != B_LARGE_ICON))
		return B_BAD_VALUE;
	const float last = (float)which - 1;
	if (icon->InitCheck() != B_OK || icon->ColorSpace() != B_CMAP8 ||
	    icon->Bounds() != BRect(0, 0, last, last))
		return B_BAD_VALUE;
	return B_OK;
}

status_t check_icon_target(const BBitmap* icon, icon_size which)
{
	if (icon == NULL || (which != B_MINI_ICON && which != B_LARGE_ICON))
		return B_BAD_VALUE;
	const float last = (float)which - 1;
	const color_space space = icon->InitCheck() == B_OK ? icon->ColorSpace() : B_NO_COLOR_SPACE;
	if ((space != B_CMAP8 && space != B_RGB32 && space != B_RGBA32) ||
	    icon->Bounds() != BRect(0, 0, last, last))
		return B_BAD_VALUE;
	return B_OK;
}

std::string icon_attribute(const char* prefix, const char* which, icon_size size)
{
	return std::string(prefix) + (size == B_MINI_ICON ? ":M:" : ":L:") + which;
}

type_code icon_type(icon_size size)
{
	return size == B_MINI_ICON ? 'MICN' : 'ICON';
}

size_t icon_length(icon_size size)
{
	return (size_t)size * (size_t)size;
}

status_t copy_icon(const std::vector<uint8>& data, BBitmap* icon, icon_size which)
{
	if (data.size() != icon_length(which))
		return B_BAD_DATA;
	if (icon->ColorSpace() != B_CMAP8) {
		icon->SetBits(data.data(), (int32)data.size(), 0, B_CMAP8);
		return B_OK;
	}
	uint8* bits = (uint8*)icon->Bits();
	for (int32 row = 0; row < which; row++)
		memcpy(bits + row * icon->BytesPerRow(), data.data() + row * which, which);
	return B_OK;
}

std::vector<uint8> icon_bytes(const BBitmap* icon, icon_size which)
{
	std::vector<uint8> data(icon_length(which));
	const uint8* bits = (const uint8*)icon->Bits();
	for (int32 row = 0; row < which; row++)
		memcpy(data.data() + row * which, bits + row * icon->BytesPerRow(), which);
	return data;
}

namespace {

type_code resource_type_for(const char* name)
{
	if (strncmp(name, "BEOS:M:", 7) == 0)
		return 'MICN';
	if (strncmp(name, "BEOS:L:", 7) == 0)
		return 'ICON';
	if (strcmp(name, "BEOS:APP_FLAGS") == 0)
		return 'APPF';
	if (strcmp(name, "BEOS:APP_VERSION") == 0)
		return 'APPV';
	if (strcmp(name, "BEOS:FILE_TYPES") == 0)
		return 'MSGG';
	return 'MIMS';
}

} // namespace

status_t read_node_attribute(const BNode* node, int fd, const char* name, std::vector<uint8>* value)
{
	if (node == NULL || name == NULL || value == NULL)
		return B_BAD_VALUE;
	if (node->InitCheck() != B_OK)
		return node->InitCheck();

	attr_info info;
	if (node->GetAttrInfo(name, &info) == B_OK) {
		if (info.size < 0 || info.size > 64 * 1024 * 1024)
			return B_BAD_DATA;
		value->resize((size_t)info.size);
		const ssize_t got = node->ReadAttr(name, info.type, 0, value->data(), value->size());
		if (got < 0)
			return (status_t)got;
		value->resize((size_t)got);
		return B_OK;
	}

	// No such attribute: what the type-setting step would have copied from
	// an executable's resources. The same executable asked again (the
	// provider of every row of a list) is not read again.
	WatchedFileCache& cache = WatchedFileCache::Default();
	struct stat st;
	const bool known = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
	const std::string key = known ? "resource " + std::to_string((unsigned long long)st.st_dev) +
	                                    ":" + std::to_string((unsigned long long)st.st_ino) + " " +
	                                    name
	                              : std::string();
	if (known && cache.Find(key, st, value))
		return B_OK;
	const WatchedFileCache::Watched watched = known ? cache.Watch(fd) : WatchedFileCache::Watched();

	ResourceFormat::FdSource source(fd);
	if (source.InitCheck() != B_OK)
		return B_ENTRY_NOT_FOUND;
	ResourceFormat::Location location;
	std::vector<ResourceFormat::ResourceItem> items;
	if (ResourceFormat::read_resources(source, &location, &items) != B_OK ||
	    (location.container != ResourceFormat::kElfFile &&
	     location.container != ResourceFormat::kPefFile))
		return B_ENTRY_NOT_FOUND;
	const type_code type = resource_type_for(name);
	for (ResourceFormat::ResourceItem& item : items) {
		if (item.type == type && item.name == name) {
			value->swap(item.data);
			if (known)
				cache.Store(key, watched, st, *value);
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

} // namespace BPrivate
