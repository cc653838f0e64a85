#include "app/private/TeamLink.h"

#include "app/private/MessagePrivate.h"
#include "support/private/RuntimeDirs.h"
#include "support/private/Timeout.h"

#include <Message.h>

#include <errno.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

namespace BPrivate {

bool may_spin()
{
	static const bool allowed = [] {
		cpu_set_t set;
		CPU_ZERO(&set);
		return sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 1;
	}();
	return allowed;
}

int poll_timeout_ms(bigtime_t deadline)
{
	if (deadline == B_INFINITE_TIMEOUT)
		return -1;
	bigtime_t left = deadline - system_time();
	if (left <= 0)
		return 0;
	return (int)std::min<bigtime_t>((left + 999) / 1000, 1 << 30);
}

namespace {

bool peer_credentials(int fd, struct ucred* credentials)
{
	socklen_t length = sizeof(*credentials);
	return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0 &&
	       length == sizeof(*credentials);
}

// One budget per peer team, shared by all its connections while any lives.
std::shared_ptr<ReceiveBudget> budget_for(team_id team)
{
	static std::mutex sLock;
	static auto* sBudgets = new std::unordered_map<team_id, std::weak_ptr<ReceiveBudget>>;
	std::lock_guard<std::mutex> guard(sLock);
	std::shared_ptr<ReceiveBudget> budget = (*sBudgets)[team].lock();
	if (budget == NULL) {
		budget = std::make_shared<ReceiveBudget>(kMaxPeerBuffered);
		(*sBudgets)[team] = budget;
		// Forget the teams whose connections are all gone.
		for (auto it = sBudgets->begin(); it != sBudgets->end();) {
			if (it->second.expired())
				it = sBudgets->erase(it);
			else
				++it;
		}
	}
	return budget;
}

// Writes the output that waits in connections whose peers read slowly, as
// they read. It only runs once some output had to wait.
class OutputFlusher {
public:
	void Add(std::shared_ptr<Connection> connection)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fStarted) {
			fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
			if (fWakeFd < 0)
				return;
			try {
				std::thread([this] { _Run(); }).detach();
			} catch (const std::exception&) {
				close(fWakeFd);
				fWakeFd = -1;
				return;
			}
			fStarted = true;
		}
		for (const auto& waiting : fConnections) {
			if (waiting == connection)
				return;
		}
		fConnections.push_back(std::move(connection));
		uint64_t one = 1;
		ssize_t written = write(fWakeFd, &one, sizeof(one));
		(void)written;
	}

private:
	void _Run()
	{
		std::vector<std::shared_ptr<Connection>> connections;
		std::vector<struct pollfd> fds;
		for (;;) {
			{
				std::lock_guard<std::mutex> guard(fLock);
				connections = fConnections;
			}
			fds.assign(1, {fWakeFd, POLLIN, 0});
			for (const auto& connection : connections)
				fds.push_back({connection->Fd(), POLLOUT, 0});
			if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
				snooze(10000);
			if (fds[0].revents != 0) {
				uint64_t value;
				ssize_t got = read(fWakeFd, &value, sizeof(value));
				(void)got;
			}
			for (size_t i = 1; i < fds.size(); i++) {
				if (fds[i].revents == 0)
					continue;
				if (connections[i - 1]->FlushPending()) {
					std::lock_guard<std::mutex> guard(fLock);
					auto found =
					    std::find(fConnections.begin(), fConnections.end(), connections[i - 1]);
					if (found != fConnections.end())
						fConnections.erase(found);
				}
			}
			connections.clear();
		}
	}

	std::mutex fLock;
	bool fStarted = false;
	int fWakeFd = -1;
	std::vector<std::shared_ptr<Connection>> fConnections;
};

OutputFlusher& flusher()
{
	static OutputFlusher* sFlusher = new OutputFlusher;
	return *sFlusher;
}

// The frame of one message, built in a buffer the thread keeps: most frames
// are small and frequent.
status_t build_frame(port_id port, const BMessage& message, const DeliverySections& sections,
                     const char** data, size_t* size)
{
	BMessage::Private priv(const_cast<BMessage*>(&message));
	ssize_t flatSize = priv.FlattenedSize(sections);
	if (flatSize < 0)
		return (status_t)flatSize;
	if ((size_t)flatSize > kMaxFrameSize - 4)
		return B_BAD_VALUE;

	static thread_local std::vector<char> sBuffer;
	size_t total = kFrameHeaderSize + (size_t)flatSize;
	if (sBuffer.size() > 1024 * 1024 && total <= 64 * 1024) {
		// Let go of what one big frame needed.
		std::vector<char>().swap(sBuffer);
	}
	try {
		if (sBuffer.size() < total)
			sBuffer.resize(total);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	uint32 length = (uint32)(4 + flatSize);
	int32 target = port;
	memcpy(sBuffer.data(), &length, 4);
	memcpy(sBuffer.data() + 4, &target, 4);
	status_t status = priv.FlattenExact(sBuffer.data() + kFrameHeaderSize, flatSize, sections);
	if (status != B_OK)
		return status;
	*data = sBuffer.data();
	*size = total;
	return B_OK;
}

} // namespace

// #pragma mark - Connection

Connection::Connection(int fd, team_id peer, bool incoming, std::shared_ptr<ReceiveBudget> budget)
    : fFd(fd), fPeer(peer), fIncoming(incoming),
      // Closed by another connection's need for room: its threads see the
      // socket shut and let it go.
      fShare([this] {
	      fBroken.store(true, std::memory_order_release);
	      shutdown(fFd, SHUT_RDWR);
      }),
      fReader(std::move(budget), &fShare)
{
}

Connection::~Connection()
{
	fShare.Detach();
	close(fFd);
}

bool Connection::_SendNow(const char** data, size_t* size)
{
	while (*size > 0) {
		ssize_t written = send(fFd, *data, *size, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (written > 0) {
			*data += written;
			*size -= written;
			continue;
		}
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
			return true;
		return false;
	}
	return true;
}

// Room in the output for more bytes, charged to the team before it is held;
// false, the connection broken, when the team's budget has none.
bool Connection::_Hold(size_t more)
{
	const size_t capacity = fPending.capacity();
	if (fPending.size() + more <= capacity)
		return true;
	const size_t grown = std::max(fPending.size() + more, capacity * 2);
	if (!fShare.Take(grown - capacity)) {
		fprintf(stderr,
		        "beapi: closed the connection of team %ld: the team holds too much for its "
		        "peers\n",
		        (long)fPeer);
		_Break();
		return false;
	}
	try {
		fPending.reserve(grown);
	} catch (const std::bad_alloc&) {
		fShare.Give(grown - capacity);
		throw;
	}
	return true;
}

bool Connection::_SendPending()
{
	const char* pending = fPending.data() + fPendingStart;
	size_t left = fPending.size() - fPendingStart;
	if (left == 0)
		return true;
	if (!_SendNow(&pending, &left))
		return false;
	size_t sent = (fPending.size() - fPendingStart) - left;
	fPendingStart += sent;
	fSentTotal += sent;
	if (fPendingStart == fPending.size()) {
		fPending.clear();
		fPendingStart = 0;
	}
	return true;
}

size_t Connection::_WritersWaiting() const
{
	size_t bytes = 0;
	for (const auto& range : fWriters) {
		uint64 from = std::max(range.first, fSentTotal);
		if (range.second > from)
			bytes += (size_t)(range.second - from);
	}
	return bytes;
}

void Connection::_Break()
{
	fBroken.store(true, std::memory_order_release);
	shutdown(fFd, SHUT_RDWR);
	fShare.Give(fPending.capacity());
	std::vector<char>().swap(fPending);
	fPendingStart = 0;
}

status_t Connection::WriteFrame(port_id port, const BMessage& message, bigtime_t timeout)
{
	return WriteFrame(port, message, BMessage::Private(const_cast<BMessage*>(&message)).Sections(),
	                  timeout);
}

status_t Connection::WriteFrame(port_id port, const BMessage& message,
                                const DeliverySections& sections, bigtime_t timeout)
{
	const char* data;
	size_t size;
	status_t status = build_frame(port, message, sections, &data, &size);
	if (status != B_OK)
		return status;

	bigtime_t deadline = deadline_after(timeout);

	std::unique_lock<std::mutex> guard(fWriteLock);
	if (fBroken.load(std::memory_order_relaxed))
		return B_BAD_PORT_ID;
	// What waits goes first: frames leave in the order they were written.
	if (!_SendPending()) {
		_Break();
		return B_BAD_PORT_ID;
	}
	if (fPendingStart == fPending.size()) {
		if (!_SendNow(&data, &size)) {
			_Break();
			return B_BAD_PORT_ID;
		}
		if (size == 0)
			return B_OK;
	}

	// The rest waits in the output with whatever is queued after it, and
	// this thread waits for room without the lock: the flusher and the
	// threads that queue replies here never wait for a peer that is slow to
	// read.
	try {
		if (!_Hold(size))
			return B_NO_MEMORY;
		fPending.insert(fPending.end(), data, data + size);
		fWriters.emplace_back(fQueuedTotal, fQueuedTotal + size);
	} catch (const std::bad_alloc&) {
		_Break();
		return B_NO_MEMORY;
	}
	fQueuedTotal += size;
	const std::pair<uint64, uint64> mine = fWriters.back();
	status = B_OK;
	for (;;) {
		if (fBroken.load(std::memory_order_relaxed)) {
			status = B_BAD_PORT_ID;
			break;
		}
		if (!_SendPending()) {
			_Break();
			status = B_BAD_PORT_ID;
			break;
		}
		if (fSentTotal >= mine.second)
			break;
		guard.unlock();
		struct pollfd p = {fFd, POLLOUT, 0};
		int ready = poll(&p, 1, poll_timeout_ms(deadline));
		int error = errno;
		guard.lock();
		if (ready == 0 && fSentTotal < mine.second) {
			// Part of a frame may be out: nothing more can follow it.
			if (!fBroken.load(std::memory_order_relaxed))
				_Break();
			status = B_TIMED_OUT;
			break;
		}
		if (ready < 0 && error != EINTR) {
			_Break();
			status = B_BAD_PORT_ID;
			break;
		}
	}
	fWriters.erase(std::find(fWriters.begin(), fWriters.end(), mine));
	bool flushLater = status == B_OK && fPendingStart < fPending.size();
	guard.unlock();
	if (flushLater)
		flusher().Add(shared_from_this());
	return status;
}

status_t Connection::QueueFrame(port_id port, const BMessage& message)
{
	return QueueFrame(port, message, BMessage::Private(const_cast<BMessage*>(&message)).Sections());
}

status_t Connection::QueueFrame(port_id port, const BMessage& message,
                                const DeliverySections& sections)
{
	const char* data;
	size_t size;
	status_t status = build_frame(port, message, sections, &data, &size);
	if (status != B_OK)
		return status;

	bool flushLater;
	{
		std::lock_guard<std::mutex> guard(fWriteLock);
		if (fBroken.load(std::memory_order_relaxed))
			return B_BAD_PORT_ID;
		if (!_SendPending()) {
			_Break();
			return B_BAD_PORT_ID;
		}
		if (fPendingStart == fPending.size()) {
			if (!_SendNow(&data, &size)) {
				_Break();
				return B_BAD_PORT_ID;
			}
		}
		if (size > 0) {
			// A request that waits for room here is its writer's to wait
			// for; what counts is what is queued besides.
			size_t waiting = fPending.size() - fPendingStart - _WritersWaiting();
			if (waiting > 0 && waiting + size > kMaxPendingOutput) {
				if (!fOverflowReported) {
					fprintf(stderr,
					        "beapi: closed the connection of team %ld: it does not read what "
					        "it is sent (%zu bytes waiting)\n",
					        (long)fPeer, waiting);
					fOverflowReported = true;
				}
				_Break();
				return B_BAD_PORT_ID;
			}
			try {
				if (fPendingStart > 0) {
					fPending.erase(fPending.begin(), fPending.begin() + fPendingStart);
					fPendingStart = 0;
				}
				if (!_Hold(size))
					return B_NO_MEMORY;
				fPending.insert(fPending.end(), data, data + size);
			} catch (const std::bad_alloc&) {
				_Break();
				return B_NO_MEMORY;
			}
			fQueuedTotal += size;
		}
		flushLater = fPendingStart < fPending.size();
	}
	if (flushLater)
		flusher().Add(shared_from_this());
	return B_OK;
}

bool Connection::FlushPending()
{
	std::lock_guard<std::mutex> guard(fWriteLock);
	if (fBroken.load(std::memory_order_relaxed))
		return true;
	if (!_SendPending()) {
		_Break();
		return true;
	}
	if (fPendingStart < fPending.size())
		return false;
	if (fWriters.empty()) {
		fShare.Give(fPending.capacity());
		std::vector<char>().swap(fPending);
		fPendingStart = 0;
	}
	return true;
}

status_t Connection::WriteStatus(status_t status)
{
	BMessage message(kDeliveryStatus);
	message.AddInt32("status", status);
	return QueueFrame(kStatusPort, message);
}

status_t Connection::ReadFrame(Frame* frame, bigtime_t deadline)
{
	for (;;) {
		status_t status = fReader.Next(frame);
		if (status != B_WOULD_BLOCK)
			return status;
		char* into;
		size_t room;
		status = fReader.Room(&into, &room);
		if (status != B_OK)
			return status;

		ssize_t got = recv(fFd, into, room, deadline == B_INFINITE_TIMEOUT ? 0 : MSG_DONTWAIT);
		if (got > 0) {
			fReader.Received((size_t)got);
			continue;
		}
		if (got == 0)
			return B_BAD_PORT_ID;
		if (errno == EINTR)
			continue;
		if (errno != EAGAIN && errno != EWOULDBLOCK)
			return B_BAD_PORT_ID;
		if (deadline == 0)
			return B_TIMED_OUT;
		struct pollfd p = {fFd, POLLIN, 0};
		int ready = poll(&p, 1, poll_timeout_ms(deadline));
		if (ready == 0)
			return B_TIMED_OUT;
		if (ready < 0 && errno != EINTR)
			return B_BAD_PORT_ID;
	}
}

void Connection::Shutdown()
{
	std::lock_guard<std::mutex> guard(fWriteLock);
	_Break();
}

bool Connection::IsBroken() const
{
	return fBroken.load(std::memory_order_acquire);
}

// #pragma mark - ConnectionSet

ConnectionSet::ConnectionSet(std::function<void()> offered) : fOffered(std::move(offered)) {}

ConnectionSet::~ConnectionSet()
{
	Close();
}

bool ConnectionSet::Offer(const std::shared_ptr<Connection>& connection)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed)
			return false;
		fOffers.push_back(connection);
		fHasOffers.store(true, std::memory_order_seq_cst);
	}
	if (fOffered)
		fOffered();
	return true;
}

void ConnectionSet::Close()
{
	std::vector<std::shared_ptr<Connection>> connections;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fClosed = true;
		connections.swap(fOffers);
		fHasOffers.store(false, std::memory_order_relaxed);
	}
	connections.insert(connections.end(), fRead.begin(), fRead.end());
	fRead.clear();
	for (auto& connection : connections)
		serve_connection(std::move(connection));
}

void ConnectionSet::TakeOffers()
{
	if (!fHasOffers.load(std::memory_order_acquire))
		return;
	std::lock_guard<std::mutex> guard(fLock);
	try {
		fRead.insert(fRead.end(), fOffers.begin(), fOffers.end());
	} catch (const std::bad_alloc&) {
		// No room to keep them: their peers hear them close.
		for (const auto& connection : fOffers)
			connection->Shutdown();
	}
	fOffers.clear();
	fHasOffers.store(false, std::memory_order_relaxed);
}

bool ConnectionSet::_ReadOneFrame(size_t index, const FrameSink& sink)
{
	std::shared_ptr<Connection> connection = fRead[index];
	Frame frame;
	status_t status = connection->ReadFrame(&frame, 0);
	if (status == B_OK) {
		sink(connection, frame);
		return true;
	}
	if (status == B_TIMED_OUT)
		return false;
	report_read_failure(*connection, status);
	connection->Shutdown();
	fRead.erase(fRead.begin() + index);
	return true;
}

bool ConnectionSet::ReadBuffered(const FrameSink& sink)
{
	// One per connection and round, so that each peer gets its turn.
	bool progressed = false;
	for (size_t i = fRead.size(); i-- > 0;) {
		if (fRead[i]->HasBufferedFrame())
			progressed = _ReadOneFrame(i, sink) || progressed;
	}
	return progressed;
}

bool ConnectionSet::ReadAvailable(const FrameSink& sink)
{
	bool progressed = false;
	for (size_t i = fRead.size(); i-- > 0;)
		progressed = _ReadOneFrame(i, sink) || progressed;
	return progressed;
}

bool ConnectionSet::Wait(int wakeFd)
{
	fPollFds.assign(1, {wakeFd, POLLIN, 0});
	for (const auto& connection : fRead)
		fPollFds.push_back({connection->Fd(), POLLIN, 0});
	int ready = poll(fPollFds.data(), fPollFds.size(), -1);
	if (ready <= 0) {
		fPollFds.resize(1);
		return false;
	}
	return fPollFds[0].revents != 0;
}

void ConnectionSet::ReadReady(const FrameSink& sink)
{
	// fRead is as Wait() saw it: only the reading thread changes it.
	for (size_t i = fPollFds.size(); i-- > 1;) {
		if (fPollFds[i].revents != 0 && i - 1 < fRead.size())
			_ReadOneFrame(i - 1, sink);
	}
	fPollFds.resize(1);
}

// #pragma mark - Paths and liveness

status_t team_socket_path(team_id team, std::string* path)
{
	std::string dir;
	status_t status = runtime_dir(&dir);
	if (status != B_OK)
		return status;
	*path = dir + "/" + std::to_string((long)team) + ".sock";
	if (path->size() >= sizeof(((struct sockaddr_un*)NULL)->sun_path))
		return B_NAME_TOO_LONG;
	return B_OK;
}

bool team_is_alive(team_id team)
{
	if (team <= 0)
		return false;
	return kill((pid_t)team, 0) == 0 || errno == EPERM;
}

// #pragma mark - Listener

namespace {

struct Listener {
	std::mutex lock;
	bool started = false;
	status_t status = B_NO_INIT;
	int fd = -1;
	std::string path;
};

// Set once, before the listener's thread starts.
std::atomic<IncomingFrameHandler> sFrameHandler{nullptr};

Listener& listener()
{
	static Listener* sListener = new Listener;
	return *sListener;
}

// What became of the next frame of an incoming connection.
enum NextFrame {
	kFrameMissing,   // not all there yet
	kFrameDelivered, // delivered; the connection still needs a reader
	kFrameDone,      // its looper took the connection over, or it went
};

// Reads the next frame of an incoming connection, waiting until deadline
// (ReadFrame()), and hands it to the team's handler.
NextFrame deliver_next_frame(const std::shared_ptr<Connection>& connection, bigtime_t deadline)
{
	try {
		Frame frame;
		status_t status = connection->ReadFrame(&frame, deadline);
		if (status == B_TIMED_OUT)
			return kFrameMissing;
		if (status != B_OK) {
			report_read_failure(*connection, status);
			connection->Shutdown();
			return kFrameDone;
		}
		IncomingFrameHandler handler = sFrameHandler.load(std::memory_order_acquire);
		if (handler(connection, frame) || connection->IsBroken())
			return kFrameDone;
		return kFrameDelivered;
	} catch (const std::bad_alloc&) {
		fprintf(stderr, "beapi: closed a connection of team %ld: out of memory\n",
		        (long)connection->Peer());
		connection->Shutdown();
		return kFrameDone;
	}
}

// Reads an incoming connection and delivers its frames until the peer goes,
// or until a ConnectionSet (the looper of the port its frames go to) takes
// the connection over.
void serve(std::shared_ptr<Connection> connection)
{
	while (deliver_next_frame(connection, B_INFINITE_TIMEOUT) != kFrameDone) {
	}
}

// A peer writes its first frame as soon as it is connected. The accepting
// thread delivers it when it is there (deliver_next_frame() without a wait),
// and a connection that the frame's looper takes over then needs no thread
// of its own (starting one costs more than the whole exchange). Connections
// whose first frame is still coming wait for it in the accepting thread's
// poll, up to this many; more get threads of their own.
const size_t kMaxFirstFrameWaits = 64;

// Accepts connections from our own user's programs and delivers their first
// frames; never blocks in accept() or a read.
void accept_loop(int listenFd)
{
	uid_t self = geteuid();
	std::vector<std::shared_ptr<Connection>> waiting;
	std::vector<struct pollfd> fds;
	for (;;) {
		try {
			fds.assign(1, {listenFd, POLLIN, 0});
			for (const auto& connection : waiting)
				fds.push_back({connection->Fd(), POLLIN, 0});
		} catch (const std::bad_alloc&) {
			snooze(10000);
			continue;
		}
		int ready = poll(fds.data(), fds.size(), -1);
		if (ready < 0) {
			if (errno != EINTR)
				snooze(10000);
			continue;
		}
		for (size_t i = waiting.size(); i-- > 0;) {
			if (fds[i + 1].revents == 0)
				continue;
			std::shared_ptr<Connection> connection = waiting[i];
			NextFrame first = deliver_next_frame(connection, 0);
			if (first == kFrameMissing)
				continue;
			waiting.erase(waiting.begin() + i);
			if (first == kFrameDelivered)
				serve_connection(std::move(connection));
		}
		if (fds[0].revents == 0)
			continue;
		// The listener was stopped (shut, it would be readable for ever).
		if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
			return;

		int fd = accept4(listenFd, NULL, NULL, SOCK_CLOEXEC);
		if (fd < 0) {
			if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
				continue;
			if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
				snooze(10000);
				continue;
			}
			return;
		}
		struct ucred credentials;
		if (!peer_credentials(fd, &credentials)) {
			close(fd);
			continue;
		}
		if (credentials.uid != self) {
			// Only our own user's programs may talk to us.
			fprintf(stderr, "beapi: refused a connection from uid %lu (pid %ld)\n",
			        (unsigned long)credentials.uid, (long)credentials.pid);
			close(fd);
			continue;
		}
		std::shared_ptr<Connection> connection;
		try {
			connection = std::make_shared<Connection>(fd, (team_id)credentials.pid, true,
			                                          budget_for((team_id)credentials.pid));
		} catch (const std::bad_alloc&) {
			close(fd);
			continue;
		}
		NextFrame first = deliver_next_frame(connection, 0);
		if (first == kFrameDone)
			continue;
		if (first == kFrameMissing && waiting.size() < kMaxFirstFrameWaits) {
			try {
				waiting.push_back(connection);
				continue;
			} catch (const std::bad_alloc&) {
			}
		}
		serve_connection(std::move(connection));
	}
}

} // namespace

void serve_connection(std::shared_ptr<Connection> connection)
{
	try {
		std::thread(serve, connection).detach();
	} catch (const std::exception&) {
		// No thread for it (out of memory or threads): the peer hears the
		// connection close.
		fprintf(stderr, "beapi: closed a connection of team %ld: no thread to read it\n",
		        (long)connection->Peer());
		connection->Shutdown();
	}
}

void report_read_failure(const Connection& connection, status_t status)
{
	if (status == B_NO_MEMORY) {
		fprintf(stderr, "beapi: closed a connection of team %ld: its frame cannot be held\n",
		        (long)connection.Peer());
	} else if (status == B_BAD_DATA) {
		fprintf(stderr, "beapi: closed a connection of team %ld: it does not send frames\n",
		        (long)connection.Peer());
	}
}

status_t start_listener(IncomingFrameHandler handler)
{
	Listener& l = listener();
	std::lock_guard<std::mutex> guard(l.lock);
	if (l.started)
		return l.status;
	sFrameHandler.store(handler, std::memory_order_release);

	std::string path;
	status_t status = team_socket_path(current_team(), &path);
	if (status == B_NAME_TOO_LONG) {
		fprintf(stderr,
		        "beapi: the runtime folder's path is too long for a socket address: %s is %zu "
		        "bytes, at most %zu fit (set BEAPI_RUNTIME_DIR to a shorter folder)\n",
		        path.c_str(), path.size(), sizeof(((struct sockaddr_un*)NULL)->sun_path) - 1);
	}
	if (status != B_OK)
		return status;

	// Not blocking: the accepting thread waits in poll() (accept_loop).
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0) {
		fprintf(stderr, "beapi: cannot make a socket: %s\n", strerror(errno));
		return B_NO_MORE_PORTS;
	}
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	// A socket left by a dead process that had our process id.
	unlink(path.c_str());
	if (bind(fd, (struct sockaddr*)&address, sizeof(address)) != 0 || listen(fd, 128) != 0) {
		int error = errno;
		close(fd);
		fprintf(stderr, "beapi: cannot listen on %s: %s\n", path.c_str(), strerror(error));
		return B_NO_MORE_PORTS;
	}
	chmod(path.c_str(), 0600);
	l.fd = fd;
	l.path = path;
	l.started = true;
	l.status = B_OK;
	std::thread(accept_loop, fd).detach();
	return B_OK;
}

bool is_listening()
{
	Listener& l = listener();
	std::lock_guard<std::mutex> guard(l.lock);
	return l.started && l.status == B_OK;
}

void stop_listener()
{
	Listener& l = listener();
	std::lock_guard<std::mutex> guard(l.lock);
	if (l.started && l.status == B_OK) {
		unlink(l.path.c_str());
		shutdown(l.fd, SHUT_RDWR);
	}
}

// #pragma mark - Outgoing connections

namespace {

struct ConnectionKey {
	team_id team;
	port_id port;
	bool prompt;
	bool operator==(const ConnectionKey& other) const
	{
		return team == other.team && port == other.port && prompt == other.prompt;
	}
};

struct ConnectionKeyHash {
	size_t operator()(const ConnectionKey& key) const
	{
		return std::hash<uint64>()(((uint64)(uint32)key.team << 32) | (uint32)key.port) ^
		       (key.prompt ? 1 : 0);
	}
};

typedef std::unordered_map<ConnectionKey, std::shared_ptr<Connection>, ConnectionKeyHash>
    ConnectionMap;

ConnectionMap& thread_connections()
{
	static thread_local ConnectionMap sConnections;
	return sConnections;
}

std::shared_ptr<Connection> connect_to(team_id team, status_t* status)
{
	std::string path;
	*status = team_socket_path(team, &path);
	if (*status != B_OK)
		return NULL;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0) {
		*status = B_NO_MORE_PORTS;
		return NULL;
	}
	struct sockaddr_un address;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	int result;
	do {
		result = connect(fd, (struct sockaddr*)&address, sizeof(address));
	} while (result != 0 && errno == EINTR);
	if (result != 0) {
		close(fd);
		*status = B_BAD_PORT_ID;
		return NULL;
	}
	// The socket must be the team's own, and of our user.
	struct ucred credentials;
	if (!peer_credentials(fd, &credentials) || credentials.uid != geteuid() ||
	    credentials.pid != (pid_t)team) {
		close(fd);
		*status = B_BAD_PORT_ID;
		return NULL;
	}
	*status = B_OK;
	// Only its thread reads it, and only for answers it is waiting for.
	return std::make_shared<Connection>(fd, team, false, budget_for(team));
}

} // namespace

std::shared_ptr<Connection> connection_to(team_id team, port_id port, bool prompt, status_t* status)
{
	ConnectionMap& connections = thread_connections();
	ConnectionKey key = {team, port, prompt};
	auto found = connections.find(key);
	if (found != connections.end()) {
		if (!found->second->IsBroken()) {
			*status = B_OK;
			return found->second;
		}
		connections.erase(found);
	}
	std::shared_ptr<Connection> connection = connect_to(team, status);
	if (connection == NULL)
		return NULL;
	if (prompt) {
		*status = connection->QueueFrame(kStatusPort, BMessage(kReadPromptly));
		if (*status != B_OK)
			return NULL;
	}
	connections.emplace(key, connection);
	return connection;
}

void drop_connection(team_id team, port_id port, bool prompt)
{
	ConnectionMap& connections = thread_connections();
	auto found = connections.find(ConnectionKey{team, port, prompt});
	if (found == connections.end())
		return;
	found->second->Shutdown();
	connections.erase(found);
}

} // namespace BPrivate
