// BFlattenable objects in messages: a program's own class, BPath (as an
// entry_ref) and BPropertyInfo, through AddFlat, FindFlat, ReplaceFlat and
// HasFlat, and through a flattened message.

#include <Entry.h>
#include <Flattenable.h>
#include <Message.h>
#include <Path.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const type_code kTripleType = 'TRPL';

// Three int32s; also accepts a raw type, to show AllowsTypeCode decides.
class Triple : public BFlattenable {
public:
	Triple(int32 a = 0, int32 b = 0, int32 c = 0) : values{a, b, c} {}

	bool IsFixedSize() const override { return true; }
	type_code TypeCode() const override { return kTripleType; }
	ssize_t FlattenedSize() const override { return sizeof(values); }
	status_t Flatten(void* buffer, ssize_t size) const override
	{
		if (size < (ssize_t)sizeof(values))
			return B_BAD_VALUE;
		memcpy(buffer, values, sizeof(values));
		return B_OK;
	}
	bool AllowsTypeCode(type_code code) const override
	{
		return code == kTripleType || code == B_RAW_TYPE;
	}
	status_t Unflatten(type_code code, const void* buffer, ssize_t size) override
	{
		if (!AllowsTypeCode(code))
			return B_BAD_TYPE;
		if (size != (ssize_t)sizeof(values))
			return B_BAD_VALUE;
		memcpy(values, buffer, sizeof(values));
		return B_OK;
	}

	int32 values[3];
};

// A flattenable that keeps to the base class's AllowsTypeCode.
class Tag : public BFlattenable {
public:
	bool IsFixedSize() const override { return false; }
	type_code TypeCode() const override { return 'TAG_'; }
	ssize_t FlattenedSize() const override { return 1; }
	status_t Flatten(void* buffer, ssize_t) const override
	{
		*(char*)buffer = 't';
		return B_OK;
	}
	status_t Unflatten(type_code, const void*, ssize_t) override { return B_OK; }
};

TEST(Flattenable, AddFindReplaceAndHasFlat)
{
	BMessage message('flat');
	Triple first(1, 2, 3), second(4, 5, 6);
	ASSERT_EQ(B_OK, message.AddFlat("t", &first));
	ASSERT_EQ(B_OK, message.AddFlat("t", &second));
	type_code type;
	int32 count;
	ASSERT_EQ(B_OK, message.GetInfo("t", &type, &count));
	EXPECT_EQ(kTripleType, type);
	EXPECT_EQ(2, count);

	Triple found;
	ASSERT_EQ(B_OK, message.FindFlat("t", 1, &found));
	EXPECT_EQ(5, found.values[1]);
	ASSERT_EQ(B_OK, message.FindFlat("t", &found));
	EXPECT_EQ(1, found.values[0]);
	EXPECT_TRUE(message.HasFlat("t", &found));
	EXPECT_TRUE(message.HasFlat("t", 1, &found));
	EXPECT_FALSE(message.HasFlat("t", 2, &found));

	Triple replacement(7, 8, 9);
	ASSERT_EQ(B_OK, message.ReplaceFlat("t", 1, &replacement));
	ASSERT_EQ(B_OK, message.FindFlat("t", 1, &found));
	EXPECT_EQ(9, found.values[2]);
	ASSERT_EQ(B_OK, message.ReplaceFlat("t", &replacement));
	ASSERT_EQ(B_OK, message.FindFlat("t", 0, &found));
	EXPECT_EQ(7, found.values[0]);

	EXPECT_EQ(B_BAD_INDEX, message.FindFlat("t", 2, &found));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.FindFlat("none", &found));
	EXPECT_EQ(B_BAD_VALUE, message.AddFlat("t", NULL));
	EXPECT_EQ(B_BAD_VALUE, message.FindFlat("t", NULL));
}

TEST(Flattenable, TheObjectDecidesWhichTypesItTakes)
{
	BMessage message;
	int32 raw[3] = {10, 20, 30};
	message.AddData("raw", B_RAW_TYPE, raw, sizeof(raw));
	message.AddInt32("number", 5);
	Triple triple;
	EXPECT_EQ(B_OK, message.FindFlat("raw", &triple));
	EXPECT_EQ(30, triple.values[2]);
	EXPECT_EQ(B_BAD_TYPE, message.FindFlat("number", &triple));
	EXPECT_FALSE(message.HasFlat("number", &triple));

	// The base class allows its own type code only.
	Tag tag;
	ASSERT_EQ(B_OK, message.AddFlat("tag", &tag));
	EXPECT_TRUE(tag.AllowsTypeCode('TAG_'));
	EXPECT_FALSE(tag.AllowsTypeCode(B_RAW_TYPE));
	EXPECT_EQ(B_BAD_TYPE, message.FindFlat("raw", &tag));
	EXPECT_EQ(B_OK, message.FindFlat("tag", &tag));
	// A field of another type cannot be replaced by the object.
	EXPECT_NE(B_OK, message.ReplaceFlat("number", &triple));
}

class PathFlattening : public testing::Test {
protected:
	void SetUp() override
	{
		char folder[] = "/tmp/kesto-flat-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(folder));
		fFolder = folder;
		fFile = fFolder + "/leaf file";
		FILE* file = fopen(fFile.c_str(), "w");
		ASSERT_NE(nullptr, file);
		fclose(file);
	}
	void TearDown() override
	{
		unlink(fFile.c_str());
		rmdir(fFolder.c_str());
	}

	std::string fFolder;
	std::string fFile;
};

TEST_F(PathFlattening, APathTravelsAsTheRefOfItsEntry)
{
	BPath path(fFile.c_str());
	ASSERT_EQ(B_OK, path.InitCheck());
	EXPECT_EQ(B_REF_TYPE, path.TypeCode());
	EXPECT_FALSE(path.IsFixedSize());
	EXPECT_TRUE(path.AllowsTypeCode(B_REF_TYPE));
	EXPECT_FALSE(path.AllowsTypeCode(B_STRING_TYPE));
	EXPECT_EQ(12 + (ssize_t)strlen("leaf file") + 1, path.FlattenedSize());

	BMessage message;
	ASSERT_EQ(B_OK, message.AddFlat("path", &path));
	entry_ref ref, expected;
	ASSERT_EQ(B_OK, message.FindRef("path", &ref));
	ASSERT_EQ(B_OK, get_ref_for_path(fFile.c_str(), &expected));
	EXPECT_EQ(expected, ref);

	// Through the flattened message and back into a path.
	std::vector<char> flat(message.FlattenedSize());
	ASSERT_EQ(B_OK, message.Flatten(flat.data(), flat.size()));
	BMessage copy;
	ASSERT_EQ(B_OK, copy.Unflatten(flat.data()));
	BPath back;
	ASSERT_EQ(B_OK, copy.FindFlat("path", &back));
	EXPECT_STREQ(path.Path(), back.Path());

	// A ref added by AddRef comes out as a path too.
	BMessage refs;
	refs.AddRef("ref", &expected);
	BPath fromRef;
	ASSERT_EQ(B_OK, refs.FindFlat("ref", &fromRef));
	EXPECT_STREQ(path.Path(), fromRef.Path());
}

TEST_F(PathFlattening, EmptyPathsAndBadBytes)
{
	BPath empty;
	ASSERT_EQ(12, empty.FlattenedSize());
	char bytes[12];
	ASSERT_EQ(B_OK, empty.Flatten(bytes, sizeof(bytes)));
	BPath path(fFile.c_str());
	ASSERT_EQ(B_OK, path.Unflatten(B_REF_TYPE, bytes, sizeof(bytes)));
	EXPECT_NE(B_OK, path.InitCheck());

	BPath target(fFile.c_str());
	EXPECT_EQ(B_BAD_TYPE, target.Unflatten(B_STRING_TYPE, bytes, sizeof(bytes)));
	EXPECT_EQ(B_BAD_VALUE, target.Unflatten(B_REF_TYPE, bytes, 11));
	char unterminated[16] = {};
	memset(unterminated + 12, 'x', 4);
	EXPECT_EQ(B_BAD_VALUE, target.Unflatten(B_REF_TYPE, unterminated, sizeof(unterminated)));
	EXPECT_EQ(B_BAD_VALUE, target.Flatten(bytes, 12)); // too small for the leaf
	EXPECT_STREQ(fFile.c_str(), target.Path());

	BPath gone((fFolder + "/missing/leaf").c_str());
	EXPECT_LT(gone.FlattenedSize(), 0);
}

TEST(PropertyInfoFlattening, APropertyInfoIsAFlattenable)
{
	static property_info properties[] = {
	    {"Thing", {B_GET_PROPERTY, 0}, {B_DIRECT_SPECIFIER, 0}, "a thing", 0, {}, {}, {}},
	    {0, {0}, {0}, 0, 0, {}, {}, {}}};
	BPropertyInfo info(properties);
	BFlattenable* flattenable = &info;
	BMessage message;
	ASSERT_EQ(B_OK, message.AddFlat("suite", flattenable));
	BPropertyInfo back;
	ASSERT_EQ(B_OK, message.FindFlat("suite", &back));
	ASSERT_EQ(1, back.CountProperties());
	EXPECT_STREQ("Thing", back.Properties()[0].name);
}

} // namespace
