#include "kestovarApp.h"

#include "kestovarWindow.h"

kestovarApp::kestovarApp() : BApplication("application/x-vnd.vwk-kestovar")
{
	// The window belongs to the platform from here on; it is deleted when it quits.
	kestovarWindow* window = new kestovarWindow();
	window->Show();
}

kestovarApp::~kestovarApp() {}
