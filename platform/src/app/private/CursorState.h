#ifndef _CURSOR_STATE_H
#define _CURSOR_STATE_H

#include <SupportDefs.h>

namespace BPrivate {

// A cursor as programs give it: 16 by 16, one bit deep; the size, the depth,
// the hot spot's row and column, 32 bytes of image, 32 bytes of mask.
const size_t kCursorDataSize = 68;

// Whether data is a cursor of that form (size 16, depth 1, hot spot within).
bool valid_cursor_data(const void* data);

// The application's cursor, which its windows show.
struct CursorState {
	uint8 data[kCursorDataSize];
	bool isDefault; // the system's arrow; data holds B_HAND_CURSOR then
	bool hidden;
	bool obscured; // hidden until the mouse next moves
};

CursorState current_cursor();
// NULL or invalid data sets the system default.
void set_cursor(const void* data);
void set_cursor_hidden(bool hidden);
void obscure_cursor();
// The display says the mouse moved: an obscured cursor shows again.
void cursor_moved();

// The interface kit installs it to show every change on the display.
typedef void (*cursor_changed_hook)();
void set_cursor_changed_hook(cursor_changed_hook hook);

} // namespace BPrivate

#endif // _CURSOR_STATE_H
