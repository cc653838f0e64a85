#include "app/private/MessageFormat.h"

#include <endian.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

namespace BPrivate {
namespace MessageFormat {

namespace {

const char kSpecifiersField[] = "specifiers";

inline uint32 read32(const uint8* p)
{
	uint32 value;
	memcpy(&value, p, 4);
	return value;
}

inline void write32(uint8* p, uint32 value)
{
	memcpy(p, &value, 4);
}

inline void swap_bytes(uint8* p, size_t unit)
{
	for (size_t i = 0; i < unit / 2; i++) {
		uint8 t = p[i];
		p[i] = p[unit - 1 - i];
		p[unit - 1 - i] = t;
	}
}

inline void swap32_at(uint8* p)
{
	swap_bytes(p, 4);
}

// Size a variable-size item takes once flattened: its int32 size, its bytes
// and the padding that rounds both up to a multiple of 8.
inline size_t flat_item_size(size_t size)
{
	return (4 + size + 7) & ~(size_t)7;
}

inline size_t header_length(uint8 flags)
{
	size_t length = kHeaderSize;
	if (flags & kHeaderTarget)
		length += kTargetSectionSize;
	if (flags & kHeaderReply)
		length += kReplySectionSize;
	return length;
}

struct FieldLayout {
	bool mini;
	bool single;
	size_t dataSize;
	size_t recordSize;
};

FieldLayout layout_of(const MessageField& field)
{
	FieldLayout layout;
	int32 count = field.CountItems();
	layout.dataSize = field.FlatDataSize();
	layout.mini = layout.dataSize <= 255 && count <= 255;
	layout.single = count == 1;
	layout.recordSize = 1 + 4 + (layout.single ? 0 : (layout.mini ? 1 : 4)) +
	                    (layout.mini ? 1 : 4) + 1 + field.name.size() + layout.dataSize;
	return layout;
}

bool carries_specifiers(const MessageData& data)
{
	const MessageField* field = data.FindField(kSpecifiersField);
	return field != NULL && field->type == B_MESSAGE_TYPE && field->CountItems() > 0;
}

// How the items of a type are byte-swapped: in units of this size.
size_t swap_unit(type_code type)
{
	switch (type) {
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
		return 2;
	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_FLOAT_TYPE:
	case B_SIZE_T_TYPE:
	case B_SSIZE_T_TYPE:
	case B_TIME_TYPE:
	case B_POINT_TYPE:
	case B_RECT_TYPE:
		return 4;
	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_DOUBLE_TYPE:
	case B_OFF_T_TYPE:
		return 8;
	default:
		return 0;
	}
}

// One field record's header and its data's bytes.
struct FieldRecord : FieldHeader {
	uint8* bytes;
};

// Turns the integers of the field header at p[pos] (its flags byte) into
// our byte order; false when the header is cut off.
bool swap_field_header(uint8* p, size_t size, size_t pos)
{
	if (pos >= size || !(p[pos] & kFieldValid))
		return true;
	bool mini = p[pos] & kFieldMini;
	bool single = p[pos] & kFieldSingleItem;
	size_t at = pos + 1;
	size_t fixedPart = 4 + (single ? 0 : (mini ? 1 : 4)) + (mini ? 1 : 4) + 1;
	if (size - at < fixedPart)
		return false;
	swap32_at(p + at);
	at += 4;
	if (!single) {
		if (!mini)
			swap32_at(p + at);
		at += mini ? 1 : 4;
	}
	if (!mini)
		swap32_at(p + at);
	return true;
}

// Reads the record at *pos and moves *pos past it. A flags byte without
// kFieldValid ends the fields: the record then holds nothing but its flags.
inline status_t read_field_record(uint8* p, size_t size, size_t* pos, bool swap, FieldRecord* field)
{
	if (swap && !swap_field_header(p, size, *pos))
		return B_BAD_DATA;
	status_t status = read_field_header(p, size, *pos, field);
	if (status != B_OK)
		return status;
	if (!(field->flags & kFieldValid)) {
		*pos = field->data;
		return B_OK;
	}
	if (size - field->data < field->dataSize || field->count == 0)
		return B_BAD_DATA;
	field->bytes = p + field->data;
	*pos = field->data + field->dataSize;
	return B_OK;
}

} // namespace

status_t read_field_header(const uint8* p, size_t size, size_t pos, FieldHeader* header)
{
	if (pos >= size)
		return B_BAD_DATA;
	header->flags = p[pos++];
	if (!(header->flags & kFieldValid)) {
		header->data = pos;
		return B_OK;
	}
	bool mini = header->flags & kFieldMini;
	bool single = header->flags & kFieldSingleItem;
	size_t fixedPart = 4 + (single ? 0 : (mini ? 1 : 4)) + (mini ? 1 : 4) + 1;
	if (size - pos < fixedPart)
		return B_BAD_DATA;
	header->type = read32(p + pos);
	pos += 4;
	header->count = 1;
	if (!single) {
		header->count = mini ? p[pos] : read32(p + pos);
		pos += mini ? 1 : 4;
	}
	header->dataSize = mini ? p[pos] : read32(p + pos);
	pos += mini ? 1 : 4;
	header->nameLength = p[pos++];
	if (size - pos < header->nameLength)
		return B_BAD_DATA;
	header->name = (const char*)p + pos;
	header->data = pos + header->nameLength;
	return B_OK;
}

namespace {

status_t swap_message(uint8* p, size_t available, int depth, size_t* used);

// Swaps one item of the given type in place.
status_t swap_item(type_code type, uint8* item, size_t size, int depth)
{
	switch (type) {
	case B_MESSAGE_TYPE: {
		size_t used = 0;
		status_t status = swap_message(item, size, depth + 1, &used);
		if (status != B_OK)
			return status == B_NO_MEMORY ? B_NO_MEMORY : B_BAD_DATA;
		return used == size ? B_OK : B_BAD_DATA;
	}
	case B_MESSENGER_TYPE:
		if (size == kFlatMessengerSize) {
			for (size_t i = 0; i < 20; i += 4)
				swap32_at(item + i);
		}
		return B_OK;
	case B_POINTER_TYPE:
		if (size == 4 || size == 8)
			swap_bytes(item, size);
		return B_OK;
	case B_REF_TYPE:
		// device (int32), directory (int64), then the name's bytes
		if (size >= 12) {
			swap32_at(item);
			swap_bytes(item + 4, 8);
		}
		return B_OK;
	default: {
		size_t unit = swap_unit(type);
		if (unit != 0 && size % unit == 0) {
			for (size_t i = 0; i < size; i += unit)
				swap_bytes(item + i, unit);
		}
		return B_OK;
	}
	}
}

// Turns a message written in the other byte order into ours, in place: the
// layout does not change, only the byte order of every number in it. The
// checksum is checked as written and then rewritten for the new bytes.
status_t swap_message(uint8* p, size_t available, int depth, size_t* used)
{
	if (depth > kMaxNesting)
		return B_BAD_DATA;
	if (available < 4)
		return B_BAD_DATA;
	if (read32(p) != kSwappedMagic)
		return read32(p) == kMagic ? (status_t)B_BAD_DATA : (status_t)B_NOT_A_MESSAGE;
	if (available < kHeaderSize)
		return B_BAD_DATA;
	for (size_t i = 4; i < 16; i += 4)
		swap32_at(p + i);
	size_t size = read32(p + 8);
	uint8 flags = p[16];
	size_t headerLength = header_length(flags);
	if (size < kMinFlatSize || size > available || !(flags & kHeaderValid) ||
	    (flags & ~kHeaderKnownFlags) != 0 || headerLength + 1 > size)
		return B_BAD_DATA;

	// The checksum is over the bytes as they were written. Sizes and what
	// are already swapped: swap them back for the sum.
	uint8 original[kHeaderSize + kTargetSectionSize + kReplySectionSize];
	memcpy(original, p, headerLength);
	for (size_t i = 8; i < 16; i += 4)
		swap32_at(original + i);
	if (read32(p + 4) != header_checksum(original + 8, headerLength - 8))
		return B_BAD_DATA;

	write32(p, kMagic);
	size_t pos = kHeaderSize;
	if (flags & kHeaderTarget) {
		swap32_at(p + pos);
		pos += kTargetSectionSize;
	}
	if (flags & kHeaderReply) {
		for (size_t i = 0; i < 12; i += 4)
			swap32_at(p + pos + i);
		pos += kReplySectionSize;
	}
	write32(p + 4, header_checksum(p + 8, headerLength - 8));

	while (true) {
		FieldRecord field;
		status_t status = read_field_record(p, size, &pos, true, &field);
		if (status != B_OK)
			return status;
		if (!(field.flags & kFieldValid)) {
			if (pos != size)
				return B_BAD_DATA;
			break;
		}
		type_code type = field.type;
		size_t count = field.count;
		size_t dataSize = field.dataSize;
		uint8* data = field.bytes;

		if (field.flags & kFieldFixedSize) {
			if (dataSize < count || dataSize % count != 0)
				return B_BAD_DATA;
			size_t itemSize = dataSize / count;
			for (size_t i = 0; i < count; i++) {
				status_t status = swap_item(type, data + i * itemSize, itemSize, depth);
				if (status != B_OK)
					return status;
			}
		} else {
			size_t offset = 0;
			for (size_t i = 0; i < count; i++) {
				if (dataSize - offset < 4)
					return B_BAD_DATA;
				swap32_at(data + offset);
				size_t itemSize = read32(data + offset);
				offset += 4;
				if (dataSize - offset < itemSize)
					return B_BAD_DATA;
				status_t status = swap_item(type, data + offset, itemSize, depth);
				if (status != B_OK)
					return status;
				size_t padded = flat_item_size(itemSize) - 4;
				offset += min_c(padded, dataSize - offset);
			}
			if (offset != dataSize)
				return B_BAD_DATA;
		}
	}
	*used = size;
	return B_OK;
}

// Reads a message in our byte order. With data NULL it only checks the
// bytes. Nested messages are checked, not converted: they stay as the bytes
// they are, to be read when they are looked up.
status_t parse_message(const uint8* p, size_t available, int depth, uint32* what, MessageData* data,
                       size_t* used)
{
	if (depth > kMaxNesting)
		return B_BAD_DATA;
	if (available < 4)
		return B_BAD_DATA;
	uint32 magic = read32(p);
	if (magic != kMagic)
		return magic == kSwappedMagic ? (status_t)B_BAD_DATA : (status_t)B_NOT_A_MESSAGE;
	if (available < kHeaderSize)
		return B_BAD_DATA;
	size_t size = read32(p + 8);
	uint8 flags = p[16];
	size_t headerLength = header_length(flags);
	if (size < kMinFlatSize || size > available || !(flags & kHeaderValid) ||
	    (flags & ~kHeaderKnownFlags) != 0 || headerLength + 1 > size)
		return B_BAD_DATA;
	if (read32(p + 4) != header_checksum(p + 8, headerLength - 8))
		return B_BAD_DATA;

	MessageData* out = data;
	size_t pos = kHeaderSize;
	size_t targetAt = 0;
	if (flags & kHeaderTarget) {
		targetAt = pos;
		pos += kTargetSectionSize;
	}
	size_t replyAt = 0;
	if (flags & kHeaderReply) {
		replyAt = pos;
		pos += kReplySectionSize;
	}

	// Names must differ. A message has a few fields: they are compared with
	// the names read before; a hash set takes over only for many.
	const size_t kFewNames = 16;
	const char* fewNames[kFewNames];
	size_t fewLengths[kFewNames];
	size_t nameCount = 0;
	std::unique_ptr<std::unordered_set<std::string_view>> manyNames;
	// Room for a few fields at once; data kept for reuse has it already.
	if (out != NULL && out->fields.capacity() < 4)
		out->fields.reserve(4);
	// Where "specifiers" is in the list (the list may still grow).
	size_t specifiersAt = SIZE_MAX;
	while (true) {
		// Nothing is written without swap: the bytes stay as they are.
		FieldRecord record;
		status_t recordStatus =
		    read_field_record(const_cast<uint8*>(p), size, &pos, false, &record);
		if (recordStatus != B_OK)
			return recordStatus;
		if (!(record.flags & kFieldValid)) {
			if (pos != size)
				return B_BAD_DATA;
			break;
		}
		bool fixed = record.flags & kFieldFixedSize;
		type_code type = record.type;
		size_t count = record.count;
		size_t dataSize = record.dataSize;
		std::string_view name(record.name, record.nameLength);
		// Names are looked up as C strings: one with a NUL inside could never
		// be found, or would be found as another field.
		if (memchr(record.name, '\0', record.nameLength) != NULL)
			return B_BAD_DATA;
		if (manyNames != NULL) {
			if (!manyNames->insert(name).second)
				return B_BAD_DATA;
		} else {
			for (size_t i = 0; i < nameCount; i++) {
				if (fewLengths[i] == record.nameLength &&
				    memcmp(fewNames[i], record.name, record.nameLength) == 0)
					return B_BAD_DATA;
			}
			if (nameCount < kFewNames) {
				fewNames[nameCount] = record.name;
				fewLengths[nameCount++] = record.nameLength;
			} else {
				manyNames.reset(new std::unordered_set<std::string_view>);
				for (size_t i = 0; i < nameCount; i++)
					manyNames->insert(std::string_view(fewNames[i], fewLengths[i]));
				manyNames->insert(name);
			}
		}
		const uint8* bytes = record.bytes;

		MessageField* field = NULL;
		if (out != NULL) {
			out->fields.emplace_back(name);
			field = &out->fields.back();
			field->type = type;
			field->fixedSize = fixed;
			if (record.nameLength == sizeof(kSpecifiersField) - 1 &&
			    memcmp(record.name, kSpecifiersField, record.nameLength) == 0)
				specifiersAt = out->fields.size() - 1;
		}
		if (fixed) {
			if (dataSize < count || dataSize % count != 0)
				return B_BAD_DATA;
			size_t itemSize = dataSize / count;
			if (type == B_MESSAGE_TYPE) {
				for (size_t i = 0; i < count; i++) {
					size_t nestedUsed = 0;
					status_t status = parse_message(bytes + i * itemSize, itemSize, depth + 1, NULL,
					                                NULL, &nestedUsed);
					if (status != B_OK)
						return B_BAD_DATA;
					if (nestedUsed != itemSize)
						return B_BAD_DATA;
				}
			}
			if (field != NULL) {
				field->itemSize = itemSize;
				field->fixedData.Assign(&out->arena, bytes, dataSize);
				field->fixedCapacity = dataSize;
			}
		} else {
			size_t offset = 0;
			if (field != NULL)
				field->items.reserve(min_c(count, dataSize / 8));
			for (size_t i = 0; i < count; i++) {
				if (dataSize - offset < 4)
					return B_BAD_DATA;
				size_t itemSize = read32(bytes + offset);
				offset += 4;
				if (dataSize - offset < itemSize)
					return B_BAD_DATA;
				const uint8* item = bytes + offset;
				if (type == B_MESSAGE_TYPE) {
					size_t nestedUsed = 0;
					status_t status =
					    parse_message(item, itemSize, depth + 1, NULL, NULL, &nestedUsed);
					if (status != B_OK)
						return B_BAD_DATA;
					if (nestedUsed != itemSize)
						return B_BAD_DATA;
				}
				if (field != NULL)
					field->AppendItem(&out->arena, item, itemSize);
				size_t padded = flat_item_size(itemSize) - 4;
				offset += min_c(padded, dataSize - offset);
			}
			if (offset != dataSize)
				return B_BAD_DATA;
		}
	}

	if (out != NULL) {
		out->hasTarget = targetAt != 0;
		out->target = targetAt != 0 ? (int32)read32(p + targetAt) : B_NULL_TOKEN;
		out->preferredTarget = targetAt != 0 && out->target == B_PREFERRED_TOKEN;
		out->hasReply = replyAt != 0;
		out->replyPort = replyAt != 0 ? (port_id)read32(p + replyAt) : -1;
		out->replyTarget = replyAt != 0 ? (int32)read32(p + replyAt + 4) : B_NULL_TOKEN;
		out->replyTeam = replyAt != 0 ? (team_id)read32(p + replyAt + 8) : -1;
		out->replyPreferred = replyAt != 0 && p[replyAt + 12] != 0;
		out->replyRequired = replyAt != 0 && p[replyAt + 13] != 0;
		out->replySent = replyAt != 0 && p[replyAt + 14] != 0;
		out->isReply = replyAt != 0 && p[replyAt + 15] != 0;
		const MessageField* specifiers =
		    specifiersAt != SIZE_MAX ? &out->fields[specifiersAt] : NULL;
		out->currentSpecifier = specifiers != NULL && specifiers->type == B_MESSAGE_TYPE
		                            ? specifiers->CountItems() - 1
		                            : -1;
	}
	if (what != NULL)
		*what = read32(p + 12);
	*used = size;
	return B_OK;
}

} // namespace

uint32 header_checksum(const uint8* bytes, size_t length)
{
	uint32 sum = 0;
	size_t i = 0;
	for (; i + 4 <= length; i += 4) {
		uint32 word;
		memcpy(&word, bytes + i, 4);
		sum += be32toh(word);
	}
	if (i < length) {
		uint32 rest = 0;
		for (; i < length; i++)
			rest = (rest << 8) | bytes[i];
		sum += rest;
	}
	return sum;
}

const uint8* find_first_item(const uint8* p, size_t size, const char* name, type_code type,
                             size_t* itemSize)
{
	if (p == NULL || name == NULL || size < kMinFlatSize || read32(p) != kMagic)
		return NULL;
	size_t flatSize = read32(p + 8);
	if (flatSize < size)
		size = flatSize;
	size_t pos = header_length(p[16]);
	size_t nameLength = strlen(name);
	FieldHeader field;
	while (read_field_header(p, size, pos, &field) == B_OK && (field.flags & kFieldValid)) {
		pos = field.data;
		if (size - pos < field.dataSize)
			return NULL;
		if (field.nameLength == nameLength && memcmp(field.name, name, nameLength) == 0) {
			if (field.type != type || field.count == 0)
				return NULL;
			if (field.flags & kFieldFixedSize) {
				if (field.dataSize % field.count != 0)
					return NULL;
				*itemSize = field.dataSize / field.count;
				return p + pos;
			}
			if (field.dataSize < 4 || read32(p + pos) > field.dataSize - 4)
				return NULL;
			*itemSize = read32(p + pos);
			return p + pos + 4;
		}
		pos += field.dataSize;
	}
	return NULL;
}

size_t fixed_item_size(type_code type)
{
	switch (type) {
	case B_INT8_TYPE:
	case B_UINT8_TYPE:
	case B_BOOL_TYPE:
	case B_CHAR_TYPE:
		return 1;
	case B_INT16_TYPE:
	case B_UINT16_TYPE:
		return 2;
	case B_INT32_TYPE:
	case B_UINT32_TYPE:
	case B_FLOAT_TYPE:
		return 4;
	case B_INT64_TYPE:
	case B_UINT64_TYPE:
	case B_DOUBLE_TYPE:
	case B_POINT_TYPE:
		return 8;
	case B_RECT_TYPE:
		return 16;
	case B_POINTER_TYPE:
		return sizeof(void*);
	case B_MESSENGER_TYPE:
		return kFlatMessengerSize;
	default:
		return 0;
	}
}

ssize_t flattened_size(const MessageData& data, bool withDelivery)
{
	return flattened_size(data, withDelivery ? data : kNoDeliverySections);
}

ssize_t flattened_size(const MessageData& data, const DeliverySections& sections)
{
	size_t size = kHeaderSize + 1;
	if (sections.hasTarget)
		size += kTargetSectionSize;
	if (sections.hasReply)
		size += kReplySectionSize;
	for (const MessageField& field : data.fields)
		size += layout_of(field).recordSize;
	if (size > 0x7FFFFFFF)
		return B_NO_MEMORY;
	return (ssize_t)size;
}

status_t flatten(const MessageData& data, uint32 what, bool withDelivery, uint8* buffer,
                 size_t bufferSize)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	ssize_t total = flattened_size(data, withDelivery);
	if (total < 0)
		return (status_t)total;
	if (bufferSize < (size_t)total)
		return B_BAD_VALUE;
	return flatten_exact(data, what, withDelivery, buffer, (size_t)total);
}

status_t flatten_exact(const MessageData& data, uint32 what, bool withDelivery, uint8* buffer,
                       size_t total)
{
	return flatten_exact(data, what, withDelivery ? data : kNoDeliverySections, buffer, total);
}

status_t flatten_exact(const MessageData& data, uint32 what, const DeliverySections& sections,
                       uint8* buffer, size_t total)
{
	uint8 flags = kHeaderValid;
	if (sections.hasTarget)
		flags |= kHeaderTarget;
	if (sections.hasReply)
		flags |= kHeaderReply;
	if (carries_specifiers(data))
		flags |= kHeaderSpecifiers;

	uint8* p = buffer;
	write32(p, kMagic);
	write32(p + 8, (uint32)total);
	write32(p + 12, what);
	p[16] = flags;
	size_t pos = kHeaderSize;
	if (flags & kHeaderTarget) {
		write32(p + pos, (uint32)(sections.preferredTarget ? B_PREFERRED_TOKEN : sections.target));
		pos += kTargetSectionSize;
	}
	if (flags & kHeaderReply) {
		write32(p + pos, (uint32)sections.replyPort);
		write32(p + pos + 4, (uint32)sections.replyTarget);
		write32(p + pos + 8, (uint32)sections.replyTeam);
		p[pos + 12] = sections.replyPreferred ? 1 : 0;
		p[pos + 13] = sections.replyRequired ? 1 : 0;
		p[pos + 14] = sections.replySent ? 1 : 0;
		p[pos + 15] = sections.isReply ? 1 : 0;
		pos += kReplySectionSize;
	}
	write32(p + 4, header_checksum(p + 8, pos - 8));

	for (const MessageField& field : data.fields) {
		FieldLayout layout = layout_of(field);
		uint8 fieldFlags = kFieldValid;
		if (layout.mini)
			fieldFlags |= kFieldMini;
		if (field.fixedSize)
			fieldFlags |= kFieldFixedSize;
		if (layout.single)
			fieldFlags |= kFieldSingleItem;
		p[pos++] = fieldFlags;
		write32(p + pos, field.type);
		pos += 4;
		uint32 count = (uint32)field.CountItems();
		if (!layout.single) {
			if (layout.mini)
				p[pos++] = (uint8)count;
			else {
				write32(p + pos, count);
				pos += 4;
			}
		}
		if (layout.mini)
			p[pos++] = (uint8)layout.dataSize;
		else {
			write32(p + pos, (uint32)layout.dataSize);
			pos += 4;
		}
		p[pos++] = (uint8)field.name.size();
		memcpy(p + pos, field.name.data(), field.name.size());
		pos += field.name.size();
		if (field.fixedSize) {
			if (field.fixedData.size > 0)
				memcpy(p + pos, field.fixedData.bytes, field.fixedData.size);
			pos += field.fixedData.size;
		} else {
			for (size_t i = 0; i < field.items.size(); i++) {
				const MessageField::Item& item = field.items[i];
				size_t flat = flat_item_size(item.size);
				write32(p + pos, (uint32)item.size);
				if (item.size > 0)
					memcpy(p + pos + 4, item.bytes, item.size);
				memset(p + pos + 4 + item.size, 0, flat - 4 - item.size);
				pos += flat;
			}
		}
	}
	p[pos++] = 0;
	return pos == (size_t)total ? B_OK : B_ERROR;
}

status_t flatten(const MessageData& data, uint32 what, bool withDelivery, std::vector<uint8>* out)
{
	ssize_t size = flattened_size(data, withDelivery);
	if (size < 0)
		return (status_t)size;
	try {
		out->resize((size_t)size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return flatten(data, what, withDelivery, out->data(), out->size());
}

status_t peek_header(const uint8* buffer, size_t available, size_t* size, bool* swapped)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (available < 4)
		return B_BAD_DATA;
	uint32 magic = read32(buffer);
	if (magic != kMagic && magic != kSwappedMagic)
		return B_NOT_A_MESSAGE;
	if (available < kHeaderSize)
		return B_BAD_DATA;
	bool other = magic == kSwappedMagic;
	uint8 sizeBytes[4];
	memcpy(sizeBytes, buffer + 8, 4);
	if (other)
		swap_bytes(sizeBytes, 4);
	size_t flatSize = read32(sizeBytes);
	if (flatSize < kMinFlatSize)
		return B_BAD_DATA;
	if (size != NULL)
		*size = flatSize;
	if (swapped != NULL)
		*swapped = other;
	return B_OK;
}

status_t unflatten(const uint8* buffer, size_t available, uint32* what, MessageData* data,
                   size_t* used)
{
	if (buffer == NULL || data == NULL)
		return B_BAD_VALUE;
	try {
		size_t size = 0;
		bool swapped = false;
		status_t status = peek_header(buffer, available, &size, &swapped);
		if (status != B_OK)
			return status;
		if (size > available)
			return B_BAD_DATA;

		std::vector<uint8> converted;
		const uint8* source = buffer;
		if (swapped) {
			converted.assign(buffer, buffer + size);
			size_t swappedSize = 0;
			status = swap_message(converted.data(), converted.size(), 0, &swappedSize);
			if (status != B_OK)
				return status;
			source = converted.data();
		}

		if (!data->fields.empty())
			return B_BAD_VALUE;
		uint32 parsedWhat = 0;
		size_t parsedSize = 0;
		status = parse_message(source, size, 0, &parsedWhat, data, &parsedSize);
		if (status != B_OK)
			return status;
		if (what != NULL)
			*what = parsedWhat;
		if (used != NULL)
			*used = parsedSize;
		return B_OK;
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
}

} // namespace MessageFormat

const DeliverySections kNoDeliverySections;

} // namespace BPrivate
