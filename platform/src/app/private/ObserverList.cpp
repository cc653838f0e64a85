#include "app/private/ObserverList.h"

#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "app/private/HandlerPrivate.h"
#include "app/private/TokenSpace.h"

#include <algorithm>

namespace BPrivate {

bool ObserverList::_Same(const Entry& a, const Entry& b)
{
	if (a.token >= 0 || b.token >= 0)
		return a.token == b.token;
	return a.messenger == b.messenger;
}

status_t ObserverList::_Add(const Entry& observer, uint32 what)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = std::find_if(fEntries.begin(), fEntries.end(),
	                          [&](const Entry& e) { return _Same(e, observer); });
	if (found == fEntries.end())
		found = fEntries.insert(fEntries.end(), observer);
	if (what == B_OBSERVER_OBSERVE_ALL)
		found->all = true;
	else
		found->whats.insert(what);
	return B_OK;
}

status_t ObserverList::_Remove(const Entry& observer, uint32 what)
{
	std::lock_guard<std::mutex> guard(fLock);
	auto found = std::find_if(fEntries.begin(), fEntries.end(),
	                          [&](const Entry& e) { return _Same(e, observer); });
	if (found == fEntries.end())
		return B_BAD_HANDLER;
	if (what == B_OBSERVER_OBSERVE_ALL) {
		fEntries.erase(found);
		return B_OK;
	}
	if (found->whats.erase(what) == 0)
		return B_BAD_HANDLER;
	if (found->whats.empty() && !found->all)
		fEntries.erase(found);
	return B_OK;
}

status_t ObserverList::Add(const BMessenger& observer, uint32 what)
{
	if (!observer.IsValid())
		return B_BAD_HANDLER;
	Entry entry;
	entry.messenger = observer;
	return _Add(entry, what);
}

status_t ObserverList::Add(BHandler* observer, uint32 what)
{
	if (observer == NULL)
		return B_BAD_HANDLER;
	// A handler that already has a looper is kept as a messenger, which stays
	// safe to use once the handler is deleted.
	Entry entry;
	if (observer->Looper() != NULL)
		entry.messenger = BMessenger(observer);
	else
		entry.token = BHandler::Private(observer).Token();
	return _Add(entry, what);
}

status_t ObserverList::Remove(const BMessenger& observer, uint32 what)
{
	Entry entry;
	entry.messenger = observer;
	return _Remove(entry, what);
}

status_t ObserverList::Remove(BHandler* observer, uint32 what)
{
	if (observer == NULL)
		return B_BAD_HANDLER;
	// Registered before or after it joined its looper: try both forms.
	Entry byToken;
	byToken.token = BHandler::Private(observer).Token();
	status_t status = _Remove(byToken, what);
	if (observer->Looper() != NULL) {
		Entry byMessenger;
		byMessenger.messenger = BMessenger(observer);
		if (_Remove(byMessenger, what) == B_OK)
			status = B_OK;
	}
	return status;
}

bool ObserverList::IsEmpty() const
{
	std::lock_guard<std::mutex> guard(fLock);
	return fEntries.empty();
}

void ObserverList::Send(uint32 what, const BMessage* notice)
{
	BMessage message(B_OBSERVER_NOTICE_CHANGE);
	if (notice != NULL) {
		message = *notice;
		message.what = B_OBSERVER_NOTICE_CHANGE;
		message.AddInt32(B_OBSERVE_ORIGINAL_WHAT, (int32)notice->what);
	}
	message.AddInt32(B_OBSERVE_WHAT_CHANGE, (int32)what);

	std::vector<Entry> targets;
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (Entry& entry : fEntries) {
			if (!entry.all && entry.whats.count(what) == 0)
				continue;
			if (entry.token >= 0) {
				// Sent from the notifier's looper: the observer's pointer is
				// only looked at, to find its messenger once it has a looper.
				BHandler* handler = handler_for_token(entry.token);
				if (handler == NULL || handler->Looper() == NULL)
					continue;
				entry.messenger = BMessenger(handler);
				entry.token = -1;
			}
			targets.push_back(entry);
		}
	}
	for (const Entry& target : targets) {
		BMessage copy(message);
		if (target.messenger.SendMessage(&copy) == B_BAD_PORT_ID)
			_Remove(target, B_OBSERVER_OBSERVE_ALL);
	}
}

} // namespace BPrivate
