#include <Window.h>

#include <Application.h>
#include <Button.h>
#include <Control.h>
#include <MenuBar.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <PropertyInfo.h>
#include <View.h>

#include "app/private/HandlerPrivate.h"
#include "app/private/LooperList.h"
#include "app/private/SuiteInfo.h"
#include "app/private/TokenSpace.h"
#include "interface/private/Display.h"
#include "interface/private/DragSession.h"
#include "interface/private/DraggerPrivate.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/TextViewPrivate.h"
#include "interface/private/ViewData.h"
#include "interface/private/ViewPrivate.h"
#include "interface/private/WindowData.h"
#include "interface/private/WindowPrivate.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <vector>

using BPrivate::Display;
using BPrivate::IntRect;
using BPrivate::pixel_rect;

namespace {

// Above this many children a view's update draws them all, rather than
// spend more on finding which are covered than drawing them costs.
const size_t kMaxCoverChildren = 64;

// The root of a window's view tree; its frame is the window's bounds.
class TopView : public BView {
public:
	explicit TopView(BRect frame) : BView(frame, "top view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}
};

window_look look_for_type(window_type type)
{
	switch (type) {
	case B_TITLED_WINDOW:
		return B_TITLED_WINDOW_LOOK;
	case B_MODAL_WINDOW:
		return B_MODAL_WINDOW_LOOK;
	case B_DOCUMENT_WINDOW:
		return B_DOCUMENT_WINDOW_LOOK;
	case B_BORDERED_WINDOW:
		return B_BORDERED_WINDOW_LOOK;
	case B_FLOATING_WINDOW:
		return B_FLOATING_WINDOW_LOOK;
	default:
		return B_TITLED_WINDOW_LOOK;
	}
}

window_feel feel_for_type(window_type type)
{
	switch (type) {
	case B_MODAL_WINDOW:
		return B_MODAL_APP_WINDOW_FEEL;
	case B_FLOATING_WINDOW:
		return B_FLOATING_APP_WINDOW_FEEL;
	default:
		return B_NORMAL_WINDOW_FEEL;
	}
}

// The views below the given one, depth first, leaving out hidden views and
// everything inside them.
void collect_shown_views(BView* parent, std::vector<BView*>& views)
{
	for (int32 i = 0; i < parent->CountChildren(); i++) {
		BView* child = parent->ChildAt(i);
		if (child->IsHidden(parent))
			continue;
		views.push_back(child);
		collect_shown_views(child, views);
	}
}

// Whether Tab may put the focus on the view: it asks for it and, when it is
// a control, is enabled.
bool takes_keyboard_focus(BView* view)
{
	if ((view->Flags() & B_NAVIGABLE) == 0)
		return false;
	BControl* control = dynamic_cast<BControl*>(view);
	return control == NULL || control->IsEnabled();
}

// The view Tab (forward) or Shift+Tab moves the focus to from the given one,
// wrapping around at the ends; NULL when no other view takes the focus.
BView* next_focus_view(BView* top, BView* focus, bool forward)
{
	std::vector<BView*> views;
	collect_shown_views(top, views);
	int32 count = (int32)views.size();
	if (count == 0)
		return NULL;
	auto it = std::find(views.begin(), views.end(), focus);
	int32 from = it != views.end() ? int32(it - views.begin()) : (forward ? -1 : count);
	for (int32 step = 1; step <= count; step++) {
		int32 index = ((from + (forward ? step : -step)) % count + count) % count;
		BView* view = views[index];
		if (view == focus)
			break;
		if (takes_keyboard_focus(view))
			return view;
	}
	return NULL;
}

// The window suite, as the platform publishes it.
property_info sWindowProperties[] = {
    {"Active",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns true if the window is active; false otherwise.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Active",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Activates or deactivates the window.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Feel",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the current feel of the window.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Feel",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the feel of the window.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Flags",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the current flags.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Flags",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the window flags.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Frame",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the window's frame rectangle.",
     0,
     {B_RECT_TYPE},
     {},
     {}},
    {"Frame",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the window's frame rectangle.",
     0,
     {B_RECT_TYPE},
     {},
     {}},
    {"Hidden",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns true if the window is hidden; false otherwise.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Hidden",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Hides or shows the window.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Look",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the current look of the window.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Look",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the look of the window.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"MenuBar",
     {0},
     {B_DIRECT_SPECIFIER, 0},
     "Directs the scripting message to the key menu bar.",
     0,
     {},
     {},
     {}},
    {"Minimize",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Minimizes the window if true, restores it if false.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Title",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns a string containing the window title.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"Title",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the window title.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"View",
     {0},
     {0},
     "Directs the scripting message to the top view without popping the current specifier.",
     0,
     {},
     {},
     {}},
    {"Workspaces",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns int32 bitfield of the workspaces in which the window appears.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"Workspaces",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the workspaces in which the window appears.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {}};

} // namespace

// #pragma mark - construction

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
    : BLooper(title, 15), fWindowData(new Data)
{
	fWindowData->type = type;
	_Init(frame, title, look_for_type(type), feel_for_type(type), flags, workspace);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32 workspace)
    : BLooper(title, 15), fWindowData(new Data)
{
	fWindowData->type = B_UNTYPED_WINDOW;
	_Init(frame, title, look, feel, flags, workspace);
}

BWindow::BWindow(BRect frame, color_space /*depth*/, uint32 /*bitmapFlags*/, int32 /*rowBytes*/)
    : BLooper("offscreen", B_NORMAL_PRIORITY), fWindowData(new Data)
{
	Data* d = fWindowData;
	d->type = B_UNTYPED_WINDOW;
	d->look = B_NO_BORDER_WINDOW_LOOK;
	d->frame = BRect(0, 0, roundf(frame.Width()), roundf(frame.Height()));
	d->canvas.Resize((int32)d->frame.Width() + 1, (int32)d->frame.Height() + 1);
	// Views draw at once, not in updates; no display, no registration.
	d->topView = new TopView(Bounds());
	d->topView->fData->window = this;
	AddHandler(d->topView);
	BHandler::Private(d->topView).SetNextHandler(this);
}

void BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel,
                    uint32 flags, uint32 workspace)
{
	Data* d = fWindowData;
	d->title = title != NULL ? title : "";
	frame = BRect(roundf(frame.left), roundf(frame.top), roundf(frame.right), roundf(frame.bottom));
	if (frame.Width() < 0)
		frame.right = frame.left;
	if (frame.Height() < 0)
		frame.bottom = frame.top;
	d->frame = frame;
	d->look = look;
	d->feel = feel;
	d->flags = flags;
	d->workspaces = workspace;
	d->canvas.Resize((int32)frame.Width() + 1, (int32)frame.Height() + 1);

	d->topView = new TopView(Bounds());
	d->topView->fData->window = this;
	AddHandler(d->topView);
	BHandler::Private(d->topView).SetNextHandler(this);

	BPrivate::WindowConfig config;
	config.frame = frame;
	config.title = d->title.c_str();
	config.look = look;
	config.feel = feel;
	config.flags = flags;
	d->display = Display::Default()->CreateWindow(this, config);

	_AddDirty(Bounds());

	// The platform's own shortcuts, which a program may remove or replace.
	AddShortcut('X', B_COMMAND_KEY, new BMessage(B_CUT), NULL);
	AddShortcut('C', B_COMMAND_KEY, new BMessage(B_COPY), NULL);
	AddShortcut('V', B_COMMAND_KEY, new BMessage(B_PASTE), NULL);
	AddShortcut('A', B_COMMAND_KEY, new BMessage(B_SELECT_ALL), NULL);
	AddShortcut('Z', B_COMMAND_KEY, new BMessage(B_UNDO), NULL);
	if ((flags & B_NOT_CLOSABLE) == 0)
		AddShortcut('W', B_COMMAND_KEY, new BMessage(B_QUIT_REQUESTED));
	AddShortcut('Q', B_COMMAND_KEY, new BMessage(B_QUIT_REQUESTED));
	for (Data::Shortcut& shortcut : d->shortcuts) {
		if (shortcut.key == 'q')
			shortcut.target = Data::Shortcut::kApplication;
	}

	static std::once_flag titleHook;
	std::call_once(titleHook, [] {
		BPrivate::set_window_title_hook([](BWindow* window) { return window->Title(); });
	});
	BPrivate::register_window(this, this);
}

BWindow::~BWindow()
{
	BPrivate::unregister_window(this);
	Data* d = fWindowData;
	// The display stops sending events before anything goes.
	d->display.reset();
	BView* top = d->topView;
	while (top->CountChildren() > 0) {
		BView* child = top->ChildAt(top->CountChildren() - 1);
		top->RemoveChild(child);
		delete child;
	}
	RemoveHandler(top);
	top->fData->window = NULL;
	delete top;
	d->topView = NULL;
	delete d;
	fWindowData = NULL;
}

void BWindow::Quit()
{
	Data* d = fWindowData;
	d->quitting = true;
	if (d->display != NULL)
		d->display->Hide();
	BLooper::Quit();
}

void BWindow::Close()
{
	Quit();
}

thread_id BWindow::Run()
{
	fWindowData->running = true;
	// Its pulse starts before its thread does, which may end the window.
	if (fWindowData->wantsPulse)
		BPrivate::start_window_pulse(this);
	return BLooper::Run();
}

bool BWindow::QuitRequested()
{
	return BLooper::QuitRequested();
}

// #pragma mark - views

void BWindow::AddChild(BView* child, BView* before)
{
	fWindowData->topView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	return fWindowData->topView->RemoveChild(child);
}

int32 BWindow::CountChildren() const
{
	return fWindowData->topView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const
{
	return fWindowData->topView->ChildAt(index);
}

BView* BWindow::FindView(const char* viewName) const
{
	return fWindowData->topView->_FindInSubtree(viewName);
}

BView* BWindow::FindView(BPoint point) const
{
	// The deepest visible view under the point; later siblings are on top.
	BView* view = fWindowData->topView;
	for (;;) {
		BView* hit = NULL;
		for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
			BView* child = view->ChildAt(i);
			if (child->fData->hideLevel > 0)
				continue;
			if (child->_VisibleInWindow().Contains(point)) {
				hit = child;
				break;
			}
		}
		if (hit == NULL)
			break;
		view = hit;
	}
	return view == fWindowData->topView ? NULL : view;
}

BView* BWindow::CurrentFocus() const
{
	return fWindowData->focus;
}

BView* BWindow::LastMouseMovedView() const
{
	return fWindowData->lastMouseMoved;
}

void BWindow::_SetFocus(BView* view)
{
	Data* d = fWindowData;
	BView* old = d->focus;
	if (old == view)
		return;
	// The old view hears first, while it still is the focus, so that its
	// MakeFocus(false) finds IsFocus() true and takes its focus mark away. A
	// view giving up the focus by itself (view NULL) is in that call already.
	if (old != NULL && view != NULL)
		old->MakeFocus(false);
	d->focus = view;
	SetPreferredHandler(view);
}

void BWindow::_ViewRemoved(BView* view)
{
	Data* d = fWindowData;
	if (d->focus == view) {
		d->focus = NULL;
		SetPreferredHandler(NULL);
	}
	if (d->lastMouseMoved == view)
		d->lastMouseMoved = NULL;
	if (d->mouseGrab == view)
		d->mouseGrab = NULL;
	if (d->clipView == view)
		d->clipView = NULL;
	if ((BView*)d->defaultButton == view)
		d->defaultButton = NULL;
	if (static_cast<BView*>(d->keyMenuBar) == view)
		d->keyMenuBar = NULL;
	d->generation++;
}

void BWindow::SetDefaultButton(BButton* button)
{
	fWindowData->defaultButton = button;
}

BButton* BWindow::DefaultButton() const
{
	return fWindowData->defaultButton;
}

BMenuBar* BWindow::KeyMenuBar() const
{
	return fWindowData->keyMenuBar;
}

void BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	fWindowData->keyMenuBar = bar;
}

// #pragma mark - the update cycle

void BWindow::_AddDirty(BRect windowRect)
{
	Data* d = fWindowData;
	// A bitmap's views are drawn by their owner, never in updates.
	if (d->offscreenPresent)
		return;
	IntRect r =
	    pixel_rect(windowRect) & IntRect(0, 0, d->canvas.Width() - 1, d->canvas.Height() - 1);
	if (!r.IsValid())
		return;
	auto& dirty = d->dirty;
	for (const IntRect& existing : dirty) {
		if (r.left >= existing.left && r.right <= existing.right && r.top >= existing.top &&
		    r.bottom <= existing.bottom)
			return;
	}
	dirty.erase(std::remove_if(dirty.begin(), dirty.end(),
	                           [&](const IntRect& e) {
		                           return e.left >= r.left && e.right <= r.right &&
		                                  e.top >= r.top && e.bottom <= r.bottom;
	                           }),
	            dirty.end());
	dirty.push_back(r);
	if (dirty.size() > 16) {
		IntRect all;
		for (const IntRect& e : dirty)
			all = all | e;
		dirty.assign(1, all);
	}
	if (!d->updatePosted && !d->quitting) {
		d->updatePosted = true;
		PostMessage(_UPDATE_, this);
	}
}

bool BWindow::NeedsUpdate() const
{
	return !fWindowData->dirty.empty();
}

void BWindow::UpdateIfNeeded()
{
	_DrawPending();
}

void BWindow::_DrawView(BView* view, const void* regionPointer)
{
	const std::vector<IntRect>& region = *(const std::vector<IntRect>*)regionPointer;
	Data* d = fWindowData;
	if (view->fData->hideLevel > 0)
		return;
	IntRect visible = pixel_rect(view->_VisibleInWindow());
	std::vector<IntRect> mine;
	IntRect bounding;
	for (const IntRect& r : region) {
		IntRect c = r & visible;
		if (c.IsValid()) {
			mine.push_back(c);
			bounding = bounding | c;
		}
	}
	if (mine.empty())
		return;

	// What each child paints over completely once it is drawn: its visible
	// rectangle, when it fills its view colour there and no clipping region
	// of its own holds the fill back. Pixels under such a child are covered
	// whatever is drawn there before it, so that work is left out.
	std::vector<BView*> children = view->fData->children;
	std::vector<IntRect> covers(children.size());
	bool anyCover = false;
	if (children.size() <= kMaxCoverChildren) {
		for (size_t i = 0; i < children.size(); i++) {
			BView::Data* c = children[i]->fData;
			if (c->parent != view || c->hideLevel > 0 ||
			    BPrivate::same_color(c->viewColor, B_TRANSPARENT_COLOR) || c->state.hasClip ||
			    !c->savedStates.empty())
				continue;
			covers[i] = pixel_rect(children[i]->_VisibleInWindow());
			anyCover = anyCover || covers[i].IsValid();
		}
	}
	// Whether every rectangle of area lies within one cover from first on.
	auto covered = [&](const IntRect* area, size_t count, size_t first) {
		for (const IntRect* r = area; r < area + count; r++) {
			bool inside = false;
			for (size_t i = first; i < covers.size() && !inside; i++) {
				const IntRect& c = covers[i];
				inside = c.IsValid() && r->left >= c.left && r->right <= c.right &&
				         r->top >= c.top && r->bottom <= c.bottom;
			}
			if (!inside)
				return false;
		}
		return true;
	};

	d->updateRegion = mine;
	d->clipView = NULL;
	if (view->_PrepareDraw()) {
		rgb_color color = view->fData->viewColor;
		bool fills = view == d->topView || !BPrivate::same_color(color, B_TRANSPARENT_COLOR);
		if (fills) {
			BPrivate::DrawState state;
			state.high = color;
			if (view != d->topView)
				state.high.alpha = 255;
			for (const IntRect& r : mine) {
				if (!anyCover || !covered(&r, 1, 0))
					d->canvas.FillRect(r, B_SOLID_HIGH, state);
			}
		}
		BView::Private(view).DrawViewBitmap();
		if ((view->fData->flags & B_WILL_DRAW) != 0) {
			BPoint o = view->_WindowOrigin();
			BRect update(bounding.left - o.x, bounding.top - o.y, bounding.right - o.x,
			             bounding.bottom - o.y);
			view->Draw(update);
		}
	}
	for (size_t i = 0; i < children.size(); i++) {
		BView* child = children[i];
		if (child->fData->parent != view)
			continue;
		// A child wholly under later siblings that cover it is not seen:
		// it is drawn again when it comes to light, as that invalidates it.
		if (anyCover && i + 1 < children.size()) {
			IntRect visible = pixel_rect(child->_VisibleInWindow());
			std::vector<IntRect> part;
			for (const IntRect& r : mine) {
				IntRect c = r & visible;
				if (c.IsValid())
					part.push_back(c);
			}
			if (!part.empty() && covered(part.data(), part.size(), i + 1))
				continue;
		}
		_DrawView(child, &mine);
	}
}

void BWindow::_DrawPending()
{
	Data* d = fWindowData;
	if (d->dirty.empty() || d->updatesDisabled > 0)
		return;
	std::vector<IntRect> region;
	region.swap(d->dirty);
	d->inUpdate = true;
	d->generation++;
	_DrawView(d->topView, &region);
	d->inUpdate = false;
	d->updateRegion.clear();
	d->generation++;
	d->clipView = NULL;
	for (const IntRect& r : region)
		d->presentArea = d->presentArea | r;
	_PresentPending();
}

void BWindow::_PresentPending()
{
	Data* d = fWindowData;
	if (!d->presentArea.IsValid() || d->updatesDisabled > 0)
		return;
	IntRect area = d->presentArea;
	d->presentArea = IntRect();
	if (d->offscreenPresent)
		d->offscreenPresent(d->canvas, area);
	else if (d->display != NULL && d->hideLevel <= 0)
		d->display->Present(d->canvas, area);
}

void BWindow::DisableUpdates()
{
	fWindowData->updatesDisabled++;
}

void BWindow::EnableUpdates()
{
	if (fWindowData->updatesDisabled > 0 && --fWindowData->updatesDisabled == 0) {
		_DrawPending();
		_PresentPending();
	}
}

void BWindow::BeginViewTransaction()
{
	DisableUpdates();
}

void BWindow::EndViewTransaction()
{
	EnableUpdates();
}

void BWindow::Flush() const
{
	const_cast<BWindow*>(this)->_PresentPending();
}

void BWindow::Sync() const
{
	const_cast<BWindow*>(this)->_PresentPending();
	if (fWindowData->display != NULL)
		fWindowData->display->Sync();
}

// #pragma mark - geometry

BRect BWindow::Bounds() const
{
	return BRect(0, 0, fWindowData->frame.Width(), fWindowData->frame.Height());
}

BRect BWindow::Frame() const
{
	return fWindowData->frame;
}

void BWindow::ConvertToScreen(BPoint* point) const
{
	*point += fWindowData->frame.LeftTop();
}

BPoint BWindow::ConvertToScreen(BPoint point) const
{
	return point + fWindowData->frame.LeftTop();
}

void BWindow::ConvertFromScreen(BPoint* point) const
{
	*point -= fWindowData->frame.LeftTop();
}

BPoint BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fWindowData->frame.LeftTop();
}

void BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fWindowData->frame.LeftTop());
}

BRect BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fWindowData->frame.left, fWindowData->frame.top);
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fWindowData->frame.left, -fWindowData->frame.top);
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fWindowData->frame.left, -fWindowData->frame.top);
}

void BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fWindowData->frame.left + dx, fWindowData->frame.top + dy);
}

void BWindow::MoveTo(BPoint point)
{
	MoveTo(point.x, point.y);
}

void BWindow::MoveTo(float x, float y)
{
	Data* d = fWindowData;
	x = roundf(x);
	y = roundf(y);
	if (x == d->frame.left && y == d->frame.top)
		return;
	d->frame.OffsetTo(x, y);
	if (d->display != NULL)
		d->display->SetFrame(d->frame);
}

void BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fWindowData->frame.Width() + dx, fWindowData->frame.Height() + dy);
}

void BWindow::ResizeTo(float width, float height)
{
	Data* d = fWindowData;
	width = roundf(std::min(std::max(width, d->minWidth), d->maxWidth));
	height = roundf(std::min(std::max(height, d->minHeight), d->maxHeight));
	if (width == d->frame.Width() && height == d->frame.Height())
		return;
	_Resized(width, height);
	if (d->display != NULL)
		d->display->SetFrame(d->frame);
}

// The content area became width x height (in coordinate units).
void BWindow::_Resized(float width, float height)
{
	Data* d = fWindowData;
	d->frame.right = d->frame.left + width;
	d->frame.bottom = d->frame.top + height;
	d->canvas.Resize((int32)width + 1, (int32)height + 1);
	d->generation++;
	d->clipView = NULL;
	d->dirty.clear();
	d->topView->ResizeTo(width, height);
	_AddDirty(Bounds());
}

void BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	Data* d = fWindowData;
	d->minWidth = minWidth;
	d->maxWidth = std::max(minWidth, maxWidth);
	d->minHeight = minHeight;
	d->maxHeight = std::max(minHeight, maxHeight);
}

void BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
	Data* d = fWindowData;
	if (minWidth != NULL)
		*minWidth = d->minWidth;
	if (maxWidth != NULL)
		*maxWidth = d->maxWidth;
	if (minHeight != NULL)
		*minHeight = d->minHeight;
	if (maxHeight != NULL)
		*maxHeight = d->maxHeight;
}

void BWindow::SetZoomLimits(float, float) {}

void BWindow::Zoom() {}

void BWindow::Zoom(BPoint, float, float) {}

void BWindow::Minimize(bool minimize)
{
	if (minimize)
		Hide();
	else
		Show();
}

bool BWindow::IsMinimized() const
{
	return false;
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WorkspacesChanged(uint32, uint32) {}
void BWindow::WorkspaceActivated(int32, bool) {}
void BWindow::ScreenChanged(BRect, color_space) {}
void BWindow::WindowActivated(bool) {}

void BWindow::Activate(bool) {}

bool BWindow::IsFront() const
{
	return IsActive();
}

bool BWindow::IsActive() const
{
	return !IsHidden();
}

// #pragma mark - show and hide

void BWindow::Show()
{
	Data* d = fWindowData;
	d->hideLevel--;
	if (d->hideLevel == 0) {
		if (d->display != NULL)
			d->display->Show();
		_AddDirty(Bounds());
	}
	// Nothing of the window may be touched once it runs: it may be gone.
	if (!d->running)
		Run();
}

void BWindow::Hide()
{
	Data* d = fWindowData;
	if (d->hideLevel++ == 0 && d->display != NULL)
		d->display->Hide();
}

bool BWindow::IsHidden() const
{
	return fWindowData->hideLevel > 0;
}

// #pragma mark - attributes

const char* BWindow::Title() const
{
	return fWindowData->title.c_str();
}

void BWindow::SetTitle(const char* title)
{
	fWindowData->title = title != NULL ? title : "";
	if (fWindowData->display != NULL)
		fWindowData->display->SetTitle(fWindowData->title.c_str());
}

uint32 BWindow::Workspaces() const
{
	return fWindowData->workspaces;
}

void BWindow::SetWorkspaces(uint32 workspaces)
{
	fWindowData->workspaces = workspaces;
}

void BWindow::SetPulseRate(bigtime_t rate)
{
	Data* d = fWindowData;
	d->pulseRate = rate;
	if (rate <= 0)
		d->pulse.reset();
	else if (d->pulse != NULL)
		d->pulse->SetInterval(rate);
	else if (d->wantsPulse)
		BPrivate::start_window_pulse(this);
}

bigtime_t BWindow::PulseRate() const
{
	return fWindowData->pulseRate;
}

status_t BWindow::SetLook(window_look look)
{
	fWindowData->look = look;
	return B_OK;
}

window_look BWindow::Look() const
{
	return fWindowData->look;
}

status_t BWindow::SetFeel(window_feel feel)
{
	fWindowData->feel = feel;
	return B_OK;
}

window_feel BWindow::Feel() const
{
	return fWindowData->feel;
}

status_t BWindow::SetFlags(uint32 flags)
{
	fWindowData->flags = flags;
	if (fWindowData->display != NULL)
		fWindowData->display->SetFlags(flags);
	return B_OK;
}

uint32 BWindow::Flags() const
{
	return fWindowData->flags;
}

bool BWindow::IsModal() const
{
	window_feel f = fWindowData->feel;
	return f == B_MODAL_SUBSET_WINDOW_FEEL || f == B_MODAL_APP_WINDOW_FEEL ||
	       f == B_MODAL_ALL_WINDOW_FEEL;
}

bool BWindow::IsFloating() const
{
	window_feel f = fWindowData->feel;
	return f == B_FLOATING_SUBSET_WINDOW_FEEL || f == B_FLOATING_APP_WINDOW_FEEL ||
	       f == B_FLOATING_ALL_WINDOW_FEEL;
}

status_t BWindow::SetType(window_type type)
{
	fWindowData->type = type;
	fWindowData->look = look_for_type(type);
	fWindowData->feel = feel_for_type(type);
	return B_OK;
}

window_type BWindow::Type() const
{
	return fWindowData->type;
}

// #pragma mark - messages

void BWindow::_DispatchMouse(BMessage* message)
{
	Data* d = fWindowData;
	BPoint where;
	if (message->FindPoint("where", &where) != B_OK)
		return;
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	if (message->what == B_MOUSE_MOVED && d->rectTracker != NULL)
		BView::Private(d->rectTracker).FollowRectTracking(where);

	BView* target;
	if (d->mouseGrab != NULL && message->what != B_MOUSE_DOWN)
		target = d->mouseGrab;
	else
		target = FindView(where);
	if (message->what == B_MOUSE_DOWN)
		d->mouseGrab = NULL;

	if (message->what == B_MOUSE_MOVED && target != d->lastMouseMoved) {
		BView::Private::ShowCursorFor(target);
		BView* old = d->lastMouseMoved;
		d->lastMouseMoved = target;
		if (old != NULL && old->Window() == this)
			old->MouseMoved(where - old->_WindowOrigin(), B_EXITED_VIEW, NULL);
		if (target != NULL)
			target->MouseMoved(where - target->_WindowOrigin(), B_ENTERED_VIEW, NULL);
		return;
	}
	if (target == NULL)
		return;
	BPoint local = where - target->_WindowOrigin();
	message->AddPoint("be:view_where", local);
	message->ReplacePoint("where", local);
	switch (message->what) {
	case B_MOUSE_DOWN:
		target->MouseDown(local);
		break;
	case B_MOUSE_UP:
		if (d->mouseGrab == target)
			d->mouseGrab = NULL;
		target->MouseUp(local);
		break;
	case B_MOUSE_MOVED: {
		uint32 transit = target->Bounds().Contains(local) ? B_INSIDE_VIEW : B_OUTSIDE_VIEW;
		target->MouseMoved(local, transit, NULL);
		break;
	}
	}
}

// #pragma mark - shortcuts

namespace {

// Shortcuts are told apart by the character, whatever its case, and the
// modifiers that change what they mean; Command is always among them.
const uint32 kShortcutModifiers = B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY | B_COMMAND_KEY;

uint32 shortcut_key(uint32 key)
{
	return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
}

uint32 shortcut_modifiers(uint32 modifiers)
{
	return (modifiers & kShortcutModifiers) | B_COMMAND_KEY;
}

} // namespace

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, this);
}

void BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	Data::Shortcut shortcut;
	shortcut.key = shortcut_key(key);
	shortcut.modifiers = shortcut_modifiers(modifiers);
	shortcut.message.reset(message);
	shortcut.handlerToken = -1;
	if (target == NULL)
		shortcut.target = Data::Shortcut::kFocus;
	else if (target == this)
		shortcut.target = Data::Shortcut::kWindow;
	else {
		shortcut.target = Data::Shortcut::kHandler;
		shortcut.handlerToken = BHandler::Private(target).Token();
	}
	// A shortcut for the same keys takes the old one's place.
	RemoveShortcut(key, modifiers);
	fWindowData->shortcuts.push_back(std::move(shortcut));
}

void BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	std::vector<Data::Shortcut>& shortcuts = fWindowData->shortcuts;
	key = shortcut_key(key);
	modifiers = shortcut_modifiers(modifiers);
	shortcuts.erase(std::remove_if(shortcuts.begin(), shortcuts.end(),
	                               [&](const Data::Shortcut& s) {
		                               return s.key == key && s.modifiers == modifiers;
	                               }),
	                shortcuts.end());
}

bool BWindow::HasShortcut(uint32 key, uint32 modifiers)
{
	key = shortcut_key(key);
	modifiers = shortcut_modifiers(modifiers);
	for (const Data::Shortcut& s : fWindowData->shortcuts) {
		if (s.key == key && s.modifiers == modifiers)
			return true;
	}
	return false;
}

// A key press with Command held that names a shortcut sends the shortcut's
// message instead of reaching a view; true when it did.
bool BWindow::_HandleShortcut(BMessage* message)
{
	Data* d = fWindowData;
	int32 modifiers;
	const char* bytes;
	if (message->FindInt32("modifiers", &modifiers) != B_OK || (modifiers & B_COMMAND_KEY) == 0 ||
	    message->FindString("bytes", &bytes) != B_OK || bytes[0] == '\0')
		return false;
	uint32 key = (uint8)bytes[0];
	// With Control held the keyboard may give the control character.
	if ((modifiers & B_CONTROL_KEY) != 0 && key >= 1 && key <= 26)
		key += 'a' - 1;
	// A character of more than one byte is the character, not its first byte.
	if (key >= 0x80 && bytes[1] != '\0') {
		key = 0;
		unsigned char lead = (unsigned char)bytes[0];
		int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
		key = lead & (0x3F >> extra);
		for (int i = 1; i <= extra && bytes[i] != '\0'; i++)
			key = (key << 6) | ((unsigned char)bytes[i] & 0x3F);
	}
	key = shortcut_key(key);
	const uint32 wanted = shortcut_modifiers((uint32)modifiers);
	for (const Data::Shortcut& shortcut : d->shortcuts) {
		if (shortcut.key != key || shortcut.modifiers != wanted)
			continue;
		BMessage copy(*shortcut.message);
		if (copy.ReplaceInt64("when", system_time()) != B_OK)
			copy.AddInt64("when", system_time());
		if (copy.ReplaceBool("shortcut", true) != B_OK)
			copy.AddBool("shortcut", true);
		switch (shortcut.target) {
		case Data::Shortcut::kApplication:
			be_app_messenger.SendMessage(&copy);
			break;
		case Data::Shortcut::kWindow:
			// Command-W closes only a window that may be closed.
			if (copy.what == B_QUIT_REQUESTED && (d->flags & B_NOT_CLOSABLE) != 0)
				break;
			PostMessage(&copy, this);
			break;
		case Data::Shortcut::kFocus:
			PostMessage(&copy, d->focus != NULL ? static_cast<BHandler*>(d->focus) : this);
			break;
		case Data::Shortcut::kHandler: {
			BHandler* target = BPrivate::handler_for_token(shortcut.handlerToken);
			if (target != NULL && target->Looper() == this)
				PostMessage(&copy, target);
			break;
		}
		}
		return true;
	}
	return false;
}

void BWindow::_DispatchKey(BMessage* message)
{
	Data* d = fWindowData;
	const char* bytes = NULL;
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL)
		return;
	int32 length = (int32)strlen(bytes);
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if (length == 1 && bytes[0] == B_TAB && (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) == 0 &&
	    !(d->focus != NULL && BPrivate::view_types_tab(d->focus))) {
		// Tab belongs to the window (but for a text view that types it): it
		// moves the focus to the next (with Shift the previous) navigable
		// view, and views see neither its press nor its release. A view that
		// holds the focus for its navigable parent (a text control's text)
		// counts as that parent.
		if (message->what == B_KEY_DOWN) {
			BView* from = d->focus;
			while (from != NULL && (from->Flags() & B_NAVIGABLE) == 0 && from->Parent() != NULL &&
			       takes_keyboard_focus(from->Parent()))
				from = from->Parent();
			BView* next = next_focus_view(d->topView, from, (modifiers & B_SHIFT_KEY) == 0);
			if (next != NULL)
				next->MakeFocus(true);
		}
		return;
	}
	BView* target = d->focus;
	if (target == NULL && message->what == B_KEY_DOWN && bytes[0] == B_ENTER &&
	    d->defaultButton != NULL)
		target = d->defaultButton;
	if (target == NULL)
		return;
	if (message->what == B_KEY_DOWN)
		target->KeyDown(bytes, length);
	else
		target->KeyUp(bytes, length);
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL)
		return;
	Data* d = fWindowData;
	switch (message->what) {
	case _UPDATE_:
		d->updatePosted = false;
		_DrawPending();
		break;
	case B_MOUSE_DOWN:
	case B_MOUSE_UP:
	case B_MOUSE_MOVED:
		// While a menu is open, a press elsewhere only closes it.
		if (message->what == B_MOUSE_DOWN && BPrivate::menu_session_takes_mouse_down(this, message))
			break;
		// While the user drags a message, the pointer moves the drag.
		if (BPrivate::drag_takes_mouse(this, message))
			break;
		if (handler == this || handler == NULL || handler == d->focus)
			_DispatchMouse(message);
		else
			BLooper::DispatchMessage(message, handler);
		break;
	case BPrivate::kDragTransit:
		BPrivate::deliver_drag_transit(this, message);
		break;
	case _SHOW_DRAG_HANDLES_:
		BPrivate::draggers_shown_changed(this, message);
		break;
	case B_MOUSE_WHEEL_CHANGED: {
		// The wheel scrolls what is under the pointer, else the focus.
		BPoint where;
		BView* target = NULL;
		if (handler != this && handler != NULL)
			BLooper::DispatchMessage(message, handler);
		else {
			if (message->FindPoint("where", &where) == B_OK)
				target = FindView(where);
			if (target == NULL)
				target = d->focus;
			if (target != NULL)
				target->MessageReceived(message);
		}
		break;
	}
	case B_PULSE: {
		std::vector<BView*> views;
		collect_shown_views(d->topView, views);
		for (BView* view : views) {
			if ((view->Flags() & B_PULSE_NEEDED) != 0 && view->Window() == this)
				view->Pulse();
		}
		break;
	}
	case B_KEY_DOWN:
	case B_KEY_UP:
		// The key menu bar's items come before the window's own shortcuts.
		if (message->what == B_KEY_DOWN &&
		    (BPrivate::menu_bar_handles_shortcut(this, message) || _HandleShortcut(message)))
			break;
		if (handler == this || handler == NULL || handler == d->focus)
			_DispatchKey(message);
		else
			BLooper::DispatchMessage(message, handler);
		break;
	case B_WINDOW_RESIZED: {
		float width, height;
		if (message->FindFloat("width", &width) == B_OK &&
		    message->FindFloat("height", &height) == B_OK) {
			if (width != d->frame.Width() || height != d->frame.Height())
				_Resized(roundf(width), roundf(height));
			FrameResized(width, height);
		}
		break;
	}
	case B_WINDOW_MOVED: {
		BPoint where;
		if (message->FindPoint("where", &where) == B_OK) {
			d->frame.OffsetTo(where);
			FrameMoved(where);
		}
		break;
	}
	case B_WINDOW_ACTIVATED: {
		bool active;
		if (message->FindBool("active", &active) == B_OK) {
			WindowActivated(active);
			std::vector<BView*> views = d->topView->fData->children;
			for (BView* view : views)
				view->WindowActivated(active);
		}
		break;
	}
	case B_QUIT_REQUESTED:
		if (handler == this || handler == NULL || handler == d->focus) {
			bool quit = QuitRequested();
			if (message->IsSourceWaiting()) {
				BMessage reply(B_REPLY);
				reply.AddBool("result", quit);
				message->SendReply(&reply);
			}
			if (quit) {
				Quit();
				return;
			}
		} else {
			BLooper::DispatchMessage(message, handler);
		}
		break;
	default:
		BLooper::DispatchMessage(message, handler);
		break;
	}
	// A window that quit is gone; otherwise show what was drawn.
	if (fWindowData != NULL && !fWindowData->quitting)
		_PresentPending();
}

void BWindow::MessageReceived(BMessage* message)
{
	if (!_HandleScripting(message))
		BLooper::MessageReceived(message);
}

// #pragma mark - scripting

bool BWindow::_HandleScripting(BMessage* message)
{
	if (!message->HasSpecifiers())
		return false;
	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
	    property == NULL || form != B_DIRECT_SPECIFIER)
		return false;
	bool get = message->what == B_GET_PROPERTY;
	bool set = message->what == B_SET_PROPERTY;
	if (!get && !set)
		return false;
	BMessage reply(B_REPLY);
	status_t error = B_OK;
	bool flag;
	if (strcmp(property, "Active") == 0) {
		if (get)
			reply.AddBool("result", IsActive());
		else if (message->FindBool("data", &flag) == B_OK)
			Activate(flag);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Minimize") == 0) {
		if (get)
			return false;
		if (message->FindBool("data", &flag) == B_OK)
			Minimize(flag);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Title") == 0) {
		const char* title;
		if (get)
			reply.AddString("result", Title());
		else if (message->FindString("data", &title) == B_OK)
			SetTitle(title);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Frame") == 0) {
		BRect frame;
		if (get) {
			reply.AddRect("result", Frame());
		} else if (message->FindRect("data", &frame) == B_OK) {
			MoveTo(frame.LeftTop());
			ResizeTo(frame.Width(), frame.Height());
		} else {
			error = B_BAD_VALUE;
		}
	} else if (strcmp(property, "Hidden") == 0) {
		bool hidden;
		if (get) {
			reply.AddBool("result", IsHidden());
		} else if (message->FindBool("data", &hidden) == B_OK) {
			if (hidden && !IsHidden())
				Hide();
			else if (!hidden && IsHidden())
				Show();
		} else {
			error = B_BAD_VALUE;
		}
	} else if (strcmp(property, "Flags") == 0) {
		int32 flags;
		if (get)
			reply.AddInt32("result", (int32)Flags());
		else if (message->FindInt32("data", &flags) == B_OK)
			SetFlags((uint32)flags);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Look") == 0) {
		int32 look;
		if (get)
			reply.AddInt32("result", (int32)Look());
		else if (message->FindInt32("data", &look) == B_OK)
			SetLook((window_look)look);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Feel") == 0) {
		int32 feel;
		if (get)
			reply.AddInt32("result", (int32)Feel());
		else if (message->FindInt32("data", &feel) == B_OK)
			SetFeel((window_feel)feel);
		else
			error = B_BAD_VALUE;
	} else if (strcmp(property, "Workspaces") == 0) {
		int32 workspaces;
		if (get)
			reply.AddInt32("result", (int32)Workspaces());
		else if (message->FindInt32("data", &workspaces) == B_OK)
			SetWorkspaces((uint32)workspaces);
		else
			error = B_BAD_VALUE;
	} else {
		return false;
	}
	reply.AddInt32("error", error);
	message->SendReply(&reply);
	return true;
}

BHandler* BWindow::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                    const char* property)
{
	if (property != NULL) {
		static const char* const kOwn[] = {"Title", "Frame",  "Hidden",     "Flags",   "Look",
		                                   "Feel",  "Active", "Workspaces", "Minimize"};
		for (const char* name : kOwn) {
			if (strcmp(property, name) == 0 && form == B_DIRECT_SPECIFIER)
				return this;
		}
		// The top view resolves "View" itself; the specifier stays.
		if (strcmp(property, "View") == 0)
			return fWindowData->topView;
		// The key menu bar answers the menu suite from here on.
		if (strcmp(property, "MenuBar") == 0 && form == B_DIRECT_SPECIFIER) {
			if (BMenuBar* bar = KeyMenuBar()) {
				message->PopSpecifier();
				return bar;
			}
			BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
			reply.AddInt32("error", B_NAME_NOT_FOUND);
			reply.AddString("message", "This window has no menu bar");
			message->SendReply(&reply);
			return NULL;
		}
	}
	return BLooper::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BWindow::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, "suite/vnd.Be-window", sWindowProperties);
	return status == B_OK ? BLooper::GetSupportedSuites(data) : status;
}
