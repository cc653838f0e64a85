#ifndef SCRIPT_PARSER_H
#define SCRIPT_PARSER_H

#include <Message.h>

#include <string>
#include <vector>

// A command line (the words after the application) as scripting requests:
//
//   [let <specifier> [of <specifier>]* do] <verb> [of] [<specifier> [of <specifier>]*]
//       [to <value>] [with <name>=<value> [and <name>=<value>]*]
//
// <verb>: do, get, set, count, create, delete, getsuites, quit, save, load
// (followed by the files to load), a 'what' constant, or a name the target's
// property info declares (left for the caller to resolve). Verbs and the
// words let, do, of, to, with, and, the are case-insensitive; properties are
// not.
// <specifier>: [the] <property> [<index> | -<index> | [<index>] | [-<index>]
//   | [<start> to <end>] | <name> | "<name>" | id <id>]
// <value>: "string", integers, floats, true, false, 'what', bool(v),
//   int8(v), int16(v), int32(v), int64(v), float(v), double(v), BPoint(x,y),
//   BRect(l,t,r,b), rgb_color(r,g,b[,a]), file(path), string(text),
//   @file (a flattened message read from the file), a bare word (a string).
struct ScriptCommand {
	// let: asked first for the messenger the request then goes to.
	bool hasLet = false;
	BMessage let;
	BMessage request;
	// A verb that is none of the above: to be found in the target's
	// property info (the request's what is left 0).
	std::string unresolvedVerb;
	// Set when parsing failed on a file named by @FILE that cannot be read
	// (no fault of the command line's).
	bool unreadableFile = false;
};

// On failure *error says what is wrong, shows the command line and marks
// the place.
bool parse_command(const std::vector<std::string>& words, ScriptCommand* command,
                   std::string* error);

#endif // SCRIPT_PARSER_H
