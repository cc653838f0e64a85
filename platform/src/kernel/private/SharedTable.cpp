#include "kernel/private/SharedTable.h"

#include "support/private/ErrnoStatus.h"
#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include "kernel/private/ThreadControl.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/futex.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace BPrivate {

void delete_team_sems(SharedTable* table, const SharedOwner& owner);
void delete_team_ports(SharedTable* table, const SharedOwner& owner);
void delete_team_areas(SharedTable* table, const SharedOwner& owner);

// Everything a team owns, as when it ends; under the lock.
void delete_team_objects(SharedTable* table, const SharedOwner& owner)
{
	delete_team_sems(table, owner);
	delete_team_ports(table, owner);
	delete_team_areas(table, owner);
}

namespace {

const uint32 kTableMagic = 'KTB1';

std::mutex sSetupLock;
SharedTable* sTable = NULL;
int sFolder = -1;
status_t sSetupStatus = B_NO_INIT;

// The start time of a process in clock ticks since boot (field 22 of its
// stat), 0 when it is gone.
uint64 start_time_of(pid_t pid)
{
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/stat", (int)pid);
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return 0;
	char buffer[1024];
	ssize_t got = read(fd, buffer, sizeof(buffer) - 1);
	close(fd);
	if (got <= 0)
		return 0;
	buffer[got] = '\0';
	// The command name may hold spaces and parentheses: count from the last ')'.
	char* rest = strrchr(buffer, ')');
	if (rest == NULL)
		return 0;
	int field = 2;
	for (char* p = rest + 1; *p != '\0'; p++) {
		if (*p == ' ') {
			field++;
			if (field == 22)
				return strtoull(p + 1, NULL, 10);
		}
	}
	return 0;
}

void release_own_objects()
{
	if (sTable == NULL)
		return;
	TableLock lock(sTable);
	delete_team_objects(sTable, this_team());
}

status_t map_table()
{
	std::string runtime;
	status_t status = runtime_dir(&runtime);
	if (status != B_OK)
		return status;
	status_t folderStatus = B_OK;
	int runtimeFd =
	    open_private_directory(AT_FDCWD, runtime.c_str(), runtime, false, &folderStatus);
	if (runtimeFd < 0)
		return folderStatus;
	int folder =
	    open_private_directory(runtimeFd, "kernel", runtime + "/kernel", true, &folderStatus);
	close(runtimeFd);
	if (folder < 0)
		return folderStatus;

	int fd = openat(folder, "objects", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0) {
		status = status_for_errno(errno);
		close(folder);
		return status;
	}
	struct stat info;
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid() ||
	    (info.st_mode & 077) != 0) {
		fprintf(stderr, "%s/kernel/objects: not a private file of ours, not used\n",
		        runtime.c_str());
		close(fd);
		close(folder);
		return B_NOT_ALLOWED;
	}
	// The first team sets the table up under the file's lock; the others
	// wait for it there.
	flock(fd, LOCK_EX);
	const size_t size = sizeof(SharedTable);
	if (fstat(fd, &info) != 0 || (size_t)info.st_size != size) {
		if (info.st_size != 0 || ftruncate(fd, (off_t)size) != 0) {
			// A table of another size (another version) is not ours to reuse.
			if (info.st_size != 0)
				fprintf(stderr, "%s/kernel/objects: unexpected size, not used\n", runtime.c_str());
			flock(fd, LOCK_UN);
			close(fd);
			close(folder);
			return info.st_size != 0 ? B_BAD_DATA : B_NO_MEMORY;
		}
	}
	void* address = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	if (address == MAP_FAILED) {
		status = status_for_errno(errno);
		flock(fd, LOCK_UN);
		close(fd);
		close(folder);
		return status;
	}
	SharedTable* table = (SharedTable*)address;
	if (table->magic != kTableMagic) {
		pthread_mutexattr_t attributes;
		pthread_mutexattr_init(&attributes);
		pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
		pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
		pthread_mutex_init(&table->lock, &attributes);
		pthread_mutexattr_destroy(&attributes);
		table->size = (uint32)size;
		table->nextSem = 1;
		table->nextPort = 1;
		table->nextArea = 1;
		__atomic_store_n(&table->magic, kTableMagic, __ATOMIC_RELEASE);
	}
	flock(fd, LOCK_UN);
	close(fd);
	sTable = table;
	sFolder = folder;
	atexit(release_own_objects);
	return B_OK;
}

} // namespace

SharedTable* shared_table(status_t* status)
{
	std::lock_guard<std::mutex> guard(sSetupLock);
	if (sTable == NULL && sSetupStatus != B_NOT_ALLOWED)
		sSetupStatus = map_table();
	if (status != NULL)
		*status = sTable != NULL ? B_OK : sSetupStatus;
	return sTable;
}

int kernel_folder()
{
	return sFolder;
}

TableLock::TableLock(SharedTable* table) : fTable(table), fLocked(false)
{
	Lock();
}

TableLock::~TableLock()
{
	Unlock();
}

void TableLock::Lock()
{
	if (fLocked || fTable == NULL)
		return;
	int result = pthread_mutex_lock(&fTable->lock);
	// Whoever held it died: every update under the lock leaves the table
	// whole at each step, so it is usable as it is.
	if (result == EOWNERDEAD)
		pthread_mutex_consistent(&fTable->lock);
	fLocked = true;
}

void TableLock::Unlock()
{
	if (fLocked)
		pthread_mutex_unlock(&fTable->lock);
	fLocked = false;
}

SharedOwner this_team()
{
	// Found again in the child of a fork, which is another team.
	static std::mutex sLock;
	static pid_t sPid = 0;
	static uint64 sStart = 0;
	pid_t pid = getpid();
	std::lock_guard<std::mutex> guard(sLock);
	if (pid != sPid) {
		sStart = start_time_of(pid);
		sPid = pid;
	}
	return SharedOwner{(team_id)pid, sStart};
}

bool is_users_team(team_id team)
{
	if (team <= 0)
		return false;
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d", (int)team);
	struct stat info;
	return stat(path, &info) == 0 && info.st_uid == getuid();
}

bool find_owner(team_id team, SharedOwner* owner)
{
	if (!is_users_team(team))
		return false;
	owner->team = team;
	owner->start = start_time_of((pid_t)team);
	return owner->start != 0;
}

bool owner_alive(const SharedOwner& owner)
{
	if (owner.team <= 0)
		return false;
	if (kill((pid_t)owner.team, 0) != 0 && errno == ESRCH)
		return false;
	return start_time_of((pid_t)owner.team) == owner.start;
}

void sweep_dead_teams(SharedTable* table)
{
	// Each team is looked at once per sweep.
	std::map<team_id, bool> alive;
	SharedOwner self = this_team();
	auto gone = [&](const SharedOwner& owner) {
		if (owner.team == self.team && owner.start == self.start)
			return false;
		auto found = alive.find(owner.team);
		if (found == alive.end())
			found = alive.emplace(owner.team, owner_alive(owner)).first;
		return !found->second;
	};
	std::map<team_id, SharedOwner> dead;
	for (const SemSlot& slot : table->sems) {
		if (slot.id != 0 && gone(slot.owner))
			dead[slot.owner.team] = slot.owner;
	}
	for (const PortSlot& slot : table->ports) {
		if (slot.id != 0 && gone(slot.owner))
			dead[slot.owner.team] = slot.owner;
	}
	for (const AreaSlot& slot : table->areas) {
		if (slot.id != 0 && gone(slot.owner))
			dead[slot.owner.team] = slot.owner;
	}
	for (const auto& entry : dead)
		delete_team_objects(table, entry.second);
}

void copy_name(char* to, const char* name)
{
	strncpy(to, name != NULL ? name : "", B_OS_NAME_LENGTH - 1);
	to[B_OS_NAME_LENGTH - 1] = '\0';
}

int create_object_file(const char* name)
{
	unlinkat(sFolder, name, 0);
	return openat(sFolder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

status_t futex_wait(uint32* word, uint32 expected, bigtime_t deadline)
{
	struct timespec when;
	struct timespec* timeout = NULL;
	if (deadline != B_INFINITE_TIMEOUT) {
		if (deadline < 0)
			deadline = 0;
		when.tv_sec = (time_t)(deadline / 1000000);
		when.tv_nsec = (long)(deadline % 1000000) * 1000;
		timeout = &when;
	}
	// An absolute wait on the monotonic clock, which system_time() reads.
	long result = syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, timeout, NULL,
	                      FUTEX_BITSET_MATCH_ANY);
	if (result == 0)
		return B_OK;
	switch (errno) {
	case EAGAIN:
		return B_OK;
	case ETIMEDOUT:
		return B_TIMED_OUT;
	case EINTR:
		return B_INTERRUPTED;
	default:
		return B_ERROR;
	}
}

void futex_wake(uint32* word)
{
	__atomic_add_fetch(word, 1, __ATOMIC_SEQ_CST);
	syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, NULL, NULL, 0);
}

status_t wait_for_change(SharedTable* table, TableLock& lock, uint32* word, bigtime_t deadline,
                         uint32 flags)
{
	const bigtime_t kOwnerCheckInterval = 1000000;
	uint32 seen = __atomic_load_n(word, __ATOMIC_ACQUIRE);
	lock.Unlock();
	bigtime_t now = system_time();
	bigtime_t until = deadline;
	bool slice = deadline == B_INFINITE_TIMEOUT || deadline - now > kOwnerCheckInterval;
	if (slice)
		until = now + kOwnerCheckInterval;
	exit_if_killed();
	status_t waited = futex_wait(word, seen, until);
	// A kill whose signal came between the check above and the wait is seen
	// here at the latest when the slice ends.
	exit_if_killed();
	status_t result = B_OK;
	if (waited == B_INTERRUPTED && !interruption_is_internal() && (flags & B_CAN_INTERRUPT) != 0)
		result = B_INTERRUPTED;
	lock.Lock();
	if (result != B_OK)
		return result;
	if (waited == B_TIMED_OUT) {
		if (!slice)
			return B_TIMED_OUT;
		sweep_dead_teams(table);
	}
	return B_OK;
}

bigtime_t deadline_for(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout;
	if ((flags & B_RELATIVE_TIMEOUT) != 0) {
		if (timeout == B_INFINITE_TIMEOUT)
			return B_INFINITE_TIMEOUT;
		bigtime_t now = system_time();
		if (timeout < 0)
			timeout = 0;
		// Saturates rather than wraps for a timeout near the largest value.
		return timeout > B_INFINITE_TIMEOUT - now ? B_INFINITE_TIMEOUT : now + timeout;
	}
	return B_INFINITE_TIMEOUT;
}

} // namespace BPrivate
