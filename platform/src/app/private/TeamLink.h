#ifndef _TEAM_LINK_H
#define _TEAM_LINK_H

#include <OS.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BMessage;

// The wire between teams. Each team listens on one Unix-domain stream socket
// in the runtime directory, named after its team id. A frame is a uint32
// length (of what follows), the int32 target port, and the message flattened
// in the platform's format with its target and reply sections. Port 0 is not
// a port: a frame sent there is a delivery status for the connection's
// other end ("status" int32).
namespace BPrivate {

enum { kFrameHeaderSize = 8, kStatusPort = 0, kDeliveryStatus = '_DLS' };
// How long a thread waiting for an answer on a connection it opened (a reply
// or a delivery status) looks for it before it sleeps.
const bigtime_t kAnswerSpinTime = 100;
// Frames larger than this are taken as garbage and end the connection.
const size_t kMaxFrameSize = 64 * 1024 * 1024;

struct Frame {
	port_id port;
	const char* data; // the flattened message
	size_t size;
};

class Connection {
public:
	Connection(int fd, team_id peer, bool incoming);
	~Connection();

	team_id Peer() const { return fPeer; }
	bool IsIncoming() const { return fIncoming; }
	int Fd() const { return fFd; }

	// Writes one frame; the whole frame or, on failure, the connection is
	// no longer usable. timeout bounds the wait for room in the socket.
	status_t WriteFrame(port_id port, const BMessage& message, bigtime_t timeout);
	status_t WriteStatus(status_t status);

	// Reads the next frame, waiting until deadline (an absolute
	// system_time(), or B_INFINITE_TIMEOUT). The frame's bytes stay valid
	// until the next read. B_TIMED_OUT, or B_BAD_PORT_ID when the other end
	// is gone, B_BAD_DATA for a frame that cannot be one.
	status_t ReadFrame(Frame* frame, bigtime_t deadline);
	// True when a complete frame is already buffered.
	bool HasBufferedFrame() const;
	// Bounds each blocking receive of ReadFrame(..., B_INFINITE_TIMEOUT):
	// once it passes, ReadFrame returns B_WOULD_BLOCK (what was read so far
	// is kept). 0 waits for ever.
	void SetReceiveSlice(bigtime_t slice);
	// Lets each receive of ReadFrame look for data without sleeping for up
	// to spin microseconds before it blocks (0, the default, never spins).
	// For a thread that has just sent a request: its answer usually comes
	// sooner than a sleeping thread, on an otherwise idle processor, is
	// woken. A connection whose answers keep coming later than that stops
	// spinning, trying again now and then.
	void SetReceiveSpin(bigtime_t spin) { fSpin = spin; }

	void Shutdown();
	bool IsBroken() const;

private:
	status_t _WriteAll(const char* data, size_t size, bigtime_t deadline);
	// One receive into the buffer: what recv() returns, errno set on failure.
	ssize_t _Receive(bigtime_t deadline);
	bool _SpinNow();

	const int fFd;
	const team_id fPeer;
	const bool fIncoming;
	mutable std::mutex fWriteLock;
	bool fBroken = false;
	bigtime_t fReceiveSlice = 0;
	bigtime_t fSpin = 0;
	uint32 fSpinMisses = 0;
	uint32 fSpinSkipped = 0;

	std::vector<char> fBuffer;
	size_t fStart = 0;
	size_t fEnd = 0;
};

// Starts this team's listener (once; later calls return its status).
status_t start_listener();
bool is_listening();
// Removes the listener's socket file (at exit).
void stop_listener();

// The calling thread's connection to a team, made when missing. Each thread
// has its own, so that it alone reads what comes back on it.
std::shared_ptr<Connection> connection_to(team_id team, status_t* status);
void drop_connection(team_id team);

// The socket path of a team, in the runtime directory.
status_t team_socket_path(team_id team, std::string* path);

// Whether a team (process) of ours is alive.
bool team_is_alive(team_id team);

} // namespace BPrivate

#endif // _TEAM_LINK_H
