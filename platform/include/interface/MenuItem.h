#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Archivable.h>
#include <InterfaceDefs.h>
#include <Invoker.h>
#include <Menu.h>

class BMessage;

// One entry of a BMenu: a label that sends its message when chosen, or the
// title of a submenu.
class BMenuItem : public BArchivable, public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	BMenuItem(BMenu* menu, BMessage* message = NULL);
	BMenuItem(BMessage* data);
	virtual ~BMenuItem();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void SetLabel(const char* name);
	virtual void SetEnabled(bool state);
	virtual void SetMarked(bool state);
	virtual void SetTrigger(char ch);
	virtual void SetShortcut(char ch, uint32 modifiers);

	const char* Label() const;
	bool IsEnabled() const;
	bool IsMarked() const;
	char Trigger() const;
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const;
	BMenu* Menu() const;
	BRect Frame() const;

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void TruncateLabel(float maxWidth, char* newLabel);
	virtual void DrawContent();
	virtual void Draw();
	virtual void Highlight(bool on);
	bool IsSelected() const;
	BPoint ContentLocation() const;

public:
	virtual status_t Invoke(BMessage* message = NULL);

private:
	friend class BMenu;
	friend class BPopUpMenu;
	friend class BMenuBar;
	friend class BSeparatorItem;

	BMenuItem(const BMenuItem&);
	BMenuItem& operator=(const BMenuItem&);

	void _Init(const char* label);
	void _SetSuper(BMenu* super);
	void _DrawShortcut();
	void _DrawMark();
	void _DrawSubmenuArrow();

	char* fLabel;
	BMenu* fSubmenu;
	BMenu* fSuper;
	BRect fFrame;
	uint32 fModifiers;
	char fShortcut;
	char fUserTrigger;
	// The trigger the menu chose, as an offset into the label (-1: none).
	int32 fTriggerIndex;
	bool fEnabled;
	bool fMarked;
	bool fSelected;
};

// A line between groups of items; it is never enabled or chosen.
class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	BSeparatorItem(BMessage* data);
	virtual ~BSeparatorItem();

	virtual status_t Archive(BMessage* data, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* data);
	virtual void SetEnabled(bool state);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void Draw();
};

#endif // _MENU_ITEM_H
