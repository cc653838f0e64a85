#include "kestovarWindow.h"

#include <typeinfo>

#include <Application.h>
#include <Bitmap.h>
#include <Deskbar.h>
#include <Entry.h>
#include <List.h>
#include <ListView.h>
#include <Message.h>
#include <MimeType.h>
#include <NodeInfo.h>
#include <ScrollView.h>

#include "ArchivedBitmap.h"
#include "Colors.h"
#include "xButton.h"
#include "xHeaderListItem.h"
#include "xListItem.h"

namespace {

// The runner keeps a copy of the message it is given, so the tick message can
// be a temporary that lives only while the runner is being built.
const BMessage* temporary(const BMessage& message)
{
	return &message;
}

// Asks an application for the messenger of the shelf in the named view of
// the named window; invalid when it cannot be had.
BMessenger shelf_messenger(const BMessenger& application, const char* view, const char* window)
{
	BMessage request(B_GET_PROPERTY);
	request.AddSpecifier("Messenger");
	request.AddSpecifier("Shelf");
	request.AddSpecifier("View", view);
	request.AddSpecifier("Window", window);

	BMessage reply;
	BMessenger result;
	if (application.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT) == B_OK)
		reply.FindMessenger("result", &result);
	return result;
}

} // namespace

kestovarWindow::kestovarWindow()
    : BWindow(BRect(100, 50, 380, 300), "kestovar", B_TITLED_WINDOW,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE),
      fListView(NULL), fDesktopCount(0), fDeskbarCount(0), fDesktopHeader(false),
      fDeskbarHeader(false), fShelfMessenger(),
      fTickRunner(BMessenger(this), temporary(BMessage(kTickMsg)), 1000000, -1), fDeleteButton(NULL)
{
	InitGUI();
	UpdateList(true);
}

kestovarWindow::~kestovarWindow()
{
	// The list view does not own its rows; the window does.
	EmptyLists();
}

void kestovarWindow::InitGUI()
{
	BRect bounds = Bounds();

	BView* parent = new BView(bounds, "parent", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	parent->SetViewColor(216, 216, 216, 0);
	AddChild(parent);

	// Leave room on the right for the vertical scroll bar.
	BRect frame = bounds;
	frame.InsetBy(10, 10);
	frame.right = bounds.right - 10 - B_V_SCROLL_BAR_WIDTH;
	frame.bottom = frame.top + 80 + 3;

	fListView = new BListView(frame, "rep_list", B_SINGLE_SELECTION_LIST, B_FOLLOW_NONE,
	                          B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	fListView->SetSelectionMessage(new BMessage(kSelectionMsg));

	BScrollView* scrollView = new BScrollView("rep_scroll_view", fListView, B_FOLLOW_NONE,
	                                          B_WILL_DRAW, false, true, B_FANCY_BORDER);
	parent->AddChild(scrollView);

	// Only the left-top corner counts: the button sizes itself. A button
	// takes its plain height when it is attached, so it is sized after that,
	// to the taller height its picture needs.
	frame.top = frame.bottom + 10;
	fDeleteButton = new xButton(frame, "del", "Delete", new BMessage(kDeleteMsg));
	fDeleteButton->SetEnabled(false);
	parent->AddChild(fDeleteButton);
	fDeleteButton->ResizeToPreferred();

	// Fit the window to the button, with the same margin below it.
	ResizeTo(bounds.right, frame.bottom + 20 + fDeleteButton->Bounds().bottom);
}

void kestovarWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kTickMsg:
		UpdateList(false);
		break;

	case kSelectionMsg:
		fDeleteButton->SetEnabled(fListView->CurrentSelection(0) >= 0);
		break;

	case kDeleteMsg: {
		// Header rows stand for no replicant. The row itself goes at the next
		// refresh, once the shelf no longer answers for it.
		xListItem* item =
		    dynamic_cast<xListItem*>(fListView->ItemAt(fListView->CurrentSelection(0)));
		if (item != NULL)
			DeleteReplicant(item->fId, item->fTarget);
		break;
	}

	default:
		BWindow::MessageReceived(message);
		break;
	}
}

bool kestovarWindow::QuitRequested()
{
	// The window is the whole program.
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

BMessenger kestovarWindow::MessengerForTarget(uint32 target) const
{
	if (target == (uint32)kDeskbarTarget)
		return shelf_messenger(BMessenger("application/x-vnd.Be-TSKB", -1, NULL), "Status",
		                       "Deskbar");
	if (target != (uint32)kDesktopTarget)
		return BMessenger();

	BMessenger tracker("application/x-vnd.Be-TRAK", -1, NULL);
	BMessenger result = shelf_messenger(tracker, "PoseView", "/boot/home/Desktop");
	// The Tracker may title its Desktop window just "Desktop"; it then answers
	// the first request with an error, not with a failed send.
	if (!result.IsValid())
		result = shelf_messenger(tracker, "PoseView", "Desktop");
	return result;
}

int32 kestovarWindow::GetReplicantAt(int32 index) const
{
	BMessage request(B_GET_PROPERTY);
	BMessage reply;

	request.AddSpecifier("ID");
	request.AddSpecifier("Replicant", index);

	status_t status =
	    fShelfMessenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT);
	if (status != B_OK)
		return status;

	// A shelf answers an index past its end without a "result".
	int32 id;
	status = reply.FindInt32("result", &id);
	if (status != B_OK)
		return status;
	return id;
}

status_t kestovarWindow::GetReplicantName(int32 id, BMessage* reply) const
{
	BMessage request(B_GET_PROPERTY);
	BMessage specifier(B_ID_SPECIFIER);

	request.AddSpecifier("Name");
	specifier.AddInt32("id", id);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);

	status_t status =
	    fShelfMessenger.SendMessage(&request, reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT);
	if (status != B_OK)
		return status;

	// Only a shelf that says "no error" has answered for the replicant.
	int32 error;
	status = reply->FindInt32("error", &error);
	if (status != B_OK)
		return status;
	return error;
}

bool kestovarWindow::IsReplicantLoaded(int32 id) const
{
	BMessage reply;
	return GetReplicantName(id, &reply) == B_OK;
}

void kestovarWindow::UpdateList(bool force)
{
	if (force)
		EmptyLists();

	// The Deskbar's rows are placed after the Desktop's, so the Desktop goes first.
	bool desktopChanged = UpdateQuasiList(kDesktopTarget, force);
	bool deskbarChanged = UpdateQuasiList(kDeskbarTarget, force);

	// Rows that went may have taken the selection with them.
	if (desktopChanged || deskbarChanged || force)
		PostMessage(kSelectionMsg);
}

bool kestovarWindow::UpdateQuasiList(int32 target, bool force)
{
	bool desktop = target == kDesktopTarget;
	int32& count = desktop ? fDesktopCount : fDeskbarCount;
	bool& header = desktop ? fDesktopHeader : fDeskbarHeader;
	bool removed = false;
	// The index of the section's header row, from the fields as they are when
	// it is asked: the Deskbar's section follows the whole Desktop section.
	auto sectionStart = [&]() -> int32 {
		return desktop ? 0 : (fDesktopHeader ? fDesktopCount + 1 : 0);
	};

	// A shelf that cannot be reached has no section.
	auto dropSection = [&]() {
		// Its rows are listed before its header is put above them.
		int32 rows = header ? count + 1 : count;
		int32 index = sectionStart();
		header = false;
		count = 0;
		for (int32 i = 0; i < rows; i++)
			delete fListView->RemoveItem(index);
	};

	// Asked anew each time, so that a restarted shelf host is found again.
	fShelfMessenger = MessengerForTarget(target);
	if (!fShelfMessenger.IsValid()) {
		dropSection();
		return true;
	}

	if (!force) {
		int32 first = desktop ? 1 : (fDeskbarHeader ? sectionStart() + 1 : sectionStart());
		int32 remaining = count;
		int32 index = first;
		while (index < first + remaining) {
			xListItem* item = static_cast<xListItem*>(fListView->ItemAt(index));
			if (IsReplicantLoaded(item->fId)) {
				index++;
				continue;
			}
			// The next row moves up into this place and is looked at next.
			fListView->RemoveItem(item);
			delete item;
			removed = true;
			count--;
			remaining--;
		}

		if (count == 0 && header) {
			delete fListView->RemoveItem(sectionStart());
			header = false;
		}
	}

	for (int32 i = 0;; i++) {
		// No real shelf holds this many; one that answers past it is broken,
		// and listing it would never end.
		if (i == kMaxShelfReplicants) {
			dropSection();
			return true;
		}
		int32 id = GetReplicantAt(i);
		if (id < 0)
			break;

		match_key key = {id, target, false};
		fListView->DoForEach(match_id, &key);
		if (key.found)
			continue;

		BMessage reply;
		if (GetReplicantName(id, &reply) != B_OK)
			continue;
		const char* name;
		if (reply.FindString("result", &name) != B_OK)
			continue;

		BBitmap* icon = GetReplicantIcon(id);

		// Appended below a section that has its header; a section without one
		// gets its rows at its top, and its header above them afterwards.
		int32 index = header ? sectionStart() + count + 1 : sectionStart();

		xListItem* item = new xListItem(name, icon, id, target);
		if (fListView->AddItem(item, index))
			count++;
		else
			delete item;
		delete icon;
	}

	if (!header && count != 0) {
		xHeaderListItem* item = desktop ? new xHeaderListItem("Desktop", kFirstGreen)
		                                : new xHeaderListItem("Deskbar", kSecondGreen);
		fListView->AddItem(item, sectionStart());
		header = true;
	}

	return removed;
}

void kestovarWindow::EmptyLists()
{
	// MakeEmpty() only lets go of the rows; they are ours to delete.
	BList rows;
	for (int32 i = 0; i < fListView->CountItems(); i++)
		rows.AddItem(fListView->ItemAt(i));
	fListView->MakeEmpty();
	for (int32 i = 0; i < rows.CountItems(); i++)
		delete static_cast<BListItem*>(rows.ItemAt(i));

	fDeskbarHeader = false;
	fDesktopHeader = false;
	fDeskbarCount = 0;
	fDesktopCount = 0;
}

BBitmap* kestovarWindow::GetReplicantIcon(int32 id)
{
	BMessage request(B_GET_PROPERTY);
	BMessage specifier(B_ID_SPECIFIER);

	// The replicant itself, not one of its properties: its archive names the
	// application that provides it.
	specifier.AddInt32("id", id);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);

	BMessage reply;
	if (fShelfMessenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT) !=
	    B_OK)
		return NULL;

	int32 error;
	if (reply.FindInt32("error", &error) != B_OK || error != B_OK)
		return NULL;

	BMessage archive;
	reply.FindMessage("result", &archive);

	BBitmap* icon = new BBitmap(BRect(0, 0, 15, 15), B_CMAP8, false, false);

	const char* signature;
	if (archive.FindString("add_on", &signature) != B_OK)
		return icon;

	BMimeType type(signature);
	entry_ref ref;
	type.GetAppHint(&ref);
	if (BNodeInfo::GetTrackerIcon(&ref, icon, B_MINI_ICON) == B_OK)
		return icon;

	// The provider cannot be found: show the placeholder from our own
	// resources. Should even that be missing, the row gets the blank icon.
	BBitmap* zombie = load_archived_bitmap("Zombie");
	if (zombie == NULL)
		return icon;
	delete icon;
	return zombie;
}

status_t kestovarWindow::DeleteReplicant(int32 id, int32 target)
{
	if (target == kDeskbarTarget) {
		BDeskbar deskbar;
		return deskbar.RemoveItem(id);
	}

	BMessage request(B_DELETE_PROPERTY);
	BMessage specifier(B_ID_SPECIFIER);
	BMessage reply;

	// Whatever the last refresh left here may be the Deskbar's shelf.
	fShelfMessenger = MessengerForTarget(kDesktopTarget);

	// The replicant itself is deleted, so it is the only specifier.
	specifier.AddInt32("id", id);
	specifier.AddString("property", "Replicant");
	request.AddSpecifier(&specifier);

	status_t status =
	    fShelfMessenger.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT);
	if (status != B_OK)
		return status;

	int32 error;
	status = reply.FindInt32("error", &error);
	if (status != B_OK)
		return status;
	return error;
}

bool match_id(BListItem* item, void* key)
{
	// Header rows, and anything derived from a replicant row, never match.
	if (typeid(*item) != typeid(xListItem))
		return false;

	xListItem* row = static_cast<xListItem*>(item);
	match_key* sought = static_cast<match_key*>(key);
	if (row->fId == sought->id && row->fTarget == sought->target) {
		sought->found = true;
		return true;
	}
	return false;
}
