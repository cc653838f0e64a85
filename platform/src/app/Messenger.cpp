#include <Messenger.h>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include "app/private/AppRoster.h"
#include "app/private/Delivery.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/LooperList.h"
#include "app/private/LooperPrivate.h"
#include "app/private/MessagePrivate.h"
#include "app/private/MessengerPrivate.h"
#include "app/private/Port.h"
#include "app/private/TeamLink.h"
#include "app/private/TokenSpace.h"

using BPrivate::MessageAddress;

static_assert(sizeof(BMessenger) == BPrivate::kFlatMessengerSize,
              "a messenger in memory is its flattened self");

BMessenger::BMessenger()
    : fPort(-1), fHandlerToken(B_NULL_TOKEN), fTeam(-1), _reserved0{0, 0},
      fPreferredTarget(false), _reserved1{false, false, false}
{
}

BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
    : fPort(-1), fHandlerToken(B_NULL_TOKEN), fTeam(-1), _reserved0{0, 0},
      fPreferredTarget(false), _reserved1{false, false, false}
{
	status_t status;
	BPrivate::RosterEntry entry;
	if (signature == NULL && team < 0)
		status = B_BAD_TYPE;
	else if (signature == NULL)
		status = BPrivate::find_team(team, &entry);
	else
		status = BPrivate::find_app(signature, team, &entry);
	if (status == B_OK)
		Private(this).SetTo(entry.team, entry.port, B_PREFERRED_TOKEN, true);
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
    : fPort(-1), fHandlerToken(B_NULL_TOKEN), fTeam(-1), _reserved0{0, 0},
      fPreferredTarget(false), _reserved1{false, false, false}
{
	status_t status = B_OK;
	if (handler != NULL) {
		const BLooper* handlerLooper = handler->Looper();
		if (handlerLooper == NULL || (looper != NULL && looper != handlerLooper))
			status = B_MISMATCHED_VALUES;
		else {
			Private(this).SetTo(BPrivate::our_team(), BLooper::Private(handlerLooper).PortId(),
			                    BHandler::Private(handler).Token(), false);
		}
	} else if (looper != NULL) {
		Private(this).SetTo(BPrivate::our_team(), BLooper::Private(looper).PortId(),
		                    B_PREFERRED_TOKEN, true);
	} else
		status = B_BAD_VALUE;
	if (result != NULL)
		*result = status;
}

BMessenger::BMessenger(const BMessenger& other)
    : fPort(other.fPort), fHandlerToken(other.fHandlerToken), fTeam(other.fTeam), _reserved0{0, 0},
      fPreferredTarget(other.fPreferredTarget), _reserved1{false, false, false}
{
}

BMessenger::~BMessenger() {}

BMessenger& BMessenger::operator=(const BMessenger& other)
{
	fPort = other.fPort;
	fHandlerToken = other.fHandlerToken;
	fTeam = other.fTeam;
	fPreferredTarget = other.fPreferredTarget;
	return *this;
}

bool BMessenger::operator==(const BMessenger& other) const
{
	return fTeam == other.fTeam && fPort == other.fPort &&
	       fPreferredTarget == other.fPreferredTarget &&
	       (fPreferredTarget || fHandlerToken == other.fHandlerToken);
}

bool BMessenger::IsTargetLocal() const
{
	return fTeam == BPrivate::our_team();
}

BHandler* BMessenger::Target(BLooper** looper) const
{
	BLooper* targetLooper = NULL;
	BHandler* handler = NULL;
	if (IsTargetLocal()) {
		std::shared_ptr<BPrivate::Port> port = BPrivate::find_port(fPort);
		if (port != NULL && !port->IsClosed()) {
			targetLooper = port->Owner();
			if (!fPreferredTarget && targetLooper != NULL) {
				handler = BPrivate::handler_for_token(fHandlerToken);
				if (handler != NULL && handler->Looper() != targetLooper)
					handler = NULL;
			}
		}
	}
	if (looper != NULL)
		*looper = targetLooper;
	return handler;
}

bool BMessenger::LockTarget() const
{
	BLooper* looper = NULL;
	Target(&looper);
	return looper != NULL && looper->Lock();
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	BLooper* looper = NULL;
	Target(&looper);
	if (looper == NULL)
		return B_BAD_VALUE;
	return looper->LockWithTimeout(timeout);
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const
{
	if (fPort <= 0 || fTeam <= 0)
		return B_BAD_PORT_ID;
	if (message == NULL)
		return B_BAD_VALUE;
	MessageAddress reply;
	bool hasReply = BPrivate::reply_address_for(replyTo, &reply);
	// A timeout below zero is none at all.
	return BPrivate::send_message(BPrivate::address_of(*this), *message, hasReply ? &reply : NULL,
	                              timeout < 0 ? 0 : timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const
{
	if (fPort <= 0 || fTeam <= 0)
		return B_BAD_PORT_ID;
	if (message == NULL)
		return B_BAD_VALUE;
	MessageAddress reply = BPrivate::address_of(replyTo);
	return BPrivate::send_message(BPrivate::address_of(*this), *message,
	                              reply.IsValid() ? &reply : NULL, timeout < 0 ? 0 : timeout);
}

status_t BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply);
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
                                 bigtime_t replyTimeout) const
{
	// An uninitialised messenger fails the same way whatever else is wrong.
	if (fPort <= 0 || fTeam <= 0)
		return B_BAD_PORT_ID;
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;
	return BPrivate::send_message_and_wait(BPrivate::address_of(*this), *message, reply,
	                                       deliveryTimeout, replyTimeout);
}

bool BMessenger::IsValid() const
{
	if (fPort <= 0 || fTeam <= 0)
		return false;
	if (IsTargetLocal()) {
		std::shared_ptr<BPrivate::Port> port = BPrivate::find_port(fPort);
		return port != NULL && !port->IsClosed();
	}
	return BPrivate::team_is_alive(fTeam);
}

team_id BMessenger::Team() const
{
	return fTeam;
}

bool operator<(const BMessenger& a, const BMessenger& b)
{
	BMessenger::Private pa(const_cast<BMessenger*>(&a));
	BMessenger::Private pb(const_cast<BMessenger*>(&b));
	if (pa.Team() != pb.Team())
		return pa.Team() < pb.Team();
	if (pa.Port() != pb.Port())
		return pa.Port() < pb.Port();
	return pa.Token() < pb.Token();
}
