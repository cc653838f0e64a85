#ifndef _OBSERVER_LIST_H
#define _OBSERVER_LIST_H

#include <Messenger.h>

#include <mutex>
#include <set>
#include <vector>

class BHandler;
class BMessage;

namespace BPrivate {

// The requests a notifier gets from an observer that names itself by messenger
// (in kObserverField, the what code in B_OBSERVE_WHAT_CHANGE).
const uint32 kStartObserving = '_OBS';
const uint32 kStopObserving = '_OBP';
const char kObserverField[] = "be:observe_target";

// The observers of one notifier, each with the what codes it watches (or all
// of them). An observer is a messenger, or the token of a handler that had no
// looper yet when it was registered. Thread-safe.
class ObserverList {
public:
	status_t Add(const BMessenger& observer, uint32 what);
	status_t Add(BHandler* observer, uint32 what);
	// B_OBSERVER_OBSERVE_ALL stops every notice to the observer.
	status_t Remove(const BMessenger& observer, uint32 what);
	status_t Remove(BHandler* observer, uint32 what);
	bool IsEmpty() const;

	// One notice to each observer of what; observers that are gone are
	// dropped.
	void Send(uint32 what, const BMessage* notice);

private:
	struct Entry {
		BMessenger messenger;
		int32 token = -1; // a handler still without a looper
		std::set<uint32> whats;
		bool all = false;
	};

	status_t _Add(const Entry& observer, uint32 what);
	status_t _Remove(const Entry& observer, uint32 what);
	static bool _Same(const Entry& a, const Entry& b);

	mutable std::mutex fLock;
	std::vector<Entry> fEntries;
};

} // namespace BPrivate

#endif // _OBSERVER_LIST_H
