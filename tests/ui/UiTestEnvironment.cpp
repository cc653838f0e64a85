#include "UiTestEnvironment.h"

#include <stdio.h>

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <Resources.h>
#include <Window.h>

#include "interface/private/TestHooks.h"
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

Picture load_picture(const char* name)
{
	Picture picture;
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return picture;
	size_t size = 0;
	const void* data = resources->LoadResource('BBMP', name, &size);
	if (data == NULL)
		return picture;
	BMessage archive;
	if (archive.Unflatten(static_cast<const char*>(data), size) != B_OK)
		return picture;
	BBitmap bitmap(&archive);
	if (!bitmap.IsValid() || bitmap.ColorSpace() != B_CMAP8 ||
	    bitmap.Bounds() != BRect(0, 0, 15, 15))
		return picture;
	for (int32 y = 0; y < 16; y++) {
		const uint8* row = static_cast<const uint8*>(bitmap.Bits()) + y * bitmap.BytesPerRow();
		for (int32 x = 0; x < 16; x++)
			picture.pixels[y][x] = row[x];
	}
	picture.loaded = true;
	return picture;
}

int32 first_opaque_row(const Picture& picture)
{
	for (int32 y = 0; y < 16; y++) {
		for (int32 x = 0; x < 16; x++) {
			if (picture.pixels[y][x] != B_TRANSPARENT_MAGIC_CMAP8)
				return y;
		}
	}
	return -1;
}
