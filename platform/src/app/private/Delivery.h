#ifndef _DELIVERY_H
#define _DELIVERY_H

#include <Messenger.h>
#include <OS.h>

#include <memory>

class BLooper;
class BMessage;

// Getting a message to its target, in this team or another, and its reply
// back: the one place that knows the rules (who waits, who answers, what a
// sender hears when nobody does).
class BHandler;

namespace BPrivate {

class Connection;
struct Frame;

struct MessageAddress {
	team_id team = -1;
	port_id port = -1;
	int32 token = -1;
	bool preferred = false;

	bool IsValid() const { return team > 0 && port > 0; }
};

MessageAddress address_of(const BMessenger& messenger);
// Where replies to a message sent on behalf of replyTo go: that handler, or
// the application when none is given. False when neither can be reached.
bool reply_address_for(BHandler* replyTo, MessageAddress* address);
BMessenger messenger_for(const MessageAddress& address);

// A delivery timeout that lets a message into a full port of this team: the
// kits' own posts (window events, updates), which must neither wait for nor
// be refused by a busy looper.
const bigtime_t kUnboundedDelivery = -1;

// Sends a copy of message to target; replyTo (may be NULL) goes into its
// reply section. Returns once the message is in the target's queue.
status_t send_message(const MessageAddress& target, const BMessage& message,
                      const MessageAddress* replyTo, bigtime_t timeout);

// Sends a copy of message and waits for the reply, which replaces *reply.
status_t send_message_and_wait(const MessageAddress& target, const BMessage& message,
                               BMessage* reply, bigtime_t deliveryTimeout, bigtime_t replyTimeout);

// Answers a delivered message (the work of BMessage::SendReply).
status_t send_reply(BMessage* original, BMessage* reply, const MessageAddress* replyTo,
                    BMessage* replyToReply, bigtime_t sendTimeout, bigtime_t replyTimeout);

// Hands a delivered message on to another looper of this team or another
// team, with the obligation to answer it: the original no longer answers
// (nor says B_NO_REPLY) when it is destroyed.
status_t forward_message(BMessage* message, const MessageAddress& target);

class Port;

// A frame read from a connection: delivered to its port, acknowledged as
// the wire's rules say. Returns the port it went to, NULL when it went
// nowhere (a status, a port that is not there, a frame that is not a
// message: that one closes the connection).
std::shared_ptr<Port> handle_incoming_frame(const std::shared_ptr<Connection>& connection,
                                            const Frame& frame);

// Starts the team's listener, which delivers what other teams send us.
status_t listen_for_other_teams();

// For the thread that reads a looper's port: the next message, from the
// port's queue or, while it is empty, from the connections of other teams
// whose frames come to the port, which this thread reads itself. NULL with
// *status B_BAD_PORT_ID once the port is closed.
BMessage* serve_port(const std::shared_ptr<Port>& port, status_t* status);
// From that thread as it stops reading the port for good: the connections it
// read get threads of their own again.
void stop_serving_port(const std::shared_ptr<Port>& port);

// Prepares a message for a looper of this team: target, current specifier,
// delivered. The caller writes it to the port.
void prepare_local_delivery(BMessage* copy, const MessageAddress& target);

} // namespace BPrivate

#endif // _DELIVERY_H
