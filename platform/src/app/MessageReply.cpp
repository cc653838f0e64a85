// BMessage's delivery information and replies: the parts of BMessage that
// belong to the delivery machinery rather than to the message's contents.
#include <Message.h>

#include <Application.h>
#include <Handler.h>

#include "app/private/Delivery.h"
#include "app/private/LooperList.h"
#include "app/private/MessagePrivate.h"

using BPrivate::MessageAddress;

bool BMessage::WasDelivered() const
{
	return Private(const_cast<BMessage*>(this)).WasDelivered();
}

bool BMessage::IsSourceWaiting() const
{
	Private priv(const_cast<BMessage*>(this));
	return priv.WasDelivered() && priv.IsReplyRequired() && !priv.IsReplySent();
}

bool BMessage::IsSourceRemote() const
{
	Private priv(const_cast<BMessage*>(this));
	// A message sent with no return address (team -1) came from here too.
	return priv.WasDelivered() && priv.HasReplySection() && priv.GetReplyTeam() >= 0 &&
	       priv.GetReplyTeam() != BPrivate::our_team();
}

BMessenger BMessage::ReturnAddress() const
{
	Private priv(const_cast<BMessage*>(this));
	if (!priv.WasDelivered() || !priv.HasReplySection())
		return BMessenger();
	MessageAddress address;
	address.team = priv.GetReplyTeam();
	address.port = priv.GetReplyPort();
	address.token = priv.GetReplyTarget();
	address.preferred = priv.IsReplyPreferred();
	return BPrivate::messenger_for(address);
}

// Previous(), WasDropped() and DropPoint() live with the message itself.

status_t BMessage::SendReply(uint32 command, BHandler* replyTo)
{
	BMessage reply(command);
	return SendReply(&reply, replyTo);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout)
{
	MessageAddress address;
	bool hasAddress = BPrivate::reply_address_for(replyTo, &address);
	return BPrivate::send_reply(this, reply, hasAddress ? &address : NULL, NULL, timeout,
	                            B_INFINITE_TIMEOUT);
}

status_t BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout)
{
	MessageAddress address = BPrivate::address_of(replyTo);
	return BPrivate::send_reply(this, reply, address.IsValid() ? &address : NULL, NULL, timeout,
	                            B_INFINITE_TIMEOUT);
}

status_t BMessage::SendReply(uint32 command, BMessage* replyToReply)
{
	BMessage reply(command);
	return SendReply(&reply, replyToReply);
}

status_t BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout,
                             bigtime_t replyTimeout)
{
	if (replyToReply == NULL)
		return B_BAD_VALUE;
	return BPrivate::send_reply(this, reply, NULL, replyToReply, sendTimeout, replyTimeout);
}
