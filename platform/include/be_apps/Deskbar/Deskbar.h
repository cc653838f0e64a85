#ifndef _DESKBAR_H
#define _DESKBAR_H

#include <Rect.h>
#include <SupportDefs.h>

class BMessage;
class BMessenger;
class BView;
struct entry_ref;

// The Deskbar's signature; every call below sends one message to the running
// application of that signature.
#define B_DESKBAR_SIGNATURE "application/x-vnd.Be-TSKB"

// Where the Deskbar sits: a bar across the top or bottom of the screen, or a
// column in one of the screen's corners.
enum deskbar_location {
	B_DESKBAR_TOP,
	B_DESKBAR_BOTTOM,
	B_DESKBAR_LEFT_TOP,
	B_DESKBAR_RIGHT_TOP,
	B_DESKBAR_LEFT_BOTTOM,
	B_DESKBAR_RIGHT_BOTTOM
};

// Items in the Deskbar's tray: the replicants on its shelf. An item's id is
// that replicant's id. With no Deskbar running every call fails with the
// error of sending to it.
class BDeskbar {
public:
	BDeskbar();
	~BDeskbar();

	// The Deskbar window's frame on the screen; an invalid rectangle when
	// there is no Deskbar.
	BRect Frame() const;
	// Where the Deskbar is and, in *isExpanded, whether it is expanded. With
	// no Deskbar: B_DESKBAR_RIGHT_TOP, not expanded.
	deskbar_location Location(bool* isExpanded = NULL) const;
	// Moves the Deskbar to location, expanded or not; B_BAD_VALUE for a
	// location that is none of the above. The Deskbar keeps it across starts.
	status_t SetLocation(deskbar_location location, bool expanded = false);
	bool IsExpanded() const;
	// Expands the Deskbar (the full bar, the tall column) or collapses it to
	// its smaller form, where it is.
	status_t Expand(bool expand);

	// *name gets a copy of the item's name, which the caller frees.
	status_t GetItemInfo(int32 id, const char** name) const;
	status_t GetItemInfo(const char* name, int32* id) const;

	bool HasItem(int32 id) const;
	bool HasItem(const char* name) const;
	uint32 CountItems() const;

	// Archives the view and asks the Deskbar to add it; *id gets its id.
	status_t AddItem(BView* archivableView, int32* id = NULL);
	// Asks the Deskbar to load the add-on at addon and to show the view its
	// instantiate_deskbar_item() makes; the Deskbar loads it again at every
	// start. *id gets its id.
	status_t AddItem(entry_ref* addon, int32* id = NULL);

	// B_OK once the Deskbar has the request, whether or not it held the item.
	status_t RemoveItem(int32 id);
	status_t RemoveItem(const char* name);

private:
	BDeskbar(const BDeskbar&);
	BDeskbar& operator=(const BDeskbar&);

	status_t _AddItem(BMessage* request, int32* id);
	status_t _SetLocation(BMessage* request);
	status_t _Send(BMessage* message, BMessage* reply) const;

	BMessenger* fMessenger;
};

#endif // _DESKBAR_H
