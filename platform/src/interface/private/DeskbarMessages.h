#ifndef _DESKBAR_MESSAGES_H
#define _DESKBAR_MESSAGES_H

// The requests BDeskbar sends the Deskbar, which the Deskbar answers: one
// list for both ends.
namespace BPrivate {

enum {
	kDeskbarRemoveItem = 'remv',
	kDeskbarCountItems = 'cwnt',
	kDeskbarItemExists = 'exst',
	kDeskbarItemInfo = 'info',
	kDeskbarAddItem = 'icon',
	// entry_ref "addon": the add-on whose instantiate_deskbar_item() makes
	// the item's view.
	kDeskbarAddAddOnItem = 'adon',
	// Where the Deskbar is: answered with int32 "location" and bool
	// "expanded"; set from the same fields (either may be left out), answered
	// with int32 "error".
	kDeskbarGetLocation = 'gloc',
	kDeskbarSetLocation = 'sloc',
	// Answered with BRect "frame", the window's frame on the screen.
	kDeskbarGetFrame = 'gtfr'
};

} // namespace BPrivate

#endif // _DESKBAR_MESSAGES_H
