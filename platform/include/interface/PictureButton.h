#ifndef _PICTURE_BUTTON_H
#define _PICTURE_BUTTON_H

#include <Control.h>
#include <Picture.h>

enum { B_ONE_STATE_BUTTON, B_TWO_STATE_BUTTON };

// A button drawn by pictures: one for off and one for on, and their
// disabled forms. A one-state button is on only while pressed; a two-state
// button stays as each click leaves it.
class BPictureButton : public BControl {
public:
	BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on, BMessage* message,
	               uint32 behavior = B_ONE_STATE_BUTTON,
	               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BPictureButton(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BPictureButton();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetEnabledOn(BPicture* on);
	virtual void SetEnabledOff(BPicture* off);
	virtual void SetDisabledOn(BPicture* on);
	virtual void SetDisabledOff(BPicture* off);
	BPicture* EnabledOn() const;
	BPicture* EnabledOff() const;
	BPicture* DisabledOn() const;
	BPicture* DisabledOff() const;

	virtual void SetBehavior(uint32 behavior);
	uint32 Behavior() const;

	virtual void MessageReceived(BMessage* message);
	virtual void MouseUp(BPoint where);
	virtual void WindowActivated(bool active);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void SetValue(int32 value);
	virtual status_t Invoke(BMessage* message = NULL);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool focused = true);
	virtual void AllAttached();
	virtual void AllDetached();

private:
	BPictureButton(const BPictureButton&);
	BPictureButton& operator=(const BPictureButton&);

	BPicture* fEnabledOff;
	BPicture* fEnabledOn;
	BPicture* fDisabledOff;
	BPicture* fDisabledOn;
	uint32 fBehavior;
	// The value the press began with, for a two-state button.
	int32 fValueAtPress;
};

#endif // _PICTURE_BUTTON_H
