#ifndef _NODE_WATCHER_H
#define _NODE_WATCHER_H

#include <Messenger.h>
#include <Node.h>
#include <SupportDefs.h>

#include <functional>
#include <memory>
#include <string>

class BMessage;

// The node monitor of a team: one inotify instance and one thread reading it
// (and /proc/self/mountinfo for the mount opcodes), started by the first
// watch. Each watch sends its target the B_NODE_MONITOR messages; a watch of
// the layer's own (a live query) gets them through a callback on that
// thread instead.
namespace BPrivate {
namespace NodeWatcher {

// Called on the monitor's thread, with no lock of the monitor held: it may
// add and remove watches.
typedef std::function<void(BMessage* message)> Callback;

// Internal watchers only: a watched folder's entries' own changes too, as
// B_STAT_CHANGED messages that also carry "directory" and "name".
enum { kWatchEntries = 0x10000 };

status_t add(const node_ref* node, uint32 flags, const BMessenger& target);
status_t add(const node_ref* node, uint32 flags, const std::shared_ptr<Callback>& callback);
status_t remove_all(const BMessenger& target);
status_t remove_all(const std::shared_ptr<Callback>& callback);
// Stops telling target of volumes mounted and unmounted, and nothing else.
status_t remove_mounts(const BMessenger& target);

// The present path of a node this process knows of: a directory a ref or
// path named, a node this process has open, or an entry of such a
// directory. B_ENTRY_NOT_FOUND otherwise.
status_t path_for_node(const node_ref& node, std::string* path);

} // namespace NodeWatcher
} // namespace BPrivate

#endif // _NODE_WATCHER_H
