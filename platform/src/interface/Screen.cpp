#include <Screen.h>

#include <Application.h>
#include <Bitmap.h>
#include <InterfaceDefs.h>
#include <OS.h>
#include <Window.h>

#include "interface/private/Display.h"
#include "interface/private/WindowPrivate.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

// #pragma mark - modes

namespace {

// The display's one mode: its frame, refreshed 60 times a second, with no
// blanking (neither backend has any to tell).
display_mode current_mode(BRect frame)
{
	display_mode mode;
	memset(&mode, 0, sizeof(mode));
	uint16 width = (uint16)(frame.IntegerWidth() + 1);
	uint16 height = (uint16)(frame.IntegerHeight() + 1);
	mode.timing.h_display = mode.timing.h_sync_start = mode.timing.h_sync_end =
	    mode.timing.h_total = width;
	mode.timing.v_display = mode.timing.v_sync_start = mode.timing.v_sync_end =
	    mode.timing.v_total = height;
	mode.timing.pixel_clock = (uint32)((uint64)width * height * 60 / 1000);
	mode.space = B_RGB32;
	mode.virtual_width = width;
	mode.virtual_height = height;
	return mode;
}

bool same_mode(const display_mode& a, const display_mode& b)
{
	return a.timing.h_display == b.timing.h_display && a.timing.v_display == b.timing.v_display &&
	       a.space == b.space && a.virtual_width == b.virtual_width &&
	       a.virtual_height == b.virtual_height;
}

template <typename T> bool within(T value, T low, T high)
{
	return low <= value && value <= high;
}

} // namespace

status_t BScreen::ProposeMode(display_mode* target, const display_mode* low,
                              const display_mode* high)
{
	if (!IsValid())
		return B_ERROR;
	if (target == NULL || low == NULL || high == NULL)
		return B_BAD_VALUE;
	display_mode mode = current_mode(Frame());
	bool inRange =
	    within(mode.timing.h_display, low->timing.h_display, high->timing.h_display) &&
	    within(mode.timing.v_display, low->timing.v_display, high->timing.v_display) &&
	    within(mode.timing.pixel_clock, low->timing.pixel_clock, high->timing.pixel_clock) &&
	    within(mode.virtual_width, low->virtual_width, high->virtual_width) &&
	    within(mode.virtual_height, low->virtual_height, high->virtual_height) &&
	    (target->space == mode.space || target->space == 0);
	if (!inRange)
		return B_ERROR;
	// The target as asked for is the one mode: settable unchanged.
	if (same_mode(*target, mode) && target->timing.pixel_clock == mode.timing.pixel_clock) {
		*target = mode;
		return B_OK;
	}
	// Otherwise it is moved onto the one mode, which lies within the limits.
	*target = mode;
	return B_BAD_VALUE;
}

status_t BScreen::GetModeList(display_mode** modeList, uint32* count)
{
	if (modeList == NULL || count == NULL)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_ERROR;
	// The caller frees the list, as on the platform.
	display_mode* list = (display_mode*)malloc(sizeof(display_mode));
	if (list == NULL)
		return B_NO_MEMORY;
	*list = current_mode(Frame());
	*modeList = list;
	*count = 1;
	return B_OK;
}

status_t BScreen::GetMode(display_mode* mode)
{
	if (mode == NULL)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_ERROR;
	*mode = current_mode(Frame());
	return B_OK;
}

status_t BScreen::GetMode(uint32, display_mode* mode)
{
	return GetMode(mode);
}

status_t BScreen::SetMode(display_mode* mode, bool)
{
	if (mode == NULL)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_ERROR;
	// The display's size belongs to the X server (or the headless default):
	// asking for the mode it runs in succeeds, any other is refused.
	return same_mode(*mode, current_mode(Frame())) ? B_OK : B_ERROR;
}

status_t BScreen::SetMode(uint32, display_mode* mode, bool makeDefault)
{
	return SetMode(mode, makeDefault);
}

status_t BScreen::GetDeviceInfo(accelerant_device_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_ERROR;
	memset(info, 0, sizeof(*info));
	info->version = 1;
	snprintf(info->name, sizeof(info->name), "%s", BPrivate::Display::Default()->Name());
	snprintf(info->chipset, sizeof(info->chipset), "%s", "none");
	BRect frame = Frame();
	info->memory = (uint32)((frame.IntegerWidth() + 1) * (frame.IntegerHeight() + 1) * 4);
	return B_OK;
}

status_t BScreen::GetPixelClockLimits(display_mode* mode, uint32* low, uint32* high)
{
	if (mode == NULL || low == NULL || high == NULL)
		return B_BAD_VALUE;
	if (!IsValid())
		return B_ERROR;
	display_mode current = current_mode(Frame());
	if (!same_mode(*mode, current))
		return B_ERROR;
	*low = *high = current.timing.pixel_clock;
	return B_OK;
}

status_t BScreen::GetTimingConstraints(display_timing_constraints* constraints)
{
	// No driver here knows its timing limits, as many drivers on the platform.
	(void)constraints;
	return B_ERROR;
}

status_t BScreen::SetDPMS(uint32 dpmsState)
{
	if (!IsValid())
		return B_ERROR;
	// The display stays on: only asking for that succeeds.
	return dpmsState == B_DPMS_ON ? B_OK : B_ERROR;
}

uint32 BScreen::DPMSState()
{
	return IsValid() ? (uint32)B_DPMS_ON : 0;
}

uint32 BScreen::DPMSCapabilites()
{
	return IsValid() ? (uint32)B_DPMS_ON : 0;
}

// #pragma mark - reading the screen

status_t BScreen::ReadBitmap(BBitmap* buffer, bool drawCursor, BRect* bounds)
{
	// Neither display puts the cursor into what it shows.
	(void)drawCursor;
	if (!IsValid())
		return B_ERROR;
	if (buffer == NULL || !buffer->IsValid() ||
	    (buffer->ColorSpace() != B_RGB32 && buffer->ColorSpace() != B_RGBA32))
		return B_BAD_VALUE;
	BRect frame = Frame();
	BRect area = bounds != NULL ? *bounds : frame;
	area.left = floorf(area.left);
	area.top = floorf(area.top);
	area.right = floorf(area.right);
	area.bottom = floorf(area.bottom);
	area = area & frame;
	BRect room = buffer->Bounds();
	if (!area.IsValid() || room.IntegerWidth() < area.IntegerWidth() ||
	    room.IntegerHeight() < area.IntegerHeight())
		return B_BAD_VALUE;
	uint32* pixels = (uint32*)buffer->Bits();
	int32 wordsPerRow = buffer->BytesPerRow() / 4;
	if (BPrivate::Display::Default()->ReadScreen(area, pixels, wordsPerRow))
		return B_OK;
	// No screen to read: the desktop with this team's windows on it, the
	// first in the application's list on top.
	rgb_color desktop = DesktopColor();
	uint32 background =
	    0xff000000 | (uint32(desktop.red) << 16) | (uint32(desktop.green) << 8) | desktop.blue;
	for (int32 y = 0; y <= area.IntegerHeight(); y++) {
		for (int32 x = 0; x <= area.IntegerWidth(); x++)
			pixels[y * wordsPerRow + x] = background;
	}
	if (be_app == NULL)
		return B_OK;
	for (int32 i = be_app->CountWindows() - 1; i >= 0; i--) {
		BWindow* window = be_app->WindowAt(i);
		if (window != NULL)
			BPrivate::copy_window_to_screen(window, area, pixels, wordsPerRow);
	}
	return B_OK;
}

status_t BScreen::GetBitmap(BBitmap** screenShot, bool drawCursor, BRect* bounds)
{
	if (screenShot == NULL)
		return B_BAD_VALUE;
	*screenShot = NULL;
	if (!IsValid())
		return B_ERROR;
	BRect area = (bounds != NULL ? *bounds : Frame()) & Frame();
	if (!area.IsValid())
		return B_BAD_VALUE;
	BBitmap* bitmap = new BBitmap(area.OffsetToCopy(0, 0), B_RGB32);
	status_t status = bitmap->IsValid() ? ReadBitmap(bitmap, drawCursor, &area) : B_NO_MEMORY;
	if (status != B_OK) {
		delete bitmap;
		return status;
	}
	*screenShot = bitmap;
	return B_OK;
}
