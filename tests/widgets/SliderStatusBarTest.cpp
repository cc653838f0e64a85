// BSlider and BStatusBar on the headless display: values and limits, the
// bar's fill, the thumb driven by injected mouse and keys, and the messages.

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Slider.h>
#include <StatusBar.h>
#include <View.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kChanged = 'chng';
const uint32 kMoving = 'movg';
const rgb_color kWhite = {255, 255, 255, 255};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

using PanelTest = PanelWindowTest;

// #pragma mark - BStatusBar

using StatusBarTest = PanelTest;

TEST_F(StatusBarTest, UpdateAddsUpToTheMaximumAndResetStartsAgain)
{
	BStatusBar bar(BRect(0, 0, 99, 30), "bar", "Copying", "files");
	EXPECT_EQ(0, bar.CurrentValue());
	EXPECT_EQ(100, bar.MaxValue());
	bar.SetMaxValue(50);
	bar.Update(20, "one.txt", "1 of 3");
	bar.Update(10);
	EXPECT_EQ(30, bar.CurrentValue());
	EXPECT_STREQ("one.txt", bar.Text());
	EXPECT_STREQ("1 of 3", bar.TrailingText());
	bar.Update(100);
	EXPECT_EQ(50, bar.CurrentValue()) << "never past the maximum";
	bar.Update(-80);
	EXPECT_EQ(0, bar.CurrentValue()) << "never below zero";
	bar.Update(NAN);
	EXPECT_EQ(0, bar.CurrentValue());
	for (float bad : {0.0f, -5.0f, NAN}) {
		bar.SetMaxValue(bad);
		EXPECT_EQ(50, bar.MaxValue());
	}
	bar.SetMaxValue(20);
	EXPECT_EQ(20, bar.MaxValue());
	bar.Reset("Moving", NULL);
	EXPECT_EQ(0, bar.CurrentValue());
	EXPECT_EQ(100, bar.MaxValue());
	EXPECT_STREQ("", bar.Text());
	EXPECT_STREQ("", bar.TrailingText());
	EXPECT_STREQ("Moving", bar.Label());
	EXPECT_STREQ("", bar.TrailingLabel());
}

struct FillCase {
	const char* name;
	float value;
	float max;
	int32 filled; // pixels of the 96 inside the rim
};

class StatusBarFillTest : public PanelTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(StatusBarFillTest, TheBarFillsInProportionToTheValue)
{
	const FillCase& c = GetParam();
	fWindow->Lock();
	BStatusBar* bar = new BStatusBar(BRect(10, 10, 109, 60), "bar");
	fPanel->AddChild(bar);
	bar->SetMaxValue(c.max);
	bar->Update(c.value);
	rgb_color color = bar->BarColor();
	font_height height;
	bar->GetFontHeight(&height);
	// Attached, it is as tall as its line of text and its bar.
	EXPECT_EQ(ceilf(height.ascent + height.descent) + 3 + 16 - 1, bar->Bounds().Height());
	float middle = ceilf(height.ascent + height.descent) + 3 + 8;
	fWindow->Unlock();
	for (int32 x = 2; x < 98; x++) {
		bool inFill = x < 2 + c.filled;
		rgb_color pixel = PixelOf(bar, BPoint(x, middle));
		ASSERT_TRUE(same_color(inFill ? color : kWhite, pixel))
		    << "at " << x << ": " << describe(pixel);
	}
	EXPECT_TRUE(same_color(tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT),
	                       PixelOf(bar, BPoint(1, middle))));
}

INSTANTIATE_TEST_SUITE_P(Values, StatusBarFillTest,
                         ::testing::Values(FillCase{"Empty", 0, 100, 0},
                                           FillCase{"Quarter", 25, 100, 24},
                                           FillCase{"HalfOfAnotherMaximum", 5, 10, 48},
                                           FillCase{"Full", 100, 100, 96}),
                         case_name<FillCase>);

TEST_F(StatusBarTest, UpdateAndResetMessagesReachTheBar)
{
	fWindow->Lock();
	BStatusBar* bar = new BStatusBar(BRect(10, 10, 109, 60), "bar", "Label");
	fPanel->AddChild(bar);
	fWindow->Unlock();
	BMessenger messenger(bar, fWindow);
	BMessage update(B_UPDATE_STATUS_BAR);
	update.AddFloat("delta", 12);
	update.AddString("text", "halfway");
	ASSERT_EQ(B_OK, messenger.SendMessage(&update));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(12, bar->CurrentValue());
	EXPECT_STREQ("halfway", bar->Text());
	fWindow->Unlock();
	BMessage reset(B_RESET_STATUS_BAR);
	reset.AddString("label", "Again");
	ASSERT_EQ(B_OK, messenger.SendMessage(&reset));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(0, bar->CurrentValue());
	EXPECT_STREQ("Again", bar->Label());
	fWindow->Unlock();
}

// #pragma mark - BSlider

TEST(SliderValues, LimitsClampPositionAndPoints)
{
	BSlider slider(BRect(0, 0, 116, 40), "slider", NULL, NULL, 50, -50);
	int32 low, high;
	slider.GetLimits(&low, &high);
	EXPECT_EQ(-50, low);
	EXPECT_EQ(50, high);
	EXPECT_EQ(-50, slider.Value()) << "starts at the minimum";
	slider.SetValue(80);
	EXPECT_EQ(50, slider.Value());
	slider.SetValue(-1000);
	EXPECT_EQ(-50, slider.Value());
	slider.SetPosition(0.25f);
	EXPECT_EQ(-25, slider.Value());
	EXPECT_FLOAT_EQ(0.25f, slider.Position());
	slider.SetPosition(NAN);
	EXPECT_EQ(-50, slider.Value());
	slider.SetPosition(7);
	EXPECT_EQ(50, slider.Value());

	BRect bar = slider.BarFrame();
	EXPECT_EQ(8, bar.left);
	EXPECT_EQ(108, bar.right);
	EXPECT_EQ(-50, slider.ValueForPoint(BPoint(-100, 0)));
	EXPECT_EQ(-50, slider.ValueForPoint(BPoint(bar.left, 0)));
	EXPECT_EQ(0, slider.ValueForPoint(BPoint(58, 0)));
	EXPECT_EQ(50, slider.ValueForPoint(BPoint(bar.right, 0)));
	EXPECT_EQ(50, slider.ValueForPoint(BPoint(1e9f, 0)));

	BSlider vertical(BRect(0, 0, 30, 116), "vertical", NULL, NULL, 0, 10, B_VERTICAL);
	BRect column = vertical.BarFrame();
	EXPECT_EQ(10, vertical.ValueForPoint(BPoint(0, column.top)));
	EXPECT_EQ(0, vertical.ValueForPoint(BPoint(0, column.bottom)));
	EXPECT_EQ(B_TRIANGLE_THUMB, vertical.Style());

	BSlider whole(BRect(0, 0, 116, 40), "whole", NULL, NULL, INT32_MIN, INT32_MAX);
	whole.SetPosition(1);
	EXPECT_EQ(INT32_MAX, whole.Value());
	whole.SetPosition(0);
	EXPECT_EQ(INT32_MIN, whole.Value());
}

class SliderTest : public PanelTest {
protected:
	void SetUp() override
	{
		PanelTest::SetUp();
		fWindow->Lock();
		fSlider =
		    new BSlider(BRect(10, 10, 126, 50), "slider", "Level", new BMessage(kChanged), 0, 100);
		fSlider->SetModificationMessage(new BMessage(kMoving));
		fPanel->AddChild(fSlider);
		fBar = fSlider->BarFrame();
		fWindow->Unlock();
	}

	int32 Value() { return ValueOf(fSlider); }
	void Press(BPoint where, bool down) { PanelTest::Press(fSlider, where, down); }
	void Drag(BPoint where) { PanelTest::Drag(fSlider, where); }

	BSlider* fSlider = nullptr;
	BRect fBar;
};

TEST_F(SliderTest, APressOnTheBarMovesTheThumbThereAndDraggingFollows)
{
	float y = (fBar.top + fBar.bottom) / 2;
	Press(BPoint(fBar.left + 25, y), true);
	EXPECT_EQ(25, Value());
	Drag(BPoint(fBar.left + 60, y));
	EXPECT_EQ(60, Value());
	Drag(BPoint(fBar.right + 50, y));
	EXPECT_EQ(100, Value());
	Press(BPoint(fBar.right + 50, y), false);
	EXPECT_EQ(3u, Count(kMoving)) << "one modification message per change while dragging";
	ASSERT_EQ(1u, Count(kChanged)) << "one invocation when let go";
	BMessage changed = fWindow->Received().Messages(kChanged)[0];
	void* source = nullptr;
	EXPECT_EQ(B_OK, changed.FindPointer("source", &source));
	EXPECT_EQ(static_cast<void*>(fSlider), source);
}

TEST_F(SliderTest, TheThumbKeepsItsGripAndALetGoWithoutChangeSendsNothing)
{
	fWindow->Lock();
	fSlider->SetValue(50);
	BRect thumb = fSlider->ThumbFrame();
	fWindow->Unlock();
	float y = (thumb.top + thumb.bottom) / 2;
	// Taken three pixels right of its middle: moving it keeps that offset.
	float grip = (thumb.left + thumb.right) / 2 + 3;
	Press(BPoint(grip, y), true);
	EXPECT_EQ(50, Value());
	Drag(BPoint(grip + 10, y));
	EXPECT_EQ(60, Value());
	Drag(BPoint(grip, y));
	Press(BPoint(grip, y), false);
	EXPECT_EQ(50, Value());
	EXPECT_EQ(0u, Count(kChanged));
	EXPECT_EQ(2u, Count(kMoving));
}

TEST_F(SliderTest, ArrowKeysStepByTheKeyIncrement)
{
	fWindow->Lock();
	fSlider->MakeFocus(true);
	fSlider->SetKeyIncrementValue(30);
	fWindow->Unlock();
	struct Step {
		uint32 key;
		int32 value;
	} steps[] = {{B_RIGHT_ARROW, 30},  {B_UP_ARROW, 60},     {B_RIGHT_ARROW, 90},
	             {B_RIGHT_ARROW, 100}, {B_RIGHT_ARROW, 100}, {B_LEFT_ARROW, 70},
	             {B_DOWN_ARROW, 40},   {B_SPACE, 40}};
	for (const Step& step : steps) {
		ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, step.key));
		EXPECT_EQ(step.value, Value()) << "after key " << step.key;
	}
	EXPECT_EQ(6u, Count(kChanged)) << "each key that changed the value invoked";
	EXPECT_EQ(0u, Count(kMoving));
}

TEST_F(SliderTest, ADisabledSliderIgnoresTheMouseAndTheKeys)
{
	fWindow->Lock();
	fSlider->SetEnabled(false);
	fWindow->Unlock();
	float y = (fBar.top + fBar.bottom) / 2;
	Press(BPoint(fBar.left + 50, y), true);
	Press(BPoint(fBar.left + 50, y), false);
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	EXPECT_EQ(0, Value());
	EXPECT_EQ(0u, Count(kChanged));
}

TEST_F(SliderTest, BarFillThumbAndHashMarksAreWhereTheValueSays)
{
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color fill = {60, 160, 60, 255};
	fWindow->Lock();
	fSlider->UseFillColor(true, &fill);
	fSlider->SetHashMarks(B_HASH_MARKS_BOTTOM);
	fSlider->SetHashMarkCount(5);
	fSlider->SetValue(40);
	BRect bar = fSlider->BarFrame();
	BRect thumb = fSlider->ThumbFrame();
	BRect hashes = fSlider->HashMarksFrame();
	rgb_color color = fSlider->BarColor();
	rgb_color got;
	EXPECT_TRUE(fSlider->FillColor(&got));
	fWindow->Unlock();
	EXPECT_EQ(bar.left + 40, (thumb.left + thumb.right) / 2);
	float y = bar.top + 1;
	EXPECT_TRUE(same_color(fill, PixelOf(fSlider, BPoint(bar.left + 5, y))));
	EXPECT_TRUE(same_color(color, PixelOf(fSlider, BPoint(bar.right - 5, y))));
	// The block thumb: its dark frame and its light face.
	EXPECT_TRUE(same_color(tint_color(base, B_DARKEN_4_TINT),
	                       PixelOf(fSlider, BPoint(thumb.left, thumb.top + 3))));
	EXPECT_TRUE(same_color(tint_color(base, B_LIGHTEN_1_TINT),
	                       PixelOf(fSlider, BPoint(thumb.left + 3, thumb.top + 3))));
	// Five marks below the bar, the ends at its ends: dark, lit beside.
	rgb_color dark = tint_color(base, B_DARKEN_2_TINT);
	for (int i = 0; i < 5; i++) {
		float x = bar.left + i * 25;
		EXPECT_TRUE(same_color(dark, PixelOf(fSlider, BPoint(x, hashes.bottom)))) << "mark " << i;
		EXPECT_TRUE(same_color(kWhite, PixelOf(fSlider, BPoint(x + 1, hashes.bottom))));
		EXPECT_TRUE(same_color(base, PixelOf(fSlider, BPoint(x + 5, hashes.bottom))));
	}
}

// Shows its value as its update text.
class PercentSlider : public BSlider {
public:
	PercentSlider(BRect frame) : BSlider(frame, "percent", NULL, NULL, 0, 100) {}
	char* UpdateText() const override
	{
		snprintf(fText, sizeof(fText), "%d%%", (int)Value());
		return fText;
	}

private:
	mutable char fText[16];
};

TEST_F(SliderTest, UpdateTextAndLimitLabelsMakeRoomAndAreDrawn)
{
	fWindow->Lock();
	BSlider plain(BRect(0, 0, 116, 40), "plain", NULL, NULL, 0, 10);
	float plainWidth, plainHeight;
	plain.GetPreferredSize(&plainWidth, &plainHeight);
	EXPECT_EQ(4 + 6 + 4, plainHeight);
	PercentSlider* percent = new PercentSlider(BRect(10, 100, 126, 160));
	percent->SetLimitLabels("Low", "High");
	EXPECT_STREQ("Low", percent->MinLimitLabel());
	fPanel->AddChild(percent);
	percent->ResizeToPreferred();
	font_height height;
	percent->GetFontHeight(&height);
	float text = ceilf(height.ascent + height.descent);
	EXPECT_EQ(text + 4 + 14 + text + 2, percent->Bounds().Height());
	EXPECT_EQ(text + 4 + 4, percent->BarFrame().top);
	percent->SetValue(100);
	BRect bounds = percent->Bounds();
	fWindow->Unlock();
	// Ink at the top right (the text) and at both bottom corners (labels).
	auto inked = [&](BRect area) {
		EXPECT_TRUE(fWindow->Sync());
		BPoint origin = InWindow(percent, area.LeftTop());
		for (int32 y = 0; y <= area.Height(); y++) {
			for (int32 x = 0; x <= area.Width(); x++) {
				rgb_color c = pixel_at(fWindow, (int32)origin.x + x, (int32)origin.y + y);
				if (c.red < 100)
					return true;
			}
		}
		return false;
	};
	EXPECT_TRUE(inked(BRect(bounds.right - 20, 0, bounds.right, text)));
	EXPECT_FALSE(inked(BRect(0, 0, 40, text))) << "no label";
	EXPECT_TRUE(inked(BRect(0, bounds.bottom - text, 15, bounds.bottom)));
	EXPECT_TRUE(inked(BRect(bounds.right - 15, bounds.bottom - text, bounds.right, bounds.bottom)));
	fWindow->Lock();
	percent->SetLimitLabels(NULL, NULL);
	EXPECT_EQ(nullptr, percent->MaxLimitLabel());
	fWindow->Unlock();
}

} // namespace
