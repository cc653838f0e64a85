// BRegion: set operations checked against a grid of pixels, and the shape of
// what it keeps.
#include <Region.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

const int kGrid = 48;

// The pixels of a region on a small grid, as a reference to compare with.
struct Pixels {
	std::vector<char> on = std::vector<char>(kGrid * kGrid, 0);
	void Apply(clipping_rect r, int op)
	{
		for (int y = 0; y < kGrid; y++) {
			for (int x = 0; x < kGrid; x++) {
				bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
				char& p = on[y * kGrid + x];
				if (op == 0)
					p = p || inside;
				else if (op == 1)
					p = p && !inside;
				else
					p = p && inside;
			}
		}
	}
};

void expect_same(BRegion& region, const Pixels& pixels, int step)
{
	for (int y = 0; y < kGrid; y++) {
		for (int x = 0; x < kGrid; x++) {
			ASSERT_EQ(pixels.on[y * kGrid + x] != 0, region.Contains(x, y))
			    << "step " << step << " at (" << x << "," << y << ")";
		}
	}
	// The rectangles do not overlap, are sorted top to bottom then left to
	// right, and the frame is their union's bounds.
	int32 area = 0, expected = 0;
	for (char p : pixels.on)
		expected += p;
	clipping_rect frame = {0, 0, -1, -1};
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect r = region.RectAtInt(i);
		ASSERT_LE(r.left, r.right);
		ASSERT_LE(r.top, r.bottom);
		area += (r.right - r.left + 1) * (r.bottom - r.top + 1);
		if (i > 0) {
			clipping_rect q = region.RectAtInt(i - 1);
			ASSERT_TRUE(q.top < r.top || (q.top == r.top && q.right < r.left)) << "step " << step;
		}
		if (i == 0)
			frame = r;
		frame.left = std::min(frame.left, r.left);
		frame.top = std::min(frame.top, r.top);
		frame.right = std::max(frame.right, r.right);
		frame.bottom = std::max(frame.bottom, r.bottom);
	}
	ASSERT_EQ(expected, area) << "step " << step;
	clipping_rect f = region.FrameInt();
	EXPECT_EQ(frame.left, f.left);
	EXPECT_EQ(frame.top, f.top);
	EXPECT_EQ(frame.right, f.right);
	EXPECT_EQ(frame.bottom, f.bottom);
}

TEST(RegionTest, IncludeExcludeAndIntersectAgreeWithAPixelGrid)
{
	srand(24);
	for (int round = 0; round < 20; round++) {
		BRegion region;
		Pixels pixels;
		for (int step = 0; step < 25; step++) {
			clipping_rect r;
			r.left = rand() % kGrid;
			r.top = rand() % kGrid;
			r.right = std::min(kGrid - 1, r.left + rand() % 20);
			r.bottom = std::min(kGrid - 1, r.top + rand() % 20);
			int op = step < 3 ? 0 : rand() % 3;
			if (op == 0)
				region.Include(r);
			else if (op == 1)
				region.Exclude(r);
			else {
				BRegion other(BRect(r.left, r.top, r.right, r.bottom));
				region.IntersectWith(&other);
			}
			pixels.Apply(r, op);
			expect_same(region, pixels, round * 100 + step);
			if (::testing::Test::HasFatalFailure())
				return;
		}
	}
}

TEST(RegionTest, AdjacentRectanglesBecomeOne)
{
	BRegion region(BRect(0, 0, 9, 9));
	region.Include(BRect(10, 0, 19, 9));
	region.Include(BRect(0, 10, 19, 19));
	ASSERT_EQ(1, region.CountRects());
	EXPECT_EQ(BRect(0, 0, 19, 19), region.RectAt(0));
}

TEST(RegionTest, AHoleLeavesFourBands)
{
	BRegion region(BRect(0, 0, 9, 9));
	region.Exclude(BRect(3, 3, 6, 6));
	EXPECT_EQ(4, region.CountRects());
	EXPECT_FALSE(region.Contains(BPoint(4, 4)));
	EXPECT_TRUE(region.Contains(BPoint(2, 4)));
	EXPECT_EQ(BRect(0, 0, 9, 9), region.Frame());
	region.Include(BRect(3, 3, 6, 6));
	EXPECT_EQ(1, region.CountRects());
}

TEST(RegionTest, EmptyAndInvalidInput)
{
	BRegion region;
	EXPECT_EQ(0, region.CountRects());
	EXPECT_FALSE(region.Frame().IsValid());
	EXPECT_FALSE(region.RectAt(0).IsValid());
	EXPECT_FALSE(region.RectAt(-1).IsValid());
	region.Include(BRect(5, 5, 4, 4));
	EXPECT_EQ(0, region.CountRects());
	region.Set(BRect(1, 1, 3, 3));
	region.Include((const BRegion*)NULL);
	region.Exclude((const BRegion*)NULL);
	EXPECT_EQ(1, region.CountRects());
	region.IntersectWith(NULL);
	EXPECT_EQ(0, region.CountRects());
	EXPECT_FALSE(region.Intersects(BRect(0, 0, 100, 100)));
}

TEST(RegionTest, OperationsWithItself)
{
	BRegion region(BRect(0, 0, 9, 9));
	region.Include(&region);
	EXPECT_EQ(1, region.CountRects());
	region.IntersectWith(&region);
	EXPECT_EQ(BRect(0, 0, 9, 9), region.Frame());
	region.Exclude(&region);
	EXPECT_EQ(0, region.CountRects());
}

TEST(RegionTest, OffsetCopyAndIntersects)
{
	BRegion region(BRect(0, 0, 9, 9));
	region.Include(BRect(20, 0, 29, 9));
	BRegion copy(region);
	copy.OffsetBy(5, -2);
	EXPECT_EQ(BRect(5, -2, 34, 7), copy.Frame());
	EXPECT_EQ(BRect(0, 0, 29, 9), region.Frame());
	EXPECT_TRUE(region.Intersects(BRect(9, 9, 12, 12)));
	EXPECT_FALSE(region.Intersects(BRect(10, 0, 19, 9)));
	BRegion assigned;
	assigned = copy;
	EXPECT_EQ(2, assigned.CountRects());
	assigned.MakeEmpty();
	EXPECT_EQ(0, assigned.CountRects());
	EXPECT_EQ(2, copy.CountRects());
}

TEST(RegionTest, FractionalRectanglesRoundToWholePixels)
{
	BRegion region(BRect(0.4f, 0.6f, 9.4f, 9.6f));
	EXPECT_EQ(BRect(0, 1, 9, 10), region.Frame());
	EXPECT_TRUE(region.Contains(BPoint(8.6f, 1)));
}

} // namespace
