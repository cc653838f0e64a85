#include "Port.h"

#include "Delivery.h"
#include "LooperList.h"
#include "MessagePrivate.h"
#include "TeamLink.h"
#include "support/private/Timeout.h"

#include <Message.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <random>
#include <thread>
#include <unordered_map>

namespace BPrivate {

namespace {

struct PortTable {
	std::mutex lock;
	std::unordered_map<port_id, std::shared_ptr<Port>> ports;
	port_id next;

	PortTable()
	{
		// Ids start at a random point so that a messenger kept from an
		// earlier process with the same process id does not reach ours.
		std::random_device random;
		next = (port_id)(1 + (random() % 0x3fff0000u));
	}
};

PortTable& table()
{
	static PortTable* sTable = new PortTable;
	return *sTable;
}

} // namespace

Port::~Port()
{
	for (BMessage* message : fQueue)
		delete message;
	int fd = fWaitFd.load(std::memory_order_acquire);
	if (fd >= 0)
		close(fd);
}

status_t Port::Write(BMessage* message)
{
	return _Write(message, false);
}

status_t Port::WriteUrgent(BMessage* message)
{
	return _Write(message, true);
}

status_t Port::_Write(BMessage* message, bool front)
{
	bool wake;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed.load(std::memory_order_relaxed))
			return B_BAD_PORT_ID;
		if (front)
			fQueue.push_front(message);
		else
			fQueue.push_back(message);
		// Ordered against the reader's BeginWait(): one of the two sees the other.
		fCount.fetch_add(1, std::memory_order_seq_cst);
		wake = fSleepers > 0;
	}
	if (wake)
		fCondition.notify_one();
	if (fWaiting.load(std::memory_order_seq_cst))
		_Wake();
	return B_OK;
}

void Port::SetCapacity(int32 capacity)
{
	std::lock_guard<std::mutex> guard(fLock);
	fCapacity = capacity > 0 ? capacity : 0;
}

status_t Port::WriteWithin(BMessage* message, bigtime_t timeout)
{
	{
		std::unique_lock<std::mutex> guard(fLock);
		auto room = [this] {
			return fCapacity == 0 || (int32)fQueue.size() < fCapacity ||
			       fClosed.load(std::memory_order_relaxed);
		};
		if (!room()) {
			if (timeout <= 0 || fReader.load(std::memory_order_acquire) == find_thread(NULL))
				return B_WOULD_BLOCK;
			fRoomWaiters++;
			bool roomMade = true;
			if (timeout == B_INFINITE_TIMEOUT)
				fRoom.wait(guard, room);
			else
				roomMade = fRoom.wait_for(guard, std::chrono::microseconds(timeout), room);
			fRoomWaiters--;
			if (!roomMade)
				return B_TIMED_OUT;
		}
	}
	return _Write(message, false);
}

void Port::_Wake()
{
	int fd = fWaitFd.load(std::memory_order_acquire);
	if (fd < 0)
		return;
	uint64_t one = 1;
	ssize_t written = write(fd, &one, sizeof(one));
	(void)written;
}

BMessage* Port::_Take()
{
	BMessage* message = fQueue.front();
	fQueue.pop_front();
	fCount.fetch_sub(1, std::memory_order_release);
	if (fRoomWaiters > 0)
		fRoom.notify_one();
	return message;
}

BMessage* Port::Read(bigtime_t timeout, status_t* status)
{
	if (timeout <= 0 && fCount.load(std::memory_order_acquire) == 0) {
		// Nothing to take, and no wait asked for: no need for the lock.
		if (status != NULL)
			*status = fClosed.load(std::memory_order_acquire) ? (status_t)B_BAD_PORT_ID
			                                                  : (status_t)B_TIMED_OUT;
		return NULL;
	}
	std::unique_lock<std::mutex> guard(fLock);
	if (fQueue.empty() && !fClosed.load(std::memory_order_relaxed) && timeout > 0) {
		fSleepers++;
		auto ready = [this] { return !fQueue.empty() || fClosed.load(std::memory_order_relaxed); };
		if (is_infinite_timeout(timeout))
			fCondition.wait(guard, ready);
		else
			fCondition.wait_for(guard, std::chrono::microseconds(timeout), ready);
		fSleepers--;
	}
	if (fQueue.empty()) {
		if (status != NULL)
			*status = fClosed.load(std::memory_order_relaxed) ? (status_t)B_BAD_PORT_ID
			                                                  : (status_t)B_TIMED_OUT;
		return NULL;
	}
	if (status != NULL)
		*status = B_OK;
	return _Take();
}

int Port::WaitFd()
{
	int fd = fWaitFd.load(std::memory_order_acquire);
	if (fd >= 0)
		return fd;
	int made = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (made < 0)
		return -1;
	// Two first waits at once keep one descriptor.
	if (!fWaitFd.compare_exchange_strong(fd, made, std::memory_order_acq_rel)) {
		close(made);
		return fd;
	}
	return made;
}

bool Port::BeginWait()
{
	if (WaitFd() < 0)
		return false;
	fWaiting.store(true, std::memory_order_seq_cst);
	if (fCount.load(std::memory_order_seq_cst) > 0 || fClosed.load(std::memory_order_seq_cst) ||
	    fHasOffers.load(std::memory_order_seq_cst)) {
		fWaiting.store(false, std::memory_order_relaxed);
		return false;
	}
	return true;
}

void Port::EndWait(bool woken)
{
	fWaiting.store(false, std::memory_order_relaxed);
	if (woken) {
		uint64_t value;
		ssize_t got = read(fWaitFd.load(std::memory_order_acquire), &value, sizeof(value));
		(void)got;
	}
}

void Port::SetReaderThread(thread_id thread)
{
	fReader.store(thread, std::memory_order_release);
	std::lock_guard<std::mutex> guard(fLock);
	fAdopting = thread >= 0 && fOwner != NULL && !fClosed.load(std::memory_order_relaxed);
}

bool Port::Adopt(const std::shared_ptr<Connection>& connection)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fAdopting || fClosed.load(std::memory_order_relaxed))
			return false;
		fOffered.push_back(connection);
		fHasOffers.store(true, std::memory_order_seq_cst);
	}
	fCondition.notify_all();
	if (fWaiting.load(std::memory_order_seq_cst))
		_Wake();
	return true;
}

void Port::ReleaseConnections()
{
	std::vector<std::shared_ptr<Connection>> connections;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fAdopting = false;
		connections.swap(fOffered);
		fHasOffers.store(false, std::memory_order_relaxed);
	}
	connections.insert(connections.end(), fServed.begin(), fServed.end());
	fServed.clear();
	for (auto& connection : connections)
		serve_connection(std::move(connection));
}

bool Port::_ReadOneFrame(size_t index)
{
	std::shared_ptr<Connection> connection = fServed[index];
	Frame frame;
	status_t status = connection->ReadFrame(&frame, 0);
	if (status == B_OK) {
		fOtherTeamJustServed = true;
		handle_frame_read_by(*this, connection, frame);
		return true;
	}
	if (status == B_TIMED_OUT)
		return false;
	report_read_failure(*connection, status);
	connection->Shutdown();
	fServed.erase(fServed.begin() + index);
	return true;
}

BMessage* Port::Serve(status_t* status)
{
	std::vector<struct pollfd>& fds = fPollFds;
	for (;;) {
		{
			std::unique_lock<std::mutex> guard(fLock);
			if (!fOffered.empty()) {
				try {
					fServed.insert(fServed.end(), fOffered.begin(), fOffered.end());
				} catch (const std::bad_alloc&) {
					// No room to keep them: their peers hear them close.
					for (const auto& connection : fOffered)
						connection->Shutdown();
				}
				fOffered.clear();
				fHasOffers.store(false, std::memory_order_relaxed);
			}
			if (!fQueue.empty()) {
				*status = B_OK;
				BMessage* message = _Take();
				// A request another team sent, passed on to this looper by
				// another of ours (a script for a window, through the
				// application): its sender's next requests come here.
				BMessage::Private priv(message);
				if (priv.GetReplyTeam() >= 0 && priv.GetReplyTeam() != our_team())
					fOtherTeamJustServed = true;
				return message;
			}
			if (fClosed.load(std::memory_order_relaxed)) {
				*status = B_BAD_PORT_ID;
				return NULL;
			}
			if (fServed.empty()) {
				// Nothing to read but the queue.
				fSleepers++;
				fCondition.wait(guard, [this] {
					return !fQueue.empty() || fClosed.load(std::memory_order_relaxed) ||
					       !fOffered.empty();
				});
				fSleepers--;
				continue;
			}
		}

		// Frames already buffered go first, one per connection and round,
		// so that each peer gets its turn.
		bool progressed = false;
		for (size_t i = fServed.size(); i-- > 0;) {
			if (fServed[i]->HasBufferedFrame())
				progressed = _ReadOneFrame(i) || progressed;
		}
		if (progressed)
			continue;

		if (fOtherTeamJustServed && may_spin()) {
			// Requests from other teams come in bursts: wait for the next
			// one awake for a moment.
			fOtherTeamJustServed = false;
			bigtime_t until = system_time() + kBurstSpin;
			bool arrived = false;
			do {
				sched_yield();
				for (size_t i = fServed.size(); i-- > 0;)
					arrived = _ReadOneFrame(i) || arrived;
				arrived = arrived || fCount.load(std::memory_order_acquire) > 0 ||
				          fHasOffers.load(std::memory_order_acquire) ||
				          fClosed.load(std::memory_order_acquire);
			} while (!arrived && system_time() < until);
			if (arrived)
				continue;
		}

		if (!BeginWait())
			continue;
		fds.assign(1, {fWaitFd.load(std::memory_order_relaxed), POLLIN, 0});
		for (const auto& connection : fServed)
			fds.push_back({connection->Fd(), POLLIN, 0});
		int ready = poll(fds.data(), fds.size(), -1);
		EndWait(ready > 0 && fds[0].revents != 0);
		if (ready <= 0)
			continue;
		for (size_t i = fds.size() - 1; i >= 1; i--) {
			if (fds[i].revents != 0)
				_ReadOneFrame(i - 1);
		}
	}
}

int32 Port::Count() const
{
	return fCount.load(std::memory_order_acquire);
}

void Port::Close()
{
	std::deque<BMessage*> queued;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed.exchange(true))
			return;
		fAdopting = false;
		queued.swap(fQueue);
		fCount.store(0, std::memory_order_release);
	}
	fCondition.notify_all();
	fRoom.notify_all();
	_Wake();
	// Outside the lock: destroying a message may answer its sender.
	for (BMessage* message : queued)
		delete message;
}

std::shared_ptr<Port> create_port(BLooper* owner)
{
	PortTable& ports = table();
	std::lock_guard<std::mutex> guard(ports.lock);
	port_id id;
	do {
		id = ports.next++;
		if (ports.next <= 0)
			ports.next = 1;
	} while (ports.ports.count(id) != 0);
	std::shared_ptr<Port> port(new Port(id, owner));
	ports.ports.emplace(id, port);
	return port;
}

void delete_port(port_id id)
{
	std::shared_ptr<Port> port;
	{
		PortTable& ports = table();
		std::lock_guard<std::mutex> guard(ports.lock);
		auto found = ports.ports.find(id);
		if (found == ports.ports.end())
			return;
		port = found->second;
		ports.ports.erase(found);
	}
	port->Close();
}

std::shared_ptr<Port> find_port(port_id id)
{
	PortTable& ports = table();
	std::lock_guard<std::mutex> guard(ports.lock);
	auto found = ports.ports.find(id);
	if (found == ports.ports.end())
		return NULL;
	return found->second;
}

} // namespace BPrivate
