#ifndef _APP_ROSTER_H
#define _APP_ROSTER_H

#include <OS.h>

#include <string>
#include <vector>

// The roster: one file per running application in $BEAPI_RUNTIME_DIR/roster/,
// named after its team, written atomically. An entry whose process is gone
// (or is another process that got the same id) is stale: readers ignore it
// and remove it.
namespace BPrivate {

struct RosterEntry {
	team_id team = -1;
	// The process's start time, as the kernel counts it: tells a live
	// process from a later one that got the same id.
	uint64 startTime = 0;
	std::string signature;
	uint32 flags = 0;
	std::string path;
	port_id port = -1;
	// Key of the launch lock the application holds, if any.
	std::string lockKey;
};

// Live entries, oldest first.
std::vector<RosterEntry> roster_entries();
// The running application of that signature (case-insensitive) and, when
// team >= 0, that team. B_BAD_VALUE when none; B_MISMATCHED_VALUES when the
// team runs another signature.
status_t find_app(const char* signature, team_id team, RosterEntry* entry);
status_t find_team(team_id team, RosterEntry* entry);

// Writes (or rewrites) this team's entry.
status_t register_app(const RosterEntry& entry);
void unregister_app();

// 0 when unknown.
uint64 process_start_time(team_id team);

// Takes the launch lock for the flags: per executable file for
// B_SINGLE_LAUNCH, per signature for B_EXCLUSIVE_LAUNCH; nothing to take for
// B_MULTIPLE_LAUNCH (B_OK, empty key). B_ALREADY_RUNNING when another live
// instance holds it. The lock lasts as long as the process.
status_t acquire_launch_lock(uint32 flags, const char* signature, const std::string& path,
                             std::string* key);
// Lets the lock go and removes its file.
void release_launch_lock();

// Removes what teams that are gone left in the runtime directory: sockets
// whose process is gone, roster entries that are stale and launch locks
// nobody holds. A live team's files stay.
void remove_stale_team_files();

} // namespace BPrivate

#endif // _APP_ROSTER_H
