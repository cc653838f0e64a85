#include "storage/private/NodeWatcher.h"

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <NodeMonitor.h>

#include "storage/private/MountTable.h"
#include "storage/private/StorageUtils.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace BPrivate {
namespace NodeWatcher {

namespace {

// Whoever gets a node's messages: a messenger, or a callback of the layer's.
struct Listener {
	BMessenger messenger;
	std::shared_ptr<Callback> callback;

	bool operator==(const Listener& other) const
	{
		return callback != NULL ? callback == other.callback
		                        : other.callback == NULL && messenger == other.messenger;
	}
};

struct Watch {
	Listener listener;
	uint32 flags;
};

// A watched node. Files and links are held open (O_PATH): the kernel then
// says where they went and whether they lost their last name. Folders are
// not, or removing one would not be reported until it was let go: a folder
// that moved is looked for again.
struct Node {
	node_ref ref;
	int wd = -1;
	int fd = -1;
	bool directory = false;
	std::string path;
	node_ref parent;
	struct stat st;
	std::string attributes; // names and values of its extended attributes
	bool haveEntries = false;
	bool gone = false;                    // its removal was told
	std::map<std::string, ino_t> entries; // a watched folder's, name to node
	std::vector<Watch> watches;

	uint32 Flags() const
	{
		uint32 flags = 0;
		for (const Watch& watch : watches)
			flags |= watch.flags;
		return flags;
	}
};

struct Delivery {
	Listener listener;
	BMessage message;
};

std::string parent_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return "/";
	return path.substr(0, slash);
}

std::string leaf_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::string& directory, const std::string& name)
{
	return directory == "/" ? "/" + name : directory + "/" + name;
}

bool same_node(const struct stat& st, const node_ref& ref)
{
	return st.st_dev == ref.device && st.st_ino == ref.node;
}

// Names and values of a node's extended attributes, to tell an attribute's
// change from a change of its stat: the kernel reports both alike.
std::string attributes_of(const std::string& path)
{
	std::string result;
	std::vector<char> names(4096);
	ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
	if (length < 0 && errno == ERANGE) {
		length = llistxattr(path.c_str(), NULL, 0);
		if (length > 0) {
			names.resize((size_t)length);
			length = llistxattr(path.c_str(), names.data(), names.size());
		}
	}
	if (length <= 0)
		return result;
	std::vector<char> value;
	for (ssize_t at = 0; at < length; at += (ssize_t)strlen(names.data() + at) + 1) {
		const char* name = names.data() + at;
		result += name;
		result += '=';
		const ssize_t size = lgetxattr(path.c_str(), name, NULL, 0);
		if (size > 0) {
			value.resize((size_t)size);
			const ssize_t got = lgetxattr(path.c_str(), name, value.data(), value.size());
			if (got > 0)
				result.append(value.data(), (size_t)got);
		}
		result += '\0';
	}
	return result;
}

// What the stat of a node shows a program: a change of these is a
// B_STAT_CHANGED. The change time alone moves with the attributes too.
bool stat_differs(const struct stat& a, const struct stat& b)
{
	return a.st_mode != b.st_mode || a.st_uid != b.st_uid || a.st_gid != b.st_gid ||
	       a.st_size != b.st_size || a.st_nlink != b.st_nlink ||
	       a.st_mtim.tv_sec != b.st_mtim.tv_sec || a.st_mtim.tv_nsec != b.st_mtim.tv_nsec ||
	       a.st_atim.tv_sec != b.st_atim.tv_sec || a.st_atim.tv_nsec != b.st_atim.tv_nsec;
}

// The file systems mounted now, by device, from the mount table the
// descriptor reads.
std::map<dev_t, MountInfo> read_mounts(int fd)
{
	std::map<dev_t, MountInfo> mounts;
	std::string text;
	char buffer[8192];
	if (lseek(fd, 0, SEEK_SET) != 0)
		return mounts;
	ssize_t got;
	while ((got = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, (size_t)got);
	for (MountInfo& mount : parse_mount_table(text.data(), text.size()))
		mounts[mount.device] = mount;
	return mounts;
}

// Whether the last move out of a folder in events has no move in after it.
bool unpaired_move_at_end(const std::vector<inotify_event*>& events)
{
	for (size_t i = events.size(); i-- > 0;) {
		if ((events[i]->mask & IN_MOVED_FROM) == 0)
			continue;
		for (size_t j = i + 1; j < events.size(); j++) {
			if ((events[j]->mask & IN_MOVED_TO) != 0 && events[j]->cookie == events[i]->cookie)
				return false;
		}
		return true;
	}
	return false;
}

class Monitor {
public:
	static Monitor& Default()
	{
		// Never destroyed: the thread reads it until the process ends.
		static Monitor* sMonitor = new Monitor;
		return *sMonitor;
	}

	status_t Add(const node_ref* ref, uint32 flags, const Listener& listener);
	status_t RemoveAll(const Listener& listener);
	status_t RemoveMounts(const Listener& listener);

private:
	Monitor() { pthread_atfork(NULL, NULL, &Monitor::_ResetInChild); }

	status_t _Start();
	status_t _Stop(const node_ref& ref, const Listener& listener);
	status_t _Update(Node* node);
	void _Drop(Node* node);
	Node* _Find(const node_ref& ref);
	Node* _FindByWd(int wd);
	bool _Refresh(Node* node);
	void _Scan(Node* node);
	bool _Locate(Node* node, std::string* path);
	void _Run();
	void _Process(const std::vector<inotify_event*>& events, std::vector<Delivery>* deliveries);
	void _ProcessMounts(std::vector<Delivery>* deliveries);
	void _Send(std::vector<Delivery>* deliveries, const std::vector<Listener>& to,
	           const BMessage& message);
	void _Moved(Node* node, const std::string& newPath, std::vector<Listener>* to);
	static void _ResetInChild();

	std::mutex fLock;
	int fInotify = -1;
	int fWake = -1;
	int fMountInfo = -1;
	bool fRunning = false;
	std::map<int, std::unique_ptr<Node>> fNodes; // by watch descriptor
	std::vector<Listener> fMountListeners;
	std::map<dev_t, MountInfo> fMounts;
};

status_t Monitor::_Start()
{
	if (fRunning)
		return B_OK;
	if (fInotify < 0) {
		fInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if (fInotify < 0)
			return status_for_errno(errno);
	}
	if (fWake < 0) {
		fWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
		if (fWake < 0)
			return status_for_errno(errno);
	}
	try {
		std::thread([this]() { _Run(); }).detach();
	} catch (...) {
		return B_NO_MORE_THREADS;
	}
	fRunning = true;
	return B_OK;
}

void Monitor::_ResetInChild()
{
	// The child has the descriptors but not the thread: it starts afresh.
	Monitor& monitor = Default();
	new (&monitor.fLock) std::mutex;
	for (auto& entry : monitor.fNodes) {
		if (entry.second->fd >= 0)
			close(entry.second->fd);
	}
	monitor.fNodes.clear();
	monitor.fMountListeners.clear();
	monitor.fMounts.clear();
	for (int* fd : {&monitor.fInotify, &monitor.fWake, &monitor.fMountInfo}) {
		if (*fd >= 0)
			close(*fd);
		*fd = -1;
	}
	monitor.fRunning = false;
}

Node* Monitor::_Find(const node_ref& ref)
{
	for (auto& entry : fNodes) {
		if (entry.second->ref == ref)
			return entry.second.get();
	}
	return NULL;
}

Node* Monitor::_FindByWd(int wd)
{
	auto found = fNodes.find(wd);
	return found != fNodes.end() ? found->second.get() : NULL;
}

// The node's present path: a file's from its descriptor, a folder's from
// where it was, else looked for.
bool Monitor::_Locate(Node* node, std::string* path)
{
	struct stat st;
	if (node->fd >= 0) {
		char link[64];
		char target[PATH_MAX];
		snprintf(link, sizeof(link), "/proc/self/fd/%d", node->fd);
		const ssize_t length = readlink(link, target, sizeof(target) - 1);
		if (length <= 0)
			return false;
		target[length] = '\0';
		if (lstat(target, &st) != 0 || !same_node(st, node->ref))
			return false;
		*path = target;
		return true;
	}
	if (lstat(node->path.c_str(), &st) == 0 && same_node(st, node->ref)) {
		*path = node->path;
		return true;
	}
	// Renamed in its folder, or moved to another folder this process knows.
	std::string parentPath;
	std::vector<std::string> folders;
	if (path_for_ref(entry_ref(node->parent.device, node->parent.node, "."), &parentPath) == B_OK)
		folders.push_back(parentPath);
	folders.push_back(parent_of(node->path));
	for (auto& entry : fNodes) {
		if (entry.second->directory)
			folders.push_back(entry.second->path);
	}
	for (const std::string& folder : folders) {
		DIR* dir = opendir(folder.c_str());
		if (dir == NULL)
			continue;
		std::string found;
		while (struct dirent* entry = readdir(dir)) {
			if (entry->d_ino == node->ref.node && strcmp(entry->d_name, ".") != 0 &&
			    strcmp(entry->d_name, "..") != 0) {
				found = join(folder, entry->d_name);
				break;
			}
		}
		closedir(dir);
		if (!found.empty() && lstat(found.c_str(), &st) == 0 && same_node(st, node->ref)) {
			*path = found;
			return true;
		}
	}
	return false;
}

// Where the node is now; false when it is nowhere to be found.
bool Monitor::_Refresh(Node* node)
{
	std::string path;
	if (!_Locate(node, &path))
		return false;
	node->path = path;
	struct stat parent;
	const std::string parentPath = parent_of(path);
	if (lstat(parentPath.c_str(), &parent) == 0) {
		node->parent = node_ref(parent.st_dev, parent.st_ino);
		remember_directory(parent.st_dev, parent.st_ino, parentPath);
	}
	if (node->directory)
		remember_directory(node->ref.device, node->ref.node, path);
	return true;
}

void Monitor::_Scan(Node* node)
{
	node->entries.clear();
	DIR* dir = opendir(node->path.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			node->entries[entry->d_name] = entry->d_ino;
	}
	closedir(dir);
	node->haveEntries = true;
}

// Asks the kernel for what the node's watches need.
status_t Monitor::_Update(Node* node)
{
	const uint32 flags = node->Flags();
	uint32 mask = IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW;
	if ((flags & (B_WATCH_NAME | B_WATCH_STAT | B_WATCH_ATTR)) != 0)
		mask |= IN_ATTRIB;
	if ((flags & B_WATCH_STAT) != 0)
		mask |= IN_MODIFY;
	if (node->directory && (flags & (B_WATCH_DIRECTORY | kWatchEntries)) != 0)
		mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
	if (node->directory && (flags & kWatchEntries) != 0)
		mask |= IN_ATTRIB | IN_MODIFY;
	// A folder asked for again may have moved since its last event.
	struct stat st;
	if (node->fd < 0 && (lstat(node->path.c_str(), &st) != 0 || !same_node(st, node->ref)) &&
	    !_Refresh(node))
		return B_ENTRY_NOT_FOUND;
	char link[64];
	const char* path = node->path.c_str();
	if (node->fd >= 0) {
		// The descriptor's link leads to the node itself, wherever it is now.
		snprintf(link, sizeof(link), "/proc/self/fd/%d", node->fd);
		path = link;
		mask &= ~(uint32)IN_DONT_FOLLOW;
	}
	const int wd = inotify_add_watch(fInotify, path, mask);
	if (wd < 0)
		return status_for_errno(errno);
	if (node->wd >= 0 && wd != node->wd) {
		inotify_rm_watch(fInotify, wd);
		return B_ERROR;
	}
	node->wd = wd;
	if ((flags & (B_WATCH_DIRECTORY | kWatchEntries)) != 0 && node->directory && !node->haveEntries)
		_Scan(node);
	return B_OK;
}

void Monitor::_Drop(Node* node)
{
	inotify_rm_watch(fInotify, node->wd);
	if (node->fd >= 0)
		close(node->fd);
	fNodes.erase(node->wd);
}

status_t Monitor::Add(const node_ref* ref, uint32 flags, const Listener& listener)
{
	std::lock_guard<std::mutex> guard(fLock);
	status_t status = _Start();
	if (status != B_OK)
		return status;

	if ((flags & B_WATCH_MOUNT) != 0) {
		if (fMountInfo < 0) {
			fMountInfo = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
			if (fMountInfo < 0)
				return status_for_errno(errno);
			fMounts = read_mounts(fMountInfo);
		}
		if (std::find(fMountListeners.begin(), fMountListeners.end(), listener) ==
		    fMountListeners.end())
			fMountListeners.push_back(listener);
		const uint64 one = 1;
		if (write(fWake, &one, sizeof(one)) < 0) {
			// The thread looks at mountinfo at its next wake-up anyway.
		}
		flags &= ~(uint32)B_WATCH_MOUNT;
		if (flags == 0 && ref == NULL)
			return B_OK;
	}
	if (ref == NULL)
		return B_BAD_VALUE;
	if (flags == B_STOP_WATCHING)
		return _Stop(*ref, listener);
	flags &= (uint32)B_WATCH_ALL | (uint32)kWatchEntries;

	Node* node = _Find(*ref);
	if (node == NULL) {
		std::string path;
		status = path_for_node(*ref, &path);
		if (status != B_OK)
			return status;
		std::unique_ptr<Node> made(new Node);
		made->ref = *ref;
		made->path = path;
		if (lstat(path.c_str(), &made->st) != 0)
			return status_for_errno(errno);
		made->directory = S_ISDIR(made->st.st_mode);
		if (!made->directory) {
			made->fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
			if (made->fd < 0)
				return status_for_errno(errno);
		}
		made->attributes = attributes_of(path);
		made->watches.push_back(Watch{listener, flags});
		if (!_Refresh(made.get())) {
			if (made->fd >= 0)
				close(made->fd);
			return B_ENTRY_NOT_FOUND;
		}
		status = _Update(made.get());
		if (status != B_OK) {
			if (made->fd >= 0)
				close(made->fd);
			return status;
		}
		const int wd = made->wd;
		fNodes[wd] = std::move(made);
		return B_OK;
	}
	bool found = false;
	for (Watch& watch : node->watches) {
		if (watch.listener == listener) {
			watch.flags |= flags;
			found = true;
		}
	}
	if (!found)
		node->watches.push_back(Watch{listener, flags});
	return _Update(node);
}

status_t Monitor::_Stop(const node_ref& ref, const Listener& listener)
{
	Node* node = _Find(ref);
	if (node == NULL)
		return B_BAD_VALUE;
	const size_t before = node->watches.size();
	node->watches.erase(std::remove_if(node->watches.begin(), node->watches.end(),
	                                   [&](const Watch& w) { return w.listener == listener; }),
	                    node->watches.end());
	if (node->watches.size() == before)
		return B_BAD_VALUE;
	if (node->watches.empty()) {
		_Drop(node);
		return B_OK;
	}
	return _Update(node);
}

status_t Monitor::RemoveMounts(const Listener& listener)
{
	std::lock_guard<std::mutex> guard(fLock);
	const auto end = std::remove(fMountListeners.begin(), fMountListeners.end(), listener);
	if (end == fMountListeners.end())
		return B_BAD_VALUE;
	fMountListeners.erase(end, fMountListeners.end());
	return B_OK;
}

status_t Monitor::RemoveAll(const Listener& listener)
{
	RemoveMounts(listener);
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<node_ref> refs;
	for (auto& entry : fNodes) {
		for (const Watch& watch : entry.second->watches) {
			if (watch.listener == listener)
				refs.push_back(entry.second->ref);
		}
	}
	for (const node_ref& ref : refs)
		_Stop(ref, listener);
	return B_OK;
}

void Monitor::_Send(std::vector<Delivery>* deliveries, const std::vector<Listener>& to,
                    const BMessage& message)
{
	std::vector<Listener> once;
	for (const Listener& listener : to) {
		if (std::find(once.begin(), once.end(), listener) == once.end())
			once.push_back(listener);
	}
	for (const Listener& listener : once)
		deliveries->push_back(Delivery{listener, message});
}

void add_listeners(const Node* node, uint32 flags, std::vector<Listener>* to)
{
	if (node == NULL)
		return;
	for (const Watch& watch : node->watches) {
		if ((watch.flags & flags) != 0)
			to->push_back(watch.listener);
	}
}

BMessage monitor_message(int32 opcode, dev_t device, ino_t node)
{
	BMessage message(B_NODE_MONITOR);
	message.AddInt32("opcode", opcode);
	message.AddInt32("device", (int32)device);
	message.AddInt64("node", (int64)node);
	return message;
}

// A watched node found somewhere new: its watchers of the name hear of it.
void Monitor::_Moved(Node* node, const std::string& newPath, std::vector<Listener>* to)
{
	node->path = newPath;
	_Refresh(node);
	add_listeners(node, B_WATCH_NAME, to);
}

void Monitor::_Process(const std::vector<inotify_event*>& events, std::vector<Delivery>* deliveries)
{
	// Nodes whose move or removal one event of this batch already told.
	std::set<ino_t> moved;
	std::set<ino_t> statSent;
	std::vector<bool> used(events.size(), false);

	for (size_t i = 0; i < events.size(); i++) {
		if (used[i])
			continue;
		const inotify_event* event = events[i];
		Node* node = _FindByWd(event->wd);
		if (node == NULL)
			continue;
		const dev_t device = node->ref.device;

		if ((event->mask & IN_IGNORED) != 0) {
			// The kernel let the watch go (the node is gone).
			if (node->fd >= 0)
				close(node->fd);
			fNodes.erase(event->wd);
			continue;
		}

		if (event->len > 0 && event->name[0] != '\0') {
			const std::string name = event->name;
			const std::string entryPath = join(node->path, name);
			// An entry made in the folder, or moved in from one this team does
			// not watch. One gone already: neither its coming nor its going is
			// told.
			auto cameIn = [&]() {
				struct stat st;
				if (lstat(entryPath.c_str(), &st) != 0)
					return;
				node->entries[name] = st.st_ino;
				remember_directory(device, node->ref.node, node->path);
				BMessage message = monitor_message(B_ENTRY_CREATED, device, st.st_ino);
				message.AddInt64("directory", (int64)node->ref.node);
				message.AddString("name", name.c_str());
				std::vector<Listener> to;
				add_listeners(node, B_WATCH_DIRECTORY | kWatchEntries, &to);
				_Send(deliveries, to, message);
			};
			if ((event->mask & IN_CREATE) != 0) {
				cameIn();
			} else if ((event->mask & IN_DELETE) != 0) {
				auto found = node->entries.find(name);
				if (found == node->entries.end())
					continue;
				const ino_t gone = found->second;
				node->entries.erase(found);
				BMessage message = monitor_message(B_ENTRY_REMOVED, device, gone);
				message.AddInt64("directory", (int64)node->ref.node);
				std::vector<Listener> to;
				add_listeners(node, B_WATCH_DIRECTORY | kWatchEntries, &to);
				Node* goneNode = _Find(node_ref(device, gone));
				if (goneNode != NULL && !goneNode->gone) {
					goneNode->gone = true;
					add_listeners(goneNode, B_WATCH_NAME, &to);
				}
				_Send(deliveries, to, message);
			} else if ((event->mask & IN_MOVED_FROM) != 0) {
				auto found = node->entries.find(name);
				const bool known = found != node->entries.end();
				const ino_t ino = known ? found->second : 0;
				if (known)
					node->entries.erase(found);
				// Its other half, in a folder this team watches.
				Node* toNode = NULL;
				std::string toName;
				for (size_t j = i + 1; j < events.size(); j++) {
					if (!used[j] && (events[j]->mask & IN_MOVED_TO) != 0 &&
					    events[j]->cookie == event->cookie) {
						used[j] = true;
						toNode = _FindByWd(events[j]->wd);
						toName = events[j]->name;
						break;
					}
				}
				Node* movedNode = known ? _Find(node_ref(device, ino)) : NULL;
				std::string newPath;
				if (toNode != NULL) {
					newPath = join(toNode->path, toName);
				} else if (movedNode != NULL && _Locate(movedNode, &newPath)) {
					toName = leaf_of(newPath);
				}
				struct stat st;
				ino_t movedIno = ino;
				if (!newPath.empty() && lstat(newPath.c_str(), &st) == 0)
					movedIno = st.st_ino;
				struct stat toDir;
				if (newPath.empty() || lstat(parent_of(newPath).c_str(), &toDir) != 0) {
					// Gone where this team cannot see: it left the folder.
					if (!known)
						continue;
					BMessage message = monitor_message(B_ENTRY_REMOVED, device, ino);
					message.AddInt64("directory", (int64)node->ref.node);
					std::vector<Listener> to;
					add_listeners(node, B_WATCH_DIRECTORY | kWatchEntries, &to);
					_Send(deliveries, to, message);
					continue;
				}
				if (toNode != NULL)
					toNode->entries[toName] = movedIno;
				remember_directory(toDir.st_dev, toDir.st_ino, parent_of(newPath));
				remember_directory(device, node->ref.node, node->path);
				BMessage message = monitor_message(B_ENTRY_MOVED, device, movedIno);
				message.AddInt64("from directory", (int64)node->ref.node);
				message.AddInt64("to directory", (int64)toDir.st_ino);
				message.AddString("name", toName.c_str());
				std::vector<Listener> to;
				add_listeners(node, B_WATCH_DIRECTORY | kWatchEntries, &to);
				add_listeners(toNode, B_WATCH_DIRECTORY | kWatchEntries, &to);
				if (movedNode == NULL)
					movedNode = _Find(node_ref(device, movedIno));
				if (movedNode != NULL) {
					moved.insert(movedNode->ref.node);
					_Moved(movedNode, newPath, &to);
				}
				_Send(deliveries, to, message);
			} else if ((event->mask & IN_MOVED_TO) != 0) {
				// From a folder this team does not watch: it came in.
				cameIn();
			} else if ((event->mask & (IN_ATTRIB | IN_MODIFY)) != 0) {
				// An entry's own change, for the layer's watchers of entries.
				auto found = node->entries.find(name);
				if (found == node->entries.end())
					continue;
				BMessage message = monitor_message(B_STAT_CHANGED, device, found->second);
				message.AddInt64("directory", (int64)node->ref.node);
				message.AddString("name", name.c_str());
				std::vector<Listener> to;
				add_listeners(node, kWatchEntries, &to);
				_Send(deliveries, to, message);
			}
			continue;
		}

		// The node's own events.
		const ino_t ino = node->ref.node;
		// Its last name gone: its watchers of the name hear it once.
		auto removed = [&]() {
			if (node->gone)
				return;
			node->gone = true;
			BMessage message = monitor_message(B_ENTRY_REMOVED, device, ino);
			message.AddInt64("directory", (int64)node->parent.node);
			std::vector<Listener> to;
			add_listeners(node, B_WATCH_NAME, &to);
			_Send(deliveries, to, message);
		};
		if ((event->mask & IN_MOVE_SELF) != 0) {
			const node_ref from = node->parent;
			if (moved.count(ino) != 0 || !_Refresh(node))
				continue;
			moved.insert(ino);
			BMessage message = monitor_message(B_ENTRY_MOVED, device, ino);
			message.AddInt64("from directory", (int64)from.node);
			message.AddInt64("to directory", (int64)node->parent.node);
			message.AddString("name", leaf_of(node->path).c_str());
			std::vector<Listener> to;
			add_listeners(node, B_WATCH_NAME, &to);
			_Send(deliveries, to, message);
		} else if ((event->mask & IN_DELETE_SELF) != 0) {
			removed();
		} else if ((event->mask & (IN_ATTRIB | IN_MODIFY)) != 0) {
			struct stat st;
			const bool present =
			    node->fd >= 0 ? fstat(node->fd, &st) == 0 : lstat(node->path.c_str(), &st) == 0;
			if (!present || st.st_nlink == 0) {
				// A file that lost its last name: it is removed.
				removed();
				// Let go of it, so that the kernel can drop it and its watch.
				if (node->fd >= 0) {
					close(node->fd);
					node->fd = -1;
				}
				continue;
			}
			const bool statChanged = stat_differs(st, node->st) || (event->mask & IN_MODIFY) != 0;
			node->st = st;
			if (statChanged && statSent.insert(ino).second) {
				std::vector<Listener> to;
				add_listeners(node, B_WATCH_STAT, &to);
				_Send(deliveries, to, monitor_message(B_STAT_CHANGED, device, ino));
			}
			if ((event->mask & IN_ATTRIB) != 0) {
				std::string path;
				if (_Locate(node, &path)) {
					const std::string attributes = attributes_of(path);
					if (attributes != node->attributes) {
						node->attributes = attributes;
						std::vector<Listener> to;
						add_listeners(node, B_WATCH_ATTR, &to);
						_Send(deliveries, to, monitor_message(B_ATTR_CHANGED, device, ino));
					}
				}
			}
		}
	}
}

void Monitor::_ProcessMounts(std::vector<Delivery>* deliveries)
{
	if (fMountInfo < 0)
		return;
	std::map<dev_t, MountInfo> now = read_mounts(fMountInfo);
	for (auto& entry : now) {
		if (fMounts.count(entry.first) != 0)
			continue;
		const MountInfo& mount = entry.second;
		BMessage message(B_NODE_MONITOR);
		message.AddInt32("opcode", B_DEVICE_MOUNTED);
		message.AddInt32("new device", (int32)mount.device);
		// The folder it covers, as the folder holding it lists it.
		const std::string folder = parent_of(mount.mountPoint);
		const std::string leaf = leaf_of(mount.mountPoint);
		struct stat parent;
		dev_t parentDevice = mount.device;
		if (mount.mountPoint != "/" && stat(folder.c_str(), &parent) == 0)
			parentDevice = parent.st_dev;
		ino_t covered = 0;
		if (DIR* dir = mount.mountPoint != "/" ? opendir(folder.c_str()) : NULL) {
			while (struct dirent* item = readdir(dir)) {
				if (leaf == item->d_name) {
					covered = item->d_ino;
					break;
				}
			}
			closedir(dir);
		}
		message.AddInt32("device", (int32)parentDevice);
		message.AddInt64("directory", (int64)covered);
		_Send(deliveries, fMountListeners, message);
	}
	for (auto& entry : fMounts) {
		if (now.count(entry.first) != 0)
			continue;
		BMessage message(B_NODE_MONITOR);
		message.AddInt32("opcode", B_DEVICE_UNMOUNTED);
		message.AddInt32("device", (int32)entry.second.device);
		_Send(deliveries, fMountListeners, message);
	}
	fMounts.swap(now);
}

void Monitor::_Run()
{
	std::vector<char> buffer(64 * 1024);
	for (;;) {
		int inotifyFd, wakeFd, mountFd;
		{
			std::lock_guard<std::mutex> guard(fLock);
			inotifyFd = fInotify;
			wakeFd = fWake;
			mountFd = fMountInfo;
		}
		struct pollfd fds[3] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}, {mountFd, POLLPRI, 0}};
		const int count = poll(fds, mountFd >= 0 ? 3 : 2, -1);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if ((fds[1].revents & POLLIN) != 0) {
			uint64 value;
			if (read(wakeFd, &value, sizeof(value)) < 0) {
				// Nothing to clear.
			}
		}
		std::vector<Delivery> deliveries;
		if ((fds[0].revents & POLLIN) != 0) {
			std::string bytes;
			auto drain = [&]() {
				for (;;) {
					const ssize_t got = read(inotifyFd, buffer.data(), buffer.size());
					if (got <= 0)
						break;
					bytes.append(buffer.data(), (size_t)got);
				}
			};
			drain();
			std::vector<inotify_event*> events;
			for (int tries = 0;; tries++) {
				events.clear();
				for (size_t at = 0; at + sizeof(inotify_event) <= bytes.size();) {
					inotify_event* event = (inotify_event*)&bytes[at];
					events.push_back(event);
					at += sizeof(inotify_event) + event->len;
				}
				// The kernel queues a move's second half just after its first;
				// a read that came between them waits a moment for it.
				if (tries >= 3 || !unpaired_move_at_end(events))
					break;
				struct pollfd more = {inotifyFd, POLLIN, 0};
				if (poll(&more, 1, 5) <= 0)
					break;
				drain();
			}
			std::lock_guard<std::mutex> guard(fLock);
			_Process(events, &deliveries);
		}
		if (mountFd >= 0 && (fds[2].revents & (POLLPRI | POLLERR)) != 0) {
			std::lock_guard<std::mutex> guard(fLock);
			_ProcessMounts(&deliveries);
		}
		// Sent with no lock held: a callback may watch more, a slow target
		// holds up only its own messages for a moment.
		for (Delivery& delivery : deliveries) {
			if (delivery.listener.callback != NULL)
				(*delivery.listener.callback)(&delivery.message);
			else
				delivery.listener.messenger.SendMessage(&delivery.message, (BHandler*)NULL,
				                                        1000000);
		}
	}
}

} // namespace

status_t add(const node_ref* node, uint32 flags, const BMessenger& target)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	return Monitor::Default().Add(node, flags, Listener{target, NULL});
}

status_t add(const node_ref* node, uint32 flags, const std::shared_ptr<Callback>& callback)
{
	if (callback == NULL)
		return B_BAD_VALUE;
	return Monitor::Default().Add(node, flags, Listener{BMessenger(), callback});
}

status_t remove_all(const BMessenger& target)
{
	return Monitor::Default().RemoveAll(Listener{target, NULL});
}

status_t remove_mounts(const BMessenger& target)
{
	return Monitor::Default().RemoveMounts(Listener{target, NULL});
}

status_t remove_all(const std::shared_ptr<Callback>& callback)
{
	if (callback == NULL)
		return B_BAD_VALUE;
	return Monitor::Default().RemoveAll(Listener{BMessenger(), callback});
}

status_t path_for_node(const node_ref& node, std::string* path)
{
	struct stat st;
	// A folder this process named.
	std::string found;
	if (path_for_ref(entry_ref(node.device, node.node, "."), &found) == B_OK) {
		*path = found;
		return B_OK;
	}
	// A node this process has open.
	if (DIR* fds = opendir("/proc/self/fd")) {
		while (struct dirent* entry = readdir(fds)) {
			const std::string link = std::string("/proc/self/fd/") + entry->d_name;
			char target[PATH_MAX];
			const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
			if (length <= 0 || target[0] != '/')
				continue;
			target[length] = '\0';
			if (lstat(target, &st) == 0 && same_node(st, node)) {
				found = target;
				break;
			}
		}
		closedir(fds);
		if (!found.empty()) {
			*path = found;
			return B_OK;
		}
	}
	// An entry of a folder this process named.
	for (const std::string& folder : remembered_directories(node.device)) {
		DIR* dir = opendir(folder.c_str());
		if (dir == NULL)
			continue;
		while (struct dirent* entry = readdir(dir)) {
			if (entry->d_ino == node.node && strcmp(entry->d_name, "..") != 0) {
				found = strcmp(entry->d_name, ".") == 0 ? folder : join(folder, entry->d_name);
				break;
			}
		}
		closedir(dir);
		if (!found.empty() && lstat(found.c_str(), &st) == 0 && same_node(st, node)) {
			*path = found;
			return B_OK;
		}
		found.clear();
	}
	return B_ENTRY_NOT_FOUND;
}

} // namespace NodeWatcher
} // namespace BPrivate
