// ClassInfo.h over a small hierarchy, and the bell of Beep.h.

#include <Beep.h>
#include <ClassInfo.h>
#include <Locker.h>
#include <StopWatch.h>

#include <gtest/gtest.h>

namespace {

class Shape {
public:
	virtual ~Shape() {}
};
class Circle : public Shape {};
class Disc : public Circle {};

} // namespace

namespace geometry {
class Square : public Shape {};
} // namespace geometry

namespace {

TEST(ClassInfo, NamesInstanceAndKind)
{
	Disc disc;
	Shape* shape = &disc;
	EXPECT_STREQ("(anonymous namespace)::Disc", class_name(shape));
	EXPECT_EQ(class_name(shape), class_name(&disc)); // the same string, kept
	EXPECT_TRUE(is_instance_of(shape, Disc));
	EXPECT_FALSE(is_instance_of(shape, Circle));
	EXPECT_TRUE(is_kind_of(shape, Circle));
	EXPECT_TRUE(is_kind_of(shape, Shape));
	EXPECT_FALSE(is_kind_of(shape, geometry::Square));
	EXPECT_EQ(static_cast<Circle*>(&disc), cast_as(shape, Circle));
	EXPECT_EQ(NULL, cast_as(shape, geometry::Square));

	geometry::Square square;
	shape = &square;
	EXPECT_STREQ("geometry::Square", class_name(shape));
	BLocker locker;
	EXPECT_STREQ("BLocker", class_name(&locker));
}

TEST(Beep, NamedEventsWantAName)
{
	EXPECT_EQ(B_BAD_VALUE, system_beep(NULL));
	EXPECT_EQ(B_BAD_VALUE, add_system_beep_event(NULL));
	EXPECT_EQ(B_OK, add_system_beep_event("Done"));
}

} // namespace
