#include "Port.h"

#include <Message.h>

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdint.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <unordered_map>

namespace BPrivate {

namespace {

// How long a reader that asked to spin keeps looking before it sleeps. A
// looper that has just answered a request is often handed the next one
// within one round trip (a client asking about one item after another);
// being woken from sleep would cost it more than that.
const bigtime_t kSpinTime = 200;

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
		fCount.fetch_add(1, std::memory_order_release);
		wake = fSleepers > 0;
	}
	if (wake)
		fCondition.notify_one();
	if (fNotifyFd >= 0) {
		uint64_t one = 1;
		ssize_t written = write(fNotifyFd, &one, sizeof(one));
		(void)written;
	}
	return B_OK;
}

BMessage* Port::Read(bigtime_t timeout, status_t* status, bool spin)
{
	if (spin && timeout > 0) {
		bigtime_t until = system_time() + kSpinTime;
		for (uint32 round = 1; fCount.load(std::memory_order_acquire) == 0 &&
		                       !fClosed.load(std::memory_order_acquire);
		     round++) {
			// The clock is read now and then only: it costs more than a look.
			if ((round & 63) == 0) {
				if (system_time() >= until)
					break;
				// The writer may be waiting for this very processor.
				sched_yield();
				continue;
			}
#if defined(__x86_64__) || defined(__i386__)
			__builtin_ia32_pause();
#endif
		}
	}

	std::unique_lock<std::mutex> guard(fLock);
	if (fQueue.empty() && !fClosed.load(std::memory_order_relaxed) && timeout > 0) {
		fSleepers++;
		if (timeout == B_INFINITE_TIMEOUT) {
			fCondition.wait(guard, [this] {
				return !fQueue.empty() || fClosed.load(std::memory_order_relaxed);
			});
		} else {
			fCondition.wait_for(guard, std::chrono::microseconds(timeout), [this] {
				return !fQueue.empty() || fClosed.load(std::memory_order_relaxed);
			});
		}
		fSleepers--;
	}
	if (fQueue.empty()) {
		if (status != NULL)
			*status = fClosed.load(std::memory_order_relaxed) ? (status_t)B_BAD_PORT_ID
			                                                  : (status_t)B_TIMED_OUT;
		return NULL;
	}
	BMessage* message = fQueue.front();
	fQueue.pop_front();
	fCount.fetch_sub(1, std::memory_order_release);
	if (status != NULL)
		*status = B_OK;
	return message;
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
		queued.swap(fQueue);
		fCount.store(0, std::memory_order_release);
	}
	fCondition.notify_all();
	if (fNotifyFd >= 0) {
		uint64_t one = 1;
		ssize_t written = write(fNotifyFd, &one, sizeof(one));
		(void)written;
	}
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
