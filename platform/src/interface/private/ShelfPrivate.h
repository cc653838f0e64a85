#ifndef _SHELF_PRIVATE_H
#define _SHELF_PRIVATE_H

#include <Shelf.h>

#include <string>
#include <vector>

class BDataIO;
class BView;

namespace BPrivate {
class ShelfStore;

// To the shelf, from a replicant's dragger: pointer "be:view", the
// replicant's view, leaves the shelf.
const uint32 kRemoveReplicant = '_RRP';
} // namespace BPrivate

// What the shelf hosts need beyond the platform's API.
class BShelf::Private {
public:
	explicit Private(BShelf* shelf) : fShelf(shelf) {}

	// Loads the shelf file at path (see load_shelf_file()) in place of the
	// replicants held now, and saves there after every change.
	status_t SetSavePath(const char* path);
	const char* SavePath() const;
	// Loads the shelf from stream (see read_shelf_stream()) in place of the
	// replicants held now; saves there after every change when it is a
	// BPositionIO.
	status_t SetStream(BDataIO* stream);
	// Whether there is a file or a stream to save to.
	bool HasSaveLocation() const;
	// Inside the shelf: writes store to the save location.
	status_t Write(const BPrivate::ShelfStore& store);

	// Adds as BShelf::AddReplicant does and tells the new replicant's id.
	status_t AddReplicant(BMessage* archive, BPoint location, uint32* id);

	// Where the replicant at index sits in the container view.
	BPoint PositionAt(int32 index) const;
	BView* ContainerView() const;

	// The user moved the replicant whose view is view with its dragger: the
	// shelf's AdjustReplicantBy() has its say, and the place is saved.
	void ReplicantMoved(BView* view);

	// Rises by one with every change of the replicants.
	uint32 Generation() const;

	// Whether the shelf makes its replicants' views (the default), or keeps
	// them as archives only, for a container that shows them otherwise.
	void SetInstantiates(bool state);
	// Whether the replicant at index is a zombie: its view could not be made.
	bool IsZombie(int32 index) const;

	// Inside the shelf: attaches it to view.
	void Init(BView* view, bool allowDrags, const char* shelfType);
	// Inside the shelf: makes changed its replicants, saved first when there
	// is a save location, so that what it holds is always what it saved.
	status_t Commit(BPrivate::ShelfStore* changed);
	// Inside the shelf: the replicants changed; views are made for new ones
	// and go with the ones that left, and the view redraws.
	void Changed();
	// Inside the shelf: makes the view of the replicant archived in archive,
	// placed at location. B_OK with *view; otherwise the error, with *why,
	// and *refused set when the shelf's own hook refused the view.
	// *sibling gets the view's dragger when it goes beside the view.
	status_t MakeView(const BMessage& archive, BPoint location, BView** view, BView** sibling,
	                  std::string* why, bool* refused);
	// Inside the shelf: the dragger archived beside the view made from
	// archive, to go beside it again, or NULL (the view's dragger is inside
	// it, or it has none).
	BView* MakeDragger(const BMessage& archive, BView* made);
	// Inside the shelf: puts in store where each live view is now; true
	// when one has moved.
	bool TakePositions(BPrivate::ShelfStore* store) const;
	// Inside the shelf: views for the replicants that have none and are not
	// known zombies, and none for those that left.
	void SyncViews();
	// Inside the shelf: reads the journal beside the shelf file; what it
	// finds still being made took the host down and is marked from then on.
	void ReadJournal();
	// Inside the shelf: the replicants of ids are about to be made: they are
	// marked in the journal until the window has drawn them.
	void Mark(const std::vector<uint32>& ids);
	void ViewsDrawn();

	// Puts the newest replicant of id in the trash back on the shelf under
	// that id. B_BAD_INDEX when the trash holds none or the id is taken.
	status_t Undelete(uint32 id);
	// Inside the shelf: the answer to a scripting request for "Trash".
	void AnswerTrash(BMessage* message, const BMessage& specifier, int32 form, BMessage* reply);

private:
	BShelf* fShelf;
};

#endif // _SHELF_PRIVATE_H
