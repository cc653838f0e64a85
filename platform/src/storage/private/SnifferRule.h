#ifndef _SNIFFER_RULE_H
#define _SNIFFER_RULE_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// A MIME sniffer rule, parsed: a priority, and conjuncts that must all match
// the data, each a list of patterns of which one must match somewhere in its
// byte range (the offsets the pattern may start at).
class SnifferRule {
public:
	struct Pattern {
		int32 rangeStart = 0;
		int32 rangeEnd = 0;
		std::string bytes;
		std::string mask; // empty: every bit counts
	};
	struct Conjunct {
		bool caseInsensitive = false;
		std::vector<Pattern> patterns;
	};

	// B_OK, or B_BAD_MIME_SNIFFER_RULE with *why saying what is wrong and
	// where. Rules are short: one over kMaxRuleLength is refused.
	status_t Parse(const char* rule, std::string* why);

	double Priority() const { return fPriority; }
	bool Matches(const uint8* data, size_t length) const;
	// How many bytes a match may look at.
	size_t BytesNeeded() const;

	static const size_t kMaxRuleLength = 64 * 1024;

private:
	double fPriority = 0;
	std::vector<Conjunct> fConjuncts;
};

} // namespace BPrivate

#endif // _SNIFFER_RULE_H
