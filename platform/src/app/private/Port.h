#ifndef _APP_PORT_H
#define _APP_PORT_H

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class BLooper;
class BMessage;

namespace BPrivate {

// A port: a queue of delivered messages inside this team. Every looper reads
// one; a thread waiting for a reply reads its own (its reply slot). Ports are
// named by ids unique in the team and never reused while it lives. A port
// knows nothing of where its messages come from: the transport (TeamLink.h)
// and the delivery rules (Delivery.h) write them.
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
	// A sender's write, held to the port's capacity: while the port is full
	// it waits up to timeout for room, then gives B_WOULD_BLOCK (timeout 0,
	// or the reader itself, which would wait for ever) or B_TIMED_OUT.
	status_t WriteWithin(BMessage* message, bigtime_t timeout);
	// How many messages WriteWithin() lets wait in the queue; 0 for no bound.
	void SetCapacity(int32 capacity);
	// WriteWithin() with no wait, for a writer that must not block (a thread
	// that reads other teams' frames): B_WOULD_BLOCK when the port is full,
	// and the caller keeps the message.
	status_t WriteIfRoom(BMessage* message);
	// For a writer that WriteIfRoom() refused: while the port is still full,
	// keeps whenRoom (one for each key; a later one replaces it) to call
	// once, on the thread that makes room or closes the port, outside the
	// port's lock, and returns true; false when there is room already.
	bool NotifyWhenRoom(const void* key, std::function<void()> whenRoom);

	// The next message, waiting up to timeout. NULL with *status set when the
	// port is closed (B_BAD_PORT_ID), the wait times out (B_TIMED_OUT), or,
	// when the queue is empty and the read would wait, Interrupt() was
	// called since the last read that saw it (B_INTERRUPTED).
	BMessage* Read(bigtime_t timeout, status_t* status);
	// Ends the reader's wait, in Read() or between BeginWait() and EndWait(),
	// without a message: something else has work for it.
	void Interrupt();

	// For a reader that waits on other descriptors too: an eventfd that
	// turns readable when a message arrives (or Interrupt() is called) while
	// the reader is between BeginWait() and EndWait(). BeginWait() is false,
	// and no wait should begin, when a message is already there, the port
	// is closed or an interrupt is pending (which it takes). EndWait(true)
	// when the wait saw the eventfd readable; it takes a pending interrupt
	// too (the reader looks at everything after a wait).
	int WaitFd();
	bool BeginWait();
	void EndWait(bool woken);

	int32 Count() const;
	bool IsClosed() const { return fClosed.load(std::memory_order_acquire); }

	// Refuses further messages, wakes every reader and destroys the queued
	// messages (their senders hear B_NO_REPLY where they wait).
	void Close();

	// The thread that reads the port (a looper's), -1 while none.
	void SetReaderThread(thread_id thread);
	thread_id ReaderThread() const { return fReader.load(std::memory_order_acquire); }

private:
	friend std::shared_ptr<Port> create_port(BLooper* owner);
	Port(port_id id, BLooper* owner) : fId(id), fOwner(owner) {}

	// held: refused with B_WOULD_BLOCK when the port is full.
	status_t _Write(BMessage* message, bool front, bool held = false);
	void _Wake();
	// Takes the front message; *watchers gets the room watchers to call
	// once the lock is let go.
	BMessage* _Take(std::vector<std::function<void()>>* watchers);
	static void _Notify(std::vector<std::function<void()>>& watchers);

	const port_id fId;
	BLooper* const fOwner;
	std::atomic<thread_id> fReader{-1};

	mutable std::mutex fLock;
	std::condition_variable fCondition;
	std::deque<BMessage*> fQueue;
	int32 fCapacity = 0;
	std::condition_variable fRoom;
	int32 fRoomWaiters = 0;
	std::vector<std::pair<const void*, std::function<void()>>> fRoomWatchers;
	std::atomic<int32> fCount{0};
	std::atomic<bool> fClosed{false};
	std::atomic<bool> fInterrupted{false};
	int32 fSleepers = 0;

	// Made by the reader at its first wait, read by writers that wake it.
	std::atomic<int> fWaitFd{-1};
	std::atomic<bool> fWaiting{false};
};

// Makes and registers a port; owner is the looper that reads it, or NULL.
std::shared_ptr<Port> create_port(BLooper* owner);
// Closes the port and forgets its id.
void delete_port(port_id id);
// The open port of that id in this team, or NULL.
std::shared_ptr<Port> find_port(port_id id);

} // namespace BPrivate

#endif // _APP_PORT_H
