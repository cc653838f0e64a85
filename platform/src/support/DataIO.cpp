#include <DataIO.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

const size_t kDefaultBlockSize = 256;
// The largest length a stream in memory can have: every offset into it must
// fit an off_t and every count an ssize_t.
const size_t kMaxLength = (size_t)SSIZE_MAX;

// The position seekMode and offset give from current and end, in *target;
// false for an unknown mode or a position an off_t cannot hold. A position
// before the start is taken, as the platform does: reading or writing there
// fails.
bool seek_target(off_t offset, uint32 seekMode, off_t current, off_t end, off_t* target)
{
	off_t base;
	switch (seekMode) {
	case SEEK_SET:
		base = 0;
		break;
	case SEEK_CUR:
		base = current;
		break;
	case SEEK_END:
		base = end;
		break;
	default:
		return false;
	}
	return !__builtin_add_overflow(base, offset, target);
}

// What a read of size bytes at position finds in length bytes: the count, or
// a status for a bad request.
ssize_t read_bounds(off_t position, const void* buffer, size_t size, size_t length)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if ((uint64_t)position >= length)
		return 0;
	size_t left = length - (size_t)position;
	if (size > left)
		size = left;
	if (size > kMaxLength)
		size = kMaxLength;
	return (ssize_t)size;
}

} // namespace

// #pragma mark - BDataIO

BDataIO::BDataIO() {}

BDataIO::~BDataIO() {}

// #pragma mark - BPositionIO

BPositionIO::BPositionIO() {}

BPositionIO::~BPositionIO() {}

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
	// A position before the start is the ReadAt's to refuse.
	off_t position = Position();
	ssize_t result = ReadAt(position, buffer, size);
	if (result > 0) {
		off_t moved = Seek(result, SEEK_CUR);
		if (moved < 0)
			return (ssize_t)moved;
	}
	return result;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	ssize_t result = WriteAt(position, buffer, size);
	if (result > 0) {
		off_t moved = Seek(result, SEEK_CUR);
		if (moved < 0)
			return (ssize_t)moved;
	}
	return result;
}

status_t BPositionIO::SetSize(off_t size)
{
	(void)size;
	return B_ERROR;
}

// #pragma mark - BMallocIO

BMallocIO::BMallocIO()
    : fBlockSize(kDefaultBlockSize), fMallocSize(0), fLength(0), fData(NULL), fPosition(0)
{
}

BMallocIO::~BMallocIO()
{
	free(fData);
}

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	ssize_t count = read_bounds(position, buffer, size, fLength);
	if (count > 0)
		memcpy(buffer, fData + position, (size_t)count);
	return count;
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	if (size > kMaxLength || (uint64_t)position > kMaxLength - size)
		return B_BAD_VALUE;
	const size_t start = (size_t)position;
	const size_t end = start + size;
	if (end > fLength) {
		status_t status = _Reserve(end);
		if (status != B_OK)
			return status;
		if (start > fLength)
			memset(fData + fLength, 0, start - fLength);
		fLength = end;
	}
	memcpy(fData + start, buffer, size);
	return (ssize_t)size;
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target;
	if (!seek_target(position, seekMode, fPosition, (off_t)fLength, &target))
		return B_BAD_VALUE;
	fPosition = target;
	return target;
}

off_t BMallocIO::Position() const
{
	return fPosition;
}

status_t BMallocIO::SetSize(off_t size)
{
	if (size < 0 || (uint64_t)size > kMaxLength)
		return B_BAD_VALUE;
	const size_t length = (size_t)size;
	if (length == 0) {
		free(fData);
		fData = NULL;
		fMallocSize = 0;
		fLength = 0;
		return B_OK;
	}
	if (length > fLength) {
		status_t status = _Reserve(length);
		if (status != B_OK)
			return status;
		memset(fData + fLength, 0, length - fLength);
	} else if (length < fLength) {
		// Give back what the shorter stream no longer needs.
		size_t blocks = length / fBlockSize + (length % fBlockSize != 0 ? 1 : 0);
		size_t wanted = blocks * fBlockSize;
		if (wanted < fMallocSize) {
			char* smaller = (char*)realloc(fData, wanted);
			if (smaller != NULL) {
				fData = smaller;
				fMallocSize = wanted;
			}
		}
	}
	fLength = length;
	return B_OK;
}

void BMallocIO::SetBlockSize(size_t blockSize)
{
	fBlockSize = blockSize == 0 ? 1 : blockSize;
}

const void* BMallocIO::Buffer() const
{
	return fData;
}

size_t BMallocIO::BufferLength() const
{
	return fLength;
}

// Makes room for length bytes: the storage grows to length rounded up to the
// block size, and no further.
status_t BMallocIO::_Reserve(size_t length)
{
	if (length <= fMallocSize)
		return B_OK;
	size_t blocks = length / fBlockSize + (length % fBlockSize != 0 ? 1 : 0);
	size_t wanted;
	if (__builtin_mul_overflow(blocks, fBlockSize, &wanted) || wanted > kMaxLength)
		wanted = length;
	char* larger = (char*)realloc(fData, wanted);
	if (larger == NULL)
		return B_NO_MEMORY;
	fData = larger;
	fMallocSize = wanted;
	return B_OK;
}

// #pragma mark - BMemoryIO

BMemoryIO::BMemoryIO(void* data, size_t length)
    : fReadOnly(false), fData((char*)data), fLength(length), fBufferSize(length), fPosition(0)
{
	if (fData == NULL || fLength > kMaxLength)
		fLength = fBufferSize = fData == NULL ? 0 : kMaxLength;
}

BMemoryIO::BMemoryIO(const void* data, size_t length)
    : fReadOnly(true), fData((char*)data), fLength(length), fBufferSize(length), fPosition(0)
{
	if (fData == NULL || fLength > kMaxLength)
		fLength = fBufferSize = fData == NULL ? 0 : kMaxLength;
}

BMemoryIO::~BMemoryIO() {}

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	ssize_t count = read_bounds(position, buffer, size, fLength);
	if (count > 0)
		memcpy(buffer, fData + position, (size_t)count);
	return count;
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (position < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	if ((uint64_t)position >= fBufferSize || size == 0)
		return 0;
	const size_t start = (size_t)position;
	if (size > fBufferSize - start)
		size = fBufferSize - start;
	memcpy(fData + start, buffer, size);
	if (start + size > fLength)
		fLength = start + size;
	return (ssize_t)size;
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target;
	if (!seek_target(position, seekMode, fPosition, (off_t)fLength, &target))
		return B_BAD_VALUE;
	fPosition = target;
	return target;
}

off_t BMemoryIO::Position() const
{
	return fPosition;
}

status_t BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0)
		return B_BAD_VALUE;
	if ((uint64_t)size > fBufferSize)
		return B_ERROR;
	fLength = (size_t)size;
	return B_OK;
}
