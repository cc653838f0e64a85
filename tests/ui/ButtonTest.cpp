// The picture button: its padded label, its size, and its picture drawn over
// the ordinary button, checked by pixels on the headless display.

#include <gtest/gtest.h>

#include <string>

#include <Application.h>
#include <Bitmap.h>
#include <Button.h>
#include <Font.h>
#include <Message.h>
#include <Resources.h>
#include <Window.h>

#include "UiTestEnvironment.h"
#include "interface/private/TestHooks.h"
#include "interface/private/WindowPrivate.h"
#include "xButton.h"

namespace {

::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(
    new UiTestEnvironment("application/x-vnd.kesto-test-button"));

const uint32 kDeleteMsg = 'delr';

// A space of a set width in every font made from here on, while it lives.
class DefaultSpaceWidth {
public:
	explicit DefaultSpaceWidth(float width)
	{
		BPrivate::set_default_font_metrics_override(9, 3, 1, width);
	}
	~DefaultSpaceWidth() { BPrivate::clear_default_font_metrics_override(); }
};

// ---------------------------------------------------------------------------
// The label

struct SpacesCase {
	float spaceWidth;
	int32 spaces;
};

class ButtonLabelTest : public ::testing::TestWithParam<SpacesCase> {};

TEST_P(ButtonLabelTest, PadsTheLabelWithTwentyPixelsWorthOfSpaces)
{
	xButton* button;
	{
		DefaultSpaceWidth space(GetParam().spaceWidth);
		button = new xButton(BRect(10, 103, 256, 93), "del", "Delete", new BMessage(kDeleteMsg));
	}
	EXPECT_EQ(std::string(button->Label()), std::string(GetParam().spaces, ' ') + "Delete")
	    << "space width " << GetParam().spaceWidth;
	delete button;
}

INSTANTIATE_TEST_SUITE_P(SpaceWidths, ButtonLabelTest,
                         ::testing::Values(SpacesCase{3, 6}, SpacesCase{2.5f, 8}, SpacesCase{4, 5},
                                           SpacesCase{6.5f, 3}, SpacesCase{20, 1},
                                           SpacesCase{20.5f, 0}, SpacesCase{32, 0},
                                           SpacesCase{0, 0}));

TEST(ButtonTest, KeepsMessageResizingModeAndFlags)
{
	BMessage* message = new BMessage(kDeleteMsg);
	xButton button(BRect(10, 103, 256, 93), "del", "Delete", message);
	EXPECT_STREQ(button.Name(), "del");
	EXPECT_EQ(button.Message(), message);
	EXPECT_EQ(button.Command(), kDeleteMsg);
	EXPECT_EQ(button.ResizingMode(), (uint32)(B_FOLLOW_LEFT | B_FOLLOW_TOP));
	EXPECT_EQ(button.Flags(), (uint32)(B_WILL_DRAW | B_NAVIGABLE));
}

// ---------------------------------------------------------------------------
// Size and drawing

struct HeightCase {
	const char* name;
	float ascent;
	float descent;
	float height;
	int32 pictureTop;
};

class ButtonDrawingTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fDelete = load_picture("Delete");
		ASSERT_TRUE(fDelete.loaded) << "the test binary carries kestovar's resources";
		fWindow = new BWindow(BRect(0, 0, 299, 159), "button", B_TITLED_WINDOW,
		                      B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
		fBackground = new BView(fWindow->Bounds(), "parent", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fBackground->SetViewColor(216, 216, 216, 0);
		fWindow->AddChild(fBackground);
	}

	void TearDown() override
	{
		fWindow->Lock();
		fWindow->Quit();
	}

	// A picture button and, below it, an ordinary button of the same size,
	// label and font: what the picture is drawn over.
	void AddButtons(const char* label, const BFont* font)
	{
		fWindow->Lock();
		fButton = new xButton(BRect(10, 10, 100, 30), "del", label, new BMessage(kDeleteMsg));
		fBackground->AddChild(fButton);
		if (font != NULL)
			fButton->SetFont(font);
		fButton->ResizeToPreferred();

		fPlain = new BButton(BRect(10, 80, 100, 100), "plain", fButton->Label(),
		                     new BMessage(kDeleteMsg));
		fBackground->AddChild(fPlain);
		if (font != NULL)
			fPlain->SetFont(font);
		fPlain->ResizeTo(fButton->Bounds().Width(), fButton->Bounds().Height());
		fWindow->Unlock();
	}

	void SetEnabled(bool enabled)
	{
		fWindow->Lock();
		fButton->SetEnabled(enabled);
		fPlain->SetEnabled(enabled);
		fWindow->Unlock();
	}

	void Render() { ASSERT_EQ(BPrivate::update_window_now(fWindow), B_OK); }

	// Compares the 16x16 area at (8, top) of the picture button with the
	// picture combined, by the given mode, with the plain button beneath.
	void ExpectPicture(const Picture& picture, int32 top, bool blended)
	{
		int32 mismatches = 0;
		for (int32 y = 0; y < 16; y++) {
			for (int32 x = 0; x < 16; x++) {
				rgb_color face = pixel_at(fWindow, 10 + 8 + x, 80 + top + y);
				rgb_color shown = pixel_at(fWindow, 10 + 8 + x, 10 + top + y);
				rgb_color expected = face;
				uint8 index = picture.pixels[y][x];
				if (index != B_TRANSPARENT_MAGIC_CMAP8) {
					rgb_color source = system_colors()->color_list[index];
					expected = source;
					if (blended) {
						expected.red = (source.red + face.red) / 2;
						expected.green = (source.green + face.green) / 2;
						expected.blue = (source.blue + face.blue) / 2;
					}
				}
				if (!near_color(shown, expected, 1)) {
					if (mismatches++ < 5)
						ADD_FAILURE() << "picture pixel " << x << ", " << y << ": "
						              << describe(shown) << ", expected " << describe(expected);
				}
			}
		}
		EXPECT_EQ(mismatches, 0);
	}

	Picture fDelete;
	BWindow* fWindow = nullptr;
	BView* fBackground = nullptr;
	xButton* fButton = nullptr;
	BButton* fPlain = nullptr;
};

class ButtonHeightTest : public ButtonDrawingTest,
                         public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ButtonHeightTest, ResizesToPreferredWidthAndAtLeastTwentySixAndCentresThePicture)
{
	const HeightCase& c = GetParam();
	BFont font;
	BPrivate::set_font_metrics_override(&font, c.ascent, c.descent, 0);
	AddButtons("Delete", &font);

	fWindow->Lock();
	float preferredWidth, preferredHeight;
	fButton->GetPreferredSize(&preferredWidth, &preferredHeight);
	BRect frame = fButton->Frame();
	fWindow->Unlock();
	EXPECT_FLOAT_EQ(frame.left, 10);
	EXPECT_FLOAT_EQ(frame.top, 10);
	EXPECT_FLOAT_EQ(frame.Width(), preferredWidth);
	EXPECT_FLOAT_EQ(frame.Height(), c.height);

	SetEnabled(true);
	Render();
	ExpectPicture(fDelete, c.pictureTop, false);

	// The picture's first opaque row, and nothing of it above.
	int32 firstRow = first_opaque_row(fDelete);
	ASSERT_GE(firstRow, 0);
	if (c.pictureTop + firstRow > 0) {
		for (int32 x = 0; x < 16; x++) {
			EXPECT_TRUE(same_color(pixel_at(fWindow, 18 + x, 10 + c.pictureTop + firstRow - 1),
			                       pixel_at(fWindow, 18 + x, 80 + c.pictureTop + firstRow - 1)))
			    << "column " << x;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(PreferredHeights, ButtonHeightTest,
                         ::testing::Values(
                             // 12 + 10 = 22, raised to 26: the picture's top at 26 / 2 - 8 = 5.
                             HeightCase{"Preferred22", 8, 2, 26, 5},
                             // 12 + 18 = 30 stays: the top at 7.
                             HeightCase{"Preferred30", 14, 4, 30, 7}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
	                         return info.param.name;
                         });

struct StateCase {
	const char* name;
	bool enabled;
	bool blended;
};

class ButtonStateTest : public ButtonDrawingTest,
                        public ::testing::WithParamInterface<StateCase> {};

// Enabled, the picture is drawn as it is; disabled, blended with the face.
TEST_P(ButtonStateTest, DrawsItsPictureAtXEightByItsStateAndLeavesTheModeAtCopy)
{
	BFont font;
	BPrivate::set_font_metrics_override(&font, 8, 2, 0);
	AddButtons("Delete", &font);
	SetEnabled(GetParam().enabled);
	Render();
	ExpectPicture(fDelete, 5, GetParam().blended);

	fWindow->Lock();
	EXPECT_EQ(fButton->DrawingMode(), B_OP_COPY);
	fWindow->Unlock();
}

INSTANTIATE_TEST_SUITE_P(States, ButtonStateTest,
                         ::testing::Values(StateCase{"Enabled", true, false},
                                           StateCase{"Disabled", false, true}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
	                         return info.param.name;
                         });

TEST_F(ButtonDrawingTest, PictureIsTheResourceNamedByTheUnpaddedLabel)
{
	Picture zombie = load_picture("Zombie");
	ASSERT_TRUE(zombie.loaded);
	BFont font;
	BPrivate::set_font_metrics_override(&font, 8, 2, 0);
	AddButtons("Zombie", &font);
	fWindow->Lock();
	// The label is padded, and the picture still is the one named "Zombie".
	EXPECT_NE(std::string(fButton->Label()), "Zombie");
	EXPECT_EQ(std::string(fButton->Label()).find_first_not_of(' '),
	          std::string(fButton->Label()).size() - 6);
	fWindow->Unlock();
	SetEnabled(true);
	Render();
	ExpectPicture(zombie, 5, false);
}

TEST_F(ButtonDrawingTest, ButtonWithoutSuchPictureDrawsAsAnOrdinaryButton)
{
	BFont font;
	BPrivate::set_font_metrics_override(&font, 8, 2, 0);
	AddButtons("NoSuchPicture", &font);
	SetEnabled(true);
	Render();
	Picture none;
	memset(none.pixels, B_TRANSPARENT_MAGIC_CMAP8, sizeof(none.pixels));
	ExpectPicture(none, 5, false);
}

} // namespace
