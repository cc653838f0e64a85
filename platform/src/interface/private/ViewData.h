#ifndef _VIEW_DATA_H
#define _VIEW_DATA_H

#include <Region.h>
#include <View.h>

#include "interface/private/Canvas.h"

#include <string>
#include <utility>
#include <vector>

class BScrollBar;

// What a view keeps; see View.cpp.
struct BView::Data {
	struct State {
		BPrivate::DrawState draw;
		BPoint pen;
		float penSize = 1;
		BFont font;
		// The constraint ConstrainClippingRegion() set at this level, in
		// the view's coordinates.
		bool hasClip = false;
		BRegion clip;
		// SetOrigin() and SetScale() at this level, relative to the level
		// below (the view's own coordinates at the bottom).
		BPoint drawOrigin;
		float scale = 1;
	};

	struct Line {
		BPoint start;
		BPoint end;
		rgb_color color;
	};

	BRect frame;   // in the parent's coordinates
	BPoint origin; // left-top of the bounds (scrolling)
	uint32 resizingMode = 0;
	uint32 flags = 0;

	BView* parent = NULL;
	std::vector<BView*> children;
	BWindow* window = NULL;

	rgb_color viewColor = {255, 255, 255, 255};
	State state;
	std::vector<State> savedStates;
	std::vector<Line> lines;
	bool inLineArray = false;

	// Pictures being recorded, innermost last.
	std::vector<BPicture*> recording;

	bool forceAliasing = false;

	// SetViewCursor(): a copy of the cursor's data.
	bool hasCursor = false;
	bool cursorDefault = false;
	uint8 cursorData[68];

	// SetViewBitmap(): the view's own copy, the part of it shown, where (in
	// the view's coordinates, for the bounds' size then) and how it follows
	// resizing and repeats.
	BBitmap* viewBitmap = NULL;
	BRect viewBitmapSource;
	BRect viewBitmapPlace;
	float viewBitmapWidth = 0;
	float viewBitmapHeight = 0;
	uint32 viewBitmapFollow = 0;
	uint32 viewBitmapOptions = 0;

	// BeginRectTracking(): the outline inverted on the window now (window
	// coordinates), where it started and the pointer then.
	bool tracking = false;
	uint32 trackingStyle = 0;
	BRect trackingStart;
	BPoint trackingAnchor;
	BRect trackingDrawn;

	int32 hideLevel = 0;
	uint32 eventMask = 0;
	uint32 eventOptions = 0;

	BHandler* shelf = NULL;
	BScrollBar* scrollBars[2] = {NULL, NULL};
};

// Figures in the view's coordinates, each a list of points; closed says
// whether a stroke joins a figure's last point to its first.
struct BView::Path {
	Path() = default;
	// A path of one figure.
	Path(std::vector<BPoint> figure, bool isClosed) : figures{std::move(figure)}, closed{isClosed}
	{
	}

	std::vector<std::vector<BPoint>> figures;
	std::vector<bool> closed;
};

#endif // _VIEW_DATA_H
