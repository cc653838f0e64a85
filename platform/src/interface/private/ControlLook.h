#ifndef _CONTROL_LOOK_H
#define _CONTROL_LOOK_H

#include <View.h>

namespace BPrivate {

// What the check box and the radio button share: a 13-pixel mark at the
// left, centred on the height, and the label to its right.
const float kMarkSize = 13;
const float kLabelLeft = 20;

// The mark's square, in the control's bounds.
BRect mark_frame(BRect bounds);
// Width and height that fit the mark and the label in the view's font.
void mark_control_size(BView* view, const char* label, float* width, float* height);
// Draws the label at kLabelLeft, dimmed when disabled, underlined in the
// navigation colour when focused in an active window.
void draw_mark_label(BView* view, const char* label, bool enabled, bool focused);

// The siblings of a view: its parent's children, or the window's for a view
// at the top.
int32 count_siblings(const BView* view);
BView* sibling_at(const BView* view, int32 index);

} // namespace BPrivate

#endif // _CONTROL_LOOK_H
