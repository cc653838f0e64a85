// The list rows: their metrics for a table of fonts, and how they draw
// themselves into a view, checked by pixels on the headless display.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <Bitmap.h>
#include <Font.h>
#include <Window.h>

#include "Colors.h"
#include "RowProbeView.h"
#include "UiTestEnvironment.h"
#include "interface/private/TestHooks.h"
#include "interface/private/WindowPrivate.h"
#include "xHeaderListItem.h"
#include "xListItem.h"

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new UiTestEnvironment("application/x-vnd.kesto-test-rows"));

const int32 kDesktop = 'strk';
const int32 kDeskbar = 'sdes';

// A colour no row paints by itself, so that the view colour shows.
const rgb_color kProbeColor = {250, 240, 200, 255};

// Colour-map indexes for the test icon: an opaque colour and the transparent one.
const uint8 kIconIndex = 42;
const uint8 kTransparentIndex = 255;
const int32 kTransparentColumn = 5;

BBitmap* make_icon(uint8 index = kIconIndex)
{
	BBitmap* icon = new BBitmap(BRect(0, 0, 15, 15), B_CMAP8);
	uint8* bits = static_cast<uint8*>(icon->Bits());
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++)
			bits[y * icon->BytesPerRow() + x] = x == kTransparentColumn ? kTransparentIndex : index;
	}
	return icon;
}

rgb_color cmap_color(uint8 index)
{
	return system_colors()->color_list[index];
}

// ---------------------------------------------------------------------------
// Metrics

struct MetricsCase {
	float ascent;
	float descent;
	float leading;
	float rowHeight;
	int32 rowBaseline;
	int32 iconOffset;
	float headerHeight;
	int32 headerBaseline;
};

std::ostream& operator<<(std::ostream& out, const MetricsCase& c)
{
	return out << "ascent " << c.ascent << ", descent " << c.descent << ", leading " << c.leading;
}

class RowMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(RowMetricsTest, UpdateSetsHeightsAndOffsetsFromTheFont)
{
	const MetricsCase& c = GetParam();
	BFont font;
	BPrivate::set_font_metrics_override(&font, c.ascent, c.descent, c.leading);

	BBitmap* icon = make_icon();
	xListItem row("Clock", icon, 1, kDesktop);
	delete icon;
	row.Update(NULL, &font);
	EXPECT_FLOAT_EQ(row.Height(), c.rowHeight);
	EXPECT_EQ(row.fBaselineOffset, c.rowBaseline);
	EXPECT_EQ(row.fIconOffset, c.iconOffset);

	xHeaderListItem header("Desktop", kFirstGreen);
	header.Update(NULL, &font);
	EXPECT_FLOAT_EQ(header.Height(), c.headerHeight);
	EXPECT_EQ(header.fBaselineOffset, c.headerBaseline);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RowMetricsTest,
                         ::testing::Values(
                             // The 20-pixel floor; the header counts the leading and adds 2.
                             MetricsCase{9, 3, 1, 20, 5, 2, 15, 3},
                             // 21.5 rounds up to 22; half a pixel of descent rounds up too.
                             MetricsCase{16, 5.5f, 0, 22, 8, 3, 24, 6},
                             // (21 - 16) / 2 = 2.5 is truncated to 2.
                             MetricsCase{16, 5, 0, 21, 7, 2, 23, 5},
                             // Text taller than the icon sets the height itself.
                             MetricsCase{20, 6, 2, 26, 8, 5, 30, 6},
                             // 16.7f + 3.3f is a hair above 20 in double precision (20 in float).
                             MetricsCase{16.7f, 3.3f, 0, 21, 6, 2, 23, 4},
                             // No floor for the header: a tiny font gives a thin bar.
                             MetricsCase{4, 1, 0, 20, 3, 2, 7, 1}));

TEST(RowTest, ConstructorKeepsIdAndTargetAndCopiesTheText)
{
	char* text = strdup("Meter");
	BBitmap* icon = make_icon();
	xListItem desktopRow(text, icon, 7, kDesktop);
	xListItem deskbarRow(text, icon, 7, kDeskbar);
	free(text);
	delete icon;

	EXPECT_STREQ(desktopRow.fText, "Meter");
	EXPECT_EQ(desktopRow.fId, 7);
	EXPECT_EQ(desktopRow.fTarget, kDesktop);
	// The same id on the other shelf is another row.
	EXPECT_EQ(deskbarRow.fId, 7);
	EXPECT_EQ(deskbarRow.fTarget, kDeskbar);
	ASSERT_NE(desktopRow.fBitmap, nullptr);
	EXPECT_NE(desktopRow.fBitmap, deskbarRow.fBitmap);
	EXPECT_TRUE(desktopRow.IsEnabled());
	EXPECT_EQ(desktopRow.OutlineLevel(), 0u);
	EXPECT_TRUE(desktopRow.IsExpanded());
}

TEST(RowTest, HeaderRowIsDisabledFromConstruction)
{
	xHeaderListItem header("Deskbar", kSecondGreen);
	EXPECT_FALSE(header.IsEnabled());
	EXPECT_STREQ(header.fText, "Deskbar");
	EXPECT_TRUE(same_color(header.fColor, kSecondGreen));
}

// ---------------------------------------------------------------------------
// Drawing

class RowDrawingTest : public ::testing::Test {
protected:
	static constexpr int32 kWidth = 640;
	static constexpr int32 kHeight = 200;

	void SetUp() override
	{
		fWindow = new BWindow(BRect(0, 0, kWidth - 1, kHeight - 1), "rows", B_TITLED_WINDOW,
		                      B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		fProbe = new RowProbeView(fWindow->Bounds());
		fProbe->SetViewColor(kProbeColor);
		fWindow->AddChild(fProbe);
	}

	void TearDown() override
	{
		fWindow->Lock();
		fWindow->Quit();
	}

	// Sizes the row with the probe's font, as the list would, and places it
	// with its top left corner at (left, top).
	BRect Place(BListItem* row, float left, float top, float right = kWidth - 20)
	{
		fWindow->Lock();
		BFont font;
		fProbe->GetFont(&font);
		row->Update(fProbe, &font);
		// As a list view frames its rows: Height() is the frame's height.
		BRect frame(left, top, right, top + row->Height());
		fProbe->AddRow(row, frame);
		fWindow->Unlock();
		return frame;
	}

	void SetProbeFontSize(float size)
	{
		fWindow->Lock();
		fProbe->SetFontSize(size);
		fWindow->Unlock();
	}

	void Render() { ASSERT_EQ(BPrivate::update_window_now(fWindow), B_OK); }

	rgb_color Pixel(int32 x, int32 y) { return pixel_at(fWindow, x, y); }

	// The smallest rectangle around the pixels inside area that are not the
	// background colour; invalid when there are none.
	BRect Ink(BRect area, rgb_color background)
	{
		BRect ink(1e9, 1e9, -1e9, -1e9);
		for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
			for (int32 x = (int32)area.left; x <= (int32)area.right; x++) {
				if (same_color(Pixel(x, y), background))
					continue;
				ink.left = std::min(ink.left, (float)x);
				ink.right = std::max(ink.right, (float)x);
				ink.top = std::min(ink.top, (float)y);
				ink.bottom = std::max(ink.bottom, (float)y);
			}
		}
		return ink;
	}

	// The darkest and the brightest pixel inside area, by their sum of components.
	void Extremes(BRect area, rgb_color* darkest, rgb_color* brightest)
	{
		int low = 1000, high = -1;
		for (int32 y = (int32)area.top; y <= (int32)area.bottom; y++) {
			for (int32 x = (int32)area.left; x <= (int32)area.right; x++) {
				rgb_color c = Pixel(x, y);
				int sum = c.red + c.green + c.blue;
				if (sum < low) {
					low = sum;
					*darkest = c;
				}
				if (sum > high) {
					high = sum;
					*brightest = c;
				}
			}
		}
	}

	BWindow* fWindow = nullptr;
	RowProbeView* fProbe = nullptr;
};

TEST_F(RowDrawingTest, ReplicantRowDrawsIconAtLeftPlusFourAndTextAtLeftPlusTwentyEight)
{
	BBitmap* icon = make_icon();
	xListItem row("Hello", icon, 3, kDesktop);
	delete icon;
	BRect frame = Place(&row, 30, 40);
	Render();

	int32 iconLeft = (int32)frame.left + 4;
	int32 iconTop = (int32)frame.top + row.fIconOffset;
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			rgb_color expected = x == kTransparentColumn ? kProbeColor : cmap_color(kIconIndex);
			ASSERT_TRUE(same_color(Pixel(iconLeft + x, iconTop + y), expected))
			    << "icon pixel " << x << ", " << y << " is "
			    << describe(Pixel(iconLeft + x, iconTop + y));
		}
		// Nothing of the icon left or right of its 16 columns.
		EXPECT_TRUE(same_color(Pixel(iconLeft - 1, iconTop + y), kProbeColor));
		EXPECT_TRUE(same_color(Pixel(iconLeft + 16, iconTop + y), kProbeColor));
	}
	if (row.fIconOffset > 0) {
		EXPECT_TRUE(same_color(Pixel(iconLeft + 1, iconTop - 1), kProbeColor));
	}

	// The text: its ink starts at left + 28 (a glyph's side bearing aside)
	// and sits on the baseline fBaselineOffset above the bottom.
	BRect textArea(frame.left + 20, frame.top, frame.right, frame.bottom);
	BRect ink = Ink(textArea, kProbeColor);
	ASSERT_TRUE(ink.IsValid()) << "no text drawn";
	EXPECT_GE(ink.left, frame.left + 28);
	EXPECT_LE(ink.left, frame.left + 30);
	float baseline = frame.bottom - row.fBaselineOffset;
	EXPECT_GE(ink.bottom, baseline - 1);
	EXPECT_LE(ink.bottom, baseline);
}

struct BackgroundCase {
	const char* name;
	bool selected;
	bool useHighlight;
};

class RowBackgroundTest : public RowDrawingTest,
                          public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(RowBackgroundTest, FillsTheWholeFrameWithTheBackgroundOfItsState)
{
	BBitmap* icon = make_icon();
	xListItem row("Note", icon, 2, kDeskbar);
	delete icon;
	if (GetParam().selected)
		row.Select();
	BRect frame = Place(&row, 12, 30);
	Render();

	rgb_color expected = GetParam().useHighlight ? kHighlight : kProbeColor;
	const BPoint corners[] = {frame.LeftTop(),
	                          frame.RightTop(),
	                          frame.LeftBottom(),
	                          frame.RightBottom(),
	                          BPoint(frame.left + 24, frame.top + 1),
	                          BPoint(frame.left + 2, frame.bottom - 1)};
	for (BPoint p : corners) {
		EXPECT_TRUE(same_color(Pixel((int32)p.x, (int32)p.y), expected))
		    << "at " << p.x << ", " << p.y << ": " << describe(Pixel((int32)p.x, (int32)p.y));
	}
	// The transparent icon column shows the same background.
	EXPECT_TRUE(same_color(
	    Pixel((int32)frame.left + 4 + kTransparentColumn, (int32)frame.top + row.fIconOffset + 3),
	    expected));
	// Nothing outside the frame.
	EXPECT_TRUE(same_color(Pixel((int32)frame.left + 5, (int32)frame.top - 1), kProbeColor));
	EXPECT_TRUE(same_color(Pixel((int32)frame.left + 5, (int32)frame.bottom + 1), kProbeColor));
}

INSTANTIATE_TEST_SUITE_P(States, RowBackgroundTest,
                         ::testing::Values(BackgroundCase{"Selected", true, true},
                                           BackgroundCase{"Unselected", false, false}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
	                         return info.param.name;
                         });

struct TextColorCase {
	const char* name;
	bool enabled;
	rgb_color color;
};

class RowTextColorTest : public RowDrawingTest,
                         public ::testing::WithParamInterface<TextColorCase> {};

TEST_P(RowTextColorTest, DrawsTheTextInTheColourOfItsState)
{
	// A large size, so that the strokes of the text cover whole pixels.
	SetProbeFontSize(28);
	BBitmap* icon = make_icon();
	xListItem row("HIH", icon, 4, kDesktop);
	delete icon;
	row.SetEnabled(GetParam().enabled);
	BRect frame = Place(&row, 10, 10);
	Render();

	rgb_color darkest = {}, brightest = {};
	Extremes(BRect(frame.left + 28, frame.top, frame.left + 120, frame.bottom), &darkest,
	         &brightest);
	EXPECT_TRUE(near_color(darkest, GetParam().color, 6)) << describe(darkest);
}

INSTANTIATE_TEST_SUITE_P(States, RowTextColorTest,
                         ::testing::Values(TextColorCase{"Enabled", true, kBlack},
                                           TextColorCase{"Disabled", false, kMedGrey}),
                         [](const ::testing::TestParamInfo<TextColorCase>& info) {
	                         return info.param.name;
                         });

TEST_F(RowDrawingTest, HeaderRowFillsItsBarAndDrawsItsTitleInWhiteAtLeftPlusFour)
{
	SetProbeFontSize(20);
	// A title without descenders, so that its ink ends on the baseline.
	xHeaderListItem header("Deskbar", kFirstGreen);
	BRect frame = Place(&header, 16, 20);
	Render();

	for (BPoint p : {frame.LeftTop(), frame.RightTop(), frame.LeftBottom(), frame.RightBottom(),
	                 BPoint(frame.left + 3, frame.top + 5)}) {
		EXPECT_TRUE(same_color(Pixel((int32)p.x, (int32)p.y), kFirstGreen))
		    << "at " << p.x << ", " << p.y << ": " << describe(Pixel((int32)p.x, (int32)p.y));
	}
	BRect ink = Ink(frame, kFirstGreen);
	ASSERT_TRUE(ink.IsValid()) << "no title drawn";
	EXPECT_GE(ink.left, frame.left + 4);
	EXPECT_LE(ink.left, frame.left + 6);
	float baseline = frame.bottom - header.fBaselineOffset;
	EXPECT_GE(ink.bottom, baseline - 1);
	EXPECT_LE(ink.bottom, baseline);

	rgb_color darkest = {}, brightest = {};
	Extremes(frame, &darkest, &brightest);
	EXPECT_TRUE(near_color(brightest, kWhite, 6)) << describe(brightest);
}

TEST_F(RowDrawingTest, HeaderRowLooksTheSameSelectedOrNot)
{
	xHeaderListItem plain("Deskbar", kSecondGreen);
	xHeaderListItem selected("Deskbar", kSecondGreen);
	selected.Select();
	BRect a = Place(&plain, 10, 10);
	BRect b = Place(&selected, 10, 60);
	Render();

	for (int32 y = 0; y <= (int32)a.Height(); y++) {
		for (int32 x = 0; x <= (int32)a.Width(); x += 3) {
			ASSERT_TRUE(same_color(Pixel((int32)a.left + x, (int32)a.top + y),
			                       Pixel((int32)b.left + x, (int32)b.top + y)))
			    << "differs at " << x << ", " << y;
		}
	}
}

TEST_F(RowDrawingTest, ReplicantRowLeavesTheDrawingModeAtCopyAndHeaderLeavesItAlone)
{
	BBitmap* icon = make_icon();
	xListItem withIcon("Clock", icon, 1, kDesktop);
	delete icon;
	xListItem withoutIcon("Ghost", NULL, 2, kDesktop);
	xHeaderListItem header("Desktop", kFirstGreen);
	fWindow->Lock();
	fProbe->SetModeBeforeRows(B_OP_OVER);
	fWindow->Unlock();
	Place(&withIcon, 10, 10);
	Place(&withoutIcon, 10, 40);
	Place(&header, 10, 70);
	Render();

	fWindow->Lock();
	std::vector<drawing_mode> modes = fProbe->ModesAfterRows();
	fWindow->Unlock();
	ASSERT_EQ(modes.size(), 3u);
	EXPECT_EQ(modes[0], B_OP_COPY);
	EXPECT_EQ(modes[1], B_OP_COPY);
	EXPECT_EQ(modes[2], B_OP_OVER);
}

TEST_F(RowDrawingTest, CallerMayFreeTextAndIconRightAfterConstruction)
{
	char* text = strdup("Volume");
	BBitmap* icon = make_icon(kIconIndex);
	xListItem row(text, icon, 9, kDeskbar);
	// Spoil both before letting them go: the row must not look at them again.
	memset(text, 'x', strlen(text));
	free(text);
	memset(icon->Bits(), 0, icon->BitsLength());
	delete icon;

	BBitmap* freshIcon = make_icon(kIconIndex);
	xListItem reference("Volume", freshIcon, 9, kDeskbar);
	delete freshIcon;

	BRect a = Place(&row, 10, 10);
	BRect b = Place(&reference, 10, 60);
	Render();

	int32 differences = 0;
	for (int32 y = 0; y <= (int32)a.Height(); y++) {
		for (int32 x = 0; x <= 120; x++) {
			if (!same_color(Pixel((int32)a.left + x, (int32)a.top + y),
			                Pixel((int32)b.left + x, (int32)b.top + y)))
				differences++;
		}
	}
	EXPECT_EQ(differences, 0);
	EXPECT_TRUE(same_color(Pixel((int32)a.left + 4, (int32)a.top + row.fIconOffset),
	                       cmap_color(kIconIndex)));
	EXPECT_TRUE(Ink(BRect(a.left + 28, a.top, a.left + 120, a.bottom), kProbeColor).IsValid());
}

TEST_F(RowDrawingTest, RowWithoutIconLeavesTheIconAreaToTheBackgroundAndStillDrawsText)
{
	for (bool selected : {false, true}) {
		SCOPED_TRACE(selected ? "selected" : "not selected");
		xListItem row("Unknown", NULL, 5, kDesktop);
		EXPECT_EQ(row.fBitmap, nullptr);
		if (selected)
			row.Select();
		fWindow->Lock();
		fProbe->ClearRows();
		fWindow->Unlock();
		BRect frame = Place(&row, 10, 10);
		Render();

		rgb_color background = selected ? kHighlight : kProbeColor;
		BRect iconArea(frame.left, frame.top, frame.left + 27, frame.bottom);
		EXPECT_FALSE(Ink(iconArea, background).IsValid());
		BRect ink = Ink(BRect(frame.left + 20, frame.top, frame.right, frame.bottom), background);
		ASSERT_TRUE(ink.IsValid());
		EXPECT_GE(ink.left, frame.left + 28);
		fWindow->Lock();
		fProbe->ClearRows();
		fWindow->Unlock();
	}
}

TEST_F(RowDrawingTest, LongNameIsDrawnWholeNeitherShortenedNorWrapped)
{
	std::string name(90, 'W');
	BBitmap* icon = make_icon();
	xListItem row(name.c_str(), icon, 6, kDesktop);
	delete icon;
	BRect frame = Place(&row, 0, 10, kWidth - 1);
	Render();

	fWindow->Lock();
	float width = fProbe->StringWidth(name.c_str());
	fWindow->Unlock();
	ASSERT_GT(28 + width, kWidth) << "the name must be wider than the view";
	// Ink all the way to the view's right edge, and all of it on one line.
	BRect ink = Ink(BRect(frame.left + 28, frame.top, frame.right, frame.bottom), kProbeColor);
	ASSERT_TRUE(ink.IsValid());
	EXPECT_GE(ink.right, kWidth - 8);
	EXPECT_FALSE(
	    Ink(BRect(frame.left, frame.bottom + 1, frame.right, frame.bottom + 30), kProbeColor)
	        .IsValid());
}

} // namespace
