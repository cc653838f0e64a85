#include "storage/private/QueryPredicate.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

namespace BPrivate {
namespace QueryPredicate {

namespace {

// Deeper nesting, or more terms, than this is refused rather than parsed:
// evaluating and freeing the tree recurse through it.
const int kMaxDepth = 200;
const size_t kMaxTerms = 4096;
// A pattern match gives up (no match) after this many steps.
const size_t kMaxMatchSteps = 1u << 22;

enum Op { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

} // namespace

class Term {
public:
	enum Kind { kAnd, kOr, kNot, kCompare } kind;
	std::unique_ptr<Term> left, right;
	// kCompare:
	std::string attribute;
	Op op = kEqual;
	std::string pattern;  // the value as written, escapes kept
	std::string literal;  // the value with escapes undone
	bool numeric = false; // the value reads as a number (or is a date)
	double number = 0;
	bool isInteger = false;
	int64 integer = 0;

	explicit Term(Kind kind) : kind(kind) {}

	bool Matches(const Lookup& lookup) const
	{
		switch (kind) {
		case kAnd:
			return left->Matches(lookup) && right->Matches(lookup);
		case kOr:
			return left->Matches(lookup) || right->Matches(lookup);
		case kNot:
			return !left->Matches(lookup);
		case kCompare:
			break;
		}
		const Value value = lookup(attribute);
		if (value.kind == Value::kNone)
			return false;
		int order;
		if (value.kind == Value::kNumber) {
			if (!numeric)
				return false;
			if (value.isInteger && isInteger)
				order = value.integer < integer ? -1 : value.integer > integer ? 1 : 0;
			else
				order = value.number < number ? -1 : value.number > number ? 1 : 0;
		} else {
			if (op == kEqual)
				return match_pattern(pattern, value.text);
			if (op == kNotEqual)
				return !match_pattern(pattern, value.text);
			const int compared = value.text.compare(literal);
			order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
		}
		switch (op) {
		case kEqual:
			return order == 0;
		case kNotEqual:
			return order != 0;
		case kLess:
			return order < 0;
		case kGreater:
			return order > 0;
		case kLessEqual:
			return order <= 0;
		case kGreaterEqual:
			return order >= 0;
		}
		return false;
	}
};

namespace {

class Parser {
public:
	Parser(const char* text, size_t length, std::vector<std::string>* attributes)
	    : fText(text), fLength(length), fAt(0), fAttributes(attributes)
	{
	}

	// A new term, or NULL past the bound.
	Term* _Make(Term::Kind kind)
	{
		if (++fTerms > kMaxTerms)
			return NULL;
		return new Term(kind);
	}

	status_t Parse(std::unique_ptr<Term>* root)
	{
		status_t status = _Or(root, 0);
		if (status != B_OK)
			return status;
		_Space();
		return fAt == fLength ? B_OK : B_BAD_VALUE;
	}

private:
	void _Space()
	{
		while (fAt < fLength && isspace((unsigned char)fText[fAt]))
			fAt++;
	}

	bool _Take(const char* token)
	{
		_Space();
		const size_t length = strlen(token);
		if (fLength - fAt >= length && memcmp(fText + fAt, token, length) == 0) {
			fAt += length;
			return true;
		}
		return false;
	}

	status_t _Or(std::unique_ptr<Term>* result, int depth)
	{
		if (depth > kMaxDepth)
			return B_BAD_VALUE;
		return _Chain(result, depth, "||", Term::kOr, &Parser::_And);
	}

	status_t _And(std::unique_ptr<Term>* result, int depth)
	{
		return _Chain(result, depth, "&&", Term::kAnd, &Parser::_Unary);
	}

	// Operands read by operand and joined by the operator, from the left:
	// "a || b || c" is "(a || b) || c".
	status_t _Chain(std::unique_ptr<Term>* result, int depth, const char* token, Term::Kind kind,
	                status_t (Parser::*operand)(std::unique_ptr<Term>*, int))
	{
		std::unique_ptr<Term> left;
		status_t status = (this->*operand)(&left, depth + 1);
		if (status != B_OK)
			return status;
		while (_Take(token)) {
			std::unique_ptr<Term> right;
			status = (this->*operand)(&right, depth + 1);
			if (status != B_OK)
				return status;
			std::unique_ptr<Term> both(_Make(kind));
			if (both == NULL)
				return B_BAD_VALUE;
			both->left = std::move(left);
			both->right = std::move(right);
			left = std::move(both);
		}
		*result = std::move(left);
		return B_OK;
	}

	status_t _Unary(std::unique_ptr<Term>* result, int depth)
	{
		if (depth > kMaxDepth)
			return B_BAD_VALUE;
		_Space();
		if (fAt < fLength && fText[fAt] == '!' && !(fAt + 1 < fLength && fText[fAt + 1] == '=')) {
			fAt++;
			std::unique_ptr<Term> inner;
			status_t status = _Unary(&inner, depth + 1);
			if (status != B_OK)
				return status;
			std::unique_ptr<Term> negated(_Make(Term::kNot));
			if (negated == NULL)
				return B_BAD_VALUE;
			negated->left = std::move(inner);
			*result = std::move(negated);
			return B_OK;
		}
		if (_Take("(")) {
			status_t status = _Or(result, depth + 1);
			if (status != B_OK)
				return status;
			return _Take(")") ? B_OK : B_BAD_VALUE;
		}
		return _Comparison(result);
	}

	static bool _NameChar(char c)
	{
		return !isspace((unsigned char)c) && strchr("()=!<>&|\"%", c) == NULL && c != '\0';
	}

	status_t _Comparison(std::unique_ptr<Term>* result)
	{
		_Space();
		const size_t start = fAt;
		while (fAt < fLength && _NameChar(fText[fAt]))
			fAt++;
		if (fAt == start)
			return B_BAD_VALUE;
		std::unique_ptr<Term> term(_Make(Term::kCompare));
		if (term == NULL)
			return B_BAD_VALUE;
		term->attribute.assign(fText + start, fAt - start);

		if (_Take("=="))
			term->op = kEqual;
		else if (_Take("!="))
			term->op = kNotEqual;
		else if (_Take("<="))
			term->op = kLessEqual;
		else if (_Take(">="))
			term->op = kGreaterEqual;
		else if (_Take("<"))
			term->op = kLess;
		else if (_Take(">"))
			term->op = kGreater;
		else
			return B_BAD_VALUE;

		status_t status = _Value(term.get());
		if (status != B_OK)
			return status;
		if (std::find(fAttributes->begin(), fAttributes->end(), term->attribute) ==
		    fAttributes->end())
			fAttributes->push_back(term->attribute);
		*result = std::move(term);
		return B_OK;
	}

	status_t _Value(Term* term)
	{
		_Space();
		if (fAt >= fLength)
			return B_BAD_VALUE;
		if (fText[fAt] == '"') {
			fAt++;
			for (;;) {
				if (fAt >= fLength)
					return B_BAD_VALUE; // no closing quote
				const char c = fText[fAt++];
				if (c == '"')
					break;
				if (c == '\\') {
					if (fAt >= fLength)
						return B_BAD_VALUE;
					term->pattern += c;
					term->pattern += fText[fAt];
					term->literal += fText[fAt++];
					continue;
				}
				term->pattern += c;
				term->literal += c;
			}
		} else if (fText[fAt] == '%') {
			const size_t end = std::string(fText + fAt + 1, fLength - fAt - 1).find('%');
			if (end == std::string::npos)
				return B_BAD_VALUE;
			const std::string date(fText + fAt + 1, end);
			fAt += end + 2;
			int64 seconds;
			if (parse_date(date, &seconds) != B_OK)
				return B_BAD_VALUE;
			term->pattern = term->literal = std::to_string((long long)seconds);
		} else {
			const size_t start = fAt;
			while (fAt < fLength && _NameChar(fText[fAt]))
				fAt++;
			if (fAt == start)
				return B_BAD_VALUE;
			term->pattern = term->literal = std::string(fText + start, fAt - start);
		}
		_Number(term);
		return B_OK;
	}

	static void _Number(Term* term)
	{
		const std::string& text = term->literal;
		if (text.empty() || text.size() > 64)
			return;
		const char* begin = text.c_str();
		char* end = NULL;
		errno = 0;
		const long long integer = strtoll(begin, &end, 0);
		if (errno == 0 && end != begin && *end == '\0') {
			term->numeric = term->isInteger = true;
			term->integer = integer;
			term->number = (double)integer;
			return;
		}
		errno = 0;
		const double number = strtod(begin, &end);
		if (end != begin && *end == '\0' && errno == 0) {
			term->numeric = true;
			term->number = number;
		}
	}

	const char* fText;
	size_t fLength;
	size_t fAt;
	std::vector<std::string>* fAttributes;
	size_t fTerms = 0;
};

// One item of a pattern: a character, any character, any run, or a class.
bool class_matches(const std::string& pattern, size_t* at, char c, bool* valid)
{
	// *at is just past '['.
	size_t i = *at;
	bool negate = false;
	if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
		negate = true;
		i++;
	}
	bool matched = false;
	bool first = true;
	while (i < pattern.size() && (pattern[i] != ']' || first)) {
		first = false;
		char low = pattern[i];
		if (low == '\\' && i + 1 < pattern.size())
			low = pattern[++i];
		char high = low;
		if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
			high = pattern[i + 2];
			if (high == '\\' && i + 3 < pattern.size()) {
				high = pattern[i + 3];
				i++;
			}
			i += 2;
		}
		if ((unsigned char)c >= (unsigned char)low && (unsigned char)c <= (unsigned char)high)
			matched = true;
		i++;
	}
	if (i >= pattern.size()) {
		*valid = false; // no closing bracket: '[' is itself
		return false;
	}
	*valid = true;
	*at = i + 1;
	return matched != negate;
}

} // namespace

bool match_pattern(const std::string& pattern, const std::string& text)
{
	size_t p = 0, t = 0;
	size_t starP = std::string::npos, starT = 0;
	size_t steps = 0;
	while (t < text.size()) {
		if (++steps > kMaxMatchSteps)
			return false;
		if (p < pattern.size()) {
			const char c = pattern[p];
			if (c == '*') {
				starP = ++p;
				starT = t;
				continue;
			}
			if (c == '?') {
				p++;
				t++;
				continue;
			}
			if (c == '[') {
				size_t at = p + 1;
				bool valid = true;
				const bool matched = class_matches(pattern, &at, text[t], &valid);
				if (valid) {
					if (matched) {
						p = at;
						t++;
						continue;
					}
				} else if (text[t] == '[') {
					p++;
					t++;
					continue;
				}
			} else {
				char literal = c;
				size_t next = p + 1;
				if (c == '\\' && p + 1 < pattern.size()) {
					literal = pattern[p + 1];
					next = p + 2;
				}
				if (literal == text[t]) {
					p = next;
					t++;
					continue;
				}
			}
		}
		// Mismatch: the last '*' takes one more character.
		if (starP == std::string::npos)
			return false;
		p = starP;
		t = ++starT;
	}
	while (p < pattern.size() && pattern[p] == '*')
		p++;
	return p == pattern.size();
}

status_t parse_date(const std::string& input, int64* seconds)
{
	std::string text;
	for (char c : input)
		text += (char)tolower((unsigned char)c);
	while (!text.empty() && isspace((unsigned char)text.back()))
		text.pop_back();
	size_t start = 0;
	while (start < text.size() && isspace((unsigned char)text[start]))
		start++;
	text = text.substr(start);

	const time_t now = time(NULL);
	struct tm local;
	localtime_r(&now, &local);
	if (text == "now") {
		*seconds = now;
		return B_OK;
	}
	if (text == "today" || text == "yesterday" || text == "tomorrow") {
		local.tm_hour = local.tm_min = local.tm_sec = 0;
		local.tm_mday += text == "yesterday" ? -1 : text == "tomorrow" ? 1 : 0;
		local.tm_isdst = -1;
		*seconds = mktime(&local);
		return B_OK;
	}
	// "N units ago"
	long long count;
	char unit[16];
	char ago[8];
	int used = 0;
	if (sscanf(text.c_str(), "%lld %15s %7s%n", &count, unit, ago, &used) == 3 &&
	    (size_t)used == text.size() && strcmp(ago, "ago") == 0 && count >= 0 &&
	    count < 1000000000LL) {
		std::string name = unit;
		if (name.size() > 1 && name.back() == 's')
			name.pop_back();
		long long length = 0;
		if (name == "second")
			length = 1;
		else if (name == "minute")
			length = 60;
		else if (name == "hour")
			length = 3600;
		else if (name == "day")
			length = 86400;
		else if (name == "week")
			length = 7 * 86400;
		else
			return B_BAD_VALUE;
		*seconds = (int64)now - count * length;
		return B_OK;
	}
	// "YYYY-MM-DD [HH:MM[:SS]]", local time
	int year, month, day, hour = 0, minute = 0, second = 0;
	used = 0;
	int fields = sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used);
	if (fields == 3) {
		const std::string rest = text.substr((size_t)used);
		int more = 0;
		if (!rest.empty()) {
			const int got =
			    sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &more, &second, &more);
			if (got < 2 || (size_t)more != rest.size())
				return B_BAD_VALUE;
		}
		if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
		    second > 60 || year < 1900)
			return B_BAD_VALUE;
		struct tm when = {};
		when.tm_year = year - 1900;
		when.tm_mon = month - 1;
		when.tm_mday = day;
		when.tm_hour = hour;
		when.tm_min = minute;
		when.tm_sec = second;
		when.tm_isdst = -1;
		*seconds = mktime(&when);
		return B_OK;
	}
	return B_BAD_VALUE;
}

Predicate::Predicate() {}

Predicate::~Predicate() {}

status_t Predicate::Parse(const char* text, size_t length)
{
	fRoot.reset();
	fAttributes.clear();
	if (text == NULL)
		return B_BAD_VALUE;
	std::unique_ptr<Term> root;
	std::vector<std::string> attributes;
	Parser parser(text, length, &attributes);
	status_t status = parser.Parse(&root);
	if (status != B_OK)
		return status;
	fRoot = std::move(root);
	fAttributes.swap(attributes);
	return B_OK;
}

bool Predicate::Matches(const Lookup& lookup) const
{
	return fRoot != NULL && fRoot->Matches(lookup);
}

} // namespace QueryPredicate
} // namespace BPrivate
