// Pixels drawn by BView into a headless window.
#include "HeadlessFixture.h"
#include "interface/private/TestHooks.h"

#include <InterfaceDefs.h>

#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

namespace {

const rgb_color kWhite = make_color(255, 255, 255);
const rgb_color kRed = make_color(255, 0, 0);
const rgb_color kBlue = make_color(0, 0, 255);
const rgb_color kBackground = make_color(0, 0, 200);

using DrawingTest = HeadlessTest;

TEST_F(DrawingTest, FillRectCoversBothCornersInclusively)
{
	Draw([](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(10, 10, 19, 14));
	});
	EXPECT_PIXEL(10, 10, kRed);
	EXPECT_PIXEL(19, 14, kRed);
	EXPECT_PIXEL(9, 10, kWhite);
	EXPECT_PIXEL(20, 14, kWhite);
	EXPECT_PIXEL(19, 15, kWhite);
}

struct PatternCase {
	const char* name;
	const pattern* fill;
	rgb_color even; // at (x, y) with x + y even
	rgb_color odd;
};

TEST_F(DrawingTest, FillRectPaintsEachPattern)
{
	const PatternCase cases[] = {
	    {"B_SOLID_HIGH", &B_SOLID_HIGH, kRed, kRed},
	    {"B_SOLID_LOW", &B_SOLID_LOW, kBlue, kBlue},
	    {"B_MIXED_COLORS", &B_MIXED_COLORS, kRed, kBlue},
	};
	std::vector<const PatternCase*> all;
	for (const PatternCase& c : cases)
		all.push_back(&c);
	Draw([&](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->SetLowColor(kBlue);
		for (size_t i = 0; i < all.size(); i++)
			v->FillRect(BRect(0, i * 10, 7, i * 10 + 7), *all[i]->fill);
	});
	for (size_t i = 0; i < all.size(); i++) {
		SCOPED_TRACE(all[i]->name);
		int32 top = (int32)i * 10;
		EXPECT_PIXEL(0, top, all[i]->even);
		EXPECT_PIXEL(1, top, all[i]->odd);
		EXPECT_PIXEL(1, top + 1, all[i]->even);
		EXPECT_PIXEL(0, top + 1, all[i]->odd);
	}
}

TEST_F(DrawingTest, StrokeRectDrawsOnlyTheOutline)
{
	Draw([](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->StrokeRect(BRect(5, 5, 15, 12));
	});
	EXPECT_PIXEL(5, 5, kRed);
	EXPECT_PIXEL(15, 5, kRed);
	EXPECT_PIXEL(5, 12, kRed);
	EXPECT_PIXEL(15, 12, kRed);
	EXPECT_PIXEL(10, 5, kRed);
	EXPECT_PIXEL(5, 9, kRed);
	EXPECT_PIXEL(10, 9, kWhite);
	EXPECT_PIXEL(16, 12, kWhite);
}

TEST_F(DrawingTest, StrokeLineJoinsBothEndsAndMovesThePen)
{
	BPoint pen;
	Draw([&](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->StrokeLine(BPoint(2, 3), BPoint(12, 3));
		v->StrokeLine(BPoint(12, 13));
		pen = v->PenLocation();
	});
	EXPECT_PIXEL(2, 3, kRed);
	EXPECT_PIXEL(12, 3, kRed);
	EXPECT_PIXEL(12, 8, kRed);
	EXPECT_PIXEL(12, 13, kRed);
	EXPECT_PIXEL(13, 3, kWhite);
	EXPECT_EQ(BPoint(12, 13), pen);
}

TEST_F(DrawingTest, DrawingIsClippedToTheView)
{
	BView* view = new LambdaView(BRect(10, 10, 29, 29), "small", [](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(-50, -50, 100, 100));
	});
	fWindow->AddChild(view);
	Update();
	EXPECT_PIXEL(10, 10, kRed);
	EXPECT_PIXEL(29, 29, kRed);
	EXPECT_PIXEL(9, 9, kWhite);
	EXPECT_PIXEL(30, 30, kWhite);
}

// Siblings on one spot: the one below is left undrawn while an opaque one
// above covers all it would show, and drawn again once it is in sight; one
// above it with no view colour hides nothing.
TEST_F(DrawingTest, AViewCoveredByAnOpaqueSiblingAboveIsNotDrawn)
{
	int lowerDraws = 0;
	BView* lower = new LambdaView(BRect(10, 10, 29, 29), "lower", [&](BView* v, BRect) {
		lowerDraws++;
		v->SetHighColor(kRed);
		v->FillRect(v->Bounds());
	});
	BView* upper = new LambdaView(BRect(5, 5, 34, 34), "upper", [](BView*, BRect) {});
	upper->SetViewColor(kBlue);
	fWindow->AddChild(lower);
	fWindow->AddChild(upper);
	Update();
	EXPECT_EQ(0, lowerDraws);
	EXPECT_PIXEL(10, 10, kBlue);
	EXPECT_PIXEL(4, 4, kWhite);

	// A part of it in sight: it is drawn, clipped to what is seen.
	fWindow->Lock();
	upper->MoveBy(10, 0);
	fWindow->Unlock();
	Update();
	EXPECT_EQ(1, lowerDraws);
	EXPECT_PIXEL(10, 10, kRed);
	EXPECT_PIXEL(20, 10, kBlue);

	fWindow->Lock();
	upper->MoveBy(-10, 0);
	upper->SetViewColor(B_TRANSPARENT_COLOR);
	upper->Invalidate();
	fWindow->Unlock();
	Update();
	EXPECT_EQ(2, lowerDraws);
	EXPECT_PIXEL(10, 10, kRed);
}

// A 3x1 B_CMAP8 bitmap: red (42), the transparent index (255), black (0).
BBitmap* cmap_bitmap()
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 2, 0), B_CMAP8);
	uint8* bits = (uint8*)bitmap->Bits();
	bits[0] = 42;
	bits[1] = B_TRANSPARENT_MAGIC_CMAP8;
	bits[2] = 0;
	return bitmap;
}

struct BitmapModeCase {
	const char* name;
	drawing_mode mode;
	rgb_color red;         // where the source is red
	rgb_color transparent; // where it is index 255
	rgb_color black;       // where it is black
};

TEST_F(DrawingTest, CmapBitmapInEachModeOverAKnownBackground)
{
	const BitmapModeCase cases[] = {
	    {"B_OP_COPY", B_OP_COPY, kRed, kWhite, make_color(0, 0, 0)},
	    {"B_OP_OVER", B_OP_OVER, kRed, kBackground, make_color(0, 0, 0)},
	    {"B_OP_ALPHA", B_OP_ALPHA, kRed, kBackground, make_color(0, 0, 0)},
	    {"B_OP_BLEND", B_OP_BLEND, make_color(127, 0, 100), kBackground, make_color(0, 0, 100)},
	};
	BBitmap* bitmap = cmap_bitmap();
	ASSERT_EQ(B_OK, bitmap->InitCheck());
	Draw([&](BView* v, BRect) {
		int row = 0;
		for (const BitmapModeCase& c : cases) {
			v->SetHighColor(kBackground);
			v->FillRect(BRect(0, row, 10, row));
			v->SetDrawingMode(c.mode);
			v->SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
			v->DrawBitmap(bitmap, BPoint(1, row));
			v->SetDrawingMode(B_OP_COPY);
			row += 2;
		}
	});
	int row = 0;
	for (const BitmapModeCase& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_PIXEL(0, row, kBackground);
		EXPECT_PIXEL(1, row, c.red);
		EXPECT_PIXEL(2, row, c.transparent);
		EXPECT_PIXEL(3, row, c.black);
		EXPECT_PIXEL(4, row, kBackground);
		row += 2;
	}
	delete bitmap;
}

TEST_F(DrawingTest, RgbaBitmapInAlphaModeMixesByItsAlpha)
{
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 1, 0), B_RGBA32);
	uint8* bits = (uint8*)bitmap->Bits();
	// B, G, R, A: half-opaque red, then fully transparent green.
	const uint8 pixels[] = {0, 0, 255, 128, 0, 255, 0, 0};
	memcpy(bits, pixels, sizeof(pixels));
	Draw([&](BView* v, BRect) {
		v->SetHighColor(kBackground);
		v->FillRect(BRect(0, 0, 5, 1));
		v->SetDrawingMode(B_OP_ALPHA);
		v->SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
		v->DrawBitmap(bitmap, BPoint(0, 0));
		v->SetDrawingMode(B_OP_COPY);
		v->DrawBitmap(bitmap, BPoint(0, 1));
	});
	EXPECT_PIXEL(0, 0, make_color(128, 0, 100));
	EXPECT_PIXEL(1, 0, kBackground);
	EXPECT_PIXEL(0, 1, kRed);
	EXPECT_PIXEL(1, 1, make_color(0, 255, 0));
	delete bitmap;
}

TEST_F(DrawingTest, DrawBitmapScalesTheSourceRectOntoTheDestination)
{
	BBitmap* bitmap = cmap_bitmap();
	Draw([&](BView* v, BRect) { v->DrawBitmap(bitmap, BRect(0, 0, 0, 0), BRect(10, 10, 13, 13)); });
	EXPECT_PIXEL(10, 10, kRed);
	EXPECT_PIXEL(13, 13, kRed);
	EXPECT_PIXEL(14, 13, kWhite);
	delete bitmap;
}

// The pinned font: Nimbus Sans Regular from fonts-urw-base35.
bool plain_font_is_pinned()
{
	const char* path = BPrivate::font_file_path(be_plain_font);
	return path != NULL && strstr(path, "NimbusSans-Regular") != NULL;
}

TEST_F(DrawingTest, TextSitsOnThePenBaselineAndAdvancesThePen)
{
	if (!plain_font_is_pinned())
		GTEST_SKIP() << "Nimbus Sans Regular (fonts-urw-base35) is not installed";
	BPoint pen;
	float width = 0;
	Draw([&](BView* v, BRect) {
		v->SetFont(be_plain_font);
		v->SetHighColor(0, 0, 0);
		v->SetLowColor(kWhite);
		v->MovePenTo(10, 30);
		v->DrawString("HH");
		pen = v->PenLocation();
		width = v->StringWidth("HH");
	});
	EXPECT_GT(width, 8);
	EXPECT_FLOAT_EQ(10 + width, pen.x);
	EXPECT_FLOAT_EQ(30, pen.y);
	int32 lowest = -1, highest = 1000, leftmost = 1000;
	for (int32 y = 0; y < 80; y++) {
		for (int32 x = 0; x < 100; x++) {
			if (Pixel(x, y).red < 128) {
				lowest = std::max(lowest, y);
				highest = std::min(highest, y);
				leftmost = std::min(leftmost, x);
			}
		}
	}
	// Capitals stand on the baseline: their last row is the one above it.
	EXPECT_EQ(29, lowest);
	EXPECT_GE(highest, 21);
	EXPECT_LE(highest, 23);
	EXPECT_GE(leftmost, 10);
	EXPECT_LE(leftmost, 12);
}

TEST_F(DrawingTest, TextIsAntialiasedOverTheLowColour)
{
	if (!plain_font_is_pinned())
		GTEST_SKIP() << "Nimbus Sans Regular (fonts-urw-base35) is not installed";
	const rgb_color low = make_color(0, 200, 40);
	Draw(
	    [&](BView* v, BRect) {
		    v->SetFont(be_plain_font);
		    v->SetHighColor(kWhite);
		    v->SetLowColor(low);
		    v->DrawString("O", BPoint(10, 30));
	    },
	    make_color(0, 0, 0));
	// Every touched pixel lies between the low and the high colour.
	int mixed = 0;
	for (int32 y = 20; y <= 30; y++) {
		for (int32 x = 9; x <= 20; x++) {
			rgb_color c = Pixel(x, y);
			if (c.red == 0 && c.green == 0 && c.blue == 0)
				continue;
			EXPECT_GE(c.green, 200) << "at " << x << "," << y;
			EXPECT_GE(c.blue, 40) << "at " << x << "," << y;
			if (c.red > 0 && c.red < 255)
				mixed++;
		}
	}
	EXPECT_GT(mixed, 0);
}

TEST(FontTest, PlainFontIsNimbusSansAtTenPixels)
{
	if (!plain_font_is_pinned())
		GTEST_SKIP() << "Nimbus Sans Regular (fonts-urw-base35) is not installed";
	EXPECT_FLOAT_EQ(10, be_plain_font->Size());
	font_height h;
	be_plain_font->GetHeight(&h);
	EXPECT_GT(h.ascent, 7);
	EXPECT_LT(h.ascent, 11);
	EXPECT_GT(h.descent, 1);
	EXPECT_LT(h.descent, 4);
	EXPECT_GE(h.leading, 0);
	// Widths scale with the size.
	BFont big(be_plain_font);
	big.SetSize(20);
	EXPECT_NEAR(2 * be_plain_font->StringWidth("Delete"), big.StringWidth("Delete"), 0.01);
}

TEST(FontTest, MetricsOverrideAnswersTheSetValuesAndTravelsWithCopies)
{
	BFont font(be_plain_font);
	float realSpace = font.StringWidth(" ");
	float realA = font.StringWidth("A");
	BPrivate::set_font_metrics_override(&font, 9, 3, 1, 2.5f);
	BFont copy(font);
	font_height h;
	copy.GetHeight(&h);
	EXPECT_FLOAT_EQ(9, h.ascent);
	EXPECT_FLOAT_EQ(3, h.descent);
	EXPECT_FLOAT_EQ(1, h.leading);
	EXPECT_FLOAT_EQ(2.5f, copy.StringWidth(" "));
	EXPECT_FLOAT_EQ(realA + 5.0f, copy.StringWidth(" A "));
	BPrivate::set_font_metrics_override(&font, 16, 5.5f, 0);
	EXPECT_FLOAT_EQ(realSpace, font.StringWidth(" "));
	BPrivate::clear_font_metrics_override(&font);
	font.GetHeight(&h);
	EXPECT_NE(16, h.ascent);
}

TEST(ColorTest, PanelBackgroundAndTints)
{
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	EXPECT_EQ(color_text(make_color(216, 216, 216)), color_text(panel));
	// 216 * (2 - 1.147) = 184.2; 255 - 39 * 0.59 = 232.0
	EXPECT_EQ(184, tint_color(panel, B_DARKEN_1_TINT).red);
	EXPECT_EQ(232, tint_color(panel, B_LIGHTEN_1_TINT).red);
	EXPECT_EQ(216, tint_color(panel, B_NO_TINT).red);
}

TEST_F(DrawingTest, WindowIsWrittenAsAPngOfItsPixels)
{
	Draw([](BView* v, BRect) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(0, 0, 9, 9));
	});
	char path[] = "/tmp/gfx-png-XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	ASSERT_EQ(B_OK, BPrivate::write_window_png(fWindow, path));
	FILE* file = fopen(path, "rb");
	ASSERT_NE(nullptr, file);
	unsigned char header[24];
	ASSERT_EQ(24u, fread(header, 1, 24, file));
	fclose(file);
	unlink(path);
	EXPECT_EQ(0, memcmp(header, "\x89PNG\r\n\x1a\n", 8));
	// IHDR: width and height, big-endian.
	EXPECT_EQ(100u, (unsigned)(header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]));
	EXPECT_EQ(80u, (unsigned)(header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]));
}

TEST_F(DrawingTest, WritingAPngToABadPathFails)
{
	EXPECT_NE(B_OK, BPrivate::write_window_png(fWindow, "/nonexistent-dir/x.png"));
	EXPECT_EQ(B_BAD_VALUE, BPrivate::write_window_png(NULL, "/tmp/x.png"));
}

} // namespace
