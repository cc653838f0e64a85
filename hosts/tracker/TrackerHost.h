#ifndef KESTO_TRACKER_HOST_H
#define KESTO_TRACKER_HOST_H

#include <Application.h>

class ShelfHostWindow;

#define TRACKER_SIGNATURE "application/x-vnd.Be-TRAK"

// The Desktop's titles: the Tracker shows the full path unless set to show
// the short name.
#define DESKTOP_FULL_TITLE "/boot/home/Desktop"
#define DESKTOP_SHORT_TITLE "Desktop"

// The Tracker stand-in: the Desktop window, whose view "PoseView" carries the
// Desktop shelf.
class TrackerHost : public BApplication {
public:
	TrackerHost(bool shortTitle);
	virtual ~TrackerHost();

	// False when the shelf's window could not be made (its file is held).
	bool HasShelf() const { return fDesktop != NULL; }

	// A second start with --short-title or --full-title retitles the Desktop.
	virtual void ArgvReceived(int32 argc, char** argv);

private:
	ShelfHostWindow* fDesktop;
};

#endif // KESTO_TRACKER_HOST_H
