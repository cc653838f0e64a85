// BCursor and the application's cursor: what SetCursor, HideCursor and
// ObscureCursor leave for the display to show.

#include <AppDefs.h>
#include <Application.h>
#include <Cursor.h>
#include <Message.h>

#include "app/private/CursorState.h"

#include <gtest/gtest.h>

#include <string.h>

#include "WidgetTestSupport.h"

using namespace widget_test;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HeadlessProcess);

bool shows(const unsigned char* data)
{
	BPrivate::CursorState state = BPrivate::current_cursor();
	return memcmp(state.data, data, sizeof(state.data)) == 0;
}

TEST(CursorTest, SetCursorTakesDataOrACursorObject)
{
	be_app->SetCursor(B_I_BEAM_CURSOR);
	EXPECT_TRUE(shows(B_I_BEAM_CURSOR));
	EXPECT_FALSE(BPrivate::current_cursor().isDefault);
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	EXPECT_TRUE(BPrivate::current_cursor().isDefault);
	be_app->SetCursor(B_CURSOR_I_BEAM);
	EXPECT_TRUE(shows(B_I_BEAM_CURSOR));

	unsigned char cross[68] = {16, 1, 7, 7};
	for (int row = 0; row < 16; row++) {
		cross[4 + row * 2] = row == 7 ? 0xff : 0x01;
		cross[36 + row * 2] = 0xff;
		cross[37 + row * 2] = 0xff;
	}
	BCursor cursor(cross);
	be_app->SetCursor(&cursor, true);
	EXPECT_TRUE(shows(cross));

	// Archived and made again, it is the same cursor.
	BMessage archive;
	ASSERT_EQ(B_OK, cursor.Archive(&archive));
	BCursor* copy = dynamic_cast<BCursor*>(BCursor::Instantiate(&archive));
	ASSERT_NE(nullptr, copy);
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	be_app->SetCursor(copy);
	EXPECT_TRUE(shows(cross));
	delete copy;
	be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
}

TEST(CursorTest, DataNotInTheCursorFormGivesTheSystemCursor)
{
	const unsigned char wrongSize[68] = {32, 1, 0, 0};
	const unsigned char wrongDepth[68] = {16, 8, 0, 0};
	const unsigned char hotSpotOutside[68] = {16, 1, 16, 0};
	for (const unsigned char* data : {wrongSize, wrongDepth, hotSpotOutside}) {
		be_app->SetCursor(B_I_BEAM_CURSOR);
		be_app->SetCursor(data);
		EXPECT_TRUE(BPrivate::current_cursor().isDefault);
		BCursor cursor(data);
		be_app->SetCursor(B_I_BEAM_CURSOR);
		be_app->SetCursor(&cursor);
		EXPECT_TRUE(BPrivate::current_cursor().isDefault);
	}
	be_app->SetCursor((const void*)NULL);
	EXPECT_TRUE(BPrivate::current_cursor().isDefault);
	BMessage empty;
	BCursor fromNothing(&empty);
	be_app->SetCursor(B_I_BEAM_CURSOR);
	be_app->SetCursor(&fromNothing);
	EXPECT_TRUE(BPrivate::current_cursor().isDefault);
}

TEST(CursorTest, HiddenUntilShownAndObscuredUntilTheMouseMoves)
{
	EXPECT_FALSE(be_app->IsCursorHidden());
	be_app->HideCursor();
	EXPECT_TRUE(be_app->IsCursorHidden());
	be_app->ShowCursor();
	EXPECT_FALSE(be_app->IsCursorHidden());

	be_app->ObscureCursor();
	EXPECT_TRUE(BPrivate::current_cursor().obscured);
	EXPECT_FALSE(be_app->IsCursorHidden());
	BPrivate::cursor_moved();
	EXPECT_FALSE(BPrivate::current_cursor().obscured);
}

} // namespace
