#include <PictureButton.h>

#include <Message.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

namespace {

// The button keeps copies: the caller keeps the pictures it passed.
BPicture* copy_of(const BPicture* picture)
{
	return picture != NULL ? new BPicture(*picture) : NULL;
}

void replace(BPicture** mine, const BPicture* given)
{
	BPicture* copy = copy_of(given);
	delete *mine;
	*mine = copy;
}

// The picture archived in field, or NULL.
BPicture* picture_from(BMessage* archive, const char* field)
{
	BMessage pictureArchive;
	if (archive == NULL || archive->FindMessage(field, &pictureArchive) != B_OK)
		return NULL;
	return new BPicture(&pictureArchive);
}

status_t add_picture(BMessage* archive, const char* field, const BPicture* picture)
{
	if (picture == NULL)
		return B_OK;
	BMessage pictureArchive;
	status_t status = picture->Archive(&pictureArchive);
	return status == B_OK ? archive->AddMessage(field, &pictureArchive) : status;
}

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredPictureButton =
    BPrivate::register_archivable_class("BPictureButton", BPictureButton::Instantiate);

} // namespace

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
                               BMessage* message, uint32 behavior, uint32 resizingMode,
                               uint32 flags)
    : BControl(frame, name, NULL, message, resizingMode, flags), fEnabledOff(copy_of(off)),
      fEnabledOn(copy_of(on)), fDisabledOff(NULL), fDisabledOn(NULL), fBehavior(behavior),
      fValueAtPress(B_CONTROL_OFF)
{
}

BPictureButton::BPictureButton(BMessage* archive)
    : BControl(archive), fEnabledOff(picture_from(archive, "_e_off")),
      fEnabledOn(picture_from(archive, "_e_on")), fDisabledOff(picture_from(archive, "_d_off")),
      fDisabledOn(picture_from(archive, "_d_on")), fBehavior(B_ONE_STATE_BUTTON),
      fValueAtPress(B_CONTROL_OFF)
{
	int32 behavior;
	if (archive != NULL && archive->FindInt32("_behave", &behavior) == B_OK &&
	    (behavior == B_ONE_STATE_BUTTON || behavior == B_TWO_STATE_BUTTON))
		fBehavior = (uint32)behavior;
}

BArchivable* BPictureButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BPictureButton"))
		return NULL;
	return new BPictureButton(archive);
}

status_t BPictureButton::Archive(BMessage* archive, bool deep) const
{
	status_t status = BControl::Archive(archive, deep);
	if (status == B_OK)
		status = add_picture(archive, "_e_off", fEnabledOff);
	if (status == B_OK)
		status = add_picture(archive, "_e_on", fEnabledOn);
	if (status == B_OK)
		status = add_picture(archive, "_d_off", fDisabledOff);
	if (status == B_OK)
		status = add_picture(archive, "_d_on", fDisabledOn);
	if (status == B_OK)
		status = archive->AddInt32("_behave", (int32)fBehavior);
	return status;
}

BPictureButton::~BPictureButton()
{
	delete fEnabledOff;
	delete fEnabledOn;
	delete fDisabledOff;
	delete fDisabledOn;
}

void BPictureButton::Draw(BRect)
{
	bool on = Value() != B_CONTROL_OFF;
	BPicture* picture = on ? fEnabledOn : fEnabledOff;
	// Without disabled pictures a disabled button shows its enabled ones.
	if (!IsEnabled()) {
		BPicture* disabled = on ? fDisabledOn : fDisabledOff;
		if (disabled != NULL)
			picture = disabled;
	}
	if (picture != NULL)
		DrawPicture(picture, B_ORIGIN);
	if (IsFocus() && IsEnabled()) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		StrokeRect(Bounds());
	}
}

void BPictureButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	(void)where;
	fValueAtPress = Value();
	SetTracking(true);
	// Pressed, it shows the other picture until it is let go.
	SetValue(fValueAtPress == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BPictureButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (IsEnabled()) {
			if (fBehavior == B_TWO_STATE_BUTTON)
				SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
			Invoke();
		}
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BPictureButton::SetEnabledOn(BPicture* on)
{
	replace(&fEnabledOn, on);
	Invalidate();
}

void BPictureButton::SetEnabledOff(BPicture* off)
{
	replace(&fEnabledOff, off);
	Invalidate();
}

void BPictureButton::SetDisabledOn(BPicture* on)
{
	replace(&fDisabledOn, on);
	Invalidate();
}

void BPictureButton::SetDisabledOff(BPicture* off)
{
	replace(&fDisabledOff, off);
	Invalidate();
}

BPicture* BPictureButton::EnabledOn() const
{
	return fEnabledOn;
}

BPicture* BPictureButton::EnabledOff() const
{
	return fEnabledOff;
}

BPicture* BPictureButton::DisabledOn() const
{
	return fDisabledOn;
}

BPicture* BPictureButton::DisabledOff() const
{
	return fDisabledOff;
}

void BPictureButton::SetBehavior(uint32 behavior)
{
	fBehavior = behavior;
}

uint32 BPictureButton::Behavior() const
{
	return fBehavior;
}

void BPictureButton::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void BPictureButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	bool inside = Bounds().Contains(where);
	if (fBehavior == B_ONE_STATE_BUTTON)
		SetValue(B_CONTROL_OFF);
	else if (!inside)
		SetValue(fValueAtPress);
	if (inside && IsEnabled())
		Invoke();
}

void BPictureButton::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BPictureButton::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, code, dragMessage);
		return;
	}
	int32 pressed = fValueAtPress == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF;
	SetValue(Bounds().Contains(where) ? pressed : fValueAtPress);
}

void BPictureButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
}

void BPictureButton::DetachedFromWindow()
{
	if (IsTracking()) {
		SetTracking(false);
		SetValueNoUpdate(fValueAtPress);
	}
	BControl::DetachedFromWindow();
}

void BPictureButton::SetValue(int32 value)
{
	BControl::SetValue(value);
}

status_t BPictureButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

void BPictureButton::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BPictureButton::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
}

BHandler* BPictureButton::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                           int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BPictureButton::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BPictureButton::ResizeToPreferred()
{
	BControl::ResizeToPreferred();
}

// Pictures have no size of their own to go by: the button keeps its frame.
void BPictureButton::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = Bounds().Width();
	if (height != NULL)
		*height = Bounds().Height();
}

void BPictureButton::MakeFocus(bool focused)
{
	BControl::MakeFocus(focused);
}

void BPictureButton::AllAttached()
{
	BControl::AllAttached();
}

void BPictureButton::AllDetached()
{
	BControl::AllDetached();
}
