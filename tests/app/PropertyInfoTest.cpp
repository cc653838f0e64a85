// BPropertyInfo: which entry a specifier matches, and tables walked safely.
#include <Message.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

#include <string.h>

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

namespace {

// Bytes as the platform lays them out, words in the order asked for.
class Bytes {
public:
	explicit Bytes(bool big) : fBig(big) {}
	Bytes& Byte(uint8 value)
	{
		fData.push_back((char)value);
		return *this;
	}
	Bytes& Word(uint32 value)
	{
		for (int i = 0; i < 4; i++)
			fData.push_back((char)(fBig ? value >> (24 - 8 * i) : value >> (8 * i)));
		return *this;
	}
	Bytes& Half(uint16 value)
	{
		fData.push_back((char)(fBig ? value >> 8 : value));
		fData.push_back((char)(fBig ? value : value >> 8));
		return *this;
	}
	Bytes& Text(const char* text)
	{
		fData.insert(fData.end(), text, text + strlen(text) + 1);
		return *this;
	}
	const std::vector<char>& Data() const { return fData; }

private:
	bool fBig;
	std::vector<char> fData;
};

property_info sControlLike[] = {
    {"Enabled", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "on?", 0, {B_BOOL_TYPE}, {}, {}},
    {"Suites",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     NULL,
     7,
     {},
     {{{{"suites", B_STRING_TYPE}}}, {{{"messages", B_PROPERTY_INFO_TYPE}}}},
     {}},
    {}};

value_info sValues[] = {{"Zap", 'zap!', B_COMMAND_KIND, "zaps", 3, {}}, {}};

Bytes control_like(bool big, bool values)
{
	Bytes b(big);
	b.Byte(big ? 1 : 0).Word(2).Word(values ? 3 : 1);
	b.Text("Enabled").Text("on?").Word(0).Word(B_GET_PROPERTY).Word(0).Word(1).Word(0);
	b.Text("Suites").Text("").Word(7).Word(B_GET_PROPERTY).Word(0).Word(1).Word(0);
	b.Word(B_BOOL_TYPE).Word(0).Word(0);
	b.Word(0).Text("suites").Word(B_STRING_TYPE).Word(0);
	b.Text("messages").Word(B_PROPERTY_INFO_TYPE).Word(0).Word(0);
	if (values)
		b.Word(1).Half(B_COMMAND_KIND).Word('zap!').Text("Zap").Text("zaps").Word(3);
	return b;
}

std::vector<char> flatten(const BPropertyInfo& info)
{
	std::vector<char> flat((size_t)info.FlattenedSize());
	EXPECT_EQ(B_OK, info.Flatten(flat.data(), (ssize_t)flat.size()));
	return flat;
}

TEST(PropertyInfo, FlattensAsThePlatformDoes)
{
	BPropertyInfo empty;
	EXPECT_EQ(std::vector<char>(9, 0), flatten(empty));

	BPropertyInfo info(sControlLike);
	EXPECT_EQ(control_like(false, false).Data(), flatten(info));
	// Properties without types still have their (empty) types pass.
	property_info untyped[] = {
	    {"Go", {B_EXECUTE_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "", 0, {}, {}, {}}, {}};
	Bytes b(false);
	b.Byte(0).Word(1).Word(1).Text("Go").Text("").Word(0);
	b.Word(B_EXECUTE_PROPERTY).Word(0).Word(B_DIRECT_SPECIFIER).Word(0).Word(0).Word(0);
	BPropertyInfo plain(untyped);
	EXPECT_EQ(b.Data(), flatten(plain));
	BPropertyInfo withValues(sControlLike, sValues);
	EXPECT_EQ(control_like(false, true).Data(), flatten(withValues));
	EXPECT_EQ(B_NO_MEMORY, withValues.Flatten(flatten(info).data(), info.FlattenedSize()));
}

TEST(PropertyInfo, UnflattensEitherByteOrder)
{
	for (bool big : {false, true}) {
		const std::vector<char> flat = control_like(big, true).Data();
		BPropertyInfo info;
		ASSERT_EQ(B_OK, info.Unflatten(B_PROPERTY_INFO_TYPE, flat.data(), (ssize_t)flat.size()))
		    << big;
		ASSERT_EQ(2, info.CountProperties());
		const property_info* p = info.Properties();
		EXPECT_STREQ("Enabled", p[0].name);
		EXPECT_STREQ("on?", p[0].usage);
		EXPECT_EQ((uint32)B_GET_PROPERTY, p[0].commands[0]);
		EXPECT_EQ(0u, p[0].commands[1]);
		EXPECT_EQ((uint32)B_BOOL_TYPE, p[0].types[0]);
		EXPECT_EQ(7u, p[1].extra_data);
		EXPECT_STREQ("suites", p[1].ctypes[0].pairs[0].name);
		EXPECT_EQ((uint32)B_STRING_TYPE, p[1].ctypes[0].pairs[0].type);
		EXPECT_STREQ("messages", p[1].ctypes[1].pairs[0].name);
		EXPECT_EQ((uint32)B_PROPERTY_INFO_TYPE, p[1].ctypes[1].pairs[0].type);
		EXPECT_EQ(NULL, p[1].ctypes[2].pairs[0].name);
		ASSERT_EQ(1, info.CountValues());
		EXPECT_STREQ("Zap", info.Values()[0].name);
		EXPECT_EQ((uint32)'zap!', info.Values()[0].value);
		EXPECT_EQ(3u, info.Values()[0].extra_data);
		// Written again, in our own order.
		EXPECT_EQ(control_like(false, true).Data(), flatten(info));
	}
}

TEST(PropertyInfo, RefusesDamagedFlattenedInfo)
{
	const std::vector<char> good = control_like(false, true).Data();
	BPropertyInfo info;
	EXPECT_EQ(B_BAD_TYPE, info.Unflatten(B_STRING_TYPE, good.data(), (ssize_t)good.size()));
	EXPECT_EQ(B_BAD_VALUE, info.Unflatten(B_PROPERTY_INFO_TYPE, NULL, 20));
	EXPECT_EQ(B_BAD_VALUE, info.Unflatten(B_PROPERTY_INFO_TYPE, good.data(), 8));
	// Every cut short of the whole fails, and leaves an empty table.
	for (size_t cut = 9; cut < good.size(); cut++) {
		EXPECT_EQ(B_BAD_DATA, info.Unflatten(B_PROPERTY_INFO_TYPE, good.data(), (ssize_t)cut))
		    << cut;
		EXPECT_EQ(0, info.CountProperties());
	}
	std::vector<char> badOrder = good;
	badOrder[0] = 2;
	EXPECT_EQ(B_BAD_DATA,
	          info.Unflatten(B_PROPERTY_INFO_TYPE, badOrder.data(), (ssize_t)badOrder.size()));
	// Eleven commands do not fit in a property.
	Bytes b(false);
	b.Byte(0).Word(1).Word(0).Text("P").Text("");
	b.Word(0);
	for (int i = 0; i < 11; i++)
		b.Word('c000' + i);
	b.Word(0).Word(0);
	EXPECT_EQ(B_BAD_DATA,
	          info.Unflatten(B_PROPERTY_INFO_TYPE, b.Data().data(), (ssize_t)b.Data().size()));
}

} // namespace
