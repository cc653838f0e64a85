// Feeds any bytes to BPropertyInfo::Unflatten. Whatever it accepts must walk
// to its terminators, flatten again, and read back the same.

#include <Message.h>
#include <PropertyInfo.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "SeedOption.h"

namespace {

property_info sSeedProperties[] = {
    {"Frame",
     {B_GET_PROPERTY, B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "frame",
     0,
     {B_RECT_TYPE},
     {},
     {}},
    {"Suites",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     NULL,
     0,
     {},
     {{{{"suites", B_STRING_TYPE}}}, {{{"messages", B_PROPERTY_INFO_TYPE}}}},
     {}},
    {"Item", {}, {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0}, "", 3, {}, {}, {}},
    {}};

value_info sSeedValues[] = {{"Zap", 'zap!', B_COMMAND_KIND, "zaps", 1, {}}, {}};

std::vector<char> flatten(const BPropertyInfo& info)
{
	std::vector<char> flat((size_t)info.FlattenedSize());
	if (info.Flatten(flat.data(), (ssize_t)flat.size()) != B_OK)
		__builtin_trap();
	return flat;
}

int write_seeds(const char* folder)
{
	BPropertyInfo none;
	BPropertyInfo properties(sSeedProperties);
	BPropertyInfo both(sSeedProperties, sSeedValues);
	const BPropertyInfo* infos[] = {&none, &properties, &both};
	for (size_t i = 0; i < sizeof(infos) / sizeof(infos[0]); i++) {
		std::vector<char> flat = flatten(*infos[i]);
		if (!write_seed_file(folder, "seed" + std::to_string(i), flat.data(), flat.size()))
			return 1;
	}
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
	write_seeds_if_asked(*argc, *argv, write_seeds);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BPropertyInfo info;
	if (info.Unflatten(B_PROPERTY_INFO_TYPE, data, (ssize_t)size) != B_OK)
		return 0;
	int32 properties = 0;
	for (const property_info* p = info.Properties(); p->name != NULL; p++)
		properties++;
	int32 values = 0;
	for (const value_info* v = info.Values(); v->name != NULL; v++)
		values++;
	if (properties != info.CountProperties() || values != info.CountValues())
		__builtin_trap();
	BMessage message(B_GET_PROPERTY);
	for (int32 i = 0; i < properties; i++)
		info.FindMatch(&message, 0, NULL, B_DIRECT_SPECIFIER, info.Properties()[i].name);

	std::vector<char> flat = flatten(info);
	BPropertyInfo back;
	if (back.Unflatten(B_PROPERTY_INFO_TYPE, flat.data(), (ssize_t)flat.size()) != B_OK)
		__builtin_trap();
	if (flatten(back) != flat)
		__builtin_trap();
	return 0;
}
