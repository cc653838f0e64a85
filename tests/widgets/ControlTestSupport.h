#ifndef CONTROL_TEST_SUPPORT_H
#define CONTROL_TEST_SUPPORT_H

// What the tests of the controls share: the process they run in, their
// table of font sizes, and a window with a panel to put controls on.

#include <Control.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>

#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"

#include <gtest/gtest.h>

#include <string>

#include "WidgetTestSupport.h"

namespace widget_test {

// The process of a test binary whose tests draw on the headless display.
class HeadlessEnvironment : public ::testing::Environment {
public:
	void SetUp() override { set_up_process(true); }
	void TearDown() override { tear_down_process(); }
};

// Font metrics and a label, with the preferred height they give a control.
struct SizeCase {
	const char* name;
	float ascent;
	float descent;
	const char* label;
	float height;
};

// Names a case of a parameterised test after its name field.
template <class Case> std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
	return info.param.name;
}

// Gives the view's font the ascent and descent, whatever font is installed.
inline void set_font_metrics(BView* view, float ascent, float descent)
{
	BFont font;
	view->GetFont(&font);
	BPrivate::set_font_metrics_override(&font, ascent, descent, 1);
	view->SetFont(&font);
}

// A shown window filled by a view in the panel colour, fPanel, that the
// tests put their controls on.
class PanelWindowTest : public ::testing::Test {
protected:
	explicit PanelWindowTest(BRect frame = BRect(100, 50, 399, 249)) : fFrame(frame) {}

	void SetUp() override
	{
		fWindow = open_window(fFrame);
		ASSERT_NE(nullptr, fWindow);
		ASSERT_TRUE(fWindow->Lock());
		fPanel = new BView(fWindow->Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
		fPanel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		fWindow->AddChild(fPanel);
		fWindow->Unlock();
	}
	void TearDown() override { close_window(fWindow); }

	// A point of a view, in the window's coordinates.
	BPoint InWindow(BView* view, BPoint point)
	{
		fWindow->Lock();
		BPoint where = view->ConvertToScreen(point);
		fWindow->ConvertFromScreen(&where);
		fWindow->Unlock();
		return where;
	}
	rgb_color PixelOf(BView* view, BPoint point)
	{
		EXPECT_TRUE(fWindow->Sync());
		BPoint where = InWindow(view, point);
		return pixel_at(fWindow, (int32)where.x, (int32)where.y);
	}
	void Press(BView* view, BPoint where, bool down)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, InWindow(view, where),
		                                       down ? B_PRIMARY_MOUSE_BUTTON : 0, down));
	}
	void Drag(BView* view, BPoint where)
	{
		ASSERT_EQ(B_OK, BPrivate::inject_mouse_moved(fWindow, InWindow(view, where),
		                                             B_PRIMARY_MOUSE_BUTTON));
	}
	void Click(BView* view, BPoint where)
	{
		BPoint point = InWindow(view, where);
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, point, B_PRIMARY_MOUSE_BUTTON, true));
		ASSERT_EQ(B_OK, BPrivate::inject_mouse(fWindow, point, 0, false));
	}
	// The control's value once the window has handled what came before.
	int32 ValueOf(BControl* control)
	{
		EXPECT_TRUE(fWindow->Sync());
		fWindow->Lock();
		int32 value = control->Value();
		fWindow->Unlock();
		return value;
	}
	// The messages of the code the window has received, likewise.
	size_t Count(uint32 what)
	{
		EXPECT_TRUE(fWindow->Sync());
		return fWindow->Received().Count(what);
	}

	RecordingWindow* fWindow = nullptr;
	BView* fPanel = nullptr;

private:
	BRect fFrame;
};

} // namespace widget_test

#endif // CONTROL_TEST_SUPPORT_H
