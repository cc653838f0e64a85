// BCheckBox and BRadioButton on the headless display: their size, their
// marks pixel for pixel, the mouse and the keys, and one radio button on in
// a group.

#include <CheckBox.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <RadioButton.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestHooks.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kToggled = 'tggl';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

// #pragma mark - Preferred size

class MarkSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MarkSizeTest, PreferredSizeFitsTheMarkAndTheLabel)
{
	const SizeCase& c = GetParam();
	BCheckBox box(BRect(0, 0, 10, 10), "box", c.label, NULL);
	BRadioButton radio(BRect(0, 0, 10, 10), "radio", c.label, NULL);
	for (BControl* control : {(BControl*)&box, (BControl*)&radio}) {
		set_font_metrics(control, c.ascent, c.descent);
		float width = 0, height = 0;
		control->GetPreferredSize(&width, &height);
		EXPECT_EQ(c.height, height);
		EXPECT_EQ(22 + ceilf(control->StringWidth(c.label)), width);
		control->ResizeToPreferred();
		EXPECT_EQ(BRect(0, 0, width, height), control->Bounds());
	}
}

INSTANTIATE_TEST_SUITE_P(Fonts, MarkSizeTest,
                         ::testing::Values(SizeCase{"PlainFont", 9, 3, "Sound", 16},
                                           SizeCase{"FractionsRoundUp", 10.2f, 2.1f, "Wrap", 17},
                                           SizeCase{"TinyFontKeepsTheMark", 4, 1, "x", 15},
                                           SizeCase{"NoLabel", 9, 3, "", 16}),
                         case_name<SizeCase>);

// #pragma mark - In a window

class MarkWindowTest : public PanelWindowTest {
protected:
	void SetUp() override
	{
		PanelWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(fWindow->Lock());
		fBox = new BCheckBox(BRect(10, 10, 120, 25), "box", "Sound", new BMessage(kToggled));
		fPanel->AddChild(fBox);
		for (int i = 0; i < 3; i++) {
			BRect frame(150, 10 + i * 20, 280, 25 + i * 20);
			BMessage* message = new BMessage(kToggled);
			message->AddInt32("choice", i);
			fRadios[i] = new BRadioButton(frame, "radio", "Choice", message);
			fPanel->AddChild(fRadios[i]);
		}
		fWindow->Unlock();
	}

	// A click on the mark.
	void Click(BControl* control, BPoint offset = BPoint(5, 7))
	{
		PanelWindowTest::Click(control, offset);
	}

	size_t Messages() { return Count(kToggled); }

	// The mark's 13 pixels square, one letter a pixel: W white, B the
	// panel, 1, 2 and 4 the panel darkened by that tint, L lightened once,
	// D the disabled mark's tint, ? anything else.
	std::string Mark(BControl* control)
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		BRect frame = control->Frame();
		fWindow->Unlock();
		rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
		struct Legend {
			char letter;
			rgb_color color;
		} legend[] = {{'W', {255, 255, 255, 255}},
		              {'B', base},
		              {'1', tint_color(base, B_DARKEN_1_TINT)},
		              {'2', tint_color(base, B_DARKEN_2_TINT)},
		              {'4', tint_color(base, B_DARKEN_4_TINT)},
		              {'L', tint_color(base, B_LIGHTEN_1_TINT)},
		              {'D', tint_color(base, B_DISABLED_MARK_TINT)}};
		int32 top = (int32)frame.top + (int32)floorf((frame.Height() + 1 - 13) / 2);
		std::string text;
		for (int32 y = top; y < top + 13; y++) {
			for (int32 x = (int32)frame.left + 1; x <= (int32)frame.left + 13; x++) {
				rgb_color c = pixel_at(fWindow, x, y);
				char letter = '?';
				for (const Legend& l : legend) {
					if (same_color(l.color, c))
						letter = l.letter;
				}
				text += letter;
			}
			text += '\n';
		}
		return text;
	}

	BCheckBox* fBox = nullptr;
	BRadioButton* fRadios[3] = {};
};

const char* const kBoxOff = "1111111111111\n"
                            "144444444444W\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14WWWWWWWWWBW\n"
                            "14BBBBBBBBBBW\n"
                            "1WWWWWWWWWWWW\n";

TEST_F(MarkWindowTest, CheckBoxLooksSunkAndCrossedWhenOn)
{
	EXPECT_EQ(kBoxOff, Mark(fBox));
	fWindow->Lock();
	fBox->SetValue(B_CONTROL_ON);
	fWindow->Unlock();
	EXPECT_EQ("1111111111111\n"
	          "144444444444W\n"
	          "14WWWWWWWWWBW\n"
	          "14W44WWW44WBW\n"
	          "14WW44W44WWBW\n"
	          "14WWW444WWWBW\n"
	          "14WWWW44WWWBW\n"
	          "14WWW444WWWBW\n"
	          "14WW44W44WWBW\n"
	          "14W44WWW44WBW\n"
	          "14WWWWWWWWWBW\n"
	          "14BBBBBBBBBBW\n"
	          "1WWWWWWWWWWWW\n",
	          Mark(fBox));
	fWindow->Lock();
	fBox->SetEnabled(false);
	fWindow->Unlock();
	std::string disabled = Mark(fBox);
	EXPECT_EQ(std::string::npos, disabled.find('4'));
	EXPECT_NE(std::string::npos, disabled.find('D'));
	EXPECT_NE(std::string::npos, disabled.find('L'));
}

TEST_F(MarkWindowTest, RadioButtonIsARoundWellWithADotWhenOn)
{
	std::string off = Mark(fRadios[0]);
	EXPECT_EQ(std::string::npos, off.find('?')) << off;
	EXPECT_EQ('W', off[6 * 14 + 6]) << off;
	fWindow->Lock();
	fRadios[0]->SetValue(B_CONTROL_ON);
	fWindow->Unlock();
	std::string on = Mark(fRadios[0]);
	EXPECT_EQ('4', on[6 * 14 + 6]) << on;
	EXPECT_EQ('W', on[6 * 14 + 3]) << on;
	// Shaded above and to the left, lit below and to the right.
	EXPECT_EQ('1', on[0 * 14 + 6]) << on;
	EXPECT_EQ('W', on[12 * 14 + 6]) << on;
}

TEST_F(MarkWindowTest, ClickingACheckBoxTogglesItAndSendsItsMessage)
{
	Click(fBox);
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fBox));
	Click(fBox);
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fBox));
	ASSERT_TRUE(fWindow->Received().WaitFor(kToggled, 2));
	BMessage message = fWindow->Received().Messages(kToggled)[0];
	void* source = nullptr;
	EXPECT_EQ(B_OK, message.FindPointer("source", &source));
	EXPECT_EQ(static_cast<void*>(fBox), source);
	EXPECT_TRUE(message.HasInt64("when"));
}

TEST_F(MarkWindowTest, ReleasingOutsideLeavesTheValueAndShowsThePressWhileInside)
{
	fWindow->Lock();
	BPoint where = fBox->Frame().LeftTop() + BPoint(5, 7);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, where, B_PRIMARY_MOUSE_BUTTON, true));
	EXPECT_EQ('1', Mark(fBox)[4 * 14 + 5]) << "the face darkens while pressed";
	ASSERT_EQ(B_OK,
	          BPrivate::inject_mouse_moved(fWindow, BPoint(250, 190), B_PRIMARY_MOUSE_BUTTON));
	EXPECT_EQ(kBoxOff, Mark(fBox));
	ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, BPoint(250, 190), 0, false));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fBox));
	EXPECT_EQ(0u, Messages());
}

TEST_F(MarkWindowTest, KeysToggleTheFocusedCheckBoxButNeverTurnARadioButtonOff)
{
	fWindow->Lock();
	fBox->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fBox));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fBox));

	fWindow->Lock();
	fRadios[1]->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fRadios[1]));
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fRadios[1]));
	EXPECT_EQ(4u, Messages());
}

TEST_F(MarkWindowTest, DisabledControlsIgnoreTheMouseAndTheKeys)
{
	fWindow->Lock();
	fBox->SetEnabled(false);
	fRadios[0]->SetEnabled(false);
	fWindow->Unlock();
	Click(fBox);
	Click(fRadios[0]);
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fBox));
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fRadios[0]));
	EXPECT_EQ(0u, Messages());
}

TEST_F(MarkWindowTest, OneRadioButtonOnAmongItsSiblings)
{
	Click(fRadios[0]);
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fRadios[0]));
	Click(fRadios[2]);
	EXPECT_EQ(B_CONTROL_OFF, ValueOf(fRadios[0]));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fRadios[2]));
	// Clicking the one that is on keeps it on, and sends again.
	Click(fRadios[2]);
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fRadios[2]));
	ASSERT_TRUE(fWindow->Received().WaitFor(kToggled, 3));
	std::vector<BMessage> messages = fWindow->Received().Messages(kToggled);
	ASSERT_EQ(3u, messages.size()) << "only the clicked button sends";
	EXPECT_EQ(2, messages[2].FindInt32("choice"));

	// Set by the program, and a check box among them is left alone.
	fWindow->Lock();
	fBox->SetValue(B_CONTROL_ON);
	fRadios[1]->SetValue(B_CONTROL_ON);
	EXPECT_EQ(B_CONTROL_OFF, fRadios[2]->Value());
	EXPECT_EQ(B_CONTROL_ON, fBox->Value());
	// Any value but off is on.
	fRadios[0]->SetValue(7);
	EXPECT_EQ(B_CONTROL_ON, fRadios[0]->Value());
	EXPECT_EQ(B_CONTROL_OFF, fRadios[1]->Value());
	fWindow->Unlock();
}

TEST_F(MarkWindowTest, RadioButtonsInAnotherParentAreAnotherGroup)
{
	fWindow->Lock();
	BView* other = new BView(BRect(0, 100, 299, 199), "other", B_FOLLOW_ALL, B_WILL_DRAW);
	fPanel->AddChild(other);
	BRadioButton* apart = new BRadioButton(BRect(10, 10, 120, 25), "apart", "Apart", NULL);
	other->AddChild(apart);
	fRadios[0]->SetValue(B_CONTROL_ON);
	apart->SetValue(B_CONTROL_ON);
	EXPECT_EQ(B_CONTROL_ON, fRadios[0]->Value());
	// Radio buttons straight in the window are a group too.
	BRadioButton* top1 = new BRadioButton(BRect(0, 0, 10, 10), "t1", "T1", NULL);
	BRadioButton* top2 = new BRadioButton(BRect(0, 0, 10, 10), "t2", "T2", NULL);
	fWindow->AddChild(top1);
	fWindow->AddChild(top2);
	top1->SetValue(B_CONTROL_ON);
	top2->SetValue(B_CONTROL_ON);
	EXPECT_EQ(B_CONTROL_OFF, top1->Value());
	EXPECT_EQ(B_CONTROL_ON, fRadios[0]->Value());
	fWindow->Unlock();
}

TEST_F(MarkWindowTest, TheControlSuiteSetsTheValue)
{
	BMessenger messenger(fBox, fWindow);
	BMessage set(B_SET_PROPERTY);
	set.AddSpecifier("Value");
	set.AddInt32("data", B_CONTROL_ON);
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(&set, &reply));
	EXPECT_EQ(B_OK, reply.FindInt32("error"));
	EXPECT_EQ(B_CONTROL_ON, ValueOf(fBox));
	BMessage get(B_GET_PROPERTY);
	get.AddSpecifier("Label");
	ASSERT_EQ(B_OK, messenger.SendMessage(&get, &reply));
	EXPECT_STREQ("Sound", reply.FindString("result"));
}

} // namespace
