#include "ScriptParser.h"

#include <AppDefs.h>

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <fstream>
#include <iterator>

namespace {

struct Verb {
	const char* name;
	uint32 what;
};

const Verb kVerbs[] = {
    {"do", B_EXECUTE_PROPERTY},    {"execute", B_EXECUTE_PROPERTY},
    {"get", B_GET_PROPERTY},       {"set", B_SET_PROPERTY},
    {"count", B_COUNT_PROPERTIES}, {"create", B_CREATE_PROPERTY},
    {"delete", B_DELETE_PROPERTY}, {"getsuites", B_GET_SUPPORTED_SUITES},
    {"quit", B_QUIT_REQUESTED},
};

bool parse_integer(const std::string& text, int64* value)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	long long parsed = strtoll(text.c_str(), &end, 0);
	if (errno != 0 || *end != '\0')
		return false;
	*value = parsed;
	return true;
}

bool parse_double(const std::string& text, double* value)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	double parsed = strtod(text.c_str(), &end);
	if (errno != 0 || *end != '\0')
		return false;
	*value = parsed;
	return true;
}

bool is_quoted(const std::string& text)
{
	return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The numbers between "Name(" and ")", separated by commas.
bool parse_list(const std::string& inside, std::vector<double>* numbers)
{
	size_t start = 0;
	while (start <= inside.size()) {
		size_t comma = inside.find(',', start);
		if (comma == std::string::npos)
			comma = inside.size();
		std::string item = inside.substr(start, comma - start);
		while (!item.empty() && isspace((unsigned char)item.front()))
			item.erase(0, 1);
		while (!item.empty() && isspace((unsigned char)item.back()))
			item.pop_back();
		double value;
		if (!parse_double(item, &value))
			return false;
		numbers->push_back(value);
		start = comma + 1;
	}
	return true;
}

bool read_file(const std::string& path, std::string* contents)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}

bool is_keyword(const std::string& word)
{
	return word == "of" || word == "to" || word == "with";
}

// Words that hold a value may have been split by the shell inside
// parentheses: "BRect(0," "0," "10," "10)". They are joined again.
std::vector<std::string> join_parenthesized(const std::vector<std::string>& words)
{
	std::vector<std::string> joined;
	for (size_t i = 0; i < words.size(); i++) {
		std::string word = words[i];
		size_t open = word.find('(');
		if (open != std::string::npos && word.find(')', open) == std::string::npos) {
			while (i + 1 < words.size()) {
				word += " " + words[++i];
				if (words[i].find(')') != std::string::npos)
					break;
			}
		}
		joined.push_back(word);
	}
	return joined;
}

} // namespace

bool add_value(BMessage* message, const char* name, const std::string& text, std::string* error)
{
	int64 integer;
	double real;
	if (text.empty()) {
		*error = "an empty value";
		return false;
	}
	if (text[0] == '@') {
		std::string contents;
		if (!read_file(text.substr(1), &contents)) {
			*error = "cannot read " + text.substr(1) + ": " + strerror(errno);
			return false;
		}
		BMessage archive;
		status_t status = archive.Unflatten(contents.data(), (ssize_t)contents.size());
		if (status != B_OK) {
			char code[16];
			snprintf(code, sizeof(code), "0x%08x", (unsigned)status);
			*error = text.substr(1) + " does not hold a flattened message (error " + code + ")";
			return false;
		}
		return message->AddMessage(name, &archive) == B_OK;
	}
	if (is_quoted(text))
		return message->AddString(name, text.substr(1, text.size() - 2).c_str()) == B_OK;
	if (text == "true" || text == "false")
		return message->AddBool(name, text == "true") == B_OK;
	if (parse_integer(text, &integer)) {
		if (integer < INT32_MIN || integer > INT32_MAX)
			return message->AddInt64(name, integer) == B_OK;
		return message->AddInt32(name, (int32)integer) == B_OK;
	}
	if (parse_double(text, &real))
		return message->AddFloat(name, (float)real) == B_OK;

	size_t open = text.find('(');
	if (open != std::string::npos && text.back() == ')') {
		std::string kind = text.substr(0, open);
		std::string inside = text.substr(open + 1, text.size() - open - 2);
		if (kind == "string")
			return message->AddString(name, inside.c_str()) == B_OK;
		if (kind == "bool") {
			if (inside != "true" && inside != "false") {
				*error = "bool() takes true or false, not " + inside;
				return false;
			}
			return message->AddBool(name, inside == "true") == B_OK;
		}
		std::vector<double> numbers;
		if (!parse_list(inside, &numbers)) {
			*error = "bad numbers in " + text;
			return false;
		}
		size_t wanted = kind == "BPoint" ? 2 : kind == "BRect" ? 4 : 1;
		if (numbers.size() != wanted) {
			*error = kind + "() takes " + std::to_string(wanted) + " number(s): " + text;
			return false;
		}
		double v = numbers[0];
		if (kind == "BPoint")
			return message->AddPoint(name, BPoint((float)numbers[0], (float)numbers[1])) == B_OK;
		if (kind == "BRect") {
			return message->AddRect(name, BRect((float)numbers[0], (float)numbers[1],
			                                    (float)numbers[2], (float)numbers[3])) == B_OK;
		}
		if (kind == "int8")
			return message->AddInt8(name, (int8)v) == B_OK;
		if (kind == "int16")
			return message->AddInt16(name, (int16)v) == B_OK;
		if (kind == "int32")
			return message->AddInt32(name, (int32)v) == B_OK;
		if (kind == "int64")
			return message->AddInt64(name, (int64)v) == B_OK;
		if (kind == "float")
			return message->AddFloat(name, (float)v) == B_OK;
		if (kind == "double")
			return message->AddDouble(name, v) == B_OK;
		*error = "unknown value kind " + kind + "()";
		return false;
	}
	// A bare word is a string.
	return message->AddString(name, text.c_str()) == B_OK;
}

bool parse_request(const std::vector<std::string>& rawWords, BMessage* request, std::string* error)
{
	std::vector<std::string> words = join_parenthesized(rawWords);
	if (words.empty()) {
		*error = "no verb given";
		return false;
	}
	const Verb* verb = NULL;
	for (const Verb& candidate : kVerbs) {
		if (strcasecmp(candidate.name, words[0].c_str()) == 0)
			verb = &candidate;
	}
	if (verb == NULL) {
		*error = "unknown verb \"" + words[0] + "\"";
		return false;
	}
	request->what = verb->what;

	size_t i = 1;
	// Specifiers, innermost first: each a property and what picks it.
	while (i < words.size() && words[i] != "to" && words[i] != "with") {
		std::string property = words[i++];
		if (is_keyword(property)) {
			*error = "a property is missing before \"" + property + "\"";
			return false;
		}
		if (i >= words.size() || is_keyword(words[i])) {
			request->AddSpecifier(property.c_str());
		} else {
			std::string selector = words[i++];
			int64 index;
			if (selector == "id") {
				if (i >= words.size() || !parse_integer(words[i], &index)) {
					*error = "\"id\" after " + property + " needs a number";
					return false;
				}
				i++;
				BMessage specifier(B_ID_SPECIFIER);
				specifier.AddInt32("id", (int32)index);
				specifier.AddString("property", property.c_str());
				request->AddSpecifier(&specifier);
			} else if (selector[0] == '[') {
				// [N to M], perhaps split into words by the shell.
				std::string range = selector;
				while (range.find(']') == std::string::npos && i < words.size())
					range += " " + words[i++];
				int64 first, last;
				char tail;
				if (sscanf(range.c_str(), "[%lld to %lld %c", (long long*)&first, (long long*)&last,
				           &tail) != 3 ||
				    tail != ']' || last < first) {
					*error = "bad range " + range + " (write [N to M])";
					return false;
				}
				request->AddSpecifier(property.c_str(), (int32)first, (int32)(last - first + 1));
			} else if (!is_quoted(selector) && parse_integer(selector, &index)) {
				if (index < 0) {
					BMessage specifier(B_REVERSE_INDEX_SPECIFIER);
					specifier.AddInt32("index", (int32)-index);
					specifier.AddString("property", property.c_str());
					request->AddSpecifier(&specifier);
				} else
					request->AddSpecifier(property.c_str(), (int32)index);
			} else {
				std::string name =
				    is_quoted(selector) ? selector.substr(1, selector.size() - 2) : selector;
				request->AddSpecifier(property.c_str(), name.c_str());
			}
		}
		if (i < words.size() && words[i] == "of") {
			i++;
			if (i >= words.size() || words[i] == "to" || words[i] == "with") {
				*error = "a specifier is missing after \"of\"";
				return false;
			}
		} else if (i < words.size() && words[i] != "to" && words[i] != "with") {
			*error = "expected \"of\", \"to\" or \"with\", not \"" + words[i] + "\"";
			return false;
		}
	}

	if (i < words.size() && words[i] == "to") {
		i++;
		if (i >= words.size()) {
			*error = "a value is missing after \"to\"";
			return false;
		}
		if (!add_value(request, "data", words[i++], error))
			return false;
	}

	if (i < words.size() && words[i] == "with") {
		i++;
		for (;;) {
			if (i >= words.size()) {
				*error = "a name=value is missing after \"with\"";
				return false;
			}
			std::string pair = words[i++];
			size_t equals = pair.find('=');
			if (equals == std::string::npos || equals == 0) {
				*error = "expected name=value, not \"" + pair + "\"";
				return false;
			}
			std::string name = pair.substr(0, equals);
			if (!add_value(request, name.c_str(), pair.substr(equals + 1), error))
				return false;
			if (i < words.size() && words[i] == "and") {
				i++;
				continue;
			}
			break;
		}
	}
	if (i < words.size()) {
		*error = "unexpected \"" + words[i] + "\" at the end";
		return false;
	}
	return true;
}
