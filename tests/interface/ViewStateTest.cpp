// The drawing coordinate system (origin and scale), line modes, and the
// other view members drawn for real in a headless window.
#include "HeadlessFixture.h"

#include <Region.h>

#include <functional>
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
	};
	for (const DrawCase& c : cases)
		Check(c);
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

} // namespace
