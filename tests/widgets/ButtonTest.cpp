// BButton and BControl on the headless display: size, look, invocation by
// injected mouse and keyboard input, and the control scripting suite.

#include <Button.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kPressed = 'prss';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// #pragma mark - Preferred size

class ButtonSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ButtonSizeTest, PreferredSizeFollowsTheFontAndTheLabel)
{
	const SizeCase& c = GetParam();
	BButton button(BRect(0, 0, 10, 10), "button", c.label, new BMessage(kPressed));
	set_font_metrics(&button, c.ascent, c.descent);

	float width = 0, height = 0;
	button.GetPreferredSize(&width, &height);
	EXPECT_EQ(c.height, height);
	float expectedWidth = 20 + ceilf(button.StringWidth(c.label));
	if (expectedWidth < 75)
		expectedWidth = 75;
	EXPECT_EQ(expectedWidth, width);

	button.ResizeToPreferred();
	EXPECT_EQ(BRect(0, 0, width, height), button.Bounds());
}

INSTANTIATE_TEST_SUITE_P(Fonts, ButtonSizeTest,
                         ::testing::Values(SizeCase{"Ascent9Descent3", 9, 3, "Delete", 24},
                                           SizeCase{"FractionalSumRoundsUp", 16, 5.5, "OK", 34},
                                           SizeCase{"SmallFractions", 10.2f, 2.1f, "", 25},
                                           SizeCase{"NoHeight", 0, 0, "Go", 12}),
                         case_name<SizeCase>);

TEST(ButtonSize, ShortLabelsGetTheMinimumWidthAndLongOnesTheirOwn)
{
	BButton shortButton(BRect(0, 0, 10, 10), "short", "OK", nullptr);
	float width = 0;
	shortButton.GetPreferredSize(&width, nullptr);
	EXPECT_EQ(75, width);

	const char* label = "A label that is much wider than the narrowest button";
	BButton longButton(BRect(0, 0, 10, 10), "long", label, nullptr);
	longButton.GetPreferredSize(&width, nullptr);
	EXPECT_GT(width, 75);
	EXPECT_EQ(20 + ceilf(longButton.StringWidth(label)), width);
}

// #pragma mark - In a window

class ButtonWindowTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = open_window(BRect(100, 50, 380, 300));
		ASSERT_NE(nullptr, fWindow);
		fButton = new BButton(BRect(10, 10, 109, 60), "button", "Press", new BMessage(kPressed));
		ASSERT_TRUE(fWindow->Lock());
		fWindow->AddChild(fButton);
		fBounds = fButton->Frame();
		fWindow->Unlock();
	}

	void TearDown() override { close_window(fWindow); }

	BPoint Center() const
	{
		return BPoint(floorf((fBounds.left + fBounds.right) / 2),
		              floorf((fBounds.top + fBounds.bottom) / 2));
	}

	void Mouse(BPoint where, bool down)
	{
		ASSERT_EQ(B_OK,
		          BPrivate::inject_mouse(fWindow, where, down ? B_PRIMARY_MOUSE_BUTTON : 0, down));
	}

	size_t Presses()
	{
		EXPECT_TRUE(fWindow->Sync());
		return fWindow->Received().Count(kPressed);
	}

	// The darkest pixel of the label's area: the middle third of the face.
	int DarkestLabelPixel()
	{
		int darkest = 255;
		int32 left = (int32)(fBounds.left + fBounds.Width() / 3);
		int32 right = (int32)(fBounds.right - fBounds.Width() / 3);
		for (int32 y = (int32)fBounds.top + 3; y <= (int32)fBounds.bottom - 3; y++) {
			for (int32 x = left; x <= right; x++) {
				rgb_color c = pixel_at(fWindow, x, y);
				int level = (c.red + c.green + c.blue) / 3;
				if (level < darkest)
					darkest = level;
			}
		}
		return darkest;
	}

	RecordingWindow* fWindow = nullptr;
	BButton* fButton = nullptr;
	BRect fBounds;
};

TEST_F(ButtonWindowTest, AttachingResizesTheButtonToItsPreferredHeight)
{
	fWindow->Lock();
	float width, height;
	fButton->GetPreferredSize(&width, &height);
	EXPECT_EQ(BRect(10, 10, 109, 10 + height), fButton->Frame());
	fWindow->Unlock();
}

TEST_F(ButtonWindowTest, PressAndReleaseInsideInvokesTheWindow)
{
	Mouse(Center(), true);
	Mouse(Center(), false);
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 1));
	BMessage message = fWindow->Received().Messages(kPressed)[0];
	void* source = nullptr;
	EXPECT_EQ(B_OK, message.FindPointer("source", &source));
	EXPECT_EQ(static_cast<void*>(fButton), source);
	EXPECT_TRUE(message.HasInt64("when"));
}

TEST_F(ButtonWindowTest, ReleaseOutsideDoesNotInvoke)
{
	Mouse(Center(), true);
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse_moved(fWindow, BPoint(200, 200), B_PRIMARY_MOUSE_BUTTON));
	Mouse(BPoint(200, 200), false);
	EXPECT_EQ(0u, Presses());
	fWindow->Lock();
	EXPECT_EQ(B_CONTROL_OFF, fButton->Value());
	fWindow->Unlock();
}

TEST_F(ButtonWindowTest, MovingBackInsideBeforeReleaseInvokes)
{
	Mouse(Center(), true);
	BPrivate::inject_mouse_moved(fWindow, BPoint(200, 200), B_PRIMARY_MOUSE_BUTTON);
	BPrivate::inject_mouse_moved(fWindow, Center(), B_PRIMARY_MOUSE_BUTTON);
	Mouse(Center(), false);
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 1));
}

TEST_F(ButtonWindowTest, DisabledButtonIgnoresTheMouse)
{
	fWindow->Lock();
	fButton->SetEnabled(false);
	fWindow->Unlock();
	Mouse(Center(), true);
	Mouse(Center(), false);
	EXPECT_EQ(0u, Presses());
}

TEST_F(ButtonWindowTest, SpaceAndEnterInvokeTheFocusedButton)
{
	fWindow->Lock();
	fButton->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 2));
	fWindow->Lock();
	EXPECT_EQ(B_CONTROL_OFF, fButton->Value()) << "a button has no value to toggle";
	fWindow->Unlock();
}

TEST_F(ButtonWindowTest, InvokeGoesToTheTargetWhenOneIsSet)
{
	RecordingLooper* other = new RecordingLooper();
	other->Run();
	fWindow->Lock();
	fButton->SetTarget(other);
	fWindow->Unlock();
	Mouse(Center(), true);
	Mouse(Center(), false);
	EXPECT_TRUE(other->Received().WaitFor(kPressed, 1));
	EXPECT_EQ(0u, Presses());
	fWindow->Lock();
	fButton->SetTarget(fWindow);
	fWindow->Unlock();
	other->Lock();
	other->Quit();
}

TEST_F(ButtonWindowTest, DefaultButtonIsTheWindowsAndGrowsByItsRing)
{
	fWindow->Lock();
	float width, height;
	fButton->GetPreferredSize(&width, &height);
	fButton->MakeDefault(true);
	EXPECT_TRUE(fButton->IsDefault());
	EXPECT_EQ(fButton, fWindow->DefaultButton());
	float defaultWidth, defaultHeight;
	fButton->GetPreferredSize(&defaultWidth, &defaultHeight);
	EXPECT_EQ(width + 6, defaultWidth);
	EXPECT_EQ(height + 6, defaultHeight);
	fButton->MakeDefault(false);
	EXPECT_EQ(nullptr, fWindow->DefaultButton());
	fWindow->Unlock();
}

// #pragma mark - Look

TEST_F(ButtonWindowTest, EnabledButtonHasADarkFrameALitBevelAndALightFace)
{
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	int32 left = (int32)fBounds.left, top = (int32)fBounds.top;
	int32 right = (int32)fBounds.right, bottom = (int32)fBounds.bottom;
	int32 midX = (int32)Center().x;

	rgb_color frame = tint_color(base, B_DARKEN_4_TINT);
	EXPECT_TRUE(same_color(frame, pixel_at(fWindow, midX, top), 1))
	    << describe(pixel_at(fWindow, midX, top));
	EXPECT_TRUE(same_color(frame, pixel_at(fWindow, left, top + 5), 1));
	EXPECT_TRUE(same_color(frame, pixel_at(fWindow, right, top + 5), 1));
	EXPECT_TRUE(same_color(frame, pixel_at(fWindow, midX, bottom), 1));

	rgb_color white = {255, 255, 255, 255};
	EXPECT_TRUE(same_color(white, pixel_at(fWindow, left + 5, top + 1), 1));
	EXPECT_TRUE(same_color(white, pixel_at(fWindow, left + 1, top + 5), 1));
	EXPECT_TRUE(
	    same_color(tint_color(base, B_DARKEN_2_TINT), pixel_at(fWindow, right - 1, top + 5), 1));

	rgb_color face = tint_color(base, B_LIGHTEN_1_TINT);
	EXPECT_TRUE(same_color(face, pixel_at(fWindow, left + 4, top + 4), 1))
	    << describe(pixel_at(fWindow, left + 4, top + 4));
	EXPECT_LT(DarkestLabelPixel(), 80) << "a black label";
}

TEST_F(ButtonWindowTest, DisabledButtonHasALighterFrameAndAGreyLabel)
{
	fWindow->Lock();
	fButton->SetEnabled(false);
	fWindow->Unlock();
	// SetEnabled alone redraws the button.
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	int32 midX = (int32)Center().x;
	rgb_color frame = tint_color(base, B_DARKEN_2_TINT);
	EXPECT_TRUE(same_color(frame, pixel_at(fWindow, midX, (int32)fBounds.top), 1))
	    << describe(pixel_at(fWindow, midX, (int32)fBounds.top));
	int darkest = DarkestLabelPixel();
	EXPECT_GT(darkest, 100) << "a grey label";
	EXPECT_LT(darkest, 220) << "but a label all the same";
}

TEST_F(ButtonWindowTest, PressedButtonTurnsDark)
{
	Mouse(Center(), true);
	ASSERT_TRUE(fWindow->Sync());
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color face = tint_color(base, B_DARKEN_3_TINT);
	BPoint inside(fBounds.left + 4, fBounds.top + 4);
	EXPECT_TRUE(same_color(face, pixel_at(fWindow, (int32)inside.x, (int32)inside.y), 1))
	    << describe(pixel_at(fWindow, (int32)inside.x, (int32)inside.y));
	Mouse(Center(), false);
	ASSERT_TRUE(fWindow->Received().WaitFor(kPressed, 1));
	EXPECT_TRUE(same_color(tint_color(base, B_LIGHTEN_1_TINT),
	                       pixel_at(fWindow, (int32)inside.x, (int32)inside.y), 1));
}

TEST_F(ButtonWindowTest, FocusedButtonShowsTheNavigationColour)
{
	rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	auto countNavigation = [&] {
		int found = 0;
		for (int32 y = (int32)fBounds.top; y <= (int32)fBounds.bottom; y++) {
			for (int32 x = (int32)fBounds.left; x <= (int32)fBounds.right; x++)
				found += same_color(navigation, pixel_at(fWindow, x, y)) ? 1 : 0;
		}
		return found;
	};
	EXPECT_EQ(0, countNavigation());
	fWindow->Lock();
	fButton->MakeFocus(true);
	fWindow->Unlock();
	EXPECT_GT(countNavigation(), 5);
}

// #pragma mark - Scripting

class ControlScriptingTest : public ButtonWindowTest {
protected:
	BMessage Ask(uint32 what, const char* property, BMessage* data = nullptr)
	{
		BMessage request(what);
		if (data != nullptr) {
			request = *data;
			request.what = what;
		}
		request.AddSpecifier(property);
		request.AddSpecifier("View", "button");
		BMessage reply;
		EXPECT_EQ(B_OK, BMessenger(fWindow).SendMessage(&request, &reply));
		return reply;
	}
};

TEST_F(ControlScriptingTest, GetAnswersLabelValueAndEnabled)
{
	BMessage reply = Ask(B_GET_PROPERTY, "Label");
	EXPECT_STREQ("Press", reply.FindString("result"));
	reply = Ask(B_GET_PROPERTY, "Value");
	EXPECT_EQ(B_CONTROL_OFF, reply.FindInt32("result"));
	reply = Ask(B_GET_PROPERTY, "Enabled");
	EXPECT_TRUE(reply.FindBool("result"));
}

TEST_F(ControlScriptingTest, SetChangesLabelValueAndEnabled)
{
	BMessage label;
	label.AddString("data", "Other");
	EXPECT_EQ(B_OK, Ask(B_SET_PROPERTY, "Label", &label).FindInt32("error"));
	BMessage enabled;
	enabled.AddBool("data", false);
	EXPECT_EQ(B_OK, Ask(B_SET_PROPERTY, "Enabled", &enabled).FindInt32("error"));
	BMessage value;
	value.AddInt32("data", 1);
	EXPECT_EQ(B_OK, Ask(B_SET_PROPERTY, "Value", &value).FindInt32("error"));

	fWindow->Lock();
	EXPECT_STREQ("Other", fButton->Label());
	EXPECT_FALSE(fButton->IsEnabled());
	EXPECT_EQ(1, fButton->Value());
	fWindow->Unlock();
}

TEST_F(ControlScriptingTest, SetWithTheWrongTypeChangesNothing)
{
	BMessage label;
	label.AddInt32("data", 5);
	EXPECT_NE(B_OK, Ask(B_SET_PROPERTY, "Label", &label).FindInt32("error"));
	fWindow->Lock();
	EXPECT_STREQ("Press", fButton->Label());
	fWindow->Unlock();
}

} // namespace
