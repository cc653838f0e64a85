#include "ShelfHostWindow.h"

#include <Application.h>
#include <Entry.h>
#include <Shelf.h>

#include "TrayShelf.h"
#include "interface/private/ShelfPrivate.h"

#include <stdio.h>

ShelfHostWindow::ShelfHostWindow(BRect frame, const char* title, const char* viewName,
                                 ShelfHostView::Style style, const char* shelfFile)
    : BWindow(frame, title, B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE), fView(NULL),
      fShelf(NULL)
{
	fView = new ShelfHostView(Bounds(), viewName, style);
	AddChild(fView);

	// Both run their replicants' views; the Desktop shows its zombies in
	// their place, the tray leaves them out and lines its views up.
	if (style == ShelfHostView::kTrayStyle)
		fShelf = new TrayShelf(fView);
	else
		fShelf = new BShelf(fView);
	fShelf->SetDisplaysZombies(style == ShelfHostView::kDesktopStyle);
	entry_ref ref;
	if (shelfFile != NULL && shelfFile[0] != '\0' && get_ref_for_path(shelfFile, &ref) == B_OK)
		BShelf::Private(fShelf).SetSavePath(shelfFile);
	else if (shelfFile != NULL && shelfFile[0] != '\0')
		fprintf(stderr, "%s: cannot use the shelf file %s: the shelf is not kept\n",
		        program_invocation_short_name, shelfFile);
	fView->SetShelf(fShelf);
}

ShelfHostWindow::~ShelfHostWindow()
{
	// The shelf goes while its view and this looper still exist.
	fView->SetShelf(NULL);
	delete fShelf;
}

bool ShelfHostWindow::QuitRequested()
{
	be_app->PostMessage(B_QUIT_REQUESTED);
	return true;
}

BShelf* ShelfHostWindow::Shelf() const
{
	return fShelf;
}
