// Threads as the platform's: spawned suspended, named, with a priority, a
// one-message mailbox, exit callbacks and an exit value to wait for. A
// thread id is the kernel's thread id, as find_thread(NULL) gives it.
#include <OS.h>

#include "kernel/private/ThreadControl.h"
#include "support/private/ThisThread.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using BPrivate::NoCancel;
using BPrivate::this_thread_id;

namespace {

struct ThreadRecord {
	thread_id id = -1;
	char name[B_OS_NAME_LENGTH] = {};
	int32 priority = B_NORMAL_PRIORITY;
	bool spawned = false;
	// The thread made the record itself: its end is marked in it.
	bool selfRegistered = false;
	bool hasHandle = false;
	pthread_t handle;

	thread_func function = NULL;
	void* data = NULL;

	std::mutex lock;
	std::condition_variable changed;
	bool started = true;
	bool exited = false;
	bool killed = false;
	status_t exitValue = B_OK;
	int32 waiters = 0;
	std::vector<std::pair<void (*)(void*), void*>> exitCallbacks;

	// The mailbox of send_data and receive_data.
	bool hasMessage = false;
	int32 code = 0;
	std::vector<char> message;
	thread_id sender = -1;

	// The other thread's record the thread waits on in the kit, so that
	// kill_thread can wake it there.
	std::mutex waitLock;
	std::shared_ptr<ThreadRecord> waitingIn;

	// A futex word: 1 while the thread is to stay suspended.
	uint32 suspended = 0;
	std::atomic<int32> state{B_THREAD_RUNNING};
	std::atomic<sem_id> waitingOn{-1};
};

typedef std::shared_ptr<ThreadRecord> RecordRef;

std::mutex sRegistryLock;
std::map<thread_id, RecordRef>* sRegistry = new std::map<thread_id, RecordRef>;
// Spawned threads that ended while the system may still list them (a
// detached thread lingers for a moment after it ran its last code of ours).
std::set<thread_id>* sEnded = new std::set<thread_id>;

thread_local ThreadRecord* tSelf = NULL;
// Set by the layer's own signal handler, so that a wait it cut short
// carries on.
thread_local volatile sig_atomic_t tInternalSignal = 0;

int control_signal()
{
	return SIGRTMIN + 4;
}

void on_control_signal(int)
{
	int saved = errno;
	tInternalSignal = 1;
	ThreadRecord* self = tSelf;
	if (self != NULL) {
		while (__atomic_load_n(&self->suspended, __ATOMIC_ACQUIRE) != 0 &&
		       !__atomic_load_n(&self->killed, __ATOMIC_ACQUIRE)) {
			syscall(SYS_futex, &self->suspended, FUTEX_WAIT, 1, NULL, NULL, 0);
		}
	}
	errno = saved;
}

void install_control_signal()
{
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		struct sigaction action;
		memset(&action, 0, sizeof(action));
		action.sa_handler = on_control_signal;
		sigemptyset(&action.sa_mask);
		// No SA_RESTART: a wait of the kit must see the signal.
		sigaction(control_signal(), &action, NULL);
	});
}

bool is_killed(const ThreadRecord* record)
{
	return record != NULL && __atomic_load_n(&record->killed, __ATOMIC_ACQUIRE);
}

void set_waiting_in(ThreadRecord* self, const std::shared_ptr<ThreadRecord>& record)
{
	std::lock_guard<std::mutex> guard(self->waitLock);
	self->waitingIn = record;
}

// Ends the calling thread, which was killed.
void exit_killed(ThreadRecord* self)
{
	set_waiting_in(self, NULL);
	pthread_exit(NULL);
}

// Waits on the record's condition until done() or the calling thread is
// killed (and then ends it). guard holds record->lock.
template <typename Done>
void wait_on(ThreadRecord* self, const std::shared_ptr<ThreadRecord>& record,
             std::unique_lock<std::mutex>& guard, Done done)
{
	NoCancel noCancel;
	if (record.get() != self)
		set_waiting_in(self, record);
	record->changed.wait(guard, [&] { return done() || is_killed(self); });
	if (record.get() != self)
		set_waiting_in(self, NULL);
	if (!done() && is_killed(self)) {
		guard.unlock();
		exit_killed(self);
	}
}

bool thread_in_team(thread_id thread)
{
	char path[64];
	snprintf(path, sizeof(path), "/proc/self/task/%d", (int)thread);
	return access(path, F_OK) == 0;
}

void read_comm(team_id team, thread_id thread, char* name)
{
	char path[96];
	snprintf(path, sizeof(path), "/proc/%d/task/%d/comm", (int)team, (int)thread);
	name[0] = '\0';
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return;
	ssize_t got = read(fd, name, B_OS_NAME_LENGTH - 1);
	close(fd);
	if (got < 0)
		got = 0;
	name[got] = '\0';
	char* newline = strchr(name, '\n');
	if (newline != NULL)
		*newline = '\0';
}

// The record of the calling thread, made on its first use of the kit.
ThreadRecord* self_record();

struct SelfGuard {
	RecordRef record;
	~SelfGuard();
};
thread_local SelfGuard tGuard;

void run_exit_callbacks(ThreadRecord* record)
{
	std::vector<std::pair<void (*)(void*), void*>> callbacks;
	{
		std::lock_guard<std::mutex> guard(record->lock);
		callbacks.swap(record->exitCallbacks);
	}
	for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
		it->first(it->second);
}

void mark_exited(ThreadRecord* record)
{
	std::lock_guard<std::mutex> guard(record->lock);
	record->exited = true;
	record->state = B_THREAD_READY;
	record->changed.notify_all();
}

SelfGuard::~SelfGuard()
{
	if (record == NULL)
		return;
	run_exit_callbacks(record.get());
	mark_exited(record.get());
	tSelf = NULL;
	std::lock_guard<std::mutex> guard(sRegistryLock);
	sEnded->insert(record->id);
	auto found = sRegistry->find(record->id);
	// A spawned thread's record stays for wait_for_thread; another's goes.
	if (found != sRegistry->end() && found->second == record && !record->spawned)
		sRegistry->erase(found);
}

ThreadRecord* self_record()
{
	if (tSelf != NULL && tSelf->id == this_thread_id())
		return tSelf;
	thread_id id = this_thread_id();
	std::lock_guard<std::mutex> guard(sRegistryLock);
	RecordRef& slot = (*sRegistry)[id];
	if (slot == NULL || slot->exited) {
		slot = std::make_shared<ThreadRecord>();
		slot->id = id;
		read_comm(getpid(), id, slot->name);
	}
	slot->handle = pthread_self();
	slot->hasHandle = true;
	slot->selfRegistered = true;
	sEnded->erase(id);
	tSelf = slot.get();
	tGuard.record = slot;
	return tSelf;
}

// The record of a thread of this team; one is made for a live thread that
// has none yet (it has not used the kit). NULL for any other id.
RecordRef find_record(thread_id thread)
{
	if (thread <= 0)
		return NULL;
	if (thread == this_thread_id())
		self_record();
	std::lock_guard<std::mutex> guard(sRegistryLock);
	auto found = sRegistry->find(thread);
	if (found != sRegistry->end()) {
		// An id the system gave again to a new thread.
		if (found->second->exited && !found->second->spawned)
			sRegistry->erase(found);
		else
			return found->second;
	}
	if (!thread_in_team(thread)) {
		sEnded->erase(thread);
		return NULL;
	}
	if (sEnded->count(thread) != 0)
		return NULL;
	RecordRef record = std::make_shared<ThreadRecord>();
	record->id = thread;
	read_comm(getpid(), thread, record->name);
	(*sRegistry)[thread] = record;
	return record;
}

// A thread of this team that has not ended, its record's lock held by
// guard; record is NULL for any other id.
struct LiveThread {
	RecordRef record;
	std::unique_lock<std::mutex> guard;
};

LiveThread live_thread(thread_id thread)
{
	LiveThread live{find_record(thread), {}};
	if (live.record == NULL)
		return live;
	live.guard = std::unique_lock<std::mutex>(live.record->lock);
	if (live.record->exited) {
		live.guard.unlock();
		live.record = NULL;
	}
	return live;
}

struct StartInfo {
	RecordRef record;
	std::mutex lock;
	std::condition_variable ready;
	thread_id id = -1;
};

// Ends the record's life as it unwinds, whether the function returned,
// called exit_thread() or was killed.
struct ExitMark {
	ThreadRecord* record;
	~ExitMark()
	{
		run_exit_callbacks(record);
		{
			std::lock_guard<std::mutex> guard(sRegistryLock);
			sEnded->insert(record->id);
		}
		mark_exited(record);
		tSelf = NULL;
	}
};

void* thread_entry(void* argument)
{
	StartInfo* start = (StartInfo*)argument;
	RecordRef record = start->record;
	thread_id id = this_thread_id();
	{
		std::lock_guard<std::mutex> guard(sRegistryLock);
		record->id = id;
		record->handle = pthread_self();
		record->hasHandle = true;
		record->selfRegistered = true;
		(*sRegistry)[id] = record;
		sEnded->erase(id);
	}
	tSelf = record.get();
	{
		std::lock_guard<std::mutex> guard(start->lock);
		start->id = id;
		start->ready.notify_all();
	}
	// start is the spawner's and gone from here on.
	pthread_setname_np(pthread_self(), std::string(record->name).substr(0, 15).c_str());

	ExitMark mark{record.get()};
	{
		std::unique_lock<std::mutex> guard(record->lock);
		record->changed.wait(guard, [&] { return record->started || record->killed; });
		if (record->killed) {
			record->exitValue = B_INTERRUPTED;
			return NULL;
		}
		record->state = B_THREAD_RUNNING;
	}
	status_t result = record->function(record->data);
	std::lock_guard<std::mutex> guard(record->lock);
	record->exitValue = result;
	return NULL;
}

} // namespace

bool BPrivate::interruption_is_internal()
{
	ThreadRecord* self = tSelf;
	if (is_killed(self))
		exit_killed(self);
	if (tInternalSignal) {
		tInternalSignal = 0;
		return true;
	}
	return false;
}

void BPrivate::exit_if_killed()
{
	ThreadRecord* self = tSelf;
	if (is_killed(self))
		exit_killed(self);
}

void BPrivate::set_waiting_state(thread_state state, sem_id sem)
{
	ThreadRecord* self = self_record();
	self->state = state;
	self->waitingOn = sem;
}

thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == NULL)
		return B_BAD_VALUE;
	install_control_signal();
	StartInfo start;
	start.record = std::make_shared<ThreadRecord>();
	ThreadRecord* record = start.record.get();
	strncpy(record->name, name != NULL ? name : "", B_OS_NAME_LENGTH - 1);
	record->priority = std::max<int32>(0, std::min<int32>(priority, B_REAL_TIME_PRIORITY));
	record->function = function;
	record->data = data;
	record->spawned = true;
	record->started = false;
	record->state = B_THREAD_SUSPENDED;

	pthread_t handle;
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	int result = pthread_create(&handle, &attributes, thread_entry, &start);
	pthread_attr_destroy(&attributes);
	if (result != 0)
		return result == EAGAIN ? (status_t)B_NO_MORE_THREADS : (status_t)B_NO_MEMORY;
	std::unique_lock<std::mutex> guard(start.lock);
	start.ready.wait(guard, [&] { return start.id != -1; });
	return start.id;
}

status_t resume_thread(thread_id thread)
{
	LiveThread live = live_thread(thread);
	ThreadRecord* record = live.record.get();
	if (record == NULL)
		return B_BAD_THREAD_ID;
	if (!record->started) {
		record->started = true;
		record->changed.notify_all();
		return B_OK;
	}
	if (__atomic_exchange_n(&record->suspended, 0, __ATOMIC_ACQ_REL) == 0)
		return B_BAD_THREAD_STATE;
	syscall(SYS_futex, &record->suspended, FUTEX_WAKE, INT_MAX, NULL, NULL, 0);
	return B_OK;
}

status_t suspend_thread(thread_id thread)
{
	LiveThread live = live_thread(thread);
	ThreadRecord* record = live.record.get();
	if (record == NULL)
		return B_BAD_THREAD_ID;
	// Not started yet: suspended already.
	if (!record->started)
		return B_OK;
	if (!record->hasHandle)
		return B_BAD_THREAD_ID;
	__atomic_store_n(&record->suspended, 1, __ATOMIC_RELEASE);
	live.guard.unlock();
	install_control_signal();
	if (thread == this_thread_id()) {
		on_control_signal(0);
		tInternalSignal = 0;
		return B_OK;
	}
	int result = pthread_kill(record->handle, control_signal());
	return result == 0 ? (status_t)B_OK : (status_t)B_BAD_THREAD_ID;
}

status_t kill_thread(thread_id thread)
{
	if (thread == this_thread_id())
		exit_thread(B_INTERRUPTED);
	LiveThread live = live_thread(thread);
	ThreadRecord* record = live.record.get();
	if (record == NULL)
		return B_BAD_THREAD_ID;
	// Only a thread this layer started can be stopped from outside.
	if (!record->spawned || !record->hasHandle)
		return B_NOT_ALLOWED;
	__atomic_store_n(&record->killed, true, __ATOMIC_RELEASE);
	record->exitValue = B_INTERRUPTED;
	record->changed.notify_all();
	if (!record->started)
		return B_OK;
	// Outside the kit's waits it ends at its next cancellation point (a
	// blocking call).
	pthread_cancel(record->handle);
	live.guard.unlock();
	// In the kit's waits it ends at once: woken where it sleeps.
	__atomic_store_n(&record->suspended, 0, __ATOMIC_RELEASE);
	syscall(SYS_futex, &record->suspended, FUTEX_WAKE, INT_MAX, NULL, NULL, 0);
	RecordRef waitingIn;
	{
		std::lock_guard<std::mutex> guard(record->waitLock);
		waitingIn = record->waitingIn;
	}
	if (waitingIn != NULL) {
		std::lock_guard<std::mutex> guard(waitingIn->lock);
		waitingIn->changed.notify_all();
	}
	install_control_signal();
	pthread_kill(record->handle, control_signal());
	return B_OK;
}

void exit_thread(status_t status)
{
	ThreadRecord* self = self_record();
	{
		std::lock_guard<std::mutex> guard(self->lock);
		self->exitValue = status;
	}
	pthread_exit(NULL);
}

status_t wait_for_thread(thread_id thread, status_t* returnValue)
{
	if (thread == this_thread_id())
		return B_BAD_THREAD_ID;
	RecordRef record = find_record(thread);
	if (record == NULL)
		return B_BAD_THREAD_ID;
	std::unique_lock<std::mutex> guard(record->lock);
	// The end of a thread that never used the kit would not be seen.
	if (!record->selfRegistered)
		return B_BAD_THREAD_ID;
	// Waiting for a thread that was never resumed starts it.
	if (!record->started) {
		record->started = true;
		record->changed.notify_all();
	}
	record->waiters++;
	// Counted out however the wait ends, the waiter killed in it included.
	struct Waiting {
		ThreadRecord* record;
		bool counted;
		~Waiting()
		{
			if (!counted)
				return;
			std::lock_guard<std::mutex> lock(record->lock);
			record->waiters--;
		}
	} waiting{record.get(), true};
	wait_on(self_record(), record, guard, [&] { return record->exited; });
	record->waiters--;
	waiting.counted = false;
	status_t value = record->exitValue;
	bool killed = record->killed;
	bool last = record->waiters == 0;
	guard.unlock();
	if (last) {
		std::lock_guard<std::mutex> registryGuard(sRegistryLock);
		auto found = sRegistry->find(thread);
		if (found != sRegistry->end() && found->second == record)
			sRegistry->erase(found);
	}
	if (killed)
		return B_INTERRUPTED;
	if (returnValue != NULL)
		*returnValue = value;
	return B_OK;
}

status_t on_exit_thread(void (*callback)(void*), void* data)
{
	if (callback == NULL)
		return B_BAD_VALUE;
	ThreadRecord* self = self_record();
	std::lock_guard<std::mutex> guard(self->lock);
	self->exitCallbacks.emplace_back(callback, data);
	return B_OK;
}

status_t rename_thread(thread_id thread, const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	LiveThread live = live_thread(thread);
	ThreadRecord* record = live.record.get();
	if (record == NULL)
		return B_BAD_THREAD_ID;
	strncpy(record->name, name, B_OS_NAME_LENGTH - 1);
	record->name[B_OS_NAME_LENGTH - 1] = '\0';
	// The system keeps 15 characters of it, for ps and debuggers.
	if (record->hasHandle)
		pthread_setname_np(record->handle, std::string(name).substr(0, 15).c_str());
	return B_OK;
}

status_t set_thread_priority(thread_id thread, int32 priority)
{
	LiveThread live = live_thread(thread);
	ThreadRecord* record = live.record.get();
	if (record == NULL)
		return B_BAD_THREAD_ID;
	int32 previous = record->priority;
	record->priority = std::max<int32>(0, std::min<int32>(priority, B_REAL_TIME_PRIORITY));
	return previous;
}

status_t send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize)
{
	if (buffer == NULL && bufferSize > 0)
		return B_BAD_VALUE;
	RecordRef record = find_record(thread);
	if (record == NULL)
		return B_BAD_THREAD_ID;
	std::vector<char> bytes;
	try {
		bytes.assign((const char*)buffer, (const char*)buffer + bufferSize);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	std::unique_lock<std::mutex> guard(record->lock);
	wait_on(self_record(), record, guard, [&] { return !record->hasMessage || record->exited; });
	if (record->exited)
		return B_BAD_THREAD_ID;
	record->hasMessage = true;
	record->code = code;
	record->message.swap(bytes);
	record->sender = this_thread_id();
	record->changed.notify_all();
	return B_OK;
}

int32 receive_data(thread_id* sender, void* buffer, size_t bufferSize)
{
	ThreadRecord* self = self_record();
	RecordRef own = find_record(self->id);
	if (own == NULL)
		return B_BAD_THREAD_ID;
	std::unique_lock<std::mutex> guard(self->lock);
	self->state = B_THREAD_RECEIVING;
	wait_on(self, own, guard, [&] { return self->hasMessage; });
	self->state = B_THREAD_RUNNING;
	size_t copied = std::min(bufferSize, self->message.size());
	if (buffer != NULL && copied > 0)
		memcpy(buffer, self->message.data(), copied);
	if (sender != NULL)
		*sender = self->sender;
	int32 code = self->code;
	self->hasMessage = false;
	self->message.clear();
	self->changed.notify_all();
	return code;
}

bool has_data(thread_id thread)
{
	RecordRef record = find_record(thread);
	if (record == NULL)
		return false;
	std::lock_guard<std::mutex> guard(record->lock);
	return record->hasMessage;
}

// #pragma mark - thread information

namespace {

// Fills what /proc tells of any thread of the user's.
bool read_task(team_id team, thread_id thread, thread_info* info)
{
	char path[96];
	snprintf(path, sizeof(path), "/proc/%d/task/%d/stat", (int)team, (int)thread);
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char buffer[1024];
	ssize_t got = read(fd, buffer, sizeof(buffer) - 1);
	close(fd);
	if (got <= 0)
		return false;
	buffer[got] = '\0';
	char* rest = strrchr(buffer, ')');
	if (rest == NULL || rest[1] == '\0')
		return false;
	char state = rest[2];
	unsigned long long utime = 0, stime = 0;
	// Fields 14 and 15 are the user and system time in clock ticks.
	int field = 2;
	for (char* p = rest + 1; *p != '\0'; p++) {
		if (*p != ' ')
			continue;
		field++;
		if (field == 14)
			utime = strtoull(p + 1, NULL, 10);
		else if (field == 15)
			stime = strtoull(p + 1, NULL, 10);
	}
	long ticks = sysconf(_SC_CLK_TCK);
	if (ticks <= 0)
		ticks = 100;
	memset(info, 0, sizeof(*info));
	info->thread = thread;
	info->team = team;
	read_comm(team, thread, info->name);
	info->state = state == 'R'   ? B_THREAD_RUNNING
	              : state == 'T' ? B_THREAD_SUSPENDED
	                             : B_THREAD_ASLEEP;
	info->priority = B_NORMAL_PRIORITY;
	info->sem = -1;
	info->user_time = (bigtime_t)(utime * 1000000ULL / (unsigned long long)ticks);
	info->kernel_time = (bigtime_t)(stime * 1000000ULL / (unsigned long long)ticks);
	return true;
}

// The team (process) a thread of the user's belongs to, -1 when none.
team_id team_of(thread_id thread)
{
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/status", (int)thread);
	FILE* file = fopen(path, "re");
	if (file == NULL)
		return -1;
	char line[256];
	team_id team = -1;
	uid_t uid = (uid_t)-1;
	while (fgets(line, sizeof(line), file) != NULL) {
		if (strncmp(line, "Tgid:", 5) == 0)
			team = (team_id)atoi(line + 5);
		else if (strncmp(line, "Uid:", 4) == 0)
			uid = (uid_t)strtoul(line + 4, NULL, 10);
	}
	fclose(file);
	// Another user's threads are none of ours.
	return uid == getuid() ? team : -1;
}

void fill_from_record(const RecordRef& record, thread_info* info)
{
	std::lock_guard<std::mutex> guard(record->lock);
	memcpy(info->name, record->name, sizeof(info->name));
	info->priority = record->priority;
	if (!record->started || __atomic_load_n(&record->suspended, __ATOMIC_ACQUIRE) != 0)
		info->state = B_THREAD_SUSPENDED;
	else if (record->state == B_THREAD_RECEIVING || record->state == B_THREAD_WAITING)
		info->state = (thread_state)record->state.load();
	info->sem = record->state == B_THREAD_WAITING ? record->waitingOn.load() : -1;
}

} // namespace

status_t _get_thread_info(thread_id thread, thread_info* info, size_t size)
{
	if (info == NULL || size != sizeof(thread_info))
		return B_BAD_VALUE;
	team_id team = thread_in_team(thread) ? getpid() : team_of(thread);
	if (team < 0 || !read_task(team, thread, info))
		return B_BAD_THREAD_ID;
	if (team == getpid()) {
		RecordRef record = find_record(thread);
		if (record != NULL)
			fill_from_record(record, info);
	}
	return B_OK;
}

status_t _get_next_thread_info(team_id team, int32* cookie, thread_info* info, size_t size)
{
	if (cookie == NULL || info == NULL || size != sizeof(thread_info))
		return B_BAD_VALUE;
	if (team == 0)
		team = getpid();
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/task", (int)team);
	DIR* folder = opendir(path);
	if (folder == NULL)
		return B_BAD_TEAM_ID;
	std::vector<thread_id> threads;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] != '.')
			threads.push_back((thread_id)atoi(entry->d_name));
	}
	closedir(folder);
	std::sort(threads.begin(), threads.end());
	// The cookie is the last id given: a thread that ends in between does
	// not make one be skipped.
	for (thread_id thread : threads) {
		if (thread <= *cookie)
			continue;
		if (_get_thread_info(thread, info, size) == B_OK) {
			*cookie = thread;
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

// The names of threads are the layer's: find_thread looks them up here.
thread_id find_thread(const char* name)
{
	if (name == NULL)
		return this_thread_id();
	{
		std::lock_guard<std::mutex> guard(sRegistryLock);
		for (const auto& entry : *sRegistry) {
			if (!entry.second->exited && strcmp(entry.second->name, name) == 0)
				return entry.first;
		}
	}
	// A thread that has not used the kit has the name the system keeps.
	std::set<thread_id> ended;
	{
		std::lock_guard<std::mutex> guard(sRegistryLock);
		ended = *sEnded;
	}
	DIR* folder = opendir("/proc/self/task");
	if (folder == NULL)
		return B_NAME_NOT_FOUND;
	thread_id found = B_NAME_NOT_FOUND;
	while (struct dirent* entry = readdir(folder)) {
		if (entry->d_name[0] == '.')
			continue;
		char comm[B_OS_NAME_LENGTH];
		thread_id thread = (thread_id)atoi(entry->d_name);
		if (ended.count(thread) != 0)
			continue;
		read_comm(getpid(), thread, comm);
		if (strcmp(comm, name) == 0) {
			found = (thread_id)atoi(entry->d_name);
			break;
		}
	}
	closedir(folder);
	return found;
}
