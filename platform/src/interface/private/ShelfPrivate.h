#ifndef _SHELF_PRIVATE_H
#define _SHELF_PRIVATE_H

#include <Shelf.h>

class BDataIO;
class BView;

namespace BPrivate {
class ShelfStore;
}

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

	// Rises by one with every change of the replicants.
	uint32 Generation() const;

	// Inside the shelf: attaches it to view.
	void Init(BView* view, bool allowDrags, const char* shelfType);
	// Inside the shelf: makes changed its replicants, saved first when there
	// is a save location, so that what it holds is always what it saved.
	status_t Commit(BPrivate::ShelfStore* changed);
	// Inside the shelf: the replicants changed; the view redraws.
	void Changed();

private:
	BShelf* fShelf;
};

#endif // _SHELF_PRIVATE_H
