#include <ScrollBar.h>

#include <Message.h>
#include <Window.h>

#include "interface/private/ViewPrivate.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The arrow boxes are square: as long as the bar is wide.
const float kMinKnobSize = 15;

enum { kTrackNone, kTrackDecrement, kTrackIncrement, kTrackKnob, kTrackPageBack, kTrackPageOn };

rgb_color panel()
{
	return ui_color(B_PANEL_BACKGROUND_COLOR);
}

// value kept inside [min, max]; the bar's range always has min <= max.
float clamped(float value, float min, float max)
{
	if (value < min)
		return min;
	if (value > max)
		return max;
	return value;
}

} // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name,
            direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
                                    : B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
            B_WILL_DRAW | B_FRAME_EVENTS),
      fMin(min), fMax(max < min ? min : max), fValue(min), fProportion(0), fSmallStep(1),
      fLargeStep(10), fTarget(NULL), fTargetName(NULL), fOrientation(direction),
      fTracking(kTrackNone), fGrabOffset(0), fSettingValue(false)
{
	BPrivate::set_scroll_bar_follow_hook(&BScrollBar::_FollowTarget);
	SetViewColor(panel());
	SetLowColor(panel());
	SetTarget(target);
}

BScrollBar::BScrollBar(BMessage* archive)
    : BView(archive), fMin(0), fMax(0), fValue(0), fProportion(0), fSmallStep(1), fLargeStep(10),
      fTarget(NULL), fTargetName(NULL), fOrientation(B_VERTICAL), fTracking(kTrackNone),
      fGrabOffset(0), fSettingValue(false)
{
	BPrivate::set_scroll_bar_follow_hook(&BScrollBar::_FollowTarget);
	if (archive == NULL)
		return;
	float number;
	if (archive->FindFloat("_range", 0, &number) == B_OK)
		fMin = number;
	if (archive->FindFloat("_range", 1, &number) == B_OK)
		fMax = number < fMin ? fMin : number;
	if (archive->FindFloat("_steps", 0, &number) == B_OK)
		fSmallStep = number;
	if (archive->FindFloat("_steps", 1, &number) == B_OK)
		fLargeStep = number;
	if (archive->FindFloat("_val", &number) == B_OK)
		fValue = number < fMin ? fMin : (number > fMax ? fMax : number);
	if (archive->FindFloat("_prop", &number) == B_OK && number >= 0 && number <= 1)
		fProportion = number;
	int32 orient;
	if (archive->FindInt32("_orient", &orient) == B_OK)
		fOrientation = orient == B_HORIZONTAL ? B_HORIZONTAL : B_VERTICAL;
}

BArchivable* BScrollBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BScrollBar"))
		return NULL;
	return new BScrollBar(archive);
}

status_t BScrollBar::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddFloat("_range", fMin);
	if (status == B_OK)
		status = archive->AddFloat("_range", fMax);
	if (status == B_OK)
		status = archive->AddFloat("_steps", fSmallStep);
	if (status == B_OK)
		status = archive->AddFloat("_steps", fLargeStep);
	if (status == B_OK)
		status = archive->AddFloat("_val", fValue);
	if (status == B_OK && fProportion != 0)
		status = archive->AddFloat("_prop", fProportion);
	if (status == B_OK)
		status = archive->AddInt32("_orient", (int32)fOrientation);
	return status;
}

BScrollBar::~BScrollBar()
{
	SetTarget(static_cast<BView*>(NULL));
	free(fTargetName);
}

void BScrollBar::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (fTarget == NULL && fTargetName != NULL && Window() != NULL) {
		BView* target = Window()->FindView(fTargetName);
		if (target != NULL)
			SetTarget(target);
	}
}

void BScrollBar::SetValue(float value)
{
	_SetValue(value, true);
}

float BScrollBar::Value() const
{
	return fValue;
}

void BScrollBar::SetProportion(float proportion)
{
	if (proportion < 0)
		proportion = 0;
	if (proportion > 1)
		proportion = 1;
	if (proportion == fProportion)
		return;
	fProportion = proportion;
	Invalidate();
}

float BScrollBar::Proportion() const
{
	return fProportion;
}

void BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	BRect bounds = fTarget->Bounds();
	if (fOrientation == B_VERTICAL)
		fTarget->ScrollTo(BPoint(bounds.left, newValue));
	else
		fTarget->ScrollTo(BPoint(newValue, bounds.top));
}

void BScrollBar::SetRange(float min, float max)
{
	if (max < min)
		max = min;
	if (min == fMin && max == fMax)
		return;
	fMin = min;
	fMax = max;
	Invalidate();
	// The value stays inside the range, and the target follows it.
	float value = clamped(fValue, fMin, fMax);
	if (value != fValue)
		_SetValue(value, true);
}

void BScrollBar::GetRange(float* min, float* max) const
{
	if (min != NULL)
		*min = fMin;
	if (max != NULL)
		*max = fMax;
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != NULL)
		*smallStep = fSmallStep;
	if (largeStep != NULL)
		*largeStep = fLargeStep;
}

void BScrollBar::SetTarget(BView* target)
{
	if (target == fTarget)
		return;
	if (fTarget != NULL && fTarget->ScrollBar(fOrientation) == this)
		BView::Private(fTarget).SetScrollBar(fOrientation, NULL);
	fTarget = target;
	if (fTarget != NULL)
		BView::Private(fTarget).SetScrollBar(fOrientation, this);
}

void BScrollBar::SetTarget(const char* targetName)
{
	free(fTargetName);
	fTargetName = targetName != NULL ? strdup(targetName) : NULL;
	if (fTargetName != NULL && Window() != NULL) {
		BView* target = Window()->FindView(fTargetName);
		if (target != NULL)
			SetTarget(target);
	}
}

BView* BScrollBar::Target() const
{
	return fTarget;
}

orientation BScrollBar::Orientation() const
{
	return fOrientation;
}

void BScrollBar::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		float delta = 0;
		const char* field = fOrientation == B_VERTICAL ? "be:wheel_delta_y" : "be:wheel_delta_x";
		if (message->FindFloat(field, &delta) == B_OK && delta != 0)
			SetValue(fValue + delta * fSmallStep * 3);
		return;
	}
	BView::MessageReceived(message);
}

void BScrollBar::MouseDown(BPoint where)
{
	if (fMax <= fMin)
		return;
	BRect bounds = Bounds();
	bool vertical = fOrientation == B_VERTICAL;
	float arrow = vertical ? bounds.Width() : bounds.Height();
	float position = vertical ? where.y - bounds.top : where.x - bounds.left;
	float length = vertical ? bounds.Height() : bounds.Width();
	BRect knob = _KnobFrame();

	if (position <= arrow) {
		fTracking = kTrackDecrement;
		SetValue(fValue - fSmallStep);
	} else if (position >= length - arrow) {
		fTracking = kTrackIncrement;
		SetValue(fValue + fSmallStep);
	} else if (knob.Contains(where)) {
		fTracking = kTrackKnob;
		fGrabOffset = vertical ? where.y - knob.top : where.x - knob.left;
	} else if ((vertical ? where.y : where.x) < (vertical ? knob.top : knob.left)) {
		fTracking = kTrackPageBack;
		SetValue(fValue - fLargeStep);
	} else {
		fTracking = kTrackPageOn;
		SetValue(fValue + fLargeStep);
	}
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	Invalidate();
}

void BScrollBar::MouseUp(BPoint)
{
	if (fTracking == kTrackNone)
		return;
	fTracking = kTrackNone;
	Invalidate();
}

void BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking != kTrackKnob)
		return;
	BRect trough = _TroughFrame();
	BRect knob = _KnobFrame();
	bool vertical = fOrientation == B_VERTICAL;
	float travel = vertical ? trough.Height() - knob.Height() : trough.Width() - knob.Width();
	if (travel <= 0)
		return;
	float start = (vertical ? where.y - trough.top : where.x - trough.left) - fGrabOffset;
	SetValue(fMin + (fMax - fMin) * start / travel);
}

void BScrollBar::DetachedFromWindow()
{
	fTracking = kTrackNone;
	BView::DetachedFromWindow();
}

void BScrollBar::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = panel();
	rgb_color frame = tint_color(base, B_DARKEN_4_TINT);
	rgb_color white = {255, 255, 255, 255};
	rgb_color shadow = tint_color(base, B_DARKEN_2_TINT);
	bool enabled = fMax > fMin;

	// The bar's outline, shared with the frame of its scroll view.
	SetHighColor(enabled ? frame : tint_color(base, B_DARKEN_3_TINT));
	StrokeRect(bounds);

	bool vertical = fOrientation == B_VERTICAL;
	float arrow = vertical ? bounds.Width() : bounds.Height();
	BRect first, last;
	if (vertical) {
		first = BRect(bounds.left, bounds.top, bounds.right, bounds.top + arrow);
		last = BRect(bounds.left, bounds.bottom - arrow, bounds.right, bounds.bottom);
	} else {
		first = BRect(bounds.left, bounds.top, bounds.left + arrow, bounds.bottom);
		last = BRect(bounds.right - arrow, bounds.top, bounds.right, bounds.bottom);
	}
	_DrawArrow(first, true, fTracking == kTrackDecrement);
	_DrawArrow(last, false, fTracking == kTrackIncrement);

	BRect trough = _TroughFrame();
	if (!trough.IsValid())
		return;
	SetHighColor(enabled ? shadow : tint_color(base, B_DARKEN_1_TINT));
	FillRect(trough);
	if (!enabled)
		return;

	BRect knob = _KnobFrame();
	SetHighColor(frame);
	StrokeRect(knob);
	BRect face = knob.InsetByCopy(1, 1);
	if (!face.IsValid())
		return;
	SetHighColor(base);
	FillRect(face);
	SetHighColor(white);
	StrokeLine(face.LeftBottom(), face.LeftTop());
	StrokeLine(face.LeftTop(), face.RightTop());
	SetHighColor(tint_color(base, B_DARKEN_2_TINT));
	StrokeLine(face.RightTop() + BPoint(0, 1), face.RightBottom());
	StrokeLine(face.RightBottom(), face.LeftBottom() + BPoint(1, 0));

	// Three grip lines across the middle of a knob that has room for them.
	float mid =
	    vertical ? floorf((face.top + face.bottom) / 2) : floorf((face.left + face.right) / 2);
	float room = vertical ? face.Height() : face.Width();
	if (room >= 12) {
		for (int32 i = -1; i <= 1; i++) {
			float at = mid + i * 3;
			if (vertical) {
				SetHighColor(shadow);
				StrokeLine(BPoint(face.left + 3, at), BPoint(face.right - 3, at));
				SetHighColor(white);
				StrokeLine(BPoint(face.left + 3, at + 1), BPoint(face.right - 3, at + 1));
			} else {
				SetHighColor(shadow);
				StrokeLine(BPoint(at, face.top + 3), BPoint(at, face.bottom - 3));
				SetHighColor(white);
				StrokeLine(BPoint(at + 1, face.top + 3), BPoint(at + 1, face.bottom - 3));
			}
		}
	}
}

void BScrollBar::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	Invalidate();
}

BRect BScrollBar::_TroughFrame() const
{
	BRect bounds = Bounds();
	if (fOrientation == B_VERTICAL) {
		float arrow = bounds.Width();
		return BRect(bounds.left + 1, bounds.top + arrow + 1, bounds.right - 1,
		             bounds.bottom - arrow - 1);
	}
	float arrow = bounds.Height();
	return BRect(bounds.left + arrow + 1, bounds.top + 1, bounds.right - arrow - 1,
	             bounds.bottom - 1);
}

BRect BScrollBar::_KnobFrame() const
{
	BRect trough = _TroughFrame();
	bool vertical = fOrientation == B_VERTICAL;
	float length = vertical ? trough.Height() + 1 : trough.Width() + 1;
	if (length <= 0)
		return BRect();
	float size = fProportion > 0 ? floorf(length * fProportion) : kMinKnobSize;
	if (size < kMinKnobSize)
		size = kMinKnobSize;
	if (size > length)
		size = length;
	float offset = 0;
	if (fMax > fMin)
		offset = floorf((length - size) * (fValue - fMin) / (fMax - fMin) + 0.5f);
	if (vertical)
		return BRect(trough.left - 1, trough.top + offset - (offset > 0 ? 1 : 0), trough.right + 1,
		             trough.top + offset + size - 1);
	return BRect(trough.left + offset - (offset > 0 ? 1 : 0), trough.top - 1,
	             trough.left + offset + size - 1, trough.bottom + 1);
}

void BScrollBar::_DrawArrow(BRect frame, bool decrement, bool pressed)
{
	rgb_color base = panel();
	rgb_color white = {255, 255, 255, 255};
	rgb_color frameColor = tint_color(base, B_DARKEN_4_TINT);
	bool enabled = fMax > fMin;

	SetHighColor(enabled ? frameColor : tint_color(base, B_DARKEN_3_TINT));
	StrokeRect(frame);
	BRect face = frame.InsetByCopy(1, 1);
	SetHighColor(pressed ? tint_color(base, B_DARKEN_2_TINT) : base);
	FillRect(face);
	if (!pressed) {
		SetHighColor(white);
		StrokeLine(face.LeftBottom(), face.LeftTop());
		StrokeLine(face.LeftTop(), face.RightTop());
		SetHighColor(tint_color(base, B_DARKEN_2_TINT));
		StrokeLine(face.RightTop() + BPoint(0, 1), face.RightBottom());
		StrokeLine(face.RightBottom(), face.LeftBottom() + BPoint(1, 0));
	}

	// A small solid triangle pointing along the bar.
	float cx = floorf((face.left + face.right) / 2);
	float cy = floorf((face.top + face.bottom) / 2);
	SetHighColor(enabled ? rgb_color{0, 0, 0, 255} : tint_color(base, B_DISABLED_LABEL_TINT));
	if (fOrientation == B_VERTICAL) {
		for (int32 row = 0; row < 4; row++) {
			float y = decrement ? cy - 2 + row : cy + 1 - row;
			StrokeLine(BPoint(cx - row, y), BPoint(cx + row, y));
		}
	} else {
		for (int32 col = 0; col < 4; col++) {
			float x = decrement ? cx - 2 + col : cx + 1 - col;
			StrokeLine(BPoint(x, cy - col), BPoint(x, cy + col));
		}
	}
}

void BScrollBar::_TargetScrolled(float value)
{
	if (fSettingValue)
		return;
	value = clamped(value, fMin, fMax);
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
}

void BScrollBar::_FollowTarget(BScrollBar* bar, float value)
{
	if (bar != NULL)
		bar->_TargetScrolled(value);
}

void BScrollBar::_SetValue(float value, bool scrollTarget)
{
	value = clamped(roundf(value), fMin, fMax);
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
	if (!scrollTarget)
		return;
	fSettingValue = true;
	ValueChanged(fValue);
	fSettingValue = false;
}
