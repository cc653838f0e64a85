#ifndef UI_TEST_ENVIRONMENT_H
#define UI_TEST_ENVIRONMENT_H

#include <gtest/gtest.h>

#include <GraphicsDefs.h>
#include <SupportDefs.h>

#include <string>

#include "AppTestEnvironment.h"

class BWindow;

// One application object for a test binary, on the headless display, with
// runtime and settings directories of its own so that binaries run side by side.
class UiTestEnvironment : public kesto::AppTestEnvironment {
public:
	explicit UiTestEnvironment(const char* signature) : AppTestEnvironment(signature, "ui") {}
};

// Draws whatever is pending in the window and reads one of its pixels.
rgb_color pixel_at(BWindow* window, int32 x, int32 y);

inline bool same_color(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline bool near_color(rgb_color a, rgb_color b, int tolerance)
{
	return abs(a.red - b.red) <= tolerance && abs(a.green - b.green) <= tolerance &&
	       abs(a.blue - b.blue) <= tolerance;
}

std::string describe(rgb_color color);

// An archived 16x16 picture of the running executable's resources, loaded the
// way the program loads it, for comparing with what is drawn.
struct Picture {
	bool loaded = false;
	uint8 pixels[16][16];
};

Picture load_picture(const char* name);
// The first row with an opaque pixel; -1 for a picture without one.
int32 first_opaque_row(const Picture& picture);

#endif // UI_TEST_ENVIRONMENT_H
