#ifndef _TEAM_LINK_H
#define _TEAM_LINK_H

#include <OS.h>

#include <poll.h>

#include "app/private/FrameReader.h"
#include "app/private/TeamBudget.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class BMessage;

// The wire between teams. Each team listens on one Unix-domain stream socket
// in the runtime directory, named after its team id. A frame (FrameReader.h)
// carries the target port and the message flattened in the platform's
// format with its target and reply sections. Port 0 is not a port: a frame
// sent there is a delivery status for the connection's other end ("status"
// int32), word that the port that refused a frame for want of room has room
// now, or, as the first frame of a connection, the connecting side's
// request that its frames be read as they come.
namespace BPrivate {

struct DeliverySections;

enum {
	kStatusPort = 0,
	kDeliveryStatus = '_DLS',
	kRoomMade = '_DLR',
	kReadPromptly = '_DLP',
};
// What may wait in one connection's output for a peer that does not read,
// beyond the frame being written: replies and statuses are queued there
// instead of blocking the looper that writes them.
const size_t kMaxPendingOutput = 1024 * 1024;

// Waking a thread that sleeps costs more than a round trip (tens of
// microseconds when the other side runs on another CPU), and requests come
// in bursts. So a looper that was just given a message from another team (a
// frame it read, or a request another looper of ours passed on to it) waits
// for the next one awake up to kBurstSpin before it sleeps, and a sender waits
// for its answer awake up to kAnswerSpin: long enough to see the answer of a
// peer that had to be woken itself. Neither spins longer, whatever comes.
// A team that may run on one CPU only never spins (the peer it waits for
// would wait for that CPU), and a spinning thread yields the CPU at each turn.
const bigtime_t kBurstSpin = 30;
const bigtime_t kAnswerSpin = 60;
bool may_spin();

class Connection : public std::enable_shared_from_this<Connection> {
public:
	// budget: what every connection of the peer may hold unread together.
	Connection(int fd, team_id peer, bool incoming, std::shared_ptr<ReceiveBudget> budget);
	~Connection();

	team_id Peer() const { return fPeer; }
	bool IsIncoming() const { return fIncoming; }
	int Fd() const { return fFd; }

	// An incoming connection whose peer bounds its waits: its frames are
	// read as they come by a thread of its own, never by a looper that
	// may be busy (ConnectionSet).
	void SetReadPromptly() { fReadPromptly.store(true, std::memory_order_release); }
	bool ReadsPromptly() const { return fReadPromptly.load(std::memory_order_acquire); }

	// Writes one frame, waiting up to timeout for room in the socket: the
	// whole frame or, on failure, the connection is no longer usable. For
	// the thread that owns an outgoing connection (its requests).
	status_t WriteFrame(port_id port, const BMessage& message, bigtime_t timeout);
	// The same with these target and reply sections in the frame; the
	// message is only read.
	status_t WriteFrame(port_id port, const BMessage& message, const DeliverySections& sections,
	                    bigtime_t timeout);
	// Writes one frame without ever waiting: what the socket does not take
	// now waits in the connection's output, which is written as the peer
	// reads. A peer that lets more than kMaxPendingOutput wait has stopped
	// reading: its connection is closed (said once on stderr) and
	// B_BAD_PORT_ID returned. For replies and delivery statuses.
	status_t QueueFrame(port_id port, const BMessage& message);
	status_t QueueFrame(port_id port, const BMessage& message, const DeliverySections& sections);
	status_t WriteStatus(status_t status);

	// Reads the next frame, waiting until deadline (an absolute
	// system_time(), B_INFINITE_TIMEOUT, or 0 for no wait at all). The
	// frame's bytes stay valid until the next read. B_TIMED_OUT (what came
	// so far is kept), B_BAD_PORT_ID when the other end is gone, B_BAD_DATA
	// for a stream that cannot be frames, B_NO_MEMORY when the frame cannot
	// be held (the connection should be closed).
	status_t ReadFrame(Frame* frame, bigtime_t deadline);
	// True when a complete frame is already buffered.
	bool HasBufferedFrame() const { return fReader.HasFrame(); }

	// Writes what waits in the output as far as the socket takes it. True
	// when nothing is left (or the connection broke).
	bool FlushPending();

	void Shutdown();
	bool IsBroken() const;

private:
	// Sends what the socket takes without waiting; false when it broke.
	bool _SendNow(const char** data, size_t* size);
	// _SendNow() of the output that waits (fWriteLock held).
	bool _SendPending();
	// Room for more bytes in the output, charged to the team's budget.
	bool _Hold(size_t more);
	// How much of the waiting output belongs to frames whose writers wait
	// for it to go (fWriteLock held).
	size_t _WritersWaiting() const;
	void _Break();

	const int fFd;
	const team_id fPeer;
	const bool fIncoming;
	std::atomic<bool> fReadPromptly{false};

	mutable std::mutex fWriteLock;
	// Set under fWriteLock, read without it too.
	std::atomic<bool> fBroken{false};
	bool fOverflowReported = false;
	// The output that waits for the socket to take it, from fPendingStart
	// on. The totals count every byte that went into it and came out of
	// it, so that a writer knows when its frame is out.
	std::vector<char> fPending;
	size_t fPendingStart = 0;
	uint64 fQueuedTotal = 0;
	uint64 fSentTotal = 0;
	// Where the frames of the writers waiting for room lie in those totals.
	std::vector<std::pair<uint64, uint64>> fWriters;

	// Its part of the team's budget: the reader's buffer and fPending's.
	TeamShare fShare;
	FrameReader fReader;
};

// What the team does with a frame read from a connection.
typedef std::function<void(const std::shared_ptr<Connection>&, const Frame&)> FrameSink;

// What the team does with each frame that comes on a connection a peer
// opened to us: true when the connection has been handed to a
// ConnectionSet (or closed), and the thread that read it lets it go.
typedef bool (*IncomingFrameHandler)(const std::shared_ptr<Connection>& connection,
                                     const Frame& frame);

// Incoming connections that one thread reads itself, beside a wait of its
// own (a looper reading its port's queue): a frame goes from the socket to
// the sink on that thread, with no other thread in between. Other threads
// offer connections; everything else is for the reading thread only.
class ConnectionSet {
public:
	// offered is called, on the offering thread, after each offer: it wakes
	// the reading thread.
	explicit ConnectionSet(std::function<void()> offered);
	~ConnectionSet();
	ConnectionSet(const ConnectionSet&) = delete;
	ConnectionSet& operator=(const ConnectionSet&) = delete;

	// Any thread: the set's reader reads the connection from now on. False
	// once the set is closed.
	bool Offer(const std::shared_ptr<Connection>& connection);
	// No more offers; the connections offered and read get threads of their
	// own again (serve_connection()).
	void Close();

	// Whether connections were offered that TakeOffers() has not taken.
	bool HasOffers() const { return fHasOffers.load(std::memory_order_acquire); }
	// Makes the offered connections the reader's.
	void TakeOffers();
	bool IsEmpty() const { return fRead.empty(); }

	// Reads one frame of each connection that has one buffered, or (all)
	// without waiting for any; true when a frame came or a connection went.
	bool ReadBuffered(const FrameSink& sink);
	bool ReadAvailable(const FrameSink& sink);
	// Waits until a connection or wakeFd is readable (an eventfd that ends
	// the wait); true when wakeFd was. ReadReady() then reads one frame of
	// each connection the wait saw readable.
	bool Wait(int wakeFd);
	void ReadReady(const FrameSink& sink);

private:
	// Reads at most one frame; true when one came or the connection went
	// (and was dropped).
	bool _ReadOneFrame(size_t index, const FrameSink& sink);

	const std::function<void()> fOffered;
	std::mutex fLock;
	bool fClosed = false;
	std::atomic<bool> fHasOffers{false};
	std::vector<std::shared_ptr<Connection>> fOffers;
	// The reading thread's own.
	std::vector<std::shared_ptr<Connection>> fRead;
	std::vector<struct pollfd> fPollFds;
};

// Starts a thread reading an incoming connection and delivering what comes
// (the listener does it for each new one; a set that closes hands its
// connections back this way).
void serve_connection(std::shared_ptr<Connection> connection);
// Says on stderr why a connection is closed, for the failures of ReadFrame
// that a peer causes.
void report_read_failure(const Connection& connection, status_t status);

// Starts this team's listener (once; later calls return its status); every
// frame of the connections it accepts goes to handler.
status_t start_listener(IncomingFrameHandler handler);
bool is_listening();
// Removes the listener's socket file (at exit).
void stop_listener();

// The calling thread's connection to a port of a team, made when missing.
// Each thread has its own, so that it alone reads what comes back on it, and
// one per target port, so that the looper reading that port can read the
// connection itself on the other side. A prompt one (for sends that bound
// their wait for delivery) is apart, and read on the other side as its
// frames come (kReadPromptly).
std::shared_ptr<Connection> connection_to(team_id team, port_id port, bool prompt,
                                          status_t* status);
void drop_connection(team_id team, port_id port, bool prompt);

// The socket path of a team, in the runtime directory.
status_t team_socket_path(team_id team, std::string* path);

// The poll() timeout in milliseconds until deadline (system_time() based;
// B_INFINITE_TIMEOUT waits for ever), rounded up so a wait never ends early.
int poll_timeout_ms(bigtime_t deadline);

// Whether a team (process) of ours is alive.
bool team_is_alive(team_id team);

} // namespace BPrivate

#endif // _TEAM_LINK_H
