#ifndef KESTO_SHELF_HOST_WINDOW_H
#define KESTO_SHELF_HOST_WINDOW_H

#include <Window.h>

#include "ShelfHostView.h"

class BShelf;

// A host's one window: a view of the given name fills it and carries the
// shelf, whose replicants are kept in shelfFile (none: kept in memory only).
// Closing the window ends the application.
class ShelfHostWindow : public BWindow {
public:
	ShelfHostWindow(BRect frame, const char* title, const char* viewName,
	                ShelfHostView::Style style, const char* shelfFile);
	virtual ~ShelfHostWindow();

	virtual bool QuitRequested();

	BShelf* Shelf() const;

private:
	ShelfHostView* fView;
	BShelf* fShelf;
};

#endif // KESTO_SHELF_HOST_WINDOW_H
