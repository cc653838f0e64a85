#ifndef _MESSAGE_FORMAT_H
#define _MESSAGE_FORMAT_H

#include "app/private/MessagePrivate.h"

// The platform's flattened message format ('FOB1'), written in our byte
// order and read in either. This is the one place that knows the layout; the
// wire, resource data and shelf files all go through it.
namespace BPrivate {
namespace MessageFormat {

constexpr uint32 kMagic = 'FOB1';
constexpr uint32 kSwappedMagic = 0x31424F46;

// Header flags
enum : uint8 {
	kHeaderValid = 0x01,
	kHeaderTarget = 0x02,
	kHeaderReply = 0x04,
	kHeaderSpecifiers = 0x08,
	kHeaderKnownFlags = 0x0F,
};

// Field flags
enum : uint8 {
	kFieldValid = 0x01,
	kFieldMini = 0x02,
	kFieldFixedSize = 0x04,
	kFieldSingleItem = 0x08,
};

constexpr size_t kHeaderSize = 17;
constexpr size_t kTargetSectionSize = 4;
constexpr size_t kReplySectionSize = 16;
// The smallest message: a header without sections and the terminator.
constexpr size_t kMinFlatSize = kHeaderSize + 1;
// What Unflatten(const char*) trusts a header's size to be at most when it
// cannot tell how large the buffer is.
constexpr size_t kMaxTrustedSize = 64 * 1024 * 1024;
// Nested messages deeper than this are refused.
constexpr int kMaxNesting = 64;

// Checksum of the header bytes from offset 8 to the header's end.
uint32 header_checksum(const uint8* bytes, size_t length);

// withDelivery writes the message's own target and reply sections; the
// forms with sections write those instead.
ssize_t flattened_size(const MessageData& data, bool withDelivery);
ssize_t flattened_size(const MessageData& data, const DeliverySections& sections);
// Writes what and the data into buffer; size must be at least
// flattened_size(). Returns B_OK, B_BAD_VALUE or B_NO_MEMORY.
status_t flatten(const MessageData& data, uint32 what, bool withDelivery, uint8* buffer,
                 size_t size);
// The same into a buffer of exactly total bytes, total being what
// flattened_size() just gave for the same data.
status_t flatten_exact(const MessageData& data, uint32 what, bool withDelivery, uint8* buffer,
                       size_t total);
status_t flatten_exact(const MessageData& data, uint32 what, const DeliverySections& sections,
                       uint8* buffer, size_t total);
// A whole flattened message in a vector.
status_t flatten(const MessageData& data, uint32 what, bool withDelivery, std::vector<uint8>* out);

// Reads one message from the first available bytes at buffer. On success
// *what and *data hold it and *used its size (what the header says; the
// buffer may go on after it). *data must hold no field: the new ones take
// their bytes from its arena. On failure the header of *data is left
// untouched and its fields may hold part of the message (the caller clears
// them).
//   B_BAD_VALUE       buffer NULL
//   B_NOT_A_MESSAGE   the bytes do not start with the magic in either order
//   B_BAD_DATA        truncated, inconsistent, wrong checksum, nested too deep
//   B_NO_MEMORY       allocation failed
status_t unflatten(const uint8* buffer, size_t available, uint32* what, MessageData* data,
                   size_t* used);

// Looks at a header without reading the fields: the size it gives and
// whether the message is in the other byte order. B_NOT_A_MESSAGE or
// B_BAD_DATA as above when the header cannot be a message's.
status_t peek_header(const uint8* buffer, size_t available, size_t* size, bool* swapped);

// The header of one field record, in our byte order: its flags, and, when
// they hold kFieldValid (else the fields end there), its type, item count,
// data size and name; data is the offset where its data begin.
struct FieldHeader {
	uint8 flags;
	type_code type;
	size_t count;
	size_t dataSize;
	const char* name;
	size_t nameLength;
	size_t data;
};

// Reads the field header whose flags byte is at bytes[pos]. B_BAD_DATA when
// the header is cut off; its data may run past size (the caller checks).
status_t read_field_header(const uint8* bytes, size_t size, size_t pos, FieldHeader* header);

// In a message flattened in our byte order that unflatten() accepted, the
// first item of the field name if it has the type: its bytes and size.
// NULL when there is no such field.
const uint8* find_first_item(const uint8* flat, size_t size, const char* name, type_code type,
                             size_t* itemSize);

// The size one item of a fixed-size type has, 0 when the type has none.
size_t fixed_item_size(type_code type);

} // namespace MessageFormat
} // namespace BPrivate

#endif // _MESSAGE_FORMAT_H
