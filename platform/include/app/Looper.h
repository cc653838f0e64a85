#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <List.h>
#include <Message.h>
#include <OS.h>

class BMessage;
class BMessageQueue;
class BMessageFilter;
class BList;

#define B_LOOPER_PORT_DEFAULT_CAPACITY 200

class BLooper : public BHandler {
public:
	BLooper(const char* name = NULL, int32 priority = 10 /* B_NORMAL_PRIORITY */,
	        int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// Posting messages
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	BMessage* CurrentMessage() const;
	BMessage* DetachCurrentMessage();
	BMessageQueue* MessageQueue() const;
	bool IsMessageWaiting() const;

	// Message handlers
	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;

	// Filters run on every message the looper dispatches, before the
	// target handler's own; the looper owns them.
	virtual void AddCommonFilter(BMessageFilter* filter);
	virtual bool RemoveCommonFilter(BMessageFilter* filter);
	virtual void SetCommonFilterList(BList* filters);
	BList* CommonFilterList() const;

	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Loop control
	virtual thread_id Run();
	virtual void Quit();
	virtual bool QuitRequested();
	bool Lock();
	void Unlock();
	bool IsLocked() const;
	status_t LockWithTimeout(bigtime_t timeout);
	thread_id Thread() const;
	team_id Team() const;
	static BLooper* LooperForThread(thread_id thread);

	// Loop debugging
	thread_id LockingThread() const;
	int32 CountLocks() const;
	int32 CountLockRequests() const;

	// Scripting
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual status_t Perform(perform_code d, void* arg);

	class Private;

protected:
	// Called from the looper's thread (or Run() for BApplication) to handle
	// queued messages until Quit().
	void Loop();

private:
	BLooper(const BLooper&) = delete;
	BLooper& operator=(const BLooper&) = delete;

	friend class Private;
	friend class BWindow;
	friend class BApplication;
	friend class BMessenger;

	void _SetCommonFilterList(BList* filters);

	struct Data;
	Data* fData;
};

#endif // _LOOPER_H
