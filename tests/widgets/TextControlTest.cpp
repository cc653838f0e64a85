// BTextControl on the headless display: its text view, the messages it
// sends (invocation on Enter and on leaving it changed, the modification
// message), the divider and alignments, keyboard navigation, archives.

#include <Button.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "interface/private/TestInput.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "ControlTestSupport.h"
#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const uint32 kInvoked = 'invk';
const uint32 kModified = 'modf';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

class TextControlTest : public PanelWindowTest {
protected:
	void SetUp() override
	{
		PanelWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(fWindow->Lock());
		fName = new BTextControl(BRect(10, 10, 200, 30), "name", "Name:", "initial",
		                         new BMessage(kInvoked));
		fName->SetModificationMessage(new BMessage(kModified));
		fOther = new BTextControl(BRect(10, 50, 200, 70), "other", "Other:", "", NULL);
		fPanel->AddChild(fName);
		fPanel->AddChild(fOther);
		fWindow->Unlock();
	}

	void Type(const char* text)
	{
		for (const char* p = text; *p != '\0'; p++)
			ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, (uint8)*p));
	}
	std::string TextOf(BTextControl* control)
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		std::string text = control->Text();
		fWindow->Unlock();
		return text;
	}
	BView* Focus()
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		BView* focus = fWindow->CurrentFocus();
		fWindow->Unlock();
		return focus;
	}

	BTextControl* fName = nullptr;
	BTextControl* fOther = nullptr;
};

TEST_F(TextControlTest, TheTextIsInATextViewChildRightOfTheDivider)
{
	ASSERT_TRUE(fWindow->Lock());
	BTextView* view = fName->TextView();
	ASSERT_NE(nullptr, view);
	EXPECT_EQ(fName, view->Parent());
	EXPECT_STREQ("initial", view->Text());
	EXPECT_STREQ("initial", fName->Text());
	EXPECT_FALSE(view->DoesWordWrap());
	EXPECT_EQ(ceilf(fName->StringWidth("Name:")) + 4, fName->Divider());
	EXPECT_GT(view->Frame().left, fName->Divider());
	fName->SetDivider(80);
	EXPECT_EQ(80, fName->Divider());
	EXPECT_GT(view->Frame().left, 80);
	EXPECT_LT(view->Frame().left, 86);
	EXPECT_LT(view->Frame().right, fName->Bounds().right);
	alignment label, text;
	fName->SetAlignment(B_ALIGN_RIGHT, B_ALIGN_CENTER);
	fName->GetAlignment(&label, &text);
	EXPECT_EQ(B_ALIGN_RIGHT, label);
	EXPECT_EQ(B_ALIGN_CENTER, text);
	EXPECT_EQ(B_ALIGN_CENTER, view->Alignment());
	// A control without a label starts its text at the left.
	EXPECT_EQ(0, BTextControl(BRect(0, 0, 50, 20), "n", NULL, "", NULL).Divider());
	fWindow->Unlock();
}

TEST_F(TextControlTest, EnterInvokesAndEveryEditSendsTheModificationMessage)
{
	fWindow->Lock();
	fName->MakeFocus(true);
	EXPECT_EQ(fName->TextView(), fWindow->CurrentFocus());
	// The focus selects all the text: typing replaces it.
	int32 start, end;
	fName->TextView()->GetSelection(&start, &end);
	EXPECT_EQ(0, start);
	EXPECT_EQ(7, end);
	fWindow->Unlock();
	Type("ab");
	EXPECT_EQ("ab", TextOf(fName));
	EXPECT_EQ(0u, Count(kInvoked));
	// Replacing the selection, then typing b: each a change.
	EXPECT_GE(Count(kModified), 2u);
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_ENTER));
	EXPECT_EQ("ab", TextOf(fName));
	ASSERT_EQ(1u, Count(kInvoked));
	BMessage invoked = fWindow->Received().Messages(kInvoked)[0];
	void* source = nullptr;
	EXPECT_EQ(B_OK, invoked.FindPointer("source", &source));
	EXPECT_EQ(fName, source);
	EXPECT_TRUE(invoked.HasInt64("when"));
	// Leaving it unchanged since sends nothing more.
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_TAB));
	EXPECT_EQ(fOther->TextView(), Focus());
	EXPECT_EQ(1u, Count(kInvoked));
}

TEST_F(TextControlTest, LeavingTheTextChangedInvokesOnce)
{
	fWindow->Lock();
	fName->MakeFocus(true);
	fWindow->Unlock();
	Type("x");
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_TAB));
	EXPECT_EQ(fOther->TextView(), Focus());
	EXPECT_EQ(1u, Count(kInvoked));
	// Shift+Tab goes back to the first control, not to its own parent.
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_TAB, B_SHIFT_KEY));
	EXPECT_EQ(fName->TextView(), Focus());
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_TAB, B_SHIFT_KEY));
	EXPECT_EQ(fOther->TextView(), Focus());
	EXPECT_EQ(1u, Count(kInvoked));
}

TEST_F(TextControlTest, SetTextIsNoModificationAndAClickFocusesTheText)
{
	fWindow->Lock();
	fName->SetText("set by the program");
	fWindow->Unlock();
	EXPECT_EQ("set by the program", TextOf(fName));
	EXPECT_EQ(0u, Count(kModified));
	Click(fOther, BPoint(fOther->Divider() + 10, 10));
	EXPECT_EQ(fOther->TextView(), Focus());
	// A disabled control neither takes typing nor the focus.
	fWindow->Lock();
	fOther->SetEnabled(false);
	EXPECT_FALSE(fOther->TextView()->IsEditable());
	fWindow->Unlock();
	Type("q");
	EXPECT_EQ("", TextOf(fOther));
}

TEST_F(TextControlTest, TheBevelIsDrawnInTheNavigationColourWhileFocused)
{
	rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
	fWindow->Lock();
	float divider = fName->Divider();
	fWindow->Unlock();
	BPoint inner(divider + 1, 5);
	EXPECT_FALSE(same_color(navigation, PixelOf(fName, inner)));
	fWindow->Lock();
	fName->MakeFocus(true);
	fWindow->Unlock();
	EXPECT_TRUE(same_color(navigation, PixelOf(fName, inner))) << describe(PixelOf(fName, inner));
	// Inside, the text view's white.
	EXPECT_TRUE(same_color(rgb_color{255, 255, 255, 255},
	                       PixelOf(fName, BPoint(fName->Bounds().right - 4, 5))));
}

TEST(TextControlArchive, LabelTextDividerAlignmentsAndMessagesComeBack)
{
	BTextControl control(BRect(0, 0, 199, 20), "archived", "Label", "the text",
	                     new BMessage(kInvoked));
	control.SetDivider(60);
	control.SetAlignment(B_ALIGN_CENTER, B_ALIGN_RIGHT);
	control.SetModificationMessage(new BMessage(kModified));
	for (bool deep : {false, true}) {
		BMessage archive;
		ASSERT_EQ(B_OK, control.Archive(&archive, deep));
		EXPECT_STREQ("BTextControl", archive.FindString("class"));
		BTextControl* copy = dynamic_cast<BTextControl*>(instantiate_object(&archive));
		ASSERT_NE(nullptr, copy);
		EXPECT_STREQ("Label", copy->Label());
		EXPECT_STREQ("the text", copy->Text());
		EXPECT_EQ(60, copy->Divider());
		alignment label, text;
		copy->GetAlignment(&label, &text);
		EXPECT_EQ(B_ALIGN_CENTER, label);
		EXPECT_EQ(B_ALIGN_RIGHT, text);
		ASSERT_NE(nullptr, copy->ModificationMessage());
		EXPECT_EQ(kModified, copy->ModificationMessage()->what);
		ASSERT_NE(nullptr, copy->Message());
		EXPECT_EQ(kInvoked, copy->Message()->what);
		// One text view, whatever the archive brought.
		EXPECT_EQ(1, copy->CountChildren());
		EXPECT_EQ(copy->TextView(), copy->ChildAt(0));
		delete copy;
	}
}

} // namespace
