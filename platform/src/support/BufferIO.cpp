#include <BufferIO.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

BBufferIO::BBufferIO(BPositionIO* stream, size_t bufferSize, bool ownsStream)
    : fBufferStart(0), fStream(stream), fBuffer(NULL), fBufferSize(bufferSize), fBufferUsed(0),
      fBufferIsDirty(false), fOwnsStream(ownsStream)
{
	fBuffer = (char*)malloc(fBufferSize);
	// Without a buffer every call goes straight to the stream.
	if (fBuffer == NULL)
		fBufferSize = 0;
}

BBufferIO::~BBufferIO()
{
	Flush();
	free(fBuffer);
	if (fOwnsStream)
		delete fStream;
}

ssize_t BBufferIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	off_t bufferEnd = fBufferStart + (off_t)fBufferUsed;
	if (position >= fBufferStart && position + (off_t)size <= bufferEnd) {
		memcpy(buffer, fBuffer + (position - fBufferStart), size);
		return (ssize_t)size;
	}
	status_t status = Flush();
	if (status != B_OK)
		return status;
	if (size >= fBufferSize)
		return fStream->ReadAt(position, buffer, size);

	ssize_t got = fStream->ReadAt(position, fBuffer, fBufferSize);
	if (got < 0) {
		fBufferUsed = 0;
		return got;
	}
	fBufferStart = position;
	fBufferUsed = (size_t)got;
	size_t copied = size < fBufferUsed ? size : fBufferUsed;
	memcpy(buffer, fBuffer, copied);
	return (ssize_t)copied;
}

ssize_t BBufferIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	if (size >= fBufferSize) {
		status_t status = Flush();
		if (status != B_OK)
			return status;
		// What the buffer held of that range is stale now.
		fBufferUsed = 0;
		return fStream->WriteAt(position, buffer, size);
	}
	off_t bufferEnd = fBufferStart + (off_t)fBufferUsed;
	bool fits = position >= fBufferStart && position <= bufferEnd &&
	            position + (off_t)size <= fBufferStart + (off_t)fBufferSize;
	if (!fits) {
		status_t status = Flush();
		if (status != B_OK)
			return status;
		fBufferStart = position;
		fBufferUsed = 0;
	}
	size_t offset = (size_t)(position - fBufferStart);
	memcpy(fBuffer + offset, buffer, size);
	if (offset + size > fBufferUsed)
		fBufferUsed = offset + size;
	fBufferIsDirty = true;
	return (ssize_t)size;
}

off_t BBufferIO::Seek(off_t position, uint32 seekMode)
{
	if (fStream == NULL)
		return B_NO_INIT;
	// The end of the stream counts what is still in the buffer.
	if (seekMode == SEEK_END) {
		status_t status = Flush();
		if (status != B_OK)
			return status;
	}
	return fStream->Seek(position, seekMode);
}

off_t BBufferIO::Position() const
{
	return fStream != NULL ? fStream->Position() : (off_t)B_NO_INIT;
}

status_t BBufferIO::SetSize(off_t size)
{
	if (fStream == NULL)
		return B_NO_INIT;
	status_t status = Flush();
	if (status != B_OK)
		return status;
	status = fStream->SetSize(size);
	if (status == B_OK && size < fBufferStart + (off_t)fBufferUsed)
		fBufferUsed = size > fBufferStart ? (size_t)(size - fBufferStart) : 0;
	return status;
}

status_t BBufferIO::Flush()
{
	if (!fBufferIsDirty || fStream == NULL)
		return B_OK;
	size_t done = 0;
	while (done < fBufferUsed) {
		ssize_t written =
		    fStream->WriteAt(fBufferStart + (off_t)done, fBuffer + done, fBufferUsed - done);
		if (written < 0)
			return (status_t)written;
		if (written == 0)
			return B_IO_ERROR;
		done += (size_t)written;
	}
	fBufferIsDirty = false;
	return B_OK;
}

BPositionIO* BBufferIO::Stream() const
{
	return fStream;
}

size_t BBufferIO::BufferSize() const
{
	return fBufferSize;
}

bool BBufferIO::OwnsStream() const
{
	return fOwnsStream;
}

void BBufferIO::SetOwnsStream(bool ownsStream)
{
	fOwnsStream = ownsStream;
}

void BBufferIO::PrintToStream() const
{
	printf("stream %p\n", (void*)fStream);
	printf("buffer %p\n", (void*)fBuffer);
	printf("start  %lld\n", (long long)fBufferStart);
	printf("used   %lu\n", (unsigned long)fBufferUsed);
	printf("phys   %lu\n", (unsigned long)fBufferSize);
	printf("dirty  %s\n", fBufferIsDirty ? "true" : "false");
	printf("owns   %s\n", fOwnsStream ? "true" : "false");
}
