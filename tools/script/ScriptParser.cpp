#include "ScriptParser.h"

#include "InputFile.h"
#include "app/private/FrameReader.h"

#include <AppDefs.h>
#include <Entry.h>
#include <GraphicsDefs.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

struct Token {
	enum Kind { kWord, kString, kCode, kPunctuation, kEnd } kind = kEnd;
	std::string text;
	size_t offset = 0; // in the command line, words joined by one blank
};

struct SyntaxError {
	size_t offset;
	std::string message;
	bool unreadableFile;
};

[[noreturn]] void fail(size_t offset, const std::string& message, bool unreadableFile = false)
{
	throw SyntaxError{offset, message, unreadableFile};
}

std::string printable(const std::string& text)
{
	std::string out;
	for (unsigned char c : text) {
		if (c < 0x20 || c == 0x7F) {
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02X", c);
			out += escaped;
		} else
			out += (char)c;
	}
	return out;
}

// The words as tokens. Inside parentheses and brackets blanks separate
// tokens (the shell may hand over "BRect(0, 0, 10, 10)" as one word);
// outside them a word is one token even with blanks in it (a name the
// shell quoted, "My Window").
std::vector<Token> tokenize(const std::vector<std::string>& words)
{
	std::vector<Token> tokens;
	int depth = 0;
	size_t base = 0;
	for (const std::string& word : words) {
		size_t at = 0;
		while (at < word.size()) {
			const char c = word[at];
			Token token;
			token.offset = base + at;
			if (c == ' ' || c == '\t' || c == '\n') {
				at++;
				continue;
			}
			if (strchr("()[],=", c) != NULL) {
				if (c == '(' || c == '[')
					depth++;
				else if ((c == ')' || c == ']') && depth > 0)
					depth--;
				token.kind = Token::kPunctuation;
				token.text = c;
				at++;
			} else if (c == '"') {
				token.kind = Token::kString;
				at++;
				while (true) {
					if (at >= word.size())
						fail(token.offset, "the string is not closed with \"");
					const char d = word[at++];
					if (d == '"')
						break;
					if (d == '\\' && at < word.size()) {
						const char e = word[at++];
						token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
					} else
						token.text += d;
				}
			} else if (c == '\'' && at + 5 <= word.size() && word[at + 5] == '\'') {
				token.kind = Token::kCode;
				token.text = word.substr(at + 1, 4);
				at += 6;
			} else if (c == '\'') {
				fail(token.offset, "a 'what' constant takes exactly four characters");
			} else {
				token.kind = Token::kWord;
				while (at < word.size() && strchr("()[],=\"", word[at]) == NULL &&
				       !(depth > 0 && (word[at] == ' ' || word[at] == '\t')))
					token.text += word[at++];
				while (!token.text.empty() &&
				       (token.text.back() == ' ' || token.text.back() == '\t'))
					token.text.pop_back();
			}
			tokens.push_back(token);
		}
		base += word.size() + 1;
	}
	Token end;
	end.offset = base == 0 ? 0 : base - 1;
	tokens.push_back(end);
	return tokens;
}

uint32 code_value(const std::string& text)
{
	uint32 value = 0;
	for (char c : text)
		value = (value << 8) | (uint8)c;
	return value;
}

bool parse_integer(const std::string& text, int64* value)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	const long long parsed = strtoll(text.c_str(), &end, 0);
	if (errno != 0 || *end != '\0' || end == text.c_str())
		return false;
	*value = parsed;
	return true;
}

bool parse_real(const std::string& text, double* value)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	const double parsed = strtod(text.c_str(), &end);
	if (errno != 0 || *end != '\0' || end == text.c_str())
		return false;
	*value = parsed;
	return true;
}

std::string status_text(status_t status)
{
	char text[16];
	snprintf(text, sizeof(text), "0x%08x", (unsigned)status);
	return text;
}

struct Verb {
	const char* name;
	uint32 what;
};

const Verb kVerbs[] = {
    {"do", B_EXECUTE_PROPERTY},    {"execute", B_EXECUTE_PROPERTY},
    {"get", B_GET_PROPERTY},       {"set", B_SET_PROPERTY},
    {"count", B_COUNT_PROPERTIES}, {"create", B_CREATE_PROPERTY},
    {"delete", B_DELETE_PROPERTY}, {"getsuites", B_GET_SUPPORTED_SUITES},
    {"quit", B_QUIT_REQUESTED},    {"save", B_SAVE_REQUESTED},
    {"load", B_REFS_RECEIVED},
};

class CommandParser {
public:
	explicit CommandParser(const std::vector<Token>& tokens) : fTokens(tokens) {}

	void Parse(ScriptCommand* command);

private:
	const Token& Peek(size_t ahead = 0) const
	{
		const size_t at = fAt + ahead < fTokens.size() ? fAt + ahead : fTokens.size() - 1;
		return fTokens[at];
	}
	const Token& Next()
	{
		const Token& token = Peek();
		if (fAt < fTokens.size() - 1)
			fAt++;
		return token;
	}
	bool IsWord(const Token& token, const char* word) const
	{
		return token.kind == Token::kWord && strcasecmp(token.text.c_str(), word) == 0;
	}
	bool IsPunctuation(const Token& token, char c) const
	{
		return token.kind == Token::kPunctuation && token.text[0] == c;
	}
	bool IsKeyword(const Token& token) const
	{
		return IsWord(token, "of") || IsWord(token, "to") || IsWord(token, "with") ||
		       IsWord(token, "and") || IsWord(token, "do");
	}
	std::string Describe(const Token& token) const
	{
		if (token.kind == Token::kEnd)
			return "the end of the command";
		if (token.kind == Token::kString)
			return "\"" + printable(token.text) + "\"";
		if (token.kind == Token::kCode)
			return "'" + printable(token.text) + "'";
		return "\"" + printable(token.text) + "\"";
	}

	void Specifiers(BMessage* message, const char* context);
	void Specifier(BMessage* message);
	int32 Integer(const Token& token, const char* what);
	void Value(BMessage* message, const std::string& name);
	void TypedValue(BMessage* message, const std::string& name, const Token& kind);
	void AddRef(BMessage* message, const std::string& name, const Token& path);
	void Check(status_t status, const Token& token, const std::string& name);

	const std::vector<Token>& fTokens;
	size_t fAt = 0;
};

void CommandParser::Parse(ScriptCommand* command)
{
	if (IsWord(Peek(), "let")) {
		// let <specifier> do: the object's messenger is asked for first, and
		// the request goes to it.
		Next();
		command->hasLet = true;
		command->let.what = B_GET_PROPERTY;
		command->let.AddSpecifier("Messenger");
		Specifiers(&command->let, "after let");
		if (!IsWord(Peek(), "do"))
			fail(Peek().offset,
			     "expected \"do\" after the specifier of let, found " + Describe(Peek()));
		Next();
	}

	const Token verb = Next();
	BMessage& request = command->request;
	bool suites = false;
	if (verb.kind == Token::kCode)
		request.what = code_value(verb.text);
	else if (verb.kind == Token::kWord && (IsWord(verb, "do") || !IsKeyword(verb))) {
		const Verb* found = NULL;
		for (const Verb& candidate : kVerbs) {
			if (strcasecmp(candidate.name, verb.text.c_str()) == 0)
				found = &candidate;
		}
		if (found != NULL)
			request.what = found->what;
		else if (verb.text.size() == 4 && !IsWord(verb, "do"))
			// Any other four characters are the message's code, as written.
			request.what = code_value(verb.text);
		else
			command->unresolvedVerb = verb.text;
		suites = found != NULL && found->what == B_GET_SUPPORTED_SUITES;
	} else
		fail(verb.offset, "expected a verb (get, set, count, ...), found " + Describe(verb));

	if (request.what == B_REFS_RECEIVED) {
		// load FILE...: the files as entry_refs in "refs".
		size_t count = 0;
		while (Peek().kind == Token::kString ||
		       (Peek().kind == Token::kWord && !IsKeyword(Peek()))) {
			AddRef(&request, "refs", Next());
			count++;
		}
		if (count == 0)
			fail(Peek().offset, "load needs the files to load, found " + Describe(Peek()));
		if (IsWord(Peek(), "of")) {
			Next();
			Specifiers(&request, "after of");
		}
	} else {
		if (IsWord(Peek(), "of"))
			Next();
		if (Peek().kind == Token::kWord && !IsKeyword(Peek()))
			Specifiers(&request, "");
		else if (Peek().kind == Token::kString)
			Specifiers(&request, "");
	}
	if (suites && request.HasSpecifiers()) {
		// Another object's suites: its handler's "Suites" property. A
		// B_GET_SUPPORTED_SUITES would be answered by the first handler on
		// the way, the application.
		BMessage specified(request);
		request.MakeEmpty();
		request.what = B_GET_PROPERTY;
		request.AddSpecifier("Suites");
		BMessage specifier;
		for (int32 i = 0; specified.FindMessage("specifiers", i, &specifier) == B_OK; i++)
			request.AddSpecifier(&specifier);
	}

	if (IsWord(Peek(), "to")) {
		Next();
		Value(&request, "data");
	}
	if (IsWord(Peek(), "with")) {
		Next();
		while (true) {
			const Token name = Next();
			if (name.kind != Token::kWord && name.kind != Token::kString)
				fail(name.offset, "expected name=value after with, found " + Describe(name));
			if (!IsPunctuation(Peek(), '='))
				fail(Peek().offset,
				     "expected '=' after " + Describe(name) + ", found " + Describe(Peek()));
			Next();
			Value(&request, name.text);
			if (!IsWord(Peek(), "and"))
				break;
			Next();
		}
	}
	if (Peek().kind != Token::kEnd)
		fail(Peek().offset,
		     "unexpected " + Describe(Peek()) +
		         (request.HasSpecifiers() || command->hasLet ? " (specifiers are joined by \"of\")"
		                                                     : ""));
}

void CommandParser::Specifiers(BMessage* message, const char* context)
{
	while (true) {
		if (!(Peek().kind == Token::kWord && !IsKeyword(Peek())) && Peek().kind != Token::kString)
			fail(Peek().offset, std::string("expected a property") +
			                        (context[0] != '\0' ? " " : "") + context + ", found " +
			                        Describe(Peek()));
		Specifier(message);
		if (!IsWord(Peek(), "of"))
			return;
		Next();
		context = "after of";
	}
}

int32 CommandParser::Integer(const Token& token, const char* what)
{
	int64 value = 0;
	if (token.kind != Token::kWord || !parse_integer(token.text, &value) || value < INT32_MIN ||
	    value > INT32_MAX)
		fail(token.offset, std::string("expected ") + what + ", found " + Describe(token));
	return (int32)value;
}

void CommandParser::Specifier(BMessage* message)
{
	if (IsWord(Peek(), "the") && Peek(1).kind == Token::kWord && !IsKeyword(Peek(1)))
		Next();
	const Token property = Next();
	const std::string& name = property.text;
	const Token& next = Peek();
	int64 number = 0;
	status_t status = B_OK;
	if (IsPunctuation(next, '[')) {
		// [N], [-N] or [N to M]
		Next();
		const int32 first = Integer(Next(), "an index after [");
		if (IsWord(Peek(), "to")) {
			Next();
			const Token endToken = Next();
			const int32 last = Integer(endToken, "the range's last index");
			if (last < first || first < 0)
				fail(endToken.offset, "a range runs from an index up to one not below it");
			status = message->AddSpecifier(name.c_str(), first, last - first + 1);
		} else if (first < 0) {
			BMessage specifier(B_REVERSE_INDEX_SPECIFIER);
			specifier.AddInt32("index", -first);
			specifier.AddString("property", name.c_str());
			status = message->AddSpecifier(&specifier);
		} else
			status = message->AddSpecifier(name.c_str(), first);
		if (!IsPunctuation(Peek(), ']'))
			fail(Peek().offset, "expected ']' to close the index, found " + Describe(Peek()));
		Next();
	} else if (next.kind == Token::kWord && parse_integer(next.text, &number)) {
		const int32 index = Integer(Next(), "an index");
		if (index < 0) {
			BMessage specifier(B_REVERSE_INDEX_SPECIFIER);
			specifier.AddInt32("index", -index);
			specifier.AddString("property", name.c_str());
			status = message->AddSpecifier(&specifier);
		} else
			status = message->AddSpecifier(name.c_str(), index);
	} else if (IsWord(next, "id") && Peek(1).kind == Token::kWord &&
	           parse_integer(Peek(1).text, &number)) {
		Next();
		BMessage specifier(B_ID_SPECIFIER);
		specifier.AddInt32("id", Integer(Next(), "an id"));
		specifier.AddString("property", name.c_str());
		status = message->AddSpecifier(&specifier);
	} else if (next.kind == Token::kString || (next.kind == Token::kWord && !IsKeyword(next))) {
		status = message->AddSpecifier(name.c_str(), Next().text.c_str());
	} else
		status = message->AddSpecifier(name.c_str());
	Check(status, property, "the specifier");
}

void CommandParser::Check(status_t status, const Token& token, const std::string& name)
{
	if (status != B_OK)
		fail(token.offset, "cannot add " + name + " (" + status_text(status) + ")");
}

void CommandParser::AddRef(BMessage* message, const std::string& name, const Token& path)
{
	std::string full = path.text;
	if (full.empty() || full[0] != '/') {
		char cwd[PATH_MAX];
		if (getcwd(cwd, sizeof(cwd)) == NULL)
			fail(path.offset, "cannot tell the current folder");
		full = std::string(cwd) + "/" + full;
	}
	entry_ref ref;
	const status_t status = get_ref_for_path(full.c_str(), &ref);
	if (status != B_OK)
		fail(path.offset, "no entry_ref for " + printable(full) + " (" + status_text(status) + ")");
	Check(message->AddRef(name.c_str(), &ref), path, "the file");
}

void CommandParser::Value(BMessage* message, const std::string& name)
{
	const Token token = Next();
	status_t status = B_OK;
	int64 integer = 0;
	double real = 0;
	switch (token.kind) {
	case Token::kString:
		status = message->AddString(name.c_str(), token.text.c_str());
		break;
	case Token::kCode:
		status = message->AddInt32(name.c_str(), (int32)code_value(token.text));
		break;
	case Token::kWord:
		if (IsPunctuation(Peek(), '(')) {
			TypedValue(message, name, token);
			return;
		}
		if (token.text == "true" || token.text == "false")
			status = message->AddBool(name.c_str(), token.text == "true");
		else if (parse_integer(token.text, &integer)) {
			if (integer < INT32_MIN || integer > INT32_MAX)
				status = message->AddInt64(name.c_str(), integer);
			else
				status = message->AddInt32(name.c_str(), (int32)integer);
		} else if (parse_real(token.text, &real))
			status = message->AddFloat(name.c_str(), (float)real);
		else if (token.text[0] == '@') {
			std::string contents;
			std::string why;
			const std::string path = token.text.substr(1);
			// No message can be sent that is larger than a frame.
			if (!kesto::read_input_file(path, BPrivate::kMaxFrameSize, &contents, &why))
				fail(token.offset, "cannot read " + printable(path) + ": " + why, true);
			BMessage archive;
			const status_t read = archive.Unflatten(contents.data(), (ssize_t)contents.size());
			if (read != B_OK)
				fail(token.offset, printable(path) + " does not hold a flattened message (" +
				                       status_text(read) + ")");
			status = message->AddMessage(name.c_str(), &archive);
		} else
			status = message->AddString(name.c_str(), token.text.c_str());
		break;
	default:
		fail(token.offset, "expected a value, found " + Describe(token));
	}
	Check(status, token, "the value");
}

void CommandParser::TypedValue(BMessage* message, const std::string& name, const Token& kind)
{
	const Token open = Next();
	std::vector<Token> arguments;
	if (!IsPunctuation(Peek(), ')')) {
		while (true) {
			const Token argument = Next();
			if (argument.kind != Token::kWord && argument.kind != Token::kString &&
			    argument.kind != Token::kCode)
				fail(argument.offset,
				     "expected a value inside " + kind.text + "(...), found " + Describe(argument));
			arguments.push_back(argument);
			if (!IsPunctuation(Peek(), ','))
				break;
			Next();
		}
	}
	if (!IsPunctuation(Peek(), ')'))
		fail(Peek().offset, "expected ')' to close " + kind.text + "(, found " + Describe(Peek()));
	Next();

	const std::string& k = kind.text;
	auto wants = [&](size_t low, size_t high, const char* what) {
		if (arguments.size() < low || arguments.size() > high)
			fail(open.offset, k + "() takes " + what + ", found " +
			                      std::to_string(arguments.size()) + " value(s)");
	};
	auto number = [&](size_t i) {
		double value = 0;
		int64 whole = 0;
		if (arguments[i].kind == Token::kCode)
			return (double)code_value(arguments[i].text);
		if (arguments[i].kind == Token::kWord && parse_integer(arguments[i].text, &whole))
			return (double)whole;
		if (arguments[i].kind != Token::kWord || !parse_real(arguments[i].text, &value))
			fail(arguments[i].offset, k + "(): " + Describe(arguments[i]) + " is not a number");
		return value;
	};
	auto whole = [&](size_t i, int64 low, int64 high) {
		int64 value = 0;
		if (arguments[i].kind == Token::kCode)
			value = code_value(arguments[i].text);
		else if (arguments[i].kind != Token::kWord || !parse_integer(arguments[i].text, &value))
			fail(arguments[i].offset, k + "(): " + Describe(arguments[i]) + " is not an integer");
		if (value < low || value > high)
			fail(arguments[i].offset, k + "(): " + arguments[i].text + " is out of range");
		return value;
	};
	const char* field = name.c_str();
	status_t status = B_OK;
	if (strcasecmp(k.c_str(), "bool") == 0) {
		wants(1, 1, "one value, true or false");
		const std::string& v = arguments[0].text;
		int64 n = 0;
		if (v == "true" || v == "false")
			status = message->AddBool(field, v == "true");
		else if (parse_integer(v, &n))
			status = message->AddBool(field, n != 0);
		else
			fail(arguments[0].offset,
			     "bool(): " + Describe(arguments[0]) + " is not true or false");
	} else if (strcasecmp(k.c_str(), "int8") == 0) {
		wants(1, 1, "one integer");
		status = message->AddInt8(field, (int8)whole(0, INT8_MIN, UINT8_MAX));
	} else if (strcasecmp(k.c_str(), "int16") == 0) {
		wants(1, 1, "one integer");
		status = message->AddInt16(field, (int16)whole(0, INT16_MIN, UINT16_MAX));
	} else if (strcasecmp(k.c_str(), "int32") == 0) {
		wants(1, 1, "one integer");
		status = message->AddInt32(field, (int32)whole(0, INT32_MIN, UINT32_MAX));
	} else if (strcasecmp(k.c_str(), "int64") == 0) {
		wants(1, 1, "one integer");
		status = message->AddInt64(field, whole(0, INT64_MIN, INT64_MAX));
	} else if (strcasecmp(k.c_str(), "float") == 0) {
		wants(1, 1, "one number");
		status = message->AddFloat(field, (float)number(0));
	} else if (strcasecmp(k.c_str(), "double") == 0) {
		wants(1, 1, "one number");
		status = message->AddDouble(field, number(0));
	} else if (strcasecmp(k.c_str(), "BPoint") == 0) {
		wants(2, 2, "two numbers (x, y)");
		status = message->AddPoint(field, BPoint((float)number(0), (float)number(1)));
	} else if (strcasecmp(k.c_str(), "BRect") == 0) {
		wants(4, 4, "four numbers (left, top, right, bottom)");
		status = message->AddRect(
		    field, BRect((float)number(0), (float)number(1), (float)number(2), (float)number(3)));
	} else if (strcasecmp(k.c_str(), "rgb_color") == 0) {
		wants(3, 4, "three or four numbers from 0 to 255 (red, green, blue[, alpha])");
		rgb_color color;
		color.red = (uint8)whole(0, 0, 255);
		color.green = (uint8)whole(1, 0, 255);
		color.blue = (uint8)whole(2, 0, 255);
		color.alpha = arguments.size() > 3 ? (uint8)whole(3, 0, 255) : 255;
		status = message->AddData(field, B_RGB_COLOR_TYPE, &color, sizeof(color));
	} else if (strcasecmp(k.c_str(), "file") == 0) {
		wants(1, 1, "one path");
		AddRef(message, name, arguments[0]);
	} else if (strcasecmp(k.c_str(), "string") == 0) {
		wants(1, 1, "one text");
		status = message->AddString(field, arguments[0].text.c_str());
	} else
		fail(kind.offset, "unknown kind of value " + printable(k) +
		                      "() (bool, int8, int16, int32, int64, float, double, BPoint, "
		                      "BRect, rgb_color, file, string)");
	Check(status, kind, "the value");
}

} // namespace

bool parse_command(const std::vector<std::string>& words, ScriptCommand* command,
                   std::string* error)
{
	try {
		if (words.empty())
			fail(0, "no verb given");
		const std::vector<Token> tokens = tokenize(words);
		CommandParser parser(tokens);
		parser.Parse(command);
	} catch (const SyntaxError& e) {
		command->unreadableFile = e.unreadableFile;
		// The command line, and a mark under the place.
		std::string line;
		for (const std::string& word : words)
			line += (line.empty() ? "" : " ") + printable(word);
		const size_t at = e.offset < line.size() ? e.offset : line.size();
		*error = e.message + " (at column " + std::to_string(at + 1) + ")\n  " + line + "\n  " +
		         std::string(at, ' ') + "^";
		return false;
	}
	return true;
}
