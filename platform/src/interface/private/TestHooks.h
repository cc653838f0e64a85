#ifndef _INTERFACE_TEST_HOOKS_H
#define _INTERFACE_TEST_HOOKS_H

#include <Font.h>
#include <Window.h>

// For tests and benchmarks only: what they read of windows, menus and fonts
// that programs never need. Input as a user gives it is in TestInput.h.
namespace BPrivate {

// Writes the window's current picture (its framebuffer after the last
// update) as a PNG file. The window need not be shown.
status_t write_window_png(BWindow* window, const char* path);

// Draws whatever is pending in the window and waits until it is done, for
// reading its pixels.
status_t update_window_now(BWindow* window);

// Reads one pixel of the window's framebuffer, in window coordinates.
status_t window_pixel(BWindow* window, int32 x, int32 y, rgb_color* color);

// Name of the display backend in use: "x11" or "headless".
const char* display_backend_name();

// The window the deepest open menu is shown in (NULL: none).
BWindow* open_menu_window();

// Gives a font fixed metrics: GetHeight() answers ascent, descent and leading,
// and the width of a space is spaceWidth (-1 keeps the real one). The font
// still draws with its real face. Copies of the font keep the override.
void set_font_metrics_override(BFont* font, float ascent, float descent, float leading,
                               float spaceWidth = -1);
void clear_font_metrics_override(BFont* font);

// The same for every font made by BFont() from now on, among them the font a
// new view starts with: a test can so set what a view measures inside its
// constructor. Not thread-safe; meant for tests that set it around one
// construction.
void set_default_font_metrics_override(float ascent, float descent, float leading,
                                       float spaceWidth = -1);
void clear_default_font_metrics_override();

// The file the font's face is read from, or NULL when none was found.
const char* font_file_path(const BFont* font);

} // namespace BPrivate

#endif // _INTERFACE_TEST_HOOKS_H
