// BStringView, BBox and BScreen on the headless display: where the text and
// the borders are drawn, preferred sizes, archives, and the screen's frame
// and colour map.

#include <Bitmap.h>
#include <Box.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Screen.h>
#include <StringView.h>
#include <View.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "WidgetTestSupport.h"
#include "interface/private/TestHooks.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

const rgb_color kPanel = {216, 216, 216, 255};
const rgb_color kWhite = {255, 255, 255, 255};

bool is_ink(rgb_color c)
{
	return c.red < 128 && c.green < 128 && c.blue < 128;
}

class ViewsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(50, 50, 349, 249), "views");
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		fBack = new BView(fWindow->Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		fBack->SetViewColor(kPanel);
		fWindow->AddChild(fBack);
		fWindow->Unlock();
	}
	void TearDown() override { close_window(fWindow); }

	void Add(BView* view)
	{
		ASSERT_TRUE(fWindow->Lock());
		fBack->AddChild(view);
		fWindow->Unlock();
	}

	// The leftmost and rightmost columns with ink in rows top..bottom.
	void InkColumns(int32 left, int32 right, int32 top, int32 bottom, int32* first, int32* last)
	{
		*first = -1;
		*last = -1;
		for (int32 x = left; x <= right; x++) {
			for (int32 y = top; y <= bottom; y++) {
				if (is_ink(pixel_at(fWindow, x, y))) {
					if (*first < 0)
						*first = x;
					*last = x;
					break;
				}
			}
		}
	}

	RecordingWindow* fWindow = NULL;
	BView* fBack = NULL;
};

struct AlignCase {
	const char* name;
	alignment align;
};

class StringViewAlignTest : public ViewsTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(StringViewAlignTest, TheTextSitsWhereTheAlignmentSaysOnTheParentsColour)
{
	const AlignCase& c = GetParam();
	BStringView* view = new BStringView(BRect(20, 20, 219, 39), "label", "Replicants");
	view->SetAlignment(c.align);
	EXPECT_EQ(c.align, view->Alignment());
	Add(view);
	ASSERT_TRUE(fWindow->Lock());
	float width = view->StringWidth("Replicants");
	EXPECT_EQ(describe(kPanel), describe(view->ViewColor()));
	fWindow->Unlock();
	int32 first, last;
	InkColumns(15, 230, 20, 39, &first, &last);
	ASSERT_GE(first, 0);
	float expectedLeft = c.align == B_ALIGN_LEFT    ? 20
	                     : c.align == B_ALIGN_RIGHT ? 220 - width
	                                                : floorf(20 + (200 - width) / 2);
	// Glyphs stand a pixel or two inside their advance.
	EXPECT_GE(first, expectedLeft);
	EXPECT_LE(first, expectedLeft + 2);
	EXPECT_LE(last, expectedLeft + width);
	EXPECT_EQ(describe(kPanel), describe(pixel_at(fWindow, 25, 38)));
}

INSTANTIATE_TEST_SUITE_P(Alignments, StringViewAlignTest,
                         ::testing::Values(AlignCase{"Left", B_ALIGN_LEFT},
                                           AlignCase{"Center", B_ALIGN_CENTER},
                                           AlignCase{"Right", B_ALIGN_RIGHT}),
                         [](const ::testing::TestParamInfo<AlignCase>& info) {
	                         return info.param.name;
                         });

TEST_F(ViewsTest, StringViewTextChangesAndItsPreferredSizeFitsTheText)
{
	BStringView view(BRect(0, 0, 10, 10), "s", "Deskbar");
	font_height fh;
	view.GetFontHeight(&fh);
	float width, height;
	view.GetPreferredSize(&width, &height);
	EXPECT_EQ(ceilf(view.StringWidth("Deskbar")), width);
	EXPECT_EQ(ceilf(fh.ascent + fh.descent + fh.leading), height);
	view.ResizeToPreferred();
	EXPECT_EQ(width - 1, view.Bounds().Width());
	view.SetText(NULL);
	EXPECT_EQ(nullptr, view.Text());
	view.SetText("Desktop");
	EXPECT_STREQ("Desktop", view.Text());

	BStringView* shown = new BStringView(BRect(20, 20, 219, 39), "label", "");
	Add(shown);
	int32 first, last;
	InkColumns(15, 230, 20, 39, &first, &last);
	EXPECT_EQ(-1, first);
	ASSERT_TRUE(fWindow->Lock());
	shown->SetText("Now");
	fWindow->Unlock();
	InkColumns(15, 230, 20, 39, &first, &last);
	EXPECT_GE(first, 20);
}

TEST(StringViewArchive, TextAndAlignmentComeBack)
{
	BStringView view(BRect(0, 0, 50, 12), "s", "Archived");
	view.SetAlignment(B_ALIGN_RIGHT);
	BMessage archive;
	ASSERT_EQ(B_OK, view.Archive(&archive));
	BStringView* copy = dynamic_cast<BStringView*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("Archived", copy->Text());
	EXPECT_EQ(B_ALIGN_RIGHT, copy->Alignment());
	EXPECT_STREQ("s", copy->Name());
	delete copy;
}

struct BorderCase {
	const char* name;
	border_style style;
	// The colours at the box's top-left corner, one in, and bottom-right.
	rgb_color corner;
	rgb_color inner;
	rgb_color bottomRight;
};

class BoxBorderTest : public ViewsTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BoxBorderTest, EachBorderStyleHasItsLines)
{
	const BorderCase& c = GetParam();
	BBox* box = new BBox(BRect(20, 20, 119, 99), "box", B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                     B_WILL_DRAW | B_FRAME_EVENTS, c.style);
	EXPECT_EQ(c.style, box->Border());
	Add(box);
	EXPECT_EQ(describe(c.corner), describe(pixel_at(fWindow, 20, 20)));
	EXPECT_EQ(describe(c.inner), describe(pixel_at(fWindow, 21, 21)));
	EXPECT_EQ(describe(c.bottomRight), describe(pixel_at(fWindow, 119, 99)));
	EXPECT_EQ(describe(kPanel), describe(pixel_at(fWindow, 60, 60)));
}

const rgb_color kDark = tint_color(kPanel, B_DARKEN_2_TINT);

INSTANTIATE_TEST_SUITE_P(
    Styles, BoxBorderTest,
    ::testing::Values(BorderCase{"Fancy", B_FANCY_BORDER, kDark, kWhite, kWhite},
                      BorderCase{"Plain", B_PLAIN_BORDER, kWhite, kPanel, kDark},
                      BorderCase{"None", B_NO_BORDER, kPanel, kPanel, kPanel}),
    [](const ::testing::TestParamInfo<BorderCase>& info) { return info.param.name; });

TEST_F(ViewsTest, ABoxLabelStandsInTheTopEdgeWhichStopsForIt)
{
	BBox* box = new BBox(BRect(20, 20, 219, 119), "box");
	box->SetLabel("Shelves");
	EXPECT_STREQ("Shelves", box->Label());
	Add(box);
	ASSERT_TRUE(fWindow->Lock());
	font_height fh;
	box->GetFontHeight(&fh);
	float labelWidth = ceilf(box->StringWidth("Shelves"));
	BFont font;
	box->GetFont(&font);
	fWindow->Unlock();
	// The label is in the bold font.
	EXPECT_EQ(be_bold_font->Size(), font.Size());
	int32 top = 20 + (int32)floorf(ceilf(fh.ascent + fh.descent) / 2);
	// The border's top line runs at half the label's height, not behind it.
	EXPECT_EQ(describe(kDark), describe(pixel_at(fWindow, 25, top)));
	EXPECT_EQ(describe(kDark), describe(pixel_at(fWindow, 40 + (int32)labelWidth, top)));
	EXPECT_EQ(describe(kDark), describe(pixel_at(fWindow, 20, top + 10)));
	EXPECT_EQ(describe(kPanel), describe(pixel_at(fWindow, 20, top - 2)));
	int32 first, last;
	InkColumns(22, 215, 20, top + 6, &first, &last);
	EXPECT_GE(first, 30);
	EXPECT_LE(first, 32);
	EXPECT_LE(last, 30 + labelWidth);
	// A label view takes the string's place.
	BStringView* labelView = new BStringView(BRect(0, 0, 59, 15), "lv", "View");
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(B_OK, box->SetLabel(labelView));
	EXPECT_EQ(nullptr, box->Label());
	EXPECT_EQ(labelView, box->LabelView());
	EXPECT_EQ(BPoint(10, 0), labelView->Frame().LeftTop());
	EXPECT_EQ(box, labelView->Parent());
	BStringView* taken = new BStringView(BRect(0, 0, 9, 9), "t", "t");
	fBack->AddChild(taken);
	EXPECT_EQ(B_BAD_VALUE, box->SetLabel(taken));
	box->SetLabel("Back");
	EXPECT_EQ(nullptr, box->LabelView());
	fWindow->Unlock();
	EXPECT_EQ(describe(kDark), describe(pixel_at(fWindow, 20, top + 10)));
}

TEST(BoxArchive, BorderAndLabelComeBack)
{
	BBox box(BRect(0, 0, 100, 50), "box", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW,
	         B_PLAIN_BORDER);
	box.SetLabel("Label");
	BMessage archive;
	ASSERT_EQ(B_OK, box.Archive(&archive));
	BBox* copy = dynamic_cast<BBox*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(B_PLAIN_BORDER, copy->Border());
	EXPECT_STREQ("Label", copy->Label());
	delete copy;

	BBox withView(BRect(0, 0, 100, 50), "box2");
	withView.SetLabel(new BStringView(BRect(0, 0, 40, 12), "lv", "Label view"));
	BMessage viewArchive;
	ASSERT_EQ(B_OK, withView.Archive(&viewArchive));
	BBox* viewCopy = dynamic_cast<BBox*>(instantiate_object(&viewArchive));
	ASSERT_NE(nullptr, viewCopy);
	ASSERT_NE(nullptr, viewCopy->LabelView());
	EXPECT_STREQ("lv", viewCopy->LabelView()->Name());
	delete viewCopy;
}

// #pragma mark - the screen

TEST(Screen, TheOneScreenHasTheDisplaysFrameAndTheSystemColours)
{
	BScreen screen;
	ASSERT_TRUE(screen.IsValid());
	EXPECT_EQ(BRect(0, 0, 1023, 767), screen.Frame());
	EXPECT_EQ(B_RGB32, screen.ColorSpace());
	EXPECT_EQ(B_MAIN_SCREEN_ID.id, screen.ID().id);
	EXPECT_EQ(system_colors(), screen.ColorMap());
	EXPECT_EQ(B_ERROR, screen.SetToNext());
	EXPECT_TRUE(screen.IsValid());

	BWindow* window = new BWindow(BRect(0, 0, 10, 10), "w", B_TITLED_WINDOW, 0);
	BScreen ofWindow(window);
	EXPECT_TRUE(ofWindow.IsValid());
	window->Quit();

	screen_id other = {3};
	BScreen none(other);
	EXPECT_FALSE(none.IsValid());
	EXPECT_FALSE(none.Frame().IsValid());
	EXPECT_EQ(B_NO_COLOR_SPACE, none.ColorSpace());
	EXPECT_EQ(B_ERROR, none.WaitForRetrace());
	EXPECT_EQ(B_OK, screen.WaitForRetrace());
	EXPECT_EQ(B_TIMED_OUT, screen.WaitForRetrace(0));
}

struct IndexCase {
	const char* name;
	rgb_color color;
	uint8 index;
};

class ScreenIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ScreenIndexTest, IndexForColorFindsTheNearestEntryOfTheMap)
{
	const IndexCase& c = GetParam();
	BScreen screen;
	EXPECT_EQ(c.index, screen.IndexForColor(c.color));
	EXPECT_EQ(c.index,
	          screen.IndexForColor(c.color.red, c.color.green, c.color.blue, c.color.alpha));
	if (c.index != B_TRANSPARENT_MAGIC_CMAP8) {
		EXPECT_EQ(describe(system_colors()->color_list[c.index]),
		          describe(screen.ColorForIndex(c.index)));
	}
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ScreenIndexTest,
    ::testing::Values(IndexCase{"Black", {0, 0, 0, 255}, 0},
                      IndexCase{"White", {255, 255, 255, 255}, 63},
                      IndexCase{"Transparent", {0x77, 0x74, 0x77, 0}, B_TRANSPARENT_MAGIC_CMAP8},
                      IndexCase{"AnyClearColour", {10, 200, 30, 0}, B_TRANSPARENT_MAGIC_CMAP8}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

TEST(Screen, EveryGreyFindsAGreyOfTheMapNearIt)
{
	BScreen screen;
	for (int v = 0; v < 256; v += 5) {
		rgb_color found = screen.ColorForIndex(screen.IndexForColor(v, v, v));
		EXPECT_EQ(found.red, found.green) << v;
		EXPECT_EQ(found.green, found.blue) << v;
		EXPECT_LE(abs(found.red - v), 12) << v;
	}
}

TEST(Screen, InvertIndexAndTheDesktopColour)
{
	BScreen screen;
	EXPECT_EQ(system_colors()->inversion_map[27], screen.InvertIndex(27));
	EXPECT_EQ(describe(ui_color(B_DESKTOP_COLOR)), describe(screen.DesktopColor()));
	rgb_color teal = {0, 128, 128, 255};
	screen.SetDesktopColor(teal);
	EXPECT_EQ(describe(teal), describe(BScreen().DesktopColor(0)));
	screen.SetDesktopColor(ui_color(B_DESKTOP_COLOR), 0, true);
}

// A view that paints itself one colour.
class Painted : public BView {
public:
	Painted(BRect frame, rgb_color color) : BView(frame, "painted", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(color);
	}
};

TEST(Screen, ReadBitmapShowsTheDesktopAndTheTeamsShownWindows)
{
	const rgb_color red = {200, 30, 30, 255};
	BWindow* window = new BWindow(BRect(300, 200, 339, 229), "shown", B_TITLED_WINDOW, 0);
	window->AddChild(new Painted(window->Bounds(), red));
	window->Show();
	ASSERT_EQ(B_OK, BPrivate::update_window_now(window));
	BWindow* hidden = new BWindow(BRect(280, 180, 399, 299), "hidden", B_TITLED_WINDOW, 0);
	const rgb_color blue = {0, 0, 200, 255};
	hidden->AddChild(new Painted(hidden->Bounds(), blue));

	BScreen screen;
	BRect area(290, 190, 349, 239);
	BBitmap* shot = NULL;
	ASSERT_EQ(B_OK, screen.GetBitmap(&shot, true, &area));
	ASSERT_NE(nullptr, shot);
	EXPECT_EQ(BRect(0, 0, 59, 49), shot->Bounds());
	const uint32* bits = (const uint32*)shot->Bits();
	int32 words = shot->BytesPerRow() / 4;
	rgb_color desktop = screen.DesktopColor();
	uint32 back = (uint32(desktop.red) << 16) | (uint32(desktop.green) << 8) | desktop.blue;
	// Outside the shown window the desktop, inside it the window's picture.
	struct {
		int32 x, y;
		uint32 rgb;
	} spots[] = {{0, 0, back},       {9, 9, back},   {10, 10, 0xc81e1e},
	             {49, 39, 0xc81e1e}, {50, 40, back}, {59, 49, back}};
	for (const auto& spot : spots)
		EXPECT_EQ(spot.rgb, bits[spot.y * words + spot.x] & 0xffffff) << spot.x << "," << spot.y;

	// The whole screen by default, into a bitmap of one's own.
	BBitmap whole(screen.Frame(), B_RGB32);
	EXPECT_EQ(B_OK, screen.ReadBitmap(&whole));
	EXPECT_EQ(0xc81e1eu,
	          ((const uint32*)whole.Bits())[215 * whole.BytesPerRow() / 4 + 310] & 0xffffff);
	// Errors: nothing to write into, too small a bitmap, another colour
	// space, an area off the screen, a screen that is not there.
	BBitmap small(BRect(0, 0, 9, 9), B_RGB32);
	BBitmap indexed(BRect(0, 0, 59, 49), B_CMAP8);
	BRect away(2000, 2000, 2010, 2010);
	EXPECT_EQ(B_BAD_VALUE, screen.GetBitmap(NULL));
	EXPECT_EQ(B_BAD_VALUE, screen.ReadBitmap(NULL));
	EXPECT_EQ(B_BAD_VALUE, screen.ReadBitmap(&small, false, &area));
	EXPECT_EQ(B_BAD_VALUE, screen.ReadBitmap(&indexed, false, &area));
	BBitmap* none = shot;
	EXPECT_EQ(B_BAD_VALUE, screen.GetBitmap(&none, false, &away));
	EXPECT_EQ(nullptr, none);
	screen_id other = {3};
	EXPECT_EQ(B_ERROR, BScreen(other).ReadBitmap(&whole));
	delete shot;
	window->Lock();
	window->Quit();
	hidden->Lock();
	hidden->Quit();
}

TEST(Screen, TheModeIsTheDisplaysOwnAndOnlyThatModeCanBeSetOrProposed)
{
	BScreen screen;
	display_mode mode;
	ASSERT_EQ(B_OK, screen.GetMode(&mode));
	EXPECT_EQ(1024, mode.timing.h_display);
	EXPECT_EQ(768, mode.timing.v_display);
	EXPECT_EQ((uint32)B_RGB32, mode.space);
	EXPECT_EQ(1024, mode.virtual_width);
	display_mode* list = NULL;
	uint32 count = 0;
	ASSERT_EQ(B_OK, screen.GetModeList(&list, &count));
	ASSERT_EQ(1u, count);
	EXPECT_EQ(0, memcmp(&mode, list, sizeof(mode)));
	free(list);
	EXPECT_EQ(B_OK, screen.SetMode(&mode));
	display_mode bigger = mode;
	bigger.timing.h_display = bigger.virtual_width = 1280;
	EXPECT_EQ(B_ERROR, screen.SetMode(0, &bigger, true));

	// Limits holding the one mode move the target onto it; others hold none.
	struct {
		uint16 target, low, high;
		status_t result;
	} cases[] = {
	    {1024, 640, 1600, B_OK}, {1280, 640, 1600, B_BAD_VALUE}, {1280, 1100, 1600, B_ERROR}};
	for (const auto& c : cases) {
		display_mode target = mode, low = mode, high = mode;
		target.timing.h_display = target.virtual_width = c.target;
		low.timing.h_display = low.virtual_width = c.low;
		high.timing.h_display = high.virtual_width = c.high;
		low.timing.pixel_clock = 0;
		high.timing.pixel_clock = 1000000;
		EXPECT_EQ(c.result, screen.ProposeMode(&target, &low, &high)) << c.target;
		if (c.result != B_ERROR) {
			EXPECT_EQ(1024, target.timing.h_display);
		}
	}
	uint32 low = 0, high = 0;
	EXPECT_EQ(B_OK, screen.GetPixelClockLimits(&mode, &low, &high));
	EXPECT_EQ(mode.timing.pixel_clock, low);
	EXPECT_EQ(low, high);
	accelerant_device_info info;
	EXPECT_EQ(B_OK, screen.GetDeviceInfo(&info));
	EXPECT_STRNE("", info.name);
	display_timing_constraints constraints;
	EXPECT_EQ(B_ERROR, screen.GetTimingConstraints(&constraints));
	EXPECT_EQ((uint32)B_DPMS_ON, screen.DPMSState());
	EXPECT_EQ((uint32)B_DPMS_ON, screen.DPMSCapabilites());
	EXPECT_EQ(B_OK, screen.SetDPMS(B_DPMS_ON));
	EXPECT_EQ(B_ERROR, screen.SetDPMS(B_DPMS_OFF));

	screen_id other = {3};
	BScreen none(other);
	EXPECT_EQ(B_ERROR, none.GetMode(&mode));
	EXPECT_EQ(B_BAD_VALUE, screen.GetMode(NULL));
	EXPECT_EQ(0u, none.DPMSState());
}

} // namespace
