#ifndef _MESSAGE_QUEUE_H
#define _MESSAGE_QUEUE_H

#include <SupportDefs.h>

class BMessage;

// A queue of messages in the order they were added, as a looper keeps the
// messages it has taken from its port and not yet handled. Every call locks
// the queue for its own time; Lock() and Unlock() hold it across several.
class BMessageQueue {
public:
	BMessageQueue();
	// Deletes the messages still in the queue.
	virtual ~BMessageQueue();

	void AddMessage(BMessage* message);
	void RemoveMessage(BMessage* message);

	int32 CountMessages() const;
	bool IsEmpty() const;

	BMessage* FindMessage(int32 index) const;
	BMessage* FindMessage(uint32 what, int32 index = 0) const;

	bool Lock();
	void Unlock();

	// Removes the message at the head and hands it to the caller.
	BMessage* NextMessage();

private:
	BMessageQueue(const BMessageQueue&);
	BMessageQueue& operator=(const BMessageQueue&);

	struct Data;
	Data* fData;
};

#endif // _MESSAGE_QUEUE_H
