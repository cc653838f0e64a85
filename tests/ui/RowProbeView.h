#ifndef ROW_PROBE_VIEW_H
#define ROW_PROBE_VIEW_H

#include <View.h>

#include <vector>

class BListItem;

// A view that has list rows draw themselves into it at given frames, as a
// list view would, and remembers the drawing mode each row left behind.
class RowProbeView : public BView {
public:
	explicit RowProbeView(BRect frame);

	// The probe does not own the rows.
	void AddRow(BListItem* row, BRect frame);
	void ClearRows();

	// The mode set before each row draws; rows that care set their own.
	void SetModeBeforeRows(drawing_mode mode) { fModeBefore = mode; }
	const std::vector<drawing_mode>& ModesAfterRows() const { return fModesAfter; }

	virtual void Draw(BRect updateRect);

private:
	struct Placed {
		BListItem* row;
		BRect frame;
	};
	std::vector<Placed> fRows;
	std::vector<drawing_mode> fModesAfter;
	drawing_mode fModeBefore = B_OP_COPY;
};

#endif // ROW_PROBE_VIEW_H
