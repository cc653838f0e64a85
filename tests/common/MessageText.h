#ifndef KESTO_MESSAGE_TEXT_H
#define KESTO_MESSAGE_TEXT_H

#include <Message.h>
#include <Point.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kesto {

// A message as one line, its code then each field (sorted by name, but for
// those in skip) with its values, so that two messages compare as text and
// a difference reads plainly in a failure.
inline std::string message_text(const BMessage& message, const std::vector<std::string>& skip = {})
{
	char buffer[64];
	std::vector<std::string> fields;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		if (std::find(skip.begin(), skip.end(), name) != skip.end())
			continue;
		std::string field = std::string(name) + "=";
		for (int32 k = 0; k < count; k++) {
			if (k > 0)
				field += ",";
			const void* data;
			ssize_t size = 0;
			message.FindData(name, type, k, &data, &size);
			switch (type) {
			case B_INT8_TYPE:
				snprintf(buffer, sizeof(buffer), "%d", *(const int8*)data);
				break;
			case B_INT32_TYPE:
				snprintf(buffer, sizeof(buffer), "0x%x", (unsigned)*(const int32*)data);
				break;
			case B_INT64_TYPE:
				snprintf(buffer, sizeof(buffer), "%lld", (long long)*(const int64*)data);
				break;
			case B_FLOAT_TYPE:
				snprintf(buffer, sizeof(buffer), "%g", *(const float*)data);
				break;
			case B_POINT_TYPE: {
				const BPoint* point = (const BPoint*)data;
				snprintf(buffer, sizeof(buffer), "(%g,%g)", point->x, point->y);
				break;
			}
			case B_STRING_TYPE:
				snprintf(buffer, sizeof(buffer), "\"%s\"", (const char*)data);
				break;
			default: {
				std::string hex;
				for (ssize_t b = 0; b < size; b++) {
					snprintf(buffer, sizeof(buffer), "%02x", ((const uint8*)data)[b]);
					hex += buffer;
				}
				field += hex;
				buffer[0] = '\0';
				break;
			}
			}
			field += buffer;
		}
		fields.push_back(field);
	}
	std::sort(fields.begin(), fields.end());
	snprintf(buffer, sizeof(buffer), "'%c%c%c%c'", (char)(message.what >> 24),
	         (char)(message.what >> 16), (char)(message.what >> 8), (char)message.what);
	std::string text = buffer;
	for (const std::string& field : fields)
		text += " " + field;
	return text;
}

} // namespace kesto

#endif // KESTO_MESSAGE_TEXT_H
