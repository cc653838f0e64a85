#include "TeamLink.h"

#include "Delivery.h"
#include "MessagePrivate.h"
#include "support/private/RuntimeDirs.h"

#include <Message.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <unordered_map>

namespace BPrivate {

namespace {

const size_t kReadChunk = 64 * 1024;

// A connection whose answers came after this many spins in a row stops
// spinning, and spins again after sleeping at once this many times.
const uint32 kSpinMissesBeforeRest = 4;
const uint32 kSpinRest = 64;

int poll_timeout_ms(bigtime_t deadline)
{
	if (deadline == B_INFINITE_TIMEOUT)
		return -1;
	bigtime_t left = deadline - system_time();
	if (left <= 0)
		return 0;
	return (int)std::min<bigtime_t>((left + 999) / 1000, 1 << 30);
}

bool peer_credentials(int fd, struct ucred* credentials)
{
	socklen_t length = sizeof(*credentials);
	return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0 &&
	       length == sizeof(*credentials);
}

} // namespace

// #pragma mark - Connection

Connection::Connection(int fd, team_id peer, bool incoming)
    : fFd(fd), fPeer(peer), fIncoming(incoming), fBuffer(kReadChunk)
{
}

Connection::~Connection()
{
	close(fFd);
}

status_t Connection::_WriteAll(const char* data, size_t size, bigtime_t deadline)
{
	while (size > 0) {
		ssize_t written = send(fFd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (written > 0) {
			data += written;
			size -= written;
			continue;
		}
		if (written < 0 && errno == EINTR)
			continue;
		if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			struct pollfd p = {fFd, POLLOUT, 0};
			int ready = poll(&p, 1, poll_timeout_ms(deadline));
			if (ready == 0)
				return B_TIMED_OUT;
			if (ready < 0 && errno != EINTR)
				return B_BAD_PORT_ID;
			continue;
		}
		return B_BAD_PORT_ID;
	}
	return B_OK;
}

status_t Connection::WriteFrame(port_id port, const BMessage& message, bigtime_t timeout)
{
	BMessage::Private priv(const_cast<BMessage*>(&message));
	ssize_t flatSize = priv.FlattenedSize(true);
	if (flatSize < 0)
		return (status_t)flatSize;
	if ((size_t)flatSize > kMaxFrameSize - kFrameHeaderSize)
		return B_BAD_VALUE;

	// One buffer per thread, kept: most frames are small and frequent.
	static thread_local std::vector<char> sBuffer;
	size_t total = kFrameHeaderSize + (size_t)flatSize;
	if (sBuffer.size() < total)
		sBuffer.resize(total);
	uint32 length = (uint32)(4 + flatSize);
	int32 target = port;
	memcpy(sBuffer.data(), &length, 4);
	memcpy(sBuffer.data() + 4, &target, 4);
	status_t status = priv.Flatten(sBuffer.data() + kFrameHeaderSize, flatSize, true);
	if (status != B_OK)
		return status;

	bigtime_t deadline = B_INFINITE_TIMEOUT;
	if (timeout != B_INFINITE_TIMEOUT)
		deadline = system_time() + std::max<bigtime_t>(timeout, 0);

	std::lock_guard<std::mutex> guard(fWriteLock);
	if (fBroken)
		return B_BAD_PORT_ID;
	status = _WriteAll(sBuffer.data(), total, deadline);
	if (status != B_OK) {
		// Part of a frame may be out: nothing more can follow it.
		fBroken = true;
		shutdown(fFd, SHUT_RDWR);
	}
	if (total > 1024 * 1024) {
		sBuffer.clear();
		sBuffer.shrink_to_fit();
	}
	return status;
}

status_t Connection::WriteStatus(status_t status)
{
	BMessage message(kDeliveryStatus);
	message.AddInt32("status", status);
	return WriteFrame(kStatusPort, message, B_INFINITE_TIMEOUT);
}

bool Connection::HasBufferedFrame() const
{
	size_t available = fEnd - fStart;
	if (available < kFrameHeaderSize)
		return false;
	uint32 length;
	memcpy(&length, fBuffer.data() + fStart, 4);
	return available >= 4 + (size_t)length;
}

status_t Connection::ReadFrame(Frame* frame, bigtime_t deadline)
{
	for (;;) {
		size_t available = fEnd - fStart;
		if (available == 0) {
			fStart = fEnd = 0;
			// Shrink a buffer that grew for one big frame.
			if (fBuffer.size() != kReadChunk)
				fBuffer.assign(kReadChunk, 0);
		}
		size_t needed = kFrameHeaderSize;
		if (available >= kFrameHeaderSize) {
			uint32 length;
			int32 port;
			memcpy(&length, fBuffer.data() + fStart, 4);
			memcpy(&port, fBuffer.data() + fStart + 4, 4);
			if (length < 4 || length > kMaxFrameSize)
				return B_BAD_DATA;
			needed = 4 + (size_t)length;
			if (available >= needed) {
				frame->port = port;
				frame->data = fBuffer.data() + fStart + kFrameHeaderSize;
				frame->size = needed - kFrameHeaderSize;
				fStart += needed;
				return B_OK;
			}
		}
		if (fBuffer.size() - fStart < needed) {
			// Make room: what we have goes to the front; grow for a big frame.
			memmove(fBuffer.data(), fBuffer.data() + fStart, available);
			fStart = 0;
			fEnd = available;
			if (fBuffer.size() < needed)
				fBuffer.resize(needed);
		}

		ssize_t got = _Receive(deadline);
		if (got > 0) {
			fEnd += got;
			continue;
		}
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			// The receive slice passed; a wait with its own deadline polls on.
			if (deadline != B_INFINITE_TIMEOUT)
				continue;
			return B_WOULD_BLOCK;
		}
		if (got < 0 && errno == ETIMEDOUT)
			return B_TIMED_OUT;
		return B_BAD_PORT_ID;
	}
}

bool Connection::_SpinNow()
{
	if (fSpin <= 0)
		return false;
	if (fSpinMisses < kSpinMissesBeforeRest)
		return true;
	// Answers have been coming late: sleep at once, but try again now and then.
	if (++fSpinSkipped < kSpinRest)
		return false;
	fSpinSkipped = 0;
	fSpinMisses = kSpinMissesBeforeRest - 1;
	return true;
}

ssize_t Connection::_Receive(bigtime_t deadline)
{
	char* into = fBuffer.data() + fEnd;
	size_t room = fBuffer.size() - fEnd;

	bool spin = _SpinNow();
	if (!spin && deadline == B_INFINITE_TIMEOUT) {
		// Blocks, for at most the receive slice.
		return recv(fFd, into, room, 0);
	}

	// Whatever is already there is taken without a wait.
	ssize_t got = recv(fFd, into, room, MSG_DONTWAIT);
	if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
		return got;

	if (spin) {
		bigtime_t until = system_time() + fSpin;
		if (deadline != B_INFINITE_TIMEOUT)
			until = std::min(until, deadline);
		while (system_time() < until) {
#if defined(__x86_64__) || defined(__i386__)
			__builtin_ia32_pause();
#endif
			got = recv(fFd, into, room, MSG_DONTWAIT);
			if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
				if (got > 0)
					fSpinMisses = 0;
				return got;
			}
		}
		fSpinMisses++;
	}

	if (deadline != B_INFINITE_TIMEOUT) {
		struct pollfd p = {fFd, POLLIN, 0};
		int ready = poll(&p, 1, poll_timeout_ms(deadline));
		if (ready == 0) {
			errno = ETIMEDOUT;
			return -1;
		}
		if (ready < 0)
			return -1; // EINTR comes back to be retried
		return recv(fFd, into, room, MSG_DONTWAIT);
	}
	// Blocks, for at most the receive slice.
	return recv(fFd, into, room, 0);
}

void Connection::SetReceiveSlice(bigtime_t slice)
{
	if (slice == fReceiveSlice)
		return;
	struct timeval value;
	value.tv_sec = slice / 1000000;
	value.tv_usec = slice % 1000000;
	if (setsockopt(fFd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value)) == 0)
		fReceiveSlice = slice;
}

void Connection::Shutdown()
{
	std::lock_guard<std::mutex> guard(fWriteLock);
	fBroken = true;
	shutdown(fFd, SHUT_RDWR);
}

bool Connection::IsBroken() const
{
	std::lock_guard<std::mutex> guard(fWriteLock);
	return fBroken;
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

Listener& listener()
{
	static Listener* sListener = new Listener;
	return *sListener;
}

void serve_connection(std::shared_ptr<Connection> connection)
{
	for (;;) {
		Frame frame;
		status_t status = connection->ReadFrame(&frame, B_INFINITE_TIMEOUT);
		if (status != B_OK)
			break;
		handle_incoming_frame(connection, frame);
	}
	connection->Shutdown();
}

void accept_loop(int listenFd)
{
	uid_t self = geteuid();
	for (;;) {
		int fd = accept4(listenFd, NULL, NULL, SOCK_CLOEXEC);
		if (fd < 0) {
			if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE ||
			    errno == ENOBUFS || errno == ENOMEM) {
				if (errno != EINTR && errno != ECONNABORTED)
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
		auto connection = std::make_shared<Connection>(fd, (team_id)credentials.pid, true);
		std::thread(serve_connection, connection).detach();
	}
}

} // namespace

status_t start_listener()
{
	Listener& l = listener();
	std::lock_guard<std::mutex> guard(l.lock);
	if (l.started)
		return l.status;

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

	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

typedef std::unordered_map<team_id, std::shared_ptr<Connection>> ConnectionMap;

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
	auto connection = std::make_shared<Connection>(fd, team, false);
	// Only its thread reads it, and only for answers it is waiting for.
	connection->SetReceiveSpin(kAnswerSpinTime);
	return connection;
}

} // namespace

std::shared_ptr<Connection> connection_to(team_id team, status_t* status)
{
	ConnectionMap& connections = thread_connections();
	auto found = connections.find(team);
	if (found != connections.end()) {
		if (!found->second->IsBroken()) {
			*status = B_OK;
			return found->second;
		}
		connections.erase(found);
	}
	std::shared_ptr<Connection> connection = connect_to(team, status);
	if (connection != NULL)
		connections.emplace(team, connection);
	return connection;
}

void drop_connection(team_id team)
{
	ConnectionMap& connections = thread_connections();
	auto found = connections.find(team);
	if (found == connections.end())
		return;
	found->second->Shutdown();
	connections.erase(found);
}

} // namespace BPrivate
