#include "RdefLexer.h"

#include <errno.h>

#include <cmath>

#include "support/private/PathNames.h"

#include <stdio.h>
#include <string.h>

namespace rdef {

namespace {

// #include inside #include inside ...: a file including itself stops here.
const size_t kMaxIncludeDepth = 32;

bool is_blank(int c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

bool is_hex(int c)
{
	return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_value(int c)
{
	if (is_digit(c))
		return c - '0';
	return (c | 0x20) - 'a' + 10;
}

bool is_octal(int c)
{
	return c >= '0' && c <= '7';
}

bool starts_identifier(int c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool continues_identifier(int c)
{
	return starts_identifier(c) || is_digit(c);
}

} // namespace

void fail(const Position& where, const std::string& message)
{
	throw CompileError{where, message};
}

std::string quoted(const std::string& text)
{
	std::string out;
	for (unsigned char c : text) {
		if (c >= 0x20 && c < 0x7F && c != '\\')
			out += (char)c;
		else if (c == '\\')
			out += "\\\\";
		else {
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02X", c);
			out += escaped;
		}
	}
	return out;
}

RdefLexer::RdefLexer(const std::vector<std::string>& includeFolders, FileReader reader)
    : fIncludeFolders(includeFolders), fReader(std::move(reader))
{
}

void RdefLexer::Open(const std::string& path, const std::string& text)
{
	fSources.clear();
	Source source;
	source.path = path;
	source.folder = BPrivate::parent_of(path);
	source.text = text;
	fSources.push_back(std::move(source));
}

std::vector<std::string> RdefLexer::SearchFolders() const
{
	std::vector<std::string> folders;
	if (!fSources.empty()) {
		folders.push_back(fSources.back().folder);
		if (fSources.front().folder != fSources.back().folder)
			folders.push_back(fSources.front().folder);
	}
	folders.insert(folders.end(), fIncludeFolders.begin(), fIncludeFolders.end());
	return folders;
}

int RdefLexer::Peek(size_t ahead) const
{
	const Source& source = fSources.back();
	if (source.at + ahead >= source.text.size())
		return -1;
	return (unsigned char)source.text[source.at + ahead];
}

void RdefLexer::Advance(size_t count)
{
	Source& source = Current();
	for (size_t i = 0; i < count && source.at < source.text.size(); i++) {
		if (source.text[source.at++] == '\n') {
			source.line++;
			source.column = 1;
		} else
			source.column++;
	}
}

Position RdefLexer::Here() const
{
	const Source& source = fSources.back();
	return Position{source.path, source.line, source.column};
}

// false at the end of the current file.
bool RdefLexer::SkipBlanksAndComments()
{
	while (true) {
		const int c = Peek();
		if (c < 0)
			return false;
		if (is_blank(c))
			Advance();
		else if (c == '/' && Peek(1) == '/') {
			while (Peek() >= 0 && Peek() != '\n')
				Advance();
		} else if (c == '/' && Peek(1) == '*') {
			// Comments do not nest: the first */ ends it.
			const Position start = Here();
			Advance(2);
			while (!(Peek() == '*' && Peek(1) == '/')) {
				if (Peek() < 0)
					fail(start, "comment not terminated");
				Advance();
			}
			Advance(2);
		} else
			return true;
	}
}

Token RdefLexer::Next()
{
	Token token;
	while (!SkipBlanksAndComments()) {
		if (fSources.size() == 1) {
			token.where = Here();
			return token;
		}
		fSources.pop_back();
	}
	token.where = Here();
	const int c = Peek();
	if (starts_identifier(c)) {
		token.kind = TokenKind::kIdentifier;
		while (continues_identifier(Peek())) {
			token.text += (char)Peek();
			Advance();
		}
		return token;
	}
	if (is_digit(c) || (c == '.' && is_digit(Peek(1)))) {
		Number(&token);
		return token;
	}
	if (c == '\'') {
		// Exactly four characters, no escapes; composed from unsigned bytes.
		if (Peek(5) != '\'' || Peek(1) < 0 || Peek(2) < 0 || Peek(3) < 0 || Peek(4) < 0)
			fail(token.where, "a character code takes exactly four characters between ' and '");
		token.kind = TokenKind::kInteger;
		for (size_t i = 1; i <= 4; i++)
			token.integer = (token.integer << 8) | (uint32)Peek(i);
		Advance(6);
		return token;
	}
	if (c == '"') {
		Quoted(&token);
		return token;
	}
	if (c == '$' && Peek(1) == '"') {
		RawData(&token);
		return token;
	}
	if (c == '#') {
		if (starts_identifier(Peek(1))) {
			Include(token.where);
			return Next();
		}
		TypeCode(&token);
		return token;
	}
	if (strchr("{}()[],;=+-*/%|&^~", c) != NULL) {
		token.kind = TokenKind::kPunctuation;
		token.text = (char)c;
		Advance();
		return token;
	}
	fail(token.where, "unexpected character '" + quoted(std::string(1, (char)c)) + "'");
}

void RdefLexer::Include(const Position& where)
{
	static const char kDirective[] = "#include";
	const size_t length = sizeof(kDirective) - 1;
	std::string word = "#";
	for (size_t i = 1; continues_identifier(Peek(i)); i++)
		word += (char)Peek(i);
	if (word != kDirective)
		fail(where, "unknown directive '" + quoted(word) + "' (only #include is understood)");
	if (Peek(length) != ' ' && Peek(length) != '\t')
		fail(where, "#include needs a blank, then a quoted file name");
	Advance(length);
	while (Peek() == ' ' || Peek() == '\t')
		Advance();
	if (Peek() != '"')
		fail(Here(), "#include needs a quoted file name");
	Advance();
	std::string name;
	while (Peek() != '"') {
		if (Peek() < 0 || is_blank(Peek()))
			fail(where, "#include: the file name must be quoted and hold no blanks");
		name += (char)Peek();
		Advance();
	}
	Advance();
	if (fSources.size() > kMaxIncludeDepth)
		fail(where, "#include nested too deeply");
	Source source;
	std::string why;
	if (!fReader || !fReader(name, SearchFolders(), &source.path, &source.text, &why))
		fail(where, "#include \"" + quoted(name) + "\": " + why);
	source.folder = BPrivate::parent_of(source.path);
	fSources.push_back(std::move(source));
}

void RdefLexer::Number(Token* token)
{
	// Every form is measured; the longest match wins, ties going to the
	// earlier form (so 010 is octal, 08 decimal).
	size_t hexLength = 0, octalLength = 0, binaryLength = 0, decimalLength = 0, floatLength = 0;
	if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
		size_t n = 0;
		while (n < 16 && is_hex(Peek(2 + n)))
			n++;
		if (n > 0)
			hexLength = 2 + n;
	}
	if (Peek() == '0') {
		size_t n = 0;
		while (n < 24 && is_octal(Peek(1 + n)))
			n++;
		if (n > 0)
			octalLength = 1 + n;
	}
	if (Peek() == '0' && (Peek(1) == 'b' || Peek(1) == 'B')) {
		size_t n = 0;
		while (n < 64 && (Peek(2 + n) == '0' || Peek(2 + n) == '1'))
			n++;
		if (n > 0)
			binaryLength = 2 + n;
	}
	while (is_digit(Peek(decimalLength)))
		decimalLength++;
	{
		size_t n = decimalLength;
		bool fraction = false;
		if (Peek(n) == '.') {
			fraction = true;
			n++;
			while (is_digit(Peek(n)))
				n++;
		}
		size_t withExponent = 0;
		if (Peek(n) == 'e' || Peek(n) == 'E') {
			size_t e = n + 1;
			if (Peek(e) == '+' || Peek(e) == '-')
				e++;
			if (is_digit(Peek(e))) {
				while (is_digit(Peek(e)))
					e++;
				withExponent = e;
			}
		}
		if (withExponent != 0)
			floatLength = withExponent;
		else if (fraction)
			floatLength = n;
	}
	const size_t lengths[] = {hexLength, octalLength, binaryLength, decimalLength, floatLength};
	size_t best = 0;
	for (size_t i = 1; i < 5; i++) {
		if (lengths[i] > lengths[best])
			best = i;
	}
	const size_t length = lengths[best];
	std::string text;
	for (size_t i = 0; i < length; i++)
		text += (char)Peek(i);
	Advance(length);

	token->kind = TokenKind::kInteger;
	uint64 value = 0;
	switch (best) {
	case 0:
		for (size_t i = 2; i < text.size(); i++)
			value = (value << 4) | (uint64)hex_value(text[i]);
		break;
	case 1:
		for (size_t i = 1; i < text.size(); i++)
			value = (value << 3) | (uint64)(text[i] - '0');
		break;
	case 2:
		for (size_t i = 2; i < text.size(); i++)
			value = (value << 1) | (uint64)(text[i] - '0');
		break;
	case 3:
		// Past 2^64 - 1 the value saturates, and the parser refuses it.
		for (char digit : text) {
			const uint64 d = (uint64)(digit - '0');
			if (value > (UINT64_MAX - d) / 10) {
				value = UINT64_MAX;
				token->outOfRange = true;
				break;
			}
			value = value * 10 + d;
		}
		break;
	default:
		token->kind = TokenKind::kFloat;
		errno = 0;
		token->real = strtod(text.c_str(), NULL);
		token->outOfRange = errno == ERANGE && std::isinf(token->real);
		break;
	}
	token->integer = value;
	token->text = text;
}

void RdefLexer::Escape(std::string* out, const Position& start)
{
	// At the backslash. The longest escape wins: \012 is octal, \01 is NUL
	// then "1".
	Advance();
	const int c = Peek();
	if (c < 0 || c == '\n')
		fail(start, "string not terminated");
	if (is_octal(c) && is_octal(Peek(1)) && is_octal(Peek(2))) {
		*out += (char)(((c - '0') * 64 + (Peek(1) - '0') * 8 + (Peek(2) - '0')) & 0xFF);
		Advance(3);
		return;
	}
	if (c == '0' && Peek(1) == 'x' && is_hex(Peek(2)) && is_hex(Peek(3))) {
		*out += (char)(hex_value(Peek(2)) * 16 + hex_value(Peek(3)));
		Advance(4);
		return;
	}
	if (c == 'x' && is_hex(Peek(1)) && is_hex(Peek(2))) {
		*out += (char)(hex_value(Peek(1)) * 16 + hex_value(Peek(2)));
		Advance(3);
		return;
	}
	char value = (char)c;
	switch (c) {
	case 'n':
		value = '\n';
		break;
	case 't':
		value = '\t';
		break;
	case 'r':
		value = '\r';
		break;
	case 'b':
		value = '\b';
		break;
	case 'f':
		value = '\f';
		break;
	case 'v':
		value = '\v';
		break;
	case '0':
		value = '\0';
		break;
	}
	*out += value;
	Advance();
}

// After a literal: true (and the position at the next opener) when only
// blanks stand between it and another literal of the same kind, which then
// joins it. A comment between them keeps them apart.
bool RdefLexer::JoinsNext(char opener, size_t openerLength)
{
	size_t n = 0;
	while (is_blank(Peek(n)))
		n++;
	if (n == 0)
		return false;
	if (openerLength == 2 ? (Peek(n) == '$' && Peek(n + 1) == '"') : Peek(n) == opener) {
		Advance(n);
		return true;
	}
	return false;
}

void RdefLexer::Quoted(Token* token)
{
	token->kind = TokenKind::kString;
	do {
		const Position start = Here();
		Advance();
		while (Peek() != '"') {
			const int c = Peek();
			if (c < 0 || c == '\n')
				fail(start, "string not terminated");
			if (c == '\\')
				Escape(&token->text, start);
			else {
				token->text += (char)c;
				Advance();
			}
		}
		Advance();
	} while (JoinsNext('"', 1));
	token->text += '\0';
}

void RdefLexer::RawData(Token* token)
{
	token->kind = TokenKind::kRaw;
	do {
		const Position start = Here();
		Advance(2);
		std::string digits;
		while (Peek() != '"') {
			const int c = Peek();
			if (c < 0 || c == '\n')
				fail(start, "raw data not terminated");
			if (!is_hex(c))
				fail(Here(),
				     "raw data holds '" + quoted(std::string(1, (char)c)) + "', not a hex digit");
			digits += (char)c;
			Advance();
		}
		Advance();
		if (digits.size() % 2 != 0)
			fail(start, "raw data needs an even number of hex digits");
		for (size_t i = 0; i < digits.size(); i += 2)
			token->text += (char)(hex_value(digits[i]) * 16 + hex_value(digits[i + 1]));
	} while (JoinsNext('$', 2));
}

void RdefLexer::TypeCode(Token* token)
{
	// # then a decimal number, 0x and up to 8 hex digits, or 'ABCD'; no
	// blank after the #.
	token->kind = TokenKind::kTypeCode;
	Advance();
	if (Peek() == '\'') {
		if (Peek(5) != '\'' || Peek(1) < 0 || Peek(2) < 0 || Peek(3) < 0 || Peek(4) < 0)
			fail(token->where, "a type code '...' takes exactly four characters");
		for (size_t i = 1; i <= 4; i++)
			token->integer = (token->integer << 8) | (uint32)Peek(i);
		Advance(6);
		return;
	}
	if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
		size_t n = 0;
		while (n < 8 && is_hex(Peek(2 + n))) {
			token->integer = (token->integer << 4) | (uint64)hex_value(Peek(2 + n));
			n++;
		}
		if (n == 0)
			fail(token->where, "#0x needs hex digits");
		Advance(2 + n);
		return;
	}
	if (!is_digit(Peek()))
		fail(token->where, "# must be followed by a type code (#'CODE', #0x..., #number) or "
		                   "be #include");
	while (is_digit(Peek())) {
		token->integer = (token->integer * 10 + (uint64)(Peek() - '0')) & 0xFFFFFFFF;
		Advance();
	}
}

} // namespace rdef
