#ifndef _POP_UP_MENU_H
#define _POP_UP_MENU_H

#include <Menu.h>

// A menu used on its own: Go() shows it at a point of the screen and, when
// asked to, waits until the user has chosen.
class BPopUpMenu : public BMenu {
public:
	BPopUpMenu(const char* title, bool radioMode = true, bool autoRename = true,
	           menu_layout layout = B_ITEMS_IN_COLUMN);
	BPopUpMenu(BMessage* data);
	virtual ~BPopUpMenu();

	virtual status_t Archive(BMessage* data, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* data);

	BMenuItem* Go(BPoint where, bool deliversMessage = false, bool openAnyway = false,
	              bool async = false);
	BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
	              bool async = false);

	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual status_t Perform(perform_code code, void* arg);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool state = true);
	virtual void AllAttached();
	virtual void AllDetached();

	void SetAsyncAutoDestruct(bool state);
	bool AsyncAutoDestruct() const;

protected:
	virtual BPoint ScreenLocation();

private:
	BPopUpMenu(const BPopUpMenu&);
	BPopUpMenu& operator=(const BPopUpMenu&);

	BMenuItem* _Go(BPoint where, bool deliversMessage, bool openAnyway, const BRect* clickToOpen,
	               bool async);

	BPoint fWhere;
	bool fUseWhere;
	bool fAutoDestruct;
};

#endif // _POP_UP_MENU_H
