// BChannelControl through BChannelSlider: values and limits per channel, the
// message an invocation sends, and the faders driven by mouse and keys.

#include <Bitmap.h>
#include <ChannelSlider.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kMixed = 'mixd';
const uint32 kMoving = 'movg';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

TEST(ChannelValues, EachChannelKeepsItsValueWithinItsLimits)
{
	BChannelSlider mixer(BRect(0, 0, 60, 150), "mixer", NULL, NULL, 3);
	EXPECT_EQ(B_VERTICAL, mixer.Orientation());
	EXPECT_EQ(3, mixer.CountChannels());
	EXPECT_EQ(B_OK, mixer.SetLimits(-10, 10));
	int32 values[3] = {-50, 5, 50};
	EXPECT_EQ(B_OK, mixer.SetValue(0, 3, values));
	EXPECT_EQ(-10, mixer.ValueFor(0));
	EXPECT_EQ(5, mixer.ValueFor(1));
	EXPECT_EQ(10, mixer.ValueFor(2));
	EXPECT_EQ(-10, mixer.Value()) << "the control's value is the current channel's";
	EXPECT_EQ(B_OK, mixer.SetCurrentChannel(2));
	EXPECT_EQ(10, mixer.Value());
	mixer.SetValue(3);
	EXPECT_EQ(3, mixer.ValueFor(2));

	// New limits pull the values in; limits the wrong way round are refused.
	EXPECT_EQ(B_OK, mixer.SetLimitsFor(1, 0, 2));
	EXPECT_EQ(2, mixer.ValueFor(1));
	EXPECT_EQ(B_BAD_VALUE, mixer.SetLimitsFor(1, 9, 2));
	int32 low, high;
	EXPECT_EQ(B_OK, mixer.GetLimitsFor(1, &low, &high));
	EXPECT_EQ(0, low);
	EXPECT_EQ(2, high);

	struct Bad {
		int32 from;
		int32 count;
	} bad[] = {{-1, 1}, {0, 4}, {3, 1}, {2, -1}};
	int32 out[4];
	for (const Bad& b : bad) {
		EXPECT_EQ(B_BAD_VALUE, mixer.SetValue(b.from, b.count, values)) << b.from << "," << b.count;
		EXPECT_EQ(0, mixer.GetValue(out, b.from, b.count));
	}
	EXPECT_EQ(B_BAD_INDEX, mixer.SetCurrentChannel(3));
	EXPECT_EQ(0, mixer.ValueFor(7));
	EXPECT_EQ(3, mixer.GetValue(out, 0, 3));

	EXPECT_EQ(B_OK, mixer.SetAllValue(1));
	EXPECT_EQ(1, mixer.ValueFor(0));
	EXPECT_EQ(1, mixer.ValueFor(2));
	// More channels start as the last one; too many are refused.
	EXPECT_EQ(B_OK, mixer.SetChannelCount(5));
	EXPECT_EQ(1, mixer.ValueFor(4));
	EXPECT_EQ(B_BAD_VALUE, mixer.SetChannelCount(mixer.MaxChannelCount() + 1));
	EXPECT_EQ(B_BAD_VALUE, mixer.SetChannelCount(0));
	EXPECT_EQ(B_OK, mixer.SetChannelCount(1));
	EXPECT_EQ(0, mixer.CurrentChannel());

	BChannelSlider wide(BRect(0, 0, 150, 40), "wide", NULL, NULL, 2);
	EXPECT_EQ(B_HORIZONTAL, wide.Orientation());
	BChannelSlider none(BRect(0, 0, 150, 40), "none", NULL, NULL, -4);
	EXPECT_EQ(1, none.CountChannels());
}

class MixerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 399, 349));
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		BView* panel = new BView(fWindow->Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
		panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		fWindow->AddChild(panel);
		fMixer = new BChannelSlider(BRect(10, 10, 59, 160), "mixer", NULL, new BMessage(kMixed), 2,
		                            B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
		fMixer->SetModificationMessage(new BMessage(kMoving));
		panel->AddChild(fMixer);
		fWindow->Unlock();
	}
	void TearDown() override { close_window(fWindow); }

	BPoint OnThumb(int32 channel)
	{
		fWindow->Lock();
		BRect frame;
		EXPECT_TRUE(fMixer->ThumbFrameFor(channel, &frame));
		BPoint where((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		fWindow->Unlock();
		return where;
	}
	void Mouse(BPoint where, bool down, bool moved = false)
	{
		fWindow->Lock();
		BPoint at = fMixer->ConvertToScreen(where);
		fWindow->ConvertFromScreen(&at);
		fWindow->Unlock();
		if (moved)
			ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, at, B_PRIMARY_MOUSE_BUTTON));
		else
			ASSERT_EQ(B_OK,
			          BPrivate::inject_mouse(fWindow, at, down ? B_PRIMARY_MOUSE_BUTTON : 0, down));
	}
	int32 ValueFor(int32 channel)
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		int32 value = fMixer->ValueFor(channel);
		fWindow->Unlock();
		return value;
	}

	RecordingWindow* fWindow = nullptr;
	BChannelSlider* fMixer = nullptr;
};

TEST_F(MixerTest, DraggingAThumbMovesItsChannelAndSaysWhichChanged)
{
	fWindow->Lock();
	float range = fMixer->ThumbRangeFor(1);
	fWindow->Unlock();
	BPoint start = OnThumb(1);
	Mouse(start, true);
	EXPECT_EQ(0, ValueFor(1));
	Mouse(start - BPoint(0, range / 2), true, true);
	EXPECT_EQ(50, ValueFor(1));
	Mouse(start - BPoint(0, range * 2), true, true);
	EXPECT_EQ(100, ValueFor(1));
	Mouse(start - BPoint(0, range * 2), false);
	EXPECT_EQ(0, ValueFor(0)) << "the other channel stays";
	ASSERT_TRUE(fWindow->Received().WaitFor(kMixed, 1));
	EXPECT_EQ(2u, fWindow->Received().Count(kMoving));
	BMessage mixed = fWindow->Received().Messages(kMixed)[0];
	EXPECT_EQ(1, mixed.FindInt32("be:current_channel"));
	int32 value = -1;
	EXPECT_EQ(B_OK, mixed.FindInt32("be:value", 0, &value));
	EXPECT_EQ(100, value);
	EXPECT_FALSE(mixed.HasInt32("be:value", 1)) << "only the channel that moved";
	fWindow->Lock();
	EXPECT_EQ(1, fMixer->CurrentChannel());
	fWindow->Unlock();
}

TEST_F(MixerTest, ArrowsStepTheCurrentChannelAndMoveBetweenChannels)
{
	fWindow->Lock();
	fMixer->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_UP_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_UP_ARROW));
	EXPECT_EQ(2, ValueFor(0));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_RIGHT_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_UP_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_DOWN_ARROW));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_DOWN_ARROW));
	EXPECT_EQ(0, ValueFor(1)) << "never below the minimum";
	EXPECT_EQ(2, ValueFor(0));
	EXPECT_EQ(4u, fWindow->Received().Count(kMixed));
}

TEST_F(MixerTest, AMaskSaysWhichChannelsChanged)
{
	fWindow->Lock();
	fMixer->SetValueFor(0, 30);
	fMixer->SetValueFor(1, 70);
	bool mask[2] = {false, true};
	EXPECT_EQ(B_OK, fMixer->InvokeChannel(NULL, 0, 2, mask));
	EXPECT_EQ(B_BAD_VALUE, fMixer->InvokeChannel(NULL, 1, 5, NULL));
	fWindow->Unlock();
	ASSERT_TRUE(fWindow->Received().WaitFor(kMixed, 1));
	BMessage mixed = fWindow->Received().Messages(kMixed)[0];
	EXPECT_EQ(30, mixed.FindInt32("be:value", (int32)0));
	EXPECT_EQ(70, mixed.FindInt32("be:value", 1));
	bool changed = true;
	EXPECT_EQ(B_OK, mixed.FindBool("be:channel_changed", 0, &changed));
	EXPECT_FALSE(changed);
	EXPECT_EQ(B_OK, mixed.FindBool("be:channel_changed", 1, &changed));
	EXPECT_TRUE(changed);
}

TEST_F(MixerTest, ThumbsAreDrawnWhereTheirValuesAre)
{
	fWindow->Lock();
	fMixer->SetValueFor(0, 100);
	fWindow->Unlock();
	BPoint top = OnThumb(0), bottom = OnThumb(1);
	EXPECT_LT(top.y, bottom.y);
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color face = tint_color(base, B_LIGHTEN_1_TINT);
	fWindow->Lock();
	BPoint at = fMixer->ConvertToScreen(top + BPoint(2, 1));
	fWindow->ConvertFromScreen(&at);
	fWindow->Unlock();
	EXPECT_TRUE(same_color(face, pixel_at(fWindow, (int32)at.x, (int32)at.y)))
	    << describe(pixel_at(fWindow, (int32)at.x, (int32)at.y));
}

// A slider whose thumbs travel half the track.
class ShortTravel : public BChannelSlider {
public:
	ShortTravel(BRect frame) : BChannelSlider(frame, "short", NULL, NULL, 1) {}
	float ThumbRangeFor(int32 channel) override
	{
		return floorf(BChannelSlider::ThumbRangeFor(channel) / 2);
	}
};

TEST_F(MixerTest, ThumbRangeForSetsHowFarTheThumbTravelsWhenDrawnAndDragged)
{
	fWindow->Lock();
	ShortTravel* slider = new ShortTravel(BRect(100, 10, 139, 160));
	fMixer->Parent()->AddChild(slider);
	BChannelSlider plain(BRect(100, 10, 139, 160), "plain", NULL, NULL, 1);
	float fullRange = plain.ThumbRangeFor(0);
	float range = slider->ThumbRangeFor(0);
	EXPECT_EQ(floorf(fullRange / 2), range);
	BRect bottom, top;
	ASSERT_TRUE(slider->ThumbFrameFor(0, &bottom));
	slider->SetValueFor(0, 100);
	EXPECT_EQ(range, slider->ThumbDeltaFor(0));
	ASSERT_TRUE(slider->ThumbFrameFor(0, &top));
	EXPECT_EQ(range, bottom.top - top.top);
	// A press at the top of the short travel is the highest value; back at
	// the bottom, the lowest.
	slider->SetValueFor(0, 0);
	BPoint press((top.left + top.right) / 2, (top.top + top.bottom) / 2);
	BPoint at = slider->ConvertToScreen(press);
	fWindow->ConvertFromScreen(&at);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, at, B_PRIMARY_MOUSE_BUTTON, true));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, at, 0, false));
	ASSERT_TRUE(fWindow->Sync());
	fWindow->Lock();
	EXPECT_EQ(100, slider->ValueFor(0));
	fWindow->Unlock();
}

// A slider whose thumbs are pictures: a green square, red while pressed.
class PictureThumbs : public BChannelSlider {
public:
	PictureThumbs(BRect frame) : BChannelSlider(frame, "pictures", NULL, NULL, 1)
	{
		for (int i = 0; i < 2; i++) {
			fThumbs[i] = new BBitmap(BRect(0, 0, 6, 6), B_RGB32);
			uint32 color = i == 0 ? 0xff00c000 : 0xffc00000;
			uint32* bits = (uint32*)fThumbs[i]->Bits();
			for (int32 p = 0; p < fThumbs[i]->BitsLength() / 4; p++)
				bits[p] = color;
		}
	}
	~PictureThumbs() override
	{
		delete fThumbs[0];
		delete fThumbs[1];
	}
	const BBitmap* ThumbFor(int32, bool pressed) override { return fThumbs[pressed ? 1 : 0]; }

private:
	BBitmap* fThumbs[2];
};

TEST_F(MixerTest, AThumbPictureFromThumbForIsDrawnAtTheThumb)
{
	fWindow->Lock();
	PictureThumbs* slider = new PictureThumbs(BRect(100, 10, 139, 160));
	fMixer->Parent()->AddChild(slider);
	BRect frame;
	ASSERT_TRUE(slider->ThumbFrameFor(0, &frame));
	BPoint center(floorf((frame.left + frame.right) / 2), floorf((frame.top + frame.bottom) / 2));
	BPoint at = slider->ConvertToScreen(center + BPoint(3, 3));
	fWindow->ConvertFromScreen(&at);
	BPoint outside = slider->ConvertToScreen(center + BPoint(4, 4));
	fWindow->ConvertFromScreen(&outside);
	fWindow->Unlock();
	const rgb_color green = {0, 192, 0, 255};
	// The picture's corner is drawn, and nothing of the drawn thumb past it.
	EXPECT_TRUE(same_color(green, pixel_at(fWindow, (int32)at.x, (int32)at.y)))
	    << describe(pixel_at(fWindow, (int32)at.x, (int32)at.y));
	EXPECT_FALSE(same_color(green, pixel_at(fWindow, (int32)outside.x, (int32)outside.y)));
	at = BPoint(at.x - 6, at.y - 6);
	EXPECT_TRUE(same_color(green, pixel_at(fWindow, (int32)at.x, (int32)at.y)));
}

} // namespace
