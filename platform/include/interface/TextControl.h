#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>
#include <TextView.h>

// A label and one line of editable text beside it. Enter, or leaving the
// text changed, invokes the control; every change the user makes sends the
// modification message, when there is one.
class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* initialText,
	             BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BTextControl(BMessage* archive);
	virtual ~BTextControl();

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual void SetText(const char* text);
	const char* Text() const;

	virtual void SetValue(int32 value);
	virtual status_t Invoke(BMessage* message = NULL);

	BTextView* TextView() const;

	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual void SetAlignment(alignment label, alignment text);
	void GetAlignment(alignment* label, alignment* text) const;
	virtual void SetDivider(float dividingLine);
	float Divider() const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void AttachedToWindow();
	virtual void MakeFocus(bool focus = true);
	virtual void SetEnabled(bool enabled);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float width, float height);
	virtual void WindowActivated(bool active);

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	virtual void MessageReceived(BMessage* message);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);

	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();

	virtual void AllAttached();
	virtual void AllDetached();
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual void SetFlags(uint32 flags);

	virtual status_t Perform(perform_code code, void* arg);

	class Private;

private:
	BTextControl(const BTextControl&);
	BTextControl& operator=(const BTextControl&);

	friend class Private;

	void _Init(const char* initialText);
	void _LayoutTextView();

	BTextView* fText;
	BMessage* fModificationMessage;
	alignment fLabelAlign;
	float fDivider;
	bool fChanged;
};

#endif // _TEXT_CONTROL_H
