#ifndef _SHELF_SCRIPTING_H
#define _SHELF_SCRIPTING_H

#include <Message.h>
#include <Point.h>
#include <SupportDefs.h>

namespace BPrivate {

class ShelfStore;

extern const char kShelfSuite[];
extern const char kReplicantSuite[];

// What a message that reached a shelf asks of it, decided from the message
// and the shelf's replicants alone.
struct ShelfRequest {
	enum Kind {
		// Not about replicants: the handler's own suite answers it.
		kNotForShelf,
		// Answered: the reply is ready, the shelf stays as it is.
		kAnswered,
		// Add archive at location, then answer with answer_shelf_change().
		kAdd,
		// Delete the replicant at index, then answer with answer_shelf_change().
		kDelete
	};

	Kind kind = kNotForShelf;
	BMessage archive;
	BPoint location;
	int32 index = -1;
	// Whether anyone expects an answer: drops are only answered to a sender
	// that waits; scripting requests always are.
	bool wantsReply = true;
};

// Decides request for a shelf holding store's replicants. The current
// specifier of request is the first one the shelf has to resolve (none left:
// the message is for the shelf itself). For kAnswered, *reply holds the answer:
// B_REPLY with "error" 0 and the value in "result", or
// B_MESSAGE_NOT_UNDERSTOOD with a non-zero "error" and a "message" text.
void decide_shelf_request(const ShelfStore& store, BMessage* request, ShelfRequest* decision,
                          BMessage* reply);

// The index of the replicant specifier (of the given form) names in store;
// -1 when it names none.
int32 find_replicant_index(const ShelfStore& store, const BMessage& specifier, int32 form);

// The reply to a kAdd or kDelete once the shelf tried it: status is what
// adding or deleting gave; id is the new replicant's.
void answer_shelf_change(const ShelfRequest& decision, status_t status, uint32 id, BMessage* reply);

} // namespace BPrivate

#endif // _SHELF_SCRIPTING_H
