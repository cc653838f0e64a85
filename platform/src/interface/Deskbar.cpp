#include <Deskbar.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <View.h>

#include <stdlib.h>
#include <string.h>

#include "interface/private/DeskbarMessages.h"

// The messenger is held by pointer, which lets the const method _Send() assign a new one to it.
BDeskbar::BDeskbar() : fMessenger(new BMessenger(B_DESKBAR_SIGNATURE)) {}

BDeskbar::~BDeskbar()
{
	delete fMessenger;
}

BRect BDeskbar::Frame() const
{
	BMessage request(BPrivate::kDeskbarGetFrame);
	BMessage reply;
	BRect frame;
	if (_Send(&request, &reply) != B_OK || reply.FindRect("frame", &frame) != B_OK)
		return BRect();
	return frame;
}

deskbar_location BDeskbar::Location(bool* isExpanded) const
{
	BMessage request(BPrivate::kDeskbarGetLocation);
	BMessage reply;
	int32 location = B_DESKBAR_RIGHT_TOP;
	bool expanded = false;
	if (_Send(&request, &reply) != B_OK || reply.FindInt32("location", &location) != B_OK ||
	    location < B_DESKBAR_TOP || location > B_DESKBAR_RIGHT_BOTTOM ||
	    reply.FindBool("expanded", &expanded) != B_OK) {
		location = B_DESKBAR_RIGHT_TOP;
		expanded = false;
	}
	if (isExpanded != NULL)
		*isExpanded = expanded;
	return (deskbar_location)location;
}

status_t BDeskbar::SetLocation(deskbar_location location, bool expanded)
{
	// The enum's value may come from anywhere: it is checked before it goes.
	const int32 value = (int32)location;
	if (value < B_DESKBAR_TOP || value > B_DESKBAR_RIGHT_BOTTOM)
		return B_BAD_VALUE;
	BMessage request(BPrivate::kDeskbarSetLocation);
	request.AddInt32("location", value);
	request.AddBool("expanded", expanded);
	return _SetLocation(&request);
}

bool BDeskbar::IsExpanded() const
{
	bool expanded = false;
	Location(&expanded);
	return expanded;
}

status_t BDeskbar::Expand(bool expand)
{
	BMessage request(BPrivate::kDeskbarSetLocation);
	request.AddBool("expanded", expand);
	return _SetLocation(&request);
}

// Waits for the Deskbar to be in its new place, so that Frame() tells it.
status_t BDeskbar::_SetLocation(BMessage* request)
{
	BMessage reply;
	status_t status = _Send(request, &reply);
	if (status != B_OK)
		return status;
	int32 error = B_OK;
	status = reply.FindInt32("error", &error);
	return status != B_OK ? status : error;
}

status_t BDeskbar::GetItemInfo(int32 id, const char** name) const
{
	if (name == NULL)
		return B_BAD_VALUE;
	BMessage request(BPrivate::kDeskbarItemInfo);
	request.AddInt32("id", id);
	BMessage reply;
	status_t status = _Send(&request, &reply);
	if (status != B_OK)
		return status;
	const char* found = NULL;
	status = reply.FindString("name", &found);
	if (status != B_OK)
		return status;
	// The found string belongs to the reply, which is gone on return, so the caller gets a copy of
	// its own and must free() it. On failure *name is left untouched.
	char* copy = strdup(found);
	if (copy == NULL)
		return B_NO_MEMORY;
	*name = copy;
	return B_OK;
}

status_t BDeskbar::GetItemInfo(const char* name, int32* id) const
{
	if (name == NULL || id == NULL)
		return B_BAD_VALUE;
	BMessage request(BPrivate::kDeskbarItemInfo);
	request.AddString("name", name);
	BMessage reply;
	status_t status = _Send(&request, &reply);
	if (status != B_OK)
		return status;
	return reply.FindInt32("id", id);
}

bool BDeskbar::HasItem(int32 id) const
{
	BMessage request(BPrivate::kDeskbarItemExists);
	request.AddInt32("id", id);
	BMessage reply;
	bool exists = false;
	// False means either that there is no such item or that the Deskbar could not be asked.
	if (_Send(&request, &reply) != B_OK || reply.FindBool("exists", &exists) != B_OK)
		return false;
	return exists;
}

bool BDeskbar::HasItem(const char* name) const
{
	if (name == NULL)
		return false;
	BMessage request(BPrivate::kDeskbarItemExists);
	request.AddString("name", name);
	BMessage reply;
	bool exists = false;
	if (_Send(&request, &reply) != B_OK || reply.FindBool("exists", &exists) != B_OK)
		return false;
	return exists;
}

uint32 BDeskbar::CountItems() const
{
	BMessage request(BPrivate::kDeskbarCountItems);
	BMessage reply;
	int32 count = 0;
	// A negative count is turned to 0 before the cast; -1 would otherwise come out as 4294967295.
	if (_Send(&request, &reply) != B_OK || reply.FindInt32("count", &count) != B_OK || count < 0)
		return 0;
	return (uint32)count;
}

status_t BDeskbar::AddItem(BView* archivableView, int32* id)
{
	if (archivableView == NULL)
		return B_BAD_VALUE;
	BMessage archive(B_ARCHIVED_OBJECT);
	status_t status = archivableView->Archive(&archive);
	if (status != B_OK)
		return status;
	BMessage request(BPrivate::kDeskbarAddItem);
	request.AddMessage("view", &archive);
	return _AddItem(&request, id);
}

status_t BDeskbar::AddItem(entry_ref* addon, int32* id)
{
	if (addon == NULL)
		return B_BAD_VALUE;
	BMessage request(BPrivate::kDeskbarAddAddOnItem);
	request.AddRef("addon", addon);
	// The Deskbar may not know the ref's directory by its node: the path
	// goes with it.
	BPath path(addon);
	if (path.InitCheck() == B_OK)
		request.AddString("path", path.Path());
	return _AddItem(&request, id);
}

// Sends an item to add and tells the id the Deskbar gave it.
status_t BDeskbar::_AddItem(BMessage* request, int32* id)
{
	BMessage reply;
	status_t status = _Send(request, &reply);
	if (status != B_OK)
		return status;
	int32 error = B_OK;
	if (reply.FindInt32("error", &error) == B_OK && error != B_OK)
		return error;
	int32 newId = -1;
	status = reply.FindInt32("id", &newId);
	if (status != B_OK)
		return status;
	if (id != NULL)
		*id = newId;
	return B_OK;
}

status_t BDeskbar::RemoveItem(int32 id)
{
	BMessage request(BPrivate::kDeskbarRemoveItem);
	request.AddInt32("id", id);
	// No reply is asked for, so B_OK means that the request was sent, not that an item was
	// removed.
	return _Send(&request, NULL);
}

status_t BDeskbar::RemoveItem(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	BMessage request(BPrivate::kDeskbarRemoveItem);
	request.AddString("name", name);
	return _Send(&request, NULL);
}

// Sends one request; with a reply, waits for it.
status_t BDeskbar::_Send(BMessage* message, BMessage* reply) const
{
	// A Deskbar started, or started again, after this object was made is
	// found all the same: a messenger that reaches nobody is made anew once.
	status_t status = B_BAD_PORT_ID;
	for (int attempt = 0; attempt < 2; attempt++) {
		// The first pass trusts a valid messenger; the second replaces it even if it still claims
		// to be valid, because the send has just failed with B_BAD_PORT_ID. Other results, good or
		// bad, end the loop at once.
		if (attempt > 0 || !fMessenger->IsValid())
			*fMessenger = BMessenger(B_DESKBAR_SIGNATURE);
		if (reply == NULL)
			status = fMessenger->SendMessage(message);
		else
			status =
			    fMessenger->SendMessage(message, reply, B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT);
		if (status != B_BAD_PORT_ID)
			break;
	}
	return status;
}
