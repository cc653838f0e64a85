#include "support/private/TypeCodeText.h"

#include <stdio.h>

namespace BPrivate {

bool type_code_chars(uint32 code, char chars[5])
{
	for (int i = 0; i < 4; i++) {
		unsigned char c = (unsigned char)(code >> (24 - 8 * i));
		if (c < 0x20 || c > 0x7e)
			return false;
		chars[i] = (char)c;
	}
	chars[4] = '\0';
	return true;
}

std::string type_code_text(uint32 code, bool quoted)
{
	char chars[5];
	if (type_code_chars(code, chars))
		return quoted ? "'" + std::string(chars) + "'" : std::string(chars);
	char text[16];
	snprintf(text, sizeof(text), "0x%08x", (unsigned)code);
	return text;
}

} // namespace BPrivate
