#include "ReplyPrinter.h"

#include <Messenger.h>
#include <PropertyInfo.h>

#include "app/private/MessagePrinter.h"
#include "app/private/MessengerPrivate.h"
#include "support/private/TypeCodeText.h"

#include <ctype.h>
#include <string.h>

namespace {

struct Named {
	uint32 code;
	const char* name;
};

const Named kTypes[] = {
    {B_STRING_TYPE, "B_STRING_TYPE"},
    {B_INT8_TYPE, "B_INT8_TYPE"},
    {B_INT16_TYPE, "B_INT16_TYPE"},
    {B_INT32_TYPE, "B_INT32_TYPE"},
    {B_INT64_TYPE, "B_INT64_TYPE"},
    {B_UINT8_TYPE, "B_UINT8_TYPE"},
    {B_UINT16_TYPE, "B_UINT16_TYPE"},
    {B_UINT32_TYPE, "B_UINT32_TYPE"},
    {B_UINT64_TYPE, "B_UINT64_TYPE"},
    {B_BOOL_TYPE, "B_BOOL_TYPE"},
    {B_FLOAT_TYPE, "B_FLOAT_TYPE"},
    {B_DOUBLE_TYPE, "B_DOUBLE_TYPE"},
    {B_POINT_TYPE, "B_POINT_TYPE"},
    {B_RECT_TYPE, "B_RECT_TYPE"},
    {B_RAW_TYPE, "B_RAW_TYPE"},
    {B_MESSAGE_TYPE, "B_MESSAGE_TYPE"},
    {B_MESSENGER_TYPE, "B_MESSENGER_TYPE"},
    {B_POINTER_TYPE, "B_POINTER_TYPE"},
    {B_REF_TYPE, "B_REF_TYPE"},
    {B_MIME_TYPE, "B_MIME_TYPE"},
    {B_RGB_COLOR_TYPE, "B_RGB_COLOR_TYPE"},
    {B_PROPERTY_INFO_TYPE, "B_PROPERTY_INFO_TYPE"},
};

const Named kWhats[] = {
    {B_REPLY, "B_REPLY"},
    {B_MESSAGE_NOT_UNDERSTOOD, "B_MESSAGE_NOT_UNDERSTOOD"},
    {B_NO_REPLY, "B_NO_REPLY"},
    {B_GET_PROPERTY, "B_GET_PROPERTY"},
    {B_SET_PROPERTY, "B_SET_PROPERTY"},
    {B_CREATE_PROPERTY, "B_CREATE_PROPERTY"},
    {B_DELETE_PROPERTY, "B_DELETE_PROPERTY"},
    {B_COUNT_PROPERTIES, "B_COUNT_PROPERTIES"},
    {B_EXECUTE_PROPERTY, "B_EXECUTE_PROPERTY"},
    {B_GET_SUPPORTED_SUITES, "B_GET_SUPPORTED_SUITES"},
    {B_ARCHIVED_OBJECT, "B_ARCHIVED_OBJECT"},
    {B_QUIT_REQUESTED, "B_QUIT_REQUESTED"},
};

const Named kStatuses[] = {
    {(uint32)B_OK, "B_OK"},
    {(uint32)B_ERROR, "B_ERROR"},
    {(uint32)B_NO_MEMORY, "B_NO_MEMORY"},
    {(uint32)B_IO_ERROR, "B_IO_ERROR"},
    {(uint32)B_PERMISSION_DENIED, "B_PERMISSION_DENIED"},
    {(uint32)B_BAD_INDEX, "B_BAD_INDEX"},
    {(uint32)B_BAD_TYPE, "B_BAD_TYPE"},
    {(uint32)B_BAD_VALUE, "B_BAD_VALUE"},
    {(uint32)B_MISMATCHED_VALUES, "B_MISMATCHED_VALUES"},
    {(uint32)B_NAME_NOT_FOUND, "B_NAME_NOT_FOUND"},
    {(uint32)B_NAME_IN_USE, "B_NAME_IN_USE"},
    {(uint32)B_TIMED_OUT, "B_TIMED_OUT"},
    {(uint32)B_WOULD_BLOCK, "B_WOULD_BLOCK"},
    {(uint32)B_NO_INIT, "B_NO_INIT"},
    {(uint32)B_NOT_ALLOWED, "B_NOT_ALLOWED"},
    {(uint32)B_BAD_DATA, "B_BAD_DATA"},
    {(uint32)B_BAD_TEAM_ID, "B_BAD_TEAM_ID"},
    {(uint32)B_BAD_PORT_ID, "B_BAD_PORT_ID"},
    {(uint32)B_BAD_REPLY, "B_BAD_REPLY"},
    {(uint32)B_DUPLICATE_REPLY, "B_DUPLICATE_REPLY"},
    {(uint32)B_MESSAGE_TO_SELF, "B_MESSAGE_TO_SELF"},
    {(uint32)B_BAD_HANDLER, "B_BAD_HANDLER"},
    {(uint32)B_BAD_SCRIPT_SYNTAX, "B_BAD_SCRIPT_SYNTAX"},
    {(uint32)B_ENTRY_NOT_FOUND, "B_ENTRY_NOT_FOUND"},
    {(uint32)B_UNSUPPORTED, "B_UNSUPPORTED"},
};

std::string type_name(type_code type)
{
	for (const Named& named : kTypes) {
		if (named.code == type)
			return named.name;
	}
	return BPrivate::type_code_text(type);
}

void indent(FILE* out, int level)
{
	for (int i = 0; i < level; i++)
		fputs("   ", out);
}

// The reply's fields as the platform's scripting tool prints them:
//   "name" (TYPE) : value
// a nested message's fields one level further in.
class ReplyStyle : public BPrivate::MessagePrinter {
public:
	// One item's value and the end of its line; a nested message prints
	// over several lines.
	void PrintValue(FILE* out, const BPrivate::MessageItem& item, int level) const;

protected:
	void PrintHeader(FILE*, const BMessage&, int) const override {}

	void PrintItem(FILE* out, const BPrivate::MessageItem& item, int level) const override
	{
		indent(out, level);
		if (item.count > 1)
			fprintf(out, "\"%s\"[%d] (%s) : ", item.name, (int)item.index,
			        type_name(item.type).c_str());
		else
			fprintf(out, "\"%s\" (%s) : ", item.name, type_name(item.type).c_str());
		PrintValue(out, item, level);
	}
};

void ReplyStyle::PrintValue(FILE* out, const BPrivate::MessageItem& item, int level) const
{
	const char* name = item.name;
	const type_code type = item.type;
	const int32 index = item.index;
	const BMessage& message = *item.message;
	const void* data = item.bytes;
	const ssize_t size = (ssize_t)item.size;
	const char* bytes = (const char*)data;
	char text[128];
	switch (type) {
	case B_STRING_TYPE:
		fprintf(out, "\"%s\"\n",
		        BPrivate::escaped_text(item.bytes, strnlen(bytes, item.size)).c_str());
		return;
	case B_INT8_TYPE:
		fprintf(out, "%d\n", (int)*(const int8*)bytes);
		return;
	case B_UINT8_TYPE:
		fprintf(out, "%u\n", (unsigned)*(const uint8*)bytes);
		return;
	case B_INT16_TYPE: {
		int16 v;
		memcpy(&v, bytes, 2);
		fprintf(out, "%d\n", (int)v);
		return;
	}
	case B_INT32_TYPE: {
		int32 v;
		memcpy(&v, bytes, 4);
		if (strcmp(name, "error") == 0)
			fprintf(out, "%s\n", status_name(v).c_str());
		else
			fprintf(out, "%d (0x%08x)\n", (int)v, (unsigned)v);
		return;
	}
	case B_UINT32_TYPE: {
		uint32 v;
		memcpy(&v, bytes, 4);
		fprintf(out, "%u (0x%08x)\n", (unsigned)v, (unsigned)v);
		return;
	}
	case B_INT64_TYPE: {
		int64 v;
		memcpy(&v, bytes, 8);
		fprintf(out, "%lld\n", (long long)v);
		return;
	}
	case B_BOOL_TYPE:
		fprintf(out, "%s\n", bytes[0] != 0 ? "true" : "false");
		return;
	case B_FLOAT_TYPE: {
		float v;
		memcpy(&v, bytes, 4);
		fprintf(out, "%g\n", v);
		return;
	}
	case B_DOUBLE_TYPE: {
		double v;
		memcpy(&v, bytes, 8);
		fprintf(out, "%g\n", v);
		return;
	}
	case B_POINT_TYPE: {
		float v[2];
		memcpy(v, bytes, 8);
		fprintf(out, "BPoint(%g, %g)\n", v[0], v[1]);
		return;
	}
	case B_RECT_TYPE: {
		float v[4];
		memcpy(v, bytes, 16);
		fprintf(out, "BRect(%g, %g, %g, %g)\n", v[0], v[1], v[2], v[3]);
		return;
	}
	case B_MESSENGER_TYPE: {
		BMessenger messenger;
		message.FindMessenger(name, index, &messenger);
		BMessenger::Private priv(messenger);
		fprintf(out, "BMessenger(team=%d, port=%d, token=%d%s)\n", (int)priv.Team(),
		        (int)priv.Port(), (int)priv.Token(), priv.IsPreferredTarget() ? ", preferred" : "");
		return;
	}
	case B_MESSAGE_TYPE: {
		BMessage nested;
		if (nested.Unflatten(bytes, size) != B_OK) {
			fputs("(bad message)\n", out);
			return;
		}
		fprintf(out, "BMessage(%s)\n", what_name(nested.what).c_str());
		Print(nested, out, level + 1);
		return;
	}
	case B_PROPERTY_INFO_TYPE: {
		BPropertyInfo info;
		if (info.Unflatten(type, data, size) != B_OK) {
			fputs("(bad property info)\n", out);
			return;
		}
		std::string names;
		for (int32 i = 0; i < info.CountProperties(); i++) {
			if (!names.empty())
				names += ", ";
			names += info.Properties()[i].name;
		}
		fprintf(out, "properties: %s\n", names.c_str());
		return;
	}
	default: {
		std::string hex;
		for (ssize_t i = 0; i < size && i < 32; i++) {
			snprintf(text, sizeof(text), "%02x", (unsigned char)bytes[i]);
			hex += text;
		}
		fprintf(out, "%zd bytes: %s%s\n", size, hex.c_str(), size > 32 ? "..." : "");
		return;
	}
	}
}

} // namespace

std::string what_name(uint32 what)
{
	for (const Named& named : kWhats) {
		if (named.code == what)
			return named.name;
	}
	return BPrivate::type_code_text(what);
}

std::string status_name(status_t status)
{
	char text[64];
	for (const Named& named : kStatuses) {
		if ((status_t)named.code == status) {
			if (status == B_OK)
				return "B_OK (0)";
			snprintf(text, sizeof(text), "%s (0x%08x)", named.name, (unsigned)status);
			return text;
		}
	}
	snprintf(text, sizeof(text), "%d (0x%08x)", (int)status, (unsigned)status);
	return text;
}

void print_reply(FILE* out, const BMessage& reply)
{
	fprintf(out, "Reply BMessage(%s):\n", what_name(reply.what).c_str());
	ReplyStyle().Print(reply, out, 1);
}

void print_bare(FILE* out, const BMessage& message, const char* name)
{
	type_code type;
	int32 count;
	if (message.GetInfo(name, &type, &count) != B_OK)
		return;
	for (int32 i = 0; i < count; i++) {
		const char* text;
		const void* data;
		ssize_t size;
		if (type == B_STRING_TYPE && message.FindString(name, i, &text) == B_OK)
			fprintf(out, "%s\n", text);
		else if (message.FindData(name, type, i, &data, &size) != B_OK)
			fputs("(unreadable)\n", out);
		else
			ReplyStyle().PrintValue(
			    out, {&message, name, type, i, count, (const uint8*)data, (size_t)size}, 0);
	}
}
