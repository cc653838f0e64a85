#include "RdefDecompiler.h"

#include "RdefCompiler.h"

#include <Message.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace rdef {

namespace RF = BPrivate::ResourceFormat;

namespace {

// Both records of the platform's 680-byte version resource, which the
// language's own app_version (340 bytes, one record) cannot spell.
const char kVersionTypes[] =
    "type #'APPV' version_info {\n"
    "\tuint32 major, uint32 middle, uint32 minor, uint32 variety, uint32 internal,\n"
    "\tstring short_info[64], string long_info[256]\n"
    "};\n"
    "type(1, \"BEOS:APP_VERSION\") #'APPV' app_version_records {\n"
    "\tversion_info app, version_info system\n"
    "};\n";

const size_t kVersionRecordSize = 340;

uint32 read32(const uint8* bytes)
{
	return (uint32)bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16 |
	       (uint32)bytes[3] << 24;
}

bool valid_utf8(const std::string& text)
{
	for (size_t i = 0; i < text.size();) {
		const unsigned char c = text[i];
		size_t length = c < 0x80         ? 1
		                : (c >> 5) == 6  ? 2
		                : (c >> 4) == 14 ? 3
		                : (c >> 3) == 30 ? 4
		                                 : 0;
		if (length == 0 || i + length > text.size())
			return false;
		for (size_t j = 1; j < length; j++) {
			if (((unsigned char)text[i + j] >> 6) != 2)
				return false;
		}
		i += length;
	}
	return true;
}

// A string literal for the bytes (which get one NUL added when compiled).
std::string string_literal(const std::string& text)
{
	const bool utf8 = valid_utf8(text);
	std::string out = "\"";
	for (unsigned char c : text) {
		switch (c) {
		case '"':
			out += "\\\"";
			break;
		case '\\':
			out += "\\\\";
			break;
		case '\n':
			out += "\\n";
			break;
		case '\t':
			out += "\\t";
			break;
		case '\r':
			out += "\\r";
			break;
		default:
			if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
				char escaped[8];
				snprintf(escaped, sizeof(escaped), "\\x%02X", c);
				out += escaped;
			} else
				out += (char)c;
		}
	}
	return out + "\"";
}

// Data that is a string: some bytes and the one NUL that ends them.
bool as_string(const uint8* bytes, size_t size, std::string* text)
{
	if (size == 0 || bytes[size - 1] != 0)
		return false;
	text->assign((const char*)bytes, size - 1);
	return true;
}

std::string type_code_text(type_code code)
{
	bool printable = true;
	for (int shift = 24; shift >= 0; shift -= 8) {
		const int c = (code >> shift) & 0xFF;
		if (c < 0x20 || c >= 0x7F)
			printable = false;
	}
	char text[16];
	if (printable)
		snprintf(text, sizeof(text), "#'%c%c%c%c'", (char)(code >> 24), (char)(code >> 16),
		         (char)(code >> 8), (char)code);
	else
		snprintf(text, sizeof(text), "#0x%08X", (unsigned)code);
	return text;
}

std::string hex(const uint8* bytes, size_t size)
{
	static const char kDigits[] = "0123456789ABCDEF";
	std::string out;
	for (size_t i = 0; i < size; i++) {
		out += kDigits[bytes[i] >> 4];
		out += kDigits[bytes[i] & 15];
	}
	return out;
}

// Raw data: $"..." pieces of at most perLine bytes, one per line, which the
// language joins back into one.
std::string raw_literal(const uint8* bytes, size_t size, const std::string& indent,
                        size_t perLine = 32)
{
	if (size <= perLine)
		return "$\"" + hex(bytes, size) + "\"";
	std::string out;
	for (size_t at = 0; at < size; at += perLine) {
		const size_t length = size - at < perLine ? size - at : perLine;
		out += "\n" + indent + "\t$\"" + hex(bytes + at, length) + "\"";
	}
	return out;
}

// A float literal that reads back as the same float, or false.
bool float_literal(double value, bool single, std::string* text)
{
	if (!isfinite(value))
		return false;
	char buffer[64];
	snprintf(buffer, sizeof(buffer), single ? "%.9g" : "%.17g", value);
	std::string out = buffer;
	if (out.find_first_of(".e") == std::string::npos)
		out += ".0";
	*text = out;
	return true;
}

std::string integer_text(type_code code, const uint8* bytes, size_t size)
{
	uint64 value = 0;
	for (size_t i = 0; i < size; i++)
		value |= (uint64)bytes[i] << (8 * i);
	const bool isSigned = code == B_INT8_TYPE || code == B_INT16_TYPE || code == B_INT32_TYPE ||
	                      code == B_INT64_TYPE || code == B_SSIZE_T_TYPE || code == B_OFF_T_TYPE ||
	                      code == B_TIME_TYPE;
	if (isSigned && size < 8 && (value >> (8 * size - 1)) & 1)
		value |= ~0ULL << (8 * size);
	char text[32];
	if (isSigned && (int64)value < 0)
		snprintf(text, sizeof(text), "-%llu", (unsigned long long)(0 - value));
	else
		snprintf(text, sizeof(text), "%llu", (unsigned long long)value);
	return text;
}

struct Form {
	std::string text;   // an rdef value
	type_code code = 0; // the type code that value has when compiled
};

Form message_form(const uint8* bytes, size_t size, const std::string& indent, int depth);

// The value of some data in a readable form, when there is one.
bool readable_form(type_code code, const uint8* bytes, size_t size, const std::string& indent,
                   int depth, Form* form)
{
	struct IntegerKind {
		type_code code;
		const char* cast;
		size_t size;
	};
	static const IntegerKind kIntegers[] = {
	    {B_INT8_TYPE, "int8", 1},     {B_UINT8_TYPE, "uint8", 1},     {B_INT16_TYPE, "int16", 2},
	    {B_UINT16_TYPE, "uint16", 2}, {B_INT32_TYPE, "", 4},          {B_UINT32_TYPE, "uint32", 4},
	    {B_INT64_TYPE, "int64", 8},   {B_UINT64_TYPE, "uint64", 8},   {B_OFF_T_TYPE, "off_t", 8},
	    {B_SIZE_T_TYPE, "size_t", 4}, {B_SSIZE_T_TYPE, "ssize_t", 4}, {B_TIME_TYPE, "time_t", 4},
	};
	for (const IntegerKind& kind : kIntegers) {
		if (kind.code == code && kind.size == size) {
			const std::string number = integer_text(code, bytes, size);
			form->text =
			    kind.cast[0] == '\0' ? number : "(" + std::string(kind.cast) + ") " + number;
			form->code = code;
			return true;
		}
	}
	std::string text;
	switch (code) {
	case B_BOOL_TYPE:
		if (size != 1 || bytes[0] > 1)
			return false;
		form->text = bytes[0] ? "true" : "false";
		form->code = code;
		return true;
	case B_FLOAT_TYPE:
	case B_DOUBLE_TYPE: {
		const bool single = code == B_FLOAT_TYPE;
		if (size != (single ? 4u : 8u))
			return false;
		double value;
		if (single) {
			float f;
			memcpy(&f, bytes, 4);
			value = f;
		} else
			memcpy(&value, bytes, 8);
		if (!float_literal(value, single, &text))
			return false;
		form->text = single ? text : "(double) " + text;
		form->code = code;
		return true;
	}
	case B_POINT_TYPE:
	case B_RECT_TYPE: {
		const size_t count = code == B_POINT_TYPE ? 2 : 4;
		if (size != count * 4)
			return false;
		std::string out = code == B_POINT_TYPE ? "point { " : "rect { ";
		for (size_t i = 0; i < count; i++) {
			float f;
			memcpy(&f, bytes + 4 * i, 4);
			if (!float_literal(f, true, &text))
				return false;
			out += (i > 0 ? ", " : "") + text;
		}
		form->text = out + " }";
		form->code = code;
		return true;
	}
	case B_RGB_COLOR_TYPE:
		if (size != 4)
			return false;
		form->text = "rgb_color { " + std::to_string(bytes[0]) + ", " + std::to_string(bytes[1]) +
		             ", " + std::to_string(bytes[2]) + ", " + std::to_string(bytes[3]) + " }";
		form->code = code;
		return true;
	case B_MESSAGE_TYPE: {
		const Form message = message_form(bytes, size, indent, depth);
		if (message.text.empty())
			return false;
		*form = message;
		return true;
	}
	default:
		break;
	}
	if (size >= 4 && memcmp(bytes, "1BOF", 4) == 0) {
		const Form message = message_form(bytes, size, indent, depth);
		if (!message.text.empty()) {
			*form = message;
			return true;
		}
	}
	if (code == B_STRING_TYPE || code == 'MIMS') {
		if (!as_string(bytes, size, &text))
			return false;
		form->text = string_literal(text);
		form->code = B_STRING_TYPE;
		return true;
	}
	return false;
}

// A value after a word: a blank between them unless the value starts on a
// line of its own.
std::string spaced(const std::string& value)
{
	return !value.empty() && value[0] == '\n' ? value : " " + value;
}

// A flattened message written as message(...) { ... } or, when it ends in a
// "class" field, archive Class { ... }; empty when the bytes are no message
// or hold more than one message.
Form message_form(const uint8* bytes, size_t size, const std::string& indent, int depth)
{
	Form form;
	if (depth > 16)
		return form;
	BMessage message;
	if (message.Unflatten((const char*)bytes, (ssize_t)size) != B_OK ||
	    message.FlattenedSize() != (ssize_t)size)
		return form;

	struct Field {
		std::string name;
		type_code code;
		std::vector<std::pair<const uint8*, size_t>> items;
	};
	std::vector<Field> fields;
	char* name = nullptr;
	type_code code = 0;
	int32 count = 0;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &code, &count) == B_OK; i++) {
		Field field;
		field.name = name;
		field.code = code;
		for (int32 j = 0; j < count; j++) {
			const void* data = nullptr;
			ssize_t length = 0;
			if (message.FindData(name, code, j, &data, &length) != B_OK)
				return form;
			field.items.push_back({(const uint8*)data, (size_t)length});
		}
		fields.push_back(std::move(field));
	}

	// archive Class { ... } adds "class" (and "add_on") after the fields.
	std::string className, addOn;
	bool hasAddOn = false;
	size_t end = fields.size();
	auto single_string = [](const Field& field, std::string* text) {
		return field.code == B_STRING_TYPE && field.items.size() == 1 &&
		       as_string(field.items[0].first, field.items[0].second, text);
	};
	if (end >= 3 && fields[end - 1].name == "add_on" && fields[end - 2].name == "class" &&
	    single_string(fields[end - 1], &addOn) && single_string(fields[end - 2], &className)) {
		hasAddOn = true;
		end -= 2;
	} else if (end >= 2 && fields[end - 1].name == "class" &&
	           single_string(fields[end - 1], &className))
		end -= 1;
	bool isArchive = !className.empty() && (hasAddOn || end < fields.size());
	for (char c : className) {
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
		      (c >= '0' && c <= '9')))
			isArchive = false;
	}
	if (!className.empty() && className[0] >= '0' && className[0] <= '9')
		isArchive = false;
	if (!isArchive)
		end = fields.size();

	char what[32];
	const uint32 w = message.what;
	bool printable = true;
	for (int shift = 24; shift >= 0; shift -= 8) {
		const int c = (w >> shift) & 0xFF;
		if (c < 0x20 || c >= 0x7F || c == '\'')
			printable = false;
	}
	if (printable)
		snprintf(what, sizeof(what), "'%c%c%c%c'", (char)(w >> 24), (char)(w >> 16), (char)(w >> 8),
		         (char)w);
	else if (w < 1000000)
		snprintf(what, sizeof(what), "%u", (unsigned)w);
	else
		snprintf(what, sizeof(what), "0x%X", (unsigned)w);

	std::string head;
	if (isArchive) {
		head = "archive";
		if (hasAddOn && w != 0)
			head += "(" + string_literal(addOn) + ", " + what + ")";
		else if (hasAddOn)
			head += "(" + string_literal(addOn) + ")";
		else if (w != 0)
			head += std::string("(, ") + what + ")";
		head += " " + className;
	} else
		head = w != 0 ? std::string("message(") + what + ")" : "message";

	const std::string inner = indent + "\t";
	std::string body;
	for (size_t i = 0; i < end; i++) {
		for (const auto& item : fields[i].items) {
			// [#'CODE'] "name" = value: the code, when the value's own is
			// another, goes before the name.
			Form value;
			std::string code;
			if (readable_form(fields[i].code, item.first, item.second, inner, depth + 1, &value)) {
				if (value.code != fields[i].code)
					code = type_code_text(fields[i].code) + " ";
			} else {
				value.text = raw_literal(item.first, item.second, inner);
				if (fields[i].code != B_RAW_TYPE)
					code = type_code_text(fields[i].code) + " ";
			}
			body += (body.empty() ? "\n" : ",\n") + inner + code + string_literal(fields[i].name) +
			        " =" + spaced(value.text);
		}
	}
	if (isArchive && body.empty())
		return form; // the "class" field alone is not an archive's form
	form.text = body.empty() ? head : head + " {" + body + "\n" + indent + "}";
	form.code = B_MESSAGE_TYPE;
	return form;
}

std::string flags_text(uint32 flags)
{
	static const char* const kLaunch[] = {"B_SINGLE_LAUNCH", "B_MULTIPLE_LAUNCH",
	                                      "B_EXCLUSIVE_LAUNCH"};
	std::string text;
	if ((flags & 3) != 3)
		text = kLaunch[flags & 3];
	else
		text = "3";
	if (flags & 4)
		text += " | B_BACKGROUND_APP";
	if (flags & 8)
		text += " | B_ARGV_ONLY";
	if (flags & ~0xFu) {
		char rest[16];
		snprintf(rest, sizeof(rest), " | 0x%X", flags & ~0xFu);
		text += rest;
	}
	return text;
}

// One version record's fields, or false when its texts do not read back
// (bytes after the NUL, say).
bool version_fields(const uint8* record, const std::string& indent, std::string* text)
{
	static const char* const kVarieties[] = {"B_APPV_DEVELOPMENT",   "B_APPV_ALPHA",
	                                         "B_APPV_BETA",          "B_APPV_GAMMA",
	                                         "B_APPV_GOLDEN_MASTER", "B_APPV_FINAL"};
	const uint32 variety = read32(record + 12);
	std::string shortInfo((const char*)record + 20, strnlen((const char*)record + 20, 64));
	std::string longInfo((const char*)record + 84, strnlen((const char*)record + 84, 256));
	*text = indent + "major = " + std::to_string(read32(record)) + ",\n" + indent +
	        "middle = " + std::to_string(read32(record + 4)) + ",\n" + indent +
	        "minor = " + std::to_string(read32(record + 8)) + ",\n" + indent + "variety = " +
	        (variety < 6 ? std::string(kVarieties[variety]) : std::to_string(variety)) + ",\n" +
	        indent + "internal = " + std::to_string(read32(record + 16)) + ",\n" + indent +
	        "short_info = " + string_literal(shortInfo) + ",\n" + indent +
	        "long_info = " + string_literal(longInfo);
	return true;
}

std::string id_label(const RF::ResourceItem& item)
{
	std::string label = "(" + std::to_string(item.id);
	if (!item.name.empty())
		label += ", " + string_literal(item.name);
	return label + ")";
}

// The statement for the resource in its most readable form, and whether it
// needs the version types.
std::string readable_statement(const RF::ResourceItem& item, bool bigEndian, bool* usesVersionTypes)
{
	const uint8* bytes = item.data.data();
	const size_t size = item.data.size();
	const std::string& name = item.name;
	*usesVersionTypes = false;
	std::string text;
	if (bigEndian && item.type != 'MIMS' && item.type != B_STRING_TYPE && item.type != 'ICON' &&
	    item.type != 'MICN' && item.type != 'VICN' && item.type != 'PNG ' &&
	    item.type != B_MESSAGE_TYPE)
		return std::string();
	if (item.id == 1 && item.type == 'APPF' && name == "BEOS:APP_FLAGS" && size == 4)
		return "resource app_flags " + flags_text(read32(bytes)) + ";";
	if (item.id == 1 && item.type == 'APPV' && name == "BEOS:APP_VERSION") {
		if (size == kVersionRecordSize) {
			version_fields(bytes, "\t", &text);
			return "resource app_version {\n" + text + "\n};";
		}
		if (size == 2 * kVersionRecordSize) {
			std::string app, system;
			version_fields(bytes, "\t\t", &app);
			version_fields(bytes + kVersionRecordSize, "\t\t", &system);
			*usesVersionTypes = true;
			return "resource app_version_records {\n\tapp = version_info {\n" + app +
			       "\n\t},\n\tsystem = version_info {\n" + system + "\n\t}\n};";
		}
	}
	if (item.id == 1 && item.type == 'MIMS' && name == "BEOS:APP_SIG" &&
	    as_string(bytes, size, &text))
		return "resource app_signature " + string_literal(text) + ";";
	if (item.id == 1 && item.type == B_STRING_TYPE && name == "SYS:NAME" &&
	    as_string(bytes, size, &text))
		return "resource app_name_catalog_entry " + string_literal(text) + ";";
	if (item.id == 101 && item.type == 'ICON' && name == "BEOS:L:STD_ICON" && size == 1024)
		return "resource large_icon array {" + raw_literal(bytes, size, "", 32) + "\n};";
	if (item.id == 101 && item.type == 'MICN' && name == "BEOS:M:STD_ICON" && size == 256)
		return "resource mini_icon array {" + raw_literal(bytes, size, "", 16) + "\n};";
	if (item.id == 101 && item.type == 'VICN' && name == "BEOS:ICON")
		return "resource vector_icon array {" + raw_literal(bytes, size, "", 32) + "\n};";
	if (item.id == 101 && item.type == 'PNG ' && name == "BEOS:ICON")
		return "resource png_icon array {" + raw_literal(bytes, size, "", 32) + "\n};";
	if (item.id == 1 && item.type == B_MESSAGE_TYPE && name == "BEOS:FILE_TYPES") {
		const Form form = message_form(bytes, size, "", 0);
		if (!form.text.empty())
			return "resource file_types " + form.text + ";";
	}
	Form form;
	if (readable_form(item.type, bytes, size, "", 0, &form) ||
	    ((item.type != B_STRING_TYPE &&
	      readable_form(B_MESSAGE_TYPE, bytes, size, "", 0, &form)))) {
		std::string code = form.code != item.type ? type_code_text(item.type) + " " : "";
		return "resource" + id_label(item) + " " + code + form.text + ";";
	}
	if (item.type != B_RAW_TYPE && as_string(bytes, size, &text) && size > 1 &&
	    text.find('\0') == std::string::npos && valid_utf8(text)) {
		bool printable = true;
		for (unsigned char c : text) {
			if (c < 0x20 && c != '\n' && c != '\t' && c != '\r')
				printable = false;
		}
		if (printable) {
			std::string code = item.type != B_STRING_TYPE ? type_code_text(item.type) + " " : "";
			return "resource" + id_label(item) + " " + code + string_literal(text) + ";";
		}
	}
	return std::string();
}

std::string hex_statement(const RF::ResourceItem& item)
{
	// A mini icon's rows are 16 bytes wide.
	const size_t perLine = item.type == 'MICN' && item.data.size() == 256 ? 16 : 32;
	std::string text = raw_literal(item.data.data(), item.data.size(), "", perLine);
	if (item.type != B_RAW_TYPE)
		text = type_code_text(item.type) + spaced(text);
	return "resource" + id_label(item) + spaced(text) + ";";
}

// Whether the statement compiles to exactly the resource.
bool compiles_back(const std::string& prelude, const std::string& statement,
                   const RF::ResourceItem& item)
{
	Options options;
	options.reader = [](const std::string&, const std::vector<std::string>&, std::string*,
	                    std::string*, std::string* why) {
		*why = "not read while checking";
		return false;
	};
	RdefCompiler compiler(options);
	std::string error;
	if (!compiler.Compile("check", prelude + statement + "\n", &error))
		return false;
	const std::vector<RF::ResourceItem>& items = compiler.Items();
	return items.size() == 1 && items[0].type == item.type && items[0].id == item.id &&
	       items[0].name == item.name && items[0].data == item.data;
}

} // namespace

std::string decompile(const std::vector<RF::ResourceItem>& items, const std::string& sourceName,
                      bool bigEndian)
{
	std::vector<std::string> statements;
	bool needsVersionTypes = false;
	for (const RF::ResourceItem& item : items) {
		bool usesVersionTypes = false;
		std::string statement = readable_statement(item, bigEndian, &usesVersionTypes);
		if (statement.empty() ||
		    !compiles_back(usesVersionTypes ? kVersionTypes : "", statement, item)) {
			statement = hex_statement(item);
			usesVersionTypes = false;
		}
		needsVersionTypes = needsVersionTypes || usesVersionTypes;
		statements.push_back(statement);
	}
	std::string out = "// The resources of " + quoted(sourceName) + ".\n";
	if (bigEndian)
		out += "// A big-endian (PowerPC) file: numbers are given as its bytes.\n";
	if (needsVersionTypes)
		out += "\n// The application's version record, then the system's.\n" +
		       std::string(kVersionTypes);
	for (const std::string& statement : statements)
		out += "\n" + statement + "\n";
	return out;
}

} // namespace rdef
