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
	kDeskbarAddAddOnItem = 'adon'
};

} // namespace BPrivate

#endif // _DESKBAR_MESSAGES_H
