#include <Shelf.h>

#include <AppDefs.h>
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <PropertyInfo.h>
#include <View.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"
#include "private/ShelfFile.h"
#include "private/ShelfPrivate.h"
#include "private/ShelfScripting.h"
#include "private/ShelfStore.h"
#include "private/ViewPrivate.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

using BPrivate::ShelfRequest;
using BPrivate::ShelfStore;

namespace {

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
    {}};

} // namespace

struct BShelf::Data {
	BView* view = NULL;
	ShelfStore store;
	std::string savePath;
	// The stream the shelf was made from, and the same when it can be
	// written again from its start (the shelf then saves there).
	BDataIO* stream = NULL;
	BPositionIO* saveStream = NULL;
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
	if (fData->dirty)
		Save();
	if (fData->view != NULL && BView::Private(fData->view).Shelf() == this)
		BView::Private(fData->view).SetShelf(NULL);
	if (Looper() != NULL)
		Looper()->RemoveHandler(this);
	delete fData;
}

void BShelf::MessageReceived(BMessage* message)
{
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
	status_t status = Private(this).Write(fData->store);
	if (status == B_OK)
		fData->dirty = false;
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
	// Replicants are not handlers here: the shelf answers for them itself.
	if (property != NULL && strcmp(property, "Replicant") == 0)
		return this;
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

status_t BShelf::AddReplicant(BMessage* data, BPoint location)
{
	return Private(this).AddReplicant(data, location, NULL);
}

status_t BShelf::DeleteReplicant(BView* replicant)
{
	(void)replicant;
	return B_BAD_VALUE;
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
	// The hook sees the archive after the replicant left the shelf.
	BMessage archive(replicant->archive);
	ShelfStore changed(fData->store);
	changed.RemoveAt(index);
	status_t status = Private(this).Commit(&changed);
	if (status != B_OK)
		return status;
	ReplicantDeleted(index, &archive, NULL);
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
	// The platform hands out its own archive; callers read it.
	return const_cast<BMessage*>(&replicant->archive);
}

int32 BShelf::IndexOf(const BView* replicantView) const
{
	(void)replicantView;
	return -1;
}

int32 BShelf::IndexOf(const BMessage* archive) const
{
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
	if (status == B_OK)
		status = Commit(&changed);
	if (status != B_OK)
		return status;
	if (id != NULL)
		*id = newId;
	Changed();
	return B_OK;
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

status_t BShelf::Private::Commit(ShelfStore* changed)
{
	Data* data = fShelf->fData;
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
	data->generation++;
	if (data->view != NULL && data->view->Window() != NULL)
		data->view->Invalidate();
}
