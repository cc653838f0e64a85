// Feeds any bytes to BMessage::Unflatten. Whatever it accepts must flatten
// again, read back the same, and survive every look-up and the printer. The
// stream form, reading the same bytes through a BMemoryIO, must agree with
// the buffer form and read exactly the message's bytes.

#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/private/MessageFormat.h"
#include "app/private/MessagePrivate.h"

#include "SeedOption.h"

namespace {

namespace Format = BPrivate::MessageFormat;

FILE* sNull = NULL;

void exercise(const BMessage& message, int depth)
{
	char* name = NULL;
	type_code type = 0;
	int32 count = 0;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 j = 0; j < count; j++) {
			const void* data = NULL;
			ssize_t size = 0;
			if (message.FindData(name, type, j, &data, &size) != B_OK)
				__builtin_trap();
			const char* string;
			message.FindString(name, j, &string);
			int32 value32;
			message.FindInt32(name, j, &value32);
			BRect rect;
			message.FindRect(name, j, &rect);
			BMessenger messenger;
			message.FindMessenger(name, j, &messenger);
			entry_ref ref;
			message.FindRef(name, j, &ref);
			if (type == B_MESSAGE_TYPE && depth < 8) {
				BMessage nested;
				// The outer read checked every nested message already.
				if (message.FindMessage(name, j, &nested) != B_OK)
					__builtin_trap();
				exercise(nested, depth + 1);
			}
		}
	}
	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	message.GetCurrentSpecifier(&index, &specifier, &form, &property);
	message.GetCurrentSpecifier(&index, NULL, &form, &property);
}

void check(const uint8_t* data, size_t size)
{
	// An exact-size copy, so that the sanitizer sees any read past the end.
	std::vector<char> bytes(data, data + size);
	BMessage message;
	ssize_t used = 0;
	if (BMessage::Private(message).Unflatten(bytes.data(), (ssize_t)bytes.size(), &used) != B_OK)
		return;
	if (used < 18 || (size_t)used > size)
		__builtin_trap();

	exercise(message, 0);
	if (sNull != NULL)
		BPrivate::print_message(message, sNull, 0);

	// What was read writes back and reads back the same.
	BMessage::Private access(message);
	ssize_t flatSize = access.FlattenedSize(true);
	if (flatSize < 18)
		__builtin_trap();
	std::vector<char> flat((size_t)flatSize);
	if (access.Flatten(flat.data(), flatSize, true) != B_OK)
		__builtin_trap();
	BMessage again;
	if (BMessage::Private(again).Unflatten(flat.data(), flatSize) != B_OK)
		__builtin_trap();
	std::vector<char> flatAgain((size_t)flatSize);
	if (BMessage::Private(again).FlattenedSize(true) != flatSize ||
	    BMessage::Private(again).Flatten(flatAgain.data(), flatSize, true) != B_OK ||
	    flat != flatAgain)
		__builtin_trap();
	BMessage copy(message);
	if (copy.what != message.what || copy.CountNames(B_ANY_TYPE) != message.CountNames(B_ANY_TYPE))
		__builtin_trap();
}

void check_stream(const uint8_t* data, size_t size)
{
	std::vector<char> bytes(data, data + size);
	BMessage fromBuffer;
	ssize_t used = 0;
	const bool bufferRead =
	    BMessage::Private(fromBuffer).Unflatten(bytes.data(), (ssize_t)bytes.size(), &used) == B_OK;

	BMemoryIO stream((const void*)bytes.data(), bytes.size());
	BMessage fromStream('keep');
	const bool streamRead = fromStream.Unflatten(&stream) == B_OK;
	if (!streamRead) {
		// A failed read leaves the message as it was.
		if (fromStream.what != 'keep' || !fromStream.IsEmpty())
			__builtin_trap();
		if (bufferRead)
			__builtin_trap();
		return;
	}
	if (!bufferRead || stream.Position() != (off_t)used)
		__builtin_trap();
	BMallocIO flat;
	ssize_t flatSize = 0;
	if (fromStream.Flatten(&flat, &flatSize) != B_OK || flatSize != fromBuffer.FlattenedSize() ||
	    (size_t)flatSize != flat.BufferLength())
		__builtin_trap();
	std::vector<char> expected((size_t)flatSize);
	if (fromBuffer.Flatten(expected.data(), flatSize) != B_OK ||
	    memcmp(expected.data(), flat.Buffer(), expected.size()) != 0)
		__builtin_trap();
}

// A header's checksum made right, so that mutations get past it.
void fix_checksum(std::vector<uint8_t>* bytes)
{
	if (bytes->size() < Format::kHeaderSize)
		return;
	uint32_t magic;
	memcpy(&magic, bytes->data(), 4);
	if (magic != Format::kMagic)
		return;
	uint8_t flags = (*bytes)[16];
	size_t length = Format::kHeaderSize + ((flags & 0x02) ? 4 : 0) + ((flags & 0x04) ? 16 : 0);
	if (length > bytes->size())
		return;
	uint32_t sum = Format::header_checksum(bytes->data() + 8, length - 8);
	memcpy(bytes->data() + 4, &sum, 4);
}

void write_seed(const std::string& dir, const char* name, const BMessage& message, bool wire)
{
	BMessage::Private access(const_cast<BMessage&>(message));
	ssize_t size = access.FlattenedSize(wire);
	std::vector<char> flat((size_t)size);
	access.Flatten(flat.data(), size, wire);
	write_seed_file(dir, name, flat.data(), flat.size());
}

int write_seeds(const char* dir)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Name");
	BMessage byId(B_ID_SPECIFIER);
	byId.AddInt32("id", 3);
	byId.AddString("property", "Replicant");
	request.AddSpecifier(&byId);
	BMessage::Private(request).SetTarget(-2, true);
	BMessage::Private(request).SetReply(12, -1, 4000, false);
	BMessage::Private(request).SetReplyRequired(true);
	write_seed(dir, "seed_request.msg", request, true);

	BMessage every('ever');
	every.AddInt8("i8", 1);
	every.AddInt16("i16", 2);
	every.AddInt32("i32", 3);
	every.AddInt32("i32", 4);
	every.AddInt64("i64", 5);
	every.AddBool("b", true);
	every.AddFloat("f", 1.5f);
	every.AddDouble("d", 2.5);
	every.AddPoint("p", BPoint(1, 2));
	every.AddRect("r", BRect(1, 2, 3, 4));
	every.AddString("s", "one");
	every.AddString("s", "two");
	every.AddPointer("ptr", NULL);
	BMessenger messenger;
	every.AddMessenger("m", messenger);
	entry_ref ref(1, 2, "name");
	every.AddRef("ref", &ref);
	char big[300] = {};
	every.AddData("big", B_RAW_TYPE, big, sizeof(big));
	every.AddData("var", 'VARI', big, 10, false);
	every.AddMessage("nested", &request);
	write_seed(dir, "seed_every_type.msg", every, false);
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	sNull = fopen("/dev/null", "w");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	check(data, size);
	check_stream(data, size);
	std::vector<uint8_t> fixed(data, data + size);
	fix_checksum(&fixed);
	check(fixed.data(), fixed.size());
	check_stream(fixed.data(), fixed.size());
	return 0;
}
