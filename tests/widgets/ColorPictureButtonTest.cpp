// BColorControl in both of its forms and BPictureButton in both of its
// behaviours, on the headless display, driven by injected mouse and keys.

#include <ColorControl.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Picture.h>
#include <PictureButton.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include "interface/private/ColorControlDepth.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kPicked = 'pick';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

rgb_color rgb(uint8 r, uint8 g, uint8 b)
{
	rgb_color c = {r, g, b, 255};
	return c;
}

class ControlWindowTest : public PanelWindowTest {
protected:
	ControlWindowTest() : PanelWindowTest(BRect(100, 50, 499, 349)) {}
	void TearDown() override
	{
		PanelWindowTest::TearDown();
		BPrivate::set_color_control_depth(32);
	}

	size_t Picks() { return Count(kPicked); }
};

// #pragma mark - BColorControl

struct LayoutCase {
	const char* name;
	color_control_layout layout;
	float cellSize;
	float width;
	float height;
};

class ColorControlSizeTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ColorControlSizeTest, TheFrameFitsTheCells)
{
	const LayoutCase& c = GetParam();
	// The grid alone: the 32-bit form has its text fields beside it too.
	BPrivate::set_color_control_depth(8);
	BColorControl control(BPoint(5, 7), c.layout, c.cellSize, "colors");
	BPrivate::set_color_control_depth(32);
	EXPECT_EQ(BRect(5, 7, 5 + c.width, 7 + c.height), control.Frame());
	float width, height;
	control.GetPreferredSize(&width, &height);
	EXPECT_EQ(c.width, width);
	EXPECT_EQ(c.height, height);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ColorControlSizeTest,
    ::testing::Values(LayoutCase{"Wide", B_CELLS_32x8, 8, 257, 65},
                      LayoutCase{"Square", B_CELLS_16x16, 4, 65, 65},
                      LayoutCase{"Tall", B_CELLS_4x64, 2, 9, 129},
                      LayoutCase{"Widest", B_CELLS_64x4, 3, 193, 13},
                      LayoutCase{"UnknownLayoutIsWide", (color_control_layout)5, 8, 257, 65},
                      LayoutCase{"NoCellSizeIsOnePixel", B_CELLS_16x16, 0, 17, 17},
                      LayoutCase{"NaNCellSizeIsOnePixel", B_CELLS_16x16, NAN, 17, 17}),
    case_name<LayoutCase>);

TEST(ColorControlValue, TheValueIsTheColourPackedWithoutAlpha)
{
	BColorControl control(BPoint(0, 0), B_CELLS_32x8, 8, "colors");
	rgb_color color = {200, 100, 50, 7};
	control.SetValue(color);
	EXPECT_EQ((int32)0xc8643200, control.Value());
	rgb_color back = control.ValueAsColor();
	EXPECT_EQ(200, back.red);
	EXPECT_EQ(100, back.green);
	EXPECT_EQ(50, back.blue);
	EXPECT_EQ(255, back.alpha);
	control.SetValue((int32)0x102030ff);
	EXPECT_EQ((int32)0x10203000, control.Value());
	control.SetLayout(B_CELLS_16x16);
	control.SetCellSize(2);
	EXPECT_EQ(B_CELLS_16x16, control.Layout());
	EXPECT_EQ(2, control.CellSize());
	// The cells, and the text fields to their right.
	EXPECT_GT(control.Bounds().Width(), 33 + 8);
}

TEST(ColorControlValue, OnAnEightBitScreenTheValueIsASystemColour)
{
	BPrivate::set_color_control_depth(8);
	BColorControl control(BPoint(0, 0), B_CELLS_32x8, 8, "colors");
	BPrivate::set_color_control_depth(32);
	const color_map* map = system_colors();
	rgb_color wanted = {201, 99, 53, 255};
	control.SetValue(wanted);
	uint8 index = map->index_map[((201 >> 3) << 10) | ((99 >> 3) << 5) | (53 >> 3)];
	rgb_color got = control.ValueAsColor();
	EXPECT_EQ(map->color_list[index].red, got.red);
	EXPECT_EQ(map->color_list[index].green, got.green);
	EXPECT_EQ(map->color_list[index].blue, got.blue);
}

TEST_F(ControlWindowTest, RampsShowTheLevelsAndAPressSetsOneComponent)
{
	fWindow->Lock();
	BColorControl* control =
	    new BColorControl(BPoint(10, 10), B_CELLS_32x8, 8, "ramps", new BMessage(kPicked));
	control->SetValue(rgb(0, 128, 255));
	fPanel->AddChild(control);
	fWindow->Unlock();
	// Four ramps of 16 rows across 256 columns, one level a column.
	EXPECT_TRUE(same_color(rgb(0, 0, 0), PixelOf(control, BPoint(1, 5))));
	EXPECT_TRUE(same_color(rgb(255, 255, 255), PixelOf(control, BPoint(256, 5))));
	EXPECT_TRUE(same_color(rgb(100, 0, 0), PixelOf(control, BPoint(101, 20))));
	EXPECT_TRUE(same_color(rgb(0, 0, 40), PixelOf(control, BPoint(41, 60))));
	// The green marker at 128: white, black on each side.
	EXPECT_TRUE(same_color(rgb(255, 255, 255), PixelOf(control, BPoint(129, 40))));
	EXPECT_TRUE(same_color(rgb(0, 0, 0), PixelOf(control, BPoint(128, 40))));

	// A press in the red ramp, dragged down through the others: red only.
	Press(control, BPoint(51, 20), true);
	Drag(control, BPoint(201, 60));
	Press(control, BPoint(201, 60), false);
	EXPECT_EQ((int32)0xc880ff00, ValueOf(control));
	EXPECT_EQ(1u, Picks());
	// The grey ramp sets all three; dragged off its end is its end.
	Press(control, BPoint(250, 3), true);
	Drag(control, BPoint(290, 3));
	Press(control, BPoint(290, 3), false);
	EXPECT_EQ((int32)0xffffff00, ValueOf(control));
	// A click that changes nothing sends nothing.
	Click(control, BPoint(256, 3));
	EXPECT_EQ(2u, Picks());
}

TEST_F(ControlWindowTest, TheEightBitGridShowsTheSystemColoursAndTheArrowsMove)
{
	BPrivate::set_color_control_depth(8);
	fWindow->Lock();
	BColorControl* control =
	    new BColorControl(BPoint(10, 10), B_CELLS_32x8, 8, "grid", new BMessage(kPicked));
	fPanel->AddChild(control);
	control->MakeFocus(true);
	fWindow->Unlock();
	const color_map* map = system_colors();
	for (int32 index : {1, 31, 32, 100, 255}) {
		BPoint centre(1 + (index % 32) * 8 + 4, 1 + (index / 32) * 8 + 4);
		rgb_color want = map->color_list[index];
		want.alpha = 255;
		EXPECT_TRUE(same_color(want, PixelOf(control, centre)))
		    << "cell " << index << ": " << describe(PixelOf(control, centre));
	}
	// Cell 3 of row 2 is index 67.
	Click(control, BPoint(1 + 3 * 8 + 2, 1 + 2 * 8 + 2));
	rgb_color c = map->color_list[67];
	int32 expected =
	    (int32)((uint32(c.red) << 24) | (uint32(c.green) << 16) | (uint32(c.blue) << 8));
	EXPECT_EQ(expected, ValueOf(control));
	// Its cell is framed: black, then white.
	EXPECT_TRUE(same_color(rgb(0, 0, 0), PixelOf(control, BPoint(1 + 3 * 8, 1 + 2 * 8 + 4))));
	EXPECT_TRUE(
	    same_color(rgb(255, 255, 255), PixelOf(control, BPoint(1 + 3 * 8 + 1, 1 + 2 * 8 + 4))));
	struct Step {
		uint32 key;
		int32 index;
	} steps[] = {{B_RIGHT_ARROW, 68}, {B_DOWN_ARROW, 100}, {B_UP_ARROW, 68}, {B_LEFT_ARROW, 67}};
	for (const Step& step : steps) {
		ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, step.key));
		rgb_color s = map->color_list[step.index];
		// Colours that repeat in the map land on their first cell.
		uint8 first = map->index_map[((s.red >> 3) << 10) | ((s.green >> 3) << 5) | (s.blue >> 3)];
		EXPECT_EQ(first, step.index) << "the test needs unique colours";
		EXPECT_EQ((int32)((uint32(s.red) << 24) | (uint32(s.green) << 16) | (uint32(s.blue) << 8)),
		          ValueOf(control));
	}
	EXPECT_EQ(5u, Picks());
}

// #pragma mark - BPictureButton

class PictureButtonTest : public ControlWindowTest {
protected:
	// A picture that fills the button in one colour.
	BPicture* Filled(rgb_color color)
	{
		BPicture* picture = new BPicture;
		fPanel->BeginPicture(picture);
		fPanel->SetHighColor(color);
		fPanel->FillRect(BRect(0, 0, 29, 19));
		fPanel->EndPicture();
		return picture;
	}
	BPictureButton* Make(uint32 behavior)
	{
		fWindow->Lock();
		BPicture* off = Filled(rgb(0, 120, 0));
		BPicture* on = Filled(rgb(200, 0, 0));
		BPictureButton* button = new BPictureButton(BRect(20, 20, 49, 39), "pictures", off, on,
		                                            new BMessage(kPicked), behavior);
		// The button drew from copies.
		delete off;
		delete on;
		fPanel->AddChild(button);
		fWindow->Unlock();
		return button;
	}
	rgb_color Shown(BPictureButton* button) { return PixelOf(button, BPoint(15, 10)); }
};

TEST_F(PictureButtonTest, OneStateShowsOnWhilePressedAndInvokesWhenLetGoInside)
{
	BPictureButton* button = Make(B_ONE_STATE_BUTTON);
	EXPECT_TRUE(same_color(rgb(0, 120, 0), Shown(button)));
	Press(button, BPoint(5, 5), true);
	EXPECT_TRUE(same_color(rgb(200, 0, 0), Shown(button)));
	Drag(button, BPoint(100, 100));
	EXPECT_TRUE(same_color(rgb(0, 120, 0), Shown(button)));
	Press(button, BPoint(100, 100), false);
	EXPECT_EQ(0u, Picks());
	Click(button, BPoint(5, 5));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(button));
	EXPECT_EQ(1u, Picks());
}

TEST_F(PictureButtonTest, TwoStateTogglesWithEachClickAndKey)
{
	BPictureButton* button = Make(B_TWO_STATE_BUTTON);
	Click(button, BPoint(5, 5));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(button));
	EXPECT_TRUE(same_color(rgb(200, 0, 0), Shown(button)));
	// Let go outside, it stays as it was.
	Press(button, BPoint(5, 5), true);
	Drag(button, BPoint(100, 100));
	Press(button, BPoint(100, 100), false);
	EXPECT_EQ(B_CONTROL_ON, ValueOf(button));
	fWindow->Lock();
	button->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(button));
	EXPECT_EQ(2u, Picks());
	fWindow->Lock();
	button->SetBehavior(B_ONE_STATE_BUTTON);
	EXPECT_EQ((uint32)B_ONE_STATE_BUTTON, button->Behavior());
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(button));
	EXPECT_EQ(3u, Picks());
}

TEST_F(PictureButtonTest, DisabledItShowsItsDisabledPicturesOrElseItsEnabledOnes)
{
	BPictureButton* button = Make(B_TWO_STATE_BUTTON);
	fWindow->Lock();
	button->SetEnabled(false);
	fWindow->Unlock();
	EXPECT_TRUE(same_color(rgb(0, 120, 0), Shown(button)));
	fWindow->Lock();
	BPicture* grey = Filled(rgb(150, 150, 150));
	button->SetDisabledOff(grey);
	delete grey;
	EXPECT_NE(nullptr, button->DisabledOff());
	EXPECT_EQ(nullptr, button->DisabledOn());
	fWindow->Unlock();
	EXPECT_TRUE(same_color(rgb(150, 150, 150), Shown(button)));
	Click(button, BPoint(5, 5));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(button));
	EXPECT_EQ(0u, Picks());
}

} // namespace

namespace {

// The 32-bit form's red, green and blue fields: beside the ramps, showing
// the value, and typing a level in one (Enter) sets it and invokes.
TEST_F(ControlWindowTest, TheRampsHaveTextFieldsForTheLevels)
{
	fWindow->Lock();
	BColorControl* control =
	    new BColorControl(BPoint(10, 10), B_CELLS_32x8, 8, "ramps", new BMessage(kPicked));
	control->SetValue(rgb(1, 2, 3));
	fPanel->AddChild(control);
	BTextControl* fields[3];
	const char* names[3] = {"_red", "_green", "_blue"};
	const char* labels[3] = {"Red:", "Green:", "Blue:"};
	const char* texts[3] = {"1", "2", "3"};
	for (int i = 0; i < 3; i++) {
		fields[i] = dynamic_cast<BTextControl*>(control->FindView(names[i]));
		ASSERT_NE(nullptr, fields[i]) << names[i];
		EXPECT_STREQ(labels[i], fields[i]->Label());
		EXPECT_STREQ(texts[i], fields[i]->Text());
		// Right of the ramps, stacked, inside the control.
		EXPECT_GT(fields[i]->Frame().left, 257);
		EXPECT_LE(fields[i]->Frame().right, control->Bounds().right);
		EXPECT_LE(fields[i]->Frame().bottom, control->Bounds().bottom);
		if (i > 0) {
			EXPECT_GT(fields[i]->Frame().top, fields[i - 1]->Frame().bottom - 1);
		}
	}
	control->SetValue(rgb(200, 0, 9));
	EXPECT_STREQ("200", fields[0]->Text());
	EXPECT_STREQ("9", fields[2]->Text());
	fields[1]->MakeFocus(true);
	fWindow->Unlock();

	// Only digits, three at most. The field's message is posted while the
	// window handles Enter: one more round for it.
	for (char c : std::string("7x8-"))
		ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, (uint8)c));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ((int32)0xc84e0900, ValueOf(control));
	EXPECT_EQ(1u, Picks());
	// Above 255 is 255.
	fWindow->Lock();
	fields[2]->TextView()->SetText("999");
	fields[2]->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	ASSERT_TRUE(fWindow->Sync());
	EXPECT_EQ((int32)0xc84eff00, ValueOf(control));
	fWindow->Lock();
	EXPECT_STREQ("255", fields[2]->Text());
	control->SetEnabled(false);
	EXPECT_FALSE(fields[0]->IsEnabled());
	fWindow->Unlock();
	EXPECT_EQ(2u, Picks());
}

TEST(ColorControlValue, TheEightBitGridHasNoTextFields)
{
	BPrivate::set_color_control_depth(8);
	BWindow* window = new BWindow(BRect(0, 0, 400, 200), "grid", B_TITLED_WINDOW, 0);
	BColorControl* control = new BColorControl(BPoint(0, 0), B_CELLS_32x8, 8, "grid");
	window->AddChild(control);
	BPrivate::set_color_control_depth(32);
	EXPECT_EQ(0, control->CountChildren());
	window->Lock();
	window->Quit();
}

} // namespace
