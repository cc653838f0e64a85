#include <Message.h>

#include <DataIO.h>
#include <Entry.h>
#include <String.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "app/private/MessageFormat.h"
#include "app/private/MessagePrivate.h"
#include "support/private/BufferRegistry.h"

using BPrivate::DeliverySections;
using BPrivate::MessageField;
namespace Format = BPrivate::MessageFormat;

// The types whose items are their values' bytes as they stand: their typed
// accessors are all alike and made below from this one list (name, C++
// type, type code). Those of the other types turn their values into bytes
// and back each in its own way, and are written out.
#define BEAPI_PLAIN_TYPES(X)                                                                       \
	X(Int8, int8, B_INT8_TYPE)                                                                     \
	X(Int16, int16, B_INT16_TYPE)                                                                  \
	X(Int32, int32, B_INT32_TYPE)                                                                  \
	X(Int64, int64, B_INT64_TYPE)                                                                  \
	X(Float, float, B_FLOAT_TYPE)                                                                  \
	X(Double, double, B_DOUBLE_TYPE)
// The other types' accessors that name no index: the first item's.
#define BEAPI_FIND_FIRST(X)                                                                        \
	X(Rect, BRect*)                                                                                \
	X(Point, BPoint*)                                                                              \
	X(String, const char**)                                                                        \
	X(String, BString*)                                                                            \
	X(Bool, bool*)                                                                                 \
	X(Pointer, void**)                                                                             \
	X(Messenger, BMessenger*)                                                                      \
	X(Ref, entry_ref*)                                                                             \
	X(Message, BMessage*)
#define BEAPI_REPLACE_FIRST(X)                                                                     \
	X(Rect, BRect)                                                                                 \
	X(Point, BPoint)                                                                               \
	X(String, const char*)                                                                         \
	X(String, const BString&)                                                                      \
	X(Bool, bool)                                                                                  \
	X(Pointer, const void*)                                                                        \
	X(Messenger, BMessenger)                                                                       \
	X(Ref, const entry_ref*)                                                                       \
	X(Message, const BMessage*)
// Every typed field, for the accessors that need only its type code.
#define BEAPI_FIELD_TYPES(X)                                                                       \
	BEAPI_PLAIN_TYPES(X)                                                                           \
	X(Rect, BRect, B_RECT_TYPE)                                                                    \
	X(Point, BPoint, B_POINT_TYPE)                                                                 \
	X(String, const char*, B_STRING_TYPE)                                                          \
	X(Bool, bool, B_BOOL_TYPE)                                                                     \
	X(Pointer, const void*, B_POINTER_TYPE)                                                        \
	X(Messenger, BMessenger, B_MESSENGER_TYPE)                                                     \
	X(Ref, entry_ref, B_REF_TYPE)                                                                  \
	X(Message, BMessage, B_MESSAGE_TYPE)

namespace {

const char kSpecifiersField[] = "specifiers";
const char kPropertyField[] = "property";

status_t check_name(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	if (strnlen(name, B_FIELD_NAME_LENGTH + 1) > B_FIELD_NAME_LENGTH)
		return B_BAD_VALUE;
	return B_OK;
}

// An entry_ref as the platform flattens it: device (int32), directory
// (int64), then the name with its NUL; a ref without a name has no name
// bytes at all.
status_t flatten_ref(const entry_ref& ref, std::vector<uint8>* out)
{
	int32 device = (int32)ref.device;
	int64 directory = (int64)ref.directory;
	size_t nameLength = ref.name != NULL ? strlen(ref.name) + 1 : 0;
	try {
		out->resize(12 + nameLength);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	memcpy(out->data(), &device, 4);
	memcpy(out->data() + 4, &directory, 8);
	if (nameLength > 0)
		memcpy(out->data() + 12, ref.name, nameLength);
	return B_OK;
}

status_t unflatten_ref(const uint8* bytes, size_t size, entry_ref* ref)
{
	if (size < 12)
		return B_BAD_DATA;
	const char* name = NULL;
	if (size > 12) {
		name = (const char*)bytes + 12;
		if (memchr(name, '\0', size - 12) == NULL)
			return B_BAD_DATA;
	}
	int32 device;
	int64 directory;
	memcpy(&device, bytes, 4);
	memcpy(&directory, bytes + 4, 8);
	status_t status = ref->set_name(name);
	if (status != B_OK)
		return status;
	ref->device = (dev_t)device;
	ref->directory = (ino_t)directory;
	return B_OK;
}

} // namespace

// #pragma mark - MessageField

uint8* BPrivate::take_bytes(ItemArena* arena, size_t size, bool* owned)
{
	if (arena != NULL && size <= ItemArena::kSize / 2) {
		if (uint8* bytes = arena->Take(size)) {
			*owned = false;
			return bytes;
		}
	}
	*owned = true;
	return new uint8[size > 0 ? size : 1];
}

void MessageField::Bytes::Assign(ItemArena* arena, const void* data, size_t count)
{
	bool heap;
	uint8* taken = take_bytes(arena, count, &heap);
	if (count > 0)
		memcpy(taken, data, count);
	Free();
	bytes = taken;
	size = count;
	owned = heap;
}

void MessageField::ReserveFixed(ItemArena* arena, size_t count)
{
	size_t wanted = count * itemSize;
	if (wanted <= fixedCapacity)
		return;
	bool heap;
	uint8* grown = take_bytes(arena, wanted, &heap);
	size_t size = fixedData.size;
	if (size > 0)
		memcpy(grown, fixedData.bytes, size);
	fixedData.Free();
	fixedData.bytes = grown;
	fixedData.size = size;
	fixedData.owned = heap;
	fixedCapacity = wanted;
}

void MessageField::AppendFixed(ItemArena* arena, const void* data, size_t size)
{
	if (fixedCapacity - fixedData.size < size) {
		// Doubling, as a vector grows: adding n items copies O(n) bytes.
		size_t count = fixedData.size / itemSize;
		ReserveFixed(arena, std::max(count + 1, 2 * count));
	}
	memcpy(fixedData.bytes + fixedData.size, data, size);
	fixedData.size += size;
}

void MessageField::AppendItem(ItemArena* arena, const void* data, size_t size)
{
	Item item;
	item.Assign(arena, data, size);
	items.push_back(std::move(item));
}

void MessageField::CopyFrom(const MessageField& other, ItemArena* arena)
{
	name = other.name;
	type = other.type;
	fixedSize = other.fixedSize;
	itemSize = other.itemSize;
	if (fixedSize) {
		if (other.fixedData.size > 0) {
			fixedData.Assign(arena, other.fixedData.bytes, other.fixedData.size);
			fixedCapacity = other.fixedData.size;
		}
		return;
	}
	items.reserve(other.items.size());
	for (size_t i = 0; i < other.items.size(); i++)
		AppendItem(arena, other.items[i].bytes, other.items[i].size);
}

const uint8* MessageField::ItemAt(int32 index, size_t* size) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	if (fixedSize) {
		*size = itemSize;
		return fixedData.bytes + (size_t)index * itemSize;
	}
	*size = items[index].size;
	return items[index].bytes;
}

uint8* MessageField::MutableItemAt(int32 index, size_t* size)
{
	return const_cast<uint8*>(ItemAt(index, size));
}

size_t MessageField::FlatDataSize() const
{
	if (fixedSize)
		return fixedData.size;
	size_t size = 0;
	for (size_t i = 0; i < items.size(); i++)
		size += (4 + items[i].size + 7) & ~(size_t)7;
	return size;
}

// #pragma mark - messengers

void BPrivate::flatten_messenger(const BMessenger& messenger, uint8 out[kFlatMessengerSize])
{
	BMessenger::Private address(const_cast<BMessenger&>(messenger));
	int32 values[5] = {address.Port(), address.Token(), address.Team(), 0, 0};
	memset(out, 0, kFlatMessengerSize);
	memcpy(out, values, sizeof(values));
	out[20] = address.IsPreferredTarget() ? 1 : 0;
}

void BPrivate::unflatten_messenger(const uint8 in[kFlatMessengerSize], BMessenger* messenger)
{
	int32 values[3];
	memcpy(values, in, sizeof(values));
	BMessenger::Private(messenger).SetTo(values[2], values[0], values[1], in[20] != 0);
}

// #pragma mark - BMessage::Data

void BMessage::Data::CopyFrom(const Data& other)
{
	static_cast<DeliverySections&>(*this) = other;
	currentSpecifier = other.currentSpecifier;
	fields.reserve(other.fields.size());
	for (const MessageField& field : other.fields) {
		fields.emplace_back();
		fields.back().CopyFrom(field, &arena);
	}
}

namespace {

// The data of messages that went, kept for the next messages the thread
// makes: most messages live for one request, and a fresh data costs an
// allocation for itself and one for its list of fields.
struct DataCache {
	static constexpr int kSlots = 8;
	BPrivate::MessageData* slots[kSlots];
	int count = 0;

	~DataCache();
};

// Set once the thread's cache is gone (a message destroyed later, in the
// thread's last moments, is simply deleted).
thread_local bool sDataCacheGone = false;
thread_local DataCache sDataCache;

DataCache::~DataCache()
{
	sDataCacheGone = true;
	while (count > 0)
		delete slots[--count];
}

// Throws std::bad_alloc.
BPrivate::MessageData* new_data()
{
	if (!sDataCacheGone && sDataCache.count > 0)
		return sDataCache.slots[--sDataCache.count];
	return new BPrivate::MessageData;
}

BPrivate::MessageData* copy_data(const BPrivate::MessageData& other)
{
	BPrivate::MessageData* data = new_data();
	try {
		data->CopyFrom(other);
	} catch (...) {
		delete data;
		throw;
	}
	return data;
}

void delete_data(BPrivate::MessageData* data)
{
	if (data == NULL)
		return;
	if (sDataCacheGone) {
		delete data;
		return;
	}
	// Back to a new data's state, keeping the room for fields of a small
	// message. Destroying it releases its reply context, which may make and
	// drop messages of its own.
	std::vector<MessageField> fields;
	fields.swap(data->fields);
	fields.clear();
	if (fields.capacity() > 8)
		std::vector<MessageField>().swap(fields);
	data->~Data();
	new (data) BPrivate::MessageData;
	data->fields.swap(fields);
	if (sDataCache.count < DataCache::kSlots)
		sDataCache.slots[sDataCache.count++] = data;
	else
		delete data;
}

} // namespace

BMessage::Data::~Data()
{
	ReleaseReplyContext();
}

void BMessage::Data::ReleaseReplyContext()
{
	void* context = replyContext;
	reply_context_release release = releaseReplyContext;
	replyContext = NULL;
	releaseReplyContext = NULL;
	if (context != NULL && release != NULL)
		release(context);
}

MessageField* BMessage::Data::FindField(const char* name)
{
	if (name == NULL)
		return NULL;
	size_t length = strlen(name);
	for (MessageField& field : fields) {
		if (field.name.size() == length && memcmp(field.name.data(), name, length) == 0)
			return &field;
	}
	return NULL;
}

void BMessage::Data::ClearFields()
{
	fields.clear();
	arena.Reset();
}

const MessageField* BMessage::Data::FindField(const char* name) const
{
	return const_cast<Data*>(this)->FindField(name);
}

// #pragma mark - BMessage::Private

void BMessage::Private::SetTarget(int32 token, bool preferred)
{
	fMessage->fData->SetTarget(token, preferred);
}

void BMessage::Private::ClearTarget()
{
	fMessage->fData->ClearTarget();
}

void BMessage::Private::SetReply(port_id port, int32 token, team_id team, bool preferred)
{
	fMessage->fData->SetReply(port, token, team, preferred);
}

void BMessage::Private::SetReplyRequired(bool required)
{
	fMessage->fData->SetReplyRequired(required);
}

void BMessage::Private::SetReplySent(bool sent)
{
	fMessage->fData->SetReplySent(sent);
}

void BMessage::Private::SetIsReply(bool isReply)
{
	fMessage->fData->SetIsReply(isReply);
}

void BMessage::Private::ClearReply()
{
	fMessage->fData->ClearReply();
}

void BMessage::Private::SetReplyContext(void* context, reply_context_release release)
{
	Data* data = fMessage->fData;
	data->ReleaseReplyContext();
	data->replyContext = context;
	data->releaseReplyContext = release;
}

void* BMessage::Private::TakeReplyContext()
{
	Data* data = fMessage->fData;
	void* context = data->replyContext;
	data->replyContext = NULL;
	data->releaseReplyContext = NULL;
	return context;
}

ssize_t BMessage::Private::FlattenedSize(bool withDelivery) const
{
	return Format::flattened_size(*fMessage->fData, withDelivery);
}

status_t BMessage::Private::Flatten(char* buffer, ssize_t size, bool withDelivery) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	return Format::flatten(*fMessage->fData, fMessage->what, withDelivery, (uint8*)buffer,
	                       (size_t)size);
}

status_t BMessage::Private::FlattenExact(char* buffer, ssize_t size, bool withDelivery) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	return Format::flatten_exact(*fMessage->fData, fMessage->what, withDelivery, (uint8*)buffer,
	                             (size_t)size);
}

ssize_t BMessage::Private::FlattenedSize(const DeliverySections& sections) const
{
	return Format::flattened_size(*fMessage->fData, sections);
}

status_t BMessage::Private::FlattenExact(char* buffer, ssize_t size,
                                         const DeliverySections& sections) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	return Format::flatten_exact(*fMessage->fData, fMessage->what, sections, (uint8*)buffer,
	                             (size_t)size);
}

status_t BMessage::Private::Unflatten(const char* buffer, ssize_t size, ssize_t* used)
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	uint32 what = 0;
	size_t consumed = 0;
	Data* data = fMessage->fData;
	if (data->fields.empty()) {
		data->arena.Reset();
		status_t status =
		    Format::unflatten((const uint8*)buffer, (size_t)size, &what, data, &consumed);
		if (status != B_OK) {
			data->ClearFields();
			return status;
		}
		data->wasDelivered = false;
		data->ReleaseReplyContext();
	} else {
		// The buffer may be the message's own bytes, and a failure must leave
		// the message as it was: the new fields go to data of their own.
		Data* fresh;
		try {
			fresh = new_data();
		} catch (const std::bad_alloc&) {
			return B_NO_MEMORY;
		}
		status_t status =
		    Format::unflatten((const uint8*)buffer, (size_t)size, &what, fresh, &consumed);
		if (status != B_OK) {
			delete_data(fresh);
			return status;
		}
		// Deleting the old data releases its reply context.
		delete_data(data);
		fMessage->fData = fresh;
	}
	fMessage->what = what;
	if (used != NULL)
		*used = (ssize_t)consumed;
	return B_OK;
}

// #pragma mark - BMessage

BMessage::BMessage() : what(0), fData(new_data()) {}

BMessage::BMessage(uint32 command) : what(command), fData(new_data()) {}

BMessage::BMessage(const BMessage& message) : what(message.what), fData(copy_data(*message.fData))
{
}

BMessage::~BMessage()
{
	delete_data(fData);
}

BMessage& BMessage::operator=(const BMessage& message)
{
	if (this == &message)
		return *this;
	Data* copy = copy_data(*message.fData);
	// The reply context belongs to the message that was delivered; assigning
	// over it is the end of that message.
	delete_data(fData);
	fData = copy;
	what = message.what;
	return *this;
}

// #pragma mark - Statistics and information

status_t BMessage::GetInfo(type_code typeRequested, int32 which, char** name,
                           type_code* typeReturned, int32* count) const
{
	bool anyOfType = false;
	int32 index = 0;
	for (MessageField& field : fData->fields) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		anyOfType = true;
		if (index++ != which)
			continue;
		if (name != NULL)
			*name = const_cast<char*>(field.name.c_str());
		if (typeReturned != NULL)
			*typeReturned = field.type;
		if (count != NULL)
			*count = field.CountItems();
		return B_OK;
	}
	if (name != NULL)
		*name = NULL;
	if (count != NULL)
		*count = 0;
	return anyOfType ? B_BAD_INDEX : B_BAD_TYPE;
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->FindField(name);
	if (field == NULL) {
		if (count != NULL)
			*count = 0;
		return B_NAME_NOT_FOUND;
	}
	if (type != NULL)
		*type = field->type;
	if (count != NULL)
		*count = field->CountItems();
	return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* type, bool* fixedSize) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->FindField(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (type != NULL)
		*type = field->type;
	if (fixedSize != NULL)
		*fixedSize = field->fixedSize;
	return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
	int32 count = 0;
	for (const MessageField& field : fData->fields) {
		if (type == B_ANY_TYPE || field.type == type)
			count++;
	}
	return count;
}

bool BMessage::IsEmpty() const
{
	return fData->fields.empty();
}

bool BMessage::IsSystem() const
{
	// System codes are '_' followed by three capital letters.
	char a = (char)(what >> 24);
	char b = (char)(what >> 16);
	char c = (char)(what >> 8);
	char d = (char)what;
	return a == '_' && isupper((unsigned char)b) && isupper((unsigned char)c) &&
	       isupper((unsigned char)d);
}

bool BMessage::IsReply() const
{
	return what == B_REPLY || fData->isReply;
}

void BMessage::PrintToStream() const
{
	BPrivate::print_message(*this, stdout, 0);
	fflush(stdout);
}

status_t BMessage::Rename(const char* oldEntry, const char* newEntry)
{
	if (oldEntry == NULL || check_name(newEntry) != B_OK)
		return B_BAD_VALUE;
	MessageField* field = fData->FindField(oldEntry);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (strcmp(oldEntry, newEntry) == 0)
		return B_OK;
	if (fData->FindField(newEntry) != NULL)
		return B_NAME_IN_USE;
	try {
		field->name = newEntry;
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

// #pragma mark - Delivery information

const BMessage* BMessage::Previous() const
{
	return NULL;
}

bool BMessage::WasDropped() const
{
	return fData->wasDropped;
}

BPoint BMessage::DropPoint(BPoint* offset) const
{
	if (offset != NULL)
		*offset = BPoint(fData->dropOffset[0], fData->dropOffset[1]);
	return BPoint(fData->dropPoint[0], fData->dropPoint[1]);
}

// #pragma mark - Flattening

ssize_t BMessage::FlattenedSize() const
{
	return Format::flattened_size(*fData, false);
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
	if (buffer == NULL || size < 0)
		return B_BAD_VALUE;
	return Format::flatten(*fData, what, false, (uint8*)buffer, (size_t)size);
}

status_t BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL)
		return B_BAD_VALUE;
	size_t available = 0;
	if (!BPrivate::buffer_bounds(flatBuffer, &available)) {
		// Nothing tells us how large the buffer is: trust the header's
		// size, read only once the header itself proved plausible.
		size_t size = 0;
		status_t status =
		    Format::peek_header((const uint8*)flatBuffer, Format::kHeaderSize, &size, NULL);
		if (status != B_OK)
			return status;
		if (size > Format::kMaxTrustedSize)
			return B_BAD_DATA;
		available = size;
	}
	if (available > (size_t)SSIZE_MAX)
		available = (size_t)SSIZE_MAX;
	return Unflatten(flatBuffer, (ssize_t)available);
}

status_t BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	return Private(this).Unflatten(flatBuffer, size, NULL);
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (size != NULL)
		*size = 0;
	if (stream == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> bytes;
	status_t status = Format::flatten(*fData, what, false, &bytes);
	if (status != B_OK)
		return status;
	size_t written = 0;
	while (written < bytes.size()) {
		ssize_t result = stream->Write(bytes.data() + written, bytes.size() - written);
		if (result <= 0 || (size_t)result > bytes.size() - written) {
			status = result < 0 ? (status_t)result : B_IO_ERROR;
			break;
		}
		written += (size_t)result;
	}
	if (size != NULL)
		*size = (ssize_t)written;
	return status;
}

status_t BMessage::Unflatten(BDataIO* stream)
{
	if (stream == NULL)
		return B_BAD_VALUE;
	// Reads exactly size bytes, or says why not.
	auto readFully = [stream](uint8* into, size_t size) -> status_t {
		size_t got = 0;
		while (got < size) {
			ssize_t result = stream->Read(into + got, size - got);
			if (result < 0)
				return (status_t)result;
			if (result == 0 || (size_t)result > size - got)
				return B_BAD_DATA;
			got += (size_t)result;
		}
		return B_OK;
	};

	// The magic, the checksum and the size come first: enough to know how
	// much more to read.
	const size_t kPrefixSize = 12;
	uint8 prefix[kPrefixSize];
	status_t status = readFully(prefix, kPrefixSize);
	if (status != B_OK)
		return status;
	uint32 magic;
	memcpy(&magic, prefix, 4);
	if (magic != Format::kMagic && magic != Format::kSwappedMagic)
		return B_NOT_A_MESSAGE;
	uint32 flatSize;
	memcpy(&flatSize, prefix + 8, 4);
	if (magic == Format::kSwappedMagic)
		flatSize = __builtin_bswap32(flatSize);
	if (flatSize < Format::kMinFlatSize || flatSize > Format::kMaxTrustedSize)
		return B_BAD_DATA;

	std::vector<uint8> bytes;
	try {
		bytes.resize(flatSize);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	memcpy(bytes.data(), prefix, kPrefixSize);
	status = readFully(bytes.data() + kPrefixSize, bytes.size() - kPrefixSize);
	if (status != B_OK)
		return status;
	// The bounded read: the header's size is exactly what was read.
	return Private(this).Unflatten((const char*)bytes.data(), (ssize_t)bytes.size(), NULL);
}

// #pragma mark - Specifiers

status_t BMessage::AddSpecifier(const char* property)
{
	if (property == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_DIRECT_SPECIFIER);
	status_t status = specifier.AddString(kPropertyField, property);
	if (status != B_OK)
		return status;
	return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, int32 index)
{
	if (property == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_INDEX_SPECIFIER);
	status_t status = specifier.AddString(kPropertyField, property);
	if (status == B_OK)
		status = specifier.AddInt32("index", index);
	if (status != B_OK)
		return status;
	return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, int32 index, int32 range)
{
	if (property == NULL || range < 0)
		return B_BAD_VALUE;
	BMessage specifier(B_RANGE_SPECIFIER);
	status_t status = specifier.AddString(kPropertyField, property);
	if (status == B_OK)
		status = specifier.AddInt32("index", index);
	if (status == B_OK)
		status = specifier.AddInt32("range", range);
	if (status != B_OK)
		return status;
	return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const char* property, const char* name)
{
	if (property == NULL || name == NULL)
		return B_BAD_VALUE;
	BMessage specifier(B_NAME_SPECIFIER);
	status_t status = specifier.AddString(kPropertyField, property);
	if (status == B_OK)
		status = specifier.AddString("name", name);
	if (status != B_OK)
		return status;
	return AddSpecifier(&specifier);
}

status_t BMessage::AddSpecifier(const BMessage* specifier)
{
	if (specifier == NULL)
		return B_BAD_VALUE;
	status_t status = AddMessage(kSpecifiersField, specifier);
	if (status != B_OK)
		return status;
	fData->currentSpecifier++;
	return B_OK;
}

status_t BMessage::SetCurrentSpecifier(int32 index)
{
	const MessageField* field = fData->FindField(kSpecifiersField);
	if (field == NULL || field->type != B_MESSAGE_TYPE)
		return B_BAD_SCRIPT_SYNTAX;
	if (index < 0 || index >= field->CountItems())
		return B_BAD_INDEX;
	fData->currentSpecifier = index;
	return B_OK;
}

status_t BMessage::GetCurrentSpecifier(int32* index, BMessage* specifier, int32* form,
                                       const char** property) const
{
	if (index != NULL)
		*index = fData->currentSpecifier;
	const MessageField* field = fData->FindField(kSpecifiersField);
	int32 current = fData->currentSpecifier;
	if (field == NULL || field->type != B_MESSAGE_TYPE || current < 0 ||
	    current >= field->CountItems())
		return B_BAD_SCRIPT_SYNTAX;

	size_t size = 0;
	const uint8* bytes = field->ItemAt(current, &size);
	// A message of our own only when the caller gave none.
	std::optional<BMessage> local;
	if (specifier == NULL)
		local.emplace();
	BMessage* target = specifier != NULL ? specifier : &*local;
	if (target->Unflatten((const char*)bytes, (ssize_t)size) != B_OK)
		return B_BAD_SCRIPT_SYNTAX;
	if (form != NULL)
		*form = (int32)target->what;
	if (property != NULL) {
		const char* name = NULL;
		if (target->FindString(kPropertyField, &name) != B_OK)
			return B_BAD_SCRIPT_SYNTAX;
		if (specifier == NULL) {
			// Point into this message's own copy of the specifier, which
			// lives as long as its specifiers do.
			size_t itemSize = 0;
			const uint8* item =
			    Format::find_first_item(bytes, size, kPropertyField, B_STRING_TYPE, &itemSize);
			if (item == NULL || itemSize == 0 || memchr(item, '\0', itemSize) == NULL)
				return B_BAD_SCRIPT_SYNTAX;
			name = (const char*)item;
		}
		*property = name;
	}
	return B_OK;
}

bool BMessage::HasSpecifiers() const
{
	const MessageField* field = fData->FindField(kSpecifiersField);
	return field != NULL && field->type == B_MESSAGE_TYPE && field->CountItems() > 0;
}

status_t BMessage::PopSpecifier()
{
	if (fData->currentSpecifier < 0 || !HasSpecifiers())
		return B_BAD_VALUE;
	fData->currentSpecifier--;
	return B_OK;
}

// #pragma mark - Adding data

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32 count)
{
	status_t status = check_name(name);
	if (status != B_OK)
		return status;
	if (type == B_ANY_TYPE || numBytes < 0 || (data == NULL && numBytes > 0) ||
	    (isFixedSize && numBytes == 0) || numBytes > 0x7FFFFF00)
		return B_BAD_VALUE;

	MessageField* field = fData->FindField(name);
	if (field != NULL) {
		if (field->type != type)
			return B_BAD_TYPE;
		if (field->fixedSize != isFixedSize)
			return B_BAD_VALUE;
		if (isFixedSize && (size_t)numBytes != field->itemSize)
			return B_BAD_VALUE;
		if (field->CountItems() == INT32_MAX)
			return B_NO_MEMORY;
	}

	try {
		if (field == NULL) {
			// Most messages have a few fields: room for them comes at once.
			if (fData->fields.capacity() == 0)
				fData->fields.reserve(4);
			fData->fields.emplace_back(std::string_view(name));
			field = &fData->fields.back();
			field->type = type;
			field->fixedSize = isFixedSize;
			field->itemSize = isFixedSize ? (size_t)numBytes : 0;
			if (count > 1 && count < 1024) {
				if (isFixedSize)
					field->ReserveFixed(&fData->arena, (size_t)count);
				else
					field->items.reserve((size_t)count);
			}
		}
		if (isFixedSize)
			field->AppendFixed(&fData->arena, data, (size_t)numBytes);
		else
			field->AppendItem(&fData->arena, data, (size_t)numBytes);
	} catch (const std::bad_alloc&) {
		// A field just created holds no item: take it away again.
		if (field != NULL && field->CountItems() == 0 && !fData->fields.empty() &&
		    &fData->fields.back() == field)
			fData->fields.pop_back();
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t BMessage::AddRect(const char* name, BRect rect)
{
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return AddData(name, B_RECT_TYPE, values, sizeof(values), true);
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
	float values[2] = {point.x, point.y};
	return AddData(name, B_POINT_TYPE, values, sizeof(values), true);
}

#define BEAPI_DEFINE_ADD(Name, Type, code)                                                         \
	status_t BMessage::Add##Name(const char* name, Type value)                                     \
	{                                                                                              \
		return AddData(name, code, &value, sizeof(value), true);                                   \
	}
BEAPI_PLAIN_TYPES(BEAPI_DEFINE_ADD)
#undef BEAPI_DEFINE_ADD

status_t BMessage::AddString(const char* name, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return AddData(name, B_STRING_TYPE, string, (ssize_t)strlen(string) + 1, false);
}

status_t BMessage::AddString(const char* name, const BString& string)
{
	return AddData(name, B_STRING_TYPE, string.String(), string.Length() + 1, false);
}

status_t BMessage::AddBool(const char* name, bool value)
{
	uint8 byte = value ? 1 : 0;
	return AddData(name, B_BOOL_TYPE, &byte, 1, true);
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
	// Meaningful in this process only: another one gets the bare address.
	return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer), true);
}

status_t BMessage::AddMessenger(const char* name, BMessenger messenger)
{
	uint8 flat[BPrivate::kFlatMessengerSize];
	BPrivate::flatten_messenger(messenger, flat);
	return AddData(name, B_MESSENGER_TYPE, flat, sizeof(flat), true);
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> flat;
	status_t status = flatten_ref(*ref, &flat);
	if (status != B_OK)
		return status;
	return AddData(name, B_REF_TYPE, flat.data(), (ssize_t)flat.size(), false);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> flat;
	status_t status = Format::flatten(*message->fData, message->what, false, &flat);
	if (status != B_OK)
		return status;
	return AddData(name, B_MESSAGE_TYPE, flat.data(), (ssize_t)flat.size(), false);
}

// #pragma mark - Removing data

status_t BMessage::RemoveData(const char* name, int32 index)
{
	if (name == NULL)
		return B_BAD_VALUE;
	MessageField* field = fData->FindField(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (index < 0 || index >= field->CountItems())
		return B_BAD_INDEX;
	if (field->CountItems() == 1)
		return RemoveName(name);
	if (field->fixedSize) {
		uint8* start = field->fixedData.bytes + (size_t)index * field->itemSize;
		size_t after = field->fixedData.size - (size_t)(index + 1) * field->itemSize;
		memmove(start, start + field->itemSize, after);
		field->fixedData.size -= field->itemSize;
	} else
		field->items.erase((size_t)index);
	if (field->name == kSpecifiersField && fData->currentSpecifier >= field->CountItems())
		fData->currentSpecifier = field->CountItems() - 1;
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	for (auto it = fData->fields.begin(); it != fData->fields.end(); ++it) {
		if (it->name == name) {
			if (it->name == kSpecifiersField)
				fData->currentSpecifier = -1;
			fData->fields.erase(it);
			if (fData->fields.empty())
				fData->arena.Reset();
			return B_OK;
		}
	}
	return B_NAME_NOT_FOUND;
}

status_t BMessage::MakeEmpty()
{
	fData->ClearFields();
	fData->currentSpecifier = -1;
	return B_OK;
}

// #pragma mark - Finding data

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const
{
	// A failed Find leaves its outputs cleared, as the platform's do.
	if (data != NULL)
		*data = NULL;
	if (numBytes != NULL)
		*numBytes = 0;
	if (name == NULL)
		return B_BAD_VALUE;
	const MessageField* field = fData->FindField(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && field->type != type)
		return B_BAD_TYPE;
	size_t size = 0;
	const uint8* bytes = field->ItemAt(index, &size);
	if (bytes == NULL)
		return B_BAD_INDEX;
	if (data != NULL)
		*data = bytes;
	if (numBytes != NULL)
		*numBytes = (ssize_t)size;
	return B_OK;
}

namespace {

// A fixed-size item copied out, its size checked: a field read from
// somewhere else may hold items of the wrong size.
status_t find_fixed(const BMessage* message, const char* name, type_code type, int32 index,
                    void* out, size_t size)
{
	memset(out, 0, size);
	const void* data = NULL;
	ssize_t numBytes = 0;
	status_t status = message->FindData(name, type, index, &data, &numBytes);
	if (status != B_OK)
		return status;
	if ((size_t)numBytes != size)
		return B_BAD_DATA;
	memcpy(out, data, size);
	return B_OK;
}

} // namespace

status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
	if (rect == NULL)
		return B_BAD_VALUE;
	float values[4];
	status_t status = find_fixed(this, name, B_RECT_TYPE, index, values, sizeof(values));
	if (status == B_OK)
		rect->Set(values[0], values[1], values[2], values[3]);
	else
		*rect = BRect();
	return status;
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
	if (point == NULL)
		return B_BAD_VALUE;
	float values[2];
	status_t status = find_fixed(this, name, B_POINT_TYPE, index, values, sizeof(values));
	point->Set(values[0], values[1]);
	return status;
}

#define BEAPI_DEFINE_FIND(Name, Type, code)                                                        \
	status_t BMessage::Find##Name(const char* name, Type* value) const                             \
	{                                                                                              \
		return Find##Name(name, 0, value);                                                         \
	}                                                                                              \
                                                                                                   \
	status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const                \
	{                                                                                              \
		if (value == NULL)                                                                         \
			return B_BAD_VALUE;                                                                    \
		return find_fixed(this, name, code, index, value, sizeof(*value));                         \
	}
BEAPI_PLAIN_TYPES(BEAPI_DEFINE_FIND)
#undef BEAPI_DEFINE_FIND

#define BEAPI_DEFINE_FIND_FIRST(Name, Type)                                                        \
	status_t BMessage::Find##Name(const char* name, Type value) const                              \
	{                                                                                              \
		return Find##Name(name, 0, value);                                                         \
	}
BEAPI_FIND_FIRST(BEAPI_DEFINE_FIND_FIRST)
#undef BEAPI_DEFINE_FIND_FIRST

status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	*string = NULL;
	const void* data = NULL;
	ssize_t numBytes = 0;
	status_t status = FindData(name, B_STRING_TYPE, index, &data, &numBytes);
	if (status != B_OK)
		return status;
	// A string read from elsewhere must end inside its item.
	if (numBytes <= 0 || memchr(data, '\0', (size_t)numBytes) == NULL)
		return B_BAD_DATA;
	*string = (const char*)data;
	return B_OK;
}

status_t BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == NULL)
		return B_BAD_VALUE;
	const char* value = NULL;
	status_t status = FindString(name, index, &value);
	string->SetTo(value);
	return status;
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
	if (value == NULL)
		return B_BAD_VALUE;
	uint8 byte = 0;
	status_t status = find_fixed(this, name, B_BOOL_TYPE, index, &byte, 1);
	*value = byte != 0;
	return status;
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	if (pointer == NULL)
		return B_BAD_VALUE;
	return find_fixed(this, name, B_POINTER_TYPE, index, pointer, sizeof(*pointer));
}

status_t BMessage::FindMessenger(const char* name, int32 index, BMessenger* messenger) const
{
	if (messenger == NULL)
		return B_BAD_VALUE;
	uint8 flat[BPrivate::kFlatMessengerSize];
	status_t status = find_fixed(this, name, B_MESSENGER_TYPE, index, flat, sizeof(flat));
	if (status == B_OK)
		BPrivate::unflatten_messenger(flat, messenger);
	else
		*messenger = BMessenger();
	return status;
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	const void* data = NULL;
	ssize_t numBytes = 0;
	status_t status = FindData(name, B_REF_TYPE, index, &data, &numBytes);
	if (status == B_OK)
		status = unflatten_ref((const uint8*)data, (size_t)numBytes, ref);
	if (status != B_OK)
		*ref = entry_ref();
	return status;
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	const void* data = NULL;
	ssize_t numBytes = 0;
	status_t status = FindData(name, B_MESSAGE_TYPE, index, &data, &numBytes);
	if (status != B_OK) {
		if (message != this)
			message->MakeEmpty();
		return status;
	}
	if (message == this) {
		// Read it into a copy first: the bytes belong to this message.
		BMessage nested;
		status = nested.Unflatten((const char*)data, numBytes);
		if (status == B_OK)
			*message = nested;
		return status;
	}
	return message->Unflatten((const char*)data, numBytes);
}

// #pragma mark - Replacing data

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
	if (name == NULL || numBytes < 0 || (data == NULL && numBytes > 0) || type == B_ANY_TYPE)
		return B_BAD_VALUE;
	MessageField* field = fData->FindField(name);
	if (field == NULL)
		return B_NAME_NOT_FOUND;
	if (field->type != type)
		return B_BAD_TYPE;
	if (index < 0 || index >= field->CountItems())
		return B_BAD_INDEX;
	if (field->fixedSize) {
		if ((size_t)numBytes != field->itemSize)
			return B_BAD_VALUE;
		memcpy(field->fixedData.bytes + (size_t)index * field->itemSize, data, (size_t)numBytes);
		return B_OK;
	}
	try {
		field->items[(size_t)index].Assign(&fData->arena, data, (size_t)numBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t BMessage::ReplaceRect(const char* name, int32 index, BRect rect)
{
	float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
	return ReplaceData(name, B_RECT_TYPE, index, values, sizeof(values));
}

status_t BMessage::ReplacePoint(const char* name, int32 index, BPoint point)
{
	float values[2] = {point.x, point.y};
	return ReplaceData(name, B_POINT_TYPE, index, values, sizeof(values));
}

#define BEAPI_DEFINE_REPLACE(Name, Type, code)                                                     \
	status_t BMessage::Replace##Name(const char* name, Type value)                                 \
	{                                                                                              \
		return Replace##Name(name, 0, value);                                                      \
	}                                                                                              \
                                                                                                   \
	status_t BMessage::Replace##Name(const char* name, int32 index, Type value)                    \
	{                                                                                              \
		return ReplaceData(name, code, index, &value, sizeof(value));                              \
	}
BEAPI_PLAIN_TYPES(BEAPI_DEFINE_REPLACE)
#undef BEAPI_DEFINE_REPLACE

#define BEAPI_DEFINE_REPLACE_FIRST(Name, Type)                                                     \
	status_t BMessage::Replace##Name(const char* name, Type value)                                 \
	{                                                                                              \
		return Replace##Name(name, 0, value);                                                      \
	}
BEAPI_REPLACE_FIRST(BEAPI_DEFINE_REPLACE_FIRST)
#undef BEAPI_DEFINE_REPLACE_FIRST

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == NULL)
		return B_BAD_VALUE;
	return ReplaceData(name, B_STRING_TYPE, index, string, (ssize_t)strlen(string) + 1);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceData(name, B_STRING_TYPE, index, string.String(), string.Length() + 1);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
	uint8 byte = value ? 1 : 0;
	return ReplaceData(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceData(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

status_t BMessage::ReplaceMessenger(const char* name, int32 index, BMessenger messenger)
{
	uint8 flat[BPrivate::kFlatMessengerSize];
	BPrivate::flatten_messenger(messenger, flat);
	return ReplaceData(name, B_MESSENGER_TYPE, index, flat, sizeof(flat));
}

status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> flat;
	status_t status = flatten_ref(*ref, &flat);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_REF_TYPE, index, flat.data(), (ssize_t)flat.size());
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::vector<uint8> flat;
	status_t status = Format::flatten(*message->fData, message->what, false, &flat);
	if (status != B_OK)
		return status;
	return ReplaceData(name, B_MESSAGE_TYPE, index, flat.data(), (ssize_t)flat.size());
}

// #pragma mark - Presence

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	return FindData(name, type, index, NULL, NULL) == B_OK;
}

#define BEAPI_DEFINE_HAS(Name, Type, code)                                                         \
	bool BMessage::Has##Name(const char* name, int32 index) const                                  \
	{                                                                                              \
		return HasData(name, code, index);                                                         \
	}
BEAPI_FIELD_TYPES(BEAPI_DEFINE_HAS)
#undef BEAPI_DEFINE_HAS

// #pragma mark - Convenience look-ups

BRect BMessage::FindRect(const char* name, int32 index) const
{
	BRect rect;
	if (FindRect(name, index, &rect) != B_OK)
		return BRect();
	return rect;
}

BPoint BMessage::FindPoint(const char* name, int32 index) const
{
	BPoint point;
	if (FindPoint(name, index, &point) != B_OK)
		return BPoint(0, 0);
	return point;
}

const char* BMessage::FindString(const char* name, int32 index) const
{
	const char* string = NULL;
	if (FindString(name, index, &string) != B_OK)
		return NULL;
	return string;
}

#define BEAPI_DEFINE_FIND_VALUE(Name, Type, code)                                                  \
	Type BMessage::Find##Name(const char* name, int32 index) const                                 \
	{                                                                                              \
		Type value = 0;                                                                            \
		return Find##Name(name, index, &value) == B_OK ? value : 0;                                \
	}
BEAPI_PLAIN_TYPES(BEAPI_DEFINE_FIND_VALUE)
#undef BEAPI_DEFINE_FIND_VALUE

bool BMessage::FindBool(const char* name, int32 index) const
{
	bool value = false;
	return FindBool(name, index, &value) == B_OK ? value : false;
}
