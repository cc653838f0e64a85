#ifndef _WINDOW_DATA_H
#define _WINDOW_DATA_H

#include <Message.h>
#include <MessageRunner.h>
#include <Window.h>

#include "interface/private/Canvas.h"
#include "interface/private/Display.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What a window keeps; see Window.cpp.
struct BWindow::Data {
	std::string title;
	BRect frame; // content area in screen coordinates
	window_type type = B_TITLED_WINDOW;
	window_look look = B_TITLED_WINDOW_LOOK;
	window_feel feel = B_NORMAL_WINDOW_FEEL;
	uint32 flags = 0;
	uint32 workspaces = B_CURRENT_WORKSPACE;

	BView* topView = NULL;
	BPrivate::Canvas canvas;
	std::unique_ptr<BPrivate::DisplayWindow> display;

	// Areas waiting for the next update, in window pixels.
	std::vector<BPrivate::IntRect> dirty;
	bool updatePosted = false;
	// While the update runs: the area being drawn.
	bool inUpdate = false;
	std::vector<BPrivate::IntRect> updateRegion;
	// Pixels drawn since the last present.
	BPrivate::IntRect presentArea;

	// The clip of the canvas belongs to this view, as of this geometry generation.
	BView* clipView = NULL;
	uint32 clipGeneration = 0;
	// That view's visible pixels and device origin, found with the clip.
	BPrivate::IntRect clipVisible;
	int32 clipOriginX = 0;
	int32 clipOriginY = 0;
	uint32 generation = 1;

	BView* focus = NULL;
	BView* lastMouseMoved = NULL;
	BView* mouseGrab = NULL;
	// The view whose BeginRectTracking() outline follows the pointer.
	BView* rectTracker = NULL;

	std::mutex pointerLock;
	BPoint pointer;
	uint32 buttons = 0;

	int32 hideLevel = 1;
	bool running = false;
	bool quitting = false;
	int32 updatesDisabled = 0;

	// A bitmap's window: drawn pixels go to the bitmap, never to a display.
	std::function<void(const BPrivate::Canvas&, const BPrivate::IntRect&)> offscreenPresent;

	// A keyboard shortcut; key lowercased, modifiers always with Command.
	struct Shortcut {
		enum Target { kWindow, kFocus, kHandler, kApplication };
		uint32 key;
		uint32 modifiers;
		std::unique_ptr<BMessage> message;
		Target target;
		int32 handlerToken; // for kHandler: looked up when used
	};
	std::vector<Shortcut> shortcuts;

	BButton* defaultButton = NULL;
	BMenuBar* keyMenuBar = NULL;
	bigtime_t pulseRate = 500000;
	// Sends the pulse while a view needs it.
	std::unique_ptr<BMessageRunner> pulse;
	bool wantsPulse = false;
	float minWidth = 0, maxWidth = 32768, minHeight = 0, maxHeight = 32768;
};

#endif // _WINDOW_DATA_H
