#include "AppRoster.h"

#include "support/private/RuntimeDirs.h"
#include "support/private/SafeOpen.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace BPrivate {

namespace {

const size_t kMaxEntrySize = 16 * 1024;

status_t roster_dir(std::string* path)
{
	std::string runtime;
	status_t status = runtime_dir(&runtime);
	if (status != B_OK)
		return status;
	*path = runtime + "/roster";
	return make_directories(*path, 0700);
}

status_t locks_dir(std::string* path)
{
	std::string runtime;
	status_t status = runtime_dir(&runtime);
	if (status != B_OK)
		return status;
	*path = runtime + "/locks";
	return make_directories(*path, 0700);
}

bool read_small_file(const std::string& path, std::string* contents)
{
	// A FIFO or a device in the roster must not stall a lookup.
	int fd = open_regular_file(AT_FDCWD, path.c_str(), O_RDONLY, true, NULL);
	if (fd < 0)
		return false;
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

bool is_live(const RosterEntry& entry)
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
};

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

std::vector<RosterEntry> roster_entries()
{
	std::vector<RosterEntry> entries;
	std::string dir;
	if (roster_dir(&dir) != B_OK)
		return entries;
	DIR* listing = opendir(dir.c_str());
	if (listing == NULL)
		return entries;
	while (struct dirent* item = readdir(listing)) {
		if (!is_team_name(item->d_name))
			continue;
		std::string path = dir + "/" + item->d_name;
		std::string contents;
		if (!read_small_file(path, &contents))
			continue;
		RosterEntry entry;
		if (!parse_entry(contents, &entry) || std::to_string((long)entry.team) != item->d_name ||
		    !is_live(entry)) {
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

status_t register_app(const RosterEntry& entry)
{
	std::string dir;
	status_t status = roster_dir(&dir);
	if (status != B_OK)
		return status;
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
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		return B_PERMISSION_DENIED;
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
	if (fsync(fd) != 0 || close(fd) != 0) {
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	if (rename(temporary.c_str(), final.c_str()) != 0) {
		unlink(temporary.c_str());
		return B_IO_ERROR;
	}
	return B_OK;
}

void unregister_app()
{
	std::string dir;
	if (roster_dir(&dir) != B_OK)
		return;
	unlink((dir + "/" + std::to_string((long)current_team())).c_str());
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
	int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
	if (fd < 0)
		return B_PERMISSION_DENIED;
	if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
		int error = errno;
		close(fd);
		return error == EWOULDBLOCK ? (status_t)B_ALREADY_RUNNING : (status_t)B_ERROR;
	}
	lock.fd = fd;
	return B_OK;
}

void release_launch_lock()
{
	LaunchLock& lock = launch_lock();
	std::lock_guard<std::mutex> guard(lock.lock);
	if (lock.fd >= 0) {
		close(lock.fd);
		lock.fd = -1;
	}
}

} // namespace BPrivate
