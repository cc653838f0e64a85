#ifndef SAMPLE_WINDOW_H
#define SAMPLE_WINDOW_H

#include <Window.h>

// A sample's window: a menu bar whose "File" menu has "About" and "Quit",
// and the sample's replicant view below it, the window sized to hold it.
// Closing it ends the application.
class SampleWindow : public BWindow {
public:
	SampleWindow(BPoint where, const char* title, BView* replicant);

	virtual bool QuitRequested();
};

#endif // SAMPLE_WINDOW_H
