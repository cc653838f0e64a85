#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

// A push button: pressing and releasing it inside invokes its message.
class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BButton(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BButton();

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void AttachedToWindow();
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeDefault(bool isDefault);
	virtual void SetLabel(const char* label);
	bool IsDefault() const;

	virtual void MessageReceived(BMessage* message);
	virtual void WindowActivated(bool active);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();
	virtual void SetValue(int32 value);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual status_t Invoke(BMessage* message = NULL);
	virtual void FrameMoved(BPoint newLocation);
	virtual void FrameResized(float newWidth, float newHeight);

	virtual void MakeFocus(bool focused = true);
	virtual void AllAttached();
	virtual void AllDetached();

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

private:
	BButton(const BButton&);
	BButton& operator=(const BButton&);

	BRect _DrawDefault(BRect bounds, bool enabled);

	bool fDrawAsDefault;
};

#endif // _BUTTON_H
