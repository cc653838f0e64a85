#ifndef _VIEW_PRIVATE_H
#define _VIEW_PRIVATE_H

#include <View.h>

class BScrollBar;

// Access to the parts of a view that other classes of the kit need.
class BView::Private {
public:
	explicit Private(BView* view) : fView(view) {}

	// The shelf attached to this view: the view's "Shelf" property hands
	// scripting messages to it. NULL detaches it.
	void SetShelf(BHandler* shelf);
	BHandler* Shelf() const;

	// Scroll bars that scroll this view; ScrollBar() answers them.
	void SetScrollBar(orientation posture, BScrollBar* bar);

	// Origin of the view's bounds in its window's coordinates.
	BPoint WindowOrigin() const;

	// Pointer events go where the pointer is again, when they went to this
	// view since a press whose release the window will not see.
	void ReleaseMouseGrab();

	// Paints the view bitmap, if any, over the view colour in the area being
	// updated (the canvas' clip is the view's already).
	void DrawViewBitmap();

	// Moves a rect-tracking outline to follow the pointer at where (window
	// coordinates), when the view tracks one.
	void FollowRectTracking(BPoint where);

	// Shows the cursor of the view the pointer is now over (or
	// of its nearest ancestor with one); the application's own again when
	// none has one and a view's cursor had replaced it.
	static void ShowCursorFor(BView* under);

private:
	BView* fView;
};

namespace BPrivate {

// Called by a view when it was scrolled, for each scroll bar attached to it, so
// that the bar can follow. The scroll bar code installs it.
typedef void (*scroll_bar_follow_hook)(BScrollBar* bar, float value);
void set_scroll_bar_follow_hook(scroll_bar_follow_hook hook);

} // namespace BPrivate

#endif // _VIEW_PRIVATE_H
