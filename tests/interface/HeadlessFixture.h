#ifndef _HEADLESS_FIXTURE_H
#define _HEADLESS_FIXTURE_H

#include <Bitmap.h>
#include <View.h>
#include <Window.h>

#include "interface/private/TestHooks.h"
#include "interface/private/TestInput.h"
#include "interface/private/WindowPrivate.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

// Every test binary that includes this draws offscreen, with runtime and
// settings folders of its own (the font cache goes there).
static const int kForceHeadless = setenv("BEAPI_BACKEND", "headless", 1);
static kesto::TestEnv sHeadlessFolders;

// A view whose Draw() is a lambda.
class LambdaView : public BView {
public:
	LambdaView(BRect frame, const char* name, std::function<void(BView*, BRect)> draw,
	           uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW)
	    : BView(frame, name, resizingMode, flags), fDraw(std::move(draw))
	{
	}
	void Draw(BRect update) override
	{
		if (fDraw)
			fDraw(this, update);
	}

private:
	std::function<void(BView*, BRect)> fDraw;
};

inline rgb_color make_color(uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
	rgb_color c = {r, g, b, a};
	return c;
}

inline std::string color_text(rgb_color c)
{
	char buffer[32];
	snprintf(buffer, sizeof(buffer), "(%d,%d,%d)", c.red, c.green, c.blue);
	return buffer;
}

// A window that is never shown: drawing happens when the test asks.
class HeadlessTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWindow = new BWindow(BRect(0, 0, 99, 79), "pixels", B_TITLED_WINDOW, 0);
	}
	void TearDown() override
	{
		if (fWindow != NULL) {
			fWindow->Lock();
			fWindow->Quit();
		}
	}

	rgb_color Pixel(int32 x, int32 y)
	{
		rgb_color c = {0, 0, 0, 0};
		EXPECT_EQ(B_OK, BPrivate::window_pixel(fWindow, x, y, &c));
		return c;
	}

	void Update() { ASSERT_EQ(B_OK, BPrivate::update_window_now(fWindow)); }

	// Adds a full-window view drawing with the given function and draws it.
	BView* Draw(std::function<void(BView*, BRect)> draw,
	            rgb_color viewColor = make_color(255, 255, 255))
	{
		BView* view = new LambdaView(fWindow->Bounds(), "canvas", std::move(draw));
		view->SetViewColor(viewColor);
		fWindow->AddChild(view);
		Update();
		return view;
	}

	BWindow* fWindow = NULL;
};

#define EXPECT_PIXEL(x, y, expected)                                                               \
	EXPECT_EQ(color_text(expected), color_text(Pixel(x, y))) << "at (" << (x) << "," << (y) << ")"

#endif // _HEADLESS_FIXTURE_H
