#include <NodeMonitor.h>

#include <Handler.h>
#include <Looper.h>

#include "storage/private/NodeWatcher.h"

status_t watch_node(const node_ref* node, uint32 flags, BMessenger target)
{
	return BPrivate::NodeWatcher::add(node, flags, target);
}

status_t watch_node(const node_ref* node, uint32 flags, const BHandler* handler,
                    const BLooper* looper)
{
	status_t status = B_OK;
	BMessenger target(handler, looper, &status);
	if (status != B_OK)
		return status;
	return BPrivate::NodeWatcher::add(node, flags, target);
}

status_t stop_watching(BMessenger target)
{
	return BPrivate::NodeWatcher::remove_all(target);
}

status_t stop_watching(const BHandler* handler, const BLooper* looper)
{
	status_t status = B_OK;
	BMessenger target(handler, looper, &status);
	if (status != B_OK)
		return status;
	return BPrivate::NodeWatcher::remove_all(target);
}
