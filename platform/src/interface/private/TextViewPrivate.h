#ifndef _TEXT_VIEW_PRIVATE_H
#define _TEXT_VIEW_PRIVATE_H

#include <TextView.h>

namespace BPrivate {

// A text view that leaves Tab to the window's keyboard navigation (a text
// control's) instead of typing it.
void set_text_view_navigates(BTextView* view, bool navigates);
// Whether the window gives Tab to the view: an editable text view that
// types it.
bool view_types_tab(BView* view);

// While set, the view's edits are the program's, not the user's: a text
// control sends no modification message for them.
void set_text_view_setting(BTextView* view, bool setting);
bool text_view_is_setting(const BTextView* view);

} // namespace BPrivate

#endif // _TEXT_VIEW_PRIVATE_H
