#ifndef _TEST_INPUT_H
#define _TEST_INPUT_H

#include <Window.h>

// For tests only: input as a user would give it, without a display. Each
// call feeds the input translator the display backends feed
// (InputTranslator.h), so the window gets the messages a user's input gives.
namespace BPrivate {

// The point is in window coordinates; buttons as in B_PRIMARY_MOUSE_BUTTON.
// The mouse messages carry the modifiers set by inject_modifiers.
status_t inject_mouse(BWindow* window, BPoint where, uint32 buttons, bool down);
status_t inject_mouse_moved(BWindow* window, BPoint where, uint32 buttons);
// The wheel turned with the pointer at where: deltaY 1 a notch down, -1 up.
status_t inject_mouse_wheel(BWindow* window, BPoint where, float deltaX, float deltaY);
// key is a B_* key code or a character, typed by the platform's key for it on
// its default (US) keymap; modifiers as in B_SHIFT_KEY, held for that key
// only (modifiers() is left as it was).
status_t inject_key(BWindow* window, uint32 key, uint32 modifiers = 0);
// Presses or releases modifier keys: modifiers() answers them from now on,
// and the window gets B_MODIFIERS_CHANGED.
status_t inject_modifiers(BWindow* window, uint32 modifiers);

} // namespace BPrivate

#endif // _TEST_INPUT_H
