#include <Screen.h>

#include <InterfaceDefs.h>
#include <OS.h>
#include <Window.h>

#include "interface/private/Display.h"

#include <mutex>

namespace {

std::mutex sDesktopLock;
bool sDesktopSet = false;
rgb_color sDesktopColor;

} // namespace

BScreen::BScreen(screen_id id) : fID(id.id) {}

BScreen::BScreen(BWindow*) : fID(B_MAIN_SCREEN_ID.id) {}

BScreen::~BScreen() {}

bool BScreen::IsValid()
{
	// The display has one screen.
	return fID == B_MAIN_SCREEN_ID.id;
}

status_t BScreen::SetToNext()
{
	return B_ERROR;
}

color_space BScreen::ColorSpace()
{
	return IsValid() ? B_RGB32 : B_NO_COLOR_SPACE;
}

BRect BScreen::Frame()
{
	if (!IsValid())
		return BRect(0, 0, -1, -1);
	return BPrivate::Display::Default()->ScreenFrame();
}

screen_id BScreen::ID()
{
	screen_id id = {fID};
	return id;
}

status_t BScreen::WaitForRetrace()
{
	return WaitForRetrace(B_INFINITE_TIMEOUT);
}

status_t BScreen::WaitForRetrace(bigtime_t timeout)
{
	if (!IsValid())
		return B_ERROR;
	// Neither display tells its retrace; a frame at 60 Hz stands for it.
	bigtime_t frame = 1000000 / 60;
	snooze(timeout < frame ? timeout : frame);
	return timeout < frame ? B_TIMED_OUT : B_OK;
}

uint8 BScreen::IndexForColor(rgb_color color)
{
	return IndexForColor(color.red, color.green, color.blue, color.alpha);
}

uint8 BScreen::IndexForColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	const color_map* map = system_colors();
	// The transparent colour keeps its own index.
	if (alpha < 128 || (red == B_TRANSPARENT_32_BIT.red && green == B_TRANSPARENT_32_BIT.green &&
	                    blue == B_TRANSPARENT_32_BIT.blue && alpha == B_TRANSPARENT_32_BIT.alpha))
		return B_TRANSPARENT_MAGIC_CMAP8;
	return map->index_map[((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3)];
}

rgb_color BScreen::ColorForIndex(const uint8 index)
{
	return system_colors()->color_list[index];
}

uint8 BScreen::InvertIndex(uint8 index)
{
	return system_colors()->inversion_map[index];
}

const color_map* BScreen::ColorMap()
{
	return system_colors();
}

rgb_color BScreen::DesktopColor()
{
	std::lock_guard<std::mutex> guard(sDesktopLock);
	return sDesktopSet ? sDesktopColor : ui_color(B_DESKTOP_COLOR);
}

rgb_color BScreen::DesktopColor(uint32)
{
	return DesktopColor();
}

void BScreen::SetDesktopColor(rgb_color color, bool)
{
	std::lock_guard<std::mutex> guard(sDesktopLock);
	sDesktopColor = color;
	sDesktopSet = true;
}

void BScreen::SetDesktopColor(rgb_color color, uint32, bool makeDefault)
{
	SetDesktopColor(color, makeDefault);
}
