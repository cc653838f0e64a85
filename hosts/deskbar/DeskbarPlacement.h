#ifndef KESTO_DESKBAR_PLACEMENT_H
#define KESTO_DESKBAR_PLACEMENT_H

#include <Deskbar.h>
#include <Rect.h>

// Where the Deskbar's window sits on the screen and in which form, and the
// settings file that keeps that choice across starts. Expanded, the Deskbar
// is a bar the screen's width across its top or bottom, or a tall column in a
// corner; collapsed, it is its smaller form at the same edge or corner: a bar
// the column's width at the edge's left end, or a short column.
class DeskbarPlacement {
public:
	// Where the Deskbar starts when nothing was kept: the top right corner,
	// expanded.
	DeskbarPlacement();

	static const float kColumnWidth;
	static const float kColumnHeight;
	static const float kCollapsedHeight;
	static const float kBarHeight;

	deskbar_location Location() const { return fLocation; }
	bool IsExpanded() const { return fExpanded; }

	// B_BAD_VALUE, and nothing changed, for a location outside the enum.
	status_t Set(int32 location, bool expanded);

	// The window's frame on a screen of the frame screen.
	BRect FrameOn(BRect screen) const;

	// Reads the choice kept in the settings folder; a file that is missing or
	// does not hold a sound choice leaves the current one.
	void Load();
	// Keeps the choice there, atomically: a crash leaves the old file or the
	// new one whole.
	status_t Save() const;

private:
	deskbar_location fLocation;
	bool fExpanded;
};

#endif // KESTO_DESKBAR_PLACEMENT_H
