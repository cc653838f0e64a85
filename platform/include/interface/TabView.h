#ifndef _TAB_VIEW_H
#define _TAB_VIEW_H

#include <Archivable.h>
#include <View.h>

enum tab_position { B_TAB_FIRST = 999, B_TAB_FRONT, B_TAB_ANY };

class BTabView;

// One tab of a BTabView: its label, and the view shown while it is selected.
class BTab : public BArchivable {
public:
	BTab(BView* tabView = NULL);
	BTab(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BTab();

	virtual status_t Perform(perform_code d, void* arg);

	const char* Label() const;
	virtual void SetLabel(const char* label);

	bool IsSelected() const;
	virtual void Select(BView* owner);
	virtual void Deselect();

	virtual void SetEnabled(bool on);
	bool IsEnabled() const;

	void MakeFocus(bool inFocus = true);
	bool IsFocus() const;

	// The tab owns its view and deletes it with itself.
	virtual void SetView(BView* view);
	BView* View() const;

	virtual void DrawFocusMark(BView* owner, BRect tabFrame);
	virtual void DrawLabel(BView* owner, BRect tabFrame);
	virtual void DrawTab(BView* owner, BRect tabFrame, tab_position position, bool full = true);

private:
	BTab(const BTab&);
	BTab& operator=(const BTab&);

	bool fEnabled;
	bool fSelected;
	bool fFocus;
	BView* fView;
	char* fLabel;
};

// A stack of views of which one shows at a time, picked by the row of tabs
// above them.
class BTabView : public BView {
public:
	BTabView(BRect frame, const char* name, button_width width = B_WIDTH_AS_USUAL,
	         uint32 resizingMode = B_FOLLOW_ALL,
	         uint32 flags = B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP |
	                        B_FRAME_EVENTS | B_NAVIGABLE);
	BTabView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BTabView();

	virtual void WindowActivated(bool active);
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void AllDetached();
	virtual void DetachedFromWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float width, float height);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void Pulse();

	virtual void Select(int32 tab);
	int32 Selection() const;

	virtual void MakeFocus(bool focusState = true);
	virtual void SetFocusTab(int32 tab, bool focusState);
	int32 FocusTab() const;

	virtual void Draw(BRect updateRect);
	virtual BRect DrawTabs();
	virtual void DrawBox(BRect selectedTabFrame);
	virtual BRect TabFrame(int32 tabIndex) const;

	virtual void SetFlags(uint32 flags);
	virtual void SetResizingMode(uint32 mode);

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void AddTab(BView* tabContents, BTab* tab = NULL);
	virtual BTab* RemoveTab(int32 tabIndex);
	virtual BTab* TabAt(int32 tabIndex) const;

	virtual void SetTabWidth(button_width width);
	button_width TabWidth() const;

	virtual void SetTabHeight(float height);
	float TabHeight() const;

	BView* ContainerView() const;
	int32 CountTabs() const;
	BView* ViewForTab(int32 tabIndex) const;

private:
	BTabView(const BTabView&);
	BTabView& operator=(const BTabView&);

	void _LayOutContainer();

	struct Data;
	Data* fData;
};

#endif // _TAB_VIEW_H
