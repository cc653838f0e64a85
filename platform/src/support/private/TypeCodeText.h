#ifndef _TYPE_CODE_TEXT_H
#define _TYPE_CODE_TEXT_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// The four characters of a code such as a type or a message's what, most
// significant first, when every one of them can be shown; false otherwise.
bool type_code_chars(uint32 code, char chars[5]);

// The code as 'abcd' (abcd without quoted) when its characters can be shown,
// as 0x%08x otherwise.
std::string type_code_text(uint32 code, bool quoted = true);

} // namespace BPrivate

#endif // _TYPE_CODE_TEXT_H
