// Which entry of a property table a scripting request matches: an entry
// with commands matches only the innermost specifier (index 0) with one of
// them; an entry without commands passes any request on at any depth; an
// entry without specifiers takes any form.

#include <AppDefs.h>
#include <Message.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

namespace {

property_info sProperties[] = {
    {"Window", {0}, {B_INDEX_SPECIFIER, B_NAME_SPECIFIER, 0}, "hands on", 10, {}, {}, {}},
    {"Window",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "count",
     11,
     {B_INT32_TYPE},
     {},
     {}},
    {"Name", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "get", 12, {B_STRING_TYPE}, {}, {}},
    {"View", {0}, {0}, "any form", 13, {}, {}, {}},
    {}};

struct MatchCase {
	const char* what;
	uint32 command;
	int32 index;
	int32 form;
	const char* property;
	int32 match;
};

const MatchCase kCases[] = {
    {"passed on from an outer specifier", B_GET_PROPERTY, 1, B_INDEX_SPECIFIER, "Window", 0},
    {"passed on from the innermost specifier", B_GET_SUPPORTED_SUITES, 0, B_INDEX_SPECIFIER,
     "Window", 0},
    {"passed on by name", B_SET_PROPERTY, 0, B_NAME_SPECIFIER, "Window", 0},
    {"a form the entry does not take", B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Window", -1},
    {"count, innermost", B_COUNT_PROPERTIES, 0, B_DIRECT_SPECIFIER, "Window", 1},
    {"count, not innermost", B_COUNT_PROPERTIES, 1, B_DIRECT_SPECIFIER, "Window", -1},
    {"get", B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Name", 2},
    {"a command the entry lacks", B_SET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Name", -1},
    {"a specifier the entry lacks", B_GET_PROPERTY, 0, B_NAME_SPECIFIER, "Name", -1},
    {"no specifiers listed: any form", B_DELETE_PROPERTY, 2, B_ID_SPECIFIER, "View", 3},
    {"an unknown property", B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Nope", -1},
};

TEST(PropertyInfoMatch, EntriesMatchAsThePlatformMatchesThem)
{
	BPropertyInfo info(sProperties);
	for (const MatchCase& c : kCases) {
		SCOPED_TRACE(c.what);
		BMessage message(c.command);
		BMessage specifier(c.form);
		specifier.AddString("property", c.property);
		uint32 extra = 0;
		EXPECT_EQ(c.match,
		          info.FindMatch(&message, c.index, &specifier, c.form, c.property, &extra));
		if (c.match >= 0) {
			EXPECT_EQ(sProperties[c.match].extra_data, extra);
		}
	}
}

} // namespace
