#ifndef _DATA_IO_H
#define _DATA_IO_H

#include <SupportDefs.h>

#include <stdio.h> // SEEK_SET, SEEK_CUR, SEEK_END
#include <sys/types.h>

// A stream of bytes. Read and Write return the number of bytes moved (which
// may be fewer than asked, 0 at the end) or a negative status.
class BDataIO {
public:
	BDataIO();
	virtual ~BDataIO();

	virtual ssize_t Read(void* buffer, size_t size) = 0;
	virtual ssize_t Write(const void* buffer, size_t size) = 0;

private:
	BDataIO(const BDataIO&);
	BDataIO& operator=(const BDataIO&);
};

// A stream with a position that can be read and written anywhere. Read and
// Write work at Position() and move it by what they moved.
class BPositionIO : public BDataIO {
public:
	BPositionIO();
	virtual ~BPositionIO();

	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

	// SEEK_SET, SEEK_CUR or SEEK_END; the new position or a status.
	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	// B_ERROR here: a stream that cannot change its size.
	virtual status_t SetSize(off_t size);
};

// A stream in memory that grows as it is written. Its storage is allocated
// in multiples of the block size, never more than the length written needs.
// Bytes between the old end and a write past it read back as zeros.
class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	virtual ~BMallocIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	// Shrinks or grows (with zeros) the stream; the position stays.
	// B_BAD_VALUE for a negative size, B_NO_MEMORY when it cannot grow.
	virtual status_t SetSize(off_t size);

	// The allocation unit for later growth; 0 counts as 1.
	void SetBlockSize(size_t blockSize);
	// The bytes written so far (NULL while empty); valid until the next
	// write or SetSize.
	const void* Buffer() const;
	size_t BufferLength() const;

private:
	status_t _Reserve(size_t length);

	size_t fBlockSize;
	size_t fMallocSize;
	size_t fLength;
	char* fData;
	off_t fPosition;
};

// A stream over memory the caller owns, which must outlive it. It never
// reads or writes outside the buffer: a write is cut at the buffer's end,
// and SetSize can shrink or grow the stream only within the buffer (past it:
// B_ERROR). Built over const memory it is read-only: writes and SetSize give
// B_NOT_ALLOWED. In both memory streams a Seek before the start is answered
// with that position, and reads and writes there give B_BAD_VALUE.
class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	virtual ~BMemoryIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual status_t SetSize(off_t size);

private:
	bool fReadOnly;
	char* fData;
	size_t fLength;
	size_t fBufferSize;
	off_t fPosition;
};

#endif // _DATA_IO_H
