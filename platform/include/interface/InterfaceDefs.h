#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <GraphicsDefs.h>
#include <OS.h>
#include <SupportDefs.h>

// Keys
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1b,
	B_SUBSTITUTE = 0x1a,

	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,

	B_INSERT = 0x05,
	B_DELETE = 0x7f,
	B_HOME = 0x01,
	B_END = 0x04,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,

	B_FUNCTION_KEY = 0x10
};

enum {
	B_F1_KEY = 0x02,
	B_F2_KEY = 0x03,
	B_F3_KEY = 0x04,
	B_F4_KEY = 0x05,
	B_F5_KEY = 0x06,
	B_F6_KEY = 0x07,
	B_F7_KEY = 0x08,
	B_F8_KEY = 0x09,
	B_F9_KEY = 0x0a,
	B_F10_KEY = 0x0b,
	B_F11_KEY = 0x0c,
	B_F12_KEY = 0x0d,
	B_PRINT_KEY = 0x0e,
	B_SCROLL_KEY = 0x0f,
	B_PAUSE_KEY = 0x10
};

// Modifiers
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_CAPS_LOCK = 0x00000008,
	B_SCROLL_LOCK = 0x00000010,
	B_NUM_LOCK = 0x00000020,
	B_OPTION_KEY = 0x00000040,
	B_MENU_KEY = 0x00000080,
	B_LEFT_SHIFT_KEY = 0x00000100,
	B_RIGHT_SHIFT_KEY = 0x00000200,
	B_LEFT_COMMAND_KEY = 0x00000400,
	B_RIGHT_COMMAND_KEY = 0x00000800,
	B_LEFT_CONTROL_KEY = 0x00001000,
	B_RIGHT_CONTROL_KEY = 0x00002000,
	B_LEFT_OPTION_KEY = 0x00004000,
	B_RIGHT_OPTION_KEY = 0x00008000
};

uint32 modifiers();

// The keyboard's state and its character tables.
struct key_info {
	uint32 modifiers;
	uint8 key_states[16];
};

// The keys held now (key k is bit 7 - k % 8 of key_states[k / 8]) and the
// modifiers.
status_t get_key_info(key_info* info);

// How soon a press must follow the one before to count with it as a double
// click, in microseconds.
status_t get_click_speed(bigtime_t* speed);
status_t set_click_speed(bigtime_t speed);

typedef struct {
	uint32 version;
	uint32 caps_key;
	uint32 scroll_key;
	uint32 num_key;
	uint32 left_shift_key;
	uint32 right_shift_key;
	uint32 left_command_key;
	uint32 right_command_key;
	uint32 left_control_key;
	uint32 right_control_key;
	uint32 left_option_key;
	uint32 right_option_key;
	uint32 menu_key;
	uint32 lock_settings;
	int32 control_map[128];
	int32 option_caps_shift_map[128];
	int32 option_caps_map[128];
	int32 option_shift_map[128];
	int32 option_map[128];
	int32 caps_shift_map[128];
	int32 caps_map[128];
	int32 shift_map[128];
	int32 normal_map[128];
	int32 acute_dead_key[32];
	int32 grave_dead_key[32];
	int32 circumflex_dead_key[32];
	int32 dieresis_dead_key[32];
	int32 tilde_dead_key[32];
	uint32 acute_tables;
	uint32 grave_tables;
	uint32 circumflex_tables;
	uint32 dieresis_tables;
	uint32 tilde_tables;
} key_map;

enum {
	B_CONTROL_TABLE = 0x00000001,
	B_OPTION_CAPS_SHIFT_TABLE = 0x00000002,
	B_OPTION_CAPS_TABLE = 0x00000004,
	B_OPTION_SHIFT_TABLE = 0x00000008,
	B_OPTION_TABLE = 0x00000010,
	B_CAPS_SHIFT_TABLE = 0x00000020,
	B_CAPS_TABLE = 0x00000040,
	B_SHIFT_TABLE = 0x00000080,
	B_NORMAL_TABLE = 0x00000100
};

// Characters that are not ASCII, in UTF-8
#define B_UTF8_ELLIPSIS "\xE2\x80\xA6"
#define B_UTF8_OPEN_QUOTE "\xE2\x80\x9C"
#define B_UTF8_CLOSE_QUOTE "\xE2\x80\x9D"
#define B_UTF8_COPYRIGHT "\xC2\xA9"
#define B_UTF8_REGISTERED "\xC2\xAE"
#define B_UTF8_TRADEMARK "\xE2\x84\xA2"
#define B_UTF8_SMILING_FACE "\xE2\x98\xBB"
#define B_UTF8_HIROSHI "\xE5\xBC\x98"

// Mouse buttons
enum {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04
};

typedef struct {
	uint32 left;
	uint32 right;
	uint32 middle;
} mouse_map;

enum mode_mouse {
	B_NORMAL_MOUSE = 0,
	B_FOCUS_FOLLOWS_MOUSE = 1,
	B_WARP_MOUSE = 3,
	B_INSTANT_WARP_MOUSE = 7
};

enum border_style { B_PLAIN_BORDER, B_FANCY_BORDER, B_NO_BORDER };

enum orientation { B_HORIZONTAL, B_VERTICAL };

enum button_width { B_WIDTH_AS_USUAL, B_WIDTH_FROM_WIDEST, B_WIDTH_FROM_LABEL };

enum join_mode { B_ROUND_JOIN = 0, B_MITER_JOIN, B_BEVEL_JOIN, B_BUTT_JOIN, B_SQUARE_JOIN };

enum cap_mode {
	B_ROUND_CAP = B_ROUND_JOIN,
	B_BUTT_CAP = B_BUTT_JOIN,
	B_SQUARE_CAP = B_SQUARE_JOIN
};

#define B_DEFAULT_MITER_LIMIT 10.0F

enum alignment { B_ALIGN_LEFT, B_ALIGN_RIGHT, B_ALIGN_CENTER };

enum vertical_alignment {
	B_ALIGN_TOP = 0x10L,
	B_ALIGN_MIDDLE = 0x20,
	B_ALIGN_BOTTOM = 0x30,
	B_ALIGN_NO_VERTICAL = -1L
};

// Resizing modes: each nibble names the parent edge one of the view's
// edges keeps its distance to (top, left, bottom, right from high to low).
enum { _VIEW_TOP_ = 1, _VIEW_LEFT_ = 2, _VIEW_BOTTOM_ = 3, _VIEW_RIGHT_ = 4, _VIEW_CENTER_ = 5 };

#define _rule_(t, l, b, r) (((t) << 12) | ((l) << 8) | ((b) << 4) | (r))

#define B_FOLLOW_NONE 0
#define B_FOLLOW_ALL_SIDES _rule_(_VIEW_TOP_, _VIEW_LEFT_, _VIEW_BOTTOM_, _VIEW_RIGHT_)
#define B_FOLLOW_ALL B_FOLLOW_ALL_SIDES

#define B_FOLLOW_LEFT _rule_(0, _VIEW_LEFT_, 0, _VIEW_LEFT_)
#define B_FOLLOW_RIGHT _rule_(0, _VIEW_RIGHT_, 0, _VIEW_RIGHT_)
#define B_FOLLOW_LEFT_RIGHT _rule_(0, _VIEW_LEFT_, 0, _VIEW_RIGHT_)
#define B_FOLLOW_H_CENTER _rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)

#define B_FOLLOW_TOP _rule_(_VIEW_TOP_, 0, _VIEW_TOP_, 0)
#define B_FOLLOW_BOTTOM _rule_(_VIEW_BOTTOM_, 0, _VIEW_BOTTOM_, 0)
#define B_FOLLOW_TOP_BOTTOM _rule_(_VIEW_TOP_, 0, _VIEW_BOTTOM_, 0)
#define B_FOLLOW_V_CENTER _rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)

// View flags
enum {
	B_FULL_UPDATE_ON_RESIZE = 0x80000000UL,
	_B_RESERVED1_ = 0x40000000UL,
	B_WILL_DRAW = 0x20000000UL,
	B_PULSE_NEEDED = 0x10000000UL,
	B_NAVIGABLE_JUMP = 0x08000000UL,
	B_FRAME_EVENTS = 0x04000000UL,
	B_NAVIGABLE = 0x02000000UL,
	B_SUBPIXEL_PRECISE = 0x01000000UL,
	B_DRAW_ON_CHILDREN = 0x00800000UL,
	B_INPUT_METHOD_AWARE = 0x00400000UL,
	_B_RESERVED7_ = 0x00200000UL
};

#define _RESIZE_MASK_ (0xffff)

// Scroll bars
#ifndef B_V_SCROLL_BAR_WIDTH
#define B_V_SCROLL_BAR_WIDTH 14.0f
#endif
#ifndef B_H_SCROLL_BAR_HEIGHT
#define B_H_SCROLL_BAR_HEIGHT 14.0f
#endif

// User interface colours
enum color_which {
	B_PANEL_BACKGROUND_COLOR = 1,
	B_MENU_BACKGROUND_COLOR = 2,
	B_WINDOW_TAB_COLOR = 3,
	B_KEYBOARD_NAVIGATION_COLOR = 4,
	B_DESKTOP_COLOR = 5,
	B_MENU_SELECTION_BACKGROUND_COLOR = 6,
	B_MENU_ITEM_TEXT_COLOR = 7,
	B_MENU_SELECTED_ITEM_TEXT_COLOR = 8,
	B_MENU_SELECTED_BORDER_COLOR = 9,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12,
	B_CONTROL_BACKGROUND_COLOR = 13,
	B_CONTROL_TEXT_COLOR = 14,
	B_CONTROL_BORDER_COLOR = 15,
	B_CONTROL_HIGHLIGHT_COLOR = 16,
	B_NAVIGATION_BASE_COLOR = 4,
	B_SHINE_COLOR = 18,
	B_SHADOW_COLOR = 19,
	B_TOOLTIP_BACKGROUND_COLOR = 20,
	B_TOOLTIP_TEXT_COLOR = 21,
	B_SUCCESS_COLOR = 100,
	B_FAILURE_COLOR = 101
};

rgb_color ui_color(color_which which);
rgb_color tint_color(rgb_color color, float tint);

extern const float B_LIGHTEN_MAX_TINT;
extern const float B_LIGHTEN_2_TINT;
extern const float B_LIGHTEN_1_TINT;
extern const float B_NO_TINT;
extern const float B_DARKEN_1_TINT;
extern const float B_DARKEN_2_TINT;
extern const float B_DARKEN_3_TINT;
extern const float B_DARKEN_4_TINT;
extern const float B_DARKEN_MAX_TINT;
extern const float B_DISABLED_LABEL_TINT;
extern const float B_HIGHLIGHT_BACKGROUND_TINT;
extern const float B_DISABLED_MARK_TINT;

// Scroll bar settings
struct scroll_bar_info {
	bool proportional;
	bool double_arrows;
	int32 knob;
	int32 min_knob_size;
};

status_t get_scroll_bar_info(scroll_bar_info* info);

int32 count_workspaces();
int32 current_workspace();

class BRect;
// Where the Deskbar's window is on the screen; an error when no Deskbar
// runs.
status_t get_deskbar_frame(BRect* frame);

#endif // _INTERFACE_DEFS_H
