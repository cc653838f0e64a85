// BPropertyInfo: which entry a specifier matches, and tables walked safely.
#include <Message.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Written the way the platform's programs write them: every list of commands
// or specifiers ending in 0 unless it is full, and a terminating entry.
property_info sProperties[] = {
    {"Value", {B_GET_PROPERTY, B_SET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "value", 1, {}, {}, {}},
    {"Item", {}, {B_INDEX_SPECIFIER, B_NAME_SPECIFIER, 0}, "any command", 2, {}, {}, {}},
    {"Item", {B_COUNT_PROPERTIES, 0}, {B_DIRECT_SPECIFIER, 0}, "count", 3, {}, {}, {}},
    {"Full",
     {'c001', 'c002', 'c003', 'c004', 'c005', 'c006', 'c007', 'c008', 'c009', 'c010'},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     "full lists, no 0 at their ends",
     4,
     {B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE,
      B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE, B_INT32_TYPE},
     {},
     {}},
    {"Anything", {}, {}, "every command and form", 5, {}, {}, {}},
    {NULL, {}, {}, NULL, 0, {}, {}, {}}};

TEST(PropertyInfo, FindMatchTakesTheFirstEntryThatFits)
{
	BPropertyInfo info(sProperties);
	struct {
		uint32 command;
		int32 index;
		int32 form;
		const char* property;
		int32 match;
	} cases[] = {
	    {B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Value", 0},
	    {B_SET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Value", 0},
	    {B_DELETE_PROPERTY, 0, B_DIRECT_SPECIFIER, "Value", -1},
	    {B_GET_PROPERTY, 0, B_INDEX_SPECIFIER, "Value", -1},
	    // Commands are only checked for the innermost specifier.
	    {B_GET_PROPERTY, 1, B_DIRECT_SPECIFIER, "Value", -1},
	    // No commands: any command, the innermost specifier included.
	    {B_DELETE_PROPERTY, 0, B_NAME_SPECIFIER, "Item", 1},
	    {B_GET_PROPERTY, 2, B_INDEX_SPECIFIER, "Item", 1},
	    {B_COUNT_PROPERTIES, 0, B_DIRECT_SPECIFIER, "Item", 2},
	    {'c010', 0, 10, "Full", 3},
	    {'c011', 0, 10, "Full", -1},
	    {'c001', 0, 11, "Full", -1},
	    {'anyc', 3, 77, "Anything", 4},
	    {B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "value", -1}, // names are case-sensitive
	    {B_GET_PROPERTY, 0, B_DIRECT_SPECIFIER, "Missing", -1},
	};
	for (auto& c : cases) {
		BMessage message(c.command);
		BMessage specifier(c.form);
		uint32 extra = 0;
		EXPECT_EQ(c.match,
		          info.FindMatch(&message, c.index, &specifier, c.form, c.property, &extra))
		    << c.property << " " << c.index << " " << c.form;
		if (c.match >= 0) {
			EXPECT_EQ((uint32)c.match + 1, extra);
		}
	}
	BMessage message(B_GET_PROPERTY);
	EXPECT_EQ(-1, info.FindMatch(&message, 0, NULL, B_DIRECT_SPECIFIER, NULL));
	EXPECT_EQ(-1, info.FindMatch(NULL, 0, NULL, B_DIRECT_SPECIFIER, "Value"));
}

std::vector<const char*> walk(const BPropertyInfo& info)
{
	std::vector<const char*> names;
	for (const property_info* p = info.Properties(); p->name != NULL; p++)
		names.push_back(p->name);
	for (const value_info* v = info.Values(); v->name != NULL; v++)
		names.push_back(v->name);
	return names;
}

TEST(PropertyInfo, TablesAreWalkedToTheirEnd)
{
	BPropertyInfo none;
	EXPECT_EQ(0u, walk(none).size());
	EXPECT_EQ(0, none.CountProperties());
	BMessage message(B_GET_PROPERTY);
	EXPECT_EQ(-1, none.FindMatch(&message, 0, NULL, B_DIRECT_SPECIFIER, "Value"));

	BPropertyInfo info(sProperties);
	EXPECT_EQ(5, info.CountProperties());
	EXPECT_EQ(5u, walk(info).size());

	// Read back from its flattened form, full lists and all.
	std::vector<char> flat((size_t)info.FlattenedSize());
	ASSERT_EQ(B_OK, info.Flatten(flat.data(), (ssize_t)flat.size()));
	BPropertyInfo back;
	ASSERT_EQ(B_OK, back.Unflatten(B_PROPERTY_INFO_TYPE, flat.data(), (ssize_t)flat.size()));
	EXPECT_EQ(5u, walk(back).size());
	BMessage full('c010');
	EXPECT_EQ(3, back.FindMatch(&full, 0, NULL, 10, "Full"));
	EXPECT_EQ((uint32)B_INT32_TYPE, back.Properties()[3].types[9]);
}

} // namespace
