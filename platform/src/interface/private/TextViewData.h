#ifndef _TEXT_VIEW_DATA_H
#define _TEXT_VIEW_DATA_H

#include <TextView.h>

#include "interface/private/TextRuns.h"

#include <limits.h>
#include <math.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// What a text view keeps, and the helpers its parts share; see TextView.cpp
// and TextViewLayout.cpp.
namespace BPrivate {

const char* const kPlainType = "text/plain";
const char* const kRunsType = "application/x-vnd.Be-text_run_array";
// What a hidden character is shown as.
const char* const kBullet = "\xe2\x80\xa2";
const float kDefaultTabWidth = 28;

inline int32 char_length(const std::string& text, int32 offset)
{
	if (offset < 0 || offset >= (int32)text.size())
		return 0;
	uint8 c = (uint8)text[offset];
	int32 length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
	int32 end = offset + 1;
	while (end < offset + length && end < (int32)text.size() && ((uint8)text[end] & 0xc0) == 0x80)
		end++;
	return end - offset;
}

// The start of the character before offset.
inline int32 previous_char(const std::string& text, int32 offset)
{
	if (offset <= 0)
		return 0;
	int32 start = std::min(offset, (int32)text.size()) - 1;
	while (start > 0 && ((uint8)text[start] & 0xc0) == 0x80)
		start--;
	return start;
}

// Moves offset back to the start of the character it falls in.
inline int32 char_start(const std::string& text, int32 offset)
{
	offset = std::max<int32>(0, std::min<int32>(offset, (int32)text.size()));
	while (offset > 0 && offset < (int32)text.size() && ((uint8)text[offset] & 0xc0) == 0x80)
		offset--;
	return offset;
}

// Words, spaces and the rest, for double clicks.
inline int char_class(uint8 c)
{
	if (c == ' ' || c == '\t' || c == '\n')
		return 0;
	if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
	    c >= 0x80)
		return 1;
	return 2;
}

inline float line_height_of(const BFont& font, float* ascent)
{
	font_height fh;
	font.GetHeight(&fh);
	if (ascent != NULL)
		*ascent = ceilf(fh.ascent);
	return ceilf(fh.ascent + fh.descent + fh.leading);
}

} // namespace BPrivate

// One laid-out line: where it starts in the text and on the view.
struct TextLine {
	int32 offset;
	float top;
	float height;
	float ascent;
	float width;
};

struct UndoRecord {
	undo_state state = B_UNDO_UNAVAILABLE;
	bool redo = false;
	// The text at offset was removed and inserted put in its place.
	int32 offset = 0;
	std::string removed;
	std::vector<BPrivate::StyleRun> removedRuns;
	std::string inserted;
	std::vector<BPrivate::StyleRun> insertedRuns;
};

// The widths of the ASCII characters in one font, measured as needed.
struct CharWidths {
	BFont font;
	float ascii[128];
};

struct BTextView::Data {
	Data(const BFont& font, rgb_color color) : runs(font, color), inputStyle{0, font, color} {}

	std::string text;
	BPrivate::StyleRuns runs;
	BPrivate::StyleRun inputStyle;
	std::vector<TextLine> lines;
	BRect textRect;

	int32 selStart = 0;
	int32 selEnd = 0;
	int32 anchor = 0;
	float goalX = -1;

	bool stylable = false;
	bool selectable = true;
	bool editable = true;
	bool wrap = true;
	bool autoindent = false;
	bool doesUndo = true;
	bool hideTyping = false;
	bool resizable = false;
	BView* resizeView = NULL;
	int32 maxBytes = INT32_MAX;
	std::set<uint32> disallowed;
	alignment align = B_ALIGN_LEFT;
	float tabWidth = BPrivate::kDefaultTabWidth;
	color_space colorSpace = B_CMAP8;

	// Measuring each character again at every layout is what typing in a
	// long text would wait for.
	std::vector<CharWidths> widths;

	bool caretOn = false;
	bool beamCursor = false;
	// A text control's view: Tab navigates; the program is setting the text.
	bool navigates = false;
	bool setting = false;

	// A press being followed: what it selected first, and by what unit.
	bool tracking = false;
	int32 trackUnit = 1;
	int32 trackFrom = 0;
	int32 trackTo = 0;

	UndoRecord undo;
	// Inside a keyboard edit: typing goes to the undo record.
	bool typing = false;
};

// Helpers that need the view's insides.
class BTextView::Private {
public:
	// Lays the text out again: all of it, or what an edit of from..end
	// (delta bytes more) changed.
	static void Layout(BTextView* view, int32 from = 0, int32 end = -1, int32 delta = 0);
	static void Edited(BTextView* view, int32 from, int32 end, int32 delta);
	static float CharWidth(const BTextView* view, int32 offset, float x);
	static float LineLeft(const BTextView* view, const TextLine& line);
	static void InvalidateLines(BTextView* view, int32 fromLine);
	static void UpdateScrollBars(BTextView* view);
	static void Changed(BTextView* view, int32 fromOffset);
	static void ShowCaret(BTextView* view, bool on);
	static bool Focused(const BTextView* view);
	static void Replace(BTextView* view, int32 from, int32 to, const char* text, int32 length,
	                    const std::vector<BPrivate::StyleRun>& runs, undo_state state);
	static void ResetUndo(BTextView* view);
	static void TypeBytes(BTextView* view, const char* bytes, int32 length);
	static void MoveCaret(BTextView* view, int32 offset, bool extend);
	static void DrawLine(BTextView* view, int32 index);
	static int32 LineEnd(const BTextView* view, int32 index);
	static void Track(BTextView* view, BPoint where);
	static void ClampSelection(BTextView* view);
	// Answers a request of the text view suite; false when it is not one.
	static bool Script(BTextView* view, BMessage* message);

	static void SetNavigates(BTextView* view, bool on) { view->fTextData->navigates = on; }
	static bool Navigates(const BTextView* view) { return view->fTextData->navigates; }
	static void SetSetting(BTextView* view, bool on) { view->fTextData->setting = on; }
	static bool Setting(const BTextView* view) { return view->fTextData->setting; }
};

#endif // _TEXT_VIEW_DATA_H
