#include <RadioButton.h>

#include <Message.h>
#include <Window.h>

#include "interface/private/ControlLook.h"
#include "support/private/ArchivableClasses.h"

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredRadioButton =
    BPrivate::register_archivable_class("BRadioButton", BRadioButton::Instantiate);

} // namespace

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fOutlined(false)
{
}

BRadioButton::BRadioButton(BMessage* archive) : BControl(archive), fOutlined(false) {}

BArchivable* BRadioButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BRadioButton"))
		return NULL;
	return new BRadioButton(archive);
}

status_t BRadioButton::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

BRadioButton::~BRadioButton() {}

void BRadioButton::Draw(BRect)
{
	BRect circle = BPrivate::mark_frame(Bounds());
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	BPrivate::MarkRim rim = BPrivate::mark_rim(base, enabled);

	// A round well: its rim sunk into the panel, with a dark inner ring.
	BRect face = circle.InsetByCopy(2, 2);
	SetHighColor(BPrivate::mark_face_color(base, enabled, fOutlined));
	FillEllipse(face);
	SetHighColor(rim.outerShade);
	StrokeArc(circle, 45, 180);
	SetHighColor(rim.outerLight);
	StrokeArc(circle, 225, 180);
	BRect ring = circle.InsetByCopy(1, 1);
	SetHighColor(rim.innerShade);
	StrokeArc(ring, 45, 180);
	SetHighColor(rim.innerLight);
	StrokeArc(ring, 225, 180);

	if (Value() != B_CONTROL_OFF) {
		SetHighColor(BPrivate::mark_color(base, enabled));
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
	BPrivate::press_mark(this, &fOutlined);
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
	// A radio button the user clicks is on: clicking it again does not
	// turn it off.
	if (BPrivate::release_mark(this, where, &fOutlined)) {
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
	BPrivate::follow_mark(this, where, &fOutlined);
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
