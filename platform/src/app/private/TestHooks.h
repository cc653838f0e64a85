#ifndef _TEST_HOOKS_H
#define _TEST_HOOKS_H

#include <SupportDefs.h>

#include "app/private/Delivery.h"

class BMessage;

// For tests and benchmarks only: what lets them see or bend the messaging
// layer from outside. A program never sets these, and with them unset the
// layer behaves as if they were not there.
namespace BPrivate {

// Asked before every send that waits for a reply; a status other than B_OK
// fails that send with it, as if the target could not be reached. Lets a
// test show how a program copes with a transient failure no live peer can
// cause. NULL (the default) removes it.
typedef status_t (*send_fault_hook)(const MessageAddress& target, const BMessage& message);
void set_send_fault_hook(send_fault_hook hook);
// The hook's answer for one send: B_OK when none is set.
status_t send_fault(const MessageAddress& target, const BMessage& message);

// With the environment variable BEAPI_REQUEST_LOG naming a file, every
// message that comes in from another team (replies aside) is noted there,
// one line each: the receiving team, the "what" and the specifiers'
// properties, innermost first, e.g. "4711 PGET Name,Replicant". Tests count
// a peer's requests with it.
void log_request(const BMessage& message);

} // namespace BPrivate

#endif // _TEST_HOOKS_H
