#ifndef _LOOPER_PRIVATE_H
#define _LOOPER_PRIVATE_H

#include <Looper.h>
#include <MessageQueue.h>

#include "app/private/LooperList.h"
#include "app/private/Port.h"

#include <memory>
#include <vector>

struct BLooper::Data {
	std::shared_ptr<BPrivate::Port> port;
	// What the loop took from the port and has not handled yet.
	BMessageQueue queue;
	std::shared_ptr<BPrivate::LooperLock> lock;
	std::vector<BHandler*> handlers;
	BHandler* preferred = NULL;
	BMessage* current = NULL;
	BList* commonFilters = NULL;
	thread_id thread = -1;
	bool runCalled = false;
	bool terminating = false;
	// A BApplication outlives its loop: main destroys it after Run().
	bool deleteOnQuit = true;
	int32 priority = 10;
	int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY;
};

class BLooper::Private {
public:
	explicit Private(const BLooper* looper) : fLooper(looper) {}

	port_id PortId() const;
	std::shared_ptr<BPrivate::Port> GetPort() const;
	std::shared_ptr<BPrivate::LooperLock> Lock() const;
	bool WasRunCalled() const;
	bool IsTerminating() const;

private:
	const BLooper* fLooper;
};

#endif // _LOOPER_PRIVATE_H
