#ifndef _WINDOW_H
#define _WINDOW_H

#include <InterfaceDefs.h>
#include <List.h>
#include <Looper.h>
#include <Point.h>
#include <Rect.h>
#include <StorageDefs.h>

class BButton;
class BMenuBar;
class BMenuItem;
class BMessageRunner;
class BMessenger;
class BMessage;
class BView;

enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21
};

enum window_look {
	B_BORDERED_WINDOW_LOOK = 20,
	B_NO_BORDER_WINDOW_LOOK = 19,
	B_TITLED_WINDOW_LOOK = 1,
	B_DOCUMENT_WINDOW_LOOK = 11,
	B_MODAL_WINDOW_LOOK = 3,
	B_FLOATING_WINDOW_LOOK = 7
};

enum window_feel {
	B_NORMAL_WINDOW_FEEL = 0,
	B_MODAL_SUBSET_WINDOW_FEEL = 2,
	B_MODAL_APP_WINDOW_FEEL = 1,
	B_MODAL_ALL_WINDOW_FEEL = 3,
	B_FLOATING_SUBSET_WINDOW_FEEL = 5,
	B_FLOATING_APP_WINDOW_FEEL = 4,
	B_FLOATING_ALL_WINDOW_FEEL = 6
};

enum window_alignment { B_BYTE_ALIGNMENT = 0, B_PIXEL_ALIGNMENT = 1 };

// Window flags
enum {
	B_NOT_MOVABLE = 0x00000001,
	B_NOT_CLOSABLE = 0x00000020,
	B_NOT_ZOOMABLE = 0x00000040,
	B_NOT_MINIMIZABLE = 0x00004000,
	B_NOT_RESIZABLE = 0x00000002,
	B_NOT_H_RESIZABLE = 0x00000004,
	B_NOT_V_RESIZABLE = 0x00000008,
	B_AVOID_FRONT = 0x00000080,
	B_AVOID_FOCUS = 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
	B_OUTLINE_RESIZE = 0x00001000,
	B_NO_WORKSPACE_ACTIVATION = 0x00000100,
	B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
	B_ASYNCHRONOUS_CONTROLS = 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE = 0x00100000
};

#define B_CURRENT_WORKSPACE 0
#define B_ALL_WORKSPACES 0xffffffff

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	// Hides the window, ends its thread and deletes it; the caller must hold the lock.
	virtual void Quit();
	void Close();

	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void WorkspacesChanged(uint32 oldWorkspaces, uint32 newWorkspaces);
	virtual void WorkspaceActivated(int32 workspace, bool state);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void Minimize(bool minimize);
	virtual void Zoom(BPoint origin, float width, float height);
	void Zoom();
	void SetZoomLimits(float maxWidth, float maxHeight);
	virtual void ScreenChanged(BRect screenSize, color_space depth);

	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const;

	// Keyboard shortcuts: Command (Alt on a PC keyboard) plus modifiers plus
	// key sends a copy of message to target (to the window with no target
	// given, to the focus view or else the window with a NULL one). The window
	// owns the messages. It starts with Command-X, C, V, A and Z (B_CUT,
	// B_COPY, B_PASTE, B_SELECT_ALL, B_UNDO to the focus view), Command-W
	// (B_QUIT_REQUESTED to a closable window) and Command-Q
	// (B_QUIT_REQUESTED to the application).
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target);
	void RemoveShortcut(uint32 key, uint32 modifiers);
	bool HasShortcut(uint32 key, uint32 modifiers);

	// The menu bar whose items' shortcuts work in the window: the first one
	// added, unless the program names another.
	BMenuBar* KeyMenuBar() const;
	void SetKeyMenuBar(BMenuBar* bar);

	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;

	bool NeedsUpdate() const;
	void UpdateIfNeeded();
	BView* FindView(const char* viewName) const;
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const;

	void Activate(bool active = true);
	virtual void WindowActivated(bool active);

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	void MoveBy(float dx, float dy);
	void MoveTo(BPoint point);
	void MoveTo(float x, float y);
	void ResizeBy(float dx, float dy);
	void ResizeTo(float width, float height);

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	bool IsMinimized() const;

	void Flush() const;
	void Sync() const;

	void DisableUpdates();
	void EnableUpdates();
	void BeginViewTransaction();
	void EndViewTransaction();

	BRect Bounds() const;
	BRect Frame() const;
	const char* Title() const;
	void SetTitle(const char* title);
	bool IsFront() const;
	bool IsActive() const;

	void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
	void GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight);
	uint32 Workspaces() const;
	void SetWorkspaces(uint32 workspaces);
	BView* LastMouseMovedView() const;

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	status_t SetLook(window_look look);
	window_look Look() const;
	status_t SetFeel(window_feel feel);
	window_feel Feel() const;
	status_t SetFlags(uint32 flags);
	uint32 Flags() const;
	bool IsModal() const;
	bool IsFloating() const;
	status_t SetType(window_type type);
	window_type Type() const;

	virtual bool QuitRequested();
	virtual thread_id Run();

	class Private;

private:
	BWindow(const BWindow&) = delete;
	BWindow& operator=(const BWindow&) = delete;

	friend class Private;
	friend class BView;
	friend class BBitmap;

	// The window that carries the views of a bitmap: never shown, never
	// run, not one of the application's windows.
	BWindow(BRect frame, color_space depth, uint32 bitmapFlags = 0,
	        int32 rowBytes = B_ANY_BYTES_PER_ROW);

	void _Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	           uint32 workspace);
	void _AddDirty(BRect windowRect);
	void _DrawPending();
	void _DrawView(BView* view, const void* region);
	void _PresentPending();
	void _Resized(float width, float height);
	void _DispatchMouse(BMessage* message);
	void _DispatchKey(BMessage* message);
	bool _HandleShortcut(BMessage* message);
	void _SetFocus(BView* view);
	void _ViewRemoved(BView* view);
	bool _HandleScripting(BMessage* message);

	struct Data;
	Data* fWindowData;
};

#endif // _WINDOW_H
