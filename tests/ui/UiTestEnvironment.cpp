#include "UiTestEnvironment.h"

#include <stdio.h>

#include <Window.h>

#include "interface/private/WindowPrivate.h"

rgb_color pixel_at(BWindow* window, int32 x, int32 y)
{
	rgb_color color = {0, 0, 0, 0};
	EXPECT_EQ(BPrivate::window_pixel(window, x, y, &color), B_OK) << "at " << x << ", " << y;
	return color;
}

std::string describe(rgb_color color)
{
	char text[64];
	snprintf(text, sizeof(text), "(%d, %d, %d, %d)", color.red, color.green, color.blue,
	         color.alpha);
	return text;
}
