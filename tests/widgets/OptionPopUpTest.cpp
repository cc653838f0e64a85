// BOptionPopUp: its options kept in the menu of its field, the one chosen
// marked and named in the field, chosen through the menu with the mouse, and
// the control's message sent for a choice.
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <OptionPopUp.h>
#include <PopUpMenu.h>
#include <Window.h>

#include "interface/private/MenuTracking.h"
#include "interface/private/WindowPrivate.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <memory>
#include <vector>

#include "MenuTestSupport.h"
#include "WidgetTestSupport.h"
#include "interface/private/TestHooks.h"

using namespace widget_test;

namespace {

const uint32 kSizeChanged = 'size';

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

// Small, Medium and Large, of values 10, 20 and 30.
BOptionPopUp* make_sizes(BRect frame = BRect(10, 40, 250, 60))
{
	BOptionPopUp* sizes = new BOptionPopUp(frame, "sizes", "Size:", new BMessage(kSizeChanged));
	sizes->AddOption("Small", 10);
	sizes->AddOption("Medium", 20);
	sizes->AddOption("Large", 30);
	return sizes;
}

TEST(OptionPopUp, OptionsAreTheItemsOfTheFieldsMenu)
{
	std::unique_ptr<BOptionPopUp> sizes(make_sizes());
	BMenuField* field = sizes->MenuField();
	ASSERT_NE(nullptr, field);
	EXPECT_EQ(sizes.get(), field->Parent());
	EXPECT_STREQ("Size:", field->Label());
	ASSERT_EQ(3, sizes->CountOptions());
	ASSERT_EQ(3, field->Menu()->CountItems());
	EXPECT_STREQ("Medium", field->Menu()->ItemAt(1)->Label());

	const char* name = NULL;
	int32 value = 0;
	ASSERT_TRUE(sizes->GetOptionAt(2, &name, &value));
	EXPECT_STREQ("Large", name);
	EXPECT_EQ(30, value);
	EXPECT_FALSE(sizes->GetOptionAt(3, &name, &value));
	EXPECT_FALSE(sizes->GetOptionAt(-1, &name, &value));

	// The first option is the choice until another is made.
	EXPECT_EQ(10, sizes->Value());
	EXPECT_EQ(0, sizes->SelectedOption(&name, &value));
	EXPECT_STREQ("Small", name);
	EXPECT_STREQ("Small", field->MenuItem()->Label());

	EXPECT_EQ(B_OK, sizes->AddOptionAt("Tiny", 5, 0));
	EXPECT_EQ(B_BAD_VALUE, sizes->AddOptionAt("Huge", 40, 9));
	EXPECT_EQ(B_BAD_VALUE, sizes->AddOptionAt("Huge", 40, -1));
	EXPECT_EQ(B_BAD_VALUE, sizes->AddOptionAt(NULL, 40, 0));
	ASSERT_EQ(4, sizes->CountOptions());
	EXPECT_EQ(1, sizes->SelectedOption());

	// Removing the chosen option chooses the first.
	sizes->RemoveOptionAt(1);
	ASSERT_EQ(3, sizes->CountOptions());
	EXPECT_EQ(5, sizes->Value());
	EXPECT_EQ(0, sizes->SelectedOption(&name));
	EXPECT_STREQ("Tiny", name);
	sizes->RemoveOptionAt(7);
	EXPECT_EQ(3, sizes->CountOptions());
}

TEST(OptionPopUp, ChoosingByValueOrNameMarksTheOptionAndNamesItInTheField)
{
	std::unique_ptr<BOptionPopUp> sizes(make_sizes());
	BMenu* menu = sizes->MenuField()->Menu();
	struct Case {
		const char* how;
		std::function<status_t(BOptionPopUp*)> choose;
		status_t result;
		int32 value;
		int32 index;
	} cases[] = {
	    {"by value", [](BOptionPopUp* p) { return p->SelectOptionFor(30); }, B_OK, 30, 2},
	    {"by name", [](BOptionPopUp* p) { return p->SelectOptionFor("Medium"); }, B_OK, 20, 1},
	    {"unknown value", [](BOptionPopUp* p) { return p->SelectOptionFor(99); }, B_BAD_INDEX, 20,
	     1},
	    {"unknown name", [](BOptionPopUp* p) { return p->SelectOptionFor("Huge"); }, B_BAD_INDEX,
	     20, 1},
	    {"SetValue", [](BOptionPopUp* p) { return (p->SetValue(10), B_OK); }, B_OK, 10, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.how);
		EXPECT_EQ(c.result, c.choose(sizes.get()));
		EXPECT_EQ(c.value, sizes->Value());
		EXPECT_EQ(c.index, sizes->SelectedOption());
		ASSERT_NE(nullptr, menu->FindMarked());
		EXPECT_EQ(c.index, menu->IndexOf(menu->FindMarked()));
		EXPECT_STREQ(menu->FindMarked()->Label(), sizes->MenuField()->MenuItem()->Label());
	}
	// A value no option has leaves none chosen.
	sizes->SetValue(77);
	EXPECT_EQ(77, sizes->Value());
	EXPECT_EQ(-1, sizes->SelectedOption());
	EXPECT_EQ(nullptr, menu->FindMarked());
}

TEST(OptionPopUp, LabelDividerEnabledAndSizeGoToTheField)
{
	std::unique_ptr<BOptionPopUp> sizes(make_sizes());
	BMenuField* field = sizes->MenuField();
	sizes->SetLabel("Paper:");
	EXPECT_STREQ("Paper:", sizes->Label());
	EXPECT_STREQ("Paper:", field->Label());
	sizes->SetDivider(70);
	EXPECT_EQ(70, sizes->Divider());
	EXPECT_EQ(70, field->Divider());
	sizes->SetEnabled(false);
	EXPECT_FALSE(sizes->IsEnabled());
	EXPECT_FALSE(field->IsEnabled());
	sizes->SetEnabled(true);
	EXPECT_TRUE(field->IsEnabled());

	// Wide enough for the widest option while the narrowest is shown.
	float width, height, fieldWidth, fieldHeight;
	sizes->GetPreferredSize(&width, &height);
	field->GetPreferredSize(&fieldWidth, &fieldHeight);
	BMenuBar* bar = field->MenuBar();
	EXPECT_EQ(fieldWidth + ceilf(bar->StringWidth("Medium")) - ceilf(bar->StringWidth("Small")),
	          width);
	EXPECT_EQ(fieldHeight, height);
	sizes->ResizeToPreferred();
	EXPECT_EQ(width, sizes->Bounds().Width());
	EXPECT_EQ(width, field->Bounds().Width());
}

class OptionPopUpWindowTest : public MenuWindowTest {
protected:
	void SetUp() override
	{
		fSizes = make_sizes();
		Open("options", fSizes);
	}

	BPoint TitleInWindow() { return FieldTitleInWindow(fSizes->MenuField()); }

	BOptionPopUp* fSizes = NULL;
};

TEST_F(OptionPopUpWindowTest, AnOptionChosenInTheMenuIsTheValueAndSendsTheControlsMessage)
{
	click(fWindow, TitleInWindow());
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	BMenu* menu = fSizes->MenuField()->Menu();
	click(menuWindow, center_of(menu->ItemAt(2)->Frame()));
	ASSERT_TRUE(fWindow->Received().WaitFor(kSizeChanged, 1));

	std::vector<BMessage> sent = fWindow->Received().Messages(kSizeChanged);
	ASSERT_EQ(1u, sent.size());
	void* source = NULL;
	EXPECT_EQ(B_OK, sent[0].FindPointer("source", &source));
	EXPECT_EQ(fSizes, source);
	EXPECT_TRUE(sent[0].HasInt64("when"));
	// The option's own message went to the control, not to the window.
	EXPECT_EQ(0u, fWindow->Received().Count(B_OPTION_CONTROL_VALUE));

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(30, fSizes->Value());
	EXPECT_EQ(2, fSizes->SelectedOption());
	EXPECT_STREQ("Large", fSizes->MenuField()->MenuItem()->Label());
	fWindow->Unlock();
}

TEST_F(OptionPopUpWindowTest, OptionsAddedOnScreenAreChosenThroughTheMenuToo)
{
	ASSERT_TRUE(fWindow->Lock());
	fSizes->AddOptionAt("Huge", 40, 3);
	fWindow->Unlock();
	click(fWindow, TitleInWindow());
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	click(menuWindow, center_of(fSizes->MenuField()->Menu()->ItemAt(3)->Frame()));
	ASSERT_TRUE(fWindow->Received().WaitFor(kSizeChanged, 1));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(40, fSizes->Value());
	fWindow->Unlock();
}

TEST_F(OptionPopUpWindowTest, TheKeyboardOpensTheMenuAndChoosesAnOption)
{
	ASSERT_TRUE(fWindow->Lock());
	fSizes->MenuField()->MakeFocus(true);
	fWindow->Unlock();
	ASSERT_EQ(B_OK, BPrivate::inject_key(fWindow, B_SPACE));
	BWindow* menuWindow = wait_for_menu_window();
	ASSERT_NE(nullptr, menuWindow);
	// From the first option, which is the one chosen, to the next.
	ASSERT_EQ(B_OK, BPrivate::inject_key(menuWindow, B_DOWN_ARROW));
	closing_key(menuWindow, B_ENTER);
	ASSERT_TRUE(fWindow->Received().WaitFor(kSizeChanged, 1));
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(20, fSizes->Value());
	EXPECT_STREQ("Medium", fSizes->MenuField()->MenuItem()->Label());
	fWindow->Unlock();
}

// The control draws nothing of its own: it looks as a menu field of the
// same label and options does.
TEST_F(OptionPopUpWindowTest, ItIsDrawnAsAMenuFieldOfItsOptions)
{
	BPopUpMenu* menu = new BPopUpMenu("");
	menu->AddItem(new BMenuItem("Small", NULL));
	menu->AddItem(new BMenuItem("Medium", NULL));
	menu->AddItem(new BMenuItem("Large", NULL));
	menu->ItemAt(0)->SetMarked(true);
	const float kBelow = 60;
	BMenuField* field =
	    new BMenuField(BRect(10, 40 + kBelow, 250, 60 + kBelow), "field", "Size:", menu);
	ASSERT_TRUE(fWindow->Lock());
	fWindow->AddChild(field);
	BRect frame = fSizes->Frame();
	fWindow->Unlock();

	BPrivate::update_window_now(fWindow);
	int differing = 0;
	for (int32 y = (int32)frame.top; y <= (int32)frame.bottom; y++) {
		for (int32 x = (int32)frame.left; x <= (int32)frame.right; x++) {
			rgb_color mine = {}, theirs = {};
			BPrivate::window_pixel(fWindow, x, y, &mine);
			BPrivate::window_pixel(fWindow, x, y + (int32)kBelow, &theirs);
			if (!same_color(mine, theirs) && differing++ < 5)
				ADD_FAILURE() << "at " << x << "," << y << ": " << describe(mine) << " against "
				              << describe(theirs);
		}
	}
	EXPECT_EQ(0, differing);
	// And something was drawn: the label's text is darker than the panel.
	int dark = 0;
	for (int32 x = (int32)frame.left; x < (int32)(frame.left + fSizes->Divider()); x++) {
		for (int32 y = (int32)frame.top; y <= (int32)frame.bottom; y++) {
			rgb_color color = {};
			BPrivate::window_pixel(fWindow, x, y, &color);
			dark += color.red < 100;
		}
	}
	EXPECT_GT(dark, 5);
}

} // namespace
