#include "storage/private/SnifferRule.h"

#include <Errors.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace BPrivate {

namespace {

// Ranges beyond this are refused: a rule names where in a file's first
// bytes to look, not megabytes in.
const int32 kMaxOffset = 1 << 20;

class Parser {
public:
	Parser(const char* text, std::string* why) : fText(text), fWhy(why) {}

	bool Fail(const std::string& what)
	{
		if (fWhy != NULL && fWhy->empty())
			*fWhy = what + " (at character " + std::to_string(fAt + 1) + ")";
		return false;
	}
	void Space()
	{
		while (fText[fAt] != '\0' && isspace((unsigned char)fText[fAt]))
			fAt++;
	}
	bool Peek(char c)
	{
		Space();
		return fText[fAt] == c;
	}
	bool AtEnd()
	{
		Space();
		return fText[fAt] == '\0';
	}

	bool Priority(double* priority)
	{
		Space();
		const char* start = fText + fAt;
		if (!isdigit((unsigned char)*start) && *start != '.')
			return Fail("expected a priority from 0 to 1");
		char* end;
		*priority = strtod(start, &end);
		if (end == start || *priority < 0 || *priority > 1)
			return Fail("expected a priority from 0 to 1");
		fAt += (size_t)(end - start);
		return true;
	}

	bool Number(int32* value)
	{
		Space();
		const char* start = fText + fAt;
		if (!isdigit((unsigned char)*start))
			return Fail("expected an offset");
		char* end;
		const long long number = strtoll(start, &end, 0);
		if (number < 0 || number > kMaxOffset)
			return Fail("offset out of range");
		*value = (int32)number;
		fAt += (size_t)(end - start);
		return true;
	}

	// "[" start [":" end] "]", inclusive.
	bool Range(int32* start, int32* end)
	{
		fAt++; // '['
		if (!Number(start))
			return false;
		*end = *start;
		if (Peek(':')) {
			fAt++;
			if (!Number(end))
				return false;
		}
		if (!Peek(']'))
			return Fail("expected ']' after the range");
		fAt++;
		if (*end < *start)
			return Fail("the range ends before it starts");
		return true;
	}

	bool HexDigits(std::string* bytes)
	{
		fAt += 2; // 0x
		std::string digits;
		while (isxdigit((unsigned char)fText[fAt]))
			digits += fText[fAt++];
		if (digits.empty() || digits.size() % 2 != 0)
			return Fail("a hex string needs an even number of digits");
		for (size_t i = 0; i < digits.size(); i += 2)
			bytes->push_back((char)strtol(digits.substr(i, 2).c_str(), NULL, 16));
		return true;
	}

	bool Escape(std::string* bytes)
	{
		const char c = fText[fAt++];
		switch (c) {
		case 'n':
			bytes->push_back('\n');
			return true;
		case 't':
			bytes->push_back('\t');
			return true;
		case 'r':
			bytes->push_back('\r');
			return true;
		case 'x': {
			std::string digits;
			while (digits.size() < 2 && isxdigit((unsigned char)fText[fAt]))
				digits += fText[fAt++];
			if (digits.empty())
				return Fail("expected hex digits after \\x");
			bytes->push_back((char)strtol(digits.c_str(), NULL, 16));
			return true;
		}
		case '\0':
			fAt--;
			return Fail("the string is not closed");
		default:
			if (c >= '0' && c <= '7') {
				int value = c - '0';
				for (int i = 0; i < 2 && fText[fAt] >= '0' && fText[fAt] <= '7'; i++)
					value = value * 8 + (fText[fAt++] - '0');
				if (value > 255)
					return Fail("octal escape out of range");
				bytes->push_back((char)value);
				return true;
			}
			bytes->push_back(c);
			return true;
		}
	}

	// A quoted string, a hex string, or a bare word.
	bool String(std::string* bytes)
	{
		Space();
		const char c = fText[fAt];
		if (c == '"' || c == '\'') {
			fAt++;
			while (fText[fAt] != c) {
				if (fText[fAt] == '\0')
					return Fail("the string is not closed");
				if (fText[fAt] == '\\') {
					fAt++;
					if (!Escape(bytes))
						return false;
				} else
					bytes->push_back(fText[fAt++]);
			}
			fAt++;
		} else if (c == '0' && (fText[fAt + 1] == 'x' || fText[fAt + 1] == 'X')) {
			if (!HexDigits(bytes))
				return false;
		} else {
			while (fText[fAt] != '\0' && !isspace((unsigned char)fText[fAt]) &&
			       strchr("()[]|&'\"", fText[fAt]) == NULL) {
				if (fText[fAt] == '\\') {
					fAt++;
					if (!Escape(bytes))
						return false;
				} else
					bytes->push_back(fText[fAt++]);
			}
		}
		if (bytes->empty())
			return Fail("expected a string to match");
		return true;
	}

	bool Pattern(int32 start, int32 end, SnifferRule::Pattern* pattern)
	{
		pattern->rangeStart = start;
		pattern->rangeEnd = end;
		if (Peek('[') && !Range(&pattern->rangeStart, &pattern->rangeEnd))
			return false;
		if (!String(&pattern->bytes))
			return false;
		if (Peek('&')) {
			fAt++;
			if (!String(&pattern->mask))
				return false;
			if (pattern->mask.size() != pattern->bytes.size())
				return Fail("the mask is not as long as its string");
		}
		return true;
	}

	bool Conjunct(SnifferRule::Conjunct* conjunct)
	{
		int32 start = 0, end = 0;
		if (Peek('[') && !Range(&start, &end))
			return false;
		if (!Peek('('))
			return Fail("expected '('");
		fAt++;
		Space();
		if (fText[fAt] == '-' && fText[fAt + 1] == 'i' &&
		    (isspace((unsigned char)fText[fAt + 2]) || strchr("\"'[", fText[fAt + 2]) != NULL)) {
			conjunct->caseInsensitive = true;
			fAt += 2;
		}
		for (;;) {
			SnifferRule::Pattern pattern;
			if (!Pattern(start, end, &pattern))
				return false;
			conjunct->patterns.push_back(pattern);
			if (Peek('|')) {
				fAt++;
				continue;
			}
			if (Peek(')')) {
				fAt++;
				return true;
			}
			return Fail("expected '|' or ')'");
		}
	}

private:
	const char* fText;
	size_t fAt = 0;
	std::string* fWhy;
};

bool bytes_match(const SnifferRule::Pattern& pattern, bool caseInsensitive, const uint8* at)
{
	for (size_t i = 0; i < pattern.bytes.size(); i++) {
		uint8 want = (uint8)pattern.bytes[i];
		uint8 got = at[i];
		if (!pattern.mask.empty()) {
			want &= (uint8)pattern.mask[i];
			got &= (uint8)pattern.mask[i];
		}
		if (caseInsensitive) {
			want = (uint8)tolower(want);
			got = (uint8)tolower(got);
		}
		if (want != got)
			return false;
	}
	return true;
}

} // namespace

status_t SnifferRule::Parse(const char* rule, std::string* why)
{
	fConjuncts.clear();
	fPriority = 0;
	if (why != NULL)
		why->clear();
	if (rule == NULL) {
		if (why != NULL)
			*why = "no rule";
		return B_BAD_MIME_SNIFFER_RULE;
	}
	if (strlen(rule) > kMaxRuleLength) {
		if (why != NULL)
			*why = "the rule is too long";
		return B_BAD_MIME_SNIFFER_RULE;
	}
	Parser parser(rule, why);
	std::vector<Conjunct> conjuncts;
	double priority = 0;
	if (!parser.Priority(&priority))
		return B_BAD_MIME_SNIFFER_RULE;
	do {
		Conjunct conjunct;
		if (!parser.Conjunct(&conjunct))
			return B_BAD_MIME_SNIFFER_RULE;
		conjuncts.push_back(conjunct);
	} while (!parser.AtEnd());
	fPriority = priority;
	fConjuncts.swap(conjuncts);
	return B_OK;
}

bool SnifferRule::Matches(const uint8* data, size_t length) const
{
	if (fConjuncts.empty())
		return false;
	for (const Conjunct& conjunct : fConjuncts) {
		bool matched = false;
		for (const Pattern& pattern : conjunct.patterns) {
			const size_t size = pattern.bytes.size();
			for (int64 at = pattern.rangeStart; at <= pattern.rangeEnd && !matched; at++) {
				if ((uint64)at + size > length)
					break;
				matched = bytes_match(pattern, conjunct.caseInsensitive, data + at);
			}
			if (matched)
				break;
		}
		if (!matched)
			return false;
	}
	return true;
}

size_t SnifferRule::BytesNeeded() const
{
	size_t needed = 0;
	for (const Conjunct& conjunct : fConjuncts) {
		for (const Pattern& pattern : conjunct.patterns)
			needed = std::max(needed, (size_t)pattern.rangeEnd + pattern.bytes.size());
	}
	return needed;
}

} // namespace BPrivate
