#include <Slider.h>

#include <Message.h>
#include <Window.h>

#include "interface/private/SliderTrack.h"
#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The room a row of hash marks takes beside the bar, and a mark's length.
const float kHashRoom = 6;
const float kHashLength = 5;
const float kDefaultThickness = 6;

} // namespace

struct BSlider::Data {
	int32 min = 0;
	int32 max = 100;
	thumb_style style = B_BLOCK_THUMB;
	orientation posture = B_HORIZONTAL;
	std::string minLabel;
	std::string maxLabel;
	bool hasMinLabel = false;
	bool hasMaxLabel = false;
	BMessage* modification = NULL;
	int32 snooze = 20000;
	int32 keyIncrement = 1;
	int32 hashCount = 0;
	hash_mark_location hashes = B_HASH_MARKS_NONE;
	rgb_color barColor = {0, 0, 0, 255};
	bool useFill = false;
	rgb_color fillColor = {0, 0, 0, 255};
	float thickness = kDefaultThickness;
	// While dragging: where on the thumb the press was, along the bar.
	float grab = 0;
	int32 valueAtPress = 0;
};

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredSlider = BPrivate::register_archivable_class("BSlider", BSlider::Instantiate);

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode,
                 uint32 flags)
    : BSlider(frame, name, label, message, minValue, maxValue, B_HORIZONTAL, thumbType,
              resizingMode, flags)
{
}

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, orientation posture, thumb_style thumbType,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fData(new Data)
{
	// Limits given the wrong way round describe the same range.
	fData->min = minValue < maxValue ? minValue : maxValue;
	fData->max = minValue < maxValue ? maxValue : minValue;
	fData->style = thumbType;
	fData->posture = posture;
	fData->barColor = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT);
	SetValueNoUpdate(fData->min);
}

BSlider::BSlider(BMessage* archive) : BControl(archive), fData(new Data)
{
	fData->barColor = tint_color(ui_color(B_PANEL_BACKGROUND_COLOR), B_DARKEN_4_TINT);
	if (archive == NULL)
		return;
	int32 number;
	int32 other;
	if (archive->FindInt32("_min", &number) == B_OK && archive->FindInt32("_max", &other) == B_OK) {
		fData->min = number < other ? number : other;
		fData->max = number < other ? other : number;
	}
	const char* minLabel = NULL;
	const char* maxLabel = NULL;
	archive->FindString("_minlbl", &minLabel);
	archive->FindString("_maxlbl", &maxLabel);
	SetLimitLabels(minLabel, maxLabel);
	BMessage* modification = new BMessage;
	if (archive->FindMessage("_mod_msg", modification) == B_OK)
		SetModificationMessage(modification);
	else
		delete modification;
	if (archive->FindInt32("_sdelay", &number) == B_OK)
		SetSnoozeAmount(number);
	if (archive->FindInt32("_kinc", &number) == B_OK)
		SetKeyIncrementValue(number);
	if (archive->FindInt32("_hcount", &number) == B_OK)
		SetHashMarkCount(number);
	if (archive->FindInt32("_hloc", &number) == B_OK && number >= B_HASH_MARKS_NONE &&
	    number <= B_HASH_MARKS_BOTH)
		fData->hashes = (hash_mark_location)number;
	if (archive->FindInt32("_sstyle", &number) == B_OK &&
	    (number == B_BLOCK_THUMB || number == B_TRIANGLE_THUMB))
		fData->style = (thumb_style)number;
	if (archive->FindInt32("_orient", &number) == B_OK &&
	    (number == B_HORIZONTAL || number == B_VERTICAL))
		fData->posture = (orientation)number;
	const void* data;
	ssize_t size;
	if (archive->FindData("_bcolor", B_RGB_COLOR_TYPE, &data, &size) == B_OK &&
	    size == sizeof(rgb_color))
		memcpy(&fData->barColor, data, sizeof(rgb_color));
	if (archive->FindData("_fcolor", B_RGB_COLOR_TYPE, &data, &size) == B_OK &&
	    size == sizeof(rgb_color)) {
		fData->useFill = true;
		memcpy(&fData->fillColor, data, sizeof(rgb_color));
	}
	float thickness;
	if (archive->FindFloat("_bthick", &thickness) == B_OK)
		SetBarThickness(thickness);
	// The archived value was taken before the limits were known.
	SetValueNoUpdate(Value() < fData->min   ? fData->min
	                 : Value() > fData->max ? fData->max
	                                        : Value());
}

BArchivable* BSlider::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BSlider"))
		return NULL;
	return new BSlider(archive);
}

status_t BSlider::Archive(BMessage* archive, bool deep) const
{
	status_t status = BControl::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("_min", fData->min);
	if (status == B_OK)
		status = archive->AddInt32("_max", fData->max);
	if (status == B_OK && fData->hasMinLabel)
		status = archive->AddString("_minlbl", fData->minLabel.c_str());
	if (status == B_OK && fData->hasMaxLabel)
		status = archive->AddString("_maxlbl", fData->maxLabel.c_str());
	if (status == B_OK && fData->modification != NULL)
		status = archive->AddMessage("_mod_msg", fData->modification);
	if (status == B_OK)
		status = archive->AddInt32("_sdelay", fData->snooze);
	if (status == B_OK)
		status = archive->AddInt32("_kinc", fData->keyIncrement);
	if (status == B_OK)
		status = archive->AddInt32("_hcount", fData->hashCount);
	if (status == B_OK)
		status = archive->AddInt32("_hloc", (int32)fData->hashes);
	if (status == B_OK)
		status = archive->AddInt32("_sstyle", (int32)fData->style);
	if (status == B_OK)
		status = archive->AddInt32("_orient", (int32)fData->posture);
	if (status == B_OK)
		status = archive->AddData("_bcolor", B_RGB_COLOR_TYPE, &fData->barColor, sizeof(rgb_color));
	if (status == B_OK && fData->useFill)
		status =
		    archive->AddData("_fcolor", B_RGB_COLOR_TYPE, &fData->fillColor, sizeof(rgb_color));
	if (status == B_OK)
		status = archive->AddFloat("_bthick", fData->thickness);
	return status;
}

BSlider::~BSlider()
{
	delete fData->modification;
	delete fData;
}

void BSlider::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BSlider::AttachedToWindow()
{
	BControl::AttachedToWindow();
}

void BSlider::AllAttached()
{
	BControl::AllAttached();
}

void BSlider::AllDetached()
{
	BControl::AllDetached();
}

void BSlider::DetachedFromWindow()
{
	SetTracking(false);
	BControl::DetachedFromWindow();
}

void BSlider::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void BSlider::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BSlider::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
	Invalidate();
}

void BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || !IsEnabled()) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	int32 step = 0;
	switch (bytes[0]) {
	case B_LEFT_ARROW:
	case B_DOWN_ARROW:
		step = -fData->keyIncrement;
		break;
	case B_RIGHT_ARROW:
	case B_UP_ARROW:
		step = fData->keyIncrement;
		break;
	default:
		// Not BControl's: space does not toggle a slider.
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 before = Value();
	int64 wanted = int64(before) + step;
	SetValue((int32)(wanted < fData->min ? fData->min : wanted > fData->max ? fData->max : wanted));
	if (Value() != before)
		Invoke();
}

void BSlider::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	fData->valueAtPress = Value();
	// Grabbed by the thumb, it keeps its place under the pointer; a press on
	// the bar moves it there first.
	BRect thumb = ThumbFrame();
	bool horizontal = fData->posture == B_HORIZONTAL;
	float centre = horizontal ? (thumb.left + thumb.right) / 2 : (thumb.top + thumb.bottom) / 2;
	fData->grab = 0;
	if (thumb.Contains(where))
		fData->grab = (horizontal ? where.x : where.y) - centre;
	else
		_SetValueFromPoint(where, true);
	SetTracking(true);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BSlider::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	_SetValueFromPoint(where, true);
	SetTracking(false);
	if (Value() != fData->valueAtPress)
		Invoke();
}

void BSlider::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, code, dragMessage);
		return;
	}
	_SetValueFromPoint(where, true);
}

void BSlider::_SetValueFromPoint(BPoint where, bool notify)
{
	if (fData->posture == B_HORIZONTAL)
		where.x -= fData->grab;
	else
		where.y -= fData->grab;
	int32 before = Value();
	SetValue(ValueForPoint(where));
	// The modification message follows the thumb while it is dragged.
	if (notify && Value() != before && fData->modification != NULL)
		Invoke(fData->modification);
}

void BSlider::Pulse() {}

void BSlider::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

void BSlider::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	fData->hasMinLabel = minLabel != NULL;
	fData->hasMaxLabel = maxLabel != NULL;
	fData->minLabel = minLabel != NULL ? minLabel : "";
	fData->maxLabel = maxLabel != NULL ? maxLabel : "";
	Invalidate();
}

const char* BSlider::MinLimitLabel() const
{
	return fData->hasMinLabel ? fData->minLabel.c_str() : NULL;
}

const char* BSlider::MaxLimitLabel() const
{
	return fData->hasMaxLabel ? fData->maxLabel.c_str() : NULL;
}

void BSlider::SetValue(int32 value)
{
	if (value < fData->min)
		value = fData->min;
	if (value > fData->max)
		value = fData->max;
	BControl::SetValue(value);
}

int32 BSlider::ValueForPoint(BPoint point) const
{
	float position = BPrivate::track_position(BarFrame(), point, fData->posture);
	return BPrivate::value_at_position(position, fData->min, fData->max);
}

void BSlider::SetPosition(float position)
{
	if (!(position > 0))
		position = 0;
	if (position > 1)
		position = 1;
	double range = double(fData->max) - fData->min;
	SetValue((int32)(fData->min + floor(position * range + 0.5)));
}

float BSlider::Position() const
{
	double range = double(fData->max) - fData->min;
	return range > 0 ? float((double(Value()) - fData->min) / range) : 0;
}

void BSlider::SetEnabled(bool on)
{
	BControl::SetEnabled(on);
}

void BSlider::GetLimits(int32* minimum, int32* maximum)
{
	if (minimum != NULL)
		*minimum = fData->min;
	if (maximum != NULL)
		*maximum = fData->max;
}

// #pragma mark - geometry

float BSlider::_TextHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent + height.descent);
}

// The line of the label and of the update text at the top, when there is
// one.
float BSlider::_LabelArea() const
{
	char* text = UpdateText();
	bool any = (Label() != NULL && Label()[0] != '\0') || (text != NULL && text[0] != '\0');
	return any ? _TextHeight() + 4 : 0;
}

float BSlider::_ThumbHalf() const
{
	return fData->style == B_BLOCK_THUMB ? 8 : 6;
}

// How far the thumb reaches out of the bar, before it and after it.
static void thumb_reach(thumb_style style, float* before, float* after)
{
	*before = style == B_BLOCK_THUMB ? 4 : 0;
	*after = style == B_BLOCK_THUMB ? 4 : 5;
}

BRect BSlider::BarFrame() const
{
	BRect bounds = Bounds();
	float before, after;
	thumb_reach(fData->style, &before, &after);
	float half = _ThumbHalf();
	float hashBefore = (fData->hashes & B_HASH_MARKS_TOP) ? kHashRoom : 0;
	float thickness = fData->thickness;
	if (fData->posture == B_HORIZONTAL) {
		float top = bounds.top + _LabelArea() + hashBefore + before;
		return BRect(bounds.left + half, top, bounds.right - half, top + thickness - 1);
	}
	float limits = fData->hasMaxLabel ? _TextHeight() + 2 : 0;
	float bottomLimits = fData->hasMinLabel ? _TextHeight() + 2 : 0;
	float left = bounds.left + hashBefore + before;
	return BRect(left, bounds.top + _LabelArea() + limits + half, left + thickness - 1,
	             bounds.bottom - bottomLimits - half);
}

BRect BSlider::HashMarksFrame() const
{
	BRect bar = BarFrame();
	float before, after;
	thumb_reach(fData->style, &before, &after);
	if (fData->posture == B_HORIZONTAL)
		return BRect(bar.left, bar.top - before - kHashRoom, bar.right,
		             bar.bottom + after + kHashRoom);
	return BRect(bar.left - before - kHashRoom, bar.top, bar.right + after + kHashRoom, bar.bottom);
}

BRect BSlider::ThumbFrame() const
{
	BRect bar = BarFrame();
	float half = _ThumbHalf();
	float before, after;
	thumb_reach(fData->style, &before, &after);
	if (fData->posture == B_HORIZONTAL) {
		float x = bar.left + floorf(Position() * bar.Width() + 0.5f);
		if (fData->style == B_BLOCK_THUMB)
			return BRect(x - half, bar.top - before, x + half, bar.bottom + after);
		return BRect(x - half, bar.bottom - 1, x + half, bar.bottom + after + 1);
	}
	float y = bar.bottom - floorf(Position() * bar.Height() + 0.5f);
	if (fData->style == B_BLOCK_THUMB)
		return BRect(bar.left - before, y - half, bar.right + after, y + half);
	return BRect(bar.right - 1, y - half, bar.right + after + 1, y + half);
}

// #pragma mark - drawing

void BSlider::Draw(BRect)
{
	DrawSlider();
}

void BSlider::DrawSlider()
{
	DrawBar();
	DrawHashMarks();
	DrawThumb();
	if (IsFocus())
		DrawFocusMark();
	DrawText();
}

void BSlider::DrawBar()
{
	BView* view = OffscreenView();
	BRect bar = BarFrame();
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};
	bool enabled = IsEnabled();
	rgb_color color = enabled ? fData->barColor : tint_color(fData->barColor, B_LIGHTEN_1_TINT);
	view->SetHighColor(color);
	view->FillRect(bar);
	if (fData->useFill) {
		// The part of the bar from the minimum to the thumb.
		BRect filled = bar;
		BRect thumb = ThumbFrame();
		if (fData->posture == B_HORIZONTAL)
			filled.right = floorf((thumb.left + thumb.right) / 2);
		else
			filled.top = floorf((thumb.top + thumb.bottom) / 2);
		view->SetHighColor(enabled ? fData->fillColor
		                           : tint_color(fData->fillColor, B_LIGHTEN_1_TINT));
		if (filled.IsValid())
			view->FillRect(filled);
	}
	// Sunk into the panel, a pixel outside the bar.
	BRect rim = bar.InsetByCopy(-1, -1);
	view->BeginLineArray(4);
	view->AddLine(rim.LeftBottom(), rim.LeftTop(), tint_color(base, B_DARKEN_2_TINT));
	view->AddLine(rim.LeftTop(), rim.RightTop(), tint_color(base, B_DARKEN_2_TINT));
	view->AddLine(rim.RightTop() + BPoint(0, 1), rim.RightBottom(), white);
	view->AddLine(rim.RightBottom(), rim.LeftBottom() + BPoint(1, 0), white);
	view->EndLineArray();
}

void BSlider::DrawHashMarks()
{
	int32 count = fData->hashCount;
	if (fData->hashes == B_HASH_MARKS_NONE || count <= 0)
		return;
	BView* view = OffscreenView();
	BRect bar = BarFrame();
	BRect frame = HashMarksFrame();
	rgb_color base = ViewColor();
	rgb_color dark = tint_color(base, IsEnabled() ? B_DARKEN_2_TINT : B_DARKEN_1_TINT);
	rgb_color white = {255, 255, 255, 255};
	bool horizontal = fData->posture == B_HORIZONTAL;
	float length = horizontal ? bar.Width() : bar.Height();
	view->BeginLineArray(count * 4);
	for (int32 i = 0; i < count; i++) {
		float along = count == 1 ? floorf(length / 2) : floorf(length * i / (count - 1) + 0.5f);
		// Each mark is a dark line with a lit one after it.
		if (horizontal) {
			float x = bar.left + along;
			if (fData->hashes & B_HASH_MARKS_TOP) {
				view->AddLine(BPoint(x, frame.top), BPoint(x, frame.top + kHashLength - 1), dark);
				view->AddLine(BPoint(x + 1, frame.top), BPoint(x + 1, frame.top + kHashLength - 1),
				              white);
			}
			if (fData->hashes & B_HASH_MARKS_BOTTOM) {
				view->AddLine(BPoint(x, frame.bottom - kHashLength + 1), BPoint(x, frame.bottom),
				              dark);
				view->AddLine(BPoint(x + 1, frame.bottom - kHashLength + 1),
				              BPoint(x + 1, frame.bottom), white);
			}
		} else {
			float y = bar.bottom - along;
			if (fData->hashes & B_HASH_MARKS_LEFT) {
				view->AddLine(BPoint(frame.left, y), BPoint(frame.left + kHashLength - 1, y), dark);
				view->AddLine(BPoint(frame.left, y + 1),
				              BPoint(frame.left + kHashLength - 1, y + 1), white);
			}
			if (fData->hashes & B_HASH_MARKS_RIGHT) {
				view->AddLine(BPoint(frame.right - kHashLength + 1, y), BPoint(frame.right, y),
				              dark);
				view->AddLine(BPoint(frame.right - kHashLength + 1, y + 1),
				              BPoint(frame.right, y + 1), white);
			}
		}
	}
	view->EndLineArray();
}

void BSlider::DrawThumb()
{
	BView* view = OffscreenView();
	BRect thumb = ThumbFrame();
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};
	bool enabled = IsEnabled();
	rgb_color face = tint_color(base, B_LIGHTEN_1_TINT);
	rgb_color frame = tint_color(base, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);
	rgb_color shade = tint_color(base, B_DARKEN_2_TINT);
	if (fData->style == B_BLOCK_THUMB) {
		// A raised block with a groove across its middle.
		view->SetHighColor(frame);
		view->StrokeRect(thumb);
		BRect inner = thumb.InsetByCopy(1, 1);
		view->SetHighColor(enabled ? face : base);
		view->FillRect(inner);
		view->BeginLineArray(6);
		view->AddLine(inner.LeftBottom(), inner.LeftTop(), white);
		view->AddLine(inner.LeftTop(), inner.RightTop(), white);
		view->AddLine(inner.RightTop() + BPoint(0, 1), inner.RightBottom(), shade);
		view->AddLine(inner.RightBottom(), inner.LeftBottom() + BPoint(1, 0), shade);
		if (fData->posture == B_HORIZONTAL) {
			float x = floorf((thumb.left + thumb.right) / 2);
			view->AddLine(BPoint(x, inner.top + 2), BPoint(x, inner.bottom - 2), shade);
			view->AddLine(BPoint(x + 1, inner.top + 2), BPoint(x + 1, inner.bottom - 2), white);
		} else {
			float y = floorf((thumb.top + thumb.bottom) / 2);
			view->AddLine(BPoint(inner.left + 2, y), BPoint(inner.right - 2, y), shade);
			view->AddLine(BPoint(inner.left + 2, y + 1), BPoint(inner.right - 2, y + 1), white);
		}
		view->EndLineArray();
		return;
	}
	// A triangle pointing at the bar.
	BPoint tip, a, b;
	if (fData->posture == B_HORIZONTAL) {
		tip = BPoint(floorf((thumb.left + thumb.right) / 2), thumb.top);
		a = thumb.LeftBottom();
		b = thumb.RightBottom();
	} else {
		tip = BPoint(thumb.left, floorf((thumb.top + thumb.bottom) / 2));
		a = thumb.RightTop();
		b = thumb.RightBottom();
	}
	view->SetHighColor(enabled ? face : base);
	view->FillTriangle(tip, a, b);
	view->SetHighColor(frame);
	view->StrokeTriangle(tip, a, b);
}

void BSlider::DrawFocusMark()
{
	if (!IsEnabled())
		return;
	BView* view = OffscreenView();
	BRect thumb = ThumbFrame();
	view->SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	if (fData->style == B_BLOCK_THUMB)
		view->StrokeRect(thumb.InsetByCopy(2, 2));
	else if (fData->posture == B_HORIZONTAL)
		view->StrokeLine(BPoint(thumb.left, thumb.bottom + 1),
		                 BPoint(thumb.right, thumb.bottom + 1));
	else
		view->StrokeLine(BPoint(thumb.right + 1, thumb.top), BPoint(thumb.right + 1, thumb.bottom));
}

void BSlider::DrawText()
{
	BView* view = OffscreenView();
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float ascent = floorf(height.ascent + 0.5f);
	rgb_color base = ViewColor();
	rgb_color black = {0, 0, 0, 255};
	view->SetLowColor(base);
	view->SetHighColor(IsEnabled() ? black : tint_color(base, B_DISABLED_LABEL_TINT));
	float top = bounds.top + ascent;
	if (Label() != NULL && Label()[0] != '\0')
		view->DrawString(Label(), BPoint(bounds.left, top));
	char* text = UpdateText();
	if (text != NULL && text[0] != '\0') {
		float width = ceilf(StringWidth(text));
		view->DrawString(text, BPoint(bounds.right + 1 - width, top));
	}
	BRect bar = BarFrame();
	if (fData->posture == B_HORIZONTAL) {
		float after = fData->style == B_BLOCK_THUMB ? 4 : 5;
		float limits = bar.bottom + after + ((fData->hashes & B_HASH_MARKS_BOTTOM) ? kHashRoom : 0);
		float y = limits + 2 + ascent;
		if (fData->hasMinLabel)
			view->DrawString(fData->minLabel.c_str(), BPoint(bounds.left, y));
		if (fData->hasMaxLabel) {
			float width = ceilf(StringWidth(fData->maxLabel.c_str()));
			view->DrawString(fData->maxLabel.c_str(), BPoint(bounds.right + 1 - width, y));
		}
		return;
	}
	if (fData->hasMaxLabel)
		view->DrawString(fData->maxLabel.c_str(),
		                 BPoint(bounds.left, bounds.top + _LabelArea() + ascent));
	if (fData->hasMinLabel)
		view->DrawString(fData->minLabel.c_str(),
		                 BPoint(bounds.left, bounds.bottom - ceilf(height.descent)));
}

char* BSlider::UpdateText() const
{
	return NULL;
}

// #pragma mark - the rest

void BSlider::SetFlags(uint32 flags)
{
	BControl::SetFlags(flags);
}

void BSlider::SetResizingMode(uint32 mode)
{
	BControl::SetResizingMode(mode);
}

void BSlider::GetPreferredSize(float* width, float* height)
{
	float before, after;
	thumb_reach(fData->style, &before, &after);
	float hashes = ((fData->hashes & B_HASH_MARKS_TOP) ? kHashRoom : 0) +
	               ((fData->hashes & B_HASH_MARKS_BOTTOM) ? kHashRoom : 0);
	float across = before + fData->thickness + after + hashes;
	float labels = (fData->hasMinLabel || fData->hasMaxLabel) ? _TextHeight() + 2 : 0;
	float minLength = 2 * _ThumbHalf() + 2 * StringWidth(fData->minLabel.c_str()) +
	                  StringWidth(fData->maxLabel.c_str());
	float labelWidth = Label() != NULL ? StringWidth(Label()) : 0;
	float along = ceilf(fmaxf(minLength, labelWidth));
	if (fData->posture == B_HORIZONTAL) {
		if (width != NULL)
			*width = fmaxf(Bounds().Width(), along);
		if (height != NULL)
			*height = _LabelArea() + across + labels;
		return;
	}
	if (width != NULL)
		*width =
		    fmaxf(across, ceilf(fmaxf(labelWidth, fmaxf(StringWidth(fData->minLabel.c_str()),
		                                                StringWidth(fData->maxLabel.c_str())))));
	if (height != NULL)
		*height = fmaxf(Bounds().Height(), _LabelArea() + 2 * labels + 4 * _ThumbHalf());
}

void BSlider::ResizeToPreferred()
{
	BControl::ResizeToPreferred();
}

status_t BSlider::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

BHandler* BSlider::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                    const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BSlider::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BSlider::SetModificationMessage(BMessage* message)
{
	if (message == fData->modification)
		return;
	delete fData->modification;
	fData->modification = message;
}

BMessage* BSlider::ModificationMessage() const
{
	return fData->modification;
}

void BSlider::SetSnoozeAmount(int32 microseconds)
{
	// Kept for programs that ask; the slider follows the pointer by its
	// events, not by polling.
	fData->snooze = microseconds < 5000 ? 5000 : microseconds > 1000000 ? 1000000 : microseconds;
}

int32 BSlider::SnoozeAmount() const
{
	return fData->snooze;
}

void BSlider::SetKeyIncrementValue(int32 value)
{
	fData->keyIncrement = value;
}

int32 BSlider::KeyIncrementValue() const
{
	return fData->keyIncrement;
}

void BSlider::SetHashMarkCount(int32 count)
{
	fData->hashCount = count < 0 ? 0 : count;
	Invalidate();
}

int32 BSlider::HashMarkCount() const
{
	return fData->hashCount;
}

void BSlider::SetHashMarks(hash_mark_location where)
{
	fData->hashes = where;
	Invalidate();
}

hash_mark_location BSlider::HashMarks() const
{
	return fData->hashes;
}

void BSlider::SetStyle(thumb_style style)
{
	fData->style = style;
	Invalidate();
}

thumb_style BSlider::Style() const
{
	return fData->style;
}

void BSlider::SetBarColor(rgb_color color)
{
	fData->barColor = color;
	Invalidate();
}

rgb_color BSlider::BarColor() const
{
	return fData->barColor;
}

void BSlider::UseFillColor(bool useFill, const rgb_color* color)
{
	fData->useFill = useFill;
	if (color != NULL)
		fData->fillColor = *color;
	Invalidate();
}

bool BSlider::FillColor(rgb_color* color) const
{
	if (color != NULL && fData->useFill)
		*color = fData->fillColor;
	return fData->useFill;
}

BView* BSlider::OffscreenView() const
{
	// The slider draws straight into itself.
	return const_cast<BSlider*>(this);
}

orientation BSlider::Orientation() const
{
	return fData->posture;
}

void BSlider::SetOrientation(orientation posture)
{
	fData->posture = posture;
	Invalidate();
}

float BSlider::BarThickness() const
{
	return fData->thickness;
}

void BSlider::SetBarThickness(float thickness)
{
	if (!(thickness >= 1))
		thickness = 1;
	fData->thickness = roundf(fminf(thickness, 1000));
	Invalidate();
}

void BSlider::SetFont(const BFont* font, uint32 properties)
{
	BControl::SetFont(font, properties);
	Invalidate();
}
