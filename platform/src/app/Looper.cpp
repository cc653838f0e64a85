#include <Looper.h>

#include <Application.h>
#include <List.h>
#include <Message.h>
#include <MessageFilter.h>
#include <PropertyInfo.h>

#include "app/private/Delivery.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/LooperList.h"
#include "app/private/LooperPrivate.h"
#include "app/private/MessageFilterPrivate.h"
#include "app/private/MessagePrivate.h"
#include "app/private/Port.h"
#include "app/private/SuiteInfo.h"
#include "app/private/TokenSpace.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using BPrivate::LooperLock;
using BPrivate::MessageAddress;
using BPrivate::Port;

namespace {

property_info sLooperProperties[] = {
    {"Handler", {0}, {B_INDEX_SPECIFIER, 0}, "The handler at that index.", 0, {}, {}, {}},
    {"Handlers",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Messengers to all of the looper's handlers.",
     0,
     {B_MESSENGER_TYPE},
     {},
     {}},
    {"Handler",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The number of handlers.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {}};

// A handler's filters belong to the handler's looper.
void set_filters_looper(BList* filters, BLooper* looper)
{
	for (int32 i = 0; filters != NULL && i < filters->CountItems(); i++)
		BMessageFilter::Private((BMessageFilter*)filters->ItemAt(i)).SetLooper(looper);
}

} // namespace

// #pragma mark - BLooper::Private

port_id BLooper::Private::PortId() const
{
	return fLooper->fData->port->Id();
}

std::shared_ptr<Port> BLooper::Private::GetPort() const
{
	return fLooper->fData->port;
}

std::shared_ptr<LooperLock> BLooper::Private::Lock() const
{
	return fLooper->fData->lock;
}

bool BLooper::Private::WasRunCalled() const
{
	return fLooper->fData->runCalled;
}

bool BLooper::Private::IsTerminating() const
{
	return fLooper->fData->terminating;
}

// #pragma mark - BLooper

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name), fData(new Data)
{
	fData->priority = priority;
	fData->capacity = portCapacity > 0 ? portCapacity : B_LOOPER_PORT_DEFAULT_CAPACITY;
	fData->port = BPrivate::create_port(this);
	fData->port->SetCapacity(fData->capacity);
	fData->lock = std::make_shared<LooperLock>();
	BPrivate::add_looper(this, fData->lock);
	AddHandler(this);
	// A new looper is locked by the thread that made it; Run() lets go.
	fData->lock->Acquire(B_INFINITE_TIMEOUT);
}

BLooper::~BLooper()
{
	std::shared_ptr<LooperLock> lock = fData->lock;
	// Messages still queued are destroyed: their waiting senders hear B_NO_REPLY.
	BPrivate::delete_port(fData->port->Id());
	lock->MarkDead();
	BPrivate::remove_looper(this);
	for (BHandler* handler : fData->handlers) {
		handler->fLooper = NULL;
		set_filters_looper(handler->fFilters, NULL);
	}
	_SetCommonFilterList(NULL);
	if (fData->current != NULL) {
		delete fData->current;
		fData->current = NULL;
	}
	bool ran = fData->runCalled;
	delete fData;
	fData = NULL;
	if (!ran)
		lock->MarkTerminated();
}

status_t BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, this, NULL);
}

status_t BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, this, NULL);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (handler != NULL && handler->Looper() != this)
		return B_MISMATCHED_VALUES;

	MessageAddress target;
	target.team = BPrivate::our_team();
	target.port = fData->port->Id();
	target.preferred = handler == NULL;
	target.token = handler != NULL ? BHandler::Private(handler).Token() : -2;

	MessageAddress reply;
	const MessageAddress* replyAddress = NULL;
	if (replyTo != NULL) {
		reply = BPrivate::address_of(BMessenger(replyTo));
		replyAddress = &reply;
	} else if (be_app_messenger.IsValid()) {
		reply = BPrivate::address_of(be_app_messenger);
		replyAddress = &reply;
	}
	return BPrivate::send_message(target, *message, replyAddress, BPrivate::kUnboundedDelivery);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL || handler == NULL)
		return;
	switch (message->what) {
	case B_QUIT_REQUESTED:
		if (handler == this) {
			bool quit = QuitRequested();
			if (message->IsSourceWaiting()) {
				BMessage reply(B_REPLY);
				reply.AddBool("result", quit);
				message->SendReply(&reply);
			}
			if (quit)
				Quit();
			break;
		}
		handler->MessageReceived(message);
		break;
	default:
		handler->MessageReceived(message);
		break;
	}
}

void BLooper::MessageReceived(BMessage* message)
{
	if (message->what == B_COUNT_PROPERTIES || message->what == B_GET_PROPERTY) {
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) == B_OK &&
		    form == B_DIRECT_SPECIFIER) {
			BMessage reply(B_REPLY);
			if (message->what == B_COUNT_PROPERTIES && strcmp(property, "Handler") == 0) {
				reply.AddInt32("result", CountHandlers());
				reply.AddInt32("error", B_OK);
				message->SendReply(&reply);
				return;
			}
			if (message->what == B_GET_PROPERTY && strcmp(property, "Handlers") == 0) {
				for (BHandler* handler : fData->handlers)
					reply.AddMessenger("result", BMessenger(handler));
				reply.AddInt32("error", B_OK);
				message->SendReply(&reply);
				return;
			}
		}
	}
	BHandler::MessageReceived(message);
}

BMessage* BLooper::CurrentMessage() const
{
	return fData->current;
}

BMessage* BLooper::DetachCurrentMessage()
{
	BMessage* message = fData->current;
	fData->current = NULL;
	return message;
}

BMessageQueue* BLooper::MessageQueue() const
{
	return &fData->queue;
}

bool BLooper::IsMessageWaiting() const
{
	if (!IsLocked()) {
		debugger("looper must be locked before proceeding\n");
		return false;
	}
	return !fData->queue.IsEmpty() || fData->port->Count() > 0;
}

void BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL)
		return;
	if (handler->fLooper != NULL && handler->fLooper != this) {
		fprintf(stderr, "BLooper::AddHandler(): the handler already belongs to a looper\n");
		return;
	}
	if (std::find(fData->handlers.begin(), fData->handlers.end(), handler) != fData->handlers.end())
		return;
	handler->fLooper = this;
	fData->handlers.push_back(handler);
	if (handler != this)
		set_filters_looper(handler->fFilters, this);
	// As on the platform, what a handler leaves unhandled goes on to its looper.
	if (handler != this)
		BHandler::Private(handler).SetNextHandler(this);
}

bool BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || fData == NULL)
		return false;
	auto found = std::find(fData->handlers.begin(), fData->handlers.end(), handler);
	if (found == fData->handlers.end())
		return false;
	fData->handlers.erase(found);
	handler->fLooper = NULL;
	handler->fNextHandler = NULL;
	set_filters_looper(handler->fFilters, NULL);
	if (fData->preferred == handler)
		fData->preferred = NULL;
	return true;
}

void BLooper::AddCommonFilter(BMessageFilter* filter)
{
	if (!IsLocked()) {
		debugger("Owning Looper must be locked before calling AddCommonFilter");
		return;
	}
	// A filter serves one owner at a time.
	if (filter == NULL || filter->Looper() != NULL)
		return;
	if (fData->commonFilters == NULL)
		fData->commonFilters = new BList;
	BMessageFilter::Private(filter).SetLooper(this);
	fData->commonFilters->AddItem(filter);
}

bool BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
	if (!IsLocked()) {
		debugger("Owning Looper must be locked before calling RemoveCommonFilter");
		return false;
	}
	if (fData->commonFilters == NULL || !fData->commonFilters->RemoveItem(filter))
		return false;
	BMessageFilter::Private(filter).SetLooper(NULL);
	return true;
}

void BLooper::SetCommonFilterList(BList* filters)
{
	if (!IsLocked()) {
		debugger("Owning Looper must be locked before calling SetCommonFilterList");
		return;
	}
	_SetCommonFilterList(filters);
}

void BLooper::_SetCommonFilterList(BList* filters)
{
	BList* old = fData->commonFilters;
	if (old != NULL && old != filters) {
		for (int32 i = 0; i < old->CountItems(); i++) {
			BMessageFilter* filter = (BMessageFilter*)old->ItemAt(i);
			if (filters == NULL || !filters->HasItem(filter))
				delete filter;
		}
		delete old;
	}
	fData->commonFilters = filters;
	set_filters_looper(filters, this);
}

BList* BLooper::CommonFilterList() const
{
	return fData->commonFilters;
}

status_t BLooper::Perform(perform_code /*d*/, void* /*arg*/)
{
	// No perform codes are defined for loopers.
	return B_ERROR;
}

int32 BLooper::CountHandlers() const
{
	return (int32)fData->handlers.size();
}

BHandler* BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= (int32)fData->handlers.size())
		return NULL;
	return fData->handlers[index];
}

int32 BLooper::IndexOf(BHandler* handler) const
{
	auto found = std::find(fData->handlers.begin(), fData->handlers.end(), handler);
	if (found == fData->handlers.end())
		return -1;
	return (int32)(found - fData->handlers.begin());
}

BHandler* BLooper::PreferredHandler() const
{
	return fData->preferred;
}

void BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != NULL && handler->Looper() != this)
		return;
	fData->preferred = handler;
}

thread_id BLooper::Run()
{
	if (fData->runCalled) {
		fprintf(stderr, "BLooper::Run(): the looper is already running\n");
		return fData->thread;
	}
	fData->runCalled = true;

	std::mutex startLock;
	std::condition_variable started;
	thread_id thread = -1;
	std::string name = Name() != NULL ? Name() : "";
	std::thread([this, &startLock, &started, &thread, name] {
		thread_id self = BPrivate::current_thread();
		pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
		fData->thread = self;
		fData->port->SetReaderThread(self);
		BPrivate::set_looper_thread(this, self);
		{
			// Notified under the lock: Run() returns, and the condition
			// variable on its stack goes, as soon as it sees the thread.
			std::lock_guard<std::mutex> guard(startLock);
			thread = self;
			started.notify_one();
		}
		Loop();
	}).detach();
	{
		std::unique_lock<std::mutex> guard(startLock);
		started.wait(guard, [&thread] { return thread >= 0; });
	}
	// The lock taken when the looper was made is handed over to its thread.
	if (fData->lock->IsHeldByCaller())
		fData->lock->Release();
	return thread;
}

void BLooper::Quit()
{
	if (!IsLocked())
		fprintf(stderr, "BLooper::Quit(): the looper must be locked first\n");

	if (!fData->runCalled) {
		delete this;
		return;
	}
	if (BPrivate::current_thread() == fData->thread) {
		// The loop ends, and deletes the looper, once this message is done.
		fData->terminating = true;
		return;
	}
	std::shared_ptr<LooperLock> lock = fData->lock;
	BMessage* quit = new BMessage(_QUIT_);
	if (fData->port->Write(quit) != B_OK)
		delete quit;
	lock->ReleaseAll();
	lock->WaitTerminated();
}

bool BLooper::QuitRequested()
{
	return true;
}

bool BLooper::Lock()
{
	std::shared_ptr<LooperLock> lock = BPrivate::lock_for_looper(this);
	return lock != NULL && lock->Acquire(B_INFINITE_TIMEOUT) == B_OK;
}

void BLooper::Unlock()
{
	std::shared_ptr<LooperLock> lock = BPrivate::lock_for_looper(this);
	if (lock != NULL)
		lock->Release();
}

bool BLooper::IsLocked() const
{
	std::shared_ptr<LooperLock> lock = BPrivate::lock_for_looper(this);
	return lock != NULL && lock->IsHeldByCaller();
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
	std::shared_ptr<LooperLock> lock = BPrivate::lock_for_looper(this);
	if (lock == NULL)
		return B_BAD_VALUE;
	return lock->Acquire(timeout);
}

thread_id BLooper::Thread() const
{
	return fData->thread;
}

team_id BLooper::Team() const
{
	return BPrivate::our_team();
}

BLooper* BLooper::LooperForThread(thread_id thread)
{
	return BPrivate::looper_for_thread(thread);
}

thread_id BLooper::LockingThread() const
{
	return fData->lock->Owner();
}

int32 BLooper::CountLocks() const
{
	return fData->lock->Count();
}

int32 BLooper::CountLockRequests() const
{
	return fData->lock->Requests();
}

BHandler* BLooper::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                    const char* property)
{
	BPropertyInfo info(sLooperProperties);
	int32 match = info.FindMatch(message, index, specifier, form, property);
	if (match == 0) {
		// "Handler" by index: the request goes on to that handler.
		int32 at = specifier->FindInt32("index");
		BHandler* target = HandlerAt(at);
		if (target == NULL) {
			BPrivate::reply_not_understood(message, B_BAD_INDEX, "Handler index out of range");
			return NULL;
		}
		message->PopSpecifier();
		return target;
	}
	if (match > 0)
		return this;
	return BHandler::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BLooper::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, "suite/vnd.Be-looper", sLooperProperties);
	return status == B_OK ? BHandler::GetSupportedSuites(data) : status;
}

// Resolves the message's specifiers, last added first, starting with the
// handler it was sent to, until one handler keeps it. NULL when a handler
// answered or passed it on instead.
static BHandler* resolve_specifiers(BLooper* looper, BHandler* target, BMessage* message)
{
	BMessage::Private priv(message);
	for (;;) {
		if (priv.CurrentSpecifierIndex() < 0)
			return target;
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		status_t status = message->GetCurrentSpecifier(&index, &specifier, &form, &property);
		if (status != B_OK) {
			BPrivate::reply_not_understood(message, status, "Bad specifier");
			return NULL;
		}
		BHandler* next = target->ResolveSpecifier(message, index, &specifier, form, property);
		if (next == NULL)
			return NULL;
		if (next->Looper() != looper) {
			BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX,
			                               "The specifier names an object of another looper");
			return NULL;
		}
		if (next == target)
			return target;
		target = next;
	}
}

void BLooper::Loop()
{
	std::shared_ptr<Port> port = fData->port;
	std::shared_ptr<LooperLock> lock = fData->lock;
	bool locked = false;
	for (;;) {
		if (fData->terminating) {
			// Quit() before the loop began.
			locked = lock->Acquire(B_INFINITE_TIMEOUT) == B_OK;
			break;
		}
		// What came to the port goes to the looper's queue, where the
		// program may look at it, and the loop takes the next from there.
		BMessageQueue& queue = fData->queue;
		while (BMessage* arrived = port->Read(0, NULL))
			queue.AddMessage(arrived);
		status_t status;
		BMessage* message = queue.NextMessage();
		if (message == NULL)
			message = BPrivate::serve_port(port, &status);
		if (message == NULL) {
			// The port was closed: the looper is being destroyed elsewhere.
			BPrivate::stop_serving_port(port);
			lock->MarkTerminated();
			return;
		}
		if (lock->Acquire(B_INFINITE_TIMEOUT) != B_OK) {
			delete message;
			BPrivate::stop_serving_port(port);
			lock->MarkTerminated();
			return;
		}
		locked = true;
		if (message->what == _QUIT_) {
			delete message;
			fData->terminating = true;
			break;
		}

		fData->current = message;
		BMessage::Private priv(message);
		BHandler* handler = NULL;
		if (!priv.HasTarget() || priv.UsePreferredTarget() || priv.GetTarget() == -2) {
			handler = fData->preferred != NULL ? fData->preferred : this;
		} else {
			handler = BPrivate::handler_for_token(priv.GetTarget());
			if (handler != NULL && handler->Looper() != this)
				handler = NULL;
		}
		if (handler != NULL && priv.CurrentSpecifierIndex() >= 0)
			handler = resolve_specifiers(this, handler, message);
		// The filters see the message before DispatchMessage, as on the
		// platform, so that they apply whatever a subclass dispatches.
		if (handler != NULL)
			handler = BPrivate::filter_for_looper(this, fData->commonFilters, message, handler);
		if (handler != NULL)
			DispatchMessage(message, handler);

		bool detached = fData->current != message;
		fData->current = NULL;
		// Destroying it answers B_NO_REPLY to a waiting sender nobody replied to.
		if (!detached)
			delete message;
		if (fData->terminating)
			break;
		lock->Release();
		locked = false;
	}

	// Other threads read the connections this one read, for what still comes.
	BPrivate::stop_serving_port(port);
	if (fData->deleteOnQuit) {
		delete this;
	} else if (locked) {
		lock->Release();
	}
	lock->MarkTerminated();
}
