#ifndef _MESSAGE_PRINTER_H
#define _MESSAGE_PRINTER_H

#include <Message.h>

#include <stdio.h>

#include <string>

namespace BPrivate {

// One item of a message's field as a printer is handed it: its bytes as the
// message holds them, flattened.
struct MessageItem {
	const BMessage* message;
	const char* name;
	type_code type;
	int32 index;
	int32 count;
	const uint8* bytes;
	size_t size;
};

// Prints a message: the header, then every item of every field in the
// order the message holds them. Each style of output (PrintToStream's, a
// scripting tool's reply) says how a header and an item look; a nested
// message is printed by calling Print() again with a deeper indent.
class MessagePrinter {
public:
	virtual ~MessagePrinter() {}

	void Print(const BMessage& message, FILE* out, int indent) const;

protected:
	virtual void PrintHeader(FILE* out, const BMessage& message, int indent) const = 0;
	virtual void PrintItem(FILE* out, const MessageItem& item, int indent) const = 0;
};

// The text of a string's bytes, with quotes, backslashes and control
// characters escaped (\" \\ \xNN).
std::string escaped_text(const uint8* bytes, size_t length);

} // namespace BPrivate

#endif // _MESSAGE_PRINTER_H
