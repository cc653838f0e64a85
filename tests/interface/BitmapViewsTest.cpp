// Bitmaps that accept views: views attached to one draw into its bits.

#include <Bitmap.h>
#include <GraphicsDefs.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// Checks that views attached to an off-screen bitmap draw into its memory, which the tests read
// directly through pixel. The parameterized test repeats the same drawing in three colour spaces,
// and the others cover blending, ownership of children and bitmaps that take no views. This
// initializer selects the headless backend before main runs, so it is in place before a test
// creates a bitmap.
const int kForceHeadless = setenv("BEAPI_BACKEND", "headless", 1);

// The colour of one pixel of a bitmap, whatever its space.
rgb_color pixel(const BBitmap& bitmap, int32 x, int32 y)
{
	// Rows are stepped by BytesPerRow because a row may be padded beyond its visible pixels.
	const uint8* row = (const uint8*)bitmap.Bits() + y * bitmap.BytesPerRow();
	if (bitmap.ColorSpace() == B_CMAP8)
		return system_colors()->color_list[row[x]];
	const uint8* p = row + x * 4;
	// The 32-bit spaces store blue, green, red, alpha, while rgb_color starts with red, so bytes 2
	// and 0 change places.
	rgb_color c = {p[2], p[1], p[0], p[3]};
	return c;
}

// Alpha is left out of the comparison.
void expect_color(rgb_color actual, uint8 r, uint8 g, uint8 b, int tolerance = 0)
{
	EXPECT_NEAR(actual.red, r, tolerance);
	EXPECT_NEAR(actual.green, g, tolerance);
	EXPECT_NEAR(actual.blue, b, tolerance);
}

class BitmapViewsTest : public ::testing::TestWithParam<color_space> {};

TEST_P(BitmapViewsTest, WhatAViewDrawsIsInTheBitsAfterSyncAndUnlock)
{
	BBitmap bitmap(BRect(0, 0, 19, 9), GetParam(), true);
	ASSERT_EQ(B_OK, bitmap.InitCheck());
	BView* view = new BView(bitmap.Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
	bitmap.AddChild(view);
	ASSERT_TRUE(bitmap.Lock());
	EXPECT_TRUE(bitmap.IsLocked());
	view->SetHighColor(255, 0, 0);
	view->FillRect(BRect(2, 2, 5, 5));
	// The first rectangle is read while the bitmap is still locked, so Sync alone must bring it
	// into the bits; the second relies on Unlock.
	view->Sync();
	expect_color(pixel(bitmap, 3, 3), 255, 0, 0);
	view->SetHighColor(0, 0, 255);
	view->FillRect(BRect(10, 2, 12, 5));
	bitmap.Unlock();
	expect_color(pixel(bitmap, 11, 3), 0, 0, 255);
	// Cleared to white where nothing was drawn.
	expect_color(pixel(bitmap, 0, 0), 255, 255, 255);
	// BRect edges are inclusive: 0 to 19 by 0 to 9 is 20 by 10 pixels, and this is the last one.
	expect_color(pixel(bitmap, 19, 9), 255, 255, 255);
}

INSTANTIATE_TEST_SUITE_P(Spaces, BitmapViewsTest, ::testing::Values(B_RGB32, B_RGBA32, B_CMAP8));

TEST(BitmapViews, DrawingBlendsOverBitsWrittenWhileUnlocked)
{
	BBitmap bitmap(BRect(0, 0, 7, 7), B_RGB32, true);
	ASSERT_EQ(B_OK, bitmap.InitCheck());
	BView* view = new BView(bitmap.Bounds(), "canvas", B_FOLLOW_ALL, B_WILL_DRAW);
	bitmap.AddChild(view);
	uint32* bits = (uint32*)bitmap.Bits();
	// BitsLength counts bytes, so a quarter of it is the number of 32-bit pixels.
	for (int32 i = 0; i < bitmap.BitsLength() / 4; i++)
		bits[i] = 0xff0000ff; // blue
	ASSERT_TRUE(bitmap.Lock());
	view->SetDrawingMode(B_OP_ALPHA);
	view->SetHighColor(255, 0, 0, 128);
	view->FillRect(view->Bounds());
	bitmap.Unlock();
	// Red is 255 * 128 / 255 = 128 and the blue beneath keeps 127 parts of 255. The tolerance of 2
	// leaves room for rounding.
	expect_color(pixel(bitmap, 4, 4), 128, 0, 127, 2);
}

TEST(BitmapViews, ChildrenBelongToTheBitmapAndGoWithIt)
{
	// Static because a local class cannot use its function's ordinary locals. It outlives the
	// test, hence the reset below for repeated runs.
	static int sDeleted = 0;
	class CountedView : public BView {
	public:
		CountedView(const char* name) : BView(BRect(0, 0, 3, 3), name, B_FOLLOW_NONE, 0) {}
		~CountedView() override { sDeleted++; }
	};
	sDeleted = 0;
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 15, 15), B_RGB32, true);
	BView* first = new CountedView("first");
	BView* second = new CountedView("second");
	bitmap->AddChild(first);
	bitmap->AddChild(second);
	EXPECT_EQ(2, bitmap->CountChildren());
	EXPECT_EQ(first, bitmap->ChildAt(0));
	EXPECT_EQ(second, bitmap->ChildAt(1));
	EXPECT_EQ(NULL, bitmap->ChildAt(2));
	EXPECT_EQ(second, bitmap->FindView("second"));
	EXPECT_NE(nullptr, first->Window());
	EXPECT_TRUE(bitmap->RemoveChild(first));
	EXPECT_EQ(1, bitmap->CountChildren());
	EXPECT_EQ(nullptr, first->Window());
	// Once removed, the view belongs to the caller again, and deleting the bitmap would no longer
	// free it.
	delete first;
	EXPECT_EQ(1, sDeleted);
	delete bitmap;
	EXPECT_EQ(2, sDeleted);
}

TEST(BitmapViews, ABitmapWithoutViewsHasNoneAndCannotBeLocked)
{
	BBitmap bitmap(BRect(0, 0, 15, 15), B_RGB32);
	ASSERT_EQ(B_OK, bitmap.InitCheck());
	EXPECT_FALSE(bitmap.Lock());
	EXPECT_FALSE(bitmap.IsLocked());
	EXPECT_EQ(0, bitmap.CountChildren());
	EXPECT_EQ(nullptr, bitmap.FindView("anything"));
	// May live on the stack because this bitmap does not take it as a child and so will not delete
	// it.
	BView view(BRect(0, 0, 3, 3), "view", B_FOLLOW_NONE, 0);
	bitmap.AddChild(&view);
	EXPECT_EQ(nullptr, view.Window());
	EXPECT_EQ(B_BAD_VALUE, BBitmap(BRect(0, 0, 15, 15), B_GRAY1, true).InitCheck());
}

} // namespace
