#include "app/private/AppRoster.h"

#include "support/private/ErrnoStatus.h"
#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

namespace BPrivate {

namespace {

const size_t kMaxEntrySize = 16 * 1024;

// A folder of the runtime folder, made when missing. It must be a folder of
// ours that nobody else may write in, and no symbolic link: the sweep
// removes files in it. With complain, a failure or a refusal is said on
// standard error (at start-up, not at every lookup).
status_t runtime_subdir(const char* name, std::string* path, bool complain)
{
	std::string runtime;
	status_t status = runtime_dir(&runtime);
	if (status != B_OK)
		return status;
	*path = runtime + "/" + name;
	struct stat st;
	if (lstat(path->c_str(), &st) != 0 && errno == ENOENT) {
		if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) {
			int error = errno;
			if (complain)
				fprintf(stderr, "beapi: cannot use the %s folder %s: %s\n", name, path->c_str(),
				        strerror(error));
			return status_for_errno(error);
		}
	}
	if (lstat(path->c_str(), &st) != 0) {
		int error = errno;
		if (complain)
			fprintf(stderr, "beapi: cannot use the %s folder %s: %s\n", name, path->c_str(),
			        strerror(error));
		return status_for_errno(error);
	}
	const char* why = NULL;
	char text[96];
	if (S_ISLNK(st.st_mode))
		why = "it is a symbolic link";
	else if (!S_ISDIR(st.st_mode)) {
		if (complain)
			fprintf(stderr, "beapi: cannot use the %s folder %s: not a folder\n", name,
			        path->c_str());
		return B_NOT_A_DIRECTORY;
	} else if (st.st_uid != geteuid()) {
		snprintf(text, sizeof(text), "owned by uid %lu, not by us (uid %lu)",
		         (unsigned long)st.st_uid, (unsigned long)geteuid());
		why = text;
	} else if ((st.st_mode & 022) != 0) {
		snprintf(text, sizeof(text), "mode %03o lets others write in it",
		         (unsigned)(st.st_mode & 0777));
		why = text;
	}
	if (why != NULL) {
		if (complain)
			fprintf(stderr, "beapi: refusing the %s folder %s: %s\n", name, path->c_str(), why);
		return B_NOT_ALLOWED;
	}
	return B_OK;
}

status_t roster_dir(std::string* path, bool complain = false)
{
	return runtime_subdir("roster", path, complain);
}

status_t locks_dir(std::string* path)
{
	return runtime_subdir("locks", path, true);
}

// A live team holds a lock on its own roster entry for as long as it runs,
// so that liveness does not rest on process ids, which another PID
// namespace numbers otherwise.
bool entry_is_held(int fd)
{
	int result;
	do {
		result = flock(fd, LOCK_SH | LOCK_NB);
	} while (result != 0 && errno == EINTR);
	if (result == 0) {
		flock(fd, LOCK_UN);
		return false;
	}
	return errno == EWOULDBLOCK;
}

// The contents of a small regular file; *held, when given, tells whether
// somebody holds a lock on it.
bool read_small_file(const std::string& path, std::string* contents, bool* held = NULL)
{
	// A FIFO or a device in the roster must not stall a lookup.
	int fd = open_regular_file(AT_FDCWD, path.c_str(), O_RDONLY, true, NULL);
	if (fd < 0)
		return false;
	if (held != NULL)
		*held = entry_is_held(fd);
	char buffer[kMaxEntrySize];
	ssize_t total = 0;
	for (;;) {
		ssize_t got = read(fd, buffer + total, sizeof(buffer) - total);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			break;
		total += got;
		if ((size_t)total == sizeof(buffer))
			break;
	}
	close(fd);
	contents->assign(buffer, total);
	return true;
}

bool parse_number(const std::string& text, int64* value)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	long long parsed = strtoll(text.c_str(), &end, 10);
	if (errno != 0 || *end != '\0')
		return false;
	*value = parsed;
	return true;
}

bool parse_entry(const std::string& contents, RosterEntry* entry)
{
	std::istringstream lines(contents);
	std::string line;
	bool haveTeam = false, haveStart = false, havePort = false;
	while (std::getline(lines, line)) {
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(0, equals);
		std::string value = line.substr(equals + 1);
		int64 number;
		if (key == "team" && parse_number(value, &number) && number > 0 && number <= INT32_MAX) {
			entry->team = (team_id)number;
			haveTeam = true;
		} else if (key == "start" && parse_number(value, &number) && number > 0) {
			entry->startTime = (uint64)number;
			haveStart = true;
		} else if (key == "port" && parse_number(value, &number) && number > 0 &&
		           number <= INT32_MAX) {
			entry->port = (port_id)number;
			havePort = true;
		} else if (key == "flags" && parse_number(value, &number) && number >= 0)
			entry->flags = (uint32)number;
		else if (key == "signature")
			entry->signature = value;
		else if (key == "path")
			entry->path = value;
		else if (key == "lock")
			entry->lockKey = value;
	}
	return haveTeam && haveStart && havePort;
}

bool is_team_name(const char* name)
{
	if (name[0] == '\0')
		return false;
	for (const char* c = name; *c != '\0'; c++) {
		if (*c < '0' || *c > '9')
			return false;
	}
	return true;
}

// Whether the team is the process of that id in this PID namespace (the
// roster cache watches it through a pidfd then). A team of another
// namespace is alive all the same: see entry_is_held().
bool is_process_here(const RosterEntry& entry)
{
	uint64 start = process_start_time(entry.team);
	return start != 0 && start == entry.startTime;
}

// FNV-1a: a short, stable file name for any signature.
std::string name_hash(const std::string& text)
{
	uint64 hash = 0xcbf29ce484222325ULL;
	for (unsigned char c : text) {
		hash ^= c;
		hash *= 0x100000001b3ULL;
	}
	char out[17];
	snprintf(out, sizeof(out), "%016llx", (unsigned long long)hash);
	return out;
}

struct LaunchLock {
	std::mutex lock;
	int fd = -1;
	std::string path;
};

// "<name>.<team>.tmp": a temporary file being written by a team (caches in
// the runtime folder); it is left over when that team is gone.
bool is_temporary_of_gone_team(const std::string& name)
{
	const std::string suffix = ".tmp";
	if (name.size() <= suffix.size() ||
	    name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
		return false;
	std::string rest = name.substr(0, name.size() - suffix.size());
	size_t dot = rest.rfind('.');
	if (dot == std::string::npos)
		return false;
	std::string team = rest.substr(dot + 1);
	if (!is_team_name(team.c_str()) || team.size() > 9)
		return false;
	pid_t pid = (pid_t)atol(team.c_str());
	return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether somebody listens on the socket at path: a connection refused
// tells a socket its team left behind.
bool socket_answers(const std::string& path)
{
	struct sockaddr_un address;
	if (path.size() >= sizeof(address.sun_path))
		return true;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0)
		return true;
	memset(&address, 0, sizeof(address));
	address.sun_family = AF_UNIX;
	memcpy(address.sun_path, path.c_str(), path.size() + 1);
	int result;
	do {
		result = connect(fd, (struct sockaddr*)&address, sizeof(address));
	} while (result != 0 && errno == EINTR);
	int error = errno;
	close(fd);
	return result == 0 || (error != ECONNREFUSED && error != ENOENT);
}

// Whether fd is the file at path.
bool same_file(int fd, const std::string& path)
{
	struct stat open, named;
	return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
	       open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The descriptor of this team's roster entry, which holds its lock.
std::mutex& entry_lock_mutex()
{
	static std::mutex* sMutex = new std::mutex;
	return *sMutex;
}

int& entry_lock_fd()
{
	static int sFd = -1;
	return sFd;
}

LaunchLock& launch_lock()
{
	static LaunchLock* sLock = new LaunchLock;
	return *sLock;
}

} // namespace

uint64 process_start_time(team_id team)
{
	if (team <= 0)
		return 0;
	std::string contents;
	if (!read_small_file("/proc/" + std::to_string((long)team) + "/stat", &contents))
		return 0;
	// The command name may hold spaces and parentheses: fields count from
	// the last ')'. The start time is field 22, the 20th after it.
	size_t close = contents.rfind(')');
	if (close == std::string::npos)
		return 0;
	std::istringstream fields(contents.substr(close + 1));
	std::string field;
	for (int i = 0; i < 20; i++) {
		if (!(fields >> field))
			return 0;
	}
	int64 value;
	if (!parse_number(field, &value) || value < 0)
		return 0;
	// A start of 0 (a process started at boot) still counts as known.
	return (uint64)value + 1;
}

namespace {

// Reads every entry of the roster directory, removing the stale ones.
std::vector<RosterEntry> read_roster(const std::string& dir)
{
	std::vector<RosterEntry> entries;
	DIR* listing = opendir(dir.c_str());
	if (listing == NULL)
		return entries;
	while (struct dirent* item = readdir(listing)) {
		if (!is_team_name(item->d_name))
			continue;
		std::string path = dir + "/" + item->d_name;
		std::string contents;
		bool held = false;
		if (!read_small_file(path, &contents, &held))
			continue;
		RosterEntry entry;
		if (!parse_entry(contents, &entry) || std::to_string((long)entry.team) != item->d_name ||
		    !held) {
			// Stale or broken: a process that is gone left it.
			unlink(path.c_str());
			continue;
		}
		entries.push_back(entry);
	}
	closedir(listing);
	std::sort(entries.begin(), entries.end(), [](const RosterEntry& a, const RosterEntry& b) {
		if (a.startTime != b.startTime)
			return a.startTime < b.startTime;
		return a.team < b.team;
	});
	return entries;
}

// What the roster held at the last read, kept while nothing changes: a
// program that looks up the same signatures once a second would otherwise
// read every entry's file, and /proc for each, every time. The directory is
// watched (inotify) for any entry written or removed, and each listed
// process through a pidfd, which tells its end and cannot be fooled by a
// later process that gets the same id. Where either cannot be had, nothing
// is kept and every lookup reads the directory.
struct RosterCache {
	std::mutex lock;
	std::string dir;
	int notify = -1;
	int watch = -1;
	bool valid = false;
	std::vector<RosterEntry> entries;
	std::vector<int> pidfds;

	void DropEntries()
	{
		for (int fd : pidfds)
			close(fd);
		pidfds.clear();
		entries.clear();
		valid = false;
	}

	void Reset()
	{
		DropEntries();
		if (notify >= 0)
			close(notify);
		notify = -1;
		watch = -1;
		dir.clear();
	}

	// Whether the directory changed since the watch began; it is also
	// ended when the directory itself went.
	bool DirectoryChanged()
	{
		bool changed = false;
		alignas(struct inotify_event) char buffer[4096];
		for (;;) {
			ssize_t got = read(notify, buffer, sizeof(buffer));
			if (got <= 0)
				break;
			changed = true;
			for (ssize_t at = 0; at < got;) {
				const struct inotify_event* event = (const struct inotify_event*)(buffer + at);
				if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW))
					watch = -1;
				at += sizeof(struct inotify_event) + event->len;
			}
		}
		return changed;
	}

	bool SomeoneEnded()
	{
		if (pidfds.empty())
			return false;
		std::vector<struct pollfd> polls(pidfds.size());
		for (size_t i = 0; i < pidfds.size(); i++)
			polls[i] = {pidfds[i], POLLIN, 0};
		int ready;
		do {
			ready = poll(polls.data(), polls.size(), 0);
		} while (ready < 0 && errno == EINTR);
		return ready != 0;
	}

	std::vector<RosterEntry> Entries(const std::string& rosterDir)
	{
		std::lock_guard<std::mutex> guard(lock);
		if (dir != rosterDir) {
			Reset();
			dir = rosterDir;
		}
		if (notify < 0)
			notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if (valid && (watch < 0 || DirectoryChanged() || SomeoneEnded()))
			DropEntries();
		if (valid)
			return entries;

		if (notify >= 0 && watch < 0) {
			// Watched before it is read, so that no change slips in between.
			DirectoryChanged();
			watch = inotify_add_watch(notify, dir.c_str(),
			                          IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM |
			                              IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF);
		}
		DropEntries();
		entries = read_roster(dir);
		bool complete = watch >= 0;
		for (const RosterEntry& entry : entries) {
			int fd = complete ? (int)syscall(SYS_pidfd_open, (pid_t)entry.team, 0) : -1;
			if (fd < 0) {
				complete = false;
				continue;
			}
			fcntl(fd, F_SETFD, FD_CLOEXEC);
			pidfds.push_back(fd);
		}
		// The process may have ended, and its id gone to another, between
		// the read and the pidfd.
		for (const RosterEntry& entry : entries)
			complete = complete && is_process_here(entry);
		valid = complete;
		return entries;
	}
};

RosterCache& roster_cache()
{
	static RosterCache* sCache = new RosterCache;
	return *sCache;
}

// A child of fork() shares the parent's inotify queue: it must not read
// from it, and starts afresh. The lock is held across the fork, so that the
// child's copy of the cache is whole.
void lock_roster_cache()
{
	roster_cache().lock.lock();
}

void unlock_roster_cache()
{
	roster_cache().lock.unlock();
}

void reset_roster_cache_in_child()
{
	RosterCache& cache = roster_cache();
	cache.Reset();
	cache.lock.unlock();
}

} // namespace

std::vector<RosterEntry> roster_entries()
{
	std::string dir;
	if (roster_dir(&dir) != B_OK)
		return std::vector<RosterEntry>();
	static std::once_flag sAtFork;
	std::call_once(sAtFork, [] {
		pthread_atfork(lock_roster_cache, unlock_roster_cache, reset_roster_cache_in_child);
	});
	return roster_cache().Entries(dir);
}

status_t find_app(const char* signature, team_id team, RosterEntry* entry)
{
	if (signature == NULL)
		return find_team(team, entry);
	std::vector<RosterEntry> entries = roster_entries();
	for (const RosterEntry& candidate : entries) {
		if (team >= 0) {
			if (candidate.team != team)
				continue;
			if (strcasecmp(candidate.signature.c_str(), signature) != 0)
				return B_MISMATCHED_VALUES;
			*entry = candidate;
			return B_OK;
		}
		if (strcasecmp(candidate.signature.c_str(), signature) == 0) {
			*entry = candidate;
			return B_OK;
		}
	}
	return team >= 0 ? (status_t)B_BAD_TEAM_ID : (status_t)B_BAD_VALUE;
}

status_t find_team(team_id team, RosterEntry* entry)
{
	if (team < 0)
		return B_BAD_TEAM_ID;
	for (const RosterEntry& candidate : roster_entries()) {
		if (candidate.team == team) {
			*entry = candidate;
			return B_OK;
		}
	}
	return B_BAD_TEAM_ID;
}

namespace {

std::atomic<bool> sRegistered{false};

} // namespace

status_t register_app(const RosterEntry& entry)
{
	std::string dir;
	status_t status = roster_dir(&dir, true);
	if (status != B_OK)
		return status;
	// A roster we can write but not read would hide every application,
	// ourselves included, from every lookup.
	if (DIR* listing = opendir(dir.c_str()))
		closedir(listing);
	else {
		fprintf(stderr, "beapi: cannot read the roster folder %s: %s\n", dir.c_str(),
		        strerror(errno));
		return errno == EACCES ? (status_t)B_PERMISSION_DENIED : (status_t)B_IO_ERROR;
	}
	// Newlines would break the format: such a signature or path is refused.
	if (entry.signature.find('\n') != std::string::npos ||
	    entry.path.find('\n') != std::string::npos)
		return B_BAD_VALUE;

	std::ostringstream text;
	text << "team=" << entry.team << "\n"
	     << "start=" << entry.startTime << "\n"
	     << "signature=" << entry.signature << "\n"
	     << "flags=" << entry.flags << "\n"
	     << "path=" << entry.path << "\n"
	     << "port=" << entry.port << "\n"
	     << "lock=" << entry.lockKey << "\n";
	std::string contents = text.str();

	std::string name = std::to_string((long)entry.team);
	std::string temporary = dir + "/." + name + ".tmp";
	std::string final = dir + "/" + name;
	unlink(temporary.c_str());
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
	// Locked before it has its name, so that the entry is never seen unheld.
	if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
		close(fd);
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	if (fd < 0) {
		int error = errno;
		fprintf(stderr, "beapi: cannot write the roster entry %s: %s\n", temporary.c_str(),
		        strerror(error));
		return error == EACCES || error == EPERM ? (status_t)B_PERMISSION_DENIED
		                                         : (status_t)B_IO_ERROR;
	}
	const char* data = contents.data();
	size_t left = contents.size();
	while (left > 0) {
		ssize_t written = write(fd, data, left);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0) {
			close(fd);
			unlink(temporary.c_str());
			return B_IO_ERROR;
		}
		data += written;
		left -= written;
	}
	// No fsync: the roster lives only as long as the programs in it, and the
	// rename alone keeps readers from seeing half an entry.
	if (rename(temporary.c_str(), final.c_str()) != 0) {
		fprintf(stderr, "beapi: cannot write the roster entry %s: %s\n", final.c_str(),
		        strerror(errno));
		close(fd);
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	// The lock of the entry this one replaced goes with its descriptor.
	std::lock_guard<std::mutex> guard(entry_lock_mutex());
	int& held = entry_lock_fd();
	if (held >= 0)
		close(held);
	held = fd;
	sRegistered.store(true);
	return B_OK;
}

void unregister_app()
{
	// A team that never registered has nothing there, and must not make the
	// runtime folder on its way out.
	if (!sRegistered.exchange(false))
		return;
	std::string dir;
	if (roster_dir(&dir) == B_OK)
		unlink((dir + "/" + std::to_string((long)current_team())).c_str());
	std::lock_guard<std::mutex> guard(entry_lock_mutex());
	int& held = entry_lock_fd();
	if (held >= 0)
		close(held);
	held = -1;
}

status_t acquire_launch_lock(uint32 flags, const char* signature, const std::string& path,
                             std::string* key)
{
	key->clear();
	uint32 launch = flags & 0x3;
	if (launch != 0x0 /* B_SINGLE_LAUNCH */ && launch != 0x2 /* B_EXCLUSIVE_LAUNCH */)
		return B_OK;

	if (launch == 0x0) {
		// One instance per executable file, however it is reached.
		struct stat st;
		if (stat(path.c_str(), &st) != 0)
			return B_ENTRY_NOT_FOUND;
		*key = "exe-" + std::to_string((unsigned long long)st.st_dev) + "-" +
		       std::to_string((unsigned long long)st.st_ino);
	} else {
		std::string lower = signature != NULL ? signature : "";
		for (char& c : lower)
			c = (char)tolower((unsigned char)c);
		*key = "sig-" + name_hash(lower);
	}

	std::string dir;
	status_t status = locks_dir(&dir);
	if (status != B_OK)
		return status;
	std::string lockPath = dir + "/" + *key;

	LaunchLock& lock = launch_lock();
	std::lock_guard<std::mutex> guard(lock.lock);
	if (lock.fd >= 0)
		return B_OK;
	// The file goes when its holder ends (or when a later start finds it
	// unheld): a lock taken on a file no longer at the path is no lock, and
	// a refusal by a holder that has just removed it is no refusal.
	for (int attempt = 0; attempt < 100; attempt++) {
		int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
		if (fd < 0) {
			int error = errno;
			fprintf(stderr, "beapi: cannot take the launch lock %s: %s\n", lockPath.c_str(),
			        strerror(error));
			return error == EACCES ? (status_t)B_PERMISSION_DENIED : (status_t)B_ERROR;
		}
		int result = flock(fd, LOCK_EX | LOCK_NB);
		int error = errno;
		if (!same_file(fd, lockPath)) {
			close(fd);
			continue;
		}
		if (result != 0) {
			close(fd);
			return error == EWOULDBLOCK ? (status_t)B_ALREADY_RUNNING : (status_t)B_ERROR;
		}
		lock.fd = fd;
		lock.path = lockPath;
		return B_OK;
	}
	return B_ERROR;
}

void release_launch_lock()
{
	LaunchLock& lock = launch_lock();
	std::lock_guard<std::mutex> guard(lock.lock);
	if (lock.fd >= 0) {
		// Removed while still held, so that nobody takes the old file.
		unlink(lock.path.c_str());
		close(lock.fd);
		lock.fd = -1;
	}
}

void remove_stale_team_files()
{
	std::string runtime;
	if (runtime_dir(&runtime) != B_OK)
		return;

	// Sockets of teams that are gone. A team is alive when its process is,
	// whether or not it has its roster entry yet; the team's own start
	// replaces a socket left by an earlier process with its id.
	if (DIR* listing = opendir(runtime.c_str())) {
		while (struct dirent* item = readdir(listing)) {
			std::string name = item->d_name;
			if (is_temporary_of_gone_team(name)) {
				unlink((runtime + "/" + name).c_str());
				continue;
			}
			const std::string suffix = ".sock";
			if (name.size() <= suffix.size() ||
			    name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
				continue;
			std::string team = name.substr(0, name.size() - suffix.size());
			if (!is_team_name(team.c_str()) || team.size() > 9)
				continue;
			pid_t pid = (pid_t)atol(team.c_str());
			if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH)
				continue;
			std::string path = runtime + "/" + name;
			struct stat st;
			// No such process here may be a team of another PID namespace:
			// only a socket nobody listens on is left over.
			if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && !socket_answers(path))
				unlink(path.c_str());
		}
		closedir(listing);
	}

	// Launch locks that nobody holds; the entries of the roster that are
	// stale go as it is read.
	roster_entries();
	int parent = open(runtime.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (parent < 0)
		return;
	// Never through a link: a locks/ that is one is refused, and nothing in
	// it is followed either.
	status_t status;
	int locks = open_private_directory(parent, "locks", runtime + "/locks", false, &status);
	close(parent);
	if (locks < 0)
		return;
	DIR* listing = fdopendir(locks);
	if (listing == NULL) {
		close(locks);
		return;
	}
	while (struct dirent* item = readdir(listing)) {
		if (item->d_name[0] == '.')
			continue;
		int fd = openat(locks, item->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
		if (fd < 0)
			continue;
		struct stat open, named;
		if (fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
		    fstatat(locks, item->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
		    open.st_dev == named.st_dev && open.st_ino == named.st_ino)
			unlinkat(locks, item->d_name, 0);
		close(fd);
	}
	closedir(listing);
}

} // namespace BPrivate
