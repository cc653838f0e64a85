/*
 * Keeps rows with their frames and, at each Draw(), has them draw in the order they were added.
 */
#include "RowProbeView.h"

#include <ListItem.h>

RowProbeView::RowProbeView(BRect frame) : BView(frame, "probe", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}

void RowProbeView::AddRow(BListItem* row, BRect frame)
{
	fRows.push_back({row, frame});
	Invalidate();
}

void RowProbeView::ClearRows()
{
	fRows.clear();
	Invalidate();
}

void RowProbeView::Draw(BRect /*updateRect*/)
{
	// Starts over at each redraw, so entry i belongs to row i.
	fModesAfter.clear();
	for (const Placed& placed : fRows) {
		SetDrawingMode(fModeBefore);
		placed.row->DrawItem(this, placed.frame, true);
		fModesAfter.push_back(DrawingMode());
	}
	SetDrawingMode(B_OP_COPY);
}
