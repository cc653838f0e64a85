#ifndef _HANDLER_H
#define _HANDLER_H

#include <Archivable.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;
class BMessageFilter;
class BList;
class BMessenger;

namespace BPrivate {
class ObserverList;
}

#define B_OBSERVE_WHAT_CHANGE "be:observe_change_what"
#define B_OBSERVE_ORIGINAL_WHAT "be:observe_orig_what"
#define B_OBSERVER_OBSERVE_ALL 0xffffffff

class BHandler : public BArchivable {
public:
	BHandler(const char* name = NULL);
	BHandler(BMessage* archive);
	virtual ~BHandler();

	// Archiving: "_name" after what BArchivable adds.
	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;
	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	// Message filters, run before the message is dispatched to this handler;
	// the handler owns them and deletes them with itself.
	virtual void AddFilter(BMessageFilter* filter);
	virtual bool RemoveFilter(BMessageFilter* filter);
	virtual void SetFilterList(BList* filters);
	BList* FilterList();

	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

	// Scripting
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual status_t Perform(perform_code d, void* arg);

	// Observing. The messenger forms ask the notifier at target to notify
	// this handler; the handler forms register observer with this notifier.
	status_t StartWatching(BMessenger target, uint32 what);
	status_t StartWatchingAll(BMessenger target);
	status_t StopWatching(BMessenger target, uint32 what);
	status_t StopWatchingAll(BMessenger target);
	status_t StartWatching(BHandler* observer, uint32 what);
	status_t StartWatchingAll(BHandler* observer);
	status_t StopWatching(BHandler* observer, uint32 what);
	status_t StopWatchingAll(BHandler* observer);
	// Sends every observer of what (and of everything) a B_OBSERVER_NOTICE_CHANGE
	// copy of notice, with B_OBSERVE_WHAT_CHANGE and B_OBSERVE_ORIGINAL_WHAT.
	virtual void SendNotices(uint32 what, const BMessage* notice = NULL);
	bool IsWatched() const;

	class Private;

private:
	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	friend class BLooper;
	friend class Private;

	int32 fToken;
	char* fName;
	BLooper* fLooper;
	BHandler* fNextHandler;
	BList* fFilters;
	BPrivate::ObserverList* fObservers;
};

#endif // _HANDLER_H
