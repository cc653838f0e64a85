#ifndef _BYTE_READER_H
#define _BYTE_READER_H

#include <SupportDefs.h>

#include <string.h>

namespace BPrivate {

// A bounds-checked view of bytes that came from outside (a file, another
// team): what does not fit in the bytes is not read. Offsets are read at
// random once Has() said they fit; Read() and ReadString() go in sequence
// from the start and fail, moving nothing, at the end.
class ByteReader {
public:
	ByteReader(const void* bytes, size_t length)
	    : fBytes(static_cast<const uint8*>(bytes)), fLength(length)
	{
	}

	size_t Length() const { return fLength; }
	bool Has(uint64 offset, uint64 length) const
	{
		return offset <= fLength && length <= fLength - offset;
	}
	const uint8* At(uint64 offset) const { return fBytes + offset; }
	// The little-endian 32-bit word at offset; Has(offset, 4) first.
	uint32 Little32(uint64 offset) const
	{
		const uint8* p = fBytes + offset;
		return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24);
	}

	size_t Left() const { return fLength - fUsed; }
	bool Read(void* buffer, size_t length)
	{
		if (!Has(fUsed, length))
			return false;
		memcpy(buffer, fBytes + fUsed, length);
		fUsed += length;
		return true;
	}
	// A value in the host's byte order.
	template <typename T> bool Read(T* value) { return Read(value, sizeof(T)); }
	// A NUL-terminated string inside the bytes; *string points into them.
	bool ReadString(const char** string)
	{
		const void* end = memchr(fBytes + fUsed, '\0', Left());
		if (end == NULL)
			return false;
		*string = reinterpret_cast<const char*>(fBytes + fUsed);
		fUsed = static_cast<const uint8*>(end) - fBytes + 1;
		return true;
	}

private:
	const uint8* fBytes;
	size_t fLength;
	size_t fUsed = 0;
};

} // namespace BPrivate

#endif // _BYTE_READER_H
