#include "app/private/FrameReader.h"

#include "app/private/TeamBudget.h"

#include <Errors.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace BPrivate {

namespace {

// One receive's worth: what an idle connection keeps.
const size_t kReadChunk = 16 * 1024;

} // namespace

// #pragma mark - ReceiveBudget

bool ReceiveBudget::Take(size_t bytes)
{
	size_t held = fHeld.load(std::memory_order_relaxed);
	do {
		if (bytes > fLimit || held > fLimit - bytes)
			return false;
	} while (!fHeld.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
	return true;
}

void ReceiveBudget::Give(size_t bytes)
{
	fHeld.fetch_sub(bytes, std::memory_order_relaxed);
}

// #pragma mark - FrameReader

FrameReader::FrameReader(std::shared_ptr<ReceiveBudget> budget, TeamShare* share)
    : fBudget(std::move(budget)), fShare(share)
{
}

FrameReader::~FrameReader()
{
	_Resize(0);
}

bool FrameReader::_Resize(size_t capacity)
{
	if (capacity == fCapacity)
		return true;
	if (capacity > fCapacity && fBudget != NULL && !fBudget->Take(capacity - fCapacity))
		return false;
	if (capacity > fCapacity && fShare != NULL && !fShare->Take(capacity - fCapacity)) {
		if (fBudget != NULL)
			fBudget->Give(capacity - fCapacity);
		return false;
	}
	char* buffer = NULL;
	if (capacity > 0) {
		// realloc moves big buffers by remapping, and leaves the untouched
		// part of a larger one unbacked.
		buffer = (char*)realloc(fBuffer, capacity);
		if (buffer == NULL) {
			if (fBudget != NULL && capacity > fCapacity)
				fBudget->Give(capacity - fCapacity);
			if (fShare != NULL && capacity > fCapacity)
				fShare->Give(capacity - fCapacity);
			return false;
		}
	} else
		free(fBuffer);
	if (fBudget != NULL && capacity < fCapacity)
		fBudget->Give(fCapacity - capacity);
	if (fShare != NULL && capacity < fCapacity)
		fShare->Give(fCapacity - capacity);
	fBuffer = buffer;
	fCapacity = capacity;
	return true;
}

status_t FrameReader::Room(char** into, size_t* size)
{
	if (fBad)
		return B_BAD_DATA;
	size_t available = fEnd - fStart;
	if (available == 0) {
		fStart = fEnd = 0;
		// Let go of a buffer that grew for one big frame.
		if (fCapacity > kReadChunk)
			_Resize(kReadChunk);
	}

	if (fEnd == fCapacity) {
		// Full: what was read goes to the front first.
		if (fStart > 0) {
			memmove(fBuffer, fBuffer + fStart, available);
			fStart = 0;
			fEnd = available;
		}
		if (fEnd == fCapacity) {
			// Still full: the frame under way is larger than the buffer. It
			// grows by doubling as the bytes come, up to the frame's size:
			// it follows what arrives, not what the header announces.
			size_t needed = kFrameHeaderSize;
			if (available >= kFrameHeaderSize) {
				uint32 length;
				memcpy(&length, fBuffer + fStart, 4);
				// Next() refuses bad lengths before room is asked for them.
				needed = 4 + (size_t)std::min<uint32>(length, kMaxFrameSize);
			}
			size_t capacity = std::max(kReadChunk, std::min(needed, fCapacity * 2));
			if (capacity <= fCapacity || !_Resize(capacity))
				return B_NO_MEMORY;
		}
	}
	*into = fBuffer + fEnd;
	*size = fCapacity - fEnd;
	return B_OK;
}

void FrameReader::Received(size_t size)
{
	fEnd += std::min(size, fCapacity - fEnd);
}

bool FrameReader::HasFrame() const
{
	size_t available = fEnd - fStart;
	if (fBad || available < kFrameHeaderSize)
		return false;
	uint32 length;
	memcpy(&length, fBuffer + fStart, 4);
	return length >= 4 && length <= kMaxFrameSize && available >= 4 + (size_t)length;
}

status_t FrameReader::Next(Frame* frame)
{
	if (fBad)
		return B_BAD_DATA;
	size_t available = fEnd - fStart;
	if (available < 4)
		return B_WOULD_BLOCK;
	uint32 length;
	memcpy(&length, fBuffer + fStart, 4);
	if (length < 4 || length > kMaxFrameSize) {
		fBad = true;
		return B_BAD_DATA;
	}
	if (available < 4 + (size_t)length)
		return B_WOULD_BLOCK;
	int32 port;
	memcpy(&port, fBuffer + fStart + 4, 4);
	frame->port = port;
	frame->data = fBuffer + fStart + kFrameHeaderSize;
	frame->size = length - 4;
	fStart += 4 + (size_t)length;
	return B_OK;
}

} // namespace BPrivate
