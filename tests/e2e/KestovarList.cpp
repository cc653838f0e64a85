#include "KestovarList.h"

#include <Font.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Resources.h>

#include <math.h>
#include <string.h>

#include <algorithm>

namespace e2e {

bool Icon::Matches(const Picture& screen, int left, int top) const
{
	const rgb_color* map = system_colors()->color_list;
	for (int i = 0; i < 256; i++) {
		if (indexes[i] == B_TRANSPARENT_MAGIC_CMAP8)
			continue;
		rgb_color c = map[indexes[i]];
		if (screen.At(left + i % 16, top + i / 16) != rgb(c.red, c.green, c.blue))
			return false;
	}
	return true;
}

bool load_mini_icon(const std::string& path, const std::string& name, Icon* icon)
{
	BResources resources(path.c_str());
	if (resources.InitCheck() != B_OK)
		return false;
	size_t size = 0;
	const void* data = resources.LoadResource('MICN', "BEOS:M:STD_ICON", &size);
	if (data == NULL || size != 256)
		return false;
	icon->name = name;
	memcpy(icon->indexes, data, 256);
	return true;
}

bool load_archived_picture(const std::string& path, const char* resource, Icon* icon)
{
	BResources resources(path.c_str());
	if (resources.InitCheck() != B_OK)
		return false;
	size_t size = 0;
	const void* data = resources.LoadResource('BBMP', resource, &size);
	if (data == NULL)
		return false;
	BMessage archive;
	if (archive.Unflatten(static_cast<const char*>(data), size) != B_OK)
		return false;
	const void* bits = NULL;
	ssize_t length = 0;
	if (archive.FindData("_data", B_RAW_TYPE, &bits, &length) != B_OK || length != 256)
		return false;
	icon->name = resource;
	memcpy(icon->indexes, bits, 256);
	return true;
}

RowMetrics list_row_metrics()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	int text = (int)ceil((double)height.ascent + height.descent);
	RowMetrics metrics;
	metrics.rowHeight = text < 20 ? 20 : text;
	metrics.iconOffset = (metrics.rowHeight - 16) / 2;
	metrics.headerHeight = (int)ceil((double)height.ascent + height.descent + height.leading) + 2;
	return metrics;
}

std::vector<Row> read_rows(const Picture& window, const RowMetrics& metrics,
                           const std::vector<Icon>& icons)
{
	std::vector<Row> rows;
	int y = kListTop;
	int x = kListLeft + 1;
	// Rows cut by the list's top edge are skipped up to the first header.
	while (y <= kListBottom) {
		uint32 c = window.At(x, y);
		if (c == kFirstGreen || c == kSecondGreen) {
			int top = y;
			while (y <= kListBottom && window.At(x, y) == c)
				y++;
			rows.push_back({true, c, top, ""});
			continue;
		}
		if (rows.empty()) {
			y++;
			continue;
		}
		// A row's frame is Height() + 1 pixels tall, as every BRect.
		if (y + metrics.rowHeight > kListBottom)
			break;
		// Below the last row the list is empty: a band of one colour.
		bool drawn = false;
		for (int ry = y; ry <= y + metrics.rowHeight && !drawn; ry++) {
			for (int rx = kListLeft + 2; rx < kListRight && !drawn; rx++)
				drawn = window.At(rx, ry) != window.At(x, y);
		}
		if (!drawn)
			break;
		std::string icon = "?";
		for (const Icon& known : icons) {
			if (known.Matches(window, kListLeft + 4, y + metrics.iconOffset)) {
				icon = known.name;
				break;
			}
		}
		rows.push_back({false, 0, y, icon});
		y += metrics.rowHeight + 1;
	}
	return rows;
}

std::vector<std::string> section_icons(const std::vector<Row>& rows, uint32 header)
{
	std::vector<std::string> icons;
	bool inside = false;
	for (const Row& row : rows) {
		if (row.header)
			inside = row.color == header;
		else if (inside)
			icons.push_back(row.icon);
	}
	std::sort(icons.begin(), icons.end());
	return icons;
}

} // namespace e2e
