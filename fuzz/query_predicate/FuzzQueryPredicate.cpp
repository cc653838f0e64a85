// Feeds any text to the query predicate parser: the input up to its first
// NUL is the predicate, what follows is the made-up entry's name and its
// "text" attribute. A predicate that parses is tested against the entry,
// and the pattern matcher is given the same text as pattern and subject.

#include "storage/private/QueryPredicate.h"

#include <string>

#include "SeedOption.h"
#include "TextThenData.h"

namespace QP = BPrivate::QueryPredicate;

namespace {

const char* const kSeeds[] = {
    "name==\"*.txt\"",
    "(name==\"[aA]*\")&&(size>1000)",
    "!(text!=\"x?y\")||(size<=0x10)",
    "last_modified>%2 days ago%",
    "((a==1)||(b==2.5))&&(c>=-3)",
    "name==\"[!a-c]\\*\"",
    "last_modified<%2000-01-01 12:30%",
};

int write_seeds(const char* folder)
{
	return write_text_seeds(folder, "predicate", kSeeds, "a.txt");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const TextThenData input(data, size);
	const std::string subject((const char*)input.data, input.dataLength);

	QP::Predicate predicate;
	if (predicate.Parse(input.text, input.textLength) == B_OK) {
		if (predicate.Attributes().empty())
			__builtin_trap(); // every predicate compares something
		predicate.Matches([&](const std::string& attribute) {
			QP::Value value;
			if (attribute == "name" || attribute == "text") {
				value.kind = QP::Value::kString;
				value.text = subject;
			} else if (attribute == "size") {
				value.kind = QP::Value::kNumber;
				value.isInteger = true;
				value.integer = (int64)subject.size();
				value.number = (double)subject.size();
			}
			return value;
		});
	}
	const std::string pattern(input.text, input.textLength);
	QP::match_pattern(pattern, subject);
	int64 seconds;
	QP::parse_date(pattern, &seconds);
	return 0;
}
