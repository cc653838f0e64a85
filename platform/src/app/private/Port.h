#ifndef _APP_PORT_H
#define _APP_PORT_H

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class BLooper;
class BMessage;

namespace BPrivate {

// A port: a queue of delivered messages inside this team. Every looper reads
// one; a synchronous send waits on a temporary one for its reply. Ports are
// named by ids unique in the team and never reused while it lives.
class Port {
public:
	~Port();

	port_id Id() const { return fId; }
	BLooper* Owner() const { return fOwner; }

	// Takes the message on success. A closed port refuses it with
	// B_BAD_PORT_ID and the caller keeps it.
	status_t Write(BMessage* message);
	// Puts the message at the front of the queue (loop control messages).
	status_t WriteUrgent(BMessage* message);

	// The next message, waiting up to timeout. NULL with *status set when the
	// port is closed (B_BAD_PORT_ID) or the wait times out (B_TIMED_OUT).
	// A reader that expects messages in quick succession may spin for a
	// short while before it sleeps.
	BMessage* Read(bigtime_t timeout, status_t* status, bool spin = false);

	int32 Count() const;
	bool IsClosed() const { return fClosed.load(std::memory_order_acquire); }

	// Refuses further messages, wakes every reader and destroys the queued
	// messages (their senders hear B_NO_REPLY where they wait).
	void Close();

	// An eventfd written whenever a message arrives, for readers that also
	// wait on sockets. -1 for none.
	void SetNotifyFd(int fd) { fNotifyFd = fd; }

	// The thread that reads the port (a looper's), -1 while none.
	void SetReaderThread(thread_id thread) { fReader.store(thread, std::memory_order_release); }
	thread_id ReaderThread() const { return fReader.load(std::memory_order_acquire); }

private:
	friend std::shared_ptr<Port> create_port(BLooper* owner);
	Port(port_id id, BLooper* owner) : fId(id), fOwner(owner) {}

	status_t _Write(BMessage* message, bool front);

	const port_id fId;
	BLooper* const fOwner;
	int fNotifyFd = -1;
	std::atomic<thread_id> fReader{-1};

	mutable std::mutex fLock;
	std::condition_variable fCondition;
	std::deque<BMessage*> fQueue;
	std::atomic<int32> fCount{0};
	std::atomic<bool> fClosed{false};
	int32 fSleepers = 0;
};

// Makes and registers a port; owner is the looper that reads it, or NULL.
std::shared_ptr<Port> create_port(BLooper* owner);
// Closes the port and forgets its id.
void delete_port(port_id id);
// The open port of that id in this team, or NULL.
std::shared_ptr<Port> find_port(port_id id);

} // namespace BPrivate

#endif // _APP_PORT_H
