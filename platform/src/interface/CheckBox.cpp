#include <CheckBox.h>

#include <Message.h>
#include <Window.h>

#include "interface/private/ControlLook.h"
#include "support/private/ArchivableClasses.h"

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredCheckBox =
    BPrivate::register_archivable_class("BCheckBox", BCheckBox::Instantiate);

} // namespace

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fOutlined(false)
{
}

BCheckBox::BCheckBox(BMessage* archive) : BControl(archive), fOutlined(false) {}

BArchivable* BCheckBox::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BCheckBox"))
		return NULL;
	return new BCheckBox(archive);
}

status_t BCheckBox::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

BCheckBox::~BCheckBox() {}

void BCheckBox::Draw(BRect)
{
	BRect box = BPrivate::mark_frame(Bounds());
	bool enabled = IsEnabled();
	rgb_color base = ViewColor();
	BPrivate::MarkRim rim = BPrivate::mark_rim(base, enabled);

	// A box sunk into the panel, with a dark inner rim.
	BeginLineArray(8);
	AddLine(box.LeftBottom(), box.LeftTop(), rim.outerShade);
	AddLine(box.LeftTop(), box.RightTop(), rim.outerShade);
	AddLine(box.RightTop() + BPoint(0, 1), box.RightBottom(), rim.outerLight);
	AddLine(box.RightBottom(), box.LeftBottom() + BPoint(1, 0), rim.outerLight);
	BRect inner = box.InsetByCopy(1, 1);
	AddLine(inner.LeftBottom(), inner.LeftTop(), rim.innerShade);
	AddLine(inner.LeftTop(), inner.RightTop(), rim.innerShade);
	AddLine(inner.RightTop() + BPoint(0, 1), inner.RightBottom(), rim.innerLight);
	AddLine(inner.RightBottom(), inner.LeftBottom() + BPoint(1, 0), rim.innerLight);
	EndLineArray();

	BRect face = box.InsetByCopy(2, 2);
	SetHighColor(BPrivate::mark_face_color(base, enabled, fOutlined));
	FillRect(face);

	if (Value() != B_CONTROL_OFF) {
		// A cross two pixels thick.
		BRect mark = face.InsetByCopy(1, 1);
		SetHighColor(BPrivate::mark_color(base, enabled));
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
	BPrivate::press_mark(this, &fOutlined);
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
	if (BPrivate::release_mark(this, where, &fOutlined)) {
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
	BPrivate::follow_mark(this, where, &fOutlined);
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
