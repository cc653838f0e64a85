/*
 * Turns a resource definition text into a list of resource items with their type, id, name and
 * bytes. read_definition loads the file and takes its folder as the base for relative paths, then
 * parse_definition runs a recursive descent parser with one token of lookahead over the text.
 * Parse reads the head of a statement and Value turns the rest into bytes; Value can be reached
 * again through message fields that hold raw data. Errors are thrown as ParseError from whatever
 * depth and become text in parse_definition, which hands over the items when the whole text has
 * parsed.
 */
#include "Definition.h"

#include <Message.h>

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>

namespace rc {

namespace {

using BPrivate::ResourceFormat::ResourceItem;

// kWord covers keywords, kinds and numbers alike; the method that takes a word decides which it
// must be. Double and single quotes give different kinds, since a type code may be single-quoted
// but not double-quoted.
enum TokenKind { kWord, kString, kCharLiteral, kOpenBrace, kCloseBrace, kEnd };

// text has its quotes removed and its escapes resolved, and may hold NUL bytes. line is where the
// token starts.
struct Token {
	TokenKind kind = kEnd;
	std::string text;
	int line = 0;
};

// A version record: five uint32s, a 64-byte and a 256-byte text.
const size_t kVersionShortLength = 64;
const size_t kVersionLongLength = 256;
// 5 * 4 + 64 + 256 = 340 bytes.
const size_t kVersionRecordSize = 5 * 4 + kVersionShortLength + kVersionLongLength;

// A line below 0 marks a message that already names its own file and line, as Grid's do;
// parse_definition then adds no prefix.
struct ParseError {
	int line;
	std::string message;
};

// The state is a position in fText and at most one token held back in fPeek. Value methods are
// called with their own keyword already taken, and Fields with its opening brace taken as well.
class Parser {
public:
	Parser(const std::string& text, const std::string& name, const std::string& base)
	    : fText(text), fName(name), fBase(base)
	{
	}

	void Parse(std::vector<ResourceItem>* items);

private:
	// Tokens
	Token Next();
	const Token& Peek();
	Token Expect(TokenKind kind, const char* what);
	Token ExpectWord(const char* what);
	void Lex(Token* token);
	[[noreturn]] void Fail(int line, const std::string& message) const;

	// Values
	type_code TypeCode(const Token& token);
	int64 Integer(const Token& token, int64 min, int64 max);
	uint64 Unsigned(const Token& token, uint64 max);
	double Float(const Token& token);
	std::vector<uint8> Value();
	std::vector<uint8> IntegerBytes(const std::string& kind, const Token& token);
	std::vector<uint8> Picture();
	std::vector<uint8> Grid(const std::string& text, int line, size_t width, size_t height,
	                        const std::string& where);
	std::vector<uint8> Version();
	void VersionRecord(uint8* record);
	std::vector<uint8> FileBytes(const Token& path);
	std::vector<uint8> Hex(const Token& token);
	std::vector<uint8> Message();
	void Fields(BMessage* message);

	std::string fText;
	std::string fName;
	// The folder that relative names in file and picture values are joined to; when it is empty
	// they are used as written.
	std::string fBase;
	size_t fAt = 0;
	// Moves on newlines between tokens. That is enough, because a comment stops before its newline
	// and quoted text cannot contain a bare one.
	int fLine = 1;
	bool fPeeked = false;
	Token fPeek;
};

void Parser::Fail(int line, const std::string& message) const
{
	throw ParseError{line, message};
}

// Blanks and comments go first, so that the token gets the line it starts on. At the end of the
// text it gives kEnd without moving, so a further call gives kEnd again.
void Parser::Lex(Token* token)
{
	// Skip blanks and comments
	while (fAt < fText.size()) {
		const char c = fText[fAt];
		if (c == '\n') {
			fLine++;
			fAt++;
		} else if (c == ' ' || c == '\t' || c == '\r')
			fAt++;
		else if (c == '#') {
			// Stops at the newline instead of taking it, so that the branch above counts the line.
			while (fAt < fText.size() && fText[fAt] != '\n')
				fAt++;
		} else
			break;
	}
	token->line = fLine;
	token->text.clear();
	if (fAt >= fText.size()) {
		token->kind = kEnd;
		return;
	}
	const char c = fText[fAt];
	if (c == '{' || c == '}') {
		token->kind = c == '{' ? kOpenBrace : kCloseBrace;
		token->text = c;
		fAt++;
		return;
	}
	if (c == '"' || c == '\'') {
		token->kind = c == '"' ? kString : kCharLiteral;
		fAt++;
		while (true) {
			// A bare newline ends the string as an error, so a missing quote is reported on the
			// line it was opened on and does not swallow the lines after it.
			if (fAt >= fText.size() || fText[fAt] == '\n')
				Fail(token->line, "unterminated string");
			char d = fText[fAt++];
			if (d == c)
				break;
			if (d == '\\') {
				if (fAt >= fText.size())
					Fail(token->line, "unterminated string");
				const char e = fText[fAt++];
				switch (e) {
				case 'n':
					d = '\n';
					break;
				case 't':
					d = '\t';
					break;
				// The NUL is kept inside the text, since std::string carries its length. Code that
				// needs a C string has to allow for it, as Parse does for resource names.
				case '0':
					d = '\0';
					break;
				case 'x': {
					// Takes exactly two digits: \x414 is the byte 0x41 followed by the character
					// 4. The length test comes first, so neither digit is read past the end.
					if (fAt + 2 > fText.size() || !isxdigit((unsigned char)fText[fAt]) ||
					    !isxdigit((unsigned char)fText[fAt + 1]))
						Fail(token->line, "\\x needs two hexadecimal digits");
					d = (char)strtol(fText.substr(fAt, 2).c_str(), NULL, 16);
					fAt += 2;
					break;
				}
				case '\\':
				case '"':
				case '\'':
					d = e;
					break;
				default:
					Fail(token->line, std::string("unknown escape \\") + e);
				}
			}
			token->text += d;
		}
		return;
	}
	token->kind = kWord;
	// A word runs to the next blank, brace, quote or #, so 12#note is the word 12 and a comment,
	// and a{ is two tokens.
	while (fAt < fText.size()) {
		const char d = fText[fAt];
		if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == '{' || d == '}' || d == '"' ||
		    d == '\'' || d == '#')
			break;
		token->text += d;
		fAt++;
	}
}

Token Parser::Next()
{
	if (fPeeked) {
		fPeeked = false;
		return fPeek;
	}
	Token token;
	Lex(&token);
	return token;
}

// The reference is to fPeek, which a later Peek overwrites. Copy whatever must outlive more
// reading.
const Token& Parser::Peek()
{
	if (!fPeeked) {
		Lex(&fPeek);
		fPeeked = true;
	}
	return fPeek;
}

// Takes the token before testing it. A mismatch ends the parse, so nothing has to be put back.
Token Parser::Expect(TokenKind kind, const char* what)
{
	Token token = Next();
	if (token.kind != kind)
		Fail(token.line,
		     std::string("expected ") + what +
		         (token.kind == kEnd ? " at the end of the file" : ", found '" + token.text + "'"));
	return token;
}

Token Parser::ExpectWord(const char* what)
{
	return Expect(kWord, what);
}

// The first character goes to the top byte: APPF gives 0x41505046. A bare word that starts with a
// digit is a number even at four characters, so 1234 is the number, while the same digits in
// single quotes give 0x31323334.
type_code Parser::TypeCode(const Token& token)
{
	if ((token.kind == kWord || token.kind == kCharLiteral) && token.text.size() == 4 &&
	    !(token.kind == kWord && isdigit((unsigned char)token.text[0]))) {
		return ((uint32)(uint8)token.text[0] << 24) | ((uint32)(uint8)token.text[1] << 16) |
		       ((uint32)(uint8)token.text[2] << 8) | (uint32)(uint8)token.text[3];
	}
	if (token.kind == kWord)
		return (type_code)Unsigned(token, 0xFFFFFFFF);
	Fail(token.line,
	     "expected a type code (four characters or a number), found '" + token.text + "'");
}

int64 Parser::Integer(const Token& token, int64 min, int64 max)
{
	// Lets an id or a message's code be written as four characters in single quotes.
	if (token.kind == kCharLiteral && token.text.size() == 4)
		return (int64)TypeCode(token);
	if (token.kind != kWord)
		Fail(token.line, "expected a number, found '" + token.text + "'");
	// strtoll does not clear errno on success, so an old error would look like an overflow without
	// this.
	errno = 0;
	char* end = NULL;
	// Base 0 lets the prefix choose the base: 0x10 is 16, 010 is 8 and 10 is 10.
	const long long value = strtoll(token.text.c_str(), &end, 0);
	// The number must have at least one digit and fill the word: a lone minus sign and 12ab are
	// both refused.
	if (end == token.text.c_str() || *end != '\0')
		Fail(token.line, "not a number: '" + token.text + "'");
	if (errno != 0)
		Fail(token.line, "number out of range: " + token.text);
	if (value < min || value > max)
		Fail(token.line, "number out of range: " + token.text);
	return value;
}

uint64 Parser::Unsigned(const Token& token, uint64 max)
{
	if (token.kind == kCharLiteral && token.text.size() == 4)
		return TypeCode(token);
	// strtoull accepts a minus sign and wraps, which would turn -1 into 2^64 - 1, so the sign is
	// refused beforehand.
	if (token.kind != kWord || token.text.empty() || token.text[0] == '-')
		Fail(token.line, "expected a number of zero or more, found '" + token.text + "'");
	errno = 0;
	char* end = NULL;
	const unsigned long long value = strtoull(token.text.c_str(), &end, 0);
	if (end == token.text.c_str() || *end != '\0' || errno != 0)
		Fail(token.line, "not a number: '" + token.text + "'");
	if (value > max)
		Fail(token.line, "number out of range: " + token.text);
	return value;
}

double Parser::Float(const Token& token)
{
	if (token.kind != kWord)
		Fail(token.line, "expected a number, found '" + token.text + "'");
	char* end = NULL;
	const double value = strtod(token.text.c_str(), &end);
	// strtod also reads inf and nan, and gives infinity for an overflow such as 1e999; isfinite
	// refuses all of these.
	if (end == token.text.c_str() || *end != '\0' || !isfinite(value))
		Fail(token.line, "not a number: '" + token.text + "'");
	return value;
}

// Built by shifts, so the host's byte order plays no part. Negative numbers arrive in two's
// complement: -2 with size 2 gives FE FF.
std::vector<uint8> little_endian(uint64 value, size_t size)
{
	std::vector<uint8> bytes(size);
	for (size_t i = 0; i < size; i++)
		bytes[i] = (uint8)(value >> (8 * i));
	return bytes;
}

// kind must have passed is_integer_kind, because uint64 is the fall-through and another name would
// be read as one.
std::vector<uint8> Parser::IntegerBytes(const std::string& kind, const Token& token)
{
	if (kind == "int8")
		return little_endian((uint64)Integer(token, INT8_MIN, INT8_MAX), 1);
	if (kind == "int16")
		return little_endian((uint64)Integer(token, INT16_MIN, INT16_MAX), 2);
	if (kind == "int32")
		return little_endian((uint64)Integer(token, INT32_MIN, INT32_MAX), 4);
	if (kind == "int64")
		return little_endian((uint64)Integer(token, INT64_MIN, INT64_MAX), 8);
	if (kind == "uint8")
		return little_endian(Unsigned(token, UINT8_MAX), 1);
	if (kind == "uint16")
		return little_endian(Unsigned(token, UINT16_MAX), 2);
	if (kind == "uint32")
		return little_endian(Unsigned(token, UINT32_MAX), 4);
	return little_endian(Unsigned(token, UINT64_MAX), 8);
}

bool is_integer_kind(const std::string& kind)
{
	return kind == "int8" || kind == "int16" || kind == "int32" || kind == "int64" ||
	       kind == "uint8" || kind == "uint16" || kind == "uint32" || kind == "uint64";
}

// The bytes carry no mark of the kind they were written as. The type stored with them is the one
// named by the statement or the data field around the value.
std::vector<uint8> Parser::Value()
{
	const Token kind = ExpectWord("a value (int32, string, message, picture, ...)");
	const std::string& k = kind.text;
	if (is_integer_kind(k))
		return IntegerBytes(k, Next());
	if (k == "bool") {
		const Token value = ExpectWord("true or false");
		if (value.text != "true" && value.text != "false")
			Fail(value.line, "expected true or false, found '" + value.text + "'");
		return std::vector<uint8>(1, value.text == "true" ? 1 : 0);
	}
	if (k == "float") {
		const float value = (float)Float(Next());
		std::vector<uint8> bytes(sizeof(value));
		memcpy(bytes.data(), &value, sizeof(value));
		return bytes;
	}
	if (k == "double") {
		const double value = Float(Next());
		std::vector<uint8> bytes(sizeof(value));
		memcpy(bytes.data(), &value, sizeof(value));
		return bytes;
	}
	if (k == "string" || k == "text") {
		const Token value = Expect(kString, "a quoted string");
		std::vector<uint8> bytes(value.text.begin(), value.text.end());
		// "ab" gives 3 bytes as a string and 2 as a text.
		if (k == "string")
			bytes.push_back(0);
		return bytes;
	}
	if (k == "hex")
		return Hex(Expect(kString, "a quoted string of hexadecimal digits"));
	if (k == "file")
		return FileBytes(Expect(kString, "a quoted file name"));
	if (k == "picture")
		return Picture();
	if (k == "version")
		return Version();
	if (k == "message")
		return Message();
	Fail(kind.line, "unknown kind of value '" + k + "'");
}

// Blanks are dropped before the digits are paired, so they do not separate bytes: "0 01 f" is 00
// 1F. An empty text gives no bytes.
std::vector<uint8> Parser::Hex(const Token& token)
{
	std::vector<uint8> bytes;
	std::string digits;
	for (char c : token.text) {
		if (c == ' ' || c == '\t' || c == '\n')
			continue;
		if (!isxdigit((unsigned char)c))
			Fail(token.line, std::string("not a hexadecimal digit: '") + c + "'");
		digits += c;
	}
	if (digits.size() % 2 != 0)
		Fail(token.line, "an odd number of hexadecimal digits");
	for (size_t i = 0; i < digits.size(); i += 2)
		bytes.push_back((uint8)strtol(digits.substr(i, 2).c_str(), NULL, 16));
	return bytes;
}

std::string read_whole_file(const std::string& path, bool* ok)
{
	std::ifstream in(path, std::ios::binary);
	*ok = in.good();
	if (!*ok)
		return std::string();
	std::ostringstream out;
	// An empty file inserts nothing and sets the failbit of out, which is not looked at, so it
	// gives an empty string and no error.
	out << in.rdbuf();
	*ok = !in.bad();
	return out.str();
}

std::string resolve(const std::string& base, const std::string& path)
{
	if (!path.empty() && path[0] == '/')
		return path;
	return base.empty() ? path : base + "/" + path;
}

std::vector<uint8> Parser::FileBytes(const Token& path)
{
	bool ok = false;
	const std::string full = resolve(fBase, path.text);
	const std::string bytes = read_whole_file(full, &ok);
	if (!ok)
		Fail(path.line, "cannot read " + full + ": " + strerror(errno));
	return std::vector<uint8>(bytes.begin(), bytes.end());
}

std::vector<uint8> Parser::Picture()
{
	const Token widthToken = Next();
	// The limit of 4096 a side keeps width * height at 16777216 or less, which cannot overflow a
	// 32-bit size_t.
	const size_t width = (size_t)Unsigned(widthToken, 4096);
	const size_t height = (size_t)Unsigned(Next(), 4096);
	if (width == 0 || height == 0)
		Fail(widthToken.line, "a picture needs a width and a height of at least 1");
	const Token source = Next();
	if (source.kind == kString) {
		bool ok = false;
		const std::string full = resolve(fBase, source.text);
		const std::string text = read_whole_file(full, &ok);
		if (!ok)
			Fail(source.line, "cannot read " + full + ": " + strerror(errno));
		// Lines are counted from 1 again, and full is passed along so that errors name the grid
		// file and not the definition.
		return Grid(text, 1, width, height, full);
	}
	if (source.kind != kOpenBrace)
		Fail(source.line, "expected a grid file name or { after the picture's size");
	// The grid in place: everything up to the closing brace.
	std::vector<uint8> pixels;
	// The lexer drops line breaks, so just the total is checked for a grid in place: a 2x2 picture
	// may be four numbers on one line.
	while (true) {
		const Token token = Next();
		if (token.kind == kCloseBrace)
			break;
		if (token.kind != kWord)
			Fail(token.line, "expected a colour index or }, found '" + token.text + "'");
		pixels.push_back((uint8)Unsigned(token, 255));
	}
	if (pixels.size() != width * height)
		Fail(source.line, "the grid has " + std::to_string(pixels.size()) + " pixels, " +
		                      std::to_string(width) + "x" + std::to_string(height) + " needs " +
		                      std::to_string(width * height));
	return pixels;
}

// Rows with pixels must be width long and there must be height of them, so the result has width *
// height bytes. Blank and comment-only rows do not count as rows but still advance the line number
// used in errors.
std::vector<uint8> Parser::Grid(const std::string& text, int line, size_t width, size_t height,
                                const std::string& where)
{
	// Rows of colour-map indices; every row must be width long.
	std::vector<uint8> pixels;
	std::istringstream in(text);
	std::string row;
	size_t rows = 0;
	while (std::getline(in, row)) {
		const size_t hash = row.find('#');
		if (hash != std::string::npos)
			row.erase(hash);
		std::istringstream words(row);
		std::string word;
		size_t count = 0;
		while (words >> word) {
			char* end = NULL;
			errno = 0;
			// Base 10, so 010 is ten. strtoul accepts a minus sign, hence the test on the word's
			// first character.
			const unsigned long value = strtoul(word.c_str(), &end, 10);
			if (*end != '\0' || end == word.c_str() || errno != 0 || value > 255 || word[0] == '-')
				throw ParseError{-1, where + ":" + std::to_string(line) + ": '" + word +
				                         "' is not a colour index (0 to 255)"};
			pixels.push_back((uint8)value);
			count++;
		}
		if (count != 0 && count != width)
			throw ParseError{-1, where + ":" + std::to_string(line) + ": row has " +
			                         std::to_string(count) + " pixels, the picture is " +
			                         std::to_string(width) + " wide"};
		if (count != 0)
			rows++;
		line++;
	}
	if (rows != height)
		throw ParseError{-1, where + ": " + std::to_string(rows) + " rows, the picture is " +
		                         std::to_string(height) + " high"};
	return pixels;
}

std::vector<uint8> Parser::Version()
{
	Expect(kOpenBrace, "{ after version");
	// Starts as 680 zero bytes, so a record or key left out reads as 0 or as an empty text. The
	// app record is at 0 and the system record at 340, whichever is given first.
	std::vector<uint8> bytes(2 * kVersionRecordSize, 0);
	bool seen[2] = {false, false};
	while (true) {
		const Token token = Next();
		if (token.kind == kCloseBrace)
			break;
		if (token.kind != kWord || (token.text != "app" && token.text != "system"))
			Fail(token.line, "expected app, system or }, found '" + token.text + "'");
		const int which = token.text == "app" ? 0 : 1;
		if (seen[which])
			Fail(token.line, "the " + token.text + " record is given twice");
		seen[which] = true;
		VersionRecord(bytes.data() + which * kVersionRecordSize);
	}
	return bytes;
}

// Fills the zeroed record in place: the numbers at offsets 0, 4, 8, 12 and 16, the short text at
// 20 and the long one at 84. A record has no closing mark, so it ends at the first token that is
// not one of its keys, which is left for Version to judge.
void Parser::VersionRecord(uint8* record)
{
	static const char* const kVarieties[] = {"development", "alpha",         "beta",
	                                         "gamma",       "golden_master", "final"};
	static const char* const kNumbers[] = {"major", "middle", "minor", "variety", "internal"};
	while (true) {
		const Token& peek = Peek();
		if (peek.kind != kWord)
			return;
		// A copy, because peek refers to the held token and the key is still needed after more
		// tokens have been read.
		const std::string key = peek.text;
		int number = -1;
		for (int i = 0; i < 5; i++) {
			if (key == kNumbers[i])
				number = i;
		}
		if (number < 0 && key != "short" && key != "long")
			return; // the next record, or the end
		Next();
		if (number >= 0) {
			const Token value = Next();
			uint32 n = 0;
			bool named = false;
			// Index 3 is variety, which also takes a name; its place in kVarieties is the number
			// stored, so beta gives 2.
			if (number == 3) {
				for (uint32 i = 0; i < 6; i++) {
					if (value.text == kVarieties[i]) {
						n = i;
						named = true;
					}
				}
			}
			if (!named)
				n = (uint32)Unsigned(value, 0xFFFFFFFF);
			memcpy(record + 4 * number, little_endian(n, 4).data(), 4);
		} else {
			const Token text = Expect(kString, "a quoted text");
			const size_t limit = key == "short" ? kVersionShortLength : kVersionLongLength;
			// A text that would fill its field is refused, so the field's last byte stays 0: short
			// takes up to 63 bytes and long up to 255.
			if (text.text.size() >= limit)
				Fail(text.line, "the " + key + " text has " + std::to_string(text.text.size()) +
				                    " bytes; at most " + std::to_string(limit - 1) + " fit");
			uint8* at = record + 20 + (key == "short" ? 0 : kVersionShortLength);
			memcpy(at, text.text.data(), text.text.size());
		}
	}
}

std::vector<uint8> Parser::Message()
{
	const Token what = Next();
	// The range spans the signed and the unsigned way of writing a code: -1 and 0xFFFFFFFF give
	// the same 32 bits.
	BMessage message((uint32)Integer(what, INT32_MIN, UINT32_MAX));
	Expect(kOpenBrace, "{ after the message's code");
	Fields(&message);
	const ssize_t size = message.FlattenedSize();
	if (size < 0)
		Fail(what.line, "the message cannot be flattened");
	std::vector<uint8> bytes((size_t)size);
	if (message.Flatten((char*)bytes.data(), size) != B_OK)
		Fail(what.line, "the message cannot be flattened");
	return bytes;
}

// Takes fields up to and including the closing brace. A nested message is filled by a recursive
// call and added to its parent once it is complete.
void Parser::Fields(BMessage* message)
{
	while (true) {
		const Token kind = Next();
		if (kind.kind == kCloseBrace)
			return;
		if (kind.kind != kWord)
			Fail(kind.line, "expected a field or }, found '" + kind.text + "'");
		const std::string& k = kind.text;
		type_code dataType = 0;
		// data has its type before the name, so it is read here and kept until the value is added.
		if (k == "data")
			dataType = TypeCode(Next());
		const std::string name = Expect(kString, "the field's quoted name").text;
		if (name.size() > 255)
			Fail(kind.line, "field names have at most 255 bytes");
		status_t status = B_OK;
		// The text is passed as a C string, so it ends at its first NUL.
		if (k == "string") {
			status =
			    message->AddString(name.c_str(), Expect(kString, "a quoted string").text.c_str());
		} else if (k == "int8") {
			status = message->AddInt8(name.c_str(), (int8)Integer(Next(), INT8_MIN, INT8_MAX));
		} else if (k == "int16") {
			status = message->AddInt16(name.c_str(), (int16)Integer(Next(), INT16_MIN, INT16_MAX));
		} else if (k == "int32") {
			// The upper limit is that of uint32, so a mask such as 0xFF000000 can be written as it
			// is; the cast keeps its 32 bits.
			status = message->AddInt32(name.c_str(), (int32)Integer(Next(), INT32_MIN, UINT32_MAX));
		} else if (k == "int64") {
			status = message->AddInt64(name.c_str(), Integer(Next(), INT64_MIN, INT64_MAX));
		} else if (k == "bool") {
			const Token value = ExpectWord("true or false");
			if (value.text != "true" && value.text != "false")
				Fail(value.line, "expected true or false, found '" + value.text + "'");
			status = message->AddBool(name.c_str(), value.text == "true");
		} else if (k == "float") {
			status = message->AddFloat(name.c_str(), (float)Float(Next()));
		} else if (k == "double") {
			status = message->AddDouble(name.c_str(), Float(Next()));
		} else if (k == "rect") {
			const float l = (float)Float(Next());
			const float t = (float)Float(Next());
			const float r = (float)Float(Next());
			const float b = (float)Float(Next());
			status = message->AddRect(name.c_str(), BRect(l, t, r, b));
		} else if (k == "point") {
			const float x = (float)Float(Next());
			const float y = (float)Float(Next());
			status = message->AddPoint(name.c_str(), BPoint(x, y));
		} else if (k == "raw" || k == "data") {
			// Any resource value may follow, a picture or a version included, and its bytes become
			// the field's data.
			const std::vector<uint8> bytes = Value();
			status = message->AddData(name.c_str(), k == "raw" ? (type_code)B_RAW_TYPE : dataType,
			                          bytes.data(), (ssize_t)bytes.size());
		} else if (k == "message") {
			const Token what = Next();
			BMessage nested((uint32)Integer(what, INT32_MIN, UINT32_MAX));
			Expect(kOpenBrace, "{ after the message's code");
			Fields(&nested);
			status = message->AddMessage(name.c_str(), &nested);
		} else
			Fail(kind.line, "unknown kind of field '" + k + "'");
		// One test serves all the kinds above, which is why they store their status instead of
		// checking it.
		if (status != B_OK) {
			char code[16];
			snprintf(code, sizeof(code), "0x%08x", (unsigned)status);
			Fail(kind.line, "cannot add the field \"" + name + "\" (status " + code + ")");
		}
	}
}

void Parser::Parse(std::vector<ResourceItem>* items)
{
	while (Peek().kind != kEnd) {
		const Token keyword = Next();
		if (keyword.kind != kWord || keyword.text != "resource")
			Fail(keyword.line, "expected 'resource', found '" + keyword.text + "'");
		ResourceItem item;
		item.type = TypeCode(Next());
		item.id = (int32)Integer(Next(), INT32_MIN, INT32_MAX);
		if (Peek().kind == kString) {
			item.name = Next().text;
			// Names may contain a NUL through an escape, so it is refused here, before the value
			// is read.
			if (item.name.find('\0') != std::string::npos)
				Fail(keyword.line, "a resource name cannot hold a NUL");
		}
		item.data = Value();
		// Type and id together make the key: the same id under another type is accepted.
		for (const ResourceItem& other : *items) {
			if (other.type == item.type && other.id == item.id)
				Fail(keyword.line, "a resource of this type and id is already defined");
		}
		items->push_back(std::move(item));
	}
}

} // namespace

bool parse_definition(const std::string& text, const std::string& name,
                      const std::string& baseDirectory, std::vector<ResourceItem>* items,
                      std::string* error)
{
	Parser parser(text, name, baseDirectory);
	try {
		// Parsing fills a local list that is swapped in at the end, so the caller's items are
		// unchanged after an error.
		std::vector<ResourceItem> result;
		parser.Parse(&result);
		items->swap(result);
	} catch (const ParseError& e) {
		*error = e.line < 0 ? e.message : name + ":" + std::to_string(e.line) + ": " + e.message;
		return false;
	} catch (const std::bad_alloc&) {
		*error = name + ": out of memory";
		return false;
	}
	return true;
}

bool read_definition(const std::string& path, std::vector<ResourceItem>* items, std::string* error)
{
	bool ok = false;
	const std::string text = read_whole_file(path, &ok);
	if (!ok) {
		*error = path + ": cannot read: " + strerror(errno);
		return false;
	}
	const size_t slash = path.rfind('/');
	// defs/app.rdef gives the base defs, so a file value "icon" is read from defs/icon. A path
	// without a slash gives an empty base, and relative names then start at the current directory.
	const std::string base = slash == std::string::npos ? "" : path.substr(0, slash);
	return parse_definition(text, path, base, items, error);
}

} // namespace rc
