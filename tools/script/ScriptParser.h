#ifndef SCRIPT_PARSER_H
#define SCRIPT_PARSER_H

#include <Message.h>

#include <string>
#include <vector>

// Turns the words of a command line (after the application) into a
// scripting request:
//   <verb> [<specifier> [of <specifier>]*] [to <value>] [with name=<value> [and name=<value>]*]
// On failure, *error says what is wrong and where.
bool parse_request(const std::vector<std::string>& words, BMessage* request, std::string* error);

// A value as the command line writes it: 12, -3, 1.5, true, "text", BPoint(x,y),
// BRect(l,t,r,b), int8(..) int16(..) int32(..) int64(..) float(..) double(..)
// bool(..) string(..), or @file (a flattened message read from the file).
bool add_value(BMessage* message, const char* name, const std::string& text, std::string* error);

#endif // SCRIPT_PARSER_H
