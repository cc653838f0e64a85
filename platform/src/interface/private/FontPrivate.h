#ifndef _FONT_PRIVATE_H
#define _FONT_PRIVATE_H

#include <Font.h>

namespace BPrivate {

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

#endif // _FONT_PRIVATE_H
