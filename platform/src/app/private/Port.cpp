#include "app/private/Port.h"

#include "support/private/Timeout.h"

#include <Message.h>

#include <stdint.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <random>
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

status_t Port::_Write(BMessage* message, bool front, bool held)
{
	bool wake;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed.load(std::memory_order_relaxed))
			return B_BAD_PORT_ID;
		if (held && fCapacity > 0 && (int32)fQueue.size() >= fCapacity)
			return B_WOULD_BLOCK;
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

status_t Port::WriteIfRoom(BMessage* message)
{
	return _Write(message, false, true);
}

bool Port::NotifyWhenRoom(const void* key, std::function<void()> whenRoom)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fClosed.load(std::memory_order_relaxed) || fCapacity == 0 ||
	    (int32)fQueue.size() < fCapacity) {
		return false;
	}
	for (auto& watcher : fRoomWatchers) {
		if (watcher.first == key) {
			watcher.second = std::move(whenRoom);
			return true;
		}
	}
	fRoomWatchers.emplace_back(key, std::move(whenRoom));
	return true;
}

void Port::_Notify(std::vector<std::function<void()>>& watchers)
{
	for (auto& watcher : watchers) {
		if (watcher)
			watcher();
	}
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

BMessage* Port::_Take(std::vector<std::function<void()>>* watchers)
{
	BMessage* message = fQueue.front();
	fQueue.pop_front();
	fCount.fetch_sub(1, std::memory_order_release);
	if (fRoomWaiters > 0)
		fRoom.notify_one();
	if (!fRoomWatchers.empty()) {
		for (auto& watcher : fRoomWatchers)
			watchers->push_back(std::move(watcher.second));
		fRoomWatchers.clear();
	}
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
		if (fInterrupted.exchange(false, std::memory_order_acq_rel)) {
			if (status != NULL)
				*status = B_INTERRUPTED;
			return NULL;
		}
		fSleepers++;
		bool interrupted = false;
		auto ready = [this, &interrupted] {
			if (!fQueue.empty() || fClosed.load(std::memory_order_relaxed))
				return true;
			interrupted = fInterrupted.exchange(false, std::memory_order_acq_rel);
			return interrupted;
		};
		if (is_infinite_timeout(timeout))
			fCondition.wait(guard, ready);
		else
			fCondition.wait_for(guard, std::chrono::microseconds(timeout), ready);
		fSleepers--;
		if (interrupted && fQueue.empty() && !fClosed.load(std::memory_order_relaxed)) {
			if (status != NULL)
				*status = B_INTERRUPTED;
			return NULL;
		}
	}
	if (fQueue.empty()) {
		if (status != NULL)
			*status = fClosed.load(std::memory_order_relaxed) ? (status_t)B_BAD_PORT_ID
			                                                  : (status_t)B_TIMED_OUT;
		return NULL;
	}
	if (status != NULL)
		*status = B_OK;
	std::vector<std::function<void()>> watchers;
	BMessage* message = _Take(&watchers);
	if (!watchers.empty()) {
		guard.unlock();
		_Notify(watchers);
	}
	return message;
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
	    fInterrupted.exchange(false, std::memory_order_seq_cst)) {
		fWaiting.store(false, std::memory_order_relaxed);
		return false;
	}
	return true;
}

void Port::EndWait(bool woken)
{
	fWaiting.store(false, std::memory_order_relaxed);
	// The reader looks at everything once its wait ends.
	fInterrupted.store(false, std::memory_order_relaxed);
	if (woken) {
		uint64_t value;
		ssize_t got = read(fWaitFd.load(std::memory_order_acquire), &value, sizeof(value));
		(void)got;
	}
}

void Port::SetReaderThread(thread_id thread)
{
	fReader.store(thread, std::memory_order_release);
}

void Port::Interrupt()
{
	{
		// Under the lock: a reader between its check and its sleep in
		// Read() sees the flag or hears the notification.
		std::lock_guard<std::mutex> guard(fLock);
		fInterrupted.store(true, std::memory_order_seq_cst);
	}
	fCondition.notify_all();
	if (fWaiting.load(std::memory_order_seq_cst))
		_Wake();
}

int32 Port::Count() const
{
	return fCount.load(std::memory_order_acquire);
}

void Port::Close()
{
	std::deque<BMessage*> queued;
	std::vector<std::function<void()>> watchers;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fClosed.exchange(true))
			return;
		queued.swap(fQueue);
		fCount.store(0, std::memory_order_release);
		for (auto& watcher : fRoomWatchers)
			watchers.push_back(std::move(watcher.second));
		fRoomWatchers.clear();
	}
	fCondition.notify_all();
	fRoom.notify_all();
	_Wake();
	// Those waiting for room hear the port is gone when they try again.
	_Notify(watchers);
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
