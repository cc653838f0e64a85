// The drawing pieces of BView on a headless window: polygons, arcs, Bezier
// curves, shapes, regions, clipping and pictures, compared pixel for pixel
// with what plainer calls draw.
#include "HeadlessFixture.h"
#include "interface/private/TestHooks.h"

#include <DataIO.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Picture.h>
#include <Polygon.h>
#include <Region.h>
#include <Shape.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kRed = make_color(255, 0, 0);
const rgb_color kBlue = make_color(0, 0, 255);
const rgb_color kBlack = make_color(0, 0, 0);

typedef std::function<void(BView*)> Drawing;

// Every pixel of a fresh 100x80 headless window after one drawing.
std::vector<uint32> render(const Drawing& drawing)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 79), "render", B_TITLED_WINDOW, 0);
	window->Lock();
	BView* view = new LambdaView(window->Bounds(), "canvas", [&](BView* v, BRect) { drawing(v); });
	window->AddChild(view);
	std::vector<uint32> pixels;
	if (BPrivate::update_window_now(window) == B_OK) {
		for (int32 y = 0; y < 80; y++) {
			for (int32 x = 0; x < 100; x++) {
				rgb_color c = {0, 0, 0, 0};
				BPrivate::window_pixel(window, x, y, &c);
				pixels.push_back((uint32(c.red) << 16) | (uint32(c.green) << 8) | c.blue);
			}
		}
	}
	window->Quit();
	return pixels;
}

bool lit(const std::vector<uint32>& pixels, int32 x, int32 y)
{
	return pixels[y * 100 + x] != 0xffffff;
}

int32 count_lit(const std::vector<uint32>& pixels)
{
	int32 n = 0;
	for (uint32 p : pixels)
		n += p != 0xffffff;
	return n;
}

// Where two pictures differ, for the failure message.
std::string first_difference(const std::vector<uint32>& a, const std::vector<uint32>& b)
{
	if (a.size() != b.size())
		return "sizes differ";
	for (size_t i = 0; i < a.size(); i++) {
		if (a[i] != b[i]) {
			char text[80];
			snprintf(text, sizeof(text), "first at (%d,%d): %06x vs %06x", int(i % 100),
			         int(i / 100), a[i], b[i]);
			return text;
		}
	}
	return "";
}

#define EXPECT_SAME_PICTURE(a, b) EXPECT_EQ("", first_difference((a), (b)))

struct SameAsCase {
	const char* name;
	Drawing drawing;
	Drawing reference;
};

class DrawnLikeTest : public ::testing::TestWithParam<SameAsCase> {};

TEST_P(DrawnLikeTest, CoversTheSamePixels)
{
	const SameAsCase& c = GetParam();
	std::vector<uint32> drawn = render(c.drawing), reference = render(c.reference);
	ASSERT_FALSE(drawn.empty());
	EXPECT_GT(count_lit(reference), 0);
	EXPECT_SAME_PICTURE(reference, drawn);
}

// The calls R5 programs draw curves and shapes with take a pattern: drawn
// with B_MIXED_COLORS, each pixel a solid drawing covers is the high colour
// where the pattern's bit is set and the low colour elsewhere, and nothing
// else is touched.
struct PatternCase {
	const char* name;
	std::function<void(BView*, pattern)> drawing;
};

class PatternedTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternedTest, PaintsThePatternOverWhatTheSolidDrawingCovers)
{
	const PatternCase& c = GetParam();
	auto draw = [&](pattern p) {
		return render([&](BView* v) {
			v->SetHighColor(kRed);
			v->SetLowColor(kBlue);
			c.drawing(v, p);
		});
	};
	std::vector<uint32> solid = draw(B_SOLID_HIGH), mixed = draw(B_MIXED_COLORS);
	ASSERT_EQ(solid.size(), mixed.size());
	ASSERT_GT(count_lit(solid), 0);
	int32 wrong = 0;
	std::string first;
	for (int32 y = 0; y < 80; y++) {
		for (int32 x = 0; x < 100; x++) {
			uint32 want = 0xffffff;
			if (lit(solid, x, y))
				want = (B_MIXED_COLORS.data[y % 8] & (0x80 >> (x % 8))) != 0 ? 0xff0000 : 0x0000ff;
			if (mixed[y * 100 + x] != want && wrong++ == 0)
				first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
		}
	}
	EXPECT_EQ(0, wrong) << "first at " << first;
}

BShape* triangle_shape()
{
	static BShape shape;
	if (shape.Bounds().IsValid())
		return &shape;
	shape.MoveTo(BPoint(10, 10));
	shape.LineTo(BPoint(60, 15));
	shape.LineTo(BPoint(30, 60));
	shape.Close();
	return &shape;
}

BPoint* curve_points()
{
	static BPoint points[4] = {BPoint(10, 70), BPoint(20, 5), BPoint(70, 5), BPoint(90, 70)};
	return points;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PatternedTest,
    ::testing::Values(
        PatternCase{"FillArc",
                    [](BView* v, pattern p) { v->FillArc(BRect(10, 10, 80, 70), 30, 200, p); }},
        PatternCase{"StrokeArc",
                    [](BView* v, pattern p) {
	                    v->SetPenSize(3);
	                    v->StrokeArc(BPoint(50, 40), 35, 25, 0, 270, p);
                    }},
        PatternCase{"FillEllipse",
                    [](BView* v, pattern p) { v->FillEllipse(BPoint(50, 40), 35, 25, p); }},
        PatternCase{"StrokeEllipse",
                    [](BView* v, pattern p) {
	                    v->SetPenSize(2);
	                    v->StrokeEllipse(BRect(10, 10, 80, 70), p);
                    }},
        PatternCase{"FillRoundRect",
                    [](BView* v, pattern p) { v->FillRoundRect(BRect(5, 5, 90, 70), 12, 8, p); }},
        PatternCase{"FillTriangle",
                    [](BView* v, pattern p) {
	                    v->FillTriangle(BPoint(10, 10), BPoint(90, 20), BPoint(40, 70), p);
                    }},
        PatternCase{"StrokeBezier",
                    [](BView* v, pattern p) {
	                    v->SetPenSize(2);
	                    v->StrokeBezier(curve_points(), p);
                    }},
        PatternCase{"FillBezier", [](BView* v, pattern p) { v->FillBezier(curve_points(), p); }},
        PatternCase{"StrokeShape",
                    [](BView* v, pattern p) { v->StrokeShape(triangle_shape(), p); }},
        PatternCase{"FillShape", [](BView* v, pattern p) { v->FillShape(triangle_shape(), p); }}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

const BPoint kSquare[4] = {BPoint(10, 10), BPoint(40, 10), BPoint(40, 30), BPoint(10, 30)};

void red_blue(BView* v)
{
	v->SetHighColor(kRed);
	v->SetLowColor(kBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, DrawnLikeTest,
    ::testing::Values(
        SameAsCase{"FillPolygonOfARectangleIsFillRect",
                   [](BView* v) {
	                   red_blue(v);
	                   v->FillPolygon(kSquare, 4, B_MIXED_COLORS);
                   },
                   [](BView* v) {
	                   red_blue(v);
	                   v->FillRect(BRect(10, 10, 40, 30), B_MIXED_COLORS);
                   }},
        SameAsCase{"StrokePolygonOfARectangleIsStrokeRect",
                   [](BView* v) {
	                   BPolygon polygon(kSquare, 4);
	                   v->StrokePolygon(&polygon);
                   },
                   [](BView* v) { v->StrokeRect(BRect(10, 10, 40, 30)); }},
        SameAsCase{"OpenPolygonLeavesTheClosingSide",
                   [](BView* v) { v->StrokePolygon(kSquare, 4, false); },
                   [](BView* v) {
	                   v->StrokeLine(kSquare[0], kSquare[1]);
	                   v->StrokeLine(kSquare[2]);
	                   v->StrokeLine(kSquare[3]);
                   }},
        SameAsCase{
            "StraightBezierIsALine",
            [](BView* v) {
	            BPoint curve[4] = {BPoint(5, 5), BPoint(25, 25), BPoint(45, 45), BPoint(65, 65)};
	            v->StrokeBezier(curve);
            },
            [](BView* v) { v->StrokeLine(BPoint(5, 5), BPoint(65, 65)); }},
        SameAsCase{"FullFillArcIsFillEllipse",
                   [](BView* v) { v->FillArc(BRect(10, 10, 50, 40), 0, 360, B_SOLID_HIGH); },
                   [](BView* v) { v->FillEllipse(BRect(10, 10, 50, 40)); }},
        SameAsCase{"ArcByCentreIsArcByRectangle",
                   [](BView* v) { v->StrokeArc(BPoint(30, 30), 20, 10, 45, 200); },
                   [](BView* v) { v->StrokeArc(BRect(10, 20, 50, 40), 45, 200); }},
        SameAsCase{"NegativeArcRunsClockwise",
                   [](BView* v) { v->FillArc(BRect(10, 10, 50, 50), 90, -90); },
                   [](BView* v) { v->FillArc(BRect(10, 10, 50, 50), 0, 90); }},
        SameAsCase{"FillShapeOfARectangleIsFillRect",
                   [](BView* v) {
	                   BShape shape;
	                   shape.MoveTo(kSquare[0]);
	                   shape.LineTo(kSquare[1]);
	                   shape.LineTo(kSquare[2]);
	                   shape.LineTo(kSquare[3]);
	                   shape.Close();
	                   red_blue(v);
	                   v->FillShape(&shape, B_MIXED_COLORS);
                   },
                   [](BView* v) {
	                   red_blue(v);
	                   v->FillRect(BRect(10, 10, 40, 30), B_MIXED_COLORS);
                   }},
        SameAsCase{"StrokeShapeOfTwoFiguresIsTheirLines",
                   [](BView* v) {
	                   BShape shape;
	                   shape.MoveTo(BPoint(5, 5));
	                   shape.LineTo(BPoint(50, 5));
	                   shape.MoveTo(BPoint(5, 20));
	                   shape.LineTo(BPoint(50, 40));
	                   v->StrokeShape(&shape);
                   },
                   [](BView* v) {
	                   v->StrokeLine(BPoint(5, 5), BPoint(50, 5));
	                   v->StrokeLine(BPoint(5, 20), BPoint(50, 40));
                   }},
        SameAsCase{"FillRegionIsItsRectangles",
                   [](BView* v) {
	                   BRegion region(BRect(5, 5, 30, 30));
	                   region.Exclude(BRect(10, 10, 20, 20));
	                   v->FillRegion(&region);
                   },
                   [](BView* v) {
	                   v->FillRect(BRect(5, 5, 30, 9));
	                   v->FillRect(BRect(5, 10, 9, 20));
	                   v->FillRect(BRect(21, 10, 30, 20));
	                   v->FillRect(BRect(5, 21, 30, 30));
                   }},
        SameAsCase{"ClippingRegionKeepsAHoleUnpainted",
                   [](BView* v) {
	                   BRegion region(BRect(0, 0, 60, 60));
	                   region.Exclude(BRect(10, 10, 20, 20));
	                   v->ConstrainClippingRegion(&region);
	                   v->FillRect(BRect(5, 5, 70, 30));
                   },
                   [](BView* v) {
	                   v->FillRect(BRect(5, 5, 60, 9));
	                   v->FillRect(BRect(5, 10, 9, 20));
	                   v->FillRect(BRect(21, 10, 60, 20));
	                   v->FillRect(BRect(5, 21, 60, 30));
                   }},
        SameAsCase{"PushedStateClipsWithEveryLevel",
                   [](BView* v) {
	                   BRegion outer(BRect(0, 0, 30, 99));
	                   v->ConstrainClippingRegion(&outer);
	                   v->PushState();
	                   BRegion inner(BRect(20, 0, 99, 99));
	                   v->ConstrainClippingRegion(&inner);
	                   v->FillRect(BRect(0, 0, 99, 10));
	                   v->PopState();
	                   v->FillRect(BRect(0, 20, 99, 30));
	                   v->ConstrainClippingRegion(NULL);
	                   v->FillRect(BRect(0, 40, 99, 50));
                   },
                   [](BView* v) {
	                   v->FillRect(BRect(20, 0, 30, 10));
	                   v->FillRect(BRect(0, 20, 30, 30));
	                   v->FillRect(BRect(0, 40, 99, 50));
                   }},
        SameAsCase{"AWidePenMakesALineABand",
                   [](BView* v) {
	                   v->SetPenSize(3);
	                   v->StrokeLine(BPoint(10, 20), BPoint(40, 20));
	                   v->StrokeLine(BPoint(60, 10), BPoint(60, 50), B_MIXED_COLORS);
                   },
                   [](BView* v) {
	                   v->FillRect(BRect(10, 19, 40, 21));
	                   v->FillRect(BRect(59, 10, 61, 50), B_MIXED_COLORS);
                   }},
        SameAsCase{"APenOfOneIsTheThinPen",
                   [](BView* v) {
	                   v->SetPenSize(1);
	                   v->StrokeEllipse(BRect(5, 5, 45, 35));
	                   v->StrokeRoundRect(BRect(50, 5, 95, 40), 6, 6);
                   },
                   [](BView* v) {
	                   v->StrokeEllipse(BRect(5, 5, 45, 35));
	                   v->StrokeRoundRect(BRect(50, 5, 95, 40), 6, 6);
                   }},
        SameAsCase{"ClipToPictureKeepsWhatThePictureDraws",
                   [](BView* v) {
	                   BPicture picture;
	                   v->BeginPicture(&picture);
	                   v->SetHighColor(255, 255, 255);
	                   v->FillEllipse(BRect(0, 0, 30, 20));
	                   v->EndPicture();
	                   v->ClipToPicture(&picture, BPoint(10, 10));
	                   v->SetHighColor(kRed);
	                   v->FillRect(BRect(0, 0, 99, 79));
                   },
                   [](BView* v) {
	                   v->SetHighColor(kRed);
	                   v->FillEllipse(BRect(10, 10, 40, 30));
                   }},
        SameAsCase{"ClipToInversePictureKeepsTheRest",
                   [](BView* v) {
	                   BPicture picture;
	                   v->BeginPicture(&picture);
	                   v->FillRect(BRect(0, 0, 9, 9));
	                   v->EndPicture();
	                   BRegion band(BRect(0, 0, 99, 19));
	                   v->ConstrainClippingRegion(&band);
	                   v->ClipToInversePicture(&picture, BPoint(20, 5));
	                   v->FillRect(BRect(0, 0, 99, 79));
                   },
                   [](BView* v) {
	                   v->FillRect(BRect(0, 0, 99, 4));
	                   v->FillRect(BRect(0, 5, 19, 14));
	                   v->FillRect(BRect(30, 5, 99, 14));
	                   v->FillRect(BRect(0, 15, 99, 19));
                   }},
        SameAsCase{"PictureDrawsWhatWasRecordedAtItsOrigin",
                   [](BView* v) {
	                   BPicture picture;
	                   v->BeginPicture(&picture);
	                   v->SetHighColor(kRed);
	                   v->FillEllipse(BRect(0, 0, 20, 10));
	                   v->StrokeLine(BPoint(0, 15), BPoint(30, 15));
	                   v->FillTriangle(BPoint(0, 20), BPoint(10, 30), BPoint(0, 30));
	                   v->EndPicture();
	                   v->SetHighColor(kBlue);
	                   v->DrawPicture(&picture, BPoint(40, 30));
	                   // The picture's colour went with it.
	                   v->FillRect(BRect(0, 0, 3, 3));
                   },
                   [](BView* v) {
	                   v->SetHighColor(kRed);
	                   v->FillEllipse(BRect(40, 30, 60, 40));
	                   v->StrokeLine(BPoint(40, 45), BPoint(70, 45));
	                   v->FillTriangle(BPoint(40, 50), BPoint(50, 60), BPoint(40, 60));
	                   v->SetHighColor(kBlue);
	                   v->FillRect(BRect(0, 0, 3, 3));
                   }}),
    [](const ::testing::TestParamInfo<SameAsCase>& info) { return info.param.name; });

using DrawingPiecesTest = HeadlessTest;

TEST_F(DrawingPiecesTest, FilledPolygonCoversItsOutline)
{
	const BPoint triangle[3] = {BPoint(5, 5), BPoint(60, 20), BPoint(20, 70)};
	std::vector<uint32> stroked = render([&](BView* v) { v->StrokePolygon(triangle, 3); });
	std::vector<uint32> filled = render([&](BView* v) { v->FillPolygon(triangle, 3); });
	for (int32 y = 0; y < 80; y++) {
		for (int32 x = 0; x < 100; x++) {
			if (lit(stroked, x, y)) {
				ASSERT_TRUE(lit(filled, x, y)) << "(" << x << "," << y << ")";
			}
		}
	}
	EXPECT_TRUE(lit(filled, 25, 30));
	EXPECT_FALSE(lit(filled, 50, 50));
	EXPECT_GT(count_lit(filled), count_lit(stroked) * 3);
}

TEST_F(DrawingPiecesTest, EachPixelOfAFigureIsPaintedOnce)
{
	// Inverting twice would give the background back at the joints.
	std::vector<uint32> pixels = render([](BView* v) {
		v->SetDrawingMode(B_OP_INVERT);
		v->StrokePolygon(kSquare, 4);
		BShape shape;
		shape.MoveTo(BPoint(50, 50));
		shape.LineTo(BPoint(90, 50));
		shape.LineTo(BPoint(70, 70));
		shape.Close();
		v->FillShape(&shape);
	});
	for (const BPoint& corner : kSquare)
		EXPECT_EQ(0x000000u, pixels[int(corner.y) * 100 + int(corner.x)]);
	EXPECT_EQ(0x000000u, pixels[50 * 100 + 50]);
	EXPECT_EQ(0x000000u, pixels[55 * 100 + 70]);
}

TEST_F(DrawingPiecesTest, ShapeFiguresFillByTheEvenOddRule)
{
	std::vector<uint32> pixels = render([](BView* v) {
		BShape shape;
		shape.MoveTo(BPoint(10, 10));
		shape.LineTo(BPoint(60, 10));
		shape.LineTo(BPoint(60, 60));
		shape.LineTo(BPoint(10, 60));
		shape.Close();
		shape.MoveTo(BPoint(25, 25));
		shape.LineTo(BPoint(45, 25));
		shape.LineTo(BPoint(45, 45));
		shape.LineTo(BPoint(25, 45));
		shape.Close();
		v->FillShape(&shape);
	});
	EXPECT_TRUE(lit(pixels, 15, 15));
	EXPECT_TRUE(lit(pixels, 25, 35)); // the inner outline
	EXPECT_FALSE(lit(pixels, 35, 35));
	EXPECT_FALSE(lit(pixels, 61, 35));
}

TEST_F(DrawingPiecesTest, ArcsStayWithinTheirAngles)
{
	// A quarter from 0 to 90 degrees is the upper right one: y grows down.
	std::vector<uint32> filled = render([](BView* v) { v->FillArc(BRect(10, 10, 50, 50), 0, 90); });
	EXPECT_TRUE(lit(filled, 40, 20));
	EXPECT_FALSE(lit(filled, 20, 20));
	EXPECT_FALSE(lit(filled, 40, 40));
	EXPECT_FALSE(lit(filled, 20, 40));
	std::vector<uint32> stroked =
	    render([](BView* v) { v->StrokeArc(BRect(10, 10, 50, 50), 180, 90); });
	EXPECT_TRUE(lit(stroked, 10, 30));
	EXPECT_TRUE(lit(stroked, 30, 50));
	EXPECT_FALSE(lit(stroked, 30, 10));
	EXPECT_FALSE(lit(stroked, 50, 30));
	EXPECT_EQ(0, count_lit(render([](BView* v) { v->StrokeArc(BRect(10, 10, 50, 50), 0, 0); })));
}

TEST_F(DrawingPiecesTest, CustomPatternsRepeatFromTheViewOrigin)
{
	const pattern stripes = {{0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0}};
	BView* view = new LambdaView(BRect(3, 0, 99, 79), "shifted", [&](BView* v, BRect) {
		red_blue(v);
		v->FillPolygon(kSquare, 4, stripes);
		v->FillArc(BRect(10, 40, 40, 70), 0, 360, B_SOLID_LOW);
	});
	fWindow->AddChild(view);
	Update();
	// Columns 0-3 of each eight from the view's left edge are high.
	EXPECT_PIXEL(3 + 16, 15, kRed);
	EXPECT_PIXEL(3 + 19, 15, kRed);
	EXPECT_PIXEL(3 + 20, 15, kBlue);
	EXPECT_PIXEL(3 + 23, 15, kBlue);
	EXPECT_PIXEL(3 + 25, 55, kBlue);
}

TEST_F(DrawingPiecesTest, CoordinatesFarOutsideAreHarmless)
{
	std::vector<uint32> pixels = render([](BView* v) {
		const BPoint far[3] = {BPoint(-1e9f, -1e9f), BPoint(1e9f, 5), BPoint(5, 1e12f)};
		v->FillPolygon(far, 3);
		v->StrokePolygon(far, 3);
		BPoint curve[4] = {BPoint(0, 0), BPoint(1e30f, 0), BPoint(0, 1e30f), BPoint(50, 50)};
		v->StrokeBezier(curve);
		v->FillArc(BRect(-1e8f, -1e8f, 1e8f, 1e8f), 10, 20);
	});
	EXPECT_FALSE(pixels.empty());
}

TEST_F(DrawingPiecesTest, GetClippingRegionAnswersTheConstraintWithinTheView)
{
	BRegion clip, unconstrained, detached;
	Draw([&](BView* v, BRect) {
		v->GetClippingRegion(&unconstrained);
		BRegion region(BRect(-10, -10, 20, 20));
		region.Include(BRect(50, 50, 200, 200));
		v->ConstrainClippingRegion(&region);
		v->GetClippingRegion(&clip);
	});
	EXPECT_EQ(BRect(0, 0, 99, 79), unconstrained.Frame());
	EXPECT_EQ(2, clip.CountRects());
	EXPECT_EQ(BRect(0, 0, 20, 20), clip.RectAt(0));
	EXPECT_EQ(BRect(50, 50, 99, 79), clip.RectAt(1));
	BView loose(BRect(0, 0, 10, 10), "loose", 0, 0);
	loose.GetClippingRegion(&detached);
	EXPECT_EQ(0, detached.CountRects());
}

// #pragma mark - BPicture

// A sample of every kind of instruction a picture keeps.
void draw_sample(BView* v)
{
	v->SetHighColor(kRed);
	v->SetLowColor(kBlue);
	v->FillRoundRect(BRect(2, 2, 30, 20), 5, 5, B_MIXED_COLORS);
	v->StrokeArc(BRect(5, 25, 40, 45), 30, 250);
	BPoint curve[4] = {BPoint(0, 50), BPoint(20, 30), BPoint(40, 70), BPoint(60, 50)};
	v->FillBezier(curve);
	BShape shape;
	shape.MoveTo(BPoint(45, 5));
	BPoint control[3] = {BPoint(60, 0), BPoint(70, 20), BPoint(55, 25)};
	shape.BezierTo(control);
	shape.Close();
	v->StrokeShape(&shape);
	BRegion region(BRect(0, 0, 99, 99));
	region.Exclude(BRect(70, 0, 75, 99));
	v->ConstrainClippingRegion(&region);
	v->FillRect(BRect(60, 30, 90, 35));
	v->DrawString("Be", BPoint(70, 60));
}

BPicture* record_sample(BView* v)
{
	BPicture* picture = new BPicture;
	v->BeginPicture(picture);
	draw_sample(v);
	v->EndPicture();
	return picture;
}

TEST_F(DrawingPiecesTest, RecordingDrawsNothingAndReplayDrawsItAll)
{
	BPicture* recorded = NULL;
	std::vector<uint32> whileRecording = render([&](BView* v) {
		delete recorded;
		recorded = record_sample(v);
	});
	EXPECT_EQ(0, count_lit(whileRecording));
	ASSERT_NE(nullptr, recorded);
	std::vector<uint32> replayed = render([&](BView* v) { v->DrawPicture(recorded, B_ORIGIN); });
	std::vector<uint32> direct = render([&](BView* v) {
		BPicture* again = record_sample(v);
		delete again;
		// The same calls without a picture around them.
		draw_sample(v);
	});
	EXPECT_GT(count_lit(direct), 500);
	EXPECT_SAME_PICTURE(direct, replayed);

	// Flattened and read back, archived and instantiated: the same picture.
	BMallocIO io;
	ASSERT_EQ(B_OK, recorded->Flatten(&io));
	io.Seek(0, SEEK_SET);
	BPicture unflattened;
	ASSERT_EQ(B_OK, unflattened.Unflatten(&io));
	EXPECT_SAME_PICTURE(direct, render([&](BView* v) { v->DrawPicture(&unflattened, B_ORIGIN); }));
	BMessage archive;
	ASSERT_EQ(B_OK, recorded->Archive(&archive));
	BPicture* instantiated = dynamic_cast<BPicture*>(BPicture::Instantiate(&archive));
	ASSERT_NE(nullptr, instantiated);
	EXPECT_SAME_PICTURE(direct, render([&](BView* v) { v->DrawPicture(instantiated); }));
	BPicture copy(*recorded);
	EXPECT_SAME_PICTURE(direct, render([&](BView* v) { v->DrawPicture(&copy, B_ORIGIN); }));
	delete instantiated;
	delete recorded;
}

TEST_F(DrawingPiecesTest, PicturesNestAndAppend)
{
	std::vector<uint32> nested = render([](BView* v) {
		BPicture outer, inner;
		v->BeginPicture(&outer);
		v->FillRect(BRect(0, 0, 4, 4));
		v->BeginPicture(&inner);
		v->FillRect(BRect(10, 0, 14, 4));
		EXPECT_EQ(&inner, v->EndPicture());
		v->DrawPicture(&inner, BPoint(0, 10));
		EXPECT_EQ(&outer, v->EndPicture());
		v->AppendToPicture(&outer);
		v->FillRect(BRect(20, 0, 24, 4));
		v->EndPicture();
		EXPECT_EQ(nullptr, v->EndPicture());
		v->DrawPicture(&outer, BPoint(50, 50));
	});
	EXPECT_TRUE(lit(nested, 50, 50));
	EXPECT_TRUE(lit(nested, 60, 60));
	EXPECT_TRUE(lit(nested, 70, 50));
	EXPECT_FALSE(lit(nested, 60, 50));
	EXPECT_EQ(75, count_lit(nested));
}

TEST(PictureData, DamagedFlattenedPicturesAreRefused)
{
	BPicture picture;
	struct Case {
		const char* name;
		std::vector<uint8> bytes;
	};
	const Case cases[] = {
	    {"Empty", {}},
	    {"WrongMagic", {'P', 'I', 'C', 'X', 1, 0, 0, 0, 0, 0, 0, 0}},
	    {"WrongVersion", {'P', 'I', 'C', 'T', 9, 0, 0, 0, 0, 0, 0, 0}},
	    {"CountPastTheEnd", {'P', 'I', 'C', 'T', 1, 0, 0, 0, 1, 0, 0, 0}},
	    {"UnknownInstruction", {'P', 'I', 'C', 'T', 1, 0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 0}},
	    {"NumbersThatLie", {'P', 'I', 'C', 'T', 1, 0, 0, 0, 1, 0, 0,    0,    1,    0,
	                        0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BMemoryIO io(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(B_BAD_DATA, picture.Unflatten(&io));
	}
	std::vector<uint8> empty = {'P', 'I', 'C', 'T', 1, 0, 0, 0, 0, 0, 0, 0};
	BMemoryIO io(empty.data(), empty.size());
	EXPECT_EQ(B_OK, picture.Unflatten(&io));
}

// #pragma mark - BShape and BPolygon

class Recorder : public BShapeIterator {
public:
	std::string log;
	status_t IterateMoveTo(BPoint* p) override
	{
		log += "M" + text(*p);
		return B_OK;
	}
	status_t IterateLineTo(int32 count, BPoint* points) override
	{
		log += "L" + std::to_string(count);
		for (int32 i = 0; i < count; i++)
			log += text(points[i]);
		return B_OK;
	}
	status_t IterateBezierTo(int32 count, BPoint* points) override
	{
		log += "B" + std::to_string(count);
		for (int32 i = 0; i < count * 3; i++)
			log += text(points[i]);
		return B_OK;
	}
	status_t IterateClose() override
	{
		log += "Z";
		return B_OK;
	}

private:
	static std::string text(BPoint p)
	{
		return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
	}
};

TEST(ShapeTest, IteratesItsOperationsWithRunsOfLinesJoined)
{
	BShape shape;
	shape.MoveTo(BPoint(1, 1));
	shape.MoveTo(BPoint(2, 2));
	shape.LineTo(BPoint(3, 3));
	shape.LineTo(BPoint(4, 4));
	BPoint control[3] = {BPoint(5, 5), BPoint(6, 6), BPoint(7, 7)};
	shape.BezierTo(control);
	shape.Close();
	shape.Close();
	Recorder recorder;
	EXPECT_EQ(B_OK, recorder.Iterate(&shape));
	EXPECT_EQ("M(2,2)L2(3,3)(4,4)B1(5,5)(6,6)(7,7)Z", recorder.log);
	EXPECT_EQ(BRect(2, 2, 7, 7), shape.Bounds());
	EXPECT_EQ(B_BAD_VALUE, recorder.Iterate(NULL));

	BMessage archive;
	ASSERT_EQ(B_OK, shape.Archive(&archive));
	BShape* copy = dynamic_cast<BShape*>(BShape::Instantiate(&archive));
	ASSERT_NE(nullptr, copy);
	Recorder again;
	again.Iterate(copy);
	EXPECT_EQ(recorder.log, again.log);
	BShape both(shape);
	both.AddShape(copy);
	Recorder twice;
	twice.Iterate(&both);
	EXPECT_EQ(recorder.log + recorder.log, twice.log);
	delete copy;
	shape.Clear();
	EXPECT_FALSE(shape.Bounds().IsValid());
}

TEST(ShapeTest, AnArchiveWhoseOperationsOutrunItsPointsMakesAnEmptyShape)
{
	BMessage archive;
	archive.AddString("class", "BShape");
	archive.AddInt32("ops", (2 << 24) | 5);
	archive.AddPoint("pts", BPoint(1, 1));
	BShape shape(&archive);
	Recorder recorder;
	recorder.Iterate(&shape);
	EXPECT_EQ("", recorder.log);
	EXPECT_EQ(nullptr, BShape::Instantiate(NULL));
}

TEST(PolygonTest, FrameFollowsItsPointsAndMapTo)
{
	BPolygon polygon;
	EXPECT_FALSE(polygon.Frame().IsValid());
	polygon.AddPoints(kSquare, 4);
	EXPECT_EQ(4, polygon.CountPoints());
	EXPECT_EQ(BRect(10, 10, 40, 30), polygon.Frame());
	polygon.MapTo(BRect(10, 10, 40, 30), BRect(0, 0, 60, 10));
	EXPECT_EQ(BRect(0, 0, 60, 10), polygon.Frame());
	BPolygon copy(&polygon);
	polygon.AddPoints(NULL, 3);
	polygon.AddPoints(kSquare, -1);
	EXPECT_EQ(4, polygon.CountPoints());
	BPoint far(100, 100);
	polygon.AddPoints(&far, 1);
	EXPECT_EQ(BRect(0, 0, 100, 100), polygon.Frame());
	EXPECT_EQ(BRect(0, 0, 60, 10), copy.Frame());
	copy = polygon;
	EXPECT_EQ(5, copy.CountPoints());
}

} // namespace

// #pragma mark - BPicture::Play

namespace play {

std::string sLog;

void move_pen(void*, BPoint p)
{
	sLog += "pen(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ") ";
}
void stroke_line(void*, BPoint a, BPoint b)
{
	sLog += "line(" + std::to_string(int(a.x)) + "," + std::to_string(int(b.y)) + ") ";
}
void fill_rect(void*, BRect r)
{
	sLog += "fill(" + std::to_string(int(r.left)) + "," + std::to_string(int(r.bottom)) + ") ";
}
void fill_ellipse(void*, BPoint centre, BPoint radii)
{
	sLog += "ellipse(" + std::to_string(int(centre.x)) + "," + std::to_string(int(radii.y)) + ") ";
}
void fill_polygon(void*, int32 count, BPoint* points, bool closed)
{
	sLog += "polygon(" + std::to_string(count) + "," + std::to_string(int(points[2].x)) + "," +
	        (closed ? "closed" : "open") + ") ";
}
void draw_string(void*, char* text, float, float)
{
	sLog += std::string("string(") + text + ") ";
}
void fore_color(void*, rgb_color c)
{
	sLog += "fore(" + std::to_string(c.red) + ") ";
}
void stipple(void*, pattern p)
{
	sLog += "pattern(" + std::to_string(p.data[0]) + ") ";
}
void push(void*)
{
	sLog += "push ";
}
void pop(void*)
{
	sLog += "pop ";
}

} // namespace play

TEST(PicturePlay, CallsTheTablesEntriesInOrder)
{
	BWindow* window = new BWindow(BRect(0, 0, 99, 79), "play", B_TITLED_WINDOW, 0);
	window->Lock();
	BView* view = new BView(window->Bounds(), "view", 0, 0);
	window->AddChild(view);
	BPicture picture;
	view->BeginPicture(&picture);
	view->PushState();
	view->SetHighColor(200, 0, 0);
	view->StrokeLine(BPoint(1, 2), BPoint(3, 4));
	view->FillRect(BRect(5, 6, 7, 8), B_MIXED_COLORS);
	view->FillEllipse(BRect(10, 10, 30, 20), B_MIXED_COLORS);
	view->FillTriangle(BPoint(0, 0), BPoint(5, 0), BPoint(9, 5));
	view->DrawString("Be", BPoint(40, 50));
	view->PopState();
	view->EndPicture();
	window->Quit();

	void* table[48] = {};
	table[1] = (void*)play::move_pen;
	table[2] = (void*)play::stroke_line;
	table[4] = (void*)play::fill_rect;
	table[12] = (void*)play::fill_ellipse;
	table[14] = (void*)play::fill_polygon;
	table[17] = (void*)play::draw_string;
	table[22] = (void*)play::push;
	table[23] = (void*)play::pop;
	table[29] = (void*)play::move_pen;
	table[33] = (void*)play::fore_color;
	table[35] = (void*)play::stipple;
	play::sLog.clear();
	EXPECT_EQ(B_OK, picture.Play(table, 48, NULL));
	EXPECT_EQ("push fore(200) line(1,4) pattern(170) fill(5,8) ellipse(20,5) pattern(255) "
	          "polygon(3,9,closed) pen(40,50) string(Be) pop ",
	          play::sLog);
	// A shorter table: the entries past it are not called.
	play::sLog.clear();
	EXPECT_EQ(B_OK, picture.Play(table, 5, NULL));
	EXPECT_EQ("line(1,4) fill(5,8) ", play::sLog);
	EXPECT_EQ(B_BAD_VALUE, picture.Play(NULL, 5, NULL));
}

TEST(FlatFigures, AFlatTriangleIsTheLineAlongIt)
{
	std::vector<uint32> flat = render([](BView* v) {
		v->FillTriangle(BPoint(10, 20), BPoint(40, 20), BPoint(25, 20));
		v->FillTriangle(BPoint(NAN, 5), BPoint(40, 5), BPoint(25, 9));
	});
	std::vector<uint32> line =
	    render([](BView* v) { v->StrokeLine(BPoint(10, 20), BPoint(40, 20)); });
	EXPECT_SAME_PICTURE(line, flat);
}

TEST(WidePen, WideOutlinesCoverTheThinOnesAndMore)
{
	struct Case {
		const char* name;
		std::function<void(BView*)> draw;
	} cases[] = {
	    {"Rect", [](BView* v) { v->StrokeRect(BRect(10, 10, 60, 50)); }},
	    {"Ellipse", [](BView* v) { v->StrokeEllipse(BRect(10, 10, 60, 50)); }},
	    {"Arc", [](BView* v) { v->StrokeArc(BRect(10, 10, 60, 50), 20, 200); }},
	    {"RoundRect", [](BView* v) { v->StrokeRoundRect(BRect(10, 10, 60, 50), 8, 8); }},
	    {"Triangle",
	     [](BView* v) { v->StrokeTriangle(BPoint(10, 50), BPoint(35, 10), BPoint(60, 50)); }},
	    {"Bezier",
	     [](BView* v) {
		     BPoint curve[4] = {BPoint(10, 50), BPoint(20, 0), BPoint(50, 70), BPoint(60, 10)};
		     v->StrokeBezier(curve);
	     }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<uint32> thin = render(c.draw);
		std::vector<uint32> wide = render([&](BView* v) {
			v->SetPenSize(4);
			c.draw(v);
		});
		int32 missing = 0;
		for (int32 y = 0; y < 80; y++) {
			for (int32 x = 0; x < 100; x++)
				missing += lit(thin, x, y) && !lit(wide, x, y);
		}
		EXPECT_EQ(0, missing);
		EXPECT_GT(count_lit(wide), count_lit(thin) * 3);
		EXPECT_LT(count_lit(wide), count_lit(thin) * 6);
	}
}

TEST(PictureFile, APictureIsDrawnFromItsPlaceInAFile)
{
	BPicture* picture = NULL;
	render([&](BView* v) {
		picture = new BPicture;
		v->BeginPicture(picture);
		v->SetHighColor(kBlue);
		v->FillArc(BRect(0, 0, 30, 30), 45, 270);
		v->EndPicture();
	});
	ASSERT_NE(nullptr, picture);
	char path[] = "/tmp/kesto-picture-XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	BMallocIO flat;
	ASSERT_EQ(B_OK, picture->Flatten(&flat));
	ASSERT_EQ(7, write(fd, "garbage", 7));
	ASSERT_EQ((ssize_t)flat.BufferLength(), write(fd, flat.Buffer(), flat.BufferLength()));
	close(fd);
	std::vector<uint32> direct = render([&](BView* v) { v->DrawPicture(picture, BPoint(20, 10)); });
	EXPECT_SAME_PICTURE(direct, render([&](BView* v) { v->DrawPicture(path, 7, BPoint(20, 10)); }));
	// At the wrong place, or from no file, nothing is drawn.
	EXPECT_EQ(0, count_lit(render([&](BView* v) { v->DrawPicture(path, 3, BPoint(20, 10)); })));
	EXPECT_EQ(0, count_lit(render(
	                 [&](BView* v) { v->DrawPicture("/nonexistent/picture", 0, BPoint(0, 0)); })));
	unlink(path);
	delete picture;
}
