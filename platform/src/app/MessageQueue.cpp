#include <MessageQueue.h>

#include <Message.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_set>

struct BMessageQueue::Data {
	mutable std::recursive_mutex lock;
	std::deque<BMessage*> messages;
	// The same messages, to tell at once whether one is queued.
	std::unordered_set<BMessage*> queued;
};

BMessageQueue::BMessageQueue() : fData(new Data) {}

BMessageQueue::~BMessageQueue()
{
	std::deque<BMessage*> messages;
	{
		std::lock_guard<std::recursive_mutex> guard(fData->lock);
		messages.swap(fData->messages);
		fData->queued.clear();
	}
	// Outside the lock: destroying a message may answer its sender.
	for (BMessage* message : messages)
		delete message;
	delete fData;
}

void BMessageQueue::AddMessage(BMessage* message)
{
	if (message == NULL)
		return;
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	// A message queued once is not queued again: it would be handed out,
	// and deleted, twice.
	if (std::find(fData->messages.begin(), fData->messages.end(), message) != fData->messages.end())
		return;
	fData->messages.push_back(message);
}

void BMessageQueue::RemoveMessage(BMessage* message)
{
	if (message == NULL)
		return;
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	auto found = std::find(fData->messages.begin(), fData->messages.end(), message);
	if (found != fData->messages.end()) {
		fData->messages.erase(found);
		fData->queued.erase(message);
	}
}

int32 BMessageQueue::CountMessages() const
{
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	return (int32)fData->messages.size();
}

bool BMessageQueue::IsEmpty() const
{
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	return fData->messages.empty();
}

BMessage* BMessageQueue::FindMessage(int32 index) const
{
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	if (index < 0 || (size_t)index >= fData->messages.size())
		return NULL;
	return fData->messages[index];
}

BMessage* BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	if (index < 0)
		return NULL;
	for (BMessage* message : fData->messages) {
		if (message->what == what && index-- == 0)
			return message;
	}
	return NULL;
}

bool BMessageQueue::Lock()
{
	fData->lock.lock();
	return true;
}

void BMessageQueue::Unlock()
{
	fData->lock.unlock();
}

BMessage* BMessageQueue::NextMessage()
{
	std::lock_guard<std::recursive_mutex> guard(fData->lock);
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	fData->queued.erase(message);
	return message;
}
