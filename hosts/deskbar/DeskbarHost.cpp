#include "DeskbarHost.h"

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <Screen.h>
#include <Shelf.h>
#include <View.h>

#include "DeskbarAddOn.h"
#include "HostPaths.h"
#include "ShelfHostWindow.h"
#include "TrayShelf.h"
#include "interface/private/DeskbarMessages.h"
#include "interface/private/ShelfPrivate.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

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

DeskbarHost::DeskbarHost()
    : BApplication(B_DESKBAR_SIGNATURE), fDeskbar(NULL), fKeepsPlacement(false)
{
	if (InitCheck() != B_OK)
		return;
	DeskbarAddOn::Register();
	std::string shelfFile = shelf_file_path("Deskbar");
	if (!hold_shelf_file(&shelfFile))
		return;
	// The shelf file's lock makes this the one Deskbar of these settings,
	// so the one writer of its place too.
	fKeepsPlacement = !shelfFile.empty();
	if (fKeepsPlacement)
		fPlacement.Load();
	fDeskbar = new ShelfHostWindow(fPlacement.FrameOn(BScreen().Frame()), "Deskbar", "Status",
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
	case BPrivate::kDeskbarGetLocation:
		GetLocation(message);
		return;
	case BPrivate::kDeskbarSetLocation:
		SetLocation(message);
		return;
	case BPrivate::kDeskbarGetFrame:
		GetFrame(message);
		return;
	case BPrivate::kDeskbarRemoveItem:
	case BPrivate::kDeskbarCountItems:
	case BPrivate::kDeskbarItemExists:
	case BPrivate::kDeskbarItemInfo:
	case BPrivate::kDeskbarAddItem:
	case BPrivate::kDeskbarAddAddOnItem:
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
	case BPrivate::kDeskbarAddAddOnItem:
		AddAddOnItem(shelf, message);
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
		// An item whose view cannot be made here is refused with the
		// error; one kept from before stays, unseen, until it can be.
		shelf->SetAllowsZombies(false);
		status = BShelf::Private(shelf).AddReplicant(archive, BPoint(), &id);
		shelf->SetAllowsZombies(true);
		if (status == B_OK)
			reply.AddInt32("id", (int32)id);
	}
	reply.AddInt32("error", status);
	message->SendReply(&reply);
}

void DeskbarHost::AddAddOnItem(BShelf* shelf, BMessage* message)
{
	BMessage reply(B_REPLY);
	// A ref names its directory by device and node, which only the team
	// that made it can always turn into a path: BDeskbar sends that path too.
	entry_ref ref;
	BPath path;
	const char* sentPath = NULL;
	status_t status = message->FindRef("addon", &ref);
	if (status == B_OK && path.SetTo(&ref) != B_OK) {
		status = message->FindString("path", &sentPath);
		if (status == B_OK)
			status = path.SetTo(sentPath);
		// The path must lead to the entry the ref names.
		BPath directory;
		struct stat st;
		if (status == B_OK &&
		    (strcmp(path.Leaf(), ref.name) != 0 || path.GetParent(&directory) != B_OK ||
		     stat(directory.Path(), &st) != 0 || st.st_dev != ref.device ||
		     st.st_ino != ref.directory))
			status = B_BAD_VALUE;
	}
	std::string why;
	BView* view = NULL;
	if (status == B_OK)
		view = DeskbarAddOn::Load(path.Path(), &status, &why);
	else
		status = B_BAD_VALUE;
	if (view != NULL) {
		// The shelf keeps the file's name and takes the view made here.
		DeskbarAddOn::Hand(path.Path(), view);
		uint32 id = 0;
		shelf->SetAllowsZombies(false);
		status = BShelf::Private(shelf).AddReplicant(
		    new BMessage(DeskbarAddOn::ArchiveFor(path.Path(), view->Name())), BPoint(), &id);
		shelf->SetAllowsZombies(true);
		DeskbarAddOn::Hand(NULL, NULL);
		if (status == B_OK)
			reply.AddInt32("id", (int32)id);
	} else if (!why.empty())
		fprintf(stderr, "kesto-deskbar: the tray item is refused: %s\n", why.c_str());
	reply.AddInt32("error", status);
	message->SendReply(&reply);
}

void DeskbarHost::GetLocation(BMessage* message)
{
	BMessage reply(B_REPLY);
	reply.AddInt32("location", fPlacement.Location());
	reply.AddBool("expanded", fPlacement.IsExpanded());
	message->SendReply(&reply);
}

void DeskbarHost::SetLocation(BMessage* message)
{
	// Either field may be left out (Expand() sends only the form); one of
	// another type is a bad value.
	int32 location = fPlacement.Location();
	bool expanded = fPlacement.IsExpanded();
	int32 sentLocation = 0;
	bool sentExpanded = false;
	status_t status = B_OK;
	status_t found = message->FindInt32("location", &sentLocation);
	if (found == B_OK)
		location = sentLocation;
	else if (found != B_NAME_NOT_FOUND)
		status = B_BAD_VALUE;
	found = message->FindBool("expanded", &sentExpanded);
	if (found == B_OK)
		expanded = sentExpanded;
	else if (found != B_NAME_NOT_FOUND)
		status = B_BAD_VALUE;
	if (status == B_OK)
		status = fPlacement.Set(location, expanded);
	if (status == B_OK) {
		Place();
		// Kept before the answer, so that a crash after it loses nothing.
		status_t saved = fKeepsPlacement ? fPlacement.Save() : B_OK;
		if (saved != B_OK)
			fprintf(stderr, "kesto-deskbar: cannot keep the Deskbar's place (error 0x%08x)\n",
			        (unsigned)saved);
	}
	BMessage reply(B_REPLY);
	reply.AddInt32("error", status);
	message->SendReply(&reply);
}

void DeskbarHost::GetFrame(BMessage* message)
{
	BMessage reply(B_REPLY);
	if (fDeskbar != NULL && fDeskbar->Lock()) {
		reply.AddRect("frame", fDeskbar->Frame());
		fDeskbar->Unlock();
		reply.AddInt32("error", B_OK);
	} else
		reply.AddInt32("error", B_ERROR);
	message->SendReply(&reply);
}

void DeskbarHost::Place()
{
	if (fDeskbar == NULL || !fDeskbar->Lock())
		return;
	BRect frame = fPlacement.FrameOn(BScreen(fDeskbar).Frame());
	fDeskbar->MoveTo(frame.LeftTop());
	fDeskbar->ResizeTo(frame.Width(), frame.Height());
	// The tray's rows follow its new width.
	TrayShelf* tray = dynamic_cast<TrayShelf*>(fDeskbar->Shelf());
	if (tray != NULL)
		tray->Arrange();
	fDeskbar->Unlock();
}
