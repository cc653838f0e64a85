// BMessage's members for BFlattenable objects: each flattens into, or
// unflattens from, one item of a field of the object's type code.
#include <Flattenable.h>
#include <Message.h>

#include <vector>

namespace {

status_t flatten(const BFlattenable* object, std::vector<char>* bytes)
{
	ssize_t size = object->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	try {
		bytes->resize((size_t)size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return object->Flatten(bytes->data(), size);
}

} // namespace

status_t BMessage::AddFlat(const char* name, BFlattenable* object, int32 count)
{
	if (object == NULL)
		return B_BAD_VALUE;
	std::vector<char> bytes;
	status_t status = flatten(object, &bytes);
	if (status != B_OK)
		return status;
	return AddData(name, object->TypeCode(), bytes.data(), (ssize_t)bytes.size(),
	               object->IsFixedSize(), count);
}

status_t BMessage::FindFlat(const char* name, BFlattenable* object) const
{
	return FindFlat(name, 0, object);
}

status_t BMessage::FindFlat(const char* name, int32 index, BFlattenable* object) const
{
	if (object == NULL)
		return B_BAD_VALUE;
	type_code type;
	status_t status = GetInfo(name, &type);
	if (status != B_OK)
		return status;
	if (!object->AllowsTypeCode(type))
		return B_BAD_TYPE;
	const void* data = NULL;
	ssize_t size = 0;
	status = FindData(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	return object->Unflatten(type, data, size);
}

status_t BMessage::ReplaceFlat(const char* name, BFlattenable* object)
{
	return ReplaceFlat(name, 0, object);
}

status_t BMessage::ReplaceFlat(const char* name, int32 index, BFlattenable* object)
{
	if (object == NULL)
		return B_BAD_VALUE;
	std::vector<char> bytes;
	status_t status = flatten(object, &bytes);
	if (status != B_OK)
		return status;
	return ReplaceData(name, object->TypeCode(), index, bytes.data(), (ssize_t)bytes.size());
}

bool BMessage::HasFlat(const char* name, const BFlattenable* object) const
{
	return HasFlat(name, 0, object);
}

bool BMessage::HasFlat(const char* name, int32 index, const BFlattenable* object) const
{
	if (object == NULL)
		return false;
	type_code type;
	if (GetInfo(name, &type) != B_OK || !object->AllowsTypeCode(type))
		return false;
	return HasData(name, type, index);
}
