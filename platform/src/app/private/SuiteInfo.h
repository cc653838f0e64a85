#ifndef _SUITE_INFO_H
#define _SUITE_INFO_H

#include <SupportDefs.h>

class BMessage;
struct property_info;

namespace BPrivate {

// Adds a handler's answer to B_GET_SUPPORTED_SUITES: the suite's name in
// "suites" and its properties, flattened, in "messages".
status_t add_suite(BMessage* data, const char* suite, property_info* properties);

} // namespace BPrivate

#endif // _SUITE_INFO_H
