#include "app/private/Delivery.h"

#include "app/private/LooperList.h"
#include "app/private/MessagePrivate.h"
#include "app/private/MessengerPrivate.h"
#include "app/private/Port.h"
#include "app/private/TeamLink.h"
#include "app/private/TestHooks.h"
#include "support/private/Timeout.h"

#include <Application.h>
#include <Handler.h>
#include <Message.h>

#include <algorithm>
#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>

// The wire's rules, as both ends apply them:
// - A frame that comes in on a connection a peer opened to us is
//   acknowledged with a status frame once it is in its port's queue, unless
//   it is a reply (nobody waits for a reply to arrive) or it asks for a reply
//   the peer itself waits for (the reply, or B_NO_REPLY, is the answer).
// - A frame that cannot be delivered is answered with the failing status,
//   unless it is a reply.
// - Nothing that comes back on a connection we opened is acknowledged: it is
//   an answer for the thread that opened it.

namespace BPrivate {

namespace {

// Waits for an acknowledgement at least this long, even for a send with a
// shorter (or zero) timeout: the peer's reader answers at once unless the
// whole team is stuck.
const bigtime_t kMinimumAckWait = 2000000;

// Each thread keeps one port for the replies it waits for, made at its first
// synchronous send and kept for the next ones.
struct ReplySlot {
	std::shared_ptr<Port> port;
	bool busy = false;

	~ReplySlot()
	{
		if (port != NULL)
			delete_port(port->Id());
	}
};

thread_local ReplySlot sReplySlot;

// The port one synchronous send waits on: the thread's slot, or a port of its
// own when the slot is taken already. A wait that did not end with its reply
// taken leaves the slot's port behind (a late reply goes nowhere), and the
// next send makes a fresh one.
class ReplyPortScope {
public:
	ReplyPortScope()
	{
		ReplySlot& slot = sReplySlot;
		if (slot.busy) {
			port = create_port(NULL);
			return;
		}
		if (slot.port == NULL || slot.port->IsClosed() || slot.port->Count() != 0) {
			if (slot.port != NULL)
				delete_port(slot.port->Id());
			slot.port = create_port(NULL);
		}
		slot.busy = true;
		fSlot = true;
		port = slot.port;
	}

	~ReplyPortScope()
	{
		if (!fSlot) {
			delete_port(port->Id());
			return;
		}
		ReplySlot& slot = sReplySlot;
		slot.busy = false;
		if (!fAnswered) {
			delete_port(slot.port->Id());
			slot.port = NULL;
		}
	}

	// The reply was taken: the port can serve the next send.
	void Answered() { fAnswered = true; }

	std::shared_ptr<Port> port;

private:
	bool fSlot = false;
	bool fAnswered = false;
};

struct ReplyContext {
	std::shared_ptr<Connection> arrival; // NULL for a message sent in this team
	team_id replyTeam;
	port_id replyPort;
	bool replied = false;
};

// The sections a message is sent with: its own, changed for this send only.
DeliverySections sections_of(const BMessage& message)
{
	return BMessage::Private(const_cast<BMessage*>(&message)).Sections();
}

// Gives a copy made for a delivery in this team the sections it is sent with.
void set_sections(BMessage* copy, const DeliverySections& sections)
{
	static_cast<DeliverySections&>(*BMessage::Private(copy).GetData()) = sections;
}

status_t deliver_reply(ReplyContext* context, const BMessage& reply,
                       const DeliverySections& sections, bigtime_t timeout);
status_t send_and_wait(const MessageAddress& target, const BMessage& message,
                       const DeliverySections& base, BMessage* reply, bigtime_t deliveryTimeout,
                       bigtime_t replyTimeout);
status_t send_with(const MessageAddress& target, const BMessage& message,
                   const DeliverySections& base, const MessageAddress* replyTo, bigtime_t timeout);

void release_reply_context(void* pointer)
{
	ReplyContext* context = (ReplyContext*)pointer;
	if (!context->replied) {
		// Destroyed unanswered while its sender waits.
		BMessage noReply(B_NO_REPLY);
		BMessage::Private(noReply).SetIsReply(true);
		deliver_reply(context, noReply, sections_of(noReply), B_INFINITE_TIMEOUT);
	}
	delete context;
}

void attach_reply_context(BMessage* message, const std::shared_ptr<Connection>& arrival)
{
	BMessage::Private priv(message);
	ReplyContext* context = new ReplyContext;
	context->arrival = arrival;
	context->replyTeam = priv.GetReplyTeam();
	context->replyPort = priv.GetReplyPort();
	priv.SetReplyContext(context, release_reply_context);
}

// Gives the caller's reply what came to its reply port, with the context
// that answers it if its sender waits for an answer in turn (a copy would
// not carry it, and deleting the answer would say B_NO_REPLY).
void take_answer(BMessage* reply, BMessage* answer)
{
	*reply = *answer;
	BMessage::Private from(answer);
	BMessage::Private to(reply);
	if (void* context = from.TakeReplyContext())
		to.SetReplyContext(context, release_reply_context);
	to.SetWasDelivered(true);
	delete answer;
}

// Drops a context without answering (the message never got delivered).
void discard_reply_context(BMessage* message)
{
	ReplyContext* context = (ReplyContext*)BMessage::Private(message).TakeReplyContext();
	delete context;
}

void set_reply_section(DeliverySections* sections, const MessageAddress* replyTo)
{
	if (replyTo != NULL && replyTo->IsValid())
		sections->SetReply(replyTo->port, replyTo->token, replyTo->team, replyTo->preferred);
	else
		sections->ClearReply();
	sections->SetReplyRequired(false);
	sections->SetReplySent(false);
}

int32 count_specifiers(const BMessage& message)
{
	type_code type;
	int32 count = 0;
	if (message.GetInfo("specifiers", &type, &count) != B_OK || type != B_MESSAGE_TYPE)
		return 0;
	return count;
}

// Whether the receiver acknowledges this frame (see the rules above).
bool expects_ack(const DeliverySections& sections)
{
	if (sections.isReply)
		return false;
	return !(sections.replyRequired && sections.replyTeam == our_team());
}

// A status frame's status; *room tells word that a port has room again
// apart from a delivery's status.
status_t read_status(const Frame& frame, bool* room)
{
	BMessage status;
	*room = false;
	if (BMessage::Private(status).Unflatten(frame.data, (ssize_t)frame.size) != B_OK)
		return B_BAD_DATA;
	if (status.what == kRoomMade) {
		*room = true;
		return B_OK;
	}
	int32 value;
	if (status.FindInt32("status", &value) != B_OK)
		return B_BAD_DATA;
	return value;
}

// What is left of a wait that ends at deadline, as a timeout.
bigtime_t time_left(bigtime_t deadline)
{
	if (deadline == B_INFINITE_TIMEOUT)
		return B_INFINITE_TIMEOUT;
	return std::max<bigtime_t>(deadline - system_time(), 0);
}

// Writes a frame to a remote team's port on the thread's connection there,
// trying a fresh connection once when the kept one has gone stale. A reply
// (queue) never waits for room in the socket: the looper writing it goes on.
status_t write_remote(team_id team, port_id port, bool prompt, const BMessage& message,
                      const DeliverySections& sections, bool queue, bigtime_t deadline,
                      std::shared_ptr<Connection>* connection)
{
	status_t status = B_BAD_PORT_ID;
	for (int attempt = 0; attempt < 2; attempt++) {
		*connection = connection_to(team, port, prompt, &status);
		if (*connection == NULL)
			return B_BAD_PORT_ID;
		status = queue ? (*connection)->QueueFrame(port, message, sections)
		               : (*connection)->WriteFrame(port, message, sections, time_left(deadline));
		if (status == B_OK)
			return B_OK;
		drop_connection(team, port, prompt);
		if (status != B_BAD_PORT_ID)
			return status;
	}
	return status;
}

// After a port of another team refused a frame for want of room: waits
// until it says it has room, up to deadline. What else comes meanwhile is
// delivered.
status_t wait_for_room(const std::shared_ptr<Connection>& connection, bigtime_t deadline)
{
	for (;;) {
		Frame frame;
		status_t status = connection->ReadFrame(&frame, deadline);
		if (status == B_TIMED_OUT)
			return B_TIMED_OUT;
		if (status != B_OK)
			return B_BAD_PORT_ID;
		if (frame.port == kStatusPort) {
			bool room;
			status = read_status(frame, &room);
			if (room)
				return B_OK;
			if (status == B_BAD_DATA)
				return B_BAD_PORT_ID;
			continue;
		}
		handle_incoming_frame(connection, frame);
	}
}

// Writes a frame with these sections to a remote team's port and, when the
// receiver acknowledges it, waits for that. A port that is full refuses it
// and says when it has room: the frame is written again then, as long as
// the timeout lasts.
status_t remote_send(team_id team, port_id port, const BMessage& message,
                     const DeliverySections& sections, bigtime_t timeout)
{
	bool queue = sections.isReply;
	// A send that bounds its wait has its frames read as they come, not
	// when a looper busy with something else gets to them.
	bool prompt = !queue && !is_infinite_timeout(timeout);
	bigtime_t deadline = deadline_after(timeout);
	for (;;) {
		std::shared_ptr<Connection> connection;
		status_t status =
		    write_remote(team, port, prompt, message, sections, queue, deadline, &connection);
		if (status != B_OK || !expects_ack(sections))
			return status;

		bigtime_t ackDeadline = deadline_after(std::max(time_left(deadline), kMinimumAckWait));
		for (;;) {
			Frame frame;
			status = connection->ReadFrame(&frame, ackDeadline);
			if (status != B_OK) {
				drop_connection(team, port, prompt);
				return status == B_TIMED_OUT ? (status_t)B_TIMED_OUT : (status_t)B_BAD_PORT_ID;
			}
			if (frame.port == kStatusPort) {
				bool room;
				status = read_status(frame, &room);
				// Room for a send that did not wait for it: nothing to do.
				if (room)
					continue;
				break;
			}
			handle_incoming_frame(connection, frame);
		}
		if (status != B_WOULD_BLOCK)
			return status;
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		status = wait_for_room(connection, deadline);
		if (status != B_OK) {
			// What the connection says later is no longer wanted.
			drop_connection(team, port, prompt);
			return status;
		}
	}
}

status_t deliver_reply(ReplyContext* context, const BMessage& reply,
                       const DeliverySections& sections, bigtime_t timeout)
{
	if (context->replyTeam == our_team()) {
		std::shared_ptr<Port> port = find_port(context->replyPort);
		if (port == NULL)
			return B_BAD_PORT_ID;
		BMessage* copy = new BMessage(reply);
		set_sections(copy, sections);
		BMessage::Private(copy).SetWasDelivered(true);
		status_t status = port->Write(copy);
		if (status != B_OK)
			delete copy;
		return status;
	}
	if (context->arrival != NULL && context->arrival->Peer() == context->replyTeam &&
	    !context->arrival->IsBroken()) {
		return context->arrival->QueueFrame(context->replyPort, reply, sections);
	}
	return remote_send(context->replyTeam, context->replyPort, reply, sections, timeout);
}

// Keeps only the specifiers not yet resolved: a message read in another team
// starts at its last specifier.
void drop_resolved_specifiers(BMessage* message)
{
	BMessage::Private priv(message);
	int32 current = priv.CurrentSpecifierIndex();
	int32 count = count_specifiers(*message);
	if (current < 0 || current >= count - 1)
		return;
	for (int32 i = count - 1; i > current; i--)
		message->RemoveData("specifiers", i);
	priv.SetCurrentSpecifierIndex(current);
}

} // namespace

MessageAddress address_of(const BMessenger& messenger)
{
	BMessenger::Private priv(const_cast<BMessenger*>(&messenger));
	MessageAddress address;
	address.team = priv.Team();
	address.port = priv.Port();
	address.token = priv.Token();
	address.preferred = priv.IsPreferredTarget();
	return address;
}

bool reply_address_for(BHandler* replyTo, MessageAddress* address)
{
	if (replyTo != NULL) {
		BMessenger messenger(replyTo);
		if (!messenger.IsValid())
			return false;
		*address = address_of(messenger);
		return true;
	}
	if (be_app_messenger.IsValid()) {
		*address = address_of(be_app_messenger);
		return true;
	}
	return false;
}

BMessenger messenger_for(const MessageAddress& address)
{
	BMessenger messenger;
	BMessenger::Private(messenger).SetTo(address.team, address.port, address.token,
	                                     address.preferred);
	return messenger;
}

void prepare_local_delivery(BMessage* copy, const MessageAddress& target)
{
	BMessage::Private priv(copy);
	priv.SetTarget(target.token, target.preferred);
	priv.SetCurrentSpecifierIndex(count_specifiers(*copy) - 1);
	priv.SetWasDelivered(true);
}

status_t send_message(const MessageAddress& target, const BMessage& message,
                      const MessageAddress* replyTo, bigtime_t timeout)
{
	return send_with(target, message, sections_of(message), replyTo, timeout);
}

namespace {

// send_message() with base as the message's sections.
status_t send_with(const MessageAddress& target, const BMessage& message,
                   const DeliverySections& base, const MessageAddress* replyTo, bigtime_t timeout)
{
	if (!target.IsValid())
		return B_BAD_PORT_ID;

	if (target.team == our_team()) {
		std::shared_ptr<Port> port = find_port(target.port);
		if (port == NULL || port->IsClosed())
			return B_BAD_PORT_ID;
		BMessage* copy = new BMessage(message);
		DeliverySections sections = base;
		set_reply_section(&sections, replyTo);
		set_sections(copy, sections);
		prepare_local_delivery(copy, target);
		status_t status =
		    timeout == kUnboundedDelivery ? port->Write(copy) : port->WriteWithin(copy, timeout);
		if (status != B_OK)
			delete copy;
		return status;
	}

	// A reply to one of our loopers must find us listening.
	if (replyTo != NULL && replyTo->team == our_team())
		listen_for_other_teams();

	DeliverySections sections = base;
	sections.SetTarget(target.token, target.preferred);
	set_reply_section(&sections, replyTo);
	return remote_send(target.team, target.port, message, sections, timeout);
}

} // namespace

status_t send_message_and_wait(const MessageAddress& target, const BMessage& message,
                               BMessage* reply, bigtime_t deliveryTimeout, bigtime_t replyTimeout)
{
	return send_and_wait(target, message, sections_of(message), reply, deliveryTimeout,
	                     replyTimeout);
}

namespace {

// send_message_and_wait() with base as the message's sections (a reply that
// waits for a reply in turn is sent with its reply flag).
status_t send_and_wait(const MessageAddress& target, const BMessage& message,
                       const DeliverySections& base, BMessage* reply, bigtime_t deliveryTimeout,
                       bigtime_t replyTimeout)
{
	if (reply == NULL)
		return B_BAD_VALUE;
	if (!target.IsValid())
		return B_BAD_PORT_ID;
	status_t fault = send_fault(target, message);
	if (fault != B_OK)
		return fault;

	if (target.team == our_team()) {
		std::shared_ptr<Port> port = find_port(target.port);
		if (port == NULL || port->IsClosed())
			return B_BAD_PORT_ID;
		// The looper that would answer is the one waiting: that never ends.
		if (port->ReaderThread() == current_thread())
			return B_MESSAGE_TO_SELF;

		ReplyPortScope replyPort;
		BMessage* copy = new BMessage(message);
		DeliverySections sections = base;
		sections.SetReply(replyPort.port->Id(), B_NULL_TOKEN, our_team(), false);
		sections.SetReplyRequired(true);
		sections.SetReplySent(false);
		set_sections(copy, sections);
		prepare_local_delivery(copy, target);
		attach_reply_context(copy, NULL);
		status_t written = port->WriteWithin(copy, deliveryTimeout);
		if (written != B_OK) {
			discard_reply_context(copy);
			delete copy;
			return written;
		}
		status_t status;
		BMessage* answer = replyPort.port->Read(replyTimeout, &status);
		if (answer == NULL)
			return status;
		replyPort.Answered();
		take_answer(reply, answer);
		return B_OK;
	}

	ReplyPortScope replyPort;
	const std::shared_ptr<Port>& slot = replyPort.port;
	// The answer often comes sooner than this thread could be woken for it.
	bool spin = may_spin();

	// A send that bounds its wait for delivery has its frames read as they
	// come (remote_send()).
	bool prompt = !is_infinite_timeout(deliveryTimeout);
	bigtime_t deliveryDeadline = deadline_after(deliveryTimeout);
	DeliverySections sections = base;
	sections.SetTarget(target.token, target.preferred);
	sections.SetReply(slot->Id(), B_NULL_TOKEN, our_team(), false);
	sections.SetReplyRequired(true);
	sections.SetReplySent(false);
	std::shared_ptr<Connection> connection;
	status_t status = write_remote(target.team, target.port, prompt, message, sections, false,
	                               deliveryDeadline, &connection);
	if (status != B_OK)
		return status;

	// The answer nearly always comes back on our connection, which the
	// thread reads itself. A reply that takes another way (the request was
	// passed on to a third team) lands in the reply port, which ends the
	// wait too.
	bigtime_t deadline = deadline_after(replyTimeout);
	for (;;) {
		if (BMessage* answer = slot->Read(0, NULL)) {
			replyPort.Answered();
			take_answer(reply, answer);
			return B_OK;
		}
		Frame frame;
		if (spin && !connection->HasBufferedFrame()) {
			spin = false;
			bigtime_t until = system_time() + kAnswerSpin;
			do {
				sched_yield();
				status = connection->ReadFrame(&frame, 0);
			} while (status == B_TIMED_OUT && slot->Count() == 0 && system_time() < until);
			if (status == B_TIMED_OUT)
				continue;
		} else if (!connection->HasBufferedFrame()) {
			// Waits in poll() for the connection or the port, then reads
			// what came without waiting: measured, a wait in poll() is woken
			// sooner than one in the read itself. Without an eventfd for the
			// port (no descriptor left), the port is looked at every 10 ms.
			bool portWakes = slot->WaitFd() >= 0;
			if (portWakes && !slot->BeginWait())
				continue;
			struct pollfd fds[2] = {{connection->Fd(), POLLIN, 0}, {slot->WaitFd(), POLLIN, 0}};
			int timeout = poll_timeout_ms(deadline);
			if (!portWakes && (timeout < 0 || timeout > 10))
				timeout = 10;
			int ready = poll(fds, portWakes ? 2 : 1, timeout);
			if (portWakes)
				slot->EndWait(ready > 0 && fds[1].revents != 0);
			if (ready == 0 && deadline != B_INFINITE_TIMEOUT && system_time() >= deadline) {
				// Whatever comes later on this connection is no longer
				// wanted: start afresh next time.
				drop_connection(target.team, target.port, prompt);
				return B_TIMED_OUT;
			}
			if (ready <= 0 || fds[0].revents == 0)
				continue;
			status = connection->ReadFrame(&frame, 0);
			if (status == B_TIMED_OUT)
				continue; // a frame's start only
		} else
			status = connection->ReadFrame(&frame, 0);
		if (status != B_OK) {
			// The team is gone (or spoke nonsense): nobody will answer.
			drop_connection(target.team, target.port, prompt);
			return B_BAD_PORT_ID;
		}
		if (frame.port == slot->Id()) {
			BMessage::Private priv(reply);
			status = priv.Unflatten(frame.data, (ssize_t)frame.size);
			if (status != B_OK) {
				drop_connection(target.team, target.port, prompt);
				return B_BAD_PORT_ID;
			}
			replyPort.Answered();
			priv.SetWasDelivered(true);
			if (priv.IsReplyRequired() && !priv.IsReplySent())
				attach_reply_context(reply, connection);
			return B_OK;
		}
		if (frame.port == kStatusPort) {
			bool room;
			status = read_status(frame, &room);
			if (room)
				continue; // for a send that did not wait for it
			if (status == B_WOULD_BLOCK && deliveryTimeout > 0) {
				// The port is full: written again once it has room, while
				// the delivery timeout lasts.
				status = wait_for_room(connection, deliveryDeadline);
				if (status == B_OK) {
					status = connection->WriteFrame(target.port, message, sections,
					                                time_left(deliveryDeadline));
				}
				if (status != B_OK) {
					drop_connection(target.team, target.port, prompt);
					return status;
				}
				deadline = deadline_after(replyTimeout);
				continue;
			}
			if (status != B_OK)
				return status;
			continue;
		}
		handle_incoming_frame(connection, frame);
	}
}

} // namespace

status_t send_reply(BMessage* original, BMessage* reply, const MessageAddress* replyTo,
                    BMessage* replyToReply, bigtime_t sendTimeout, bigtime_t replyTimeout)
{
	if (original == NULL || reply == NULL)
		return B_BAD_VALUE;
	BMessage::Private priv(original);
	if (!priv.WasDelivered())
		return B_BAD_REPLY;
	if (priv.IsReplySent())
		return B_DUPLICATE_REPLY;

	DeliverySections sections = sections_of(*reply);
	sections.SetIsReply(true);

	status_t status;
	if (priv.IsReplyRequired()) {
		ReplyContext* context = (ReplyContext*)priv.ReplyContext();
		ReplyContext fallback;
		if (context == NULL) {
			fallback.replyTeam = priv.GetReplyTeam();
			fallback.replyPort = priv.GetReplyPort();
			context = &fallback;
		}
		sections.SetTarget(B_NULL_TOKEN, false);
		if (replyToReply != NULL) {
			MessageAddress address;
			address.team = context->replyTeam;
			address.port = context->replyPort;
			status =
			    send_and_wait(address, *reply, sections, replyToReply, sendTimeout, replyTimeout);
		} else {
			set_reply_section(&sections, replyTo);
			status = deliver_reply(context, *reply, sections, sendTimeout);
		}
		if (status == B_OK)
			context->replied = true;
	} else {
		if (!priv.HasReplySection() || priv.GetReplyPort() < 0)
			return B_BAD_REPLY;
		MessageAddress address;
		address.team = priv.GetReplyTeam();
		address.port = priv.GetReplyPort();
		address.token = priv.GetReplyTarget();
		address.preferred = priv.IsReplyPreferred();
		if (replyToReply != NULL) {
			status =
			    send_and_wait(address, *reply, sections, replyToReply, sendTimeout, replyTimeout);
		} else
			status = send_with(address, *reply, sections, replyTo, sendTimeout);
	}
	if (status == B_OK)
		priv.SetReplySent(true);
	return status;
}

status_t forward_message(BMessage* message, const MessageAddress& target)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (!target.IsValid())
		return B_BAD_PORT_ID;
	BMessage::Private priv(message);

	if (target.team == our_team()) {
		std::shared_ptr<Port> port = find_port(target.port);
		if (port == NULL || port->IsClosed())
			return B_BAD_PORT_ID;
		BMessage* copy = new BMessage(*message);
		BMessage::Private copyPriv(copy);
		copyPriv.SetTarget(target.token, target.preferred);
		copyPriv.SetWasDelivered(true);
		// The copy keeps the current specifier: what was resolved stays so.
		copyPriv.SetCurrentSpecifierIndex(priv.CurrentSpecifierIndex());
		void* context = priv.TakeReplyContext();
		if (context != NULL)
			copyPriv.SetReplyContext(context, release_reply_context);
		if (port->Write(copy) != B_OK) {
			if (context != NULL)
				priv.SetReplyContext(copyPriv.TakeReplyContext(), release_reply_context);
			delete copy;
			return B_BAD_PORT_ID;
		}
		return B_OK;
	}

	BMessage copy(*message);
	drop_resolved_specifiers(&copy);
	DeliverySections sections = sections_of(copy);
	sections.SetTarget(target.token, target.preferred);
	status_t status = remote_send(target.team, target.port, copy, sections, B_INFINITE_TIMEOUT);
	if (status == B_OK) {
		// The other team answers now (or says B_NO_REPLY).
		ReplyContext* context = (ReplyContext*)priv.ReplyContext();
		if (context != NULL)
			context->replied = true;
	}
	return status;
}

namespace {

// Delivers a frame to its port; reader, when not NULL, is the port whose
// looper read it, which a frame for that port goes to without a lookup. Returns
// the port it went to, NULL when it went nowhere; *found keeps a port that had
// to be looked up.
Port* deliver_frame(const std::shared_ptr<Connection>& connection, const Frame& frame, Port* reader,
                    std::shared_ptr<Port>* found)
{
	if (frame.port == kStatusPort) {
		BMessage word;
		if (connection->IsIncoming() &&
		    BMessage::Private(word).Unflatten(frame.data, (ssize_t)frame.size) == B_OK &&
		    word.what == kReadPromptly) {
			connection->SetReadPromptly();
		}
		return NULL;
	}

	std::unique_ptr<BMessage> message(new BMessage);
	BMessage::Private priv(message.get());
	status_t status = priv.Unflatten(frame.data, (ssize_t)frame.size);
	if (status != B_OK) {
		// Not a message, or one we cannot hold: nothing that follows can be
		// trusted either.
		if (status == B_NO_MEMORY) {
			fprintf(stderr, "beapi: closed a connection of team %ld: its message cannot be held\n",
			        (long)connection->Peer());
		}
		connection->Shutdown();
		return NULL;
	}
	bool isReply = priv.IsReplyFlagSet();
	bool peerWaits = priv.IsReplyRequired() && priv.GetReplyTeam() == connection->Peer();
	bool report = connection->IsIncoming() && !isReply;
	bool acknowledge = report && !peerWaits;

	Port* port = reader;
	if (port == NULL || port->Id() != frame.port) {
		*found = find_port(frame.port);
		port = found->get();
	}
	if (port == NULL) {
		message.reset();
		if (report)
			connection->WriteStatus(B_BAD_PORT_ID);
		return NULL;
	}
	// Read afresh, its current specifier is already the last one.
	priv.SetWasDelivered(true);
	if (priv.IsReplyRequired() && !priv.IsReplySent())
		attach_reply_context(message.get(), connection);
	if (!isReply)
		log_request(*message);
	// What a peer sends a looper is held to the port's capacity, as a send
	// in this team is; the reading thread never waits for room: a port that
	// is full refuses the frame, and its sender hears when to try again.
	status_t written = report ? port->WriteIfRoom(message.get()) : port->Write(message.get());
	if (written != B_OK) {
		discard_reply_context(message.get());
		message.reset();
		if (report) {
			connection->WriteStatus(written == B_WOULD_BLOCK ? (status_t)B_WOULD_BLOCK
			                                                 : (status_t)B_BAD_PORT_ID);
			// The word that there is room follows the refusal on the
			// connection, never comes before it: a sender that read it
			// first would take it for an old one and wait for another.
			if (written == B_WOULD_BLOCK) {
				auto roomMade = [weak = std::weak_ptr<Connection>(connection)] {
					if (std::shared_ptr<Connection> peer = weak.lock())
						peer->QueueFrame(kStatusPort, BMessage(kRoomMade));
				};
				// Room made since, or the port gone: said at once.
				if (!port->NotifyWhenRoom(connection.get(), roomMade))
					roomMade();
			}
		}
		return NULL;
	}
	message.release();
	if (acknowledge)
		connection->WriteStatus(B_OK);
	return port;
}

// deliver_frame(), closing the connection when its message cannot be held.
Port* deliver_or_close(const std::shared_ptr<Connection>& connection, const Frame& frame,
                       Port* reader, std::shared_ptr<Port>* found)
{
	try {
		return deliver_frame(connection, frame, reader, found);
	} catch (const std::bad_alloc&) {
		fprintf(stderr, "beapi: closed a connection of team %ld: out of memory for its message\n",
		        (long)connection->Peer());
		connection->Shutdown();
		return NULL;
	}
}

} // namespace

std::shared_ptr<Port> handle_incoming_frame(const std::shared_ptr<Connection>& connection,
                                            const Frame& frame)
{
	std::shared_ptr<Port> found;
	if (deliver_or_close(connection, frame, NULL, &found) == NULL)
		return NULL;
	return found;
}

// #pragma mark - Serving a looper's port

namespace {

// The connections a looper reads itself for its port, and what its reading
// thread keeps from one message to the next.
struct PortReader {
	explicit PortReader(const std::shared_ptr<Port>& port)
	    : id(port->Id()), port(port), connections([weak = std::weak_ptr<Port>(port)] {
		      if (std::shared_ptr<Port> offeredTo = weak.lock())
			      offeredTo->Interrupt();
	      })
	{
	}

	const port_id id;
	const std::weak_ptr<Port> port;
	ConnectionSet connections;
	// Whether the reader was given a message from another team (a frame it
	// read, or a request passed on to it) since it last waited awake for the
	// next one (TeamLink.h).
	bool otherTeamJustServed = false;
};

struct PortReaders {
	std::mutex lock;
	std::unordered_map<port_id, std::shared_ptr<PortReader>> readers;
};

PortReaders& port_readers()
{
	static PortReaders* sReaders = new PortReaders;
	return *sReaders;
}

// The reader of a port, made when missing.
std::shared_ptr<PortReader> reader_for(const std::shared_ptr<Port>& port)
{
	PortReaders& all = port_readers();
	std::lock_guard<std::mutex> guard(all.lock);
	auto found = all.readers.find(port->Id());
	if (found != all.readers.end())
		return found->second;
	// Forget the readers of ports that are gone.
	for (auto it = all.readers.begin(); it != all.readers.end();) {
		if (it->second->port.expired())
			it = all.readers.erase(it);
		else
			++it;
	}
	std::shared_ptr<PortReader> reader = std::make_shared<PortReader>(port);
	all.readers.emplace(port->Id(), reader);
	return reader;
}

// The reader of the port the calling thread serves: a looper's thread serves
// one port, whose reader it keeps at hand.
PortReader& own_reader(const std::shared_ptr<Port>& port)
{
	static thread_local std::shared_ptr<PortReader> sOwn;
	if (sOwn == NULL || sOwn->id != port->Id())
		sOwn = reader_for(port);
	return *sOwn;
}

// A connection whose frames go to a looper's port is read by the looper
// itself from now on, while it reads the port.
bool hand_to_reader(const std::shared_ptr<Port>& port,
                    const std::shared_ptr<Connection>& connection)
{
	if (port->Owner() == NULL || port->ReaderThread() < 0 || port->IsClosed() ||
	    connection->ReadsPromptly())
		return false;
	return reader_for(port)->connections.Offer(connection);
}

// The listener's handler of every frame of an incoming connection.
bool deliver_incoming(const std::shared_ptr<Connection>& connection, const Frame& frame)
{
	std::shared_ptr<Port> port = handle_incoming_frame(connection, frame);
	return port != NULL && hand_to_reader(port, connection);
}

} // namespace

status_t listen_for_other_teams()
{
	return start_listener(deliver_incoming);
}

BMessage* serve_port(const std::shared_ptr<Port>& port, status_t* status)
{
	PortReader& reader = own_reader(port);
	ConnectionSet& connections = reader.connections;
	Port* self = port.get();
	const FrameSink sink = [&reader, self](const std::shared_ptr<Connection>& connection,
	                                       const Frame& frame) {
		reader.otherTeamJustServed = true;
		std::shared_ptr<Port> found;
		deliver_or_close(connection, frame, self, &found);
	};
	for (;;) {
		connections.TakeOffers();
		status_t read;
		BMessage* message = port->Read(connections.IsEmpty() ? B_INFINITE_TIMEOUT : 0, &read);
		if (message != NULL) {
			*status = B_OK;
			// A request another team sent, passed on to this looper by
			// another of ours (a script for a window, through the
			// application): its sender's next requests come here.
			BMessage::Private priv(message);
			if (priv.GetReplyTeam() >= 0 && priv.GetReplyTeam() != our_team())
				reader.otherTeamJustServed = true;
			return message;
		}
		if (read == B_BAD_PORT_ID) {
			*status = B_BAD_PORT_ID;
			return NULL;
		}
		if (connections.IsEmpty())
			continue; // interrupted: connections were offered

		// Frames already buffered go first.
		if (connections.ReadBuffered(sink))
			continue;

		if (reader.otherTeamJustServed && may_spin()) {
			// Requests from other teams come in bursts: wait for the next
			// one awake for a moment.
			reader.otherTeamJustServed = false;
			bigtime_t until = system_time() + kBurstSpin;
			bool arrived = false;
			do {
				sched_yield();
				arrived = connections.ReadAvailable(sink);
				arrived =
				    arrived || port->Count() > 0 || connections.HasOffers() || port->IsClosed();
			} while (!arrived && system_time() < until);
			if (arrived)
				continue;
		}

		if (!port->BeginWait())
			continue;
		bool woken = connections.Wait(port->WaitFd());
		port->EndWait(woken);
		connections.ReadReady(sink);
	}
}

void stop_serving_port(const std::shared_ptr<Port>& port)
{
	own_reader(port).connections.Close();
}

} // namespace BPrivate
