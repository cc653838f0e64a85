#include <ColorControl.h>

#include <GraphicsDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include "interface/private/ColorControlDepth.h"
#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int32> sDepth(32);

enum { kGrey, kRed, kGreen, kBlue, kRamps };

int32 pack(rgb_color c)
{
	return (int32)((uint32(c.red) << 24) | (uint32(c.green) << 16) | (uint32(c.blue) << 8));
}

rgb_color unpack(int32 value)
{
	uint32 v = (uint32)value;
	rgb_color c = {uint8(v >> 24), uint8(v >> 16), uint8(v >> 8), 255};
	return c;
}

// The system colour nearest to c.
uint8 index_for(rgb_color c)
{
	const color_map* map = system_colors();
	return map->index_map[((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3)];
}

color_control_layout valid_layout(color_control_layout layout)
{
	switch (layout) {
	case B_CELLS_4x64:
	case B_CELLS_8x32:
	case B_CELLS_16x16:
	case B_CELLS_32x8:
	case B_CELLS_64x4:
		return layout;
	}
	return B_CELLS_32x8;
}

float valid_cell_size(float size)
{
	if (!(size >= 1))
		return 1;
	return fminf(floorf(size), 64);
}

// The 32-bit form's text fields for red, green and blue, beside the ramps;
// each sends kFieldChanged to the control when Enter is pressed in it or it
// is left changed.
const uint32 kFieldChanged = '_ccf';
const char* const kFieldNames[3] = {"_red", "_green", "_blue"};
const char* const kFieldLabels[3] = {"Red:", "Green:", "Blue:"};
const float kFieldGap = 8;

float field_divider(const BView* view)
{
	float widest = 0;
	for (const char* label : kFieldLabels)
		widest = fmaxf(widest, view->StringWidth(label));
	return ceilf(widest) + 4;
}

// A field's size: the widest label, and room for three digits.
void field_size(const BView* view, float* width, float* height)
{
	font_height fh;
	view->GetFontHeight(&fh);
	*width = field_divider(view) + ceilf(view->StringWidth("0000")) + 8;
	*height = ceilf(fh.ascent + fh.descent + fh.leading) + 8;
}

BTextControl* field_of(const BView* control, int32 which)
{
	return dynamic_cast<BTextControl*>(control->FindView(kFieldNames[which]));
}

void show_in_fields(const BView* control, rgb_color c)
{
	uint8 levels[3] = {c.red, c.green, c.blue};
	for (int32 i = 0; i < 3; i++) {
		BTextControl* field = field_of(control, i);
		if (field == NULL)
			continue;
		char text[8];
		snprintf(text, sizeof(text), "%d", levels[i]);
		if (strcmp(field->Text(), text) != 0)
			field->SetText(text);
	}
}

} // namespace

namespace BPrivate {

void set_color_control_depth(int32 bits)
{
	sDepth.store(bits);
}

int32 color_control_depth()
{
	return sDepth.load();
}

} // namespace BPrivate

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredColorControl =
    BPrivate::register_archivable_class("BColorControl", BColorControl::Instantiate);

} // namespace

BColorControl::BColorControl(BPoint start, color_control_layout layout, float cellSize,
                             const char* name, BMessage* message, bool /*useOffscreen*/)
    : BControl(BRect(start, start), name, NULL, message, B_FOLLOW_LEFT | B_FOLLOW_TOP,
               B_WILL_DRAW | B_NAVIGABLE),
      fLayout(valid_layout(layout)), fCellSize(valid_cell_size(cellSize)),
      fEightBit(BPrivate::color_control_depth() <= 8), fRamp(-1), fValueAtPress(0)
{
	ResizeToPreferred();
}

BColorControl::BColorControl(BMessage* archive)
    : BControl(archive), fLayout(B_CELLS_32x8), fCellSize(10),
      fEightBit(BPrivate::color_control_depth() <= 8), fRamp(-1), fValueAtPress(0)
{
	if (archive != NULL) {
		int32 layout;
		if (archive->FindInt32("_layout", &layout) == B_OK && layout >= B_CELLS_4x64 &&
		    layout <= B_CELLS_64x4)
			fLayout = valid_layout((color_control_layout)layout);
		float size;
		if (archive->FindFloat("_csize", &size) == B_OK)
			fCellSize = valid_cell_size(size);
		// The form the control had, whatever this screen's depth.
		bool eightBit;
		if (archive->FindBool("_use_8bit", &eightBit) == B_OK)
			fEightBit = eightBit;
	}
	SetValue(Value());
	ResizeToPreferred();
}

BArchivable* BColorControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BColorControl"))
		return NULL;
	return new BColorControl(archive);
}

status_t BColorControl::Archive(BMessage* archive, bool /*deep*/) const
{
	// The control's parts are its own: made again by the archive
	// constructor, not archived as children.
	status_t status = BControl::Archive(archive, false);
	if (status == B_OK)
		status = archive->AddInt32("_layout", (int32)fLayout);
	if (status == B_OK)
		status = archive->AddFloat("_csize", fCellSize);
	if (status == B_OK)
		status = archive->AddBool("_use_8bit", fEightBit);
	return status;
}

BColorControl::~BColorControl() {}

void BColorControl::SetValue(int32 colorValue)
{
	// The alpha byte is not part of the value.
	colorValue &= (int32)0xffffff00;
	if (fEightBit) {
		const color_map* map = system_colors();
		rgb_color c = map->color_list[index_for(unpack(colorValue))];
		c.alpha = 255;
		colorValue = pack(c);
	}
	BControl::SetValue(colorValue);
	show_in_fields(this, unpack(colorValue));
}

void BColorControl::SetValue(rgb_color color)
{
	SetValue(pack(color));
}

rgb_color BColorControl::ValueAsColor()
{
	return unpack(Value());
}

void BColorControl::SetEnabled(bool state)
{
	BControl::SetEnabled(state);
	for (int32 i = 0; i < 3; i++) {
		if (BTextControl* field = field_of(this, i))
			field->SetEnabled(state);
	}
}

void BColorControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (fEightBit)
		return;
	// The fields are made once, or found again when an archive brought
	// them back.
	float width, height;
	field_size(this, &width, &height);
	float left = _Inner().right + 1 + kFieldGap;
	for (int32 i = 0; i < 3; i++) {
		BTextControl* field = field_of(this, i);
		if (field == NULL) {
			BRect frame(left, i * height, left + width - 1, (i + 1) * height - 1);
			field = new BTextControl(frame, kFieldNames[i], kFieldLabels[i], "",
			                         new BMessage(kFieldChanged));
			field->SetDivider(field_divider(this));
			BTextView* text = field->TextView();
			text->SetMaxBytes(3);
			for (uint32 c = 1; c < 256; c++) {
				if (c < '0' || c > '9')
					text->DisallowChar(c);
			}
			AddChild(field);
		}
		field->SetTarget(this);
		field->SetEnabled(IsEnabled());
	}
	show_in_fields(this, ValueAsColor());
}

void BColorControl::MessageReceived(BMessage* message)
{
	if (message->what == kFieldChanged) {
		// A typed level, kept within 0 to 255, changes that component.
		uint8 levels[3];
		rgb_color c = ValueAsColor();
		levels[0] = c.red;
		levels[1] = c.green;
		levels[2] = c.blue;
		for (int32 i = 0; i < 3; i++) {
			BTextControl* field = field_of(this, i);
			if (field != NULL && field->Text()[0] != '\0')
				levels[i] = (uint8)std::min(255, std::max(0, atoi(field->Text())));
		}
		int32 before = Value();
		SetValue(rgb_color{levels[0], levels[1], levels[2], 255});
		show_in_fields(this, ValueAsColor());
		if (Value() != before)
			Invoke();
		return;
	}
	BControl::MessageReceived(message);
}

int32 BColorControl::_Columns() const
{
	return (int32)fLayout;
}

int32 BColorControl::_Rows() const
{
	return 256 / (int32)fLayout;
}

// The cells or the ramps, inside a one-pixel bevel.
BRect BColorControl::_Inner() const
{
	BRect bounds = Bounds();
	return BRect(bounds.left + 1, bounds.top + 1, bounds.left + _Columns() * fCellSize,
	             bounds.top + _Rows() * fCellSize);
}

void BColorControl::Draw(BRect)
{
	BRect inner = _Inner();
	BRect rim = inner.InsetByCopy(-1, -1);
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};
	BeginLineArray(4);
	AddLine(rim.LeftBottom(), rim.LeftTop(), tint_color(base, B_DARKEN_2_TINT));
	AddLine(rim.LeftTop(), rim.RightTop(), tint_color(base, B_DARKEN_2_TINT));
	AddLine(rim.RightTop() + BPoint(0, 1), rim.RightBottom(), white);
	AddLine(rim.RightBottom(), rim.LeftBottom() + BPoint(1, 0), white);
	EndLineArray();
	if (fEightBit)
		_DrawCells(inner);
	else
		_DrawRamps(inner);
}

void BColorControl::_DrawCells(BRect inner)
{
	const color_map* map = system_colors();
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	int32 columns = _Columns();
	for (int32 i = 0; i < 256; i++) {
		float x = inner.left + (i % columns) * fCellSize;
		float y = inner.top + (i / columns) * fCellSize;
		rgb_color c = map->color_list[i];
		c.alpha = 255;
		// Disabled, every colour goes halfway to the panel.
		if (!enabled)
			c = {uint8((c.red + base.red) / 2), uint8((c.green + base.green) / 2),
			     uint8((c.blue + base.blue) / 2), 255};
		SetHighColor(c);
		FillRect(BRect(x, y, x + fCellSize - 1, y + fCellSize - 1));
	}
	// The chosen colour's cell: black outside, white inside.
	int32 selected = index_for(ValueAsColor());
	float x = inner.left + (selected % columns) * fCellSize;
	float y = inner.top + (selected / columns) * fCellSize;
	BRect cell(x, y, x + fCellSize - 1, y + fCellSize - 1);
	SetHighColor(0, 0, 0);
	StrokeRect(cell);
	if (fCellSize > 2) {
		SetHighColor(255, 255, 255);
		StrokeRect(cell.InsetByCopy(1, 1));
	}
	if (IsFocus() && enabled) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(cell.InsetByCopy(-1, -1));
	}
}

void BColorControl::_DrawRamps(BRect inner)
{
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	rgb_color value = ValueAsColor();
	float width = inner.Width() + 1;
	float height = floorf((inner.Height() + 1) / kRamps);
	uint8 levels[kRamps] = {0, value.red, value.green, value.blue};
	for (int32 ramp = 0; ramp < kRamps; ramp++) {
		float top = inner.top + ramp * height;
		float bottom = ramp == kRamps - 1 ? inner.bottom : top + height - 1;
		BeginLineArray((int32)width);
		for (int32 i = 0; i < (int32)width; i++) {
			uint8 level = width > 1 ? uint8(floorf(i * 255.0f / (width - 1) + 0.5f)) : 255;
			rgb_color c = {level, level, level, 255};
			if (ramp == kRed)
				c = {level, 0, 0, 255};
			else if (ramp == kGreen)
				c = {0, level, 0, 255};
			else if (ramp == kBlue)
				c = {0, 0, level, 255};
			if (!enabled)
				c = {uint8((c.red + base.red) / 2), uint8((c.green + base.green) / 2),
				     uint8((c.blue + base.blue) / 2), 255};
			AddLine(BPoint(inner.left + i, top), BPoint(inner.left + i, bottom), c);
		}
		EndLineArray();
		if (ramp == kGrey)
			continue;
		// Where the component stands: a white line with black beside it.
		float x = inner.left + floorf(levels[ramp] * (width - 1) / 255.0f + 0.5f);
		SetHighColor(255, 255, 255);
		StrokeLine(BPoint(x, top), BPoint(x, bottom));
		SetHighColor(0, 0, 0);
		if (x > inner.left)
			StrokeLine(BPoint(x - 1, top), BPoint(x - 1, bottom));
		if (x < inner.right)
			StrokeLine(BPoint(x + 1, top), BPoint(x + 1, bottom));
	}
	if (IsFocus() && enabled) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(inner.InsetByCopy(-1, -1));
	}
}

// Sets the value from a point of the cells or of the ramp the press began
// in; false when the point is in neither.
bool BColorControl::_TakeValueAt(BPoint where)
{
	BRect inner = _Inner();
	if (fEightBit) {
		if (!inner.Contains(where))
			return false;
		int32 column = (int32)((where.x - inner.left) / fCellSize);
		int32 row = (int32)((where.y - inner.top) / fCellSize);
		column = column < 0 ? 0 : column >= _Columns() ? _Columns() - 1 : column;
		row = row < 0 ? 0 : row >= _Rows() ? _Rows() - 1 : row;
		rgb_color c = system_colors()->color_list[row * _Columns() + column];
		c.alpha = 255;
		SetValue(c);
		return true;
	}
	float width = inner.Width() + 1;
	float height = floorf((inner.Height() + 1) / kRamps);
	if (fRamp < 0) {
		if (!inner.Contains(where) || height < 1)
			return false;
		fRamp = (int32)((where.y - inner.top) / height);
		if (fRamp >= kRamps)
			fRamp = kRamps - 1;
	}
	float position = width > 1 ? (where.x - inner.left) / (width - 1) : 1;
	position = position < 0 ? 0 : position > 1 ? 1 : position;
	uint8 level = uint8(floorf(position * 255 + 0.5f));
	rgb_color c = ValueAsColor();
	if (fRamp == kGrey)
		c.red = c.green = c.blue = level;
	else if (fRamp == kRed)
		c.red = level;
	else if (fRamp == kGreen)
		c.green = level;
	else
		c.blue = level;
	SetValue(c);
	return true;
}

void BColorControl::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	fValueAtPress = Value();
	fRamp = -1;
	if (!_TakeValueAt(where))
		return;
	SetTracking(true);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BColorControl::KeyDown(const char* bytes, int32 numBytes)
{
	// The arrows move through the grid of colours.
	if (numBytes != 1 || !fEightBit || !IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	int32 index = index_for(ValueAsColor());
	int32 columns = _Columns();
	int32 next = index;
	switch (bytes[0]) {
	case B_LEFT_ARROW:
		next = index % columns > 0 ? index - 1 : index;
		break;
	case B_RIGHT_ARROW:
		next = index % columns < columns - 1 ? index + 1 : index;
		break;
	case B_UP_ARROW:
		next = index >= columns ? index - columns : index;
		break;
	case B_DOWN_ARROW:
		next = index + columns < 256 ? index + columns : index;
		break;
	default:
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	if (next == index)
		return;
	rgb_color c = system_colors()->color_list[next];
	c.alpha = 255;
	SetValue(c);
	Invoke();
}

void BColorControl::SetCellSize(float size)
{
	fCellSize = valid_cell_size(size);
	ResizeToPreferred();
	Invalidate();
}

float BColorControl::CellSize() const
{
	return fCellSize;
}

void BColorControl::SetLayout(color_control_layout layout)
{
	fLayout = valid_layout(layout);
	ResizeToPreferred();
	Invalidate();
}

color_control_layout BColorControl::Layout() const
{
	return fLayout;
}

void BColorControl::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BColorControl::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	_TakeValueAt(where);
	SetTracking(false);
	fRamp = -1;
	if (Value() != fValueAtPress)
		Invoke();
}

void BColorControl::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, code, dragMessage);
		return;
	}
	if (fEightBit) {
		// Dragged out of the grid, the last colour stays.
		BRect inner = _Inner();
		where.x = fmaxf(inner.left, fminf(where.x, inner.right));
		where.y = fmaxf(inner.top, fminf(where.y, inner.bottom));
	}
	_TakeValueAt(where);
}

void BColorControl::DetachedFromWindow()
{
	SetTracking(false);
	fRamp = -1;
	BControl::DetachedFromWindow();
}

void BColorControl::GetPreferredSize(float* width, float* height)
{
	float cellsWidth = _Columns() * fCellSize + 1;
	float cellsHeight = _Rows() * fCellSize + 1;
	float fieldWidth = 0, fieldHeight = 0;
	// Deeper screens have the fields beside the ramps.
	if (!fEightBit)
		field_size(this, &fieldWidth, &fieldHeight);
	if (width != NULL)
		*width = fEightBit ? cellsWidth : cellsWidth + kFieldGap + fieldWidth;
	if (height != NULL)
		*height = fmaxf(cellsHeight, 3 * fieldHeight - 1);
}

void BColorControl::ResizeToPreferred()
{
	BControl::ResizeToPreferred();
}

status_t BColorControl::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

void BColorControl::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BColorControl::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
	Invalidate();
}

BHandler* BColorControl::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                          int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BColorControl::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BColorControl::MakeFocus(bool focused)
{
	BControl::MakeFocus(focused);
}

void BColorControl::AllAttached()
{
	BControl::AllAttached();
}

void BColorControl::AllDetached()
{
	BControl::AllDetached();
}
