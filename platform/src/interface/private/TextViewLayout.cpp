#include "interface/private/TextViewData.h"

#include <Beep.h>
#include <ScrollBar.h>
#include <Window.h>

#include "interface/private/TextViewPrivate.h"

#include <stdlib.h>
#include <string.h>

using BPrivate::char_class;
using BPrivate::char_length;
using BPrivate::char_start;
using BPrivate::kBullet;
using BPrivate::kDefaultTabWidth;
using BPrivate::kPlainType;
using BPrivate::kRunsType;
using BPrivate::line_height_of;
using BPrivate::previous_char;
using BPrivate::StyleRun;
using BPrivate::StyleRuns;

// #pragma mark - Private

float BTextView::Private::CharWidth(const BTextView* view, int32 offset, float x)
{
	const Data* d = view->fTextData;
	char c = d->text[offset];
	if (c == '\n')
		return 0;
	const StyleRun& run = d->runs.At(offset);
	if (d->hideTyping)
		return run.font.StringWidth(kBullet);
	if (c == '\t') {
		float tab = d->tabWidth;
		float next = (floorf(x / tab) + 1) * tab;
		return next - x;
	}
	uint8 byte = (uint8)c;
	if (byte >= 0x80)
		return run.font.StringWidth(d->text.data() + offset, char_length(d->text, offset));
	std::vector<CharWidths>& cache = view->fTextData->widths;
	CharWidths* widths = NULL;
	for (CharWidths& entry : cache) {
		if (entry.font == run.font) {
			widths = &entry;
			break;
		}
	}
	if (widths == NULL) {
		if (cache.size() >= 16)
			cache.clear();
		cache.push_back(CharWidths{run.font, {}});
		widths = &cache.back();
		for (float& w : widths->ascii)
			w = -1;
	}
	if (widths->ascii[byte] < 0)
		widths->ascii[byte] = run.font.StringWidth(&c, 1);
	return widths->ascii[byte];
}

float BTextView::Private::LineLeft(const BTextView* view, const TextLine& line)
{
	const Data* d = view->fTextData;
	float room = d->textRect.Width() - line.width;
	if (d->align == B_ALIGN_RIGHT)
		return d->textRect.left + std::max(0.0f, room);
	if (d->align == B_ALIGN_CENTER)
		return d->textRect.left + std::max(0.0f, floorf(room / 2));
	return d->textRect.left;
}

int32 BTextView::Private::LineEnd(const BTextView* view, int32 index)
{
	const Data* d = view->fTextData;
	return index + 1 < (int32)d->lines.size() ? d->lines[index + 1].offset : (int32)d->text.size();
}

void BTextView::Private::Layout(BTextView* view, int32 changeFrom, int32 changeEnd, int32 delta)
{
	Data* d = view->fTextData;
	std::vector<TextLine> lines;
	const std::vector<TextLine>& old = d->lines;
	const std::string& text = d->text;
	int32 length = (int32)text.size();
	float limit = d->textRect.Width();
	bool wrap = d->wrap && !d->resizable;
	float top = 0;
	int32 start = 0;
	// After an edit of changeFrom..changeEnd (delta bytes more than before)
	// the lines before it stay, from the one above it (a word may now fit
	// there); once a line starts where one started before, past the edit,
	// the rest are the old lines moved.
	bool partial = changeEnd >= 0 && !old.empty();
	auto oldLineAt = [&](int32 offset) {
		size_t low = 0, high = old.size();
		while (high - low > 1) {
			size_t middle = (low + high) / 2;
			if (old[middle].offset <= offset)
				low = middle;
			else
				high = middle;
		}
		return low;
	};
	if (partial) {
		size_t first = oldLineAt(changeFrom);
		first = first > 0 ? first - 1 : 0;
		lines.assign(old.begin(), old.begin() + first);
		top = old[first].top;
		start = old[first].offset;
	}
	auto resync = [&]() {
		if (!partial || start < changeEnd)
			return false;
		// At the end there is a line only after a break.
		if (start == length && length > 0 && text[length - 1] != '\n')
			return false;
		size_t k = oldLineAt(start - delta);
		if (old[k].offset != start - delta || old[k].offset < changeEnd - delta)
			return false;
		float shift = top - old[k].top;
		for (size_t j = k; j < old.size(); j++) {
			TextLine line = old[j];
			line.offset += delta;
			line.top += shift;
			lines.push_back(line);
		}
		return true;
	};
	auto finish = [&](int32 from, int32 to, bool wrapped) {
		TextLine line{from, top, 0, 0, 0};
		float x = 0, lastInk = 0;
		// The tallest of the runs the line crosses.
		const std::vector<StyleRun>& runs = d->runs.Runs();
		for (int32 r = d->runs.IndexAt(from); r < (int32)runs.size() && runs[r].offset < to; r++) {
			float ascent;
			float height = line_height_of(runs[r].font, &ascent);
			line.height = std::max(line.height, height);
			line.ascent = std::max(line.ascent, ascent);
		}
		for (int32 i = from; i < to;) {
			x += CharWidth(view, i, x);
			if (text[i] != ' ' && text[i] != '\n')
				lastInk = x;
			i += std::max<int32>(1, char_length(text, i));
		}
		if (from == to || line.height == 0) {
			const StyleRun& run = from < length ? d->runs.At(from)
			                      : from > 0    ? d->runs.At(from - 1)
			                                    : d->inputStyle;
			line.height = line_height_of(run.font, &line.ascent);
		}
		// Spaces at the end of a wrapped line hang past the edge.
		line.width = ceilf(wrapped ? lastInk : x);
		top += line.height;
		lines.push_back(line);
	};
	bool done = false;
	while (start < length && !(done = resync())) {
		float x = 0;
		int32 lastBreak = -1;
		int32 i = start;
		int32 end = length;
		bool wrapped = false;
		while (i < length) {
			char c = text[i];
			int32 next = i + std::max<int32>(1, char_length(text, i));
			if (c == '\n') {
				end = next;
				break;
			}
			float w = CharWidth(view, i, x);
			if (wrap && x + w > limit && c != ' ' && i > start) {
				end = lastBreak > start ? lastBreak : i;
				wrapped = true;
				break;
			}
			if (view->CanEndLine(i))
				lastBreak = next;
			x += w;
			i = next;
		}
		if (i >= length)
			end = length;
		if (end <= start)
			end = start + std::max<int32>(1, char_length(text, start));
		finish(start, end, wrapped);
		start = end;
	}
	// A text that is empty or ends with a break has an empty last line.
	if (!done && !resync() && (length == 0 || text[length - 1] == '\n'))
		finish(length, length, false);
	d->lines.swap(lines);

	if (d->resizable) {
		float widest = 0;
		for (const TextLine& line : d->lines)
			widest = std::max(widest, line.width);
		BRect bounds = view->Bounds();
		float margin = d->textRect.left + (bounds.right - d->textRect.right);
		float width = std::max(widest + 3, 3.0f) + margin;
		float delta = ceilf(width) - bounds.Width();
		if (delta != 0) {
			d->textRect.right += delta;
			view->ResizeBy(delta, 0);
			if (d->resizeView != NULL)
				d->resizeView->ResizeBy(delta, 0);
		}
	}
}

void BTextView::Private::DrawLine(BTextView* view, int32 index)
{
	Data* d = view->fTextData;
	const TextLine& line = d->lines[index];
	int32 end = LineEnd(view, index);
	float left = LineLeft(view, line);
	float baseline = d->textRect.top + line.top + line.ascent;
	float x = 0;
	int32 i = line.offset;
	view->SetDrawingMode(B_OP_OVER);
	while (i < end) {
		const StyleRun& run = d->runs.At(i);
		int32 runIndex = d->runs.IndexAt(i);
		int32 runEnd =
		    runIndex + 1 < (int32)d->runs.Runs().size() ? d->runs.Runs()[runIndex + 1].offset : end;
		runEnd = std::min(runEnd, end);
		// One piece: the run's characters up to a tab or the line's break.
		int32 pieceEnd = i;
		float pieceWidth = 0;
		while (pieceEnd < runEnd && d->text[pieceEnd] != '\t' && d->text[pieceEnd] != '\n') {
			pieceWidth += CharWidth(view, pieceEnd, x + pieceWidth);
			pieceEnd += std::max<int32>(1, char_length(d->text, pieceEnd));
		}
		if (pieceEnd > i) {
			view->SetFont(&run.font);
			view->SetHighColor(run.color);
			if (d->hideTyping) {
				std::string bullets;
				for (int32 j = i; j < pieceEnd; j += std::max<int32>(1, char_length(d->text, j)))
					bullets += kBullet;
				view->DrawString(bullets.c_str(), BPoint(left + x, baseline));
			} else {
				view->DrawString(d->text.data() + i, pieceEnd - i, BPoint(left + x, baseline));
			}
			x += pieceWidth;
			i = pieceEnd;
		} else {
			x += CharWidth(view, i, x);
			i++;
		}
	}
	view->SetDrawingMode(B_OP_COPY);
}

void BTextView::Private::InvalidateLines(BTextView* view, int32 fromLine)
{
	(void)fromLine;
	view->Invalidate();
}

void BTextView::Private::UpdateScrollBars(BTextView* view)
{
	Data* d = view->fTextData;
	BRect bounds = view->Bounds();
	BScrollBar* vertical = view->ScrollBar(B_VERTICAL);
	if (vertical != NULL) {
		// The text and the margin above it, and as much below.
		float height = d->lines.empty() ? 0 : d->lines.back().top + d->lines.back().height;
		float total = 2 * std::max(0.0f, d->textRect.top) + height;
		float max = std::max(0.0f, ceilf(total - bounds.Height() - 1));
		vertical->SetRange(0, max);
		vertical->SetProportion(total > 0 ? std::min(1.0f, (bounds.Height() + 1) / total) : 1);
		float step = d->lines.empty() ? 12 : d->lines.front().height;
		vertical->SetSteps(step, std::max(step, bounds.Height() + 1 - step));
	}
	BScrollBar* horizontal = view->ScrollBar(B_HORIZONTAL);
	if (horizontal != NULL) {
		float widest = 0;
		for (const TextLine& line : d->lines)
			widest = std::max(widest, line.width);
		float total = d->textRect.left + widest + 2;
		float max = std::max(0.0f, ceilf(total - bounds.Width() - 1));
		if (d->wrap)
			max = 0;
		horizontal->SetRange(0, max);
		horizontal->SetProportion(total > 0 ? std::min(1.0f, (bounds.Width() + 1) / total) : 1);
		horizontal->SetSteps(3, std::max(3.0f, bounds.Width() / 2));
	}
}

void BTextView::Private::Edited(BTextView* view, int32 from, int32 end, int32 delta)
{
	Layout(view, from, end, delta);
	InvalidateLines(view, view->LineAt(from));
	UpdateScrollBars(view);
}

void BTextView::Private::Changed(BTextView* view, int32 fromOffset)
{
	Layout(view);
	InvalidateLines(view, view->LineAt(fromOffset));
	UpdateScrollBars(view);
}

bool BTextView::Private::Focused(const BTextView* view)
{
	return view->IsFocus() && view->Window() != NULL && view->Window()->IsActive();
}

void BTextView::Private::ShowCaret(BTextView* view, bool on)
{
	Data* d = view->fTextData;
	if (d->caretOn == on)
		return;
	d->caretOn = on;
	float height = 0;
	BPoint at = view->PointAt(d->selStart, &height);
	view->Invalidate(BRect(at.x, at.y, at.x, at.y + height - 1));
}

void BTextView::Private::ClampSelection(BTextView* view)
{
	Data* d = view->fTextData;
	int32 length = (int32)d->text.size();
	d->selStart = std::max<int32>(0, std::min(d->selStart, length));
	d->selEnd = std::max<int32>(d->selStart, std::min(d->selEnd, length));
	d->anchor = std::max<int32>(0, std::min(d->anchor, length));
}

void BTextView::Private::ResetUndo(BTextView* view)
{
	view->fTextData->undo = UndoRecord();
	view->fTextData->typing = false;
}

void BTextView::Private::Replace(BTextView* view, int32 from, int32 to, const char* text,
                                 int32 length, const std::vector<StyleRun>& runs, undo_state state)
{
	Data* d = view->fTextData;
	from = char_start(d->text, from);
	to = char_start(d->text, to);
	std::string removed = d->text.substr((size_t)from, (size_t)(to - from));
	std::vector<StyleRun> removedRuns = d->runs.Extract(from, to);
	if (from < to)
		view->DeleteText(from, to);
	int32 before = (int32)d->text.size();
	if (length > 0) {
		text_run_array* array = runs.empty() ? NULL : BPrivate::array_from_runs(runs, NULL);
		view->InsertText(text, length, from, array);
		free(array);
	}
	int32 added = (int32)d->text.size() - before;
	std::string inserted = d->text.substr((size_t)from, (size_t)added);

	if (d->doesUndo) {
		UndoRecord& undo = d->undo;
		int32 end = undo.offset + (int32)undo.inserted.size();
		if (state == B_UNDO_TYPING && d->typing && undo.state == B_UNDO_TYPING && !undo.redo &&
		    to >= undo.offset && from <= end) {
			// The same run of typing: the record grows to cover this edit
			// too, the text it replaced taken from before and after it.
			if (from < undo.offset) {
				undo.removed = removed.substr(0, (size_t)(undo.offset - from)) + undo.removed;
				undo.offset = from;
			}
			if (to > end)
				undo.removed += removed.substr(removed.size() - (size_t)(to - end));
			int32 newEnd = std::max(to, end) - (to - from) + added;
			undo.inserted = d->text.substr((size_t)undo.offset, (size_t)(newEnd - undo.offset));
			undo.removedRuns.clear();
		} else {
			undo = UndoRecord();
			undo.state = state;
			undo.offset = from;
			undo.removed = removed;
			undo.removedRuns = removedRuns;
			undo.inserted = inserted;
		}
	}
	int32 caret = from + added;
	d->selStart = d->selEnd = -1;
	d->anchor = caret;
	Edited(view, from, from + added, added - (to - from));
	view->Select(caret, caret);
	d->typing = state == B_UNDO_TYPING;
}

void BTextView::Private::TypeBytes(BTextView* view, const char* bytes, int32 length)
{
	Data* d = view->fTextData;
	int32 room = d->maxBytes - ((int32)d->text.size() - (d->selEnd - d->selStart));
	if (length > room) {
		beep();
		return;
	}
	std::vector<StyleRun> style;
	if (d->stylable)
		style.push_back(StyleRun{0, d->inputStyle.font, d->inputStyle.color});
	StyleRun keep = d->inputStyle;
	Replace(view, d->selStart, d->selEnd, bytes, length, style, B_UNDO_TYPING);
	if (d->stylable)
		d->inputStyle = keep;
	view->ScrollToSelection();
}

void BTextView::Private::MoveCaret(BTextView* view, int32 offset, bool extend)
{
	Data* d = view->fTextData;
	offset = std::max<int32>(0, std::min<int32>(offset, (int32)d->text.size()));
	float goal = d->goalX;
	if (extend && d->selectable) {
		int32 anchor = d->anchor;
		view->Select(std::min(anchor, offset), std::max(anchor, offset));
		d->anchor = anchor;
	} else {
		d->anchor = offset;
		view->Select(offset, offset);
	}
	d->goalX = goal;
	view->ScrollToOffset(offset);
}

void BTextView::Private::Track(BTextView* view, BPoint where)
{
	Data* d = view->fTextData;
	int32 offset = view->OffsetAt(where);
	int32 from = d->trackFrom, to = d->trackTo;
	if (d->trackUnit == 2) {
		int32 wordFrom, wordTo;
		view->FindWord(offset, &wordFrom, &wordTo);
		from = std::min(from, wordFrom);
		to = std::max(to, wordTo);
	} else if (d->trackUnit == 3) {
		int32 line = view->LineAt(offset);
		from = std::min(from, d->lines[line].offset);
		to = std::max(to, LineEnd(view, line));
	} else {
		from = std::min(d->anchor, offset);
		to = std::max(d->anchor, offset);
	}
	int32 anchor = d->anchor;
	view->Select(from, to);
	d->anchor = anchor;
	view->ScrollToOffset(offset);
}

// #pragma mark - for the kit

namespace BPrivate {

void set_text_view_navigates(BTextView* view, bool navigates)
{
	BTextView::Private::SetNavigates(view, navigates);
}

bool view_types_tab(BView* view)
{
	BTextView* text = dynamic_cast<BTextView*>(view);
	return text != NULL && text->IsEditable() && !BTextView::Private::Navigates(text);
}

void set_text_view_setting(BTextView* view, bool setting)
{
	BTextView::Private::SetSetting(view, setting);
}

bool text_view_is_setting(const BTextView* view)
{
	return BTextView::Private::Setting(view);
}

} // namespace BPrivate
