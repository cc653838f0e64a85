#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <InterfaceDefs.h>
#include <Menu.h>

enum menu_bar_border { B_BORDER_FRAME, B_BORDER_CONTENTS, B_BORDER_EACH_ITEM };

// The row of menu titles across the top of a window; the first one added to
// a window is its key menu bar, whose items' shortcuts work in the window.
class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* title,
	         uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	         menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	BMenuBar(BMessage* data);
	virtual ~BMenuBar();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void SetBorder(menu_bar_border border);
	menu_bar_border Border() const;

	virtual void Draw(BRect updateRect);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void WindowActivated(bool state);
	virtual void MouseUp(BPoint where);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	virtual void Show();
	virtual void Hide();

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool state = true);
	virtual void AllAttached();
	virtual void AllDetached();
	virtual status_t Perform(perform_code code, void* arg);

protected:
	// Opens the bar as a click on the title at menuIndex does: sticky keeps it
	// open once the button is up, showMenu opens the title's menu as well.
	void StartMenuBar(int32 menuIndex, bool sticky = true, bool showMenu = false,
	                  BRect* specialRect = NULL);

private:
	BMenuBar(const BMenuBar&);
	BMenuBar& operator=(const BMenuBar&);

	menu_bar_border fBorder;
};

#endif // _MENU_BAR_H
