#ifndef _SUITE_INFO_H
#define _SUITE_INFO_H

#include <SupportDefs.h>

class BMessage;
struct property_info;

namespace BPrivate {

// Adds a handler's answer to B_GET_SUPPORTED_SUITES: the suite's name in
// "suites" and its properties, flattened, in "messages". B_BAD_VALUE
// without data. A class adds its own suite, then what its base class's
// GetSupportedSuites() adds.
status_t add_suite(BMessage* data, const char* suite, property_info* properties);

// The answer to a scripting request that was not understood: what
// B_MESSAGE_NOT_UNDERSTOOD, int32 "error" and the string "message".
// make_not_understood() fills reply with it; reply_not_understood() sends it
// as the request's reply.
void make_not_understood(BMessage* reply, status_t error, const char* text);
void reply_not_understood(BMessage* request, status_t error, const char* text);

} // namespace BPrivate

#endif // _SUITE_INFO_H
