#ifndef _KERNEL_SHARED_TABLE_H
#define _KERNEL_SHARED_TABLE_H

#include <OS.h>

#include <pthread.h>

namespace BPrivate {

// The semaphores, ports and areas of every team of the user live in one
// table in shared memory: a file in the runtime folder (mode 0600 in a
// folder only the user may enter, so nobody else reaches them), mapped by
// each team that uses one. Ids are unique across the user's teams and never
// reused while the table lives. A slot is found from an id as id % count.
// Waiters sleep on futex words in the table, which any team can wake.
const int32 kMaxSems = 4096;
const int32 kMaxPorts = 1024;
const int32 kMaxAreas = 1024;
const int32 kMaxPortCapacity = 4096;
// A message is kept in a fixed slot of its port's file.
const size_t kMaxPortMessageSize = 256 * 1024;

// The team that owns an object; the start time tells a live team from a
// new process that got a dead one's id.
struct SharedOwner {
	team_id team;
	uint64 start;
};

struct SemSlot {
	sem_id id; // 0: free
	SharedOwner owner;
	char name[B_OS_NAME_LENGTH];
	// Free tokens, and the tokens the waiting threads ask for; the count the
	// API shows is their difference, negative while threads wait.
	int32 available;
	int32 pending;
	thread_id latestHolder;
	uint32 wakeups; // futex: bumped by release and delete
};

struct PortSlot {
	port_id id;
	SharedOwner owner;
	char name[B_OS_NAME_LENGTH];
	int32 capacity;
	int32 head;   // the message slot read next
	int32 queued; // messages waiting
	int32 total;  // messages ever written
	int32 closed;
	uint32 written; // futex: bumped when a message comes or the port closes
	uint32 read;    // futex: bumped when room frees up or the port closes
};

struct AreaSlot {
	area_id id;
	SharedOwner owner;
	char name[B_OS_NAME_LENGTH];
	uint64 size;
	uint32 lock;
	uint32 protection;
	uint64 address; // in the owner's address space
	area_id memory; // names the file that holds the memory
};

struct SharedTable {
	uint32 magic;
	uint32 size;
	pthread_mutex_t lock;
	int32 nextSem;
	int32 nextPort;
	int32 nextArea;
	SemSlot sems[kMaxSems];
	PortSlot ports[kMaxPorts];
	AreaSlot areas[kMaxAreas];
};

// The table, mapped and ready; NULL with *status when it cannot be.
SharedTable* shared_table(status_t* status);
// The folder beside it that holds the ports' and areas' files (a descriptor
// kept for the team's life), -1 until shared_table() succeeded.
int kernel_folder();

// Holds the table's lock; a team that died holding it leaves it usable.
// Of a NULL table it holds nothing.
class TableLock {
public:
	explicit TableLock(SharedTable* table);
	~TableLock();
	TableLock(const TableLock&) = delete;
	TableLock& operator=(const TableLock&) = delete;

	void Unlock();
	void Lock();

private:
	SharedTable* fTable;
	bool fLocked;
};

SharedOwner this_team();
// A live process of the user's.
bool is_users_team(team_id team);
// The owner record of a live team of the user's; false for any other.
bool find_owner(team_id team, SharedOwner* owner);
bool owner_alive(const SharedOwner& owner);
// Frees what teams that are gone left behind; under the lock.
void sweep_dead_teams(SharedTable* table);

void copy_name(char* to, const char* name);

// Makes a port's or an area's file in kernel_folder() anew, only the user's,
// first removing one a team that died with the table's lock held left there.
// -1 with errno when it cannot be made.
int create_object_file(const char* name);

// Sleeps while *word is expected, until the absolute deadline (system_time(),
// or B_INFINITE_TIMEOUT). B_OK when woken (or the word had changed),
// B_TIMED_OUT, B_INTERRUPTED for a signal.
status_t futex_wait(uint32* word, uint32 expected, bigtime_t deadline);
void futex_wake(uint32* word);

// For a thread that waits on an object while it holds the lock: lets go of
// it, sleeps until *word changes (or the deadline), and takes it again.
// B_OK to look at the object again, B_TIMED_OUT once the deadline passed,
// B_INTERRUPTED for a signal with B_CAN_INTERRUPT. Every second or so it
// sweeps away the objects of teams that died, so that their waiters wake.
status_t wait_for_change(SharedTable* table, TableLock& lock, uint32* word, bigtime_t deadline,
                         uint32 flags);

// The deadline of a call's flags and timeout: B_INFINITE_TIMEOUT without a
// timeout flag.
bigtime_t deadline_for(uint32 flags, bigtime_t timeout);

} // namespace BPrivate

#endif // _KERNEL_SHARED_TABLE_H
