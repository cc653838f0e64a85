#include <TextView.h>

#include <AppDefs.h>
#include <Application.h>
#include <Beep.h>
#include <ByteOrder.h>
#include <Clipboard.h>
#include <Cursor.h>
#include <File.h>
#include <Message.h>
#include <PropertyInfo.h>
#include <Region.h>
#include <ScrollBar.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"
#include "interface/private/TextRuns.h"
#include "interface/private/TextViewData.h"
#include "interface/private/TextViewPrivate.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using BPrivate::char_class;
using BPrivate::char_length;
using BPrivate::char_start;
using BPrivate::kBullet;
using BPrivate::kDefaultTabWidth;
using BPrivate::kPlainType;
using BPrivate::kRunsType;

namespace {

const char* const kTextViewSuite = "suite/vnd.Be-text-view";

// The text view suite, as the platform publishes it.
property_info sTextViewProperties[] = {{"selection",
                                        {B_GET_PROPERTY, 0},
                                        {B_DIRECT_SPECIFIER, 0},
                                        "Returns the current selection.",
                                        0,
                                        {B_INT32_TYPE, 0},
                                        {},
                                        {}},
                                       {"selection",
                                        {B_SET_PROPERTY, 0},
                                        {B_DIRECT_SPECIFIER, 0},
                                        "Sets the current selection.",
                                        0,
                                        {B_INT32_TYPE, 0},
                                        {},
                                        {}},
                                       {"Text",
                                        {B_COUNT_PROPERTIES, 0},
                                        {B_DIRECT_SPECIFIER, 0},
                                        "Returns the length of the text in bytes.",
                                        0,
                                        {B_INT32_TYPE, 0},
                                        {},
                                        {}},
                                       {"Text",
                                        {B_GET_PROPERTY, 0},
                                        {B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER, 0},
                                        "Returns the text in the range.",
                                        0,
                                        {B_STRING_TYPE, 0},
                                        {},
                                        {}},
                                       {"Text",
                                        {B_SET_PROPERTY, 0},
                                        {B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER, 0},
                                        "Replaces the text in the range.",
                                        0,
                                        {B_STRING_TYPE, 0},
                                        {},
                                        {}},
                                       {"text_run_array",
                                        {B_GET_PROPERTY, 0},
                                        {B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER, 0},
                                        "Returns the styles of the text in the range.",
                                        0,
                                        {B_RAW_TYPE, 0},
                                        {},
                                        {}},
                                       {"text_run_array",
                                        {B_SET_PROPERTY, 0},
                                        {B_RANGE_SPECIFIER, B_REVERSE_RANGE_SPECIFIER, 0},
                                        "Sets the styles of the text in the range.",
                                        0,
                                        {B_RAW_TYPE, 0},
                                        {},
                                        {}},
                                       {}};

bool is_text_property(const char* property)
{
	return property != NULL &&
	       (strcmp(property, "Text") == 0 || strcmp(property, "selection") == 0 ||
	        strcmp(property, "text_run_array") == 0);
}

} // namespace
using BPrivate::line_height_of;
using BPrivate::previous_char;
using BPrivate::StyleRun;
using BPrivate::StyleRuns;

// #pragma mark - construction

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags | B_FRAME_EVENTS),
      fTextData(new Data(*be_plain_font, rgb_color{0, 0, 0, 255}))
{
	fTextData->textRect = textRect;
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
	Private::Layout(this);
}

BTextView::BTextView(BRect frame, const char* name, BRect textRect, const BFont* initialFont,
                     const rgb_color* initialColor, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags | B_FRAME_EVENTS),
      fTextData(new Data(initialFont != NULL ? *initialFont : *be_plain_font,
                         initialColor != NULL ? *initialColor : rgb_color{0, 0, 0, 255}))
{
	fTextData->textRect = textRect;
	if (initialFont != NULL)
		BView::SetFont(initialFont);
	if (initialColor != NULL)
		SetHighColor(*initialColor);
	SetViewColor(255, 255, 255);
	SetLowColor(255, 255, 255);
	Private::Layout(this);
}

BTextView::BTextView(BMessage* archive) : BView(archive), fTextData(NULL)
{
	BFont font;
	GetFont(&font);
	fTextData = new Data(font, HighColor());
	Data* d = fTextData;
	d->textRect = Bounds();
	if (archive == NULL) {
		Private::Layout(this);
		return;
	}
	BRect rect;
	if (archive->FindRect("_trect", &rect) == B_OK)
		d->textRect = rect;
	int32 value;
	if (archive->FindInt32("_align", &value) == B_OK && value >= B_ALIGN_LEFT &&
	    value <= B_ALIGN_CENTER)
		d->align = (alignment)value;
	float tab;
	if (archive->FindFloat("_tab", &tab) == B_OK && tab > 0)
		d->tabWidth = tab;
	if (archive->FindInt32("_col_sp", &value) == B_OK)
		d->colorSpace = (color_space)value;
	if (archive->FindInt32("_max", &value) == B_OK && value >= 0)
		d->maxBytes = value;
	for (int32 i = 0; archive->FindInt32("_dis_ch", i, &value) == B_OK; i++)
		d->disallowed.insert((uint32)value);
	bool flag;
	if (archive->FindBool("_nsel", &flag) == B_OK)
		d->selectable = !flag;
	if (archive->FindBool("_nedit", &flag) == B_OK)
		d->editable = !flag;
	if (archive->FindBool("_nwrap", &flag) == B_OK)
		d->wrap = !flag;
	if (archive->FindBool("_autoindent", &flag) == B_OK)
		d->autoindent = flag;
	if (archive->FindBool("_stylable", &flag) == B_OK)
		d->stylable = flag;
	if (archive->FindBool("_undo", &flag) == B_OK)
		d->doesUndo = flag;
	if (archive->FindBool("_hidden", &flag) == B_OK)
		d->hideTyping = flag;
	const char* text = NULL;
	archive->FindString("_text", &text);
	const void* data = NULL;
	ssize_t size = 0;
	text_run_array* runs = NULL;
	if (archive->FindData("_runs", B_RAW_TYPE, &data, &size) == B_OK && size > 0)
		runs = BPrivate::unflatten_run_array(data, (size_t)size, NULL);
	SetText(text != NULL ? text : "", runs);
	free(runs);
	int32 start, end;
	if (archive->FindInt32("_sel", 0, &start) == B_OK &&
	    archive->FindInt32("_sel", 1, &end) == B_OK)
		Select(start, end);
}

BTextView::~BTextView()
{
	delete fTextData;
}

BArchivable* BTextView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextView"))
		return NULL;
	return new BTextView(archive);
}

status_t BTextView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status != B_OK)
		return status;
	const Data* d = fTextData;
	archive->AddString("_text", d->text.c_str());
	archive->AddInt32("_align", (int32)d->align);
	archive->AddFloat("_tab", d->tabWidth);
	archive->AddInt32("_col_sp", (int32)d->colorSpace);
	archive->AddRect("_trect", d->textRect);
	archive->AddInt32("_max", d->maxBytes);
	archive->AddInt32("_sel", d->selStart);
	archive->AddInt32("_sel", d->selEnd);
	for (uint32 c : d->disallowed)
		archive->AddInt32("_dis_ch", (int32)c);
	archive->AddBool("_nsel", !d->selectable);
	archive->AddBool("_nedit", !d->editable);
	archive->AddBool("_nwrap", !d->wrap);
	archive->AddBool("_autoindent", d->autoindent);
	archive->AddBool("_stylable", d->stylable);
	archive->AddBool("_undo", d->doesUndo);
	if (d->hideTyping)
		archive->AddBool("_hidden", true);
	int32 size = 0;
	text_run_array* runs = RunArray(0, TextLength());
	void* flat = FlattenRunArray(runs, &size);
	free(runs);
	if (flat != NULL)
		archive->AddData("_runs", B_RAW_TYPE, flat, size);
	free(flat);
	return B_OK;
}

// #pragma mark - hooks

void BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
	Private::Layout(this);
	Private::UpdateScrollBars(this);
}

void BTextView::DetachedFromWindow()
{
	fTextData->caretOn = false;
	fTextData->tracking = false;
	if (fTextData->beamCursor && be_app != NULL)
		be_app->SetCursor(B_CURSOR_SYSTEM_DEFAULT);
	fTextData->beamCursor = false;
	BView::DetachedFromWindow();
}

void BTextView::AllAttached()
{
	BView::AllAttached();
}

void BTextView::AllDetached()
{
	BView::AllDetached();
}

void BTextView::Draw(BRect updateRect)
{
	Data* d = fTextData;
	for (size_t i = 0; i < d->lines.size(); i++) {
		const TextLine& line = d->lines[i];
		float top = d->textRect.top + line.top;
		if (top + line.height <= updateRect.top)
			continue;
		if (top > updateRect.bottom)
			break;
		Private::DrawLine(this, (int32)i);
	}
	// The selection is shown inverted, the caret as a thin bar, while the
	// view has the focus of an active window.
	if (Private::Focused(this)) {
		if (d->selStart != d->selEnd) {
			if (d->selectable) {
				BRegion region;
				GetTextRegion(d->selStart, d->selEnd, &region);
				for (int32 i = 0; i < region.CountRects(); i++)
					InvertRect(region.RectAt(i));
			}
		} else if (d->caretOn) {
			float height = 0;
			BPoint at = PointAt(d->selStart, &height);
			InvertRect(BRect(at.x, at.y, at.x, at.y + height - 1));
		}
	}
}

void BTextView::MouseDown(BPoint where)
{
	Data* d = fTextData;
	if (!d->selectable && !d->editable)
		return;
	if (!IsFocus())
		MakeFocus(true);
	if (!d->selectable)
		return;
	int32 clicks = 1;
	int32 mods = 0;
	BMessage* message = Window() != NULL ? Window()->CurrentMessage() : NULL;
	if (message != NULL) {
		message->FindInt32("clicks", &clicks);
		message->FindInt32("modifiers", &mods);
	}
	int32 offset = OffsetAt(where);
	d->goalX = -1;
	if (clicks >= 3) {
		int32 line = LineAt(offset);
		d->trackUnit = 3;
		d->trackFrom = d->lines[line].offset;
		d->trackTo = Private::LineEnd(this, line);
		d->anchor = d->trackFrom;
		Select(d->trackFrom, d->trackTo);
	} else if (clicks == 2) {
		d->trackUnit = 2;
		FindWord(offset, &d->trackFrom, &d->trackTo);
		d->anchor = d->trackFrom;
		Select(d->trackFrom, d->trackTo);
	} else if ((mods & B_SHIFT_KEY) != 0) {
		d->trackUnit = 1;
		d->trackFrom = d->trackTo = d->anchor;
		Select(std::min(d->anchor, offset), std::max(d->anchor, offset));
	} else {
		d->trackUnit = 1;
		d->trackFrom = d->trackTo = offset;
		d->anchor = offset;
		Select(offset, offset);
	}
	d->tracking = true;
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BTextView::MouseUp(BPoint where)
{
	Data* d = fTextData;
	if (d->tracking)
		Private::Track(this, where);
	d->tracking = false;
}

void BTextView::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	(void)dragMessage;
	Data* d = fTextData;
	if (d->tracking)
		Private::Track(this, where);
	// Over text that can be selected, the pointer is an I-beam.
	bool beam = code != B_EXITED_VIEW && code != B_OUTSIDE_VIEW && d->selectable;
	if (beam != d->beamCursor && be_app != NULL) {
		d->beamCursor = beam;
		be_app->SetCursor(beam ? B_CURSOR_I_BEAM : B_CURSOR_SYSTEM_DEFAULT);
	}
}

void BTextView::WindowActivated(bool active)
{
	if (IsFocus())
		Invalidate();
	BView::WindowActivated(active);
}

void BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	Data* d = fTextData;
	if (bytes == NULL || numBytes <= 0)
		return;
	int32 mods = 0;
	BMessage* message = Window() != NULL ? Window()->CurrentMessage() : NULL;
	if (message != NULL)
		message->FindInt32("modifiers", &mods);
	bool extend = (mods & B_SHIFT_KEY) != 0;
	bool command = (mods & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
	uint8 key = (uint8)bytes[0];
	bool moves = numBytes == 1 && (key == B_LEFT_ARROW || key == B_RIGHT_ARROW ||
	                               key == B_UP_ARROW || key == B_DOWN_ARROW || key == B_HOME ||
	                               key == B_END || key == B_PAGE_UP || key == B_PAGE_DOWN);
	if (moves) {
		if (!d->selectable && !d->editable) {
			BView::KeyDown(bytes, numBytes);
			return;
		}
		int32 caret = d->selStart == d->anchor ? d->selEnd : d->selStart;
		if (!extend && d->selStart != d->selEnd && (key == B_LEFT_ARROW || key == B_RIGHT_ARROW)) {
			// An arrow collapses the selection to its side.
			Private::MoveCaret(this, key == B_LEFT_ARROW ? d->selStart : d->selEnd, false);
			return;
		}
		int32 line = LineAt(caret);
		float height = 0;
		BPoint at = PointAt(caret, &height);
		if (key != B_UP_ARROW && key != B_DOWN_ARROW && key != B_PAGE_UP && key != B_PAGE_DOWN)
			d->goalX = -1;
		else if (d->goalX < 0)
			d->goalX = at.x;
		int32 target = caret;
		switch (key) {
		case B_LEFT_ARROW:
			target = previous_char(d->text, caret);
			break;
		case B_RIGHT_ARROW:
			target = caret + char_length(d->text, caret);
			break;
		case B_UP_ARROW:
			target = line == 0
			             ? 0
			             : OffsetAt(BPoint(d->goalX, d->textRect.top + d->lines[line - 1].top));
			break;
		case B_DOWN_ARROW:
			target = line + 1 >= (int32)d->lines.size()
			             ? TextLength()
			             : OffsetAt(BPoint(d->goalX, d->textRect.top + d->lines[line + 1].top));
			break;
		case B_HOME:
			target = command ? 0 : d->lines[line].offset;
			break;
		case B_END:
			target = command ? TextLength() : Private::LineEnd(this, line);
			// The end of a line that goes on below is before its break.
			if (!command && line + 1 < CountLines())
				target = previous_char(d->text, target);
			break;
		case B_PAGE_UP:
		case B_PAGE_DOWN: {
			float page = Bounds().Height();
			float y = at.y + (key == B_PAGE_UP ? -page : page);
			target = y < d->textRect.top ? 0 : OffsetAt(BPoint(d->goalX, y));
			break;
		}
		}
		Private::MoveCaret(this, target, extend);
		return;
	}
	if (!d->editable) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	if (numBytes == 1 && key == B_BACKSPACE) {
		int32 from = d->selStart, to = d->selEnd;
		if (from == to)
			from = previous_char(d->text, to);
		if (from < to)
			Private::Replace(this, from, to, "", 0, {}, B_UNDO_TYPING);
		ScrollToSelection();
		return;
	}
	if (numBytes == 1 && key == B_DELETE) {
		int32 from = d->selStart, to = d->selEnd;
		if (from == to)
			to = from + char_length(d->text, from);
		if (from < to)
			Private::Replace(this, from, to, "", 0, {}, B_UNDO_TYPING);
		ScrollToSelection();
		return;
	}
	if (numBytes == 1 && (key == B_ESCAPE || key == B_INSERT || key == B_FUNCTION_KEY ||
	                      (key < B_SPACE && key != B_ENTER && key != B_TAB))) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	if (command) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	uint32 character = key;
	if (numBytes > 1) {
		// The code point of the UTF-8 character.
		character = key & (numBytes == 2 ? 0x1f : numBytes == 3 ? 0x0f : 0x07);
		for (int32 i = 1; i < numBytes; i++)
			character = (character << 6) | ((uint8)bytes[i] & 0x3f);
	}
	if (d->disallowed.count(character) != 0) {
		beep();
		return;
	}
	if (numBytes == 1 && key == B_ENTER && d->autoindent) {
		// The new line starts with the white space the current one starts with.
		int32 start = d->lines[LineAt(d->selStart)].offset;
		while (start > 0 && d->text[start - 1] != '\n')
			start--;
		std::string typed = "\n";
		for (int32 i = start; i < d->selStart && (d->text[i] == ' ' || d->text[i] == '\t'); i++)
			typed += d->text[i];
		Private::TypeBytes(this, typed.c_str(), (int32)typed.size());
		return;
	}
	Private::TypeBytes(this, bytes, numBytes);
}

void BTextView::Pulse()
{
	Data* d = fTextData;
	// A press held outside the view goes on scrolling the selection there.
	if (d->tracking) {
		BPoint where;
		uint32 buttons = 0;
		GetMouse(&where, &buttons, false);
		if (buttons != 0 && !Bounds().Contains(where))
			Private::Track(this, where);
	}
	if (Private::Focused(this) && d->editable && d->selStart == d->selEnd)
		Private::ShowCaret(this, !d->caretOn);
	else if (d->caretOn)
		Private::ShowCaret(this, false);
}

void BTextView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	Private::UpdateScrollBars(this);
}

void BTextView::MakeFocus(bool focus)
{
	Data* d = fTextData;
	BView::MakeFocus(focus);
	d->caretOn = focus && d->editable && d->selStart == d->selEnd;
	Invalidate();
}

void BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_CUT:
		Cut(be_clipboard);
		break;
	case B_COPY:
		Copy(be_clipboard);
		break;
	case B_PASTE:
		Paste(be_clipboard);
		break;
	case B_UNDO:
		Undo(be_clipboard);
		break;
	case B_SELECT_ALL:
		SelectAll();
		break;
	case B_MOUSE_WHEEL_CHANGED:
		// The wheel works the view's bar, which scrolls it.
		if (BScrollBar* bar = ScrollBar(B_VERTICAL))
			bar->MessageReceived(message);
		else
			BView::MessageReceived(message);
		break;
	case B_GET_PROPERTY:
	case B_SET_PROPERTY:
	case B_COUNT_PROPERTIES:
		if (!Private::Script(this, message))
			BView::MessageReceived(message);
		break;
	default:
		BView::MessageReceived(message);
		break;
	}
}

BHandler* BTextView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                      int32 form, const char* property)
{
	if (is_text_property(property))
		return this;
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BTextView::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, kTextViewSuite, sTextViewProperties);
	return status == B_OK ? BView::GetSupportedSuites(data) : status;
}

bool BTextView::Private::Script(BTextView* view, BMessage* message)
{
	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
	    !is_text_property(property))
		return false;
	BMessage reply(B_REPLY);
	status_t error = B_OK;
	int32 length = view->TextLength();
	// A range of bytes, counted from the end for a reverse one.
	int32 from = 0, to = 0;
	bool ranged = form == B_RANGE_SPECIFIER || form == B_REVERSE_RANGE_SPECIFIER;
	if (ranged) {
		int32 start, range;
		if (specifier.FindInt32("index", &start) != B_OK ||
		    specifier.FindInt32("range", &range) != B_OK || range < 0)
			return false;
		if (form == B_REVERSE_RANGE_SPECIFIER)
			start = length - start;
		from = std::max<int32>(0, std::min(start, length));
		to = (int32)std::max<int64>(from, std::min<int64>((int64)start + range, length));
	}
	if (strcmp(property, "selection") == 0 && form == B_DIRECT_SPECIFIER) {
		if (message->what == B_GET_PROPERTY) {
			reply.AddInt32("result", view->fTextData->selStart);
			reply.AddInt32("result", view->fTextData->selEnd);
		} else if (message->what == B_SET_PROPERTY) {
			int32 start, end;
			if (message->FindInt32("data", 0, &start) == B_OK &&
			    message->FindInt32("data", 1, &end) == B_OK)
				view->Select(start, end);
			else
				error = B_BAD_VALUE;
		} else {
			return false;
		}
	} else if (strcmp(property, "Text") == 0) {
		if (message->what == B_COUNT_PROPERTIES && form == B_DIRECT_SPECIFIER) {
			reply.AddInt32("result", length);
		} else if (message->what == B_GET_PROPERTY && ranged) {
			reply.AddString("result", view->fTextData->text.substr(from, to - from).c_str());
		} else if (message->what == B_SET_PROPERTY && ranged) {
			const char* text = NULL;
			message->FindString("data", &text);
			view->Delete(from, to);
			if (text != NULL && text[0] != '\0')
				view->Insert(from, text, (int32)strlen(text));
		} else {
			return false;
		}
	} else if (ranged) {
		if (message->what == B_GET_PROPERTY) {
			text_run_array* runs = view->RunArray(from, to);
			int32 size = 0;
			void* flat = FlattenRunArray(runs, &size);
			free(runs);
			if (flat != NULL)
				reply.AddData("result", B_RAW_TYPE, flat, size);
			free(flat);
		} else if (message->what == B_SET_PROPERTY) {
			const void* data = NULL;
			ssize_t size = 0;
			text_run_array* runs = NULL;
			if (message->FindData("data", B_RAW_TYPE, &data, &size) == B_OK && size > 0)
				runs = BPrivate::unflatten_run_array(data, (size_t)size, NULL);
			if (runs != NULL)
				view->SetRunArray(from, to, runs);
			else
				error = B_BAD_VALUE;
			free(runs);
		} else {
			return false;
		}
	} else {
		return false;
	}
	reply.AddInt32("error", error);
	message->SendReply(&reply);
	return true;
}

status_t BTextView::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}

// #pragma mark - the text

void BTextView::SetText(const char* text, const text_run_array* runs)
{
	SetText(text, text != NULL ? (int32)strlen(text) : 0, runs);
}

void BTextView::SetText(const char* text, int32 length, const text_run_array* runs)
{
	Data* d = fTextData;
	Private::ResetUndo(this);
	if (!d->text.empty())
		DeleteText(0, TextLength());
	d->selStart = d->selEnd = d->anchor = 0;
	if (text != NULL && length > 0)
		InsertText(text, (int32)strnlen(text, length), 0, runs);
	d->selStart = d->selEnd = d->anchor = 0;
	Private::Changed(this, 0);
	if (Window() != NULL)
		ScrollTo(0, 0);
}

void BTextView::SetText(BFile* file, int32 offset, int32 length, const text_run_array* runs)
{
	if (file == NULL || offset < 0 || length < 0 || file->InitCheck() != B_OK)
		return;
	std::string buffer((size_t)length, '\0');
	ssize_t read = length > 0 ? file->ReadAt(offset, &buffer[0], (size_t)length) : 0;
	if (read < 0)
		return;
	buffer.resize((size_t)read);
	SetText(buffer.c_str(), (int32)buffer.size(), runs);
}

void BTextView::Insert(const char* text, const text_run_array* runs)
{
	Insert(fTextData->selStart, text, text != NULL ? (int32)strlen(text) : 0, runs);
}

void BTextView::Insert(const char* text, int32 length, const text_run_array* runs)
{
	Insert(fTextData->selStart, text, length, runs);
}

void BTextView::Insert(int32 offset, const char* text, int32 length, const text_run_array* runs)
{
	Data* d = fTextData;
	if (text == NULL || length <= 0)
		return;
	length = (int32)strnlen(text, length);
	offset = char_start(d->text, offset);
	Private::ResetUndo(this);
	int32 before = TextLength();
	InsertText(text, length, offset, runs);
	int32 added = TextLength() - before;
	// The selection moves along with the text after it.
	if (d->selStart >= offset && added > 0) {
		if (d->selStart > offset || d->selStart == d->selEnd)
			d->selStart += added;
		d->selEnd += added;
		d->anchor = d->selStart;
	} else if (d->selEnd > offset) {
		d->selEnd += added;
	}
	Private::ClampSelection(this);
	Private::Edited(this, offset, offset + added, added);
}

void BTextView::Delete()
{
	Delete(fTextData->selStart, fTextData->selEnd);
}

void BTextView::Delete(int32 startOffset, int32 endOffset)
{
	Data* d = fTextData;
	startOffset = char_start(d->text, startOffset);
	endOffset = char_start(d->text, endOffset);
	if (startOffset >= endOffset)
		return;
	Private::ResetUndo(this);
	DeleteText(startOffset, endOffset);
	int32 removed = endOffset - startOffset;
	auto shift = [&](int32& at) {
		if (at >= endOffset)
			at -= removed;
		else if (at > startOffset)
			at = startOffset;
	};
	shift(d->selStart);
	shift(d->selEnd);
	shift(d->anchor);
	Private::Edited(this, startOffset, startOffset, -removed);
}

const char* BTextView::Text() const
{
	return fTextData->text.c_str();
}

int32 BTextView::TextLength() const
{
	return (int32)fTextData->text.size();
}

void BTextView::GetText(int32 offset, int32 length, char* buffer) const
{
	if (buffer == NULL)
		return;
	const std::string& text = fTextData->text;
	if (offset < 0 || length < 0 || offset > (int32)text.size()) {
		buffer[0] = '\0';
		return;
	}
	int32 count = std::min(length, (int32)text.size() - offset);
	memcpy(buffer, text.data() + offset, (size_t)count);
	buffer[count] = '\0';
}

uchar BTextView::ByteAt(int32 offset) const
{
	if (offset < 0 || offset >= TextLength())
		return 0;
	return (uchar)fTextData->text[offset];
}

int32 BTextView::CountLines() const
{
	return (int32)fTextData->lines.size();
}

int32 BTextView::CurrentLine() const
{
	return LineAt(fTextData->selStart);
}

void BTextView::GoToLine(int32 lineIndex)
{
	Data* d = fTextData;
	lineIndex = std::max<int32>(0, std::min<int32>(lineIndex, CountLines() - 1));
	int32 offset = d->lines[lineIndex].offset;
	d->anchor = offset;
	Select(offset, offset);
}

// #pragma mark - the clipboard

void BTextView::Cut(BClipboard* clipboard)
{
	Data* d = fTextData;
	if (!d->editable || d->selStart == d->selEnd || d->hideTyping)
		return;
	Copy(clipboard);
	Private::Replace(this, d->selStart, d->selEnd, "", 0, {}, B_UNDO_CUT);
	ScrollToSelection();
}

void BTextView::Copy(BClipboard* clipboard)
{
	Data* d = fTextData;
	// Hidden typing (a password) stays out of the clipboard.
	if (clipboard == NULL || d->selStart == d->selEnd || d->hideTyping || !clipboard->Lock())
		return;
	clipboard->Clear();
	BMessage* data = clipboard->Data();
	if (data != NULL) {
		data->AddData(kPlainType, B_MIME_TYPE, d->text.data() + d->selStart,
		              d->selEnd - d->selStart);
		int32 size = 0;
		text_run_array* runs = RunArray(d->selStart, d->selEnd);
		void* flat = FlattenRunArray(runs, &size);
		free(runs);
		if (flat != NULL)
			data->AddData(kRunsType, B_MIME_TYPE, flat, size);
		free(flat);
		clipboard->Commit();
	}
	clipboard->Unlock();
}

void BTextView::Paste(BClipboard* clipboard)
{
	Data* d = fTextData;
	if (clipboard == NULL || !d->editable || !clipboard->Lock())
		return;
	std::string text;
	text_run_array* runs = NULL;
	BMessage* data = clipboard->Data();
	const void* bytes = NULL;
	ssize_t size = 0;
	if (data != NULL && data->FindData(kPlainType, B_MIME_TYPE, &bytes, &size) == B_OK &&
	    size > 0) {
		text.assign((const char*)bytes, (size_t)size);
		text.resize(strnlen(text.c_str(), text.size()));
		if (d->stylable && data->FindData(kRunsType, B_MIME_TYPE, &bytes, &size) == B_OK &&
		    size > 0)
			runs = BPrivate::unflatten_run_array(bytes, (size_t)size, NULL);
	}
	clipboard->Unlock();
	if (!text.empty()) {
		Private::Replace(this, d->selStart, d->selEnd, text.c_str(), (int32)text.size(),
		                 BPrivate::runs_from_array(runs), B_UNDO_PASTE);
		ScrollToSelection();
	}
	free(runs);
}

void BTextView::Clear()
{
	Data* d = fTextData;
	if (!d->editable || d->selStart == d->selEnd)
		return;
	Private::Replace(this, d->selStart, d->selEnd, "", 0, {}, B_UNDO_CLEAR);
}

bool BTextView::AcceptsPaste(BClipboard* clipboard)
{
	if (!fTextData->editable || clipboard == NULL || !clipboard->Lock())
		return false;
	BMessage* data = clipboard->Data();
	bool has = data != NULL && data->HasData(kPlainType, B_MIME_TYPE);
	clipboard->Unlock();
	return has;
}

bool BTextView::AcceptsDrop(const BMessage* message)
{
	return fTextData->editable && message != NULL && message->HasData(kPlainType, B_MIME_TYPE);
}

// #pragma mark - the selection

void BTextView::Select(int32 startOffset, int32 endOffset)
{
	Data* d = fTextData;
	if (!d->selectable && startOffset != endOffset)
		return;
	int32 length = TextLength();
	startOffset = char_start(d->text, std::max<int32>(0, std::min(startOffset, length)));
	endOffset = char_start(d->text, std::max<int32>(0, std::min(endOffset, length)));
	if (endOffset < startOffset)
		std::swap(startOffset, endOffset);
	if (startOffset == d->selStart && endOffset == d->selEnd)
		return;
	d->selStart = startOffset;
	d->selEnd = endOffset;
	if (d->anchor != startOffset && d->anchor != endOffset)
		d->anchor = startOffset;
	// The next typed text takes the style before the caret.
	d->inputStyle = d->runs.At(startOffset > 0 ? startOffset - 1 : 0);
	d->typing = false;
	d->caretOn = Private::Focused(this) && d->editable && startOffset == endOffset;
	Invalidate();
}

void BTextView::SelectAll()
{
	fTextData->anchor = 0;
	Select(0, TextLength());
}

void BTextView::GetSelection(int32* startOffset, int32* endOffset) const
{
	if (startOffset != NULL)
		*startOffset = fTextData->selStart;
	if (endOffset != NULL)
		*endOffset = fTextData->selEnd;
}

// #pragma mark - styles

void BTextView::SetFontAndColor(const BFont* font, uint32 mode, const rgb_color* color)
{
	SetFontAndColor(fTextData->selStart, fTextData->selEnd, font, mode, color);
}

void BTextView::SetFontAndColor(int32 startOffset, int32 endOffset, const BFont* font, uint32 mode,
                                const rgb_color* color)
{
	Data* d = fTextData;
	if (!d->stylable) {
		// One style for all the text.
		startOffset = 0;
		endOffset = TextLength();
		if (font != NULL)
			BPrivate::apply_font(&d->inputStyle.font, *font, mode);
		if (color != NULL)
			d->inputStyle.color = *color;
		if (endOffset == 0) {
			d->runs = StyleRuns(d->inputStyle.font, d->inputStyle.color);
			Private::Changed(this, 0);
			return;
		}
	}
	startOffset = std::max<int32>(0, std::min(startOffset, TextLength()));
	endOffset = std::max<int32>(startOffset, std::min(endOffset, TextLength()));
	if (startOffset == endOffset) {
		// Nothing to style: the style is what the caret types next.
		if (font != NULL)
			BPrivate::apply_font(&d->inputStyle.font, *font, mode);
		if (color != NULL)
			d->inputStyle.color = *color;
		return;
	}
	d->runs.Apply(startOffset, endOffset, font, mode, color);
	if (d->stylable && d->selStart == d->selEnd)
		d->inputStyle = d->runs.At(d->selStart > 0 ? d->selStart - 1 : 0);
	Private::Changed(this, startOffset);
}

void BTextView::GetFontAndColor(int32 offset, BFont* font, rgb_color* color) const
{
	const StyleRun& run = fTextData->runs.At(std::max<int32>(0, offset));
	if (font != NULL)
		*font = run.font;
	if (color != NULL)
		*color = run.color;
}

void BTextView::GetFontAndColor(BFont* font, uint32* mode, rgb_color* color, bool* sameColor) const
{
	const Data* d = fTextData;
	if (d->selStart == d->selEnd) {
		if (font != NULL)
			*font = d->inputStyle.font;
		if (color != NULL)
			*color = d->inputStyle.color;
		if (mode != NULL)
			*mode = B_FONT_ALL;
		if (sameColor != NULL)
			*sameColor = true;
		return;
	}
	std::vector<StyleRun> runs = d->runs.Extract(d->selStart, d->selEnd);
	const StyleRun& first = runs.front();
	uint32 same = B_FONT_ALL;
	bool colorSame = true;
	for (const StyleRun& run : runs) {
		font_family f1, f2;
		font_style s1, s2;
		first.font.GetFamilyAndStyle(&f1, &s1);
		run.font.GetFamilyAndStyle(&f2, &s2);
		if (strcmp(f1, f2) != 0 || strcmp(s1, s2) != 0)
			same &= ~(uint32)B_FONT_FAMILY_AND_STYLE;
		if (first.font.Size() != run.font.Size())
			same &= ~(uint32)B_FONT_SIZE;
		if (first.font.Shear() != run.font.Shear())
			same &= ~(uint32)B_FONT_SHEAR;
		if (first.font.Face() != run.font.Face())
			same &= ~(uint32)B_FONT_FACE;
		if (!BPrivate::same_color(first.color, run.color))
			colorSame = false;
	}
	if (font != NULL)
		*font = first.font;
	if (color != NULL)
		*color = first.color;
	if (mode != NULL)
		*mode = same;
	if (sameColor != NULL)
		*sameColor = colorSame;
}

void BTextView::SetRunArray(int32 startOffset, int32 endOffset, const text_run_array* runs)
{
	Data* d = fTextData;
	if (runs == NULL || runs->count <= 0)
		return;
	startOffset = std::max<int32>(0, std::min(startOffset, TextLength()));
	endOffset = std::max<int32>(startOffset, std::min(endOffset, TextLength()));
	if (!d->stylable) {
		const text_run& run = runs->runs[0];
		SetFontAndColor(0, TextLength(), &run.font, B_FONT_ALL, &run.color);
		return;
	}
	for (int32 i = 0; i < runs->count; i++) {
		// Offsets from the range's start, wherever they point.
		int64 from = (int64)startOffset + std::max<int32>(0, runs->runs[i].offset);
		int64 to = i + 1 < runs->count ? (int64)startOffset + runs->runs[i + 1].offset : endOffset;
		to = std::min<int64>(to, endOffset);
		if (from < to)
			d->runs.Apply((int32)from, (int32)to, &runs->runs[i].font, B_FONT_ALL,
			              &runs->runs[i].color);
	}
	Private::Changed(this, startOffset);
}

text_run_array* BTextView::RunArray(int32 startOffset, int32 endOffset, int32* size) const
{
	startOffset = std::max<int32>(0, std::min(startOffset, TextLength()));
	endOffset = std::max<int32>(startOffset, std::min(endOffset, TextLength()));
	return BPrivate::array_from_runs(fTextData->runs.Extract(startOffset, endOffset), size);
}

void* BTextView::FlattenRunArray(const text_run_array* runs, int32* size)
{
	return BPrivate::flatten_run_array(runs, size);
}

text_run_array* BTextView::UnflattenRunArray(const void* data, int32* size)
{
	if (data == NULL)
		return NULL;
	// The platform's call has no length: the header's count says it.
	uint32 count;
	memcpy(&count, (const uint8*)data + 8, 4);
	count = B_BENDIAN_TO_HOST_INT32(count);
	if (count > 1 << 20)
		return NULL;
	return BPrivate::unflatten_run_array(data, 12 + 148 * (size_t)count, size);
}

// #pragma mark - geometry

int32 BTextView::LineAt(int32 offset) const
{
	const std::vector<TextLine>& lines = fTextData->lines;
	offset = std::max<int32>(0, std::min(offset, TextLength()));
	size_t low = 0, high = lines.size();
	while (high - low > 1) {
		size_t middle = (low + high) / 2;
		if (lines[middle].offset <= offset)
			low = middle;
		else
			high = middle;
	}
	return (int32)low;
}

int32 BTextView::LineAt(BPoint point) const
{
	return LineAt(OffsetAt(point));
}

BPoint BTextView::PointAt(int32 offset, float* height) const
{
	const Data* d = fTextData;
	offset = char_start(d->text, offset);
	int32 index = LineAt(offset);
	const TextLine& line = d->lines[index];
	float x = 0;
	for (int32 i = line.offset; i < offset;) {
		x += Private::CharWidth(this, i, x);
		i += std::max<int32>(1, char_length(d->text, i));
	}
	if (height != NULL)
		*height = line.height;
	return BPoint(floorf(Private::LineLeft(this, line) + x), d->textRect.top + line.top);
}

int32 BTextView::OffsetAt(BPoint point) const
{
	const Data* d = fTextData;
	if (d->lines.empty())
		return 0;
	float y = point.y - d->textRect.top;
	if (y < 0)
		return 0;
	const TextLine& last = d->lines.back();
	if (y >= last.top + last.height)
		return TextLength();
	int32 index = 0;
	while (index + 1 < (int32)d->lines.size() && d->lines[index + 1].top <= y)
		index++;
	const TextLine& line = d->lines[index];
	int32 end = Private::LineEnd(this, index);
	// The caret stays before the line's break.
	if (end > line.offset && (d->text[end - 1] == '\n' ||
	                          (index + 1 < (int32)d->lines.size() && d->text[end - 1] == ' ')))
		end = previous_char(d->text, end);
	float x = point.x - Private::LineLeft(this, line);
	float at = 0;
	int32 i = line.offset;
	while (i < end) {
		float w = Private::CharWidth(this, i, at);
		if (x < at + w / 2)
			return i;
		at += w;
		i += std::max<int32>(1, char_length(d->text, i));
	}
	return end;
}

int32 BTextView::OffsetAt(int32 line) const
{
	const Data* d = fTextData;
	if (line < 0)
		return 0;
	if (line >= (int32)d->lines.size())
		return TextLength();
	return d->lines[line].offset;
}

void BTextView::FindWord(int32 offset, int32* fromOffset, int32* toOffset)
{
	const std::string& text = fTextData->text;
	int32 length = (int32)text.size();
	offset = std::max<int32>(0, std::min(offset, length));
	if (length == 0) {
		if (fromOffset != NULL)
			*fromOffset = 0;
		if (toOffset != NULL)
			*toOffset = 0;
		return;
	}
	int32 probe = offset == length ? previous_char(text, offset) : offset;
	int kind = char_class((uint8)text[probe]);
	int32 from = probe;
	while (from > 0) {
		int32 before = previous_char(text, from);
		if (char_class((uint8)text[before]) != kind || text[before] == '\n')
			break;
		from = before;
	}
	int32 to = probe;
	while (to < length && char_class((uint8)text[to]) == kind &&
	       (to == probe || text[to] != '\n')) {
		if (text[to] == '\n') {
			to++;
			break;
		}
		to += char_length(text, to);
	}
	if (fromOffset != NULL)
		*fromOffset = from;
	if (toOffset != NULL)
		*toOffset = to;
}

bool BTextView::CanEndLine(int32 offset)
{
	if (offset < 0 || offset >= TextLength())
		return true;
	char c = fTextData->text[offset];
	return c == ' ' || c == '\t' || c == '\n';
}

float BTextView::LineWidth(int32 lineIndex) const
{
	if (lineIndex < 0 || lineIndex >= CountLines())
		return 0;
	return fTextData->lines[lineIndex].width;
}

float BTextView::LineHeight(int32 lineIndex) const
{
	if (lineIndex < 0 || lineIndex >= CountLines())
		return 0;
	return fTextData->lines[lineIndex].height;
}

float BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	const std::vector<TextLine>& lines = fTextData->lines;
	startLine = std::max<int32>(0, startLine);
	endLine = std::min<int32>(endLine, (int32)lines.size() - 1);
	float height = 0;
	for (int32 i = startLine; i <= endLine; i++)
		height += lines[i].height;
	return height;
}

void BTextView::GetTextRegion(int32 startOffset, int32 endOffset, BRegion* region) const
{
	const Data* d = fTextData;
	if (region == NULL)
		return;
	region->MakeEmpty();
	startOffset = std::max<int32>(0, std::min(startOffset, TextLength()));
	endOffset = std::max<int32>(0, std::min(endOffset, TextLength()));
	if (startOffset >= endOffset)
		return;
	float startHeight, endHeight;
	BPoint start = PointAt(startOffset, &startHeight);
	BPoint end = PointAt(endOffset, &endHeight);
	int32 startLine = LineAt(startOffset);
	int32 endLine = LineAt(endOffset);
	if (startLine == endLine) {
		region->Include(BRect(start.x, start.y, end.x - 1, start.y + startHeight - 1));
		return;
	}
	// The first line to the right edge, whole lines between, the last from
	// the left edge.
	float left = d->textRect.left, right = d->textRect.right;
	region->Include(BRect(start.x, start.y, std::max(right, start.x), start.y + startHeight - 1));
	float middleTop = start.y + startHeight;
	float middleBottom = end.y - 1;
	if (middleBottom >= middleTop)
		region->Include(BRect(left, middleTop, right, middleBottom));
	if (end.x > left)
		region->Include(BRect(left, end.y, end.x - 1, end.y + endHeight - 1));
}

void BTextView::ScrollToOffset(int32 offset)
{
	Data* d = fTextData;
	if (Window() == NULL)
		return;
	BRect bounds = Bounds();
	float height = 0;
	BPoint at = PointAt(offset, &height);
	float dx = 0, dy = 0;
	// The first line comes into view with the margin above it.
	if (at.y < bounds.top)
		dy = (LineAt(offset) == 0 ? std::min(0.0f, at.y) : at.y) - bounds.top;
	else if (at.y + height - 1 > bounds.bottom)
		dy = at.y + height - 1 - bounds.bottom;
	if (!d->wrap || d->resizable) {
		if (at.x < bounds.left)
			dx = at.x - bounds.left;
		else if (at.x > bounds.right)
			dx = at.x - bounds.right + bounds.Width() / 2;
		if (bounds.left + dx < 0)
			dx = -bounds.left;
	}
	if (dx != 0 || dy != 0)
		ScrollBy(dx, dy);
}

void BTextView::ScrollToSelection()
{
	Data* d = fTextData;
	ScrollToOffset(d->selStart == d->anchor ? d->selEnd : d->selStart);
}

void BTextView::Highlight(int32 startOffset, int32 endOffset)
{
	BRegion region;
	GetTextRegion(startOffset, endOffset, &region);
	for (int32 i = 0; i < region.CountRects(); i++)
		InvertRect(region.RectAt(i));
}

void BTextView::SetTextRect(BRect rect)
{
	fTextData->textRect = rect;
	Private::Changed(this, 0);
	Invalidate();
}

BRect BTextView::TextRect() const
{
	return fTextData->textRect;
}

// #pragma mark - settings

void BTextView::SetStylable(bool stylable)
{
	fTextData->stylable = stylable;
}

bool BTextView::IsStylable() const
{
	return fTextData->stylable;
}

void BTextView::SetTabWidth(float width)
{
	if (width <= 0)
		return;
	fTextData->tabWidth = width;
	Private::Changed(this, 0);
}

float BTextView::TabWidth() const
{
	return fTextData->tabWidth;
}

void BTextView::MakeSelectable(bool selectable)
{
	Data* d = fTextData;
	if (selectable == d->selectable)
		return;
	d->selectable = selectable;
	if (!selectable) {
		d->selEnd = d->selStart;
		d->anchor = d->selStart;
	}
	Invalidate();
}

bool BTextView::IsSelectable() const
{
	return fTextData->selectable;
}

void BTextView::MakeEditable(bool editable)
{
	Data* d = fTextData;
	d->editable = editable;
	if (!editable)
		d->caretOn = false;
	Invalidate();
}

bool BTextView::IsEditable() const
{
	return fTextData->editable;
}

void BTextView::SetWordWrap(bool wrap)
{
	fTextData->wrap = wrap;
	Private::Changed(this, 0);
	Invalidate();
}

bool BTextView::DoesWordWrap() const
{
	return fTextData->wrap;
}

void BTextView::SetMaxBytes(int32 max)
{
	Data* d = fTextData;
	d->maxBytes = std::max<int32>(0, max);
	if (TextLength() > d->maxBytes) {
		// What is past the limit goes, cut at a whole character.
		int32 keep = char_start(d->text, d->maxBytes);
		Delete(keep, TextLength());
	}
}

int32 BTextView::MaxBytes() const
{
	return fTextData->maxBytes;
}

void BTextView::DisallowChar(uint32 character)
{
	fTextData->disallowed.insert(character);
}

void BTextView::AllowChar(uint32 character)
{
	fTextData->disallowed.erase(character);
}

void BTextView::SetAlignment(alignment flag)
{
	if (flag < B_ALIGN_LEFT || flag > B_ALIGN_CENTER)
		return;
	fTextData->align = flag;
	Invalidate();
}

alignment BTextView::Alignment() const
{
	return fTextData->align;
}

void BTextView::SetAutoindent(bool state)
{
	fTextData->autoindent = state;
}

bool BTextView::DoesAutoindent() const
{
	return fTextData->autoindent;
}

void BTextView::SetColorSpace(color_space colors)
{
	fTextData->colorSpace = colors;
}

color_space BTextView::ColorSpace() const
{
	return fTextData->colorSpace;
}

void BTextView::MakeResizable(bool resize, BView* resizeView)
{
	Data* d = fTextData;
	d->resizable = resize;
	d->resizeView = resize ? resizeView : NULL;
	if (resize)
		d->wrap = false;
	Private::Changed(this, 0);
}

bool BTextView::IsResizable() const
{
	return fTextData->resizable;
}

void BTextView::SetDoesUndo(bool undo)
{
	fTextData->doesUndo = undo;
	if (!undo)
		Private::ResetUndo(this);
}

bool BTextView::DoesUndo() const
{
	return fTextData->doesUndo;
}

void BTextView::HideTyping(bool enabled)
{
	fTextData->hideTyping = enabled;
	Private::Changed(this, 0);
	Invalidate();
}

bool BTextView::IsTypingHidden() const
{
	return fTextData->hideTyping;
}

void BTextView::ResizeToPreferred()
{
	BView::ResizeToPreferred();
}

void BTextView::GetPreferredSize(float* width, float* height)
{
	// What the view is: its text fits whatever it is given.
	BRect bounds = Bounds();
	if (width != NULL)
		*width = bounds.Width();
	if (height != NULL)
		*height = bounds.Height();
}

// #pragma mark - undo

void BTextView::Undo(BClipboard* clipboard)
{
	(void)clipboard;
	Data* d = fTextData;
	UndoRecord record = d->undo;
	if (record.state == B_UNDO_UNAVAILABLE || !d->editable)
		return;
	int32 end = record.offset + (int32)record.inserted.size();
	if (end > TextLength())
		return;
	if (!record.inserted.empty())
		DeleteText(record.offset, end);
	if (!record.removed.empty()) {
		text_run_array* runs = BPrivate::array_from_runs(record.removedRuns, NULL);
		InsertText(record.removed.c_str(), (int32)record.removed.size(), record.offset,
		           record.removedRuns.empty() ? NULL : runs);
		free(runs);
	}
	// The next undo does it again.
	std::swap(record.removed, record.inserted);
	std::swap(record.removedRuns, record.insertedRuns);
	record.redo = !record.redo;
	d->undo = record;
	int32 selectEnd = record.offset + (int32)record.inserted.size();
	d->selStart = d->selEnd = -1;
	d->typing = false;
	d->anchor = record.offset;
	Private::Changed(this, record.offset);
	Select(record.offset, selectEnd);
	d->typing = false;
	ScrollToSelection();
}

undo_state BTextView::UndoState(bool* isRedo) const
{
	if (isRedo != NULL)
		*isRedo = fTextData->undo.redo;
	return fTextData->undo.state;
}

// #pragma mark - the editing hooks

void BTextView::InsertText(const char* text, int32 length, int32 offset, const text_run_array* runs)
{
	Data* d = fTextData;
	if (text == NULL || length <= 0)
		return;
	offset = std::max<int32>(0, std::min(offset, TextLength()));
	// No more than MaxBytes(), cut at a whole character.
	int32 room = d->maxBytes - TextLength();
	if (room <= 0)
		return;
	std::string added(text, (size_t)std::min(length, room));
	if ((int32)added.size() < length) {
		int32 cut = (int32)added.size();
		while (cut > 0 && ((uint8)text[cut] & 0xc0) == 0x80)
			cut--;
		added.resize((size_t)cut);
	}
	if (added.empty())
		return;
	d->text.insert((size_t)offset, added);
	std::vector<StyleRun> styles;
	if (d->stylable)
		styles = BPrivate::runs_from_array(runs);
	StyleRun style = d->inputStyle;
	if (!d->stylable)
		style = d->runs.Runs().front();
	d->runs.Inserted(offset, (int32)added.size(), styles, style);
}

void BTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	Data* d = fTextData;
	fromOffset = std::max<int32>(0, std::min(fromOffset, TextLength()));
	toOffset = std::max<int32>(fromOffset, std::min(toOffset, TextLength()));
	if (fromOffset == toOffset)
		return;
	d->text.erase((size_t)fromOffset, (size_t)(toOffset - fromOffset));
	d->runs.Deleted(fromOffset, toOffset);
}

void BTextView::GetDragParameters(BMessage* drag, BBitmap** bitmap, BPoint* point,
                                  BHandler** handler)
{
	Data* d = fTextData;
	if (bitmap != NULL)
		*bitmap = NULL;
	if (point != NULL)
		*point = B_ORIGIN;
	if (handler != NULL)
		*handler = this;
	if (drag == NULL || d->selStart == d->selEnd)
		return;
	drag->AddData(kPlainType, B_MIME_TYPE, d->text.data() + d->selStart, d->selEnd - d->selStart);
	int32 size = 0;
	text_run_array* runs = RunArray(d->selStart, d->selEnd);
	void* flat = FlattenRunArray(runs, &size);
	free(runs);
	if (flat != NULL)
		drag->AddData(kRunsType, B_MIME_TYPE, flat, size);
	free(flat);
}
