#ifndef _MESSAGE_PRIVATE_H
#define _MESSAGE_PRIVATE_H

#include <Message.h>
#include <Messenger.h>

#include "MessengerPrivate.h"

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

// What the delivery machinery attaches to a delivered message so that it can
// answer the sender later. The message owns the context: it calls release
// exactly once, when the message is destroyed, assigned to, unflattened over
// or given another context, unless the context was taken back before.
typedef void (*reply_context_release)(void* context);

namespace BPrivate {

// One field of a message. Fixed-size fields keep their items back to back in
// one buffer; variable-size fields keep each item in its own allocation, so
// pointers handed out by FindString and FindData stay put when items are added.
struct MessageField {
	std::string name;
	type_code type = 0;
	bool fixedSize = true;

	// Fixed-size fields
	size_t itemSize = 0;
	std::vector<uint8> fixedData;

	// Variable-size fields
	struct Item {
		std::unique_ptr<uint8[]> bytes;
		size_t size = 0;
	};
	std::vector<Item> items;

	int32 CountItems() const
	{
		if (fixedSize)
			return itemSize == 0 ? 0 : (int32)(fixedData.size() / itemSize);
		return (int32)items.size();
	}
	const uint8* ItemAt(int32 index, size_t* size) const;
	uint8* MutableItemAt(int32 index, size_t* size);
	// Size of the field's data once flattened (prefixes and padding counted).
	size_t FlatDataSize() const;

	MessageField() = default;
	MessageField(const MessageField& other);
	MessageField& operator=(const MessageField& other) = delete;
	MessageField(MessageField&&) = default;
	MessageField& operator=(MessageField&&) = default;
};

// The 24-byte flattened messenger: port, handler token, team, two reserved
// int32s, the "preferred target" byte, three reserved bytes.
constexpr size_t kFlatMessengerSize = 24;
void flatten_messenger(const BMessenger& messenger, uint8 out[kFlatMessengerSize]);
void unflatten_messenger(const uint8 in[kFlatMessengerSize], BMessenger* messenger);

// Prints a message as PrintToStream does, each line indented by indent
// levels of four spaces; nested messages go one level further.
void print_message(const BMessage& message, FILE* out, int indent = 0);

} // namespace BPrivate

struct BMessage::Data {
	std::vector<BPrivate::MessageField> fields;

	// Header: target section (flag 0x02)
	bool hasTarget = false;
	int32 target = B_NULL_TOKEN;
	bool preferredTarget = false;

	// Header: reply section (flag 0x04)
	bool hasReply = false;
	port_id replyPort = -1;
	int32 replyTarget = B_NULL_TOKEN;
	team_id replyTeam = -1;
	bool replyPreferred = false;
	bool replyRequired = false;
	bool replySent = false;
	bool isReply = false;

	// In memory only
	int32 currentSpecifier = -1;
	bool wasDelivered = false;
	void* replyContext = NULL;
	reply_context_release releaseReplyContext = NULL;

	Data() = default;
	// Copies carry the fields, the header's sections and the current
	// specifier, but never the delivery state (was delivered, reply context).
	Data(const Data& other);
	Data& operator=(const Data& other) = delete;
	~Data();

	void ReleaseReplyContext();
	BPrivate::MessageField* FindField(const char* name);
	const BPrivate::MessageField* FindField(const char* name) const;
};

// The delivery machinery's view of a message.
class BMessage::Private {
public:
	typedef BMessage::Data Data;

	explicit Private(BMessage* message) : fMessage(message) {}
	explicit Private(BMessage& message) : fMessage(&message) {}

	// Target section of the header. Setting a target makes Flatten(..., true)
	// write the section; preferred makes the token go out as B_PREFERRED_TOKEN.
	bool HasTarget() const { return fMessage->fData->hasTarget; }
	int32 GetTarget() const { return fMessage->fData->target; }
	bool UsePreferredTarget() const { return fMessage->fData->preferredTarget; }
	void SetTarget(int32 token, bool preferred);
	void ClearTarget();

	// Reply section of the header.
	bool HasReplySection() const { return fMessage->fData->hasReply; }
	port_id GetReplyPort() const { return fMessage->fData->replyPort; }
	int32 GetReplyTarget() const { return fMessage->fData->replyTarget; }
	team_id GetReplyTeam() const { return fMessage->fData->replyTeam; }
	bool IsReplyPreferred() const { return fMessage->fData->replyPreferred; }
	bool IsReplyRequired() const { return fMessage->fData->replyRequired; }
	bool IsReplySent() const { return fMessage->fData->replySent; }
	bool IsReplyFlagSet() const { return fMessage->fData->isReply; }
	void SetReply(port_id port, int32 token, team_id team, bool preferred);
	void SetReplyRequired(bool required);
	void SetReplySent(bool sent);
	void SetIsReply(bool isReply);
	void ClearReply();

	// In-memory delivery state.
	bool WasDelivered() const { return fMessage->fData->wasDelivered; }
	void SetWasDelivered(bool delivered) { fMessage->fData->wasDelivered = delivered; }
	void* ReplyContext() const { return fMessage->fData->replyContext; }
	// Releases the previous context, if any, and attaches this one.
	void SetReplyContext(void* context, reply_context_release release);
	// Detaches the context without releasing it and returns it.
	void* TakeReplyContext();

	int32 CurrentSpecifierIndex() const { return fMessage->fData->currentSpecifier; }
	void SetCurrentSpecifierIndex(int32 index) { fMessage->fData->currentSpecifier = index; }

	// Flattening with or without the target and reply sections (files never
	// carry them; the wire may). Unflatten reads both when present and stores
	// in *used the message's own size (the buffer may hold more).
	ssize_t FlattenedSize(bool withDelivery) const;
	status_t Flatten(char* buffer, ssize_t size, bool withDelivery) const;
	status_t Unflatten(const char* buffer, ssize_t size, ssize_t* used = NULL);

	BMessage::Data* GetData() const { return fMessage->fData; }

private:
	BMessage* fMessage;
};

namespace BPrivate {
typedef BMessage::Private::Data MessageData;
}

#endif // _MESSAGE_PRIVATE_H
