#ifndef _APP_PORT_H
#define _APP_PORT_H

#include <OS.h>

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class BLooper;
class BMessage;

namespace BPrivate {

class Connection;

// A port: a queue of delivered messages inside this team. Every looper reads
// one; a thread waiting for a reply reads its own (its reply slot). Ports are
// named by ids unique in the team and never reused while it lives.
//
// A looper also reads the connections of other teams whose frames come to
// its port (Serve): a frame goes from the socket to the handler on the
// looper's own thread, with no other thread in between.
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

	// The next message, waiting up to timeout. NULL with *status set when the
	// port is closed (B_BAD_PORT_ID) or the wait times out (B_TIMED_OUT).
	BMessage* Read(bigtime_t timeout, status_t* status);

	// For the looper's thread: the next message, reading the connections
	// the port has adopted while the queue is empty (they are only read
	// then, so that a peer that floods us waits in its own socket). NULL
	// with *status B_BAD_PORT_ID once the port is closed.
	BMessage* Serve(status_t* status);
	// Offered by a thread that reads an incoming connection whose frames
	// come here: the port's reader reads it from now on. False when the port
	// takes no connections (not a looper's, or closing).
	bool Adopt(const std::shared_ptr<Connection>& connection);
	// From the reader's thread as it stops reading the port for good: the
	// adopted connections get threads of their own again.
	void ReleaseConnections();

	// For a reader that waits on a socket too: an eventfd that turns
	// readable when a message arrives while the reader is between
	// BeginWait() and EndWait(). BeginWait() is false, and no wait should
	// begin, when a message is already there (or the port is closed).
	// EndWait(true) when the wait saw the eventfd readable.
	int WaitFd();
	bool BeginWait();
	void EndWait(bool woken);

	int32 Count() const;
	bool IsClosed() const { return fClosed.load(std::memory_order_acquire); }

	// Refuses further messages, wakes every reader and destroys the queued
	// messages (their senders hear B_NO_REPLY where they wait).
	void Close();

	// The thread that reads the port (a looper's), -1 while none. A port
	// with a reader adopts connections.
	void SetReaderThread(thread_id thread);
	thread_id ReaderThread() const { return fReader.load(std::memory_order_acquire); }

private:
	friend std::shared_ptr<Port> create_port(BLooper* owner);
	Port(port_id id, BLooper* owner) : fId(id), fOwner(owner) {}

	status_t _Write(BMessage* message, bool front);
	void _Wake();
	BMessage* _Take();
	// Reads at most one frame from a served connection; true when one came
	// or the connection went (and was dropped).
	bool _ReadOneFrame(size_t index);

	const port_id fId;
	BLooper* const fOwner;
	std::atomic<thread_id> fReader{-1};

	mutable std::mutex fLock;
	std::condition_variable fCondition;
	std::deque<BMessage*> fQueue;
	int32 fCapacity = 0;
	std::condition_variable fRoom;
	int32 fRoomWaiters = 0;
	std::atomic<int32> fCount{0};
	std::atomic<bool> fClosed{false};
	int32 fSleepers = 0;

	// Made by the reader at its first wait, read by writers that wake it.
	std::atomic<int> fWaitFd{-1};
	// What Serve() polls, kept from one call to the next (only the reader
	// thread serves).
	std::vector<struct pollfd> fPollFds;
	std::atomic<bool> fWaiting{false};

	// Connections offered (under fLock) and those the reader reads (its
	// thread only).
	bool fAdopting = false;
	std::atomic<bool> fHasOffers{false};
	// Whether the reader was given a message from another team (a frame it
	// read, or a request passed on to it) since it last waited awake for the
	// next one (TeamLink.h).
	bool fOtherTeamJustServed = false;
	std::vector<std::shared_ptr<Connection>> fOffered;
	std::vector<std::shared_ptr<Connection>> fServed;
};

// Makes and registers a port; owner is the looper that reads it, or NULL.
std::shared_ptr<Port> create_port(BLooper* owner);
// Closes the port and forgets its id.
void delete_port(port_id id);
// The open port of that id in this team, or NULL.
std::shared_ptr<Port> find_port(port_id id);

} // namespace BPrivate

#endif // _APP_PORT_H
