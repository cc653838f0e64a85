#ifndef REPLY_PRINTER_H
#define REPLY_PRINTER_H

#include <Message.h>

#include <stdio.h>
#include <string>

// "B_REPLY", "B_MESSAGE_NOT_UNDERSTOOD", or the code as 'abcd'.
std::string what_name(uint32 what);
// "B_BAD_INDEX" and the like, or the number in hex.
std::string status_name(status_t status);

// The reply as the platform's tool prints it:
//   Reply BMessage(B_REPLY):
//      "name" (B_STRING_TYPE) : "value"
// nested messages indented one level further.
void print_reply(FILE* out, const BMessage& reply);

// One field's value, bare, as -o prints "result".
void print_bare(FILE* out, const BMessage& message, const char* name);

#endif // REPLY_PRINTER_H
