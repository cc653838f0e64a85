#ifndef _QUERY_PREDICATE_H
#define _QUERY_PREDICATE_H

#include <SupportDefs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The platform's query language: comparisons of an attribute with a value
// (==, !=, <, >, <=, >=), joined by && and ||, negated by !, grouped by
// parentheses. A string value is a pattern for == and != (* any run, ? one
// character, [...] a class, \ takes the next character as it is); %...% is
// a date ("now", "today", "yesterday", "N days ago", "YYYY-MM-DD [HH:MM[:SS]]").
// Bad input gives B_BAD_VALUE, never a crash; nesting is bounded.
namespace BPrivate {
namespace QueryPredicate {

// An attribute's value as an entry has it.
struct Value {
	enum Kind { kNone, kString, kNumber } kind = kNone;
	std::string text;
	double number = 0;
	// Integers compare exactly, beyond a double's precision.
	bool isInteger = false;
	int64 integer = 0;
};

// Gives the value of an attribute of the entry being tested (kNone when it
// has none, which matches no comparison).
typedef std::function<Value(const std::string& attribute)> Lookup;

class Term;

class Predicate {
public:
	Predicate();
	~Predicate();

	status_t Parse(const char* text, size_t length);
	bool Matches(const Lookup& lookup) const;
	// Every attribute the predicate names, once each.
	const std::vector<std::string>& Attributes() const { return fAttributes; }

private:
	Predicate(const Predicate&) = delete;
	Predicate& operator=(const Predicate&) = delete;

	std::unique_ptr<Term> fRoot;
	std::vector<std::string> fAttributes;
};

// Whether text matches the pattern (glob as above), bounded in work.
bool match_pattern(const std::string& pattern, const std::string& text);

// The value of a date as %...% writes it, seconds since the epoch.
status_t parse_date(const std::string& text, int64* seconds);

} // namespace QueryPredicate
} // namespace BPrivate

#endif // _QUERY_PREDICATE_H
