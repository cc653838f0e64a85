#include <Shelf.h>

#include <AppDefs.h>
#include <DataIO.h>
#include <Dragger.h>
#include <Entry.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <Path.h>
#include <PropertyInfo.h>
#include <View.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"
#include "interface/private/DraggerPrivate.h"
#include "interface/private/ShelfFile.h"
#include "interface/private/ShelfJournal.h"
#include "interface/private/ShelfPrivate.h"
#include "interface/private/ShelfScripting.h"
#include "interface/private/ShelfStore.h"
#include "interface/private/ShelfTrash.h"
#include "interface/private/ViewPrivate.h"
#include "support/private/InstantiationFailure.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using BPrivate::ShelfJournal;
using BPrivate::ShelfRequest;
using BPrivate::ShelfStore;

namespace {

// To the shelf, once the views it made may have drawn: their marks go.
const uint32 kViewsDrawn = '_SVD';

property_info sShelfProperties[] = {
    {"Replicant",
     {B_COUNT_PROPERTIES, B_CREATE_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The number of replicants; create adds the archive in \"data\" (at the BPoint "
     "\"location\") and answers its \"id\".",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Replicant",
     {B_GET_PROPERTY, B_DELETE_PROPERTY, 0},
     {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, B_NAME_SPECIFIER, B_ID_SPECIFIER, 0},
     "The replicant's archive; delete removes it.",
     0,
     {B_MESSAGE_TYPE},
     {},
     {}},
    {"Replicant",
     {0},
     {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, B_NAME_SPECIFIER, B_ID_SPECIFIER, 0},
     "Hands the request on to the replicant: \"ID\", \"Name\", \"Signature\".",
     0,
     {},
     {},
     {}},
    {"Trash",
     {B_COUNT_PROPERTIES, B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "The replicants removed from the shelf, newest last: their count, or their ids.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Trash",
     {B_GET_PROPERTY, B_EXECUTE_PROPERTY, 0},
     {B_ID_SPECIFIER, 0},
     "A removed replicant's archive; execute puts it back on the shelf under its id.",
     0,
     {B_MESSAGE_TYPE},
     {},
     {}},
    {}};

// Takes a replicant's views out of the container and deletes them.
template <typename Live> void remove_views(Live* entry)
{
	if (entry->dragger != NULL) {
		entry->dragger->RemoveSelf();
		delete entry->dragger;
		entry->dragger = NULL;
	}
	if (entry->view != NULL) {
		entry->view->RemoveSelf();
		delete entry->view;
		entry->view = NULL;
	}
}

void trash_not_understood(BMessage* reply, status_t error, const std::string& text)
{
	reply->what = B_MESSAGE_NOT_UNDERSTOOD;
	reply->AddInt32("error", error);
	reply->AddString("message", text.c_str());
}

} // namespace

struct BShelf::Data {
	BView* view = NULL;
	ShelfStore store;
	std::string savePath;
	// The stream the shelf was made from, and the same when it can be
	// written again from its start (the shelf then saves there).
	BDataIO* stream = NULL;
	BPositionIO* saveStream = NULL;
	// What SaveLocation() hands out.
	entry_ref saveRef;
	// Set when the save location holds a file that could not be read:
	// saving over it would lose it, so changes fail with this status.
	status_t saveBlocked = B_OK;
	bool dirty = false;
	uint32 generation = 0;

	bool allowDrags = true;
	bool allowZombies = true;
	bool displayZombies = false;
	bool typeEnforced = false;
	std::string type;

	// What the shelf made of each replicant, by id: its view, or nothing (a
	// zombie, tried once while the shelf lives), and the message it was
	// given when it was added through AddReplicant().
	struct Live {
		uint32 id = 0;
		BView* view = NULL;
		// The view's dragger when it sits beside the view.
		BView* dragger = NULL;
		std::unique_ptr<BMessage> given;
		bool zombie = false;
	};
	std::vector<Live> live;
	bool instantiates = true;

	// Beside a shelf file: the replicants being made, marked so that one
	// that takes the host down is a zombie at the next start.
	ShelfJournal journal;
	bool drawnPosted = false;
	std::unique_ptr<BMessageRunner> drawnRunner;

	Live* LiveFor(uint32 id)
	{
		for (Live& entry : live) {
			if (entry.id == id)
				return &entry;
		}
		return NULL;
	}
	const Live* LiveFor(uint32 id) const { return const_cast<Data*>(this)->LiveFor(id); }
};

BShelf::BShelf(BView* view, bool allowDrags, const char* shelfType)
    : BHandler(shelfType != NULL ? shelfType : "Shelf"), fData(new Data)
{
	Private(this).Init(view, allowDrags, shelfType);
}

BShelf::BShelf(const entry_ref* ref, BView* view, bool allowDrags, const char* shelfType)
    : BHandler(shelfType != NULL ? shelfType : "Shelf"), fData(new Data)
{
	Private(this).Init(view, allowDrags, shelfType);
	SetSaveLocation(ref);
	if (!fData->savePath.empty())
		Private(this).SetSavePath(fData->savePath.c_str());
}

BShelf::BShelf(BDataIO* stream, BView* view, bool allowDrags, const char* shelfType)
    : BHandler(shelfType != NULL ? shelfType : "Shelf"), fData(new Data)
{
	Private(this).Init(view, allowDrags, shelfType);
	Private(this).SetStream(stream);
}

BShelf::~BShelf()
{
	ShelfStore current(fData->store);
	if (fData->dirty || Private(this).TakePositions(&current))
		Save();
	// The replicants' views are the shelf's: they go with it (the container
	// view must still be there, as on the platform).
	for (Data::Live& entry : fData->live)
		remove_views(&entry);
	fData->live.clear();
	fData->drawnRunner.reset();
	// A shelf that ends in order was taken down by none of its views.
	if (!fData->journal.pending.empty()) {
		fData->journal.pending.clear();
		BPrivate::write_shelf_journal(fData->savePath, fData->journal);
	}
	if (fData->view != NULL && BView::Private(fData->view).Shelf() == this)
		BView::Private(fData->view).SetShelf(NULL);
	if (Looper() != NULL)
		Looper()->RemoveHandler(this);
	delete fData;
}

void BShelf::MessageReceived(BMessage* message)
{
	if (message->what == kViewsDrawn) {
		Private(this).ViewsDrawn();
		return;
	}
	if (message->what == BPrivate::kRemoveReplicant) {
		// "Remove Replicant" in a dragger's menu; the view may have gone
		// since, and is only compared.
		void* view = NULL;
		if (message->FindPointer("be:view", &view) == B_OK)
			DeleteReplicant(static_cast<BView*>(view));
		return;
	}
	int32 index = -1;
	BMessage specifier;
	int32 form = 0;
	const char* property = NULL;
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) == B_OK &&
	    property != NULL && strcmp(property, "Trash") == 0) {
		BMessage reply(B_REPLY);
		Private(this).AnswerTrash(message, specifier, form, &reply);
		message->SendReply(&reply);
		return;
	}
	ShelfRequest decision;
	BMessage reply(B_REPLY);
	BPrivate::decide_shelf_request(fData->store, message, &decision, &reply);

	switch (decision.kind) {
	case ShelfRequest::kNotForShelf:
		BHandler::MessageReceived(message);
		return;
	case ShelfRequest::kAnswered:
		break;
	case ShelfRequest::kAdd: {
		// Dropped by the user: the view goes where the picture was let go.
		if (message->WasDropped() && fData->view != NULL) {
			BPoint offset;
			BPoint point = message->DropPoint(&offset);
			decision.location = fData->view->ConvertFromScreen(point) - offset;
		}
		uint32 id = 0;
		status_t status =
		    Private(this).AddReplicant(new BMessage(decision.archive), decision.location, &id);
		BPrivate::answer_shelf_change(decision, status, id, &reply);
		break;
	}
	case ShelfRequest::kDelete: {
		status_t status = DeleteReplicant(decision.index);
		BPrivate::answer_shelf_change(decision, status, 0, &reply);
		break;
	}
	}
	if (decision.wantsReply)
		message->SendReply(&reply);
}

status_t BShelf::Save()
{
	if (!Private(this).HasSaveLocation())
		return B_OK;
	if (fData->saveBlocked != B_OK)
		return fData->saveBlocked;
	ShelfStore current(fData->store);
	Private(this).TakePositions(&current);
	status_t status = Private(this).Write(current);
	if (status == B_OK) {
		fData->store.Swap(current);
		fData->dirty = false;
	}
	return status;
}

void BShelf::SetDirty(bool state)
{
	fData->dirty = state;
}

bool BShelf::IsDirty() const
{
	return fData->dirty;
}

BHandler* BShelf::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                   const char* property)
{
	// "View" below a replicant is the replicant's live view, which takes the
	// specifiers below it; the shelf answers everything else about replicants.
	if (property != NULL && strcmp(property, "Trash") == 0)
		return this;
	if (property != NULL && strcmp(property, "Replicant") == 0) {
		BMessage below;
		const char* belowProperty = NULL;
		if (index > 0 && message->FindMessage("specifiers", index - 1, &below) == B_OK &&
		    below.what == B_DIRECT_SPECIFIER &&
		    below.FindString("property", &belowProperty) == B_OK &&
		    strcmp(belowProperty, "View") == 0) {
			int32 at = BPrivate::find_replicant_index(fData->store, *specifier, form);
			BView* view = NULL;
			if (at >= 0)
				ReplicantAt(at, &view);
			if (view != NULL) {
				message->PopSpecifier();
				message->PopSpecifier();
				return view;
			}
		}
		return this;
	}
	return BHandler::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BShelf::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, BPrivate::kShelfSuite, sShelfProperties);
	return status == B_OK ? BHandler::GetSupportedSuites(data) : status;
}

bool BShelf::AllowsDragging() const
{
	return fData->allowDrags;
}

void BShelf::SetAllowsDragging(bool state)
{
	fData->allowDrags = state;
}

bool BShelf::AllowsZombies() const
{
	return fData->allowZombies;
}

void BShelf::SetAllowsZombies(bool state)
{
	fData->allowZombies = state;
}

bool BShelf::DisplaysZombies() const
{
	return fData->displayZombies;
}

void BShelf::SetDisplaysZombies(bool state)
{
	fData->displayZombies = state;
}

bool BShelf::IsTypeEnforced() const
{
	return fData->typeEnforced;
}

void BShelf::SetTypeEnforced(bool state)
{
	fData->typeEnforced = state;
}

status_t BShelf::SetSaveLocation(const entry_ref* ref)
{
	if (ref == NULL) {
		fData->savePath.clear();
		fData->stream = NULL;
		fData->saveStream = NULL;
		fData->saveBlocked = B_OK;
		return B_OK;
	}
	BPath path(ref);
	status_t status = path.InitCheck();
	if (status != B_OK)
		return status;
	fData->savePath = path.Path();
	fData->stream = NULL;
	fData->saveStream = NULL;
	fData->saveBlocked = B_OK;
	if (fData->dirty)
		return Save();
	return B_OK;
}

status_t BShelf::SetSaveLocation(BDataIO* stream)
{
	fData->savePath.clear();
	fData->stream = stream;
	fData->saveStream = dynamic_cast<BPositionIO*>(stream);
	fData->saveBlocked = B_OK;
	if (fData->dirty)
		return Save();
	return B_OK;
}

entry_ref* BShelf::SaveLocation(BDataIO** stream) const
{
	if (stream != NULL)
		*stream = fData->savePath.empty() ? fData->stream : NULL;
	if (fData->savePath.empty() ||
	    get_ref_for_path(fData->savePath.c_str(), &fData->saveRef) != B_OK)
		return NULL;
	return &fData->saveRef;
}

status_t BShelf::AddReplicant(BMessage* data, BPoint location)
{
	return Private(this).AddReplicant(data, location, NULL);
}

status_t BShelf::DeleteReplicant(BView* replicant)
{
	int32 index = IndexOf(replicant);
	if (index < 0)
		return B_BAD_VALUE;
	return DeleteReplicant(index);
}

status_t BShelf::DeleteReplicant(BMessage* data)
{
	int32 index = IndexOf(data);
	if (index < 0)
		return B_BAD_VALUE;
	return DeleteReplicant(index);
}

status_t BShelf::DeleteReplicant(int32 index)
{
	const ShelfStore::Replicant* replicant = fData->store.ReplicantAt(index);
	if (replicant == NULL)
		return B_BAD_INDEX;
	// The hook sees the archive and the view after the replicant left the
	// shelf; the view goes after it.
	uint32 id = replicant->id;
	BMessage archive(replicant->archive);
	// Nothing removed is lost: it goes to the trash first.
	if (!fData->savePath.empty()) {
		BPrivate::TrashEntry trashed;
		trashed.id = id;
		const char* name = NULL;
		if (archive.FindString("_name", &name) == B_OK && name != NULL)
			trashed.name = name;
		trashed.time = (int64)::time(NULL);
		trashed.archive = archive;
		trashed.position = replicant->position;
		status_t status = BPrivate::add_to_shelf_trash(fData->savePath, trashed);
		if (status != B_OK) {
			fprintf(stderr, "%s: cannot put replicant %u in the trash (error 0x%08x); it stays\n",
			        program_invocation_short_name, (unsigned)id, (unsigned)status);
			return status;
		}
	}
	ShelfStore changed(fData->store);
	changed.RemoveAt(index);
	status_t status = Private(this).Commit(&changed);
	if (status != B_OK)
		return status;
	BView* view = NULL;
	BView* dragger = NULL;
	std::unique_ptr<BMessage> given;
	for (size_t i = 0; i < fData->live.size(); i++) {
		if (fData->live[i].id == id) {
			view = fData->live[i].view;
			dragger = fData->live[i].dragger;
			given = std::move(fData->live[i].given);
			fData->live.erase(fData->live.begin() + i);
			break;
		}
	}
	if (dragger != NULL)
		dragger->RemoveSelf();
	if (view != NULL)
		view->RemoveSelf();
	ReplicantDeleted(index, &archive, view);
	delete dragger;
	delete view;
	Private(this).Changed();
	return B_OK;
}

int32 BShelf::CountReplicants() const
{
	return fData->store.CountReplicants();
}

BMessage* BShelf::ReplicantAt(int32 index, BView** view, uint32* uid, status_t* perr) const
{
	const ShelfStore::Replicant* replicant = fData->store.ReplicantAt(index);
	if (view != NULL)
		*view = NULL;
	if (perr != NULL)
		*perr = replicant != NULL ? B_OK : B_BAD_INDEX;
	if (replicant == NULL)
		return NULL;
	if (uid != NULL)
		*uid = replicant->id;
	const Data::Live* live = fData->LiveFor(replicant->id);
	if (live != NULL && view != NULL)
		*view = live->view;
	// The platform hands out its own archive: the message it was given, when
	// it was given one.
	if (live != NULL && live->given != NULL)
		return live->given.get();
	return const_cast<BMessage*>(&replicant->archive);
}

int32 BShelf::IndexOf(const BView* replicantView) const
{
	if (replicantView == NULL)
		return -1;
	for (const Data::Live& entry : fData->live) {
		if (entry.view == replicantView)
			return fData->store.IndexOfId(entry.id);
	}
	return -1;
}

int32 BShelf::IndexOf(const BMessage* archive) const
{
	if (archive == NULL)
		return -1;
	for (const Data::Live& entry : fData->live) {
		if (entry.given.get() == archive)
			return fData->store.IndexOfId(entry.id);
	}
	return fData->store.IndexOfArchive(archive);
}

int32 BShelf::IndexOf(uint32 id) const
{
	return fData->store.IndexOfId(id);
}

bool BShelf::CanAcceptReplicantMessage(BMessage* archive) const
{
	(void)archive;
	return true;
}

bool BShelf::CanAcceptReplicantView(BRect frame, BView* view, BMessage* archive) const
{
	(void)frame;
	(void)view;
	(void)archive;
	return true;
}

BPoint BShelf::AdjustReplicantBy(BRect frame, BMessage* archive) const
{
	(void)frame;
	(void)archive;
	return BPoint(0, 0);
}

void BShelf::ReplicantDeleted(int32 index, const BMessage* archive, const BView* replicant)
{
	(void)index;
	(void)archive;
	(void)replicant;
}

// #pragma mark - BShelf::Private

status_t BShelf::Private::SetSavePath(const char* path)
{
	Data* data = fShelf->fData;
	if (path == NULL || path[0] == '\0') {
		data->savePath.clear();
		data->stream = NULL;
		data->saveStream = NULL;
		data->saveBlocked = B_OK;
		return B_OK;
	}
	ShelfStore loaded;
	status_t status = BPrivate::load_shelf_file(path, &loaded);
	data->savePath = path;
	data->stream = NULL;
	data->saveStream = NULL;
	// A file that exists but could be neither read nor set aside must not
	// be overwritten: changes fail until the save location is set again.
	data->saveBlocked = status;
	data->store.Swap(loaded);
	data->dirty = false;
	ReadJournal();
	Changed();
	return status;
}

status_t BShelf::Private::SetStream(BDataIO* stream)
{
	Data* data = fShelf->fData;
	data->savePath.clear();
	data->stream = stream;
	data->saveStream = dynamic_cast<BPositionIO*>(stream);
	data->saveBlocked = B_OK;
	ShelfStore loaded;
	status_t status = B_OK;
	if (stream != NULL) {
		std::string why;
		status = BPrivate::read_shelf_stream(stream, &loaded, &why);
		if (status == B_ENTRY_NOT_FOUND)
			status = B_OK;
		else if (status != B_OK) {
			// There is nowhere to set a stream's bytes aside: keep them,
			// and refuse changes rather than write over them.
			fprintf(stderr, "%s: the shelf stream holds no shelf (%s); it is left as it is\n",
			        program_invocation_short_name, why.empty() ? "cannot be read" : why.c_str());
			data->saveBlocked = status;
			loaded = ShelfStore();
		}
	}
	data->store.Swap(loaded);
	data->dirty = false;
	Changed();
	return status;
}

bool BShelf::Private::HasSaveLocation() const
{
	return !fShelf->fData->savePath.empty() || fShelf->fData->saveStream != NULL;
}

status_t BShelf::Private::Write(const ShelfStore& store)
{
	Data* data = fShelf->fData;
	if (!data->savePath.empty())
		return BPrivate::write_shelf_file(data->savePath.c_str(), store);
	if (data->saveStream != NULL)
		return BPrivate::write_shelf_stream(data->saveStream, store);
	return B_OK;
}

const char* BShelf::Private::SavePath() const
{
	return fShelf->fData->savePath.c_str();
}

status_t BShelf::Private::AddReplicant(BMessage* archive, BPoint location, uint32* id)
{
	std::unique_ptr<BMessage> owned(archive);
	Data* data = fShelf->fData;
	if (archive == NULL || !BPrivate::is_replicant_archive(*archive))
		return B_BAD_VALUE;
	if (!fShelf->CanAcceptReplicantMessage(archive))
		return B_NOT_ALLOWED;
	if (data->typeEnforced) {
		const char* type = NULL;
		if (archive->FindString("shelf_type", &type) != B_OK || data->type != type)
			return B_NOT_ALLOWED;
	}
	ShelfStore changed(data->store);
	uint32 newId = 0;
	status_t status = changed.Add(*archive, location, &newId);
	if (status != B_OK)
		return status;

	// The replicant is saved before its view is made, so that one whose
	// code takes the host down is still there, a zombie, at the next start;
	// a view the shelf refuses puts the shelf back as it was.
	ShelfStore before(data->store);
	status = Commit(&changed);
	if (status != B_OK)
		return status;
	BView* view = NULL;
	BView* sibling = NULL;
	std::string why;
	bool zombie = false;
	if (data->instantiates && data->view != NULL) {
		Mark({newId});
		bool refused = false;
		status = MakeView(*archive, location, &view, &sibling, &why, &refused);
		if (refused || (status != B_OK && !data->allowZombies)) {
			Commit(&before);
			return refused ? (status_t)B_NOT_ALLOWED : status;
		}
		zombie = status != B_OK;
		if (zombie && !data->savePath.empty()) {
			data->journal.pending.clear();
			BPrivate::write_shelf_journal(data->savePath, data->journal);
		}
	}
	Data::Live entry;
	entry.id = newId;
	entry.view = view;
	entry.dragger = sibling;
	entry.given = std::move(owned);
	entry.zombie = zombie;
	data->live.push_back(std::move(entry));
	if (zombie)
		fprintf(stderr, "%s: replicant %u is a zombie: %s\n", program_invocation_short_name,
		        (unsigned)newId, why.c_str());
	if (view != NULL)
		data->view->AddChild(view);
	if (sibling != NULL)
		data->view->AddChild(sibling);
	if (id != NULL)
		*id = newId;
	Changed();
	return B_OK;
}

status_t BShelf::Private::Undelete(uint32 id)
{
	Data* data = fShelf->fData;
	if (data->savePath.empty())
		return B_NO_INIT;
	std::vector<BPrivate::TrashEntry> trash;
	status_t status = BPrivate::read_shelf_trash(data->savePath, &trash);
	if (status != B_OK)
		return status;
	// The newest of that id, should it have been removed more than once.
	for (size_t i = trash.size(); i-- > 0;) {
		if (trash[i].id != id)
			continue;
		ShelfStore changed(data->store);
		status = changed.Insert(id, trash[i].archive, trash[i].position);
		if (status == B_OK)
			status = Commit(&changed);
		if (status != B_OK)
			return status;
		trash.erase(trash.begin() + i);
		status = BPrivate::write_shelf_trash(data->savePath, trash);
		if (status != B_OK)
			fprintf(stderr,
			        "%s: replicant %u is back, but the trash cannot be written (error 0x%08x)\n",
			        program_invocation_short_name, (unsigned)id, (unsigned)status);
		Changed();
		return B_OK;
	}
	return B_BAD_INDEX;
}

void BShelf::Private::AnswerTrash(BMessage* message, const BMessage& specifier, int32 form,
                                  BMessage* reply)
{
	Data* data = fShelf->fData;
	std::vector<BPrivate::TrashEntry> trash;
	status_t status = data->savePath.empty() ? (status_t)B_NO_INIT
	                                         : BPrivate::read_shelf_trash(data->savePath, &trash);
	if (status != B_OK) {
		trash_not_understood(reply, status, "this shelf has no trash that reads");
		return;
	}
	if (form == B_DIRECT_SPECIFIER && message->what == B_COUNT_PROPERTIES) {
		reply->AddInt32("result", (int32)trash.size());
		reply->AddInt32("error", B_OK);
		return;
	}
	if (form == B_DIRECT_SPECIFIER && message->what == B_GET_PROPERTY) {
		for (const BPrivate::TrashEntry& entry : trash)
			reply->AddInt32("result", (int32)entry.id);
		reply->AddInt32("error", B_OK);
		return;
	}
	int32 id = -1;
	if (form != B_ID_SPECIFIER || specifier.FindInt32("id", &id) != B_OK ||
	    (message->what != B_GET_PROPERTY && message->what != B_EXECUTE_PROPERTY)) {
		trash_not_understood(reply, B_BAD_SCRIPT_SYNTAX,
		                     "\"Trash\" takes count or get, or get or execute with an id");
		return;
	}
	if (message->what == B_GET_PROPERTY) {
		for (size_t i = trash.size(); i-- > 0;) {
			if (trash[i].id == (uint32)id) {
				reply->AddMessage("result", &trash[i].archive);
				reply->AddInt32("error", B_OK);
				return;
			}
		}
		trash_not_understood(reply, B_BAD_INDEX,
		                     "no replicant of id " + std::to_string(id) + " in the trash");
		return;
	}
	status = id > 0 ? Undelete((uint32)id) : (status_t)B_BAD_INDEX;
	if (status == B_BAD_INDEX && fShelf->IndexOf((uint32)id) >= 0) {
		trash_not_understood(reply, B_BAD_INDEX,
		                     "replicant " + std::to_string(id) + " is on the shelf already");
		return;
	}
	if (status != B_OK) {
		trash_not_understood(
		    reply, status, "replicant " + std::to_string(id) + " cannot come back from the trash");
		return;
	}
	reply->AddInt32("id", id);
	reply->AddInt32("error", B_OK);
}

void BShelf::Private::ReadJournal()
{
	Data* data = fShelf->fData;
	if (data->savePath.empty())
		return;
	status_t status = BPrivate::read_shelf_journal(data->savePath, &data->journal);
	if (status != B_OK)
		fprintf(stderr, "%s: the journal beside %s does not read: it is started again\n",
		        program_invocation_short_name, data->savePath.c_str());
	if (data->journal.pending.empty())
		return;
	// What was being made when the host last ended took it down.
	for (uint32 id : data->journal.pending) {
		if (data->journal.IsMarked(id))
			continue;
		data->journal.marked.push_back(id);
		fprintf(stderr,
		        "%s: replicant %u took the host down when its view was made or first drawn; it "
		        "stays a zombie until its mark is cleared (shelfedit clear-mark %s %u)\n",
		        program_invocation_short_name, (unsigned)id, data->savePath.c_str(), (unsigned)id);
	}
	data->journal.pending.clear();
	BPrivate::write_shelf_journal(data->savePath, data->journal);
}

void BShelf::Private::Mark(const std::vector<uint32>& ids)
{
	Data* data = fShelf->fData;
	if (data->savePath.empty() || ids.empty())
		return;
	data->journal.pending = ids;
	status_t status = BPrivate::write_shelf_journal(data->savePath, data->journal);
	if (status != B_OK)
		fprintf(stderr, "%s: cannot write the journal beside %s (error 0x%08x)\n",
		        program_invocation_short_name, data->savePath.c_str(), (unsigned)status);
	// The marks go once the window has drawn what was made.
	BWindow* window = data->view != NULL ? data->view->Window() : NULL;
	if (window != NULL && !data->drawnPosted) {
		data->drawnPosted = true;
		window->PostMessage(kViewsDrawn, fShelf);
	}
}

void BShelf::Private::ViewsDrawn()
{
	Data* data = fShelf->fData;
	data->drawnPosted = false;
	BWindow* window = data->view != NULL ? data->view->Window() : NULL;
	if (window != NULL && window->NeedsUpdate() && !window->IsHidden()) {
		// Not drawn yet: asked again a little later.
		BMessage drawn(kViewsDrawn);
		data->drawnRunner.reset(new BMessageRunner(BMessenger(fShelf), &drawn, 20000, 1));
		data->drawnPosted = true;
		return;
	}
	if (data->journal.pending.empty())
		return;
	data->journal.pending.clear();
	BPrivate::write_shelf_journal(data->savePath, data->journal);
}

void BShelf::Private::SetInstantiates(bool state)
{
	fShelf->fData->instantiates = state;
	SyncViews();
}

bool BShelf::Private::IsZombie(int32 index) const
{
	Data* data = fShelf->fData;
	const ShelfStore::Replicant* replicant = data->store.ReplicantAt(index);
	if (replicant == NULL)
		return false;
	const Data::Live* live = data->LiveFor(replicant->id);
	return live == NULL || live->view == NULL;
}

status_t BShelf::Private::MakeView(const BMessage& archive, BPoint location, BView** view,
                                   BView** sibling, std::string* why, bool* refused)
{
	*view = NULL;
	*sibling = NULL;
	*refused = false;
	BMessage copy(archive);
	// The archive's own class, as the platform's shelf makes it: a view of
	// a base class would not be the replicant.
	instantiation_func function = find_instantiation_func(&copy);
	if (function == NULL) {
		status_t error = errno;
		*why = BPrivate::last_instantiation_failure();
		return error != B_OK ? error : B_NAME_NOT_FOUND;
	}
	errno = B_OK;
	BArchivable* object = function(&copy);
	status_t refusedWith = object == NULL && errno != B_OK ? (status_t)errno : B_BAD_VALUE;
	BView* made = dynamic_cast<BView*>(object);
	if (made == NULL) {
		delete object;
		const char* className = archive.FindString("class");
		const char* refusal = BPrivate::last_instantiation_failure();
		if (object == NULL && refusal[0] != '\0')
			*why = refusal;
		else
			*why = std::string("the class ") + (className != NULL ? className : "") +
			       (object != NULL ? " is not a view" : " refused its archive");
		return refusedWith;
	}
	made->MoveTo(location);
	if (!fShelf->CanAcceptReplicantView(made->Frame(), made, &copy)) {
		delete made;
		*why = "the shelf refused its view";
		*refused = true;
		return B_NOT_ALLOWED;
	}
	BPoint offset = fShelf->AdjustReplicantBy(made->Frame(), &copy);
	made->MoveBy(offset.x, offset.y);
	*view = made;
	*sibling = MakeDragger(archive, made);
	return B_OK;
}

BView* BShelf::Private::MakeDragger(const BMessage& archive, BView* made)
{
	// The replicant's own dragger: the view itself, or one inside it; the
	// shelf's dragger sees to it from then on.
	BDragger* dragger = dynamic_cast<BDragger*>(made);
	for (int32 i = 0; dragger == NULL && i < made->CountChildren(); i++)
		dragger = dynamic_cast<BDragger*>(made->ChildAt(i));
	if (dragger != NULL) {
		BDragger::Private(dragger).SetShelf(fShelf);
		return NULL;
	}
	// Archived beside the view: it goes beside it again, as far from it.
	BMessage widget;
	if (archive.FindMessage("__widget", &widget) == B_OK) {
		BArchivable* object = instantiate_object(&widget);
		dragger = dynamic_cast<BDragger*>(object);
		if (dragger == NULL)
			delete object;
		else {
			BRect archived;
			if (archive.FindRect("_frame", &archived) == B_OK) {
				BPoint moved = made->Frame().LeftTop() - archived.LeftTop();
				dragger->MoveBy(moved.x, moved.y);
			}
		}
	}
	if (dragger == NULL)
		return NULL;
	BDragger::Private(dragger).SetTarget(made);
	BDragger::Private(dragger).SetShelf(fShelf);
	return dragger;
}

void BShelf::Private::ReplicantMoved(BView* view)
{
	Data* data = fShelf->fData;
	int32 index = fShelf->IndexOf(view);
	if (index < 0)
		return;
	BPoint offset = fShelf->AdjustReplicantBy(view->Frame(), fShelf->ReplicantAt(index));
	if (offset != BPoint(0, 0)) {
		view->MoveBy(offset.x, offset.y);
		for (const Data::Live& entry : data->live) {
			if (entry.view == view && entry.dragger != NULL)
				entry.dragger->MoveBy(offset.x, offset.y);
		}
	}
	if (HasSaveLocation())
		fShelf->Save();
	else
		fShelf->SetDirty(true);
}

void BShelf::Private::SyncViews()
{
	Data* data = fShelf->fData;
	// Views of replicants that left the shelf (a file read again) go, and
	// all views when the shelf keeps archives only.
	for (size_t i = data->live.size(); i-- > 0;) {
		Data::Live& entry = data->live[i];
		bool stays = data->store.IndexOfId(entry.id) >= 0;
		if (entry.view != NULL && (!stays || !data->instantiates))
			remove_views(&entry);
		if (!stays)
			data->live.erase(data->live.begin() + i);
	}
	if (!data->instantiates || data->view == NULL)
		return;
	std::vector<uint32> toMake;
	for (int32 i = 0; i < data->store.CountReplicants(); i++) {
		const ShelfStore::Replicant* replicant = data->store.ReplicantAt(i);
		const Data::Live* entry = data->LiveFor(replicant->id);
		if ((entry == NULL || (entry->view == NULL && !entry->zombie)) &&
		    !data->journal.IsMarked(replicant->id))
			toMake.push_back(replicant->id);
	}
	Mark(toMake);
	for (int32 i = 0; i < data->store.CountReplicants(); i++) {
		const ShelfStore::Replicant* replicant = data->store.ReplicantAt(i);
		Data::Live* entry = data->LiveFor(replicant->id);
		if (entry != NULL && (entry->view != NULL || entry->zombie))
			continue;
		if (entry == NULL) {
			data->live.emplace_back();
			entry = &data->live.back();
			entry->id = replicant->id;
		}
		std::string why;
		bool refused = false;
		if (data->journal.IsMarked(replicant->id)) {
			entry->zombie = true;
			fprintf(stderr,
			        "%s: replicant %u is a zombie: it took the host down the last time its "
			        "view was made\n",
			        program_invocation_short_name, (unsigned)replicant->id);
			continue;
		}
		if (MakeView(replicant->archive, replicant->position, &entry->view, &entry->dragger, &why,
		             &refused) != B_OK) {
			entry->zombie = true;
			// Made and failed without harm: it needs no mark.
			auto& pending = data->journal.pending;
			pending.erase(std::remove(pending.begin(), pending.end(), replicant->id),
			              pending.end());
			fprintf(stderr, "%s: replicant %u is a zombie: %s\n", program_invocation_short_name,
			        (unsigned)replicant->id, why.c_str());
			continue;
		}
		data->view->AddChild(entry->view);
		if (entry->dragger != NULL)
			data->view->AddChild(entry->dragger);
	}
	if (!data->savePath.empty() && data->journal.pending.size() != toMake.size())
		BPrivate::write_shelf_journal(data->savePath, data->journal);
}

BPoint BShelf::Private::PositionAt(int32 index) const
{
	const ShelfStore::Replicant* replicant = fShelf->fData->store.ReplicantAt(index);
	return replicant != NULL ? replicant->position : BPoint(0, 0);
}

BView* BShelf::Private::ContainerView() const
{
	return fShelf->fData->view;
}

uint32 BShelf::Private::Generation() const
{
	return fShelf->fData->generation;
}

void BShelf::Private::Init(BView* view, bool allowDrags, const char* shelfType)
{
	Data* data = fShelf->fData;
	data->view = view;
	data->allowDrags = allowDrags;
	if (shelfType != NULL) {
		data->type = shelfType;
		data->typeEnforced = true;
	}
	if (view == NULL)
		return;
	BView::Private(view).SetShelf(fShelf);
	// A view already in a window brings the shelf into the window's looper;
	// otherwise the view does so when it is attached.
	BWindow* window = view->Window();
	if (window != NULL && fShelf->Looper() == NULL)
		window->AddHandler(fShelf);
}

bool BShelf::Private::TakePositions(ShelfStore* store) const
{
	// Where each live view is now is where it is saved: the replicant's
	// code, or the user through its dragger, may have moved it.
	bool moved = false;
	for (const Data::Live& entry : fShelf->fData->live) {
		int32 index = entry.view != NULL ? store->IndexOfId(entry.id) : -1;
		if (index < 0)
			continue;
		BPoint now = entry.view->Frame().LeftTop();
		if (store->ReplicantAt(index)->position != now) {
			store->MoveTo(index, now);
			moved = true;
		}
	}
	return moved;
}

status_t BShelf::Private::Commit(ShelfStore* changed)
{
	Data* data = fShelf->fData;
	TakePositions(changed);
	if (HasSaveLocation()) {
		if (data->saveBlocked != B_OK)
			return data->saveBlocked;
		status_t status = Write(*changed);
		if (status != B_OK) {
			if (data->savePath.empty()) {
				// A stream is written in place: put back what it held.
				Write(data->store);
				fprintf(stderr, "%s: cannot write the shelf stream (error 0x%08x); change undone\n",
				        program_invocation_short_name, (unsigned)status);
			} else {
				fprintf(stderr,
				        "%s: cannot write the shelf file %s (error 0x%08x); change undone\n",
				        program_invocation_short_name, data->savePath.c_str(), (unsigned)status);
			}
			return status;
		}
		data->dirty = false;
	} else
		data->dirty = true;
	data->store.Swap(*changed);
	return B_OK;
}

void BShelf::Private::Changed()
{
	Data* data = fShelf->fData;
	SyncViews();
	data->generation++;
	if (data->view != NULL && data->view->Window() != NULL)
		data->view->Invalidate();
}
