#ifndef _DRAGGER_PRIVATE_H
#define _DRAGGER_PRIVATE_H

#include <Dragger.h>

class BShelf;
class BWindow;

// What the shelf needs of a dragger beyond the platform's API.
class BDragger::Private {
public:
	explicit Private(BDragger* dragger) : fDragger(dragger) {}

	// The shelf puts the dragger of each replicant in it.
	void SetShelf(BShelf* shelf);
	// For a dragger made from an archive as its target's sibling.
	void SetTarget(BView* target);
	// The view the shelf holds for the dragger's replicant: the target, or
	// the dragger when it holds the target.
	BView* ReplicantView() const;
	// Handles were turned on or off for every application.
	void SetShown(bool shown);

private:
	BDragger* fDragger;
};

namespace BPrivate {

// The setting of whether handles are drawn changed ("show", bool): window's
// draggers follow it. From BWindow::DispatchMessage() for
// _SHOW_DRAG_HANDLES_, the window locked.
void draggers_shown_changed(BWindow* window, BMessage* message);

// The size of the platform's handle, in pixels.
const float kDraggerSize = 7;

} // namespace BPrivate

#endif // _DRAGGER_PRIVATE_H
