#ifndef KESTO_DESKBAR_HOST_H
#define KESTO_DESKBAR_HOST_H

#include <Application.h>
#include <Deskbar.h>

#include "DeskbarPlacement.h"

class BShelf;
class ShelfHostWindow;

// The Deskbar stand-in: the window "Deskbar", whose view "Status" carries the
// tray's shelf, and the messages BDeskbar sends about tray items. An item is
// a replicant of that shelf and its id is the replicant's.
class DeskbarHost : public BApplication {
public:
	DeskbarHost();
	virtual ~DeskbarHost();

	// False when the shelf's window could not be made (its file is held).
	bool HasShelf() const { return fDeskbar != NULL; }

	virtual void MessageReceived(BMessage* message);

private:
	void RemoveItem(BShelf* shelf, BMessage* message);
	void CountItems(BShelf* shelf, BMessage* message);
	void ItemExists(BShelf* shelf, BMessage* message);
	void ItemInfo(BShelf* shelf, BMessage* message);
	void AddItem(BShelf* shelf, BMessage* message);
	void AddAddOnItem(BShelf* shelf, BMessage* message);
	void GetLocation(BMessage* message);
	void SetLocation(BMessage* message);
	void GetFrame(BMessage* message);
	// Puts the window where the placement says, its tray items in order.
	void Place();

	ShelfHostWindow* fDeskbar;
	DeskbarPlacement fPlacement;
	// False when there is no settings folder: the place is not kept either.
	bool fKeepsPlacement;
};

#endif // KESTO_DESKBAR_HOST_H
