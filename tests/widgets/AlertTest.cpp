// BAlert on the headless display: the three button forms and their widths,
// the default button, Go() waiting and with an invoker, the keys, the alert
// types' icon strip, and the archive.

#include <Alert.h>
#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>

#include <atomic>
#include <future>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kAnswer = 'answ';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// An alert made and run by Go() on a thread of its own; `ready` is the
// alert once it is on the screen.
struct RunningAlert {
	std::future<int32> result;
	std::atomic<BAlert*> alert{nullptr};
};

void start_alert(RunningAlert& running, int buttons, alert_type type, char escapeButton = -1)
{
	running.result = std::async(std::launch::async, [&running, buttons, type, escapeButton] {
		BAlert* alert = new BAlert("Question", "Save the changes to the document?", "Cancel",
		                           buttons > 1 ? "Don't save" : NULL, buttons > 2 ? "Save" : NULL,
		                           B_WIDTH_AS_USUAL, type);
		if (escapeButton >= 0)
			alert->SetShortcut(escapeButton, B_ESCAPE);
		running.alert = alert;
		return alert->Go();
	});
	for (int i = 0; i < 2000 && running.alert.load() == nullptr; i++)
		snooze(5000);
	BAlert* alert = running.alert.load();
	ASSERT_NE(nullptr, alert);
	for (int i = 0; i < 2000 && alert->IsHidden(); i++)
		snooze(5000);
}

TEST(Alert, TheDefaultButtonIsTheRightmostAndEnterChoosesIt)
{
	for (int buttons = 1; buttons <= 3; buttons++) {
		RunningAlert running;
		start_alert(running, buttons, B_WARNING_ALERT);
		BAlert* alert = running.alert;
		ASSERT_TRUE(alert->Lock());
		BButton* last = alert->ButtonAt(buttons - 1);
		ASSERT_NE(nullptr, last);
		EXPECT_EQ(nullptr, alert->ButtonAt(buttons));
		EXPECT_EQ(nullptr, alert->ButtonAt(-1));
		EXPECT_TRUE(last->IsDefault());
		EXPECT_EQ(last, alert->DefaultButton());
		// Right-aligned, left to right in the order given, ten pixels apart.
		BRect lastFrame = last->ConvertToScreen(last->Bounds());
		BRect window = alert->Frame();
		EXPECT_EQ(window.right - 10, lastFrame.right);
		for (int i = 0; i + 1 < buttons; i++) {
			BRect a = alert->ButtonAt(i)->ConvertToScreen(alert->ButtonAt(i)->Bounds());
			BRect b = alert->ButtonAt(i + 1)->ConvertToScreen(alert->ButtonAt(i + 1)->Bounds());
			EXPECT_EQ(a.right + 11, b.left) << "between buttons " << i << " and " << i + 1;
		}
		EXPECT_EQ(B_MODAL_APP_WINDOW_FEEL, alert->Feel());
		alert->Unlock();
		closing_key(alert, B_ENTER);
		EXPECT_EQ(buttons - 1, running.result.get());
	}
}

TEST(Alert, AClickOnAButtonAnswersItsIndex)
{
	for (int32 which = 0; which < 3; which++) {
		RunningAlert running;
		start_alert(running, 3, B_INFO_ALERT);
		BAlert* alert = running.alert;
		ASSERT_TRUE(alert->Lock());
		BButton* button = alert->ButtonAt(which);
		BPoint where = button->ConvertToScreen(center_of(button->Bounds()));
		alert->ConvertFromScreen(&where);
		alert->Unlock();
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(alert, where, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(alert, where, 0, false));
		EXPECT_EQ(which, running.result.get());
	}
}

TEST(Alert, EscapeChoosesOnlyTheButtonGivenItAsShortcut)
{
	RunningAlert running;
	start_alert(running, 3, B_STOP_ALERT, 0);
	EXPECT_EQ(B_ESCAPE, running.alert.load()->Shortcut(0));
	EXPECT_EQ(0, running.alert.load()->Shortcut(1));
	closing_key(running.alert, B_ESCAPE);
	EXPECT_EQ(0, running.result.get());

	// Without one, Escape does nothing; a letter shortcut works the same way.
	RunningAlert other;
	start_alert(other, 2, B_STOP_ALERT);
	other.alert.load()->SetShortcut(0, 'c');
	closing_key(other.alert, B_ESCAPE);
	closing_key(other.alert, 'c');
	EXPECT_EQ(0, other.result.get());
}

TEST(Alert, AnAlertQuitWithoutAChoiceAnswersMinusOne)
{
	RunningAlert running;
	start_alert(running, 2, B_IDEA_ALERT);
	BAlert* alert = running.alert;
	ASSERT_TRUE(alert->Lock());
	alert->Quit();
	EXPECT_EQ(-1, running.result.get());
}

TEST(Alert, GoWithAnInvokerSendsTheChoiceAsWhich)
{
	RecordingLooper* target = new RecordingLooper;
	target->Run();
	BAlert* alert = new BAlert("Remove", "Remove the replicant?", "Cancel", "Remove");
	BInvoker* invoker = new BInvoker(new BMessage(kAnswer), target);
	EXPECT_EQ(B_OK, alert->Go(invoker));
	closing_key(alert, B_ENTER);
	ASSERT_TRUE(target->Received().WaitFor(kAnswer, 1));
	EXPECT_EQ(1, target->Received().Messages(kAnswer)[0].FindInt32("which"));
	target->Lock();
	target->Quit();
}

struct WidthCase {
	const char* name;
	button_width width;
};

class AlertWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(AlertWidthTest, ButtonWidthsFollowTheWidthRule)
{
	const WidthCase& c = GetParam();
	BAlert* alert = new BAlert("w", "text", "OK", "A much longer label", "No", c.width);
	float usual[3], label[3];
	for (int i = 0; i < 3; i++) {
		BButton* button = alert->ButtonAt(i);
		label[i] = 20 + ceilf(button->StringWidth(button->Label()));
		usual[i] = std::max(75.0f, label[i]);
	}
	float widest = std::max(usual[0], std::max(usual[1], usual[2]));
	for (int i = 0; i < 3; i++) {
		float expected = c.width == B_WIDTH_AS_USUAL      ? usual[i]
		                 : c.width == B_WIDTH_FROM_WIDEST ? widest
		                                                  : label[i];
		// The default button wears its ring besides.
		if (i == 2)
			expected += 6;
		EXPECT_EQ(expected, alert->ButtonAt(i)->Bounds().Width() + 1) << "button " << i;
	}
	alert->Quit();
}

INSTANTIATE_TEST_SUITE_P(Rules, AlertWidthTest,
                         ::testing::Values(WidthCase{"AsUsual", B_WIDTH_AS_USUAL},
                                           WidthCase{"FromWidest", B_WIDTH_FROM_WIDEST},
                                           WidthCase{"FromLabel", B_WIDTH_FROM_LABEL}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
	                         return info.param.name;
                         });

TEST(AlertLayout, OffsetSpacingPutsTheFirstButtonAtTheLeft)
{
	BAlert* alert = new BAlert("o", "text", "Cancel", "Don't save", "Save", B_WIDTH_AS_USUAL,
	                           B_OFFSET_SPACING, B_WARNING_ALERT);
	EXPECT_EQ(55, alert->ButtonAt(0)->Frame().left);
	BAlert* even = new BAlert("e", "text", "Cancel", "Don't save", "Save", B_WIDTH_AS_USUAL,
	                          B_EVEN_SPACING, B_WARNING_ALERT);
	EXPECT_EQ(even->ButtonAt(1)->Frame().left - 10, even->ButtonAt(0)->Frame().right + 1);
	alert->Quit();
	even->Quit();
}

TEST(AlertLayout, TheAlertSitsCentredAQuarterDownTheScreen)
{
	EXPECT_EQ(BPoint(412, 167), BAlert::AlertPosition(200, 100));
	BAlert* alert = new BAlert("p", "text", "OK");
	BRect frame = alert->Frame();
	EXPECT_EQ(BAlert::AlertPosition(frame.Width() + 1, frame.Height() + 1), frame.LeftTop());
	EXPECT_GE(frame.Width() + 1, 310);
	alert->Quit();
}

struct TypeCase {
	const char* name;
	alert_type type;
	bool strip;
};

class AlertLookTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(AlertLookTest, AnAlertWithAnIconHasADarkerStripAndItsTextBesideIt)
{
	const TypeCase& c = GetParam();
	BAlert* alert = new BAlert("look", "Mmmmm", "OK", NULL, NULL, B_WIDTH_AS_USUAL, c.type);
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color strip = tint_color(panel, B_DARKEN_1_TINT);
	rgb_color atBottomLeft = pixel_at(alert, 2, (int32)alert->Bounds().bottom - 2);
	EXPECT_EQ(describe(c.strip ? strip : panel), describe(atBottomLeft));
	EXPECT_EQ(describe(panel), describe(pixel_at(alert, 31, (int32)alert->Bounds().bottom - 2)));
	// The icon is drawn over the strip at (18, 6), 32 pixels square; below
	// the first line of text.
	bool iconDrawn = false;
	for (int y = 22; y < 38 && !iconDrawn; y++) {
		for (int x = 18; x < 50; x++) {
			rgb_color p = pixel_at(alert, x, y);
			if (!same_color(p, strip) && !same_color(p, panel))
				iconDrawn = true;
		}
	}
	EXPECT_EQ(c.strip, iconDrawn);
	// The text starts right of the icon, or near the edge without one.
	int32 firstInk = -1;
	for (int x = 0; x < 120 && firstInk < 0; x++) {
		for (int y = 6; y < 20; y++) {
			rgb_color p = pixel_at(alert, x, y);
			if (x >= 50 || !c.strip) {
				if (p.red < 100 && p.green < 100 && p.blue < 100) {
					firstInk = x;
					break;
				}
			}
		}
	}
	if (c.strip)
		EXPECT_GE(firstInk, 55);
	else
		EXPECT_GE(firstInk, 10);
	EXPECT_LE(firstInk, c.strip ? 57 : 12);
	alert->Quit();
}

INSTANTIATE_TEST_SUITE_P(Types, AlertLookTest,
                         ::testing::Values(TypeCase{"Empty", B_EMPTY_ALERT, false},
                                           TypeCase{"Info", B_INFO_ALERT, true},
                                           TypeCase{"Idea", B_IDEA_ALERT, true},
                                           TypeCase{"Warning", B_WARNING_ALERT, true},
                                           TypeCase{"Stop", B_STOP_ALERT, true}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
	                         return info.param.name;
                         });

TEST(AlertLayout, LongTextIsWrappedAndTheAlertGrowsToHoldIt)
{
	BAlert* shortOne =
	    new BAlert("s", "One line.", "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_EMPTY_ALERT);
	BAlert* longOne =
	    new BAlert("l",
	               "A message long enough that it cannot stand on one line of an "
	               "alert and has to be wrapped into several.\nAnd a second paragraph.",
	               "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_EMPTY_ALERT);
	EXPECT_EQ(shortOne->Bounds().Width(), longOne->Bounds().Width());
	// Four lines instead of one.
	font_height fh;
	be_plain_font->GetHeight(&fh);
	float lineHeight = ceilf(fh.ascent + fh.descent + fh.leading);
	EXPECT_GE(longOne->Bounds().Height(), shortOne->Bounds().Height() + 2 * lineHeight);
	shortOne->Quit();
	longOne->Quit();
}

TEST(AlertArchive, TheTextTypeButtonsAndShortcutsComeBack)
{
	BAlert* alert =
	    new BAlert("Archived", "The text", "Cancel", "OK", NULL, B_WIDTH_FROM_WIDEST, B_STOP_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	BMessage archive;
	ASSERT_EQ(B_OK, alert->Archive(&archive));
	alert->Quit();
	EXPECT_STREQ("BAlert", archive.FindString("class"));
	BAlert* copy = dynamic_cast<BAlert*>(instantiate_object(&archive));
	ASSERT_NE(nullptr, copy);
	EXPECT_STREQ("Archived", copy->Title());
	ASSERT_NE(nullptr, copy->ButtonAt(1));
	EXPECT_STREQ("OK", copy->ButtonAt(1)->Label());
	EXPECT_EQ(nullptr, copy->ButtonAt(2));
	EXPECT_EQ(B_ESCAPE, copy->Shortcut(0));
	copy->Quit();
}

} // namespace

TEST(AlertText, TheTextIsATextViewTheUserCanNeitherEditNorSelect)
{
	BAlert* alert = new BAlert("t", "What the alert says.\nTwo lines.", "OK");
	BTextView* view = alert->TextView();
	ASSERT_NE(nullptr, view);
	EXPECT_STREQ("What the alert says.\nTwo lines.", view->Text());
	EXPECT_EQ(2, view->CountLines());
	EXPECT_FALSE(view->IsEditable());
	EXPECT_FALSE(view->IsSelectable());
	EXPECT_EQ(alert, view->Window());
	// The view is as tall as its lines, and the buttons sit below it.
	EXPECT_EQ(view->TextHeight(0, 1), view->Bounds().Height() + 1);
	BRect text = view->ConvertToScreen(view->Bounds());
	BRect button = alert->ButtonAt(0)->ConvertToScreen(alert->ButtonAt(0)->Bounds());
	EXPECT_LT(text.bottom, button.top);
	alert->Quit();
}
