#include "interface/private/TestInput.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>

#include "interface/private/WindowPrivate.h"

#include <initializer_list>

namespace BPrivate {

namespace {

// Raw key codes of the platform's keyboard for the keys that have no
// character of their own.
int32 raw_key_for(uint32 key)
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

} // namespace

status_t inject_mouse(BWindow* window, BPoint where, uint32 buttons, bool down)
{
	if (window == NULL)
		return B_BAD_VALUE;
	bigtime_t now = system_time();
	BMessage message(down ? B_MOUSE_DOWN : B_MOUSE_UP);
	message.AddInt64("when", now);
	message.AddPoint("where", where);
	message.AddPoint("screen_where", window->ConvertToScreen(where));
	message.AddInt32("modifiers", (int32)modifiers());
	if (down) {
		message.AddInt32("buttons", (int32)buttons);
		message.AddInt32("clicks", count_clicks(window, where, now));
		set_pointer_state(window, where, buttons);
	} else {
		message.AddInt32("buttons", 0);
		set_pointer_state(window, where, 0);
	}
	return window->PostMessage(&message, window);
}

status_t inject_mouse_moved(BWindow* window, BPoint where, uint32 buttons)
{
	if (window == NULL)
		return B_BAD_VALUE;
	BMessage message(B_MOUSE_MOVED);
	message.AddInt64("when", system_time());
	message.AddPoint("where", where);
	message.AddPoint("screen_where", window->ConvertToScreen(where));
	message.AddInt32("buttons", (int32)buttons);
	message.AddInt32("modifiers", (int32)modifiers());
	set_pointer_state(window, where, buttons);
	return window->PostMessage(&message, window);
}

status_t inject_key(BWindow* window, uint32 key, uint32 modifiers)
{
	if (window == NULL || key == 0 || key > 0x10ffff)
		return B_BAD_VALUE;
	char bytes[5] = {0};
	if (key < 0x80) {
		bytes[0] = (char)key;
	} else if (key < 0x800) {
		bytes[0] = (char)(0xc0 | (key >> 6));
		bytes[1] = (char)(0x80 | (key & 0x3f));
	} else if (key < 0x10000) {
		bytes[0] = (char)(0xe0 | (key >> 12));
		bytes[1] = (char)(0x80 | ((key >> 6) & 0x3f));
		bytes[2] = (char)(0x80 | (key & 0x3f));
	} else {
		bytes[0] = (char)(0xf0 | (key >> 18));
		bytes[1] = (char)(0x80 | ((key >> 12) & 0x3f));
		bytes[2] = (char)(0x80 | ((key >> 6) & 0x3f));
		bytes[3] = (char)(0x80 | (key & 0x3f));
	}
	for (uint32 what : {(uint32)B_KEY_DOWN, (uint32)B_KEY_UP}) {
		BMessage message(what);
		message.AddInt64("when", system_time());
		message.AddInt32("modifiers", (int32)modifiers);
		message.AddInt32("key", raw_key_for(key));
		message.AddInt32("raw_char", (int32)(key < 0x80 ? key : 0));
		for (int i = 0; bytes[i] != '\0'; i++)
			message.AddInt8("byte", (int8)bytes[i]);
		message.AddString("bytes", bytes);
		status_t status = window->PostMessage(&message, window);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

status_t inject_modifiers(BWindow* window, uint32 modifiers)
{
	if (window == NULL)
		return B_BAD_VALUE;
	BMessage message(B_MODIFIERS_CHANGED);
	message.AddInt64("when", system_time());
	message.AddInt32("modifiers", (int32)modifiers);
	message.AddInt32("be:old_modifiers", (int32)::modifiers());
	set_modifiers_state(modifiers);
	// To the focus view, as the platform sends it.
	return window->PostMessage(&message, NULL);
}

} // namespace BPrivate
