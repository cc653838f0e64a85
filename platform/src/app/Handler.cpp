#include <Handler.h>

#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>
#include <PropertyInfo.h>

#include "app/private/Delivery.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/MessageFilterPrivate.h"
#include "app/private/ObserverList.h"
#include "app/private/SuiteInfo.h"
#include "app/private/TokenSpace.h"

#include <stdlib.h>
#include <string.h>

namespace {

property_info sHandlerProperties[] = {
    {"Suites",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the suites this handler supports.",
     0,
     {},
     {{{{"suites", B_STRING_TYPE}}}, {{{"messages", B_PROPERTY_INFO_TYPE}}}},
     {}},
    {"Messenger",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns a BMessenger to this handler.",
     0,
     {B_MESSENGER_TYPE},
     {},
     {}},
    {"InternalName",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the handler's name.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {}};

const char* kNotUnderstood = "Didn't understand the specifier(s)";

} // namespace

BHandler::BHandler(const char* name)
    : fToken(BPrivate::new_handler_token(this)), fName(name != NULL ? strdup(name) : NULL),
      fLooper(NULL), fNextHandler(NULL), fFilters(NULL), fObservers(NULL)
{
}

BHandler::BHandler(BMessage* archive)
    : BArchivable(archive), fToken(BPrivate::new_handler_token(this)), fName(NULL), fLooper(NULL),
      fNextHandler(NULL), fFilters(NULL), fObservers(NULL)
{
	const char* name = NULL;
	if (archive != NULL)
		archive->FindString("_name", &name);
	fName = name != NULL ? strdup(name) : NULL;
}

BHandler::~BHandler()
{
	if (fLooper != NULL && fLooper != this)
		fLooper->RemoveHandler(this);
	BPrivate::remove_handler_token(fToken);
	SetFilterList(NULL);
	delete fObservers;
	free(fName);
}

BArchivable* BHandler::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BHandler"))
		return NULL;
	return new BHandler(data);
}

status_t BHandler::Archive(BMessage* data, bool deep) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = BArchivable::Archive(data, deep);
	if (status == B_OK && fName != NULL)
		status = data->AddString("_name", fName);
	return status;
}

status_t BHandler::Perform(perform_code d, void* arg)
{
	return BArchivable::Perform(d, arg);
}

void BHandler::MessageReceived(BMessage* message)
{
	BMessage reply(B_REPLY);
	switch (message->what) {
	case B_GET_PROPERTY: {
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK)
			break;
		if (form != B_DIRECT_SPECIFIER)
			break;
		if (strcmp(property, "Suites") == 0) {
			status_t status = GetSupportedSuites(&reply);
			reply.AddInt32("error", status);
		} else if (strcmp(property, "Messenger") == 0) {
			reply.AddMessenger("result", BMessenger(this));
			reply.AddInt32("error", B_OK);
		} else if (strcmp(property, "InternalName") == 0) {
			reply.AddString("result", Name() != NULL ? Name() : "");
			reply.AddInt32("error", B_OK);
		} else
			break;
		message->SendReply(&reply);
		return;
	}
	case B_GET_SUPPORTED_SUITES: {
		status_t status = GetSupportedSuites(&reply);
		reply.AddInt32("error", status);
		message->SendReply(&reply);
		return;
	}
	case BPrivate::kStartObserving:
	case BPrivate::kStopObserving: {
		// An observer elsewhere (maybe in another team) names itself.
		BMessenger observer;
		int32 what;
		if (message->FindMessenger(BPrivate::kObserverField, &observer) != B_OK ||
		    message->FindInt32(B_OBSERVE_WHAT_CHANGE, &what) != B_OK)
			return;
		if (message->what == BPrivate::kStartObserving) {
			if (fObservers == NULL)
				fObservers = new BPrivate::ObserverList;
			fObservers->Add(observer, (uint32)what);
		} else if (fObservers != NULL)
			fObservers->Remove(observer, (uint32)what);
		return;
	}
	}

	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	// A scripting request nobody took is answered; anything else is simply
	// dropped (a waiting sender then hears B_NO_REPLY).
	if (message->what != B_MESSAGE_NOT_UNDERSTOOD &&
	    (message->HasSpecifiers() || message->WasDropped())) {
		BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX, kNotUnderstood);
	}
}

BLooper* BHandler::Looper() const
{
	return fLooper;
}

void BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}

const char* BHandler::Name() const
{
	return fName;
}

void BHandler::SetNextHandler(BHandler* handler)
{
	// Programming errors, refused as the platform refuses them.
	if (fLooper == NULL) {
		debugger("handler must belong to looper before setting NextHandler");
		return;
	}
	if (!fLooper->IsLocked()) {
		debugger("The handler's looper must be locked before setting NextHandler");
		return;
	}
	if (handler != NULL && fLooper != handler->Looper()) {
		debugger("The handler and its NextHandler must have the same looper");
		return;
	}
	if (handler == this)
		return;
	fNextHandler = handler;
}

BHandler* BHandler::NextHandler() const
{
	return fNextHandler;
}

// #pragma mark - filters

void BHandler::AddFilter(BMessageFilter* filter)
{
	if (filter == NULL)
		return;
	if (fFilters == NULL)
		fFilters = new BList;
	if (fFilters->HasItem(filter))
		return;
	BMessageFilter::Private(filter).SetLooper(fLooper);
	fFilters->AddItem(filter);
}

bool BHandler::RemoveFilter(BMessageFilter* filter)
{
	if (fFilters == NULL || !fFilters->RemoveItem(filter))
		return false;
	BMessageFilter::Private(filter).SetLooper(NULL);
	return true;
}

void BHandler::SetFilterList(BList* filters)
{
	if (fLooper != NULL && !fLooper->IsLocked()) {
		debugger("Owning Looper must be locked before calling SetFilterList");
		return;
	}
	// The old list and its filters are ours: they go.
	if (fFilters != NULL && fFilters != filters) {
		for (int32 i = 0; i < fFilters->CountItems(); i++) {
			BMessageFilter* filter = (BMessageFilter*)fFilters->ItemAt(i);
			if (filters == NULL || !filters->HasItem(filter))
				delete filter;
		}
		delete fFilters;
	}
	fFilters = filters;
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			BMessageFilter::Private((BMessageFilter*)fFilters->ItemAt(i)).SetLooper(fLooper);
	}
}

BList* BHandler::FilterList()
{
	return fFilters;
}

bool BHandler::LockLooper()
{
	BLooper* looper = fLooper;
	if (looper == NULL || !looper->Lock())
		return false;
	if (fLooper != looper) {
		looper->Unlock();
		return false;
	}
	return true;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = fLooper;
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}

BHandler* BHandler::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 form, const char* property)
{
	if (message->what == B_GET_SUPPORTED_SUITES)
		return this;
	BPropertyInfo info(sHandlerProperties);
	if (info.FindMatch(message, index, specifier, form, property) >= 0)
		return this;
	BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX, kNotUnderstood);
	return NULL;
}

status_t BHandler::GetSupportedSuites(BMessage* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	return BPrivate::add_suite(data, "suite/vnd.Be-handler", sHandlerProperties);
}

// #pragma mark - observing

namespace {

status_t send_watch_request(BMessenger target, uint32 command, BHandler* observer, uint32 what)
{
	// A notifier in another team must be able to reach us.
	if (command == BPrivate::kStartObserving && target.IsValid() && !target.IsTargetLocal())
		BPrivate::listen_for_other_teams();
	BMessage request(command);
	request.AddMessenger(BPrivate::kObserverField, BMessenger(observer));
	request.AddInt32(B_OBSERVE_WHAT_CHANGE, (int32)what);
	return target.SendMessage(&request);
}

} // namespace

status_t BHandler::StartWatching(BMessenger target, uint32 what)
{
	return send_watch_request(target, BPrivate::kStartObserving, this, what);
}

status_t BHandler::StartWatchingAll(BMessenger target)
{
	return StartWatching(target, B_OBSERVER_OBSERVE_ALL);
}

status_t BHandler::StopWatching(BMessenger target, uint32 what)
{
	return send_watch_request(target, BPrivate::kStopObserving, this, what);
}

status_t BHandler::StopWatchingAll(BMessenger target)
{
	return StopWatching(target, B_OBSERVER_OBSERVE_ALL);
}

status_t BHandler::StartWatching(BHandler* observer, uint32 what)
{
	if (observer == NULL)
		return B_BAD_HANDLER;
	if (fObservers == NULL)
		fObservers = new BPrivate::ObserverList;
	return fObservers->Add(observer, what);
}

status_t BHandler::StartWatchingAll(BHandler* observer)
{
	return StartWatching(observer, B_OBSERVER_OBSERVE_ALL);
}

status_t BHandler::StopWatching(BHandler* observer, uint32 what)
{
	if (fObservers == NULL)
		return B_BAD_HANDLER;
	return fObservers->Remove(observer, what);
}

status_t BHandler::StopWatchingAll(BHandler* observer)
{
	return StopWatching(observer, B_OBSERVER_OBSERVE_ALL);
}

void BHandler::SendNotices(uint32 what, const BMessage* notice)
{
	if (fObservers != NULL)
		fObservers->Send(what, notice);
}

bool BHandler::IsWatched() const
{
	return fObservers != NULL && !fObservers->IsEmpty();
}
