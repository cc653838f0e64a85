// Feeds any text to the query predicate parser: the input up to its first
// NUL is the predicate, what follows is the made-up entry's name and its
// "text" attribute. A predicate that parses is tested against the entry,
// and the pattern matcher is given the same text as pattern and subject.

#include "storage/private/QueryPredicate.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "SeedOption.h"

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
	for (size_t i = 0; i < sizeof(kSeeds) / sizeof(kSeeds[0]); i++) {
		const std::string path = std::string(folder) + "/predicate" + std::to_string(i);
		FILE* file = fopen(path.c_str(), "wb");
		if (file == NULL)
			return 1;
		fwrite(kSeeds[i], 1, strlen(kSeeds[i]) + 1, file);
		fwrite("a.txt", 1, 5, file);
		fclose(file);
	}
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	if (const char* folder = seed_folder_option(*argc, *argv))
		exit(write_seeds(folder));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const uint8_t* end = (const uint8_t*)memchr(data, 0, size);
	const size_t predicateLength = end != NULL ? (size_t)(end - data) : size;
	const uint8_t* rest = end != NULL ? end + 1 : data + size;
	const std::string subject((const char*)rest, (size_t)(data + size - rest));

	QP::Predicate predicate;
	if (predicate.Parse((const char*)data, predicateLength) == B_OK) {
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
	const std::string pattern((const char*)data, predicateLength);
	QP::match_pattern(pattern, subject);
	int64 seconds;
	QP::parse_date(pattern, &seconds);
	return 0;
}
