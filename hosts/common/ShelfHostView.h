#ifndef KESTO_SHELF_HOST_VIEW_H
#define KESTO_SHELF_HOST_VIEW_H

#include <View.h>

#include "ReplicantIcons.h"

class BShelf;

// The view that carries a host's shelf. On the Desktop the shelf adds each
// replicant's live view to it, and it draws each zombie (a replicant whose
// view could not be made) as a labelled box with its provider's mini icon; in
// the Deskbar's tray it draws each replicant as an icon and a name in a row.
class ShelfHostView : public BView {
public:
	enum Style { kDesktopStyle, kTrayStyle };

	ShelfHostView(BRect frame, const char* name, Style style);
	virtual ~ShelfHostView();

	void SetShelf(BShelf* shelf);
	BShelf* Shelf() const;

	virtual void Draw(BRect updateRect);

private:
	void DrawDesktopReplicant(int32 index);
	void DrawIcon(const char* signature, BPoint where);

	Style fStyle;
	BShelf* fShelf;
	ReplicantIcons fIcons;
	uint32 fIconsGeneration;
};

#endif // KESTO_SHELF_HOST_VIEW_H
