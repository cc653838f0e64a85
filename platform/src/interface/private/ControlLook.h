#ifndef _CONTROL_LOOK_H
#define _CONTROL_LOOK_H

#include <Control.h>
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

// The colours of the mark's sunken rim, its outer and inner rings: shaded
// above and to the left, lit below and to the right.
struct MarkRim {
	rgb_color outerShade;
	rgb_color outerLight;
	rgb_color innerShade;
	rgb_color innerLight;
};
MarkRim mark_rim(rgb_color base, bool enabled);
// The mark's face: white, darkened while pressed, lightened when disabled.
rgb_color mark_face_color(rgb_color base, bool enabled, bool pressed);
// The cross or the dot of a control that is on.
rgb_color mark_color(rgb_color base, bool enabled);

// A press on the mark control: pressed is the control's own flag, true while
// the pointer is held inside it. The pointer events of the press are sent to
// the control wherever the pointer goes.
void press_mark(BControl* control, bool* pressed);
// Follows the held pointer: redraws when it crosses the control's edge.
void follow_mark(BControl* control, BPoint where, bool* pressed);
// Ends the press; true when it was released inside an enabled control.
bool release_mark(BControl* control, BPoint where, bool* pressed);

// The siblings of a view: its parent's children, or the window's for a view
// at the top.
int32 count_siblings(const BView* view);
BView* sibling_at(const BView* view, int32 index);

} // namespace BPrivate

#endif // _CONTROL_LOOK_H
