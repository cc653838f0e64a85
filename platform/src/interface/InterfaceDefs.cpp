#include <GraphicsDefs.h>
#include <InterfaceDefs.h>

#include "interface/private/InputTranslator.h"
#include "interface/private/WindowPrivate.h"

#include <math.h>

#include <atomic>

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const float B_LIGHTEN_MAX_TINT = 0.0f;
const float B_LIGHTEN_2_TINT = 0.385f;
const float B_LIGHTEN_1_TINT = 0.590f;
const float B_NO_TINT = 1.0f;
const float B_DARKEN_1_TINT = 1.147f;
const float B_DARKEN_2_TINT = 1.295f;
const float B_DARKEN_3_TINT = 1.407f;
const float B_DARKEN_4_TINT = 1.555f;
const float B_DARKEN_MAX_TINT = 2.0f;
const float B_DISABLED_LABEL_TINT = B_DARKEN_3_TINT;
const float B_HIGHLIGHT_BACKGROUND_TINT = B_DARKEN_2_TINT;
const float B_DISABLED_MARK_TINT = B_LIGHTEN_2_TINT;

rgb_color ui_color(color_which which)
{
	auto make = [](uint8 r, uint8 g, uint8 b) {
		rgb_color c = {r, g, b, 255};
		return c;
	};
	switch (which) {
	case B_PANEL_BACKGROUND_COLOR:
	case B_MENU_BACKGROUND_COLOR:
	case B_CONTROL_BACKGROUND_COLOR:
		return make(216, 216, 216);
	case B_WINDOW_TAB_COLOR:
		return make(255, 203, 0);
	case B_KEYBOARD_NAVIGATION_COLOR:
		return make(0, 0, 229);
	case B_DESKTOP_COLOR:
		return make(51, 102, 152);
	case B_MENU_SELECTION_BACKGROUND_COLOR:
		return make(115, 120, 184);
	case B_MENU_ITEM_TEXT_COLOR:
	case B_MENU_SELECTED_ITEM_TEXT_COLOR:
	case B_PANEL_TEXT_COLOR:
	case B_DOCUMENT_TEXT_COLOR:
	case B_CONTROL_TEXT_COLOR:
	case B_TOOLTIP_TEXT_COLOR:
		return make(0, 0, 0);
	case B_MENU_SELECTED_BORDER_COLOR:
		return make(0, 0, 0);
	case B_DOCUMENT_BACKGROUND_COLOR:
	case B_SHINE_COLOR:
		return make(255, 255, 255);
	case B_CONTROL_BORDER_COLOR:
	case B_SHADOW_COLOR:
		return make(0, 0, 0);
	case B_CONTROL_HIGHLIGHT_COLOR:
		return make(102, 152, 203);
	case B_TOOLTIP_BACKGROUND_COLOR:
		return make(255, 255, 203);
	case B_SUCCESS_COLOR:
		return make(0, 255, 0);
	case B_FAILURE_COLOR:
		return make(255, 0, 0);
	default:
		return make(216, 216, 216);
	}
}

rgb_color tint_color(rgb_color color, float tint)
{
	auto tintOne = [tint](uint8 c) -> uint8 {
		float v = tint < 1.0f ? 255 - (255 - c) * tint : c * (2 - tint);
		if (v < 0)
			v = 0;
		if (v > 255)
			v = 255;
		return (uint8)(v + 0.5f);
	};
	rgb_color result = {tintOne(color.red), tintOne(color.green), tintOne(color.blue), color.alpha};
	return result;
}

namespace {

// The keyboard's modifier state as the display last reported it.
std::atomic<uint32> sModifiers{0};

} // namespace

namespace BPrivate {

void set_modifiers_state(uint32 modifiers)
{
	sModifiers.store(modifiers, std::memory_order_relaxed);
}

} // namespace BPrivate

uint32 modifiers()
{
	return sModifiers.load(std::memory_order_relaxed);
}

status_t get_key_info(key_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	info->modifiers = modifiers();
	BPrivate::get_team_key_states(info->key_states);
	return B_OK;
}

// The team's own setting: there is no system-wide preference to keep it in.
status_t get_click_speed(bigtime_t* speed)
{
	if (speed == NULL)
		return B_BAD_VALUE;
	*speed = BPrivate::team_click_speed();
	return B_OK;
}

status_t set_click_speed(bigtime_t speed)
{
	BPrivate::set_team_click_speed(speed);
	return B_OK;
}

status_t get_scroll_bar_info(scroll_bar_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	info->proportional = true;
	info->double_arrows = false;
	info->knob = 1;
	info->min_knob_size = 15;
	return B_OK;
}

int32 count_workspaces()
{
	return 1;
}

int32 current_workspace()
{
	return 0;
}
