// BPath as a BFlattenable: the entry_ref of its entry in the platform's
// layout, device (int32), directory (int64), then the leaf with its NUL.
// An empty path flattens to a ref with no name, both numbers -1.
#include <Entry.h>
#include <Path.h>

#include <string.h>

namespace {

const ssize_t kRefHeaderSize = 12;

} // namespace

bool BPath::IsFixedSize() const
{
	return false;
}

type_code BPath::TypeCode() const
{
	return B_REF_TYPE;
}

ssize_t BPath::FlattenedSize() const
{
	if (InitCheck() != B_OK)
		return kRefHeaderSize;
	entry_ref ref;
	status_t status = get_ref_for_path(Path(), &ref);
	if (status != B_OK)
		return status;
	return kRefHeaderSize + (ssize_t)strlen(ref.name) + 1;
}

status_t BPath::Flatten(void* buffer, ssize_t size) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	int32 device = -1;
	int64 directory = -1;
	entry_ref ref;
	if (InitCheck() == B_OK) {
		status_t status = get_ref_for_path(Path(), &ref);
		if (status != B_OK)
			return status;
		device = (int32)ref.device;
		directory = (int64)ref.directory;
	}
	size_t nameLength = ref.name != NULL ? strlen(ref.name) + 1 : 0;
	if (size < kRefHeaderSize + (ssize_t)nameLength)
		return B_BAD_VALUE;
	char* bytes = (char*)buffer;
	memcpy(bytes, &device, 4);
	memcpy(bytes + 4, &directory, 8);
	if (nameLength > 0)
		memcpy(bytes + kRefHeaderSize, ref.name, nameLength);
	return B_OK;
}

bool BPath::AllowsTypeCode(type_code code) const
{
	return code == B_REF_TYPE;
}

status_t BPath::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (code != B_REF_TYPE)
		return B_BAD_TYPE;
	if (buffer == NULL || size < kRefHeaderSize)
		return B_BAD_VALUE;
	const char* bytes = (const char*)buffer;
	if (size == kRefHeaderSize) {
		Unset();
		return B_OK;
	}
	const char* name = bytes + kRefHeaderSize;
	if (memchr(name, '\0', (size_t)(size - kRefHeaderSize)) == NULL)
		return B_BAD_VALUE;
	int32 device;
	int64 directory;
	memcpy(&device, bytes, 4);
	memcpy(&directory, bytes + 4, 8);
	entry_ref ref((dev_t)device, (ino_t)directory, name);
	return SetTo(&ref);
}
