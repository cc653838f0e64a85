#include <RadioButton.h>

#include <Window.h>

#include "private/ControlLook.h"

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fOutlined(false)
{
}

BRadioButton::~BRadioButton() {}

void BRadioButton::Draw(BRect)
{
	BRect circle = BPrivate::mark_frame(Bounds());
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};

	// A round well: its rim shaded above and to the left, lit below and to
	// the right, with a dark inner ring.
	BRect face = circle.InsetByCopy(2, 2);
	if (!enabled)
		SetHighColor(tint_color(base, B_LIGHTEN_1_TINT));
	else if (fOutlined)
		SetHighColor(tint_color(base, B_DARKEN_1_TINT));
	else
		SetHighColor(white);
	FillEllipse(face);
	SetHighColor(tint_color(base, B_DARKEN_1_TINT));
	StrokeArc(circle, 45, 180);
	SetHighColor(enabled ? white : base);
	StrokeArc(circle, 225, 180);
	BRect ring = circle.InsetByCopy(1, 1);
	SetHighColor(tint_color(base, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT));
	StrokeArc(ring, 45, 180);
	SetHighColor(base);
	StrokeArc(ring, 225, 180);

	if (Value() != B_CONTROL_OFF) {
		SetHighColor(enabled ? tint_color(base, B_DARKEN_4_TINT)
		                     : tint_color(base, B_DISABLED_MARK_TINT));
		FillEllipse(circle.InsetByCopy(4, 4));
	}

	BPrivate::draw_mark_label(this, Label(), enabled, IsFocus());
}

void BRadioButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
}

void BRadioButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	(void)where;
	SetTracking(true);
	fOutlined = true;
	Invalidate();
	// The rest of the press comes here wherever the pointer goes.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BRadioButton::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void BRadioButton::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BRadioButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (IsEnabled()) {
			SetValue(B_CONTROL_ON);
			Invoke();
		}
		return;
	}
	// Not BControl's: a key never turns a radio button off.
	BView::KeyDown(bytes, numBytes);
}

void BRadioButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	fOutlined = false;
	// A radio button the user clicks is on: clicking it again does not
	// turn it off.
	if (Bounds().Contains(where) && IsEnabled()) {
		SetValue(B_CONTROL_ON);
		Invoke();
	}
	Invalidate();
}

void BRadioButton::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, code, dragMessage);
		return;
	}
	bool inside = Bounds().Contains(where);
	if (inside != fOutlined) {
		fOutlined = inside;
		Invalidate();
	}
}

void BRadioButton::DetachedFromWindow()
{
	fOutlined = false;
	BControl::DetachedFromWindow();
}

void BRadioButton::SetValue(int32 value)
{
	if (value != B_CONTROL_OFF)
		value = B_CONTROL_ON;
	if (value == Value())
		return;
	BControl::SetValue(value);
	if (value == B_CONTROL_OFF)
		return;
	// One on in a group: the radio buttons beside it go off, without
	// sending their messages.
	for (int32 i = 0; i < BPrivate::count_siblings(this); i++) {
		BRadioButton* other = dynamic_cast<BRadioButton*>(BPrivate::sibling_at(this, i));
		if (other != NULL && other != this && other->Value() != B_CONTROL_OFF)
			other->SetValue(B_CONTROL_OFF);
	}
}

void BRadioButton::GetPreferredSize(float* width, float* height)
{
	BPrivate::mark_control_size(this, Label(), width, height);
}

void BRadioButton::ResizeToPreferred()
{
	BControl::ResizeToPreferred();
}

status_t BRadioButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

void BRadioButton::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BRadioButton::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
	Invalidate();
}

BHandler* BRadioButton::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                         int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BRadioButton::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BRadioButton::MakeFocus(bool focused)
{
	BControl::MakeFocus(focused);
}

void BRadioButton::AllAttached()
{
	BControl::AllAttached();
}

void BRadioButton::AllDetached()
{
	BControl::AllDetached();
}
