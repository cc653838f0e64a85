#ifndef _MENU_H
#define _MENU_H

#include <InterfaceDefs.h>
#include <List.h>
#include <Messenger.h>
#include <View.h>

class BMenuItem;
class BMenuBar;
class BPopUpMenu;
class BMenu;

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN, B_ITEMS_IN_MATRIX };

struct menu_info {
	float font_size;
	font_family f_family;
	font_style f_style;
	rgb_color background_color;
	int32 separator;
	bool click_to_open;
	bool triggers_always_shown;
};

status_t set_menu_info(menu_info* info);
status_t get_menu_info(menu_info* info);

typedef bool (*menu_tracking_hook)(BMenu* menu, void* state);

// A list of items shown in a column, a row or at given places; a menu that
// is not in a menu bar or a menu field opens in a window of its own, above
// every other window, while it is used.
class BMenu : public BView {
public:
	BMenu(const char* title, menu_layout layout = B_ITEMS_IN_COLUMN);
	BMenu(const char* title, float width, float height);
	virtual ~BMenu();

	BMenu(BMessage* data);
	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenuItem* item, BRect frame);
	bool AddItem(BMenu* menu);
	bool AddItem(BMenu* menu, int32 index);
	bool AddItem(BMenu* menu, BRect frame);
	bool AddList(BList* list, int32 index);
	bool AddSeparatorItem();
	bool RemoveItem(BMenuItem* item);
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count, bool deleteItems = false);
	bool RemoveItem(BMenu* menu);

	BMenuItem* ItemAt(int32 index) const;
	BMenu* SubmenuAt(int32 index) const;
	int32 CountItems() const;
	int32 IndexOf(BMenuItem* item) const;
	int32 IndexOf(BMenu* menu) const;
	BMenuItem* FindItem(uint32 command) const;
	BMenuItem* FindItem(const char* name) const;

	virtual status_t SetTargetForItems(BHandler* target);
	virtual status_t SetTargetForItems(BMessenger messenger);
	virtual void SetEnabled(bool state);
	virtual void SetRadioMode(bool state);
	virtual void SetTriggersEnabled(bool state);
	virtual void SetMaxContentWidth(float maxWidth);

	void SetLabelFromMarked(bool on);
	bool IsLabelFromMarked();
	bool IsEnabled() const;
	bool IsRadioMode() const;
	bool AreTriggersEnabled() const;
	bool IsRedrawAfterSticky() const;
	float MaxContentWidth() const;

	BMenuItem* FindMarked();
	BMenu* Supermenu() const;
	BMenuItem* Superitem() const;

	virtual void MessageReceived(BMessage* message);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void Draw(BRect updateRect);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	void InvalidateLayout();

	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual status_t Perform(perform_code code, void* arg);

	virtual void MakeFocus(bool state = true);
	virtual void AllAttached();
	virtual void AllDetached();

	void SetTrackingHook(menu_tracking_hook hook, void* state);

	class Private;

protected:
	BMenu(BRect frame, const char* viewName, uint32 resizingMode, uint32 flags, menu_layout layout,
	      bool resizeToFit);

	virtual BPoint ScreenLocation();

	void SetItemMargins(float left, float top, float right, float bottom);
	void GetItemMargins(float* left, float* top, float* right, float* bottom) const;

	menu_layout Layout() const;

	virtual void Show();
	void Show(bool selectFirstItem);
	void Hide();

	// Opens the menu (not yet on the screen) and waits for the user: the item
	// chosen, or NULL. startOpened keeps it open after a release.
	BMenuItem* Track(bool startOpened = false, BRect* clickToOpen = NULL);

	enum add_state { B_INITIAL_ADD, B_PROCESSING, B_ABORT };
	// Called each time the menu is about to open, first with B_INITIAL_ADD and,
	// while it answers true, with B_PROCESSING, so it can fill itself.
	virtual bool AddDynamicItem(add_state state);
	virtual void DrawBackground(BRect updateRect);

private:
	friend class BMenuItem;
	friend class BMenuBar;
	friend class BPopUpMenu;
	friend class Private;

	BMenu(const BMenu&);
	BMenu& operator=(const BMenu&);

	void _InitData(BMessage* archive);
	void _Layout();
	void _ChooseTriggers();
	void _ItemMarked(BMenuItem* item);
	void _UpdateSuperLabel();
	void _Select(BMenuItem* item, bool openSubmenu);
	void _SelectNext(int32 direction);
	void _OpenSubmenu(BMenuItem* item, bool selectFirst);
	void _CloseSubmenu();
	void _ChooseItem(BMenuItem* item);
	BMenuItem* _ItemAt(BPoint where) const;
	bool _Route(BMessage* message, BPoint where);
	bool _Script(BMessage* message);
	void _AddDynamicItems();
	bool _ApplyProperty(BMessage* message, BMenu* menu, BMenuItem* item, const char* property,
	                    BMessage* reply);

	BList fItems;
	BMenuItem* fSuperitem;
	BMenu* fSuper;
	BMenuItem* fSelected;
	BMenu* fOpenSubmenu;
	float fPad[4];
	float fMaxContentWidth;
	float fFixedWidth;
	float fFixedHeight;
	menu_tracking_hook fTrackingHook;
	void* fTrackingState;
	menu_layout fLayout;
	bool fResizeToFit;
	bool fUseCachedMenuLayout;
	bool fEnabled;
	bool fRadioMode;
	bool fTriggerEnabled;
	bool fLabelFromMarked;
	bool fRedrawAfterSticky;
	bool fKeyboardMode;
	bool fMoved;
	bool fPressed;
};

#endif // _MENU_H
