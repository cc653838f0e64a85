#include "DeskbarHost.h"

#include <AppDefs.h>
#include <Message.h>
#include <Shelf.h>

#include "HostPaths.h"
#include "ShelfHostWindow.h"
#include "interface/private/DeskbarMessages.h"
#include "interface/private/ShelfPrivate.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// The index of the item a request names by int32 "id" or string "name";
// -1 when there is none. *named tells whether the request names one at all.
int32 item_index(BShelf* shelf, BMessage* message, bool* named)
{
	int32 id = 0;
	const char* name = NULL;
	*named = true;
	if (message->FindInt32("id", &id) == B_OK)
		return id < 0 ? -1 : shelf->IndexOf((uint32)id);
	if (message->FindString("name", &name) == B_OK) {
		for (int32 i = 0; i < shelf->CountReplicants(); i++) {
			const char* itemName = NULL;
			BMessage* archive = shelf->ReplicantAt(i);
			if (archive != NULL && archive->FindString("_name", &itemName) == B_OK &&
			    strcmp(itemName, name) == 0)
				return i;
		}
		return -1;
	}
	*named = false;
	return -1;
}

} // namespace

DeskbarHost::DeskbarHost() : BApplication(B_DESKBAR_SIGNATURE), fDeskbar(NULL)
{
	if (InitCheck() != B_OK)
		return;
	std::string shelfFile = shelf_file_path("Deskbar");
	if (!hold_shelf_file(&shelfFile))
		return;
	fDeskbar = new ShelfHostWindow(BRect(700, 40, 899, 159), "Deskbar", "Status",
	                               ShelfHostView::kTrayStyle, shelfFile.c_str());
	printf("kesto-deskbar: window \"Deskbar\", view \"Status\", shelf file %s, %d replicant(s)\n",
	       shelfFile.empty() ? "(none)" : shelfFile.c_str(),
	       (int)fDeskbar->Shelf()->CountReplicants());
	fflush(stdout);
	fDeskbar->Show();
}

DeskbarHost::~DeskbarHost() {}

void DeskbarHost::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case BPrivate::kDeskbarRemoveItem:
	case BPrivate::kDeskbarCountItems:
	case BPrivate::kDeskbarItemExists:
	case BPrivate::kDeskbarItemInfo:
	case BPrivate::kDeskbarAddItem:
		break;
	default:
		BApplication::MessageReceived(message);
		return;
	}
	// The shelf lives in the Deskbar window's looper.
	if (fDeskbar == NULL || !fDeskbar->Lock())
		return;
	BShelf* shelf = fDeskbar->Shelf();
	switch (message->what) {
	case BPrivate::kDeskbarRemoveItem:
		RemoveItem(shelf, message);
		break;
	case BPrivate::kDeskbarCountItems:
		CountItems(shelf, message);
		break;
	case BPrivate::kDeskbarItemExists:
		ItemExists(shelf, message);
		break;
	case BPrivate::kDeskbarItemInfo:
		ItemInfo(shelf, message);
		break;
	case BPrivate::kDeskbarAddItem:
		AddItem(shelf, message);
		break;
	}
	fDeskbar->Unlock();
}

void DeskbarHost::RemoveItem(BShelf* shelf, BMessage* message)
{
	bool named = false;
	int32 index = item_index(shelf, message, &named);
	status_t status = !named ? B_BAD_VALUE : index < 0 ? B_NAME_NOT_FOUND : B_OK;
	if (status == B_OK)
		status = shelf->DeleteReplicant(index);
	// BDeskbar does not wait; anyone who does hears how it went.
	if (message->IsSourceWaiting()) {
		BMessage reply(B_REPLY);
		reply.AddInt32("error", status);
		message->SendReply(&reply);
	}
}

void DeskbarHost::CountItems(BShelf* shelf, BMessage* message)
{
	BMessage reply(B_REPLY);
	reply.AddInt32("count", shelf->CountReplicants());
	message->SendReply(&reply);
}

void DeskbarHost::ItemExists(BShelf* shelf, BMessage* message)
{
	bool named = false;
	int32 index = item_index(shelf, message, &named);
	BMessage reply(B_REPLY);
	reply.AddBool("exists", index >= 0);
	message->SendReply(&reply);
}

void DeskbarHost::ItemInfo(BShelf* shelf, BMessage* message)
{
	bool named = false;
	int32 index = item_index(shelf, message, &named);
	BMessage reply(B_REPLY);
	uint32 id = 0;
	BMessage* archive = index >= 0 ? shelf->ReplicantAt(index, NULL, &id) : NULL;
	if (archive == NULL) {
		reply.AddInt32("error", named ? B_NAME_NOT_FOUND : B_BAD_VALUE);
		message->SendReply(&reply);
		return;
	}
	// Asked by id, the answer is the name; asked by name, the id.
	if (message->HasInt32("id")) {
		const char* name = NULL;
		if (archive->FindString("_name", &name) != B_OK)
			name = "";
		reply.AddString("name", name);
	} else
		reply.AddInt32("id", (int32)id);
	reply.AddInt32("error", B_OK);
	message->SendReply(&reply);
}

void DeskbarHost::AddItem(BShelf* shelf, BMessage* message)
{
	BMessage reply(B_REPLY);
	BMessage* archive = new BMessage;
	status_t status = message->FindMessage("view", archive);
	if (status != B_OK) {
		delete archive;
		status = B_BAD_VALUE;
	} else {
		archive->what = B_ARCHIVED_OBJECT;
		uint32 id = 0;
		BRect frame;
		BPoint where = archive->FindRect("_frame", &frame) == B_OK ? frame.LeftTop() : BPoint();
		status = BShelf::Private(shelf).AddReplicant(archive, where, &id);
		if (status == B_OK)
			reply.AddInt32("id", (int32)id);
	}
	reply.AddInt32("error", status);
	message->SendReply(&reply);
}
