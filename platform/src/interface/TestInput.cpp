#include "interface/private/TestInput.h"

#include <InterfaceDefs.h>
#include <OS.h>

#include "interface/private/InputTranslator.h"

#include <string.h>

#include <initializer_list>

namespace BPrivate {

namespace {

// Raw key codes of the platform's keyboard for the keys that have no
// character of their own.
int32 raw_key_for_code(uint32 key)
{
	switch (key) {
	case B_UP_ARROW:
		return 0x57;
	case B_DOWN_ARROW:
		return 0x62;
	case B_LEFT_ARROW:
		return 0x61;
	case B_RIGHT_ARROW:
		return 0x63;
	case B_HOME:
		return 0x20;
	case B_END:
		return 0x35;
	case B_PAGE_UP:
		return 0x21;
	case B_PAGE_DOWN:
		return 0x36;
	case B_INSERT:
		return 0x1f;
	case B_DELETE:
		return 0x34;
	case B_ENTER:
		return 0x47;
	case B_SPACE:
		return 0x5e;
	case B_TAB:
		return 0x26;
	case B_ESCAPE:
		return 0x01;
	case B_BACKSPACE:
		return 0x1e;
	default:
		return 0;
	}
}

// The keys of the platform's default (US) keymap that type a character:
// each row's keys have consecutive codes, typing the plain or the shifted
// row's character.
struct KeyRow {
	int32 first;
	const char* plain;
	const char* shifted;
};

const KeyRow kKeyRows[] = {
    {0x11, "`1234567890-=", "~!@#$%^&*()_+"},
    {0x27, "qwertyuiop[]\\", "QWERTYUIOP{}|"},
    {0x3c, "asdfghjkl;'", "ASDFGHJKL:\""},
    {0x4c, "zxcvbnm,./", "ZXCVBNM<>?"},
};

// The key that types key on that keymap, and what it types with no
// modifier held.
int32 raw_key_for(uint32 key, int32* rawChar)
{
	*rawChar = key < 0x80 ? (int32)key : 0;
	if (int32 code = raw_key_for_code(key))
		return code;
	if (key <= ' ' || key >= 0x7f)
		return 0;
	for (const KeyRow& row : kKeyRows) {
		for (const char* keys : {row.plain, row.shifted}) {
			if (const char* at = strchr(keys, (char)key)) {
				*rawChar = (uint8)row.plain[at - keys];
				return row.first + (int32)(at - keys);
			}
		}
	}
	return 0;
}

std::string utf8_for(uint32 key)
{
	std::string bytes;
	if (key < 0x80) {
		bytes += (char)key;
	} else if (key < 0x800) {
		bytes += (char)(0xc0 | (key >> 6));
		bytes += (char)(0x80 | (key & 0x3f));
	} else if (key < 0x10000) {
		bytes += (char)(0xe0 | (key >> 12));
		bytes += (char)(0x80 | ((key >> 6) & 0x3f));
		bytes += (char)(0x80 | (key & 0x3f));
	} else {
		bytes += (char)(0xf0 | (key >> 18));
		bytes += (char)(0x80 | ((key >> 12) & 0x3f));
		bytes += (char)(0x80 | ((key >> 6) & 0x3f));
		bytes += (char)(0x80 | (key & 0x3f));
	}
	return bytes;
}

InputEvent mouse_event(BWindow* window, InputEvent::Kind kind, BPoint where, uint32 buttons)
{
	InputEvent event;
	event.kind = kind;
	event.when = system_time();
	event.where = where;
	event.screenWhere = window->ConvertToScreen(where);
	event.buttons = buttons;
	event.modifiers = modifiers();
	return event;
}

} // namespace

status_t inject_mouse(BWindow* window, BPoint where, uint32 buttons, bool down)
{
	if (window == NULL)
		return B_BAD_VALUE;
	return post_input(window,
	                  mouse_event(window, down ? InputEvent::kMouseDown : InputEvent::kMouseUp,
	                              where, down ? buttons : 0));
}

status_t inject_mouse_moved(BWindow* window, BPoint where, uint32 buttons)
{
	if (window == NULL)
		return B_BAD_VALUE;
	return post_input(window, mouse_event(window, InputEvent::kMouseMoved, where, buttons));
}

status_t inject_mouse_wheel(BWindow* window, BPoint where, float deltaX, float deltaY)
{
	if (window == NULL)
		return B_BAD_VALUE;
	InputEvent event = mouse_event(window, InputEvent::kMouseWheel, where, 0);
	event.wheelDeltaX = deltaX;
	event.wheelDeltaY = deltaY;
	return post_input(window, event);
}

status_t inject_key(BWindow* window, uint32 key, uint32 modifiers)
{
	if (window == NULL || key == 0 || key > 0x10ffff)
		return B_BAD_VALUE;
	InputEvent event;
	event.modifiers = modifiers;
	event.key = raw_key_for(key, &event.rawChar);
	event.bytes = utf8_for(key);
	for (InputEvent::Kind kind : {InputEvent::kKeyDown, InputEvent::kKeyUp}) {
		event.kind = kind;
		event.when = system_time();
		status_t status = post_input(window, event);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

status_t inject_modifiers(BWindow* window, uint32 modifiers)
{
	if (window == NULL)
		return B_BAD_VALUE;
	InputEvent event;
	event.kind = InputEvent::kModifiersChanged;
	event.when = system_time();
	event.modifiers = modifiers;
	return post_input(window, event);
}

} // namespace BPrivate
