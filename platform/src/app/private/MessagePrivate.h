#ifndef _MESSAGE_PRIVATE_H
#define _MESSAGE_PRIVATE_H

#include <Message.h>
#include <Messenger.h>

#include "app/private/MessengerPrivate.h"

#include <stdio.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the delivery machinery attaches to a delivered message so that it can
// answer the sender later. The message owns the context: it calls release
// exactly once, when the message is destroyed, assigned to, unflattened over
// or given another context, unless the context was taken back before.
typedef void (*reply_context_release)(void* context);

namespace BPrivate {

// Room for the items of one message, inside the message's own data: the
// first items of a message take their bytes from it front to back, so that a
// small message costs no allocation per item. Space is never handed out
// twice, so what it gives stays put; it comes back only when the message
// holds no field any more. Items that do not fit go to the heap.
class ItemArena {
public:
	static constexpr size_t kSize = 256;

	// Room for size bytes, 8-aligned, or NULL when there is none left.
	uint8* Take(size_t size)
	{
		size_t rounded = (size + 7) & ~(size_t)7;
		if (rounded > kSize - fUsed)
			return NULL;
		uint8* bytes = fBlock + fUsed;
		fUsed += rounded;
		return bytes;
	}
	void Reset() { fUsed = 0; }

private:
	alignas(8) uint8 fBlock[kSize];
	size_t fUsed = 0;
};

// Bytes taken from the arena when they fit, from the heap otherwise; owned
// says which (the heap's are freed with delete[]). Throws std::bad_alloc.
uint8* take_bytes(ItemArena* arena, size_t size, bool* owned);

// One field of a message. Fixed-size fields keep their items back to back in
// one buffer; variable-size fields keep each item in its own, so pointers
// handed out by FindString and FindData stay put when items are added.
struct MessageField {
	// A run of bytes from the message's arena or the heap.
	struct Bytes {
		uint8* bytes = NULL;
		size_t size = 0;
		bool owned = false;

		Bytes() = default;
		Bytes(const Bytes&) = delete;
		Bytes& operator=(const Bytes&) = delete;
		Bytes(Bytes&& other) noexcept { *this = std::move(other); }
		Bytes& operator=(Bytes&& other) noexcept
		{
			if (this != &other) {
				Free();
				bytes = other.bytes;
				size = other.size;
				owned = other.owned;
				other.bytes = NULL;
				other.size = 0;
				other.owned = false;
			}
			return *this;
		}
		~Bytes() { Free(); }

		// size bytes copied from data (which may be NULL when size is 0).
		void Assign(ItemArena* arena, const void* data, size_t size);
		void Free()
		{
			if (owned)
				delete[] bytes;
			bytes = NULL;
			size = 0;
			owned = false;
		}
	};
	typedef Bytes Item;

	// The items of a variable-size field: the first one inline, the others
	// in a list of their own.
	class ItemList {
	public:
		size_t size() const { return fCount; }
		bool empty() const { return fCount == 0; }
		Item& operator[](size_t index) { return index == 0 ? fFirst : fMore[index - 1]; }
		const Item& operator[](size_t index) const
		{
			return index == 0 ? fFirst : fMore[index - 1];
		}
		void reserve(size_t count)
		{
			if (count > 1)
				fMore.reserve(count - 1);
		}
		void push_back(Item&& item)
		{
			if (fCount == 0)
				fFirst = std::move(item);
			else
				fMore.push_back(std::move(item));
			fCount++;
		}
		void erase(size_t index)
		{
			if (index == 0) {
				if (!fMore.empty()) {
					fFirst = std::move(fMore.front());
					fMore.erase(fMore.begin());
				} else
					fFirst.Free();
			} else
				fMore.erase(fMore.begin() + (index - 1));
			fCount--;
		}

	private:
		Item fFirst;
		std::vector<Item> fMore;
		size_t fCount = 0;
	};

	std::string name;
	type_code type = 0;
	bool fixedSize = true;

	// Fixed-size fields: itemSize bytes an item, back to back, in a buffer
	// of fixedCapacity bytes.
	size_t itemSize = 0;
	Bytes fixedData;
	size_t fixedCapacity = 0;

	// Variable-size fields
	ItemList items;

	int32 CountItems() const
	{
		if (fixedSize)
			return itemSize == 0 ? 0 : (int32)(fixedData.size / itemSize);
		return (int32)items.size();
	}
	const uint8* ItemAt(int32 index, size_t* size) const;
	uint8* MutableItemAt(int32 index, size_t* size);
	// Size of the field's data once flattened (prefixes and padding counted).
	size_t FlatDataSize() const;

	// Appends size bytes to a fixed-size field's buffer (growing it) or one
	// item to a variable-size field. Throws std::bad_alloc.
	void AppendFixed(ItemArena* arena, const void* data, size_t size);
	void AppendItem(ItemArena* arena, const void* data, size_t size);
	// Makes room for count items of a fixed-size field at once.
	void ReserveFixed(ItemArena* arena, size_t count);
	// A copy of other whose bytes come from arena. Throws std::bad_alloc.
	void CopyFrom(const MessageField& other, ItemArena* arena);

	MessageField() = default;
	explicit MessageField(std::string_view fieldName) : name(fieldName) {}
	MessageField(const MessageField& other) = delete;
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

// The target and reply sections of a flattened header. A send writes its own
// into the frame it sends and leaves the sender's message as it was: one
// message may be sent by several threads at once.
struct DeliverySections {
	// Target section (flag 0x02)
	bool hasTarget = false;
	int32 target = B_NULL_TOKEN;
	bool preferredTarget = false;

	// Reply section (flag 0x04)
	bool hasReply = false;
	port_id replyPort = -1;
	int32 replyTarget = B_NULL_TOKEN;
	team_id replyTeam = -1;
	bool replyPreferred = false;
	bool replyRequired = false;
	bool replySent = false;
	bool isReply = false;

	// Preferred makes the token go out as B_PREFERRED_TOKEN.
	void SetTarget(int32 token, bool preferred)
	{
		hasTarget = true;
		preferredTarget = preferred;
		target = preferred ? B_PREFERRED_TOKEN : token;
	}
	void ClearTarget()
	{
		hasTarget = false;
		target = B_NULL_TOKEN;
		preferredTarget = false;
	}
	void SetReply(port_id port, int32 token, team_id team, bool preferred)
	{
		hasReply = true;
		replyPort = port;
		replyTarget = preferred ? B_PREFERRED_TOKEN : token;
		replyTeam = team;
		replyPreferred = preferred;
	}
	void SetReplyRequired(bool required)
	{
		hasReply = true;
		replyRequired = required;
	}
	void SetReplySent(bool sent)
	{
		hasReply = true;
		replySent = sent;
	}
	void SetIsReply(bool reply)
	{
		hasReply = true;
		isReply = reply;
	}
	void ClearReply()
	{
		hasReply = false;
		replyPort = -1;
		replyTarget = B_NULL_TOKEN;
		replyTeam = -1;
		replyPreferred = false;
		replyRequired = false;
		replySent = false;
		isReply = false;
	}
};

// Sections that write nothing: what files carry.
extern const DeliverySections kNoDeliverySections;

} // namespace BPrivate

// The header's sections are the message's own; a send may write others.
struct BMessage::Data : BPrivate::DeliverySections {
	std::vector<BPrivate::MessageField> fields;
	// Where the fields' first bytes live; see ItemArena.
	BPrivate::ItemArena arena;

	// In memory only
	int32 currentSpecifier = -1;
	bool wasDelivered = false;
	// A message the user dropped: where, on the screen, and the pointer's
	// offset in what was dragged.
	bool wasDropped = false;
	float dropPoint[2] = {0, 0};
	float dropOffset[2] = {0, 0};
	void* replyContext = NULL;
	reply_context_release releaseReplyContext = NULL;

	Data() = default;
	Data(const Data& other) = delete;
	Data& operator=(const Data& other) = delete;
	// Makes this new data a copy of other: the fields, the header's sections
	// and the current specifier, but never the delivery state (was
	// delivered, reply context). Throws std::bad_alloc.
	void CopyFrom(const Data& other);
	~Data();

	void ReleaseReplyContext();
	BPrivate::MessageField* FindField(const char* name);
	const BPrivate::MessageField* FindField(const char* name) const;
	// Drops every field (and so the arena's contents).
	void ClearFields();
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
	// Marks the message as dropped by the user at point (screen) with the
	// pointer at offset in what was dragged.
	void SetDropped(float pointX, float pointY, float offsetX, float offsetY)
	{
		Data* data = fMessage->fData;
		data->wasDropped = true;
		data->dropPoint[0] = pointX;
		data->dropPoint[1] = pointY;
		data->dropOffset[0] = offsetX;
		data->dropOffset[1] = offsetY;
	}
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
	// Flatten() into exactly size bytes, size being what FlattenedSize() just
	// gave with the same withDelivery.
	status_t FlattenExact(char* buffer, ssize_t size, bool withDelivery) const;
	// The same with these sections in place of the message's own.
	ssize_t FlattenedSize(const BPrivate::DeliverySections& sections) const;
	status_t FlattenExact(char* buffer, ssize_t size,
	                      const BPrivate::DeliverySections& sections) const;
	const BPrivate::DeliverySections& Sections() const { return *fMessage->fData; }
	status_t Unflatten(const char* buffer, ssize_t size, ssize_t* used = NULL);

	BMessage::Data* GetData() const { return fMessage->fData; }

private:
	BMessage* fMessage;
};

namespace BPrivate {
typedef BMessage::Private::Data MessageData;
}

#endif // _MESSAGE_PRIVATE_H
