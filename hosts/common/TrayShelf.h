#ifndef KESTO_TRAY_SHELF_H
#define KESTO_TRAY_SHELF_H

#include <Shelf.h>

// The Deskbar tray's shelf: each item's live view is 16 pixels high and the
// views sit side by side in the order they were added, wrapping into rows as
// the tray fills; a view that leaves closes the gap, a handle beside a view
// going with it. Zombies take no place.
class TrayShelf : public BShelf {
public:
	explicit TrayShelf(BView* view);

	static const float kItemHeight;

	// Puts every live view in its place, in order.
	void Arrange();

protected:
	virtual bool CanAcceptReplicantView(BRect frame, BView* view, BMessage* archive) const;
	virtual BPoint AdjustReplicantBy(BRect frame, BMessage* archive) const;
	virtual void ReplicantDeleted(int32 index, const BMessage* archive, const BView* replicant);

private:
	// Where the next view of width goes after *at, which it advances.
	BPoint NextPlace(BPoint* at, float width) const;
	// Where a view of width would go after the live views there are now.
	BPoint PlaceAfterLiveViews(float width) const;
};

#endif // KESTO_TRAY_SHELF_H
