// BMessage::PrintToStream's output, shared with the message dump tool.

#include <Message.h>

#include <ctype.h>
#include <inttypes.h>
#include <string.h>

#include "app/private/MessageFormat.h"
#include "app/private/MessagePrinter.h"
#include "app/private/MessagePrivate.h"
#include "support/private/TypeCodeText.h"

namespace {

void indent_line(FILE* out, int indent)
{
	for (int i = 0; i < indent; i++)
		fputs("    ", out);
}

void print_string(FILE* out, const uint8* bytes, size_t size)
{
	const void* end = memchr(bytes, '\0', size);
	if (end == NULL) {
		fputs("<no terminating NUL>", out);
		return;
	}
	std::string text = BPrivate::escaped_text(bytes, (const uint8*)end - bytes);
	fprintf(out, "\"%s\"", text.c_str());
}

void print_hex(FILE* out, const uint8* bytes, size_t size)
{
	const size_t kShown = 32;
	for (size_t i = 0; i < size && i < kShown; i++)
		fprintf(out, "%s%02x", i == 0 ? "" : " ", bytes[i]);
	if (size > kShown)
		fprintf(out, " ... (%zu bytes)", size);
}

template <typename T> bool read_item(const uint8* bytes, size_t size, T* value)
{
	if (size != sizeof(T))
		return false;
	memcpy(value, bytes, sizeof(T));
	return true;
}

// Prints one item's value; returns whether the output ended its line (a
// nested message prints its own lines).
bool print_item(FILE* out, const BPrivate::MessagePrinter& printer, type_code type,
                const uint8* bytes, size_t size, int indent)
{
	switch (type) {
	case B_STRING_TYPE:
		print_string(out, bytes, size);
		return false;
	case B_INT8_TYPE: {
		int8 v;
		if (read_item(bytes, size, &v)) {
			fprintf(out, "0x%x (%d, '%c')", (uint8)v, v, isprint((uint8)v) ? v : '.');
			return false;
		}
		break;
	}
	case B_INT16_TYPE: {
		int16 v;
		if (read_item(bytes, size, &v)) {
			fprintf(out, "0x%x (%d)", (uint16)v, v);
			return false;
		}
		break;
	}
	case B_INT32_TYPE: {
		int32 v;
		if (read_item(bytes, size, &v)) {
			char chars[5];
			if (BPrivate::type_code_chars((uint32)v, chars))
				fprintf(out, "0x%" PRIx32 " (%" PRId32 ", '%s')", (uint32)v, v, chars);
			else
				fprintf(out, "0x%" PRIx32 " (%" PRId32 ")", (uint32)v, v);
			return false;
		}
		break;
	}
	case B_INT64_TYPE: {
		int64 v;
		if (read_item(bytes, size, &v)) {
			fprintf(out, "0x%" PRIx64 " (%" PRId64 ")", (uint64)v, v);
			return false;
		}
		break;
	}
	case B_BOOL_TYPE:
		if (size == 1) {
			fputs(bytes[0] ? "TRUE" : "FALSE", out);
			return false;
		}
		break;
	case B_FLOAT_TYPE: {
		float v;
		if (read_item(bytes, size, &v)) {
			fprintf(out, "%.4f", v);
			return false;
		}
		break;
	}
	case B_DOUBLE_TYPE: {
		double v;
		if (read_item(bytes, size, &v)) {
			fprintf(out, "%.8f", v);
			return false;
		}
		break;
	}
	case B_POINT_TYPE:
		if (size == 8) {
			float v[2];
			memcpy(v, bytes, 8);
			fprintf(out, "BPoint(x:%.1f, y:%.1f)", v[0], v[1]);
			return false;
		}
		break;
	case B_RECT_TYPE:
		if (size == 16) {
			float v[4];
			memcpy(v, bytes, 16);
			fprintf(out, "BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)", v[0], v[1], v[2], v[3]);
			return false;
		}
		break;
	case B_POINTER_TYPE:
		if (size == sizeof(void*)) {
			void* v;
			memcpy(&v, bytes, sizeof(v));
			fprintf(out, "%p", v);
			return false;
		}
		break;
	case B_MESSENGER_TYPE:
		if (size == BPrivate::kFlatMessengerSize) {
			int32 v[3];
			memcpy(v, bytes, sizeof(v));
			fprintf(out, "BMessenger(team=%" PRId32 ", port=%" PRId32 ", token=%" PRId32 "%s)",
			        v[2], v[0], v[1], bytes[20] ? ", preferred" : "");
			return false;
		}
		break;
	case B_MESSAGE_TYPE: {
		BMessage nested;
		status_t status = nested.Unflatten((const char*)bytes, (ssize_t)size);
		if (status == B_OK) {
			fputc('\n', out);
			printer.Print(nested, out, indent + 1);
			return true;
		}
		fprintf(out, "<unreadable message: 0x%" PRIx32 "> ", (uint32)status);
		break;
	}
	default:
		break;
	}
	print_hex(out, bytes, size);
	return false;
}

// PrintToStream's style: "BMessage: what = ..." and an "entry" line an item.
class StreamPrinter : public BPrivate::MessagePrinter {
protected:
	void PrintHeader(FILE* out, const BMessage& message, int indent) const override
	{
		char chars[5];
		indent_line(out, indent);
		if (BPrivate::type_code_chars(message.what, chars))
			fprintf(out, "BMessage: what = %s", chars);
		else
			fputs("BMessage: what = ", out);
		fprintf(out, " (0x%" PRIx32 ", or %" PRIu32 ")\n", message.what, message.what);
	}

	void PrintItem(FILE* out, const BPrivate::MessageItem& item, int indent) const override
	{
		char type[5];
		if (!BPrivate::type_code_chars(item.type, type))
			snprintf(type, sizeof(type), "????");
		indent_line(out, indent + 1);
		fprintf(out,
		        "entry %14s, type='%s', c=%" PRId32 ", size=%2zu, data[%" PRId32 "]: ", item.name,
		        type, item.count, item.size, item.index);
		if (!print_item(out, *this, item.type, item.bytes, item.size, indent + 1))
			fputc('\n', out);
	}
};

} // namespace

void BPrivate::print_message(const BMessage& message, FILE* out, int indent)
{
	StreamPrinter().Print(message, out, indent);
}
