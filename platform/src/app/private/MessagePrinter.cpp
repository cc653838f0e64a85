#include "app/private/MessagePrinter.h"

#include "app/private/MessagePrivate.h"

namespace BPrivate {

void MessagePrinter::Print(const BMessage& message, FILE* out, int indent) const
{
	PrintHeader(out, message, indent);
	BMessage::Private access(const_cast<BMessage&>(message));
	for (const MessageField& field : access.GetData()->fields) {
		int32 count = field.CountItems();
		for (int32 i = 0; i < count; i++) {
			MessageItem item = {&message, field.name.c_str(), field.type, i, count, NULL, 0};
			item.bytes = field.ItemAt(i, &item.size);
			PrintItem(out, item, indent);
		}
	}
}

std::string escaped_text(const uint8* bytes, size_t length)
{
	std::string text;
	for (size_t i = 0; i < length; i++) {
		uint8 c = bytes[i];
		if (c == '"' || c == '\\') {
			text += '\\';
			text += (char)c;
		} else if (c < 0x20 || c == 0x7F) {
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02x", c);
			text += escaped;
		} else
			text += (char)c;
	}
	return text;
}

} // namespace BPrivate
