// The drawing coordinate system (origin and scale), line modes, and the
// other view members drawn for real in a headless window.
#include "HeadlessFixture.h"

#include "app/private/CursorState.h"

#include <Cursor.h>
#include <OS.h>
#include <Picture.h>
#include <Region.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kRed = make_color(255, 0, 0);
const rgb_color kBlue = make_color(0, 0, 255);

struct Expected {
	int32 x;
	int32 y;
	rgb_color color;
};

struct DrawCase {
	const char* name;
	std::function<void(BView*)> draw;
	std::vector<Expected> pixels;
};

class ViewStateTest : public HeadlessTest {
protected:
	void Check(const DrawCase& c)
	{
		SCOPED_TRACE(c.name);
		BView* view = Draw([&](BView* v, BRect) {
			v->SetHighColor(kRed);
			v->SetLowColor(kBlue);
			c.draw(v);
		});
		for (const Expected& e : c.pixels)
			EXPECT_PIXEL(e.x, e.y, e.color);
		fWindow->RemoveChild(view);
		delete view;
	}
};

TEST_F(ViewStateTest, OriginAndScalePlaceEveryDrawingCall)
{
	const DrawCase cases[] = {
	    {"origin moves a rect",
	     [](BView* v) {
		     v->SetOrigin(10, 20);
		     v->FillRect(BRect(0, 0, 4, 4));
	     },
	     {{10, 20, kRed}, {14, 24, kRed}, {9, 20, kWhite}, {15, 24, kWhite}, {0, 0, kWhite}}},
	    {"scale 2 makes each pixel four",
	     [](BView* v) {
		     v->SetScale(2);
		     v->FillRect(BRect(1, 1, 2, 2));
	     },
	     {{2, 2, kRed}, {5, 5, kRed}, {1, 1, kWhite}, {6, 6, kWhite}, {6, 2, kWhite}}},
	    {"origin moves a thin line",
	     [](BView* v) {
		     v->SetOrigin(30, 30);
		     v->StrokeLine(BPoint(0, 0), BPoint(5, 0));
	     },
	     {{30, 30, kRed}, {35, 30, kRed}, {36, 30, kWhite}, {29, 30, kWhite}}},
	    {"origin and scale on an ellipse and a polygon",
	     [](BView* v) {
		     v->SetOrigin(40, 40);
		     v->SetScale(2);
		     v->FillEllipse(BRect(0, 0, 9, 9));
		     BPoint triangle[3] = {BPoint(-10, -10), BPoint(-5, -10), BPoint(-10, -5)};
		     v->FillPolygon(triangle, 3, B_SOLID_LOW);
	     },
	     {{50, 50, kRed}, {39, 50, kWhite}, {61, 50, kWhite}, {21, 21, kBlue}, {19, 21, kWhite}}},
	    {"scale widens the pen",
	     [](BView* v) {
		     v->SetScale(3);
		     v->StrokeLine(BPoint(2, 10), BPoint(10, 10));
	     },
	     {{15, 29, kRed}, {15, 30, kRed}, {15, 31, kRed}, {15, 28, kWhite}, {15, 32, kWhite}}},
	    {"a pushed state composes with the one below and pops back",
	     [](BView* v) {
		     v->SetOrigin(10, 10);
		     v->SetScale(2);
		     v->PushState();
		     // In the coordinates the level below left: (10 + 2 * 5) at 4x.
		     v->SetOrigin(5, 5);
		     v->SetScale(2);
		     v->FillRect(BRect(0, 0, 0, 0));
		     v->PopState();
		     v->FillRect(BRect(0, 0, 0, 0), B_SOLID_LOW);
	     },
	     {{20, 20, kRed},
	      {23, 23, kRed},
	      {24, 24, kWhite},
	      {10, 10, kBlue},
	      {11, 11, kBlue},
	      {12, 12, kWhite},
	      {9, 9, kWhite}}},
	    {"the clip is placed by the origin in force when it is set",
	     [](BView* v) {
		     v->SetOrigin(10, 10);
		     BRegion clip(BRect(0, 0, 4, 4));
		     v->ConstrainClippingRegion(&clip);
		     v->SetOrigin(0, 0);
		     v->FillRect(BRect(0, 0, 50, 50));
	     },
	     {{10, 10, kRed}, {14, 14, kRed}, {9, 10, kWhite}, {15, 14, kWhite}, {0, 0, kWhite}}},
	    {"a picture clips where the origin puts it",
	     [](BView* v) {
		     v->SetOrigin(20, 20);
		     BPicture picture;
		     v->BeginPicture(&picture);
		     v->FillRect(BRect(0, 0, 4, 4));
		     v->EndPicture();
		     v->ClipToPicture(&picture, B_ORIGIN);
		     v->FillRect(BRect(-20, -20, 79, 59), B_SOLID_LOW);
	     },
	     {{20, 20, kBlue}, {24, 24, kBlue}, {25, 24, kWhite}, {19, 20, kWhite}}},
	};
	for (const DrawCase& c : cases)
		Check(c);
}

TEST_F(ViewStateTest, PicturesKeepOriginScaleAndLineMode)
{
	Check({"recorded, then drawn in a plain state",
	       [](BView* v) {
		       BPicture picture;
		       v->BeginPicture(&picture);
		       v->SetOrigin(10, 10);
		       v->SetScale(2);
		       v->FillRect(BRect(0, 0, 1, 1));
		       v->SetScale(1);
		       v->SetPenSize(5);
		       v->SetLineMode(B_SQUARE_CAP, B_MITER_JOIN);
		       v->StrokeLine(BPoint(20, 40), BPoint(30, 40));
		       v->EndPicture();
		       v->SetOrigin(0, 0);
		       v->SetLineMode(B_BUTT_CAP, B_MITER_JOIN);
		       v->SetPenSize(1);
		       v->DrawPicture(&picture, B_ORIGIN);
	       },
	       {{10, 10, kRed},
	        {13, 13, kRed},
	        {14, 14, kWhite},
	        {9, 10, kWhite},
	        // The square cap reaches two pixels past the line's ends.
	        {28, 50, kRed},
	        {42, 50, kRed},
	        {43, 50, kWhite}}});
}

TEST_F(ViewStateTest, ScaledTextIsDrawnLargerFromTheScaledBaseline)
{
	BRect ink[2];
	for (int scaled = 0; scaled < 2; scaled++) {
		BView* view = Draw([&](BView* v, BRect) {
			v->SetHighColor(0, 0, 0);
			v->SetScale(scaled ? 2 : 1);
			v->DrawString("H", BPoint(5, scaled ? 30 : 60));
		});
		bool any = false;
		for (int32 y = 0; y < 80; y++) {
			for (int32 x = 0; x < 100; x++) {
				if (Pixel(x, y).red == 255)
					continue;
				BRect dot(x, y, x, y);
				ink[scaled] = any ? ink[scaled] | dot : dot;
				any = true;
			}
		}
		ASSERT_TRUE(any);
		fWindow->RemoveChild(view);
		delete view;
	}
	// Both on the window's row 60 (2 x 30), the scaled letter twice as tall
	// and wide.
	EXPECT_EQ(ink[0].bottom, ink[1].bottom);
	EXPECT_NEAR(2 * (ink[0].Height() + 1), ink[1].Height() + 1, 2);
	EXPECT_NEAR(2 * (ink[0].Width() + 1), ink[1].Width() + 1, 2);
	EXPECT_NEAR(10, ink[1].left, 2);
}

TEST_F(ViewStateTest, OriginAndScaleAreStateLevelsAndLeaveConversionsAlone)
{
	BPoint screenBefore, screenAfter;
	BRect boundsAfter;
	BPoint pushedOrigin, poppedOrigin;
	float pushedScale = 0, poppedScale = 0;
	BRegion clip;
	Draw([&](BView* v, BRect) {
		screenBefore = v->ConvertToScreen(BPoint(3, 4));
		v->SetOrigin(BPoint(10, 10));
		v->SetScale(2);
		v->SetScale(0); // ignored
		screenAfter = v->ConvertToScreen(BPoint(3, 4));
		boundsAfter = v->Bounds();
		BRegion constraint(BRect(0, 0, 4, 4));
		v->ConstrainClippingRegion(&constraint);
		v->GetClippingRegion(&clip);
		v->PushState();
		pushedOrigin = v->Origin();
		pushedScale = v->Scale();
		v->PopState();
		poppedOrigin = v->Origin();
		poppedScale = v->Scale();
	});
	EXPECT_EQ(screenBefore, screenAfter);
	EXPECT_EQ(BRect(0, 0, 99, 79), boundsAfter);
	EXPECT_EQ(BPoint(0, 0), pushedOrigin);
	EXPECT_EQ(1.0f, pushedScale);
	EXPECT_EQ(BPoint(10, 10), poppedOrigin);
	EXPECT_EQ(2.0f, poppedScale);
	// The clip answered in the coordinates it was given in.
	EXPECT_EQ(BRect(0, 0, 4, 4), clip.Frame());
}

// A horizontal stroke from (10, 10) to (20, 10), five pixels wide: its ends.
TEST_F(ViewStateTest, EachCapEndsAWideStroke)
{
	struct CapCase {
		const char* name;
		cap_mode cap;
		std::vector<Expected> pixels;
	};
	const CapCase cases[] = {
	    {"butt",
	     B_BUTT_CAP,
	     {{10, 10, kRed},
	      {9, 10, kWhite},
	      {20, 10, kRed},
	      {21, 10, kWhite},
	      {10, 8, kRed},
	      {10, 12, kRed},
	      {10, 13, kWhite},
	      {10, 7, kWhite}}},
	    {"square",
	     B_SQUARE_CAP,
	     {{8, 10, kRed},
	      {7, 10, kWhite},
	      {22, 10, kRed},
	      {23, 10, kWhite},
	      {8, 8, kRed},
	      {22, 12, kRed}}},
	    {"round",
	     B_ROUND_CAP,
	     {{8, 10, kRed},
	      {7, 10, kWhite},
	      {22, 10, kRed},
	      {23, 10, kWhite},
	      {8, 8, kWhite},
	      {9, 8, kRed},
	      {22, 12, kWhite}}},
	};
	for (const CapCase& c : cases) {
		Check({c.name,
		       [&](BView* v) {
			       v->SetPenSize(5);
			       v->SetLineMode(c.cap, B_MITER_JOIN);
			       v->StrokeLine(BPoint(10, 10), BPoint(20, 10));
		       },
		       c.pixels});
	}
}

// An open polygon turning down at (30, 30), five pixels wide: the outer
// corner, which only the joint covers.
TEST_F(ViewStateTest, EachJoinTurnsAWideStroke)
{
	struct JoinCase {
		const char* name;
		join_mode join;
		float miterLimit;
		std::vector<Expected> pixels;
	};
	const JoinCase cases[] = {
	    {"miter",
	     B_MITER_JOIN,
	     B_DEFAULT_MITER_LIMIT,
	     {{32, 28, kRed}, {30, 28, kRed}, {33, 28, kWhite}, {32, 27, kWhite}}},
	    {"miter past its limit bevels",
	     B_MITER_JOIN,
	     1.2f,
	     {{32, 28, kWhite}, {30, 28, kRed}, {31, 29, kRed}}},
	    {"bevel",
	     B_BEVEL_JOIN,
	     B_DEFAULT_MITER_LIMIT,
	     {{32, 28, kWhite}, {31, 28, kWhite}, {30, 28, kRed}, {31, 29, kRed}}},
	    {"round",
	     B_ROUND_JOIN,
	     B_DEFAULT_MITER_LIMIT,
	     {{32, 28, kWhite}, {31, 28, kRed}, {30, 28, kRed}}},
	    {"butt",
	     B_BUTT_JOIN,
	     B_DEFAULT_MITER_LIMIT,
	     {{30, 28, kWhite}, {30, 29, kWhite}, {29, 29, kRed}, {31, 30, kRed}}},
	    {"square",
	     B_SQUARE_JOIN,
	     B_DEFAULT_MITER_LIMIT,
	     {{32, 28, kRed}, {30, 28, kRed}, {33, 28, kWhite}}},
	};
	for (const JoinCase& c : cases) {
		Check({c.name,
		       [&](BView* v) {
			       v->SetPenSize(5);
			       v->SetLineMode(B_BUTT_CAP, c.join, c.miterLimit);
			       BPoint points[3] = {BPoint(10, 30), BPoint(30, 30), BPoint(30, 50)};
			       v->StrokePolygon(points, 3, false);
		       },
		       c.pixels});
	}
}

TEST_F(ViewStateTest, LineModeIsStateAndWideRectsHaveMiteredCorners)
{
	cap_mode cap = B_ROUND_CAP;
	join_mode join = B_ROUND_JOIN;
	float limit = 0;
	Draw([&](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->SetPenSize(3);
		// The platform's defaults: butt caps, mitered joints.
		v->StrokeRect(BRect(10, 10, 30, 30));
		v->PushState();
		v->SetLineMode(B_ROUND_CAP, B_BEVEL_JOIN, 3);
		v->PopState();
		cap = v->LineCapMode();
		join = v->LineJoinMode();
		limit = v->LineMiterLimit();
	});
	EXPECT_EQ(B_BUTT_CAP, cap);
	EXPECT_EQ(B_MITER_JOIN, join);
	EXPECT_EQ(B_DEFAULT_MITER_LIMIT, limit);
	EXPECT_PIXEL(9, 9, kRed);
	EXPECT_PIXEL(31, 31, kRed);
	EXPECT_PIXEL(8, 8, kWhite);
	EXPECT_PIXEL(11, 11, kRed);
	EXPECT_PIXEL(12, 12, kWhite);
}

TEST_F(ViewStateTest, CopyBitsMovesAndScalesTheViewsPixels)
{
	const DrawCase cases[] = {
	    {"moved",
	     [](BView* v) {
		     v->FillRect(BRect(10, 10, 19, 19));
		     v->CopyBits(BRect(10, 10, 19, 19), BRect(40, 10, 49, 19));
	     },
	     {{40, 10, kRed}, {49, 19, kRed}, {50, 10, kWhite}, {39, 10, kWhite}, {10, 10, kRed}}},
	    {"scaled up",
	     [](BView* v) {
		     v->FillRect(BRect(10, 10, 11, 11));
		     v->FillRect(BRect(12, 10, 13, 11), B_SOLID_LOW);
		     v->CopyBits(BRect(10, 10, 13, 11), BRect(40, 40, 47, 43));
	     },
	     {{40, 40, kRed},
	      {43, 43, kRed},
	      {44, 40, kBlue},
	      {47, 43, kBlue},
	      {48, 40, kWhite},
	      {40, 44, kWhite}}},
	    {"scaled down",
	     [](BView* v) {
		     v->FillRect(BRect(10, 10, 13, 13));
		     v->CopyBits(BRect(10, 10, 13, 13), BRect(40, 40, 41, 41));
	     },
	     {{40, 40, kRed}, {41, 41, kRed}, {42, 40, kWhite}, {40, 42, kWhite}}},
	    {"overlapping copies what was there",
	     [](BView* v) {
		     v->FillRect(BRect(10, 10, 19, 10));
		     v->CopyBits(BRect(10, 10, 19, 10), BRect(15, 10, 24, 10));
	     },
	     {{24, 10, kRed}, {25, 10, kWhite}}},
	    {"clipped by the view's clip",
	     [](BView* v) {
		     v->FillRect(BRect(10, 10, 19, 19));
		     BRegion clip(BRect(0, 0, 44, 79));
		     v->ConstrainClippingRegion(&clip);
		     v->CopyBits(BRect(10, 10, 19, 19), BRect(40, 10, 49, 19));
	     },
	     {{44, 10, kRed}, {45, 10, kWhite}}},
	    {"a source outside the view copies nothing",
	     [](BView* v) {
		     v->FillRect(BRect(90, 0, 99, 9));
		     v->CopyBits(BRect(95, 0, 104, 9), BRect(10, 10, 19, 19));
	     },
	     {{10, 10, kRed}, {14, 19, kRed}, {15, 10, kWhite}}},
	    {"placed by the origin",
	     [](BView* v) {
		     v->SetOrigin(5, 0);
		     v->FillRect(BRect(5, 10, 14, 19));
		     v->CopyBits(BRect(5, 10, 14, 19), BRect(35, 10, 44, 19));
	     },
	     {{40, 10, kRed}, {49, 19, kRed}, {50, 10, kWhite}}},
	};
	for (const DrawCase& c : cases)
		Check(c);
}

// A 2 x 2 bitmap, red on the diagonal and blue off it.
BBitmap* checker()
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 1, 1), B_RGB32);
	uint8* bits = (uint8*)bitmap->Bits();
	for (int32 y = 0; y < 2; y++) {
		for (int32 x = 0; x < 2; x++) {
			uint8* px = bits + y * bitmap->BytesPerRow() + x * 4;
			bool red = x == y;
			px[0] = red ? 0 : 255; // blue
			px[1] = 0;
			px[2] = red ? 255 : 0;
			px[3] = 255;
		}
	}
	return bitmap;
}

TEST_F(ViewStateTest, ViewBitmapIsPlacedTiledAndFollowsAsAsked)
{
	struct BitmapCase {
		const char* name;
		std::function<void(BView*, const BBitmap*)> set;
		std::vector<Expected> pixels;
	};
	const uint32 topLeft = B_FOLLOW_TOP | B_FOLLOW_LEFT;
	const BitmapCase cases[] = {
	    {"once at the origin",
	     [&](BView* v, const BBitmap* b) { v->SetViewBitmap(b, topLeft, 0); },
	     {{0, 0, kRed}, {1, 0, kBlue}, {1, 1, kRed}, {2, 0, kWhite}, {0, 2, kWhite}}},
	    {"tiled by default",
	     [&](BView* v, const BBitmap* b) { v->SetViewBitmap(b); },
	     {{2, 0, kRed}, {3, 0, kBlue}, {98, 78, kRed}, {99, 78, kBlue}}},
	    {"tiled across only",
	     [&](BView* v, const BBitmap* b) { v->SetViewBitmap(b, topLeft, B_TILE_BITMAP_X); },
	     {{2, 0, kRed}, {99, 1, kRed}, {0, 2, kWhite}}},
	    {"scaled onto a rectangle",
	     [&](BView* v, const BBitmap* b) {
		     v->SetViewBitmap(b, b->Bounds(), BRect(10, 10, 13, 13), topLeft, 0);
	     },
	     {{10, 10, kRed},
	      {11, 11, kRed},
	      {12, 10, kBlue},
	      {13, 13, kRed},
	      {14, 10, kWhite},
	      {9, 10, kWhite}}},
	    {"following the right side as the view narrows",
	     [&](BView* v, const BBitmap* b) {
		     v->SetViewBitmap(b, b->Bounds(), BRect(90, 0, 91, 1), B_FOLLOW_RIGHT | B_FOLLOW_TOP,
		                      0);
		     v->ResizeBy(-20, 0);
	     },
	     {{70, 0, kRed}, {71, 0, kBlue}, {72, 0, kWhite}, {69, 0, kWhite}}},
	    {"under what the view draws",
	     [&](BView* v, const BBitmap* b) { v->SetViewBitmap(b); },
	     {{20, 20, make_color(0, 255, 0)}, {19, 20, kBlue}}},
	    {"cleared again",
	     [&](BView* v, const BBitmap* b) {
		     v->SetViewBitmap(b);
		     v->ClearViewBitmap();
	     },
	     {{0, 0, kWhite}, {1, 0, kWhite}}},
	};
	for (const BitmapCase& c : cases) {
		SCOPED_TRACE(c.name);
		BBitmap* bitmap = checker();
		bool content = strcmp(c.name, "under what the view draws") == 0;
		BView* view = new LambdaView(fWindow->Bounds(), "bitmap", [&](BView* v, BRect) {
			if (content) {
				v->SetHighColor(0, 255, 0);
				v->FillRect(BRect(20, 20, 29, 29));
			}
		});
		fWindow->AddChild(view);
		c.set(view, bitmap);
		// The view keeps its own copy.
		delete bitmap;
		Update();
		for (const Expected& e : c.pixels)
			EXPECT_PIXEL(e.x, e.y, e.color);
		fWindow->RemoveChild(view);
		delete view;
	}
}

// Polls until the condition holds or a generous deadline passes.
bool wait_for(const std::function<bool()>& condition)
{
	bigtime_t end = system_time() + 20000000;
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(5000);
	}
	return true;
}

TEST_F(ViewStateTest, RectTrackingInvertsAnOutlineThatFollowsThePointerAndGoesAway)
{
	for (uint32 style : {(uint32)B_TRACK_WHOLE_RECT, (uint32)B_TRACK_RECT_CORNER}) {
		SCOPED_TRACE(style == B_TRACK_WHOLE_RECT ? "whole rect" : "rect corner");
		BWindow* window = new BWindow(BRect(100, 100, 199, 179), "tracking", B_TITLED_WINDOW, 0);
		BView* view = new BView(window->Bounds(), "tracker", B_FOLLOW_ALL, B_WILL_DRAW);
		view->SetViewColor(255, 255, 255);
		window->AddChild(view);
		window->Show();
		auto pixel = [&](int32 x, int32 y) {
			rgb_color c = {0, 0, 0, 0};
			EXPECT_EQ(B_OK, BPrivate::window_pixel(window, x, y, &c));
			return color_text(c);
		};
		const std::string black = color_text(make_color(0, 0, 0));
		const std::string white = color_text(kWhite);
		ASSERT_EQ(B_OK, BPrivate::update_window_now(window));
		ASSERT_TRUE(window->Lock());
		// The pointer's place when tracking starts, as the display last told.
		BPrivate::set_pointer_state(window, BPoint(20, 20), 0);
		view->BeginRectTracking(BRect(10, 10, 30, 20), style);
		window->Unlock();
		EXPECT_EQ(black, pixel(10, 10));
		EXPECT_EQ(black, pixel(30, 20));
		EXPECT_EQ(black, pixel(10, 15));
		EXPECT_EQ(white, pixel(20, 15));

		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(window, BPoint(40, 50), 0));
		if (style == B_TRACK_WHOLE_RECT) {
			// Moved with the pointer by (20, 30): now (30, 40)-(50, 50).
			EXPECT_TRUE(wait_for([&] { return pixel(50, 50) == black; }));
			EXPECT_EQ(black, pixel(30, 40));
			EXPECT_EQ(white, pixel(10, 10));
		} else {
			// The corner follows the pointer: (10, 10)-(40, 50).
			EXPECT_TRUE(wait_for([&] { return pixel(40, 50) == black; }));
			EXPECT_EQ(black, pixel(10, 10));
			EXPECT_EQ(black, pixel(10, 45));
			EXPECT_EQ(white, pixel(30, 20));
		}
		ASSERT_TRUE(window->Lock());
		view->EndRectTracking();
		window->Unlock();
		for (int32 x : {10, 30, 40, 50})
			EXPECT_EQ(white, pixel(x, 50)) << x;
		EXPECT_EQ(white, pixel(10, 10));
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
}

TEST_F(ViewStateTest, ViewCursorIsShownWhileThePointerIsOverTheViewOrItsChildren)
{
	uint8 data[68] = {16, 1, 2, 3};
	for (int i = 4; i < 68; i++)
		data[i] = uint8(i * 7);
	BCursor cursor(data);
	// The application's own cursor, which comes back past the view.
	uint8 own[68] = {16, 1, 0, 0};
	for (int i = 4; i < 68; i++)
		own[i] = uint8(i * 3);
	BPrivate::set_cursor(own);
	BWindow* window = new BWindow(BRect(100, 100, 199, 179), "cursors", B_TITLED_WINDOW, 0);
	BView* owner = new BView(BRect(0, 0, 49, 79), "owner", B_FOLLOW_NONE, 0);
	BView* child = new BView(BRect(10, 10, 29, 29), "child", B_FOLLOW_NONE, 0);
	BView* plain = new BView(BRect(50, 0, 99, 79), "plain", B_FOLLOW_NONE, 0);
	owner->AddChild(child);
	window->AddChild(owner);
	window->AddChild(plain);
	owner->SetViewCursor(&cursor);
	window->Show();
	auto showing = [](const uint8* expected) {
		BPrivate::CursorState state = BPrivate::current_cursor();
		if (expected == NULL)
			return state.isDefault;
		return !state.isDefault && memcmp(state.data, expected, sizeof(state.data)) == 0;
	};
	struct Step {
		const char* name;
		BPoint where;
		const uint8* cursor;
	};
	const Step steps[] = {
	    {"over the view", BPoint(5, 5), data},
	    {"over its child", BPoint(15, 15), data},
	    {"over a view without one", BPoint(70, 10), own},
	    {"back over the view", BPoint(40, 70), data},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.name);
		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(window, step.where, 0));
		EXPECT_TRUE(wait_for([&] { return showing(step.cursor); }));
	}
	// Taken away while the pointer is over it: the application's at once.
	ASSERT_TRUE(window->Lock());
	owner->SetViewCursor(NULL);
	EXPECT_TRUE(showing(own));
	window->Quit();
	BPrivate::set_cursor(NULL);
}

TEST_F(ViewStateTest, IsPrintingIsFalseAndForcedAliasingDrawsTextInWholePixels)
{
	std::set<std::string> smooth, forced;
	for (bool force : {false, true}) {
		BView* view = Draw([&](BView* v, BRect) {
			EXPECT_FALSE(v->IsPrinting());
			v->ForceFontAliasing(force);
			v->SetHighColor(0, 0, 0);
			v->SetLowColor(255, 255, 255);
			v->DrawString("Oslo", BPoint(10, 30));
		});
		for (int32 y = 10; y < 40; y++) {
			for (int32 x = 5; x < 60; x++)
				(force ? forced : smooth).insert(color_text(Pixel(x, y)));
		}
		fWindow->RemoveChild(view);
		delete view;
	}
	EXPECT_GT(smooth.size(), 2u);
	EXPECT_EQ((std::set<std::string>{"(0,0,0)", "(255,255,255)"}), forced);
}

} // namespace
