#ifndef KESTO_SHELF_HOST_VIEW_H
#define KESTO_SHELF_HOST_VIEW_H

#include <View.h>

#include "ReplicantIcons.h"

class BShelf;

// The view that carries a host's shelf. It never runs a replicant's code: it
// draws each replicant from its archive, as a labelled box with its
// provider's mini icon (the Desktop) or as an icon and a name in a row (the
// Deskbar's tray).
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
	void DrawTrayReplicant(int32 index, BRect row);
	void DrawIcon(const char* signature, BPoint where);

	Style fStyle;
	BShelf* fShelf;
	ReplicantIcons fIcons;
	uint32 fIconsGeneration;
};

#endif // KESTO_SHELF_HOST_VIEW_H
