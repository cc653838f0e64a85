#ifndef _MENU_FIELD_H
#define _MENU_FIELD_H

#include <InterfaceDefs.h>
#include <Menu.h>
#include <View.h>

class BMenuBar;
class BMenuItem;

// A label and, right of its divider, a one-title menu bar that pops up the
// field's menu and shows the label of its marked item.
class BMenuField : public BView {
public:
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
	           uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	           uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
	           uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	           uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BMenuField(BMessage* data);
	virtual ~BMenuField();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void Draw(BRect updateRect);
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool state);
	virtual void MessageReceived(BMessage* message);
	virtual void WindowActivated(bool state);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	BMenu* Menu() const;
	BMenuBar* MenuBar() const;
	BMenuItem* MenuItem() const;

	virtual void SetLabel(const char* label);
	const char* Label() const;

	virtual void SetEnabled(bool on);
	bool IsEnabled() const;

	virtual void SetAlignment(alignment label);
	alignment Alignment() const;
	virtual void SetDivider(float dividingLine);
	float Divider() const;

	void ShowPopUpMarker();
	void HidePopUpMarker();

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual status_t Perform(perform_code code, void* arg);

private:
	BMenuField(const BMenuField&);
	BMenuField& operator=(const BMenuField&);

	void _Init(const char* label, BMenu* menu, bool fixedSize);
	void _PlaceBar();

	char* fLabel;
	BMenu* fMenu;
	BMenuBar* fMenuBar;
	alignment fAlign;
	float fDivider;
	bool fEnabled;
	bool fFixedSize;
};

#endif // _MENU_FIELD_H
