#ifndef _FRAME_READER_H
#define _FRAME_READER_H

#include <SupportDefs.h>

#include <stddef.h>

#include <atomic>
#include <memory>

// Cuts the byte stream of a connection into frames. A frame is a uint32
// length (of what follows), the int32 target port, and the flattened
// message. The buffer grows only as a frame's bytes arrive, never on the
// word of its header, and every byte it holds is charged to a budget shared
// by all the connections of one peer, so that what a peer can make us hold
// before we read it is bounded.
namespace BPrivate {

enum { kFrameHeaderSize = 8 };
// Frames larger than this are taken as garbage and end the connection.
const size_t kMaxFrameSize = 64 * 1024 * 1024;
// What all the connections of one peer may hold in frames not yet read
// whole: one frame of the largest size and a little more.
const size_t kMaxPeerBuffered = kMaxFrameSize + 16 * 1024 * 1024;

struct Frame {
	int32 port;
	const char* data; // the flattened message
	size_t size;
};

// Bytes held for one peer, across its connections.
class ReceiveBudget {
public:
	explicit ReceiveBudget(size_t limit) : fLimit(limit) {}

	// False, taking nothing, when the peer would hold more than the limit.
	bool Take(size_t bytes);
	void Give(size_t bytes);
	size_t Held() const { return fHeld.load(std::memory_order_relaxed); }

private:
	const size_t fLimit;
	std::atomic<size_t> fHeld{0};
};

class TeamShare;

class FrameReader {
public:
	// budget may be NULL (no limit but the frame size); share, when given,
	// is charged too (the team's budget for all its connections).
	explicit FrameReader(std::shared_ptr<ReceiveBudget> budget, TeamShare* share = NULL);
	~FrameReader();
	FrameReader(const FrameReader&) = delete;
	FrameReader& operator=(const FrameReader&) = delete;

	// Room for the next receive: at least one byte, at most what the frame
	// being read still lacks plus one read's worth. B_NO_MEMORY when the
	// buffer cannot grow (allocation failed, or the peer's budget is spent).
	status_t Room(char** into, size_t* size);
	// Counts bytes received into the room.
	void Received(size_t size);

	// The next complete frame: B_OK with *frame set (its bytes stay valid
	// until the next call of Room() or Next()); B_WOULD_BLOCK when more bytes
	// are needed; B_BAD_DATA when the stream cannot be frames. After
	// B_BAD_DATA nothing more can be read.
	status_t Next(Frame* frame);
	bool HasFrame() const;

	// Bytes held now (for tests and the budget).
	size_t Capacity() const { return fCapacity; }

private:
	bool _Resize(size_t capacity);

	std::shared_ptr<ReceiveBudget> fBudget;
	TeamShare* fShare;
	char* fBuffer = NULL;
	size_t fCapacity = 0;
	size_t fStart = 0;
	size_t fEnd = 0;
	bool fBad = false;
};

} // namespace BPrivate

#endif // _FRAME_READER_H
