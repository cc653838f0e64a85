#ifndef _WINDOW_PRIVATE_H
#define _WINDOW_PRIVATE_H

#include <Window.h>

class BBitmap;

namespace BPrivate {

// A B_RGB32 bitmap of what the window shows in rect (window coordinates,
// cut to the window), or NULL; the caller's.
BBitmap* window_picture(BWindow* window, BRect rect);

// For display backends: the pointer as the display last saw it, in window
// coordinates; BView::GetMouse() answers it.
void set_pointer_state(BWindow* window, BPoint where, uint32 buttons);
// For display backends: the modifier keys held now, which modifiers() answers.
void set_modifiers_state(uint32 modifiers);

// Starts the window's pulse (B_PULSE every PulseRate()) once it runs: a
// view that needs Pulse() asks for it when it is attached.
void start_window_pulse(BWindow* window);

// Copies the part of a shown window's picture that lies in area (screen
// coordinates) into pixels, whose first word is area's left top; a hidden
// window copies nothing.
status_t copy_window_to_screen(BWindow* window, BRect area, uint32* pixels, int32 wordsPerRow);

} // namespace BPrivate

#endif // _WINDOW_PRIVATE_H
