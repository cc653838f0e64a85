#ifndef E2E_KESTOVAR_LIST_H
#define E2E_KESTOVAR_LIST_H
// kestovar's list as the screen shows it: where the list is in its window,
// its section headers by their colours, and its replicant rows recognised by
// the 16x16 icon each draws.

#include <SupportDefs.h>

#include <string>
#include <vector>

#include "VirtualDisplay.h"

namespace e2e {

// What the window and its views are, in the window's coordinates.
const int kListLeft = 10;
const int kListTop = 10;
const int kListBottom = 93;
const int kListRight = 256;

// The header bars of the Desktop's section and of the Deskbar's.
const uint32 kFirstGreen = 0x00C828;  // 0, 200, 40
const uint32 kSecondGreen = 0x008200; // 0, 130, 0

// A 16x16 picture as colour-map indexes, and its colours on screen.
struct Icon {
	std::string name;
	uint8 indexes[256];

	bool Matches(const Picture& screen, int left, int top) const;
};

// The mini icon in a program's resources.
bool load_mini_icon(const std::string& path, const std::string& name, Icon* icon);
// A 16x16 archived BBitmap in a program's resources.
bool load_archived_picture(const std::string& path, const char* resource, Icon* icon);

// How tall the list's rows are, as its font makes them.
struct RowMetrics {
	int rowHeight = 20;
	int iconOffset = 2;
	int headerHeight = 0;
};
RowMetrics list_row_metrics();

struct Row {
	bool header;
	uint32 color;     // the bar's colour, for a header
	int top;          // in window coordinates
	std::string icon; // the icon recognised, for a replicant row; "?" for none known
};

// The visible rows in a picture of kestovar's window: the header bars by
// their colour, the replicant rows below them by the row height.
std::vector<Row> read_rows(const Picture& window, const RowMetrics& metrics,
                           const std::vector<Icon>& icons);

// The icons of the replicant rows under the header of that colour, sorted.
std::vector<std::string> section_icons(const std::vector<Row>& rows, uint32 header);

} // namespace e2e

#endif // E2E_KESTOVAR_LIST_H
