#include <ByteOrder.h>

#include <string.h>

namespace {

// The size of the values swapped one by one, 0 for a type swap_data does
// not know. A point and a rectangle are floats; a colour is four bytes in
// a fixed order and so is never swapped, as are the one-byte types.
size_t element_size(type_code type)
{
	switch (type) {
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
		return 2;
	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_FLOAT_TYPE:
	case B_POINT_TYPE:
	case B_RECT_TYPE:
	case B_SIZE_T_TYPE:
	case B_SSIZE_T_TYPE:
	case B_TIME_TYPE:
		return 4;
	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_DOUBLE_TYPE:
	case B_OFF_T_TYPE:
		return 8;
	case B_POINTER_TYPE:
		return sizeof(void*);
	default:
		return 0;
	}
}

void swap_bytes(uint8* value, size_t size)
{
	for (size_t i = 0; i < size / 2; i++) {
		uint8 byte = value[i];
		value[i] = value[size - 1 - i];
		value[size - 1 - i] = byte;
	}
}

bool one_byte_or_unswapped(type_code type)
{
	switch (type) {
	case B_BOOL_TYPE:
	case B_CHAR_TYPE:
	case B_INT8_TYPE:
	case B_UINT8_TYPE:
	case B_RGB_COLOR_TYPE:
	case B_STRING_TYPE:
	case B_ASCII_TYPE:
	case B_MIME_TYPE:
	case B_RAW_TYPE:
	case B_ANY_TYPE:
	case B_COLOR_8_BIT_TYPE:
	case B_GRAYSCALE_8_BIT_TYPE:
	case B_MONOCHROME_1_BIT_TYPE:
	case B_RGB_32_BIT_TYPE:
	case B_PATTERN_TYPE:
	case B_LARGE_ICON_TYPE:
	case B_MINI_ICON_TYPE:
		return true;
	default:
		return false;
	}
}

} // namespace

status_t swap_data(type_code type, void* data, size_t length, swap_action action)
{
	if (data == NULL && length > 0)
		return B_BAD_VALUE;
	bool swap;
	switch (action) {
	case B_SWAP_HOST_TO_LENDIAN:
	case B_SWAP_LENDIAN_TO_HOST:
		swap = B_HOST_IS_BENDIAN;
		break;
	case B_SWAP_HOST_TO_BENDIAN:
	case B_SWAP_BENDIAN_TO_HOST:
		swap = B_HOST_IS_LENDIAN;
		break;
	case B_SWAP_ALWAYS:
		swap = true;
		break;
	default:
		return B_BAD_VALUE;
	}
	size_t size = element_size(type);
	if (size == 0)
		return one_byte_or_unswapped(type) ? B_OK : B_BAD_VALUE;
	if (length % size != 0)
		return B_BAD_VALUE;
	if (!swap)
		return B_OK;
	uint8* bytes = (uint8*)data;
	for (size_t offset = 0; offset < length; offset += size)
		swap_bytes(bytes + offset, size);
	return B_OK;
}

bool is_type_swapped(type_code type)
{
	if (element_size(type) != 0 || one_byte_or_unswapped(type))
		return true;
	switch (type) {
	case B_MESSAGE_TYPE:
	case B_MESSENGER_TYPE:
	case B_REF_TYPE:
	case B_OBJECT_TYPE:
	case B_MEDIA_PARAMETER_TYPE:
	case B_MEDIA_PARAMETER_WEB_TYPE:
	case B_MEDIA_PARAMETER_GROUP_TYPE:
		return true;
	default:
		return false;
	}
}

double __swap_double(double arg)
{
	uint8 bytes[sizeof(arg)];
	memcpy(bytes, &arg, sizeof(arg));
	swap_bytes(bytes, sizeof(bytes));
	memcpy(&arg, bytes, sizeof(arg));
	return arg;
}

float __swap_float(float arg)
{
	uint8 bytes[sizeof(arg)];
	memcpy(bytes, &arg, sizeof(arg));
	swap_bytes(bytes, sizeof(bytes));
	memcpy(&arg, bytes, sizeof(arg));
	return arg;
}

uint64 __swap_int64(uint64 arg)
{
	return __builtin_bswap64(arg);
}

uint32 __swap_int32(uint32 arg)
{
	return __builtin_bswap32(arg);
}

uint16 __swap_int16(uint16 arg)
{
	return __builtin_bswap16(arg);
}
