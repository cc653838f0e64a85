// BRoster's watchers. The team that watches reads the roster folder
// itself: a thread of its own waits on the folder (inotify) and on every
// running application's process (a pidfd, which also tells of a crash),
// and sends each change to the team's watchers.
#include <Roster.h>

#include <Message.h>

#include "app/private/AppRoster.h"
#include "app/private/DesktopBridge.h"
#include "support/private/RuntimeDirs.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Watcher {
	BMessenger target;
	uint32 mask;
};

int open_pidfd(team_id team)
{
	return (int)syscall(SYS_pidfd_open, (pid_t)team, 0);
}

void on_activated(team_id team);

class RosterMonitor {
public:
	status_t Add(BMessenger target, uint32 mask)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (Watcher& watcher : fWatchers) {
			if (watcher.target == target) {
				watcher.mask = mask;
				return B_OK;
			}
		}
		if (!fStarted) {
			status_t status = _Start();
			if (status != B_OK)
				return status;
		}
		fWatchers.push_back(Watcher{target, mask});
		// Which window is active only the desktop knows.
		const BPrivate::DesktopBridge* bridge = BPrivate::desktop_bridge();
		if ((mask & B_REQUEST_ACTIVATED) != 0 && bridge != NULL)
			bridge->watch(on_activated);
		return B_OK;
	}

	void Activated(team_id team)
	{
		BPrivate::RosterEntry entry;
		if (BPrivate::find_team(team, &entry) != B_OK)
			return;
		std::vector<Watcher> watchers;
		{
			std::lock_guard<std::mutex> guard(fLock);
			watchers = fWatchers;
		}
		_Send(B_SOME_APP_ACTIVATED, B_REQUEST_ACTIVATED, entry, watchers);
	}

	status_t Remove(BMessenger target)
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (auto it = fWatchers.begin(); it != fWatchers.end(); ++it) {
			if (it->target == target) {
				fWatchers.erase(it);
				return B_OK;
			}
		}
		return B_BAD_VALUE;
	}

private:
	status_t _Start()
	{
		std::string runtime;
		status_t status = BPrivate::runtime_dir(&runtime);
		if (status != B_OK)
			return status;
		std::string folder = runtime + "/roster";
		BPrivate::make_directories(folder, 0700);
		fInotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
		if (fInotify < 0)
			return B_NO_MORE_FDS;
		if (inotify_add_watch(fInotify, folder.c_str(),
		                      IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
		                          IN_CLOSE_WRITE) < 0) {
			close(fInotify);
			fInotify = -1;
			return B_ERROR;
		}
		// The applications running now are known, not news.
		for (const BPrivate::RosterEntry& entry : BPrivate::roster_entries())
			_Track(entry);
		// The thread lives as long as the team; it only sleeps while
		// nothing changes.
		std::thread(&RosterMonitor::_Run, this).detach();
		fStarted = true;
		return B_OK;
	}

	void _Track(const BPrivate::RosterEntry& entry)
	{
		fKnown[entry.team] = entry;
		int fd = open_pidfd(entry.team);
		if (fd >= 0)
			fPidFds[entry.team] = fd;
	}

	void _Forget(team_id team)
	{
		fKnown.erase(team);
		auto found = fPidFds.find(team);
		if (found != fPidFds.end()) {
			close(found->second);
			fPidFds.erase(found);
		}
	}

	void _Run()
	{
		while (true) {
			std::vector<struct pollfd> fds;
			std::vector<team_id> teams;
			{
				std::lock_guard<std::mutex> guard(fLock);
				fds.push_back({fInotify, POLLIN, 0});
				for (const auto& entry : fPidFds) {
					fds.push_back({entry.second, POLLIN, 0});
					teams.push_back(entry.first);
				}
			}
			if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
				return;
			char events[4096];
			while (read(fInotify, events, sizeof(events)) > 0) {
			}
			std::set<team_id> ended;
			for (size_t i = 1; i < fds.size(); i++) {
				if (fds[i].revents != 0)
					ended.insert(teams[i - 1]);
			}
			_Rescan(ended);
		}
	}

	void _Rescan(const std::set<team_id>& ended)
	{
		std::vector<BPrivate::RosterEntry> entries = BPrivate::roster_entries();
		std::vector<std::pair<uint32, BPrivate::RosterEntry>> notices;
		std::vector<Watcher> watchers;
		{
			std::lock_guard<std::mutex> guard(fLock);
			std::set<team_id> running;
			for (const BPrivate::RosterEntry& entry : entries) {
				// A process that ended is gone, whatever its entry says.
				if (ended.count(entry.team) != 0)
					continue;
				running.insert(entry.team);
				if (fKnown.count(entry.team) == 0) {
					_Track(entry);
					notices.emplace_back(B_SOME_APP_LAUNCHED, entry);
				}
			}
			std::vector<team_id> gone;
			for (const auto& known : fKnown) {
				if (running.count(known.first) == 0)
					gone.push_back(known.first);
			}
			for (team_id team : gone) {
				notices.emplace_back(B_SOME_APP_QUIT, fKnown[team]);
				_Forget(team);
			}
			watchers = fWatchers;
		}
		for (const auto& notice : notices) {
			uint32 flag = notice.first == B_SOME_APP_LAUNCHED ? B_REQUEST_LAUNCHED : B_REQUEST_QUIT;
			_Send(notice.first, flag, notice.second, watchers);
		}
	}

	void _Send(uint32 what, uint32 flag, const BPrivate::RosterEntry& entry,
	           const std::vector<Watcher>& watchers)
	{
		BMessage message(what);
		message.AddString("be:signature", entry.signature.c_str());
		message.AddInt32("be:team", entry.team);
		message.AddInt32("be:thread", entry.team);
		message.AddInt32("be:flags", (int32)entry.flags);
		entry_ref ref;
		if (get_ref_for_path(entry.path.c_str(), &ref) == B_OK)
			message.AddRef("be:ref", &ref);
		for (const Watcher& watcher : watchers) {
			if ((watcher.mask & flag) != 0)
				watcher.target.SendMessage(&message, (BHandler*)NULL, 0);
		}
	}

	std::mutex fLock;
	std::vector<Watcher> fWatchers;
	bool fStarted = false;
	int fInotify = -1;
	std::map<team_id, BPrivate::RosterEntry> fKnown;
	std::map<team_id, int> fPidFds;
};

RosterMonitor& monitor()
{
	// Never destroyed: its thread may still run as the team exits.
	static RosterMonitor* sMonitor = new RosterMonitor;
	return *sMonitor;
}

void on_activated(team_id team)
{
	monitor().Activated(team);
}

} // namespace

status_t BRoster::StartWatching(BMessenger target, uint32 eventMask) const
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	return monitor().Add(target, eventMask);
}

status_t BRoster::StopWatching(BMessenger target) const
{
	return monitor().Remove(target);
}
