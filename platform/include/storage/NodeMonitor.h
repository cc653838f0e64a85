#ifndef _NODE_MONITOR_H
#define _NODE_MONITOR_H

#include <Messenger.h>
#include <Node.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;

// What watch_node() watches; the flags of one node and target add up.
enum {
	B_STOP_WATCHING = 0x0000,
	B_WATCH_NAME = 0x0001,
	B_WATCH_STAT = 0x0002,
	B_WATCH_ATTR = 0x0004,
	B_WATCH_DIRECTORY = 0x0008,
	B_WATCH_ALL = 0x000F,
	B_WATCH_MOUNT = 0x0010
};

// The "opcode" of a B_NODE_MONITOR message (and of a live query's
// B_QUERY_UPDATE, which uses the first two).
#define B_ENTRY_CREATED 1
#define B_ENTRY_REMOVED 2
#define B_ENTRY_MOVED 3
#define B_STAT_CHANGED 4
#define B_ATTR_CHANGED 5
#define B_DEVICE_MOUNTED 6
#define B_DEVICE_UNMOUNTED 7

// Sends target a B_NODE_MONITOR message for each change of node that flags
// ask for. With B_STOP_WATCHING, stops sending target anything about node;
// with B_WATCH_MOUNT (node may then be NULL), about volumes mounted and
// unmounted.
status_t watch_node(const node_ref* node, uint32 flags, BMessenger target);
status_t watch_node(const node_ref* node, uint32 flags, const BHandler* handler,
                    const BLooper* looper = NULL);

// Stops every watch of target.
status_t stop_watching(BMessenger target);
status_t stop_watching(const BHandler* handler, const BLooper* looper = NULL);

#endif // _NODE_MONITOR_H
