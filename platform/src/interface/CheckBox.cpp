#include <CheckBox.h>

#include <Window.h>

#include "private/ControlLook.h"

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fOutlined(false)
{
}

BCheckBox::~BCheckBox() {}

void BCheckBox::Draw(BRect)
{
	BRect box = BPrivate::mark_frame(Bounds());
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};

	// A box sunk into the panel: shaded above and to the left, lit below
	// and to the right, with a dark inner rim.
	BeginLineArray(8);
	AddLine(box.LeftBottom(), box.LeftTop(), tint_color(base, B_DARKEN_1_TINT));
	AddLine(box.LeftTop(), box.RightTop(), tint_color(base, B_DARKEN_1_TINT));
	AddLine(box.RightTop() + BPoint(0, 1), box.RightBottom(), enabled ? white : base);
	AddLine(box.RightBottom(), box.LeftBottom() + BPoint(1, 0), enabled ? white : base);
	BRect rim = box.InsetByCopy(1, 1);
	rgb_color dark = tint_color(base, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);
	AddLine(rim.LeftBottom(), rim.LeftTop(), dark);
	AddLine(rim.LeftTop(), rim.RightTop(), dark);
	AddLine(rim.RightTop() + BPoint(0, 1), rim.RightBottom(), base);
	AddLine(rim.RightBottom(), rim.LeftBottom() + BPoint(1, 0), base);
	EndLineArray();

	BRect face = box.InsetByCopy(2, 2);
	if (!enabled)
		SetHighColor(tint_color(base, B_LIGHTEN_1_TINT));
	else if (fOutlined)
		SetHighColor(tint_color(base, B_DARKEN_1_TINT));
	else
		SetHighColor(white);
	FillRect(face);

	if (Value() != B_CONTROL_OFF) {
		// A cross two pixels thick.
		BRect mark = face.InsetByCopy(1, 1);
		SetHighColor(enabled ? tint_color(base, B_DARKEN_4_TINT)
		                     : tint_color(base, B_DISABLED_MARK_TINT));
		StrokeLine(mark.LeftTop(), mark.RightBottom() - BPoint(1, 0));
		StrokeLine(mark.LeftTop() + BPoint(1, 0), mark.RightBottom());
		StrokeLine(mark.LeftBottom(), mark.RightTop() - BPoint(1, 0));
		StrokeLine(mark.LeftBottom() + BPoint(1, 0), mark.RightTop());
	}

	BPrivate::draw_mark_label(this, Label(), enabled, IsFocus());
}

void BCheckBox::AttachedToWindow()
{
	BControl::AttachedToWindow();
}

void BCheckBox::MouseDown(BPoint where)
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

void BCheckBox::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void BCheckBox::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
	BControl::KeyDown(bytes, numBytes);
}

void BCheckBox::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	fOutlined = false;
	if (Bounds().Contains(where) && IsEnabled()) {
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
	}
	Invalidate();
}

void BCheckBox::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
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

void BCheckBox::DetachedFromWindow()
{
	fOutlined = false;
	BControl::DetachedFromWindow();
}

void BCheckBox::SetValue(int32 value)
{
	BControl::SetValue(value);
}

void BCheckBox::GetPreferredSize(float* width, float* height)
{
	BPrivate::mark_control_size(this, Label(), width, height);
}

void BCheckBox::ResizeToPreferred()
{
	BControl::ResizeToPreferred();
}

status_t BCheckBox::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

void BCheckBox::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BCheckBox::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
	Invalidate();
}

BHandler* BCheckBox::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                      int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BCheckBox::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BCheckBox::MakeFocus(bool focused)
{
	BControl::MakeFocus(focused);
}

void BCheckBox::AllAttached()
{
	BControl::AllAttached();
}

void BCheckBox::AllDetached()
{
	BControl::AllDetached();
}
