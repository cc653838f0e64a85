#include <View.h>

#include <Alert.h>
#include <Bitmap.h>
#include <Cursor.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <Picture.h>
#include <Polygon.h>
#include <PropertyInfo.h>
#include <Region.h>
#include <ScrollBar.h>
#include <Shape.h>
#include <String.h>
#include <Window.h>

#include "app/private/CursorState.h"
#include "app/private/HandlerPrivate.h"
#include "app/private/SuiteInfo.h"
#include "interface/private/DragSession.h"
#include "interface/private/FontEngine.h"
#include "interface/private/PictureData.h"
#include "interface/private/ViewData.h"
#include "interface/private/ViewPrivate.h"
#include "interface/private/WindowData.h"
#include "interface/private/WindowPrivate.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using BPrivate::Canvas;
using BPrivate::FontEngine;
using BPrivate::IntRect;
using BPrivate::PictureOp;
using BPrivate::pixel_rect;

namespace {

std::atomic<BPrivate::scroll_bar_follow_hook> sScrollBarHook(nullptr);

} // namespace

namespace BPrivate {

void set_scroll_bar_follow_hook(scroll_bar_follow_hook hook)
{
	sScrollBarHook.store(hook);
}

} // namespace BPrivate

// #pragma mark - construction

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fData(new Data)
{
	fData->frame =
	    BRect(roundf(frame.left), roundf(frame.top), roundf(frame.right), roundf(frame.bottom));
	fData->resizingMode = resizingMode;
	fData->flags = flags;
}

BView::BView(BMessage* archive) : BHandler(archive), fData(new Data)
{
	if (archive == NULL)
		return;
	BRect frame;
	if (archive->FindRect("_frame", &frame) == B_OK)
		fData->frame = frame;
	int32 value;
	if (archive->FindInt32("_resize_mode", &value) == B_OK)
		fData->resizingMode = (uint32)value;
	if (archive->FindInt32("_flags", &value) == B_OK)
		fData->flags = (uint32)value;
	const void* data;
	ssize_t size;
	if (archive->FindData("_color", B_RGB_COLOR_TYPE, 0, &data, &size) == B_OK &&
	    size == sizeof(rgb_color))
		memcpy(&fData->state.draw.high, data, sizeof(rgb_color));
	if (archive->FindData("_color", B_RGB_COLOR_TYPE, 1, &data, &size) == B_OK &&
	    size == sizeof(rgb_color))
		memcpy(&fData->state.draw.low, data, sizeof(rgb_color));
	if (archive->FindData("_color", B_RGB_COLOR_TYPE, 2, &data, &size) == B_OK &&
	    size == sizeof(rgb_color))
		memcpy(&fData->viewColor, data, sizeof(rgb_color));
	bool hidden;
	if (archive->FindBool("_hidden", &hidden) == B_OK && hidden)
		fData->hideLevel = 1;

	BFont& font = fData->state.font;
	const char* family = NULL;
	const char* style = NULL;
	if (archive->FindString("_fname", 0, &family) == B_OK &&
	    archive->FindString("_fname", 1, &style) == B_OK)
		font.SetFamilyAndStyle(family, style);
	float number;
	if (archive->FindFloat("_fflt", 0, &number) == B_OK)
		font.SetSize(number);
	if (archive->FindFloat("_fflt", 1, &number) == B_OK)
		font.SetShear(number);
	if (archive->FindFloat("_fflt", 2, &number) == B_OK)
		font.SetRotation(number);
	BPoint point;
	if (archive->FindPoint("_origin", &point) == B_OK)
		fData->origin = point;
	if (archive->FindPoint("_pen_loc", &point) == B_OK)
		fData->state.pen = point;
	if (archive->FindFloat("_psize", &number) == B_OK && number >= 0)
		fData->state.penSize = number;
	if (archive->FindInt32("_dmod", &value) == B_OK && value >= B_OP_COPY && value <= B_OP_ALPHA)
		fData->state.draw.mode = (drawing_mode)value;
	if (archive->FindInt32("_evmask", 0, &value) == B_OK) {
		fData->eventMask = (uint32)value;
		if (archive->FindInt32("_evmask", 1, &value) == B_OK)
			fData->eventOptions = (uint32)value;
	}

	// The children, archived with deep: each that can be made here is added;
	// one whose class is unknown is left out, as the platform does.
	BMessage childArchive;
	for (int32 i = 0; archive->FindMessage("_views", i, &childArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&childArchive);
		BView* child = dynamic_cast<BView*>(object);
		if (child != NULL)
			AddChild(child);
		else
			delete object;
	}
}

BArchivable* BView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BView"))
		return NULL;
	return new BView(archive);
}

BView::~BView()
{
	// Scroll bars that outlive their target must not keep pointing at it.
	for (BScrollBar* bar : fData->scrollBars) {
		if (bar != NULL)
			bar->SetTarget((BView*)NULL);
	}
	// Only this class's part is left by now: a subclass's DetachedFromWindow
	// and AllDetached could no longer run. Deleting an attached view is the
	// caller's error, as on the platform, and stops loudly.
	if (fData->window != NULL) {
		debugger("BView deleted while attached to a window: remove it from its window "
		         "(RemoveSelf or RemoveChild) before deleting it");
	}
	if (fData->parent != NULL)
		RemoveSelf();
	else if (fData->window != NULL)
		_Detach();
	while (!fData->children.empty()) {
		BView* child = fData->children.back();
		RemoveChild(child);
		delete child;
	}
	delete fData->viewBitmap;
	delete fData;
}

status_t BView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BHandler::Archive(archive, deep);
	if (status != B_OK)
		return status;
	archive->AddRect("_frame", Frame());
	archive->AddInt32("_resize_mode", (int32)fData->resizingMode);
	archive->AddInt32("_flags", (int32)fData->flags);
	archive->AddData("_color", B_RGB_COLOR_TYPE, &fData->state.draw.high, sizeof(rgb_color));
	archive->AddData("_color", B_RGB_COLOR_TYPE, &fData->state.draw.low, sizeof(rgb_color));
	archive->AddData("_color", B_RGB_COLOR_TYPE, &fData->viewColor, sizeof(rgb_color));
	if (fData->hideLevel > 0)
		archive->AddBool("_hidden", true);

	const BFont& font = fData->state.font;
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	archive->AddString("_fname", family);
	archive->AddString("_fname", style);
	archive->AddFloat("_fflt", font.Size());
	archive->AddFloat("_fflt", font.Shear());
	archive->AddFloat("_fflt", font.Rotation());
	if (fData->origin != BPoint(0, 0))
		archive->AddPoint("_origin", fData->origin);
	if (fData->state.pen != BPoint(0, 0))
		archive->AddPoint("_pen_loc", fData->state.pen);
	if (fData->state.penSize != 1)
		archive->AddFloat("_psize", fData->state.penSize);
	if (fData->state.draw.mode != B_OP_COPY)
		archive->AddInt32("_dmod", (int32)fData->state.draw.mode);
	if (fData->eventMask != 0) {
		archive->AddInt32("_evmask", (int32)fData->eventMask);
		archive->AddInt32("_evmask", (int32)fData->eventOptions);
	}
	if (deep) {
		for (BView* child : fData->children) {
			BMessage childArchive;
			if (child->Archive(&childArchive, true) == B_OK)
				archive->AddMessage("_views", &childArchive);
		}
	}
	return B_OK;
}

// #pragma mark - hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::WindowActivated(bool) {}
void BView::KeyDown(const char*, int32) {}
void BView::KeyUp(const char*, int32) {}
void BView::Pulse() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::TargetedByScrollView(BScrollView*) {}

// #pragma mark - the tree

void BView::AddChild(BView* child, BView* before)
{
	if (child == NULL || child == this || child->fData->parent != NULL)
		return;
	if (child->fData->window != NULL && child->fData->window->fWindowData->topView == child)
		return;
	auto& children = fData->children;
	auto position = std::find(children.begin(), children.end(), before);
	children.insert(position, child);
	child->fData->parent = this;
	BHandler::Private(child).SetNextHandler(this);
	if (fData->window != NULL) {
		fData->window->fWindowData->generation++;
		child->_Attach(fData->window);
		child->_AllAttached();
		child->Invalidate();
	}
}

bool BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fData->parent != this)
		return false;
	if (fData->window != NULL) {
		BRect area = child->_VisibleInWindow();
		child->_Detach();
		child->_AllDetached();
		fData->window->fWindowData->generation++;
		_InvalidateInWindow(area);
	}
	auto& children = fData->children;
	children.erase(std::find(children.begin(), children.end(), child));
	child->fData->parent = NULL;
	BHandler::Private(child).SetNextHandler(NULL);
	return true;
}

int32 BView::CountChildren() const
{
	return (int32)fData->children.size();
}

BView* BView::ChildAt(int32 index) const
{
	if (index < 0 || index >= (int32)fData->children.size())
		return NULL;
	return fData->children[index];
}

BView* BView::NextSibling() const
{
	if (fData->parent == NULL)
		return NULL;
	auto& siblings = fData->parent->fData->children;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	if (it == siblings.end() || ++it == siblings.end())
		return NULL;
	return *it;
}

BView* BView::PreviousSibling() const
{
	if (fData->parent == NULL)
		return NULL;
	auto& siblings = fData->parent->fData->children;
	auto it = std::find(siblings.begin(), siblings.end(), this);
	if (it == siblings.end() || it == siblings.begin())
		return NULL;
	return *(it - 1);
}

bool BView::RemoveSelf()
{
	if (fData->parent == NULL)
		return false;
	return fData->parent->RemoveChild(this);
}

BWindow* BView::Window() const
{
	return fData->window;
}

BView* BView::Parent() const
{
	// The window's top view is no one's parent as far as programs see.
	if (fData->parent != NULL && fData->window != NULL &&
	    fData->window->fWindowData->topView == fData->parent)
		return NULL;
	return fData->parent;
}

BView* BView::_FindInSubtree(const char* name) const
{
	for (BView* child : fData->children) {
		if (child->Name() != NULL && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->_FindInSubtree(name))
			return found;
	}
	return NULL;
}

BView* BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	if (Name() != NULL && strcmp(Name(), name) == 0)
		return const_cast<BView*>(this);
	return _FindInSubtree(name);
}

void BView::_Attach(BWindow* window)
{
	fData->window = window;
	if (window->fWindowData->topView != this) {
		window->AddHandler(this);
		BHandler::Private(this).SetNextHandler(fData->parent == window->fWindowData->topView
		                                           ? static_cast<BHandler*>(window)
		                                           : static_cast<BHandler*>(fData->parent));
	}
	// A shelf answers in its view's window.
	if (fData->shelf != NULL && fData->shelf->Looper() == NULL)
		window->AddHandler(fData->shelf);
	if ((fData->flags & B_PULSE_NEEDED) != 0)
		BPrivate::start_window_pulse(window);
	AttachedToWindow();
	// Children may be removed by a hook; walk a copy.
	std::vector<BView*> children = fData->children;
	for (BView* child : children) {
		if (child->fData->parent == this)
			child->_Attach(window);
	}
}

void BView::_AllAttached()
{
	std::vector<BView*> children = fData->children;
	for (BView* child : children) {
		if (child->fData->parent == this)
			child->_AllAttached();
	}
	AllAttached();
}

void BView::_Detach()
{
	BWindow* window = fData->window;
	if (window == NULL)
		return;
	EndRectTracking();
	DetachedFromWindow();
	std::vector<BView*> children = fData->children;
	for (BView* child : children)
		child->_Detach();
	window->_ViewRemoved(this);
	if (window->fWindowData->topView != this)
		window->RemoveHandler(this);
	if (fData->shelf != NULL && fData->shelf->Looper() == window)
		window->RemoveHandler(fData->shelf);
	fData->window = NULL;
}

void BView::_AllDetached()
{
	for (BView* child : fData->children)
		child->_AllDetached();
	AllDetached();
}

// #pragma mark - geometry

BRect BView::Bounds() const
{
	return BRect(fData->origin.x, fData->origin.y, fData->origin.x + fData->frame.Width(),
	             fData->origin.y + fData->frame.Height());
}

BRect BView::Frame() const
{
	return fData->frame;
}

BPoint BView::_WindowOrigin() const
{
	// Window coordinates of this view's coordinate origin.
	BPoint point(-fData->origin.x, -fData->origin.y);
	for (const BView* view = this; view != NULL; view = view->fData->parent) {
		point += view->fData->frame.LeftTop();
		if (view->fData->parent != NULL)
			point -= view->fData->parent->fData->origin;
	}
	return point;
}

BRect BView::_VisibleInWindow() const
{
	// The bounds in window coordinates, cut by every ancestor's.
	BRect visible = Bounds();
	visible.OffsetBy(_WindowOrigin());
	for (const BView* view = fData->parent; view != NULL; view = view->fData->parent) {
		BRect r = view->Bounds();
		r.OffsetBy(view->_WindowOrigin());
		visible = visible & r;
	}
	return visible;
}

void BView::ConvertToParent(BPoint* point) const
{
	point->x += fData->frame.left - fData->origin.x;
	point->y += fData->frame.top - fData->origin.y;
}

BPoint BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void BView::ConvertFromParent(BPoint* point) const
{
	point->x -= fData->frame.left - fData->origin.x;
	point->y -= fData->frame.top - fData->origin.y;
}

BPoint BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

void BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(fData->frame.left - fData->origin.x, fData->frame.top - fData->origin.y);
}

BRect BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}

void BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(fData->origin.x - fData->frame.left, fData->origin.y - fData->frame.top);
}

BRect BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}

void BView::ConvertToScreen(BPoint* point) const
{
	*point += _WindowOrigin();
	if (fData->window != NULL)
		fData->window->ConvertToScreen(point);
}

BPoint BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void BView::ConvertFromScreen(BPoint* point) const
{
	if (fData->window != NULL)
		fData->window->ConvertFromScreen(point);
	*point -= _WindowOrigin();
}

BPoint BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

void BView::ConvertToScreen(BRect* rect) const
{
	BPoint offset = ConvertToScreen(BPoint(0, 0));
	rect->OffsetBy(offset);
}

BRect BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void BView::ConvertFromScreen(BRect* rect) const
{
	BPoint offset = ConvertFromScreen(BPoint(0, 0));
	rect->OffsetBy(offset);
}

BRect BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

void BView::_FrameChanged(BRect oldFrame)
{
	BRect frame = fData->frame;
	if (fData->window != NULL) {
		fData->window->fWindowData->generation++;
		// Redraw where the view was and where it is now.
		if (fData->parent != NULL) {
			BPoint o = fData->parent->_WindowOrigin();
			_InvalidateInWindow(oldFrame.OffsetByCopy(o));
			_InvalidateInWindow(frame.OffsetByCopy(o));
		}
	}
	float dw = frame.Width() - oldFrame.Width();
	float dh = frame.Height() - oldFrame.Height();
	if (dw != 0 || dh != 0) {
		std::vector<BView*> children = fData->children;
		for (BView* child : children)
			child->_ParentResized(dw, dh);
	}
	if ((fData->flags & B_FRAME_EVENTS) != 0 && fData->window != NULL) {
		if (frame.LeftTop() != oldFrame.LeftTop())
			FrameMoved(frame.LeftTop());
		if (dw != 0 || dh != 0)
			FrameResized(frame.Width(), frame.Height());
	}
}

// Applies the resizing mode when the parent's size changed by (dw, dh).
void BView::_ParentResized(float dw, float dh)
{
	uint32 mode = fData->resizingMode & _RESIZE_MASK_;
	auto shift = [](uint32 rule, float delta, uint32 farSide) -> float {
		if (rule == farSide)
			return delta;
		if (rule == _VIEW_CENTER_)
			return delta / 2;
		return 0;
	};
	BRect old = fData->frame;
	BRect frame = old;
	frame.top += shift((mode >> 12) & 0xf, dh, _VIEW_BOTTOM_);
	frame.left += shift((mode >> 8) & 0xf, dw, _VIEW_RIGHT_);
	frame.bottom += shift((mode >> 4) & 0xf, dh, _VIEW_BOTTOM_);
	frame.right += shift(mode & 0xf, dw, _VIEW_RIGHT_);
	frame.left = floorf(frame.left);
	frame.top = floorf(frame.top);
	frame.right = floorf(frame.right);
	frame.bottom = floorf(frame.bottom);
	if (frame == old)
		return;
	fData->frame = frame;
	_FrameChanged(old);
}

void BView::MoveBy(float dh, float dv)
{
	MoveTo(fData->frame.left + dh, fData->frame.top + dv);
}

void BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

void BView::MoveTo(float x, float y)
{
	x = roundf(x);
	y = roundf(y);
	if (x == fData->frame.left && y == fData->frame.top)
		return;
	BRect old = fData->frame;
	fData->frame.OffsetTo(x, y);
	_FrameChanged(old);
}

void BView::ResizeBy(float dh, float dv)
{
	ResizeTo(fData->frame.Width() + dh, fData->frame.Height() + dv);
}

void BView::ResizeTo(float width, float height)
{
	width = roundf(std::max(width, 0.0f));
	height = roundf(std::max(height, 0.0f));
	if (width == fData->frame.Width() && height == fData->frame.Height())
		return;
	BRect old = fData->frame;
	fData->frame.right = fData->frame.left + width;
	fData->frame.bottom = fData->frame.top + height;
	_FrameChanged(old);
}

void BView::ScrollBy(float dh, float dv)
{
	ScrollTo(BPoint(fData->origin.x + dh, fData->origin.y + dv));
}

void BView::ScrollTo(float x, float y)
{
	ScrollTo(BPoint(x, y));
}

void BView::ScrollTo(BPoint where)
{
	where.x = roundf(where.x);
	where.y = roundf(where.y);
	if (where == fData->origin)
		return;
	BPoint old = fData->origin;
	fData->origin = where;
	if (fData->window != NULL) {
		fData->window->fWindowData->generation++;
		Invalidate();
	}
	BPrivate::scroll_bar_follow_hook hook = sScrollBarHook.load();
	if (hook != NULL) {
		if (fData->scrollBars[B_HORIZONTAL] != NULL && old.x != where.x)
			hook(fData->scrollBars[B_HORIZONTAL], where.x);
		if (fData->scrollBars[B_VERTICAL] != NULL && old.y != where.y)
			hook(fData->scrollBars[B_VERTICAL], where.y);
	}
}

void BView::SetFlags(uint32 flags)
{
	fData->flags = flags;
}

uint32 BView::Flags() const
{
	return fData->flags;
}

void BView::SetResizingMode(uint32 mode)
{
	fData->resizingMode = mode;
}

uint32 BView::ResizingMode() const
{
	return fData->resizingMode;
}

void BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fData->frame.Width();
	if (height != NULL)
		*height = fData->frame.Height();
}

void BView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

BScrollBar* BView::ScrollBar(orientation posture) const
{
	return fData->scrollBars[posture == B_HORIZONTAL ? 0 : 1];
}

// #pragma mark - visibility, focus and input

void BView::Show()
{
	if (fData->hideLevel <= 0)
		return;
	if (--fData->hideLevel == 0 && fData->window != NULL) {
		fData->window->fWindowData->generation++;
		Invalidate();
	}
}

void BView::Hide()
{
	if (fData->hideLevel++ == 0 && fData->window != NULL) {
		BRect area = _VisibleInWindow();
		fData->window->fWindowData->generation++;
		if (fData->window->fWindowData->focus == this)
			MakeFocus(false);
		if (fData->parent != NULL)
			fData->parent->_InvalidateInWindow(area);
	}
}

bool BView::IsHidden() const
{
	for (const BView* view = this; view != NULL; view = view->fData->parent) {
		if (view->fData->hideLevel > 0)
			return true;
	}
	return fData->window != NULL && fData->window->IsHidden();
}

bool BView::IsHidden(const BView* lookingFrom) const
{
	for (const BView* view = this; view != NULL && view != lookingFrom;
	     view = view->fData->parent) {
		if (view->fData->hideLevel > 0)
			return true;
	}
	return false;
}

void BView::MakeFocus(bool focusState)
{
	if (fData->window == NULL)
		return;
	fData->window->_SetFocus(focusState ? this
	                                    : (IsFocus() ? NULL : fData->window->CurrentFocus()));
}

bool BView::IsFocus() const
{
	return fData->window != NULL && fData->window->fWindowData->focus == this;
}

void BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
	(void)checkMessageQueue;
	BPoint where;
	uint32 pressed = 0;
	if (fData->window != NULL) {
		BWindow::Data* data = fData->window->fWindowData;
		std::lock_guard<std::mutex> guard(data->pointerLock);
		where = data->pointer;
		pressed = data->buttons;
	}
	if (location != NULL)
		*location = where - _WindowOrigin();
	if (buttons != NULL)
		*buttons = pressed;
}

void BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
	// Where the press (or move) being handled was, else where the pointer is.
	BPoint where;
	BMessage* current = Window() != NULL ? Window()->CurrentMessage() : NULL;
	BPoint screen;
	if (current != NULL && (current->what == B_MOUSE_DOWN || current->what == B_MOUSE_MOVED) &&
	    current->FindPoint("screen_where", &screen) == B_OK)
		where = ConvertFromScreen(screen);
	else
		GetMouse(&where, NULL, false);
	BPrivate::begin_drag(this, message, NULL, B_OP_COPY, dragRect, where - dragRect.LeftTop(),
	                     replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, BPoint offset, BHandler* replyTo)
{
	DragMessage(message, image, B_OP_COPY, offset, replyTo);
}

void BView::DragMessage(BMessage* message, BBitmap* image, drawing_mode dragMode, BPoint offset,
                        BHandler* replyTo)
{
	// The bitmap is the kit's, whatever happens.
	BRect frame = image != NULL ? image->Bounds() : BRect(0, 0, -1, -1);
	BPrivate::begin_drag(this, message, image, dragMode, frame, offset, replyTo);
}

status_t BView::SetEventMask(uint32 mask, uint32 options)
{
	fData->eventMask = mask;
	fData->eventOptions = options;
	return B_OK;
}

uint32 BView::EventMask()
{
	return fData->eventMask;
}

status_t BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	if (fData->window == NULL)
		return B_ERROR;
	// Until the buttons are released, pointer events go to this view.
	if ((mask & B_POINTER_EVENTS) != 0)
		fData->window->fWindowData->mouseGrab = this;
	fData->eventOptions = options;
	return B_OK;
}

// #pragma mark - state

void BView::MovePenTo(BPoint point)
{
	fData->state.pen = point;
	if (PictureOp* op = _Record(BPrivate::kPicMovePenTo))
		op->numbers = {point.x, point.y};
}

void BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}

void BView::MovePenBy(float x, float y)
{
	MovePenTo(BPoint(fData->state.pen.x + x, fData->state.pen.y + y));
}

BPoint BView::PenLocation() const
{
	return fData->state.pen;
}

void BView::SetPenSize(float size)
{
	fData->state.penSize = size;
	if (PictureOp* op = _Record(BPrivate::kPicSetPenSize))
		op->numbers = {size};
}

float BView::PenSize() const
{
	return fData->state.penSize;
}

void BView::SetViewColor(rgb_color color)
{
	if (BPrivate::same_color(fData->viewColor, color))
		return;
	fData->viewColor = color;
	if (fData->window != NULL)
		Invalidate();
}

void BView::SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	rgb_color c = {red, green, blue, alpha};
	SetViewColor(c);
}

rgb_color BView::ViewColor() const
{
	return fData->viewColor;
}

static void record_color(PictureOp* op, rgb_color color)
{
	if (op != NULL)
		op->bytes = {color.red, color.green, color.blue, color.alpha};
}

void BView::SetHighColor(rgb_color color)
{
	fData->state.draw.high = color;
	record_color(_Record(BPrivate::kPicSetHighColor), color);
}

void BView::SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	rgb_color c = {red, green, blue, alpha};
	SetHighColor(c);
}

rgb_color BView::HighColor() const
{
	return fData->state.draw.high;
}

void BView::SetLowColor(rgb_color color)
{
	fData->state.draw.low = color;
	record_color(_Record(BPrivate::kPicSetLowColor), color);
}

void BView::SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha)
{
	rgb_color c = {red, green, blue, alpha};
	SetLowColor(c);
}

rgb_color BView::LowColor() const
{
	return fData->state.draw.low;
}

void BView::SetDrawingMode(drawing_mode mode)
{
	fData->state.draw.mode = mode;
	if (PictureOp* op = _Record(BPrivate::kPicSetDrawingMode))
		op->numbers = {(float)mode};
}

drawing_mode BView::DrawingMode() const
{
	return fData->state.draw.mode;
}

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	fData->state.draw.srcAlpha = srcAlpha;
	fData->state.draw.alphaFunc = alphaFunc;
	if (PictureOp* op = _Record(BPrivate::kPicSetBlendingMode))
		op->numbers = {(float)srcAlpha, (float)alphaFunc};
}

void BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
	if (srcAlpha != NULL)
		*srcAlpha = fData->state.draw.srcAlpha;
	if (alphaFunc != NULL)
		*alphaFunc = fData->state.draw.alphaFunc;
}

void BView::PushState()
{
	_Record(BPrivate::kPicPushState);
	fData->savedStates.push_back(fData->state);
	// The new level starts with no constraint of its own; the levels below
	// still clip it.
	fData->state.hasClip = false;
	fData->state.clip.MakeEmpty();
	// and draws in the coordinates the level below left.
	fData->state.drawOrigin = B_ORIGIN;
	fData->state.scale = 1;
}

void BView::SetOrigin(BPoint pt)
{
	// An origin that is no number would put every drawing nowhere.
	if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
		return;
	if (PictureOp* op = _Record(BPrivate::kPicSetOrigin))
		op->numbers = {pt.x, pt.y};
	fData->state.drawOrigin = pt;
	if (fData->window != NULL && fData->window->fWindowData->clipView == this)
		fData->window->fWindowData->clipView = NULL;
}

void BView::SetOrigin(float x, float y)
{
	SetOrigin(BPoint(x, y));
}

BPoint BView::Origin() const
{
	return fData->state.drawOrigin;
}

void BView::SetScale(float scale) const
{
	// A scale that would fold or blow up the coordinates is ignored.
	if (!(scale > 0) || !std::isfinite(scale))
		return;
	if (PictureOp* op = const_cast<BView*>(this)->_Record(BPrivate::kPicSetScale))
		op->numbers = {scale};
	fData->state.scale = scale;
}

float BView::Scale() const
{
	return fData->state.scale;
}

void BView::SetLineMode(cap_mode lineCap, join_mode lineJoin, float miterLimit)
{
	if (PictureOp* op = _Record(BPrivate::kPicSetLineMode))
		op->numbers = {(float)lineCap, (float)lineJoin, miterLimit};
	fData->state.draw.lineCap = lineCap;
	fData->state.draw.lineJoin = lineJoin;
	fData->state.draw.miterLimit = miterLimit;
}

join_mode BView::LineJoinMode() const
{
	return fData->state.draw.lineJoin;
}

cap_mode BView::LineCapMode() const
{
	return fData->state.draw.lineCap;
}

float BView::LineMiterLimit() const
{
	return fData->state.draw.miterLimit;
}

// Window coordinates of the drawing origin and the size of a unit: every
// state level's origin and scale, each in the coordinates of the one below.
void BView::_DrawTransform(BPoint* offset, float* scale) const
{
	BPoint o = _WindowOrigin();
	float s = 1;
	auto compose = [&](const Data::State& state) {
		o += BPoint(state.drawOrigin.x * s, state.drawOrigin.y * s);
		s *= state.scale;
	};
	for (const Data::State& state : fData->savedStates)
		compose(state);
	compose(fData->state);
	*offset = o;
	*scale = s;
}

BPoint BView::_ToWindow(BPoint point) const
{
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	return BPoint(o.x + point.x * s, o.y + point.y * s);
}

// A rectangle's pixels scale as a whole: at scale 2 each one becomes four.
BRect BView::_ToWindow(BRect rect) const
{
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	if (s == 1)
		return rect.OffsetByCopy(o);
	return BRect(o.x + rect.left * s, o.y + rect.top * s, o.x + (rect.right + 1) * s - 1,
	             o.y + (rect.bottom + 1) * s - 1);
}

float BView::_PenWidth() const
{
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	return fData->state.penSize * s;
}

void BView::PopState()
{
	if (fData->savedStates.empty())
		return;
	_Record(BPrivate::kPicPopState);
	fData->state = fData->savedStates.back();
	fData->savedStates.pop_back();
	if (fData->window != NULL && fData->window->fWindowData->clipView == this)
		fData->window->fWindowData->clipView = NULL;
}

void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	BFont& mine = fData->state.font;
	if (mask == B_FONT_ALL) {
		mine = *font;
		_RecordFont();
		return;
	}
	if (mask & B_FONT_FAMILY_AND_STYLE) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		mine.SetFamilyAndStyle(family, style);
	}
	if (mask & B_FONT_SIZE)
		mine.SetSize(font->Size());
	if (mask & B_FONT_SHEAR)
		mine.SetShear(font->Shear());
	if (mask & B_FONT_ROTATION)
		mine.SetRotation(font->Rotation());
	if (mask & B_FONT_SPACING)
		mine.SetSpacing(font->Spacing());
	if (mask & B_FONT_ENCODING)
		mine.SetEncoding(font->Encoding());
	if (mask & B_FONT_FACE)
		mine.SetFace(font->Face());
	if (mask & B_FONT_FLAGS)
		mine.SetFlags(font->Flags());
	_RecordFont();
}

void BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fData->state.font;
}

void BView::SetFontSize(float size)
{
	fData->state.font.SetSize(size);
	_RecordFont();
}

void BView::GetFontHeight(font_height* height) const
{
	fData->state.font.GetHeight(height);
}

void BView::TruncateString(BString* inOut, uint32 mode, float width) const
{
	fData->state.font.TruncateString(inOut, mode, width);
}

float BView::StringWidth(const char* string) const
{
	return fData->state.font.StringWidth(string);
}

float BView::StringWidth(const char* string, int32 length) const
{
	return fData->state.font.StringWidth(string, length);
}

// #pragma mark - drawing

// Sets the window canvas' clip to what this view may draw into now: its
// visible part, within the area being updated while an update runs.
bool BView::_PrepareDraw()
{
	BWindow* window = fData->window;
	if (window == NULL || fData->hideLevel > 0)
		return false;
	BWindow::Data* w = window->fWindowData;
	// Drawing calls come many to one clip: the geometry is walked once.
	if (w->clipView == this && w->clipGeneration == w->generation) {
		fData->state.draw.originX = w->clipOriginX;
		fData->state.draw.originY = w->clipOriginY;
		return true;
	}
	BPoint o = _WindowOrigin();
	fData->state.draw.originX = (int32)floorf(o.x + 0.5f);
	fData->state.draw.originY = (int32)floorf(o.y + 0.5f);
	IntRect visible = pixel_rect(_VisibleInWindow());
	std::vector<IntRect> clip;
	if (w->inUpdate) {
		for (const IntRect& r : w->updateRegion) {
			IntRect c = r & visible;
			if (c.IsValid())
				clip.push_back(c);
		}
	} else if (visible.IsValid()) {
		clip.push_back(visible);
	}
	if (fData->state.hasClip || !fData->savedStates.empty()) {
		BRegion region;
		for (const IntRect& r : clip)
			region.Include(clipping_rect{r.left, r.top, r.right, r.bottom});
		_ConstrainClip(&region);
		clip.clear();
		for (int32 i = 0; i < region.CountRects(); i++) {
			clipping_rect r = region.RectAtInt(i);
			clip.push_back(IntRect(r.left, r.top, r.right, r.bottom));
		}
	}
	w->canvas.SetClip(clip);
	w->clipView = this;
	w->clipGeneration = w->generation;
	w->clipVisible = visible;
	w->clipOriginX = fData->state.draw.originX;
	w->clipOriginY = fData->state.draw.originY;
	return true;
}

// Notes that pixels changed, so the next present shows them.
void BView::_Drawn(BRect windowRect)
{
	BWindow::Data* w = fData->window->fWindowData;
	bool current = w->clipView == this && w->clipGeneration == w->generation;
	IntRect area =
	    pixel_rect(windowRect) & (current ? w->clipVisible : pixel_rect(_VisibleInWindow()));
	if (area.IsValid())
		w->presentArea = w->presentArea | area;
}

// A point's device pixel; far-off coordinates are pulled in as the
// rasteriser does, so that rounding stays within int32.
static inline int32 device_coord(float v)
{
	return BPrivate::pixel_rect(BRect(v, v, v, v)).left;
}

static inline BRect normalized(BRect r)
{
	if (r.left > r.right)
		std::swap(r.left, r.right);
	if (r.top > r.bottom)
		std::swap(r.top, r.bottom);
	return r;
}

// The rectangle of the ellipse about center with the radii given.
static inline BRect ellipse_frame(BPoint center, float xRadius, float yRadius)
{
	return BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius);
}

// Points as a picture records them, each x before its y.
static void record_points(PictureOp* op, const BPoint* points, int32 count)
{
	for (int32 i = 0; i < count; i++)
		op->numbers.insert(op->numbers.end(), {points[i].x, points[i].y});
}

// An arc of the ellipse in rect, flattened into points.
static std::vector<BPoint> arc_figure(BRect rect, float startAngle, float arcAngle)
{
	std::vector<BPoint> figure;
	BPrivate::append_arc(rect, startAngle, arcAngle, &figure);
	return figure;
}

// A cubic curve, flattened into points from its first control point.
static std::vector<BPoint> bezier_figure(const BPoint* controlPoints)
{
	std::vector<BPoint> figure = {controlPoints[0]};
	BPrivate::append_bezier(controlPoints, &figure);
	return figure;
}

void BView::StrokeLine(BPoint toPoint, pattern p)
{
	StrokeLine(fData->state.pen, toPoint, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	fData->state.pen = end;
	if (PictureOp* op = _Record(BPrivate::kPicStrokeLine, &p)) {
		op->numbers = {start.x, start.y, end.x, end.y};
		return;
	}
	if (_PenWidth() >= 1.5f) {
		_DrawPath(Path({start, end}, false), false, p);
		return;
	}
	if (!_PrepareDraw())
		return;
	BPoint a = _ToWindow(start), b = _ToWindow(end);
	fData->window->fWindowData->canvas.StrokeLine(device_coord(a.x), device_coord(a.y),
	                                              device_coord(b.x), device_coord(b.y), p,
	                                              fData->state.draw);
	_Drawn(normalized(BRect(a, b)));
}

void BView::BeginLineArray(int32 count)
{
	fData->lines.clear();
	fData->lines.reserve(count > 0 ? count : 0);
	fData->inLineArray = true;
}

void BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	if (!fData->inLineArray)
		return;
	fData->lines.push_back({start, end, color});
}

void BView::EndLineArray()
{
	fData->inLineArray = false;
	std::vector<Data::Line> lines;
	lines.swap(fData->lines);
	if (PictureOp* op = _Record(BPrivate::kPicLineArray)) {
		for (const Data::Line& line : lines) {
			op->numbers.insert(op->numbers.end(),
			                   {line.start.x, line.start.y, line.end.x, line.end.y});
			op->bytes.insert(op->bytes.end(),
			                 {line.color.red, line.color.green, line.color.blue, line.color.alpha});
		}
		return;
	}
	if (!_PrepareDraw())
		return;
	for (const Data::Line& line : lines) {
		BPoint a = _ToWindow(line.start), b = _ToWindow(line.end);
		fData->window->fWindowData->canvas.LineColor(device_coord(a.x), device_coord(a.y),
		                                             device_coord(b.x), device_coord(b.y),
		                                             line.color, fData->state.draw);
		_Drawn(normalized(BRect(a, b)));
	}
}

void BView::StrokeRect(BRect rect, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicStrokeRect, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom};
		return;
	}
	if (_PenWidth() >= 1.5f && rect.IsValid()) {
		_DrawPath(
		    Path({rect.LeftTop(), rect.RightTop(), rect.RightBottom(), rect.LeftBottom()}, true),
		    false, p);
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.StrokeRect(pixel_rect(rect), p, fData->state.draw);
	_Drawn(rect);
}

void BView::FillRect(BRect rect, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicFillRect, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom};
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.FillRect(pixel_rect(rect), p, fData->state.draw);
	_Drawn(rect);
}

void BView::InvertRect(BRect rect)
{
	if (PictureOp* op = _Record(BPrivate::kPicInvertRect)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom};
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.InvertRect(pixel_rect(rect));
	_Drawn(rect);
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicStrokeRoundRect, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom, xRadius, yRadius};
		return;
	}
	if (!rect.IsValid())
		return;
	float rx = std::min(xRadius, rect.Width() / 2), ry = std::min(yRadius, rect.Height() / 2);
	if (rx < 1 || ry < 1) {
		StrokeRect(rect, p);
		return;
	}
	if (_PenWidth() >= 1.5f) {
		// The four corners' quarters, joined by the sides.
		Path path({}, true);
		BRect corners[4] = {
		    BRect(rect.right - 2 * rx, rect.top, rect.right, rect.top + 2 * ry),
		    BRect(rect.left, rect.top, rect.left + 2 * rx, rect.top + 2 * ry),
		    BRect(rect.left, rect.bottom - 2 * ry, rect.left + 2 * rx, rect.bottom),
		    BRect(rect.right - 2 * rx, rect.bottom - 2 * ry, rect.right, rect.bottom)};
		for (int i = 0; i < 4; i++)
			BPrivate::append_arc(corners[i], 90 * i, 90, &path.figures.back());
		_DrawPath(path, false, p);
		return;
	}
	BPoint pen = fData->state.pen;
	StrokeLine(BPoint(rect.left + rx, rect.top), BPoint(rect.right - rx, rect.top), p);
	StrokeLine(BPoint(rect.left + rx, rect.bottom), BPoint(rect.right - rx, rect.bottom), p);
	StrokeLine(BPoint(rect.left, rect.top + ry), BPoint(rect.left, rect.bottom - ry), p);
	StrokeLine(BPoint(rect.right, rect.top + ry), BPoint(rect.right, rect.bottom - ry), p);
	// Corners as quarter ellipses, one pixel wide.
	if (_PrepareDraw()) {
		Canvas& canvas = fData->window->fWindowData->canvas;
		for (int i = 0; i < 4; i++) {
			bool left = i % 2 == 0, top = i < 2;
			BRect box(left ? rect.left : rect.right - 2 * rx, top ? rect.top : rect.bottom - 2 * ry,
			          left ? rect.left + 2 * rx : rect.right,
			          top ? rect.top + 2 * ry : rect.bottom);
			BRect quarter(left ? box.left : box.left + rx, top ? box.top : box.top + ry,
			              left ? box.left + rx : box.right, top ? box.top + ry : box.bottom);
			IntRect limit = pixel_rect(_ToWindow(quarter));
			canvas.StrokeEllipse(_ToWindow(box), p, fData->state.draw, &limit);
		}
		_Drawn(_ToWindow(rect));
	}
	fData->state.pen = pen;
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicFillRoundRect, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom, xRadius, yRadius};
		return;
	}
	if (!rect.IsValid())
		return;
	float rx = std::min(xRadius, rect.Width() / 2), ry = std::min(yRadius, rect.Height() / 2);
	FillRect(BRect(rect.left + rx, rect.top, rect.right - rx, rect.bottom), p);
	FillRect(BRect(rect.left, rect.top + ry, rect.left + rx, rect.bottom - ry), p);
	FillRect(BRect(rect.right - rx, rect.top + ry, rect.right, rect.bottom - ry), p);
	FillEllipse(BRect(rect.left, rect.top, rect.left + 2 * rx, rect.top + 2 * ry), p);
	FillEllipse(BRect(rect.right - 2 * rx, rect.top, rect.right, rect.top + 2 * ry), p);
	FillEllipse(BRect(rect.left, rect.bottom - 2 * ry, rect.left + 2 * rx, rect.bottom), p);
	FillEllipse(BRect(rect.right - 2 * rx, rect.bottom - 2 * ry, rect.right, rect.bottom), p);
}

void BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	StrokeEllipse(ellipse_frame(center, xRadius, yRadius), p);
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicStrokeEllipse, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom};
		return;
	}
	if (_PenWidth() >= 1.5f && rect.IsValid()) {
		_DrawPath(Path(arc_figure(rect, 0, 360), true), false, p);
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.StrokeEllipse(rect, p, fData->state.draw);
	_Drawn(rect);
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(ellipse_frame(center, xRadius, yRadius), p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicFillEllipse, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom};
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.FillEllipse(rect, p, fData->state.draw);
	_Drawn(rect);
}

void BView::StrokeTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicStrokeTriangle, &p)) {
		op->numbers = {pt1.x, pt1.y, pt2.x, pt2.y, pt3.x, pt3.y};
		return;
	}
	if (_PenWidth() >= 1.5f) {
		_DrawPath(Path({pt1, pt2, pt3}, true), false, p);
		return;
	}
	BPoint pen = fData->state.pen;
	StrokeLine(pt1, pt2, p);
	StrokeLine(pt2, pt3, p);
	StrokeLine(pt3, pt1, p);
	fData->state.pen = pen;
}

void BView::FillTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicFillTriangle, &p)) {
		op->numbers = {pt1.x, pt1.y, pt2.x, pt2.y, pt3.x, pt3.y};
		return;
	}
	if (!_PrepareDraw())
		return;
	fData->window->fWindowData->canvas.FillTriangle(_ToWindow(pt1), _ToWindow(pt2), _ToWindow(pt3),
	                                                p, fData->state.draw);
	BRect bounds(std::min({pt1.x, pt2.x, pt3.x}), std::min({pt1.y, pt2.y, pt3.y}),
	             std::max({pt1.x, pt2.x, pt3.x}), std::max({pt1.y, pt2.y, pt3.y}));
	_Drawn(_ToWindow(bounds));
}

void BView::StrokeTriangle(BPoint pt1, BPoint pt2, BPoint pt3, BRect, pattern p)
{
	StrokeTriangle(pt1, pt2, pt3, p);
}

void BView::FillTriangle(BPoint pt1, BPoint pt2, BPoint pt3, BRect, pattern p)
{
	FillTriangle(pt1, pt2, pt3, p);
}

void BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
                      pattern p)
{
	StrokeArc(ellipse_frame(center, xRadius, yRadius), startAngle, arcAngle, p);
}

void BView::StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicStrokeArc, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom, startAngle, arcAngle};
		return;
	}
	if (_PenWidth() >= 1.5f && rect.IsValid() && arcAngle != 0) {
		bool whole = arcAngle >= 360 || arcAngle <= -360;
		_DrawPath(Path(arc_figure(rect, startAngle, arcAngle), whole), false, p);
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.StrokeArc(rect, startAngle, arcAngle, p, fData->state.draw);
	_Drawn(rect);
}

void BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
                    pattern p)
{
	FillArc(ellipse_frame(center, xRadius, yRadius), startAngle, arcAngle, p);
}

void BView::FillArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
	if (PictureOp* op = _Record(BPrivate::kPicFillArc, &p)) {
		op->numbers = {rect.left, rect.top, rect.right, rect.bottom, startAngle, arcAngle};
		return;
	}
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect = _ToWindow(rect);
	fData->window->fWindowData->canvas.FillArc(rect, startAngle, arcAngle, p, fData->state.draw);
	_Drawn(rect);
}

// Draws figures given in the view's coordinates.
void BView::_DrawPath(const Path& path, bool fill, const pattern& p)
{
	if (!_PrepareDraw())
		return;
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	std::vector<std::vector<BPoint>> figures = path.figures;
	BRect bounds;
	bool any = false;
	for (std::vector<BPoint>& figure : figures) {
		for (BPoint& point : figure) {
			point = BPoint(o.x + point.x * s, o.y + point.y * s);
			if (!any)
				bounds = BRect(point, point);
			bounds.left = std::min(bounds.left, point.x);
			bounds.top = std::min(bounds.top, point.y);
			bounds.right = std::max(bounds.right, point.x);
			bounds.bottom = std::max(bounds.bottom, point.y);
			any = true;
		}
	}
	if (!any)
		return;
	Canvas& canvas = fData->window->fWindowData->canvas;
	if (fill) {
		canvas.FillContours(figures, p, fData->state.draw);
	} else if (_PenWidth() >= 1.5f) {
		float width = fData->state.penSize * s;
		canvas.StrokeWide(figures, path.closed, width, p, fData->state.draw);
		// A miter reaches up to its limit times the half width out.
		float reach = ceilf(width / 2 * std::max(1.5f, fData->state.draw.miterLimit));
		bounds.InsetBy(-reach, -reach);
	} else {
		for (size_t i = 0; i < figures.size(); i++) {
			canvas.StrokePolyline(figures[i].data(), (int32)figures[i].size(),
			                      i < path.closed.size() && path.closed[i], p, fData->state.draw);
		}
	}
	bounds.InsetBy(-1, -1);
	_Drawn(bounds);
}

void BView::StrokeBezier(BPoint* controlPoints, pattern p)
{
	if (controlPoints == NULL)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicStrokeBezier, &p)) {
		record_points(op, controlPoints, 4);
		return;
	}
	_DrawPath(Path(bezier_figure(controlPoints), false), false, p);
}

void BView::FillBezier(BPoint* controlPoints, pattern p)
{
	if (controlPoints == NULL)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicFillBezier, &p)) {
		record_points(op, controlPoints, 4);
		return;
	}
	_DrawPath(Path(bezier_figure(controlPoints), true), true, p);
}

void BView::StrokePolygon(const BPolygon* polygon, bool isClosed, pattern p)
{
	if (polygon != NULL)
		StrokePolygon(polygon->fPoints, polygon->fCount, isClosed, p);
}

void BView::StrokePolygon(const BPoint* pointArray, int32 numPoints, bool isClosed, pattern p)
{
	if (pointArray == NULL || numPoints <= 0)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicStrokePolygon, &p)) {
		op->numbers.push_back(isClosed ? 1 : 0);
		record_points(op, pointArray, numPoints);
		return;
	}
	_DrawPath(Path({pointArray, pointArray + numPoints}, isClosed), false, p);
}

void BView::StrokePolygon(const BPoint* pointArray, int32 numPoints, BRect, bool isClosed,
                          pattern p)
{
	StrokePolygon(pointArray, numPoints, isClosed, p);
}

void BView::FillPolygon(const BPolygon* polygon, pattern p)
{
	if (polygon != NULL)
		FillPolygon(polygon->fPoints, polygon->fCount, p);
}

void BView::FillPolygon(const BPoint* pointArray, int32 numPoints, pattern p)
{
	if (pointArray == NULL || numPoints <= 0)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicFillPolygon, &p)) {
		record_points(op, pointArray, numPoints);
		return;
	}
	_DrawPath(Path({pointArray, pointArray + numPoints}, true), true, p);
}

void BView::FillPolygon(const BPoint* pointArray, int32 numPoints, BRect, pattern p)
{
	FillPolygon(pointArray, numPoints, p);
}

void BView::FillRegion(BRegion* region, pattern p)
{
	if (region == NULL)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicFillRegion, &p)) {
		for (int32 i = 0; i < region->CountRects(); i++) {
			clipping_rect r = region->RectAtInt(i);
			op->numbers.insert(op->numbers.end(),
			                   {(float)r.left, (float)r.top, (float)r.right, (float)r.bottom});
		}
		return;
	}
	for (int32 i = 0; i < region->CountRects(); i++)
		FillRect(region->RectAt(i), p);
}

namespace {

// Turns a shape into figures of points, its curves flattened.
class PathBuilder : public BShapeIterator {
public:
	std::vector<std::vector<BPoint>> figures;
	std::vector<bool> closed;

	status_t IterateMoveTo(BPoint* point) override
	{
		figures.push_back({*point});
		closed.push_back(false);
		return B_OK;
	}
	status_t IterateLineTo(int32 count, BPoint* points) override
	{
		_Open();
		figures.back().insert(figures.back().end(), points, points + count);
		return B_OK;
	}
	status_t IterateBezierTo(int32 count, BPoint* points) override
	{
		_Open();
		for (int32 i = 0; i < count; i++) {
			BPoint curve[4] = {figures.back().back(), points[3 * i], points[3 * i + 1],
			                   points[3 * i + 2]};
			BPrivate::append_bezier(curve, &figures.back());
		}
		return B_OK;
	}
	status_t IterateClose() override
	{
		if (!figures.empty() && !closed.back()) {
			closed.back() = true;
			fRestart = figures.back().front();
			fRestartPending = true;
		}
		return B_OK;
	}

private:
	// A line or curve with no figure open starts one: at the start of the
	// figure just closed, or at the origin when there was none.
	void _Open()
	{
		if (!figures.empty() && !closed.back())
			return;
		figures.push_back({fRestartPending ? fRestart : BPoint(0, 0)});
		closed.push_back(false);
		fRestartPending = false;
	}

	BPoint fRestart;
	bool fRestartPending = false;
};

// The shape's figures, its curves flattened, and whether each is closed.
void flatten_shape(BShape* shape, std::vector<std::vector<BPoint>>* figures,
                   std::vector<bool>* closed)
{
	PathBuilder builder;
	builder.Iterate(shape);
	figures->swap(builder.figures);
	closed->swap(builder.closed);
}

// The shape's operation words and points as a picture records them.
void record_shape(PictureOp* op, BShape* shape)
{
	BMessage archive;
	if (shape->Archive(&archive, false) != B_OK)
		return;
	int32 word;
	for (int32 i = 0; archive.FindInt32("ops", i, &word) == B_OK; i++) {
		for (int k = 0; k < 4; k++)
			op->bytes.push_back(uint8(uint32(word) >> (8 * k)));
	}
	BPoint point;
	for (int32 i = 0; archive.FindPoint("pts", i, &point) == B_OK; i++)
		op->numbers.insert(op->numbers.end(), {point.x, point.y});
}

} // namespace

void BView::StrokeShape(BShape* shape, pattern p)
{
	if (shape == NULL)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicStrokeShape, &p)) {
		record_shape(op, shape);
		return;
	}
	Path path;
	flatten_shape(shape, &path.figures, &path.closed);
	_DrawPath(path, false, p);
}

void BView::FillShape(BShape* shape, pattern p)
{
	if (shape == NULL)
		return;
	if (PictureOp* op = _Record(BPrivate::kPicFillShape, &p)) {
		record_shape(op, shape);
		return;
	}
	Path path;
	flatten_shape(shape, &path.figures, &path.closed);
	_DrawPath(path, true, p);
}

// #pragma mark - clipping

void BView::ConstrainClippingRegion(BRegion* region)
{
	if (PictureOp* op = _Record(BPrivate::kPicClip)) {
		if (region != NULL) {
			op->numbers.push_back(1);
			for (int32 i = 0; i < region->CountRects(); i++) {
				clipping_rect r = region->RectAtInt(i);
				op->numbers.insert(op->numbers.end(),
				                   {(float)r.left, (float)r.top, (float)r.right, (float)r.bottom});
			}
		}
		return;
	}
	fData->state.hasClip = region != NULL;
	fData->state.clip.MakeEmpty();
	if (region != NULL) {
		// Kept in the view's own coordinates: the origin and scale in force
		// now place it, as they place drawing.
		BPoint o;
		float s;
		_DrawTransform(&o, &s);
		BPoint base = o - _WindowOrigin();
		if (s == 1 && base == B_ORIGIN) {
			fData->state.clip = *region;
		} else {
			for (int32 i = 0; i < region->CountRects(); i++) {
				clipping_rect r = region->RectAtInt(i);
				BRect b(base.x + r.left * s, base.y + r.top * s, base.x + (r.right + 1) * s - 1,
				        base.y + (r.bottom + 1) * s - 1);
				fData->state.clip.Include(
				    BRect(roundf(b.left), roundf(b.top), roundf(b.right), roundf(b.bottom)));
			}
		}
	}
	if (fData->window != NULL && fData->window->fWindowData->clipView == this)
		fData->window->fWindowData->clipView = NULL;
}

void BView::ClipToPicture(BPicture* picture, BPoint where, bool /*sync*/)
{
	_ClipToPicture(picture, where, false);
}

void BView::ClipToInversePicture(BPicture* picture, BPoint where, bool /*sync*/)
{
	_ClipToPicture(picture, where, true);
}

// The picture is drawn offscreen twice, over white and over black: a pixel
// it touches differs from one of them, whatever colour it was given.
void BView::_ClipToPicture(BPicture* picture, BPoint where, bool inverse)
{
	if (picture == NULL)
		return;
	BRect bounds = Bounds();
	int32 width = std::min<int32>(bounds.IntegerWidth() + 1, 4096);
	int32 height = std::min<int32>(bounds.IntegerHeight() + 1, 4096);
	if (width <= 0 || height <= 0)
		return;
	BRect area(0, 0, width - 1, height - 1);
	BBitmap overWhite(area, B_RGB32, true), overBlack(area, B_RGB32, true);
	if (overWhite.InitCheck() != B_OK || overBlack.InitCheck() != B_OK)
		return;
	BBitmap* bitmaps[2] = {&overWhite, &overBlack};
	BPoint drawOrigin;
	float scale;
	_DrawTransform(&drawOrigin, &scale);
	drawOrigin -= _WindowOrigin();
	for (int i = 0; i < 2; i++) {
		BView* canvas = new BView(area, "clip", 0, 0);
		bitmaps[i]->AddChild(canvas);
		bitmaps[i]->Lock();
		canvas->SetHighColor(i == 0 ? 255 : 0, i == 0 ? 255 : 0, i == 0 ? 255 : 0);
		canvas->FillRect(area);
		canvas->SetHighColor(0, 0, 0);
		// Drawn in this view's drawing coordinates, as the picture would be.
		canvas->SetOrigin(drawOrigin - bounds.LeftTop());
		canvas->SetScale(scale);
		canvas->DrawPicture(picture, where);
		canvas->Sync();
		bitmaps[i]->RemoveChild(canvas);
		bitmaps[i]->Unlock();
		delete canvas;
	}
	BRegion region;
	const uint8* white = (const uint8*)overWhite.Bits();
	const uint8* black = (const uint8*)overBlack.Bits();
	int32 bpr = overWhite.BytesPerRow();
	int32 left = (int32)floorf(bounds.left + 0.5f), top = (int32)floorf(bounds.top + 0.5f);
	for (int32 y = 0; y < height; y++) {
		const uint8* w = white + size_t(y) * bpr;
		const uint8* b = black + size_t(y) * bpr;
		int32 x = 0;
		while (x < width) {
			auto touched = [&](int32 at) {
				const uint8* pw = w + at * 4;
				const uint8* pb = b + at * 4;
				bool drawn = !(pw[0] == 255 && pw[1] == 255 && pw[2] == 255) ||
				             !(pb[0] == 0 && pb[1] == 0 && pb[2] == 0);
				return drawn != inverse;
			};
			if (!touched(x)) {
				x++;
				continue;
			}
			int32 start = x;
			while (x < width && touched(x))
				x++;
			region.Include(clipping_rect{left + start, top + y, left + x - 1, top + y});
		}
	}
	Data::State& state = fData->state;
	if (state.hasClip)
		region.IntersectWith(&state.clip);
	// Recorded as the constraint it leaves.
	if (!fData->recording.empty()) {
		ConstrainClippingRegion(&region);
		return;
	}
	state.clip = region;
	state.hasClip = true;
	if (fData->window != NULL && fData->window->fWindowData->clipView == this)
		fData->window->fWindowData->clipView = NULL;
}

// Intersects a clip in window pixels with the constraints of every state
// level, each given in the view's coordinates.
void BView::_ConstrainClip(BRegion* windowClip) const
{
	BPoint o = _WindowOrigin();
	int32 dx = (int32)floorf(o.x + 0.5f), dy = (int32)floorf(o.y + 0.5f);
	auto constrain = [&](const Data::State& state) {
		if (!state.hasClip)
			return;
		BRegion level(state.clip);
		level.OffsetBy(dx, dy);
		windowClip->IntersectWith(&level);
	};
	for (const Data::State& state : fData->savedStates)
		constrain(state);
	constrain(fData->state);
}

void BView::GetClippingRegion(BRegion* region) const
{
	if (region == NULL)
		return;
	region->MakeEmpty();
	BWindow* window = fData->window;
	if (window == NULL || fData->hideLevel > 0)
		return;
	BWindow::Data* w = window->fWindowData;
	BRect visible = _VisibleInWindow();
	if (!visible.IsValid())
		return;
	if (w->inUpdate) {
		IntRect v = pixel_rect(visible);
		for (const IntRect& r : w->updateRegion) {
			IntRect c = r & v;
			if (c.IsValid())
				region->Include(clipping_rect{c.left, c.top, c.right, c.bottom});
		}
	} else {
		region->Set(visible);
	}
	_ConstrainClip(region);
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	if (s == 1) {
		region->OffsetBy(-(int32)floorf(o.x + 0.5f), -(int32)floorf(o.y + 0.5f));
		return;
	}
	// In the drawing coordinates: each unit that has a pixel inside.
	BRegion inWindow(*region);
	region->MakeEmpty();
	for (int32 i = 0; i < inWindow.CountRects(); i++) {
		clipping_rect r = inWindow.RectAtInt(i);
		region->Include(BRect(floorf((r.left - o.x) / s), floorf((r.top - o.y) / s),
		                      ceilf((r.right + 1 - o.x) / s) - 1,
		                      ceilf((r.bottom + 1 - o.y) / s) - 1));
	}
}

// #pragma mark - pictures

PictureOp* BView::_Record(uint32 code, const pattern* p)
{
	if (fData->recording.empty())
		return NULL;
	std::vector<PictureOp>& ops = fData->recording.back()->fData->ops;
	ops.emplace_back();
	ops.back().code = code;
	if (p != NULL)
		ops.back().fill = *p;
	return &ops.back();
}

void BView::_RecordFont()
{
	PictureOp* op = _Record(BPrivate::kPicSetFont);
	if (op == NULL)
		return;
	const BFont& font = fData->state.font;
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	op->text = std::string(family) + "\n" + style;
	op->numbers = {font.Size(), font.Shear(), font.Rotation(), (float)font.Face(),
	               (float)font.Flags()};
}

void BView::BeginPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	picture->fData->ops.clear();
	AppendToPicture(picture);
}

void BView::AppendToPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	fData->recording.push_back(picture);
}

BPicture* BView::EndPicture()
{
	if (fData->recording.empty())
		return NULL;
	BPicture* picture = fData->recording.back();
	fData->recording.pop_back();
	return picture;
}

void BView::DrawPicture(const BPicture* picture)
{
	DrawPicture(picture, fData->state.pen);
}

void BView::DrawPicture(const BPicture* picture, BPoint where)
{
	DrawPictureAsync(picture, where);
}

void BView::DrawPicture(const char* filename, long offset, BPoint where)
{
	DrawPictureAsync(filename, offset, where);
}

void BView::DrawPictureAsync(const BPicture* picture)
{
	DrawPictureAsync(picture, fData->state.pen);
}

void BView::DrawPictureAsync(const BPicture* picture, BPoint where)
{
	if (picture != NULL)
		_ApplyPicture(picture, where);
}

void BView::DrawPictureAsync(const char* filename, long offset, BPoint where)
{
	if (filename == NULL || offset < 0)
		return;
	BFile file(filename, B_READ_ONLY);
	if (file.InitCheck() != B_OK || file.Seek(offset, SEEK_SET) != offset)
		return;
	BPicture picture;
	if (picture.Unflatten(&file) == B_OK)
		_ApplyPicture(&picture, where);
}

namespace {

// Reads a recorded instruction's numbers, giving 0 past their end, so that
// an instruction from a damaged picture draws something harmless.
class Numbers {
public:
	explicit Numbers(const PictureOp& op) : fOp(op) {}
	size_t Count() const { return fOp.numbers.size(); }
	// A number as a whole one, 0 when it is none or out of range.
	int32 Int(size_t i) const
	{
		float v = (*this)[i];
		return v >= -2147483520.0f && v <= 2147483520.0f ? (int32)v : 0;
	}
	float operator[](size_t i) const { return i < fOp.numbers.size() ? fOp.numbers[i] : 0; }
	BPoint Point(size_t i, BPoint offset) const
	{
		return BPoint((*this)[i] + offset.x, (*this)[i + 1] + offset.y);
	}
	BRect Rect(size_t i, BPoint offset) const
	{
		return BRect((*this)[i] + offset.x, (*this)[i + 1] + offset.y, (*this)[i + 2] + offset.x,
		             (*this)[i + 3] + offset.y);
	}
	rgb_color Color(size_t i) const
	{
		rgb_color c = {0, 0, 0, 255};
		if (fOp.bytes.size() >= i + 4)
			c = {fOp.bytes[i], fOp.bytes[i + 1], fOp.bytes[i + 2], fOp.bytes[i + 3]};
		return c;
	}

private:
	const PictureOp& fOp;
};

// A recorded shape, made again; NULL when its words and points disagree.
BShape* recorded_shape(const PictureOp& op, BPoint offset)
{
	BMessage archive(B_ARCHIVED_OBJECT);
	BPrivate::recorded_shape_archive(op, offset, &archive);
	return new BShape(&archive);
}

} // namespace

// Plays a picture's instructions into this view with its origin at where,
// in a state of its own: what the picture changes is undone after it.
void BView::_ApplyPicture(const BPicture* picture, BPoint where)
{
	// A copy: a picture may be drawn into one that is being recorded.
	std::vector<PictureOp> ops = picture->fData->ops;
	PushState();
	int32 depth = (int32)fData->savedStates.size();
	for (const PictureOp& op : ops) {
		Numbers n(op);
		const pattern& p = op.fill;
		switch (op.code) {
		case BPrivate::kPicMovePenTo:
			MovePenTo(n.Point(0, where));
			break;
		case BPrivate::kPicSetHighColor:
			SetHighColor(n.Color(0));
			break;
		case BPrivate::kPicSetLowColor:
			SetLowColor(n.Color(0));
			break;
		case BPrivate::kPicSetDrawingMode:
			if (n[0] >= B_OP_COPY && n[0] <= B_OP_ALPHA)
				SetDrawingMode((drawing_mode)n.Int(0));
			break;
		case BPrivate::kPicSetBlendingMode:
			SetBlendingMode(n[0] == B_CONSTANT_ALPHA ? B_CONSTANT_ALPHA : B_PIXEL_ALPHA,
			                n[1] == B_ALPHA_COMPOSITE ? B_ALPHA_COMPOSITE : B_ALPHA_OVERLAY);
			break;
		case BPrivate::kPicSetPenSize:
			SetPenSize(n[0]);
			break;
		case BPrivate::kPicSetFont: {
			BFont font(fData->state.font);
			size_t split = op.text.find('\n');
			if (split != std::string::npos) {
				std::string family = op.text.substr(0, split), style = op.text.substr(split + 1);
				font.SetFamilyAndStyle(family.c_str(), style.c_str());
			}
			font.SetSize(n[0]);
			font.SetShear(n[1]);
			font.SetRotation(n[2]);
			font.SetFace((uint16)n.Int(3));
			font.SetFlags((uint32)n.Int(4));
			SetFont(&font);
			break;
		}
		case BPrivate::kPicSetOrigin:
			// The picture's origin is relative to where it is drawn.
			SetOrigin(n.Point(0, B_ORIGIN));
			break;
		case BPrivate::kPicSetScale:
			SetScale(n[0]);
			break;
		case BPrivate::kPicSetLineMode: {
			int32 cap = n.Int(0), join = n.Int(1);
			if (cap >= B_ROUND_JOIN && cap <= B_SQUARE_JOIN && join >= B_ROUND_JOIN &&
			    join <= B_SQUARE_JOIN)
				SetLineMode((cap_mode)cap, (join_mode)join, n[2]);
			break;
		}
		case BPrivate::kPicPushState:
			PushState();
			break;
		case BPrivate::kPicPopState:
			// Never below the level the picture started at.
			if ((int32)fData->savedStates.size() > depth)
				PopState();
			break;
		case BPrivate::kPicClip: {
			if (n.Count() == 0) {
				ConstrainClippingRegion(NULL);
				break;
			}
			BRegion region;
			for (size_t i = 1; i + 4 <= n.Count(); i += 4)
				region.Include(n.Rect(i, where));
			ConstrainClippingRegion(&region);
			break;
		}
		case BPrivate::kPicStrokeLine:
			StrokeLine(n.Point(0, where), n.Point(2, where), p);
			break;
		case BPrivate::kPicStrokeRect:
			StrokeRect(n.Rect(0, where), p);
			break;
		case BPrivate::kPicFillRect:
			FillRect(n.Rect(0, where), p);
			break;
		case BPrivate::kPicInvertRect:
			InvertRect(n.Rect(0, where));
			break;
		case BPrivate::kPicStrokeRoundRect:
			StrokeRoundRect(n.Rect(0, where), n[4], n[5], p);
			break;
		case BPrivate::kPicFillRoundRect:
			FillRoundRect(n.Rect(0, where), n[4], n[5], p);
			break;
		case BPrivate::kPicStrokeEllipse:
			StrokeEllipse(n.Rect(0, where), p);
			break;
		case BPrivate::kPicFillEllipse:
			FillEllipse(n.Rect(0, where), p);
			break;
		case BPrivate::kPicStrokeArc:
			StrokeArc(n.Rect(0, where), n[4], n[5], p);
			break;
		case BPrivate::kPicFillArc:
			FillArc(n.Rect(0, where), n[4], n[5], p);
			break;
		case BPrivate::kPicStrokeTriangle:
			StrokeTriangle(n.Point(0, where), n.Point(2, where), n.Point(4, where), p);
			break;
		case BPrivate::kPicFillTriangle:
			FillTriangle(n.Point(0, where), n.Point(2, where), n.Point(4, where), p);
			break;
		case BPrivate::kPicStrokePolygon:
		case BPrivate::kPicFillPolygon: {
			bool stroke = op.code == BPrivate::kPicStrokePolygon;
			size_t first = stroke ? 1 : 0;
			std::vector<BPoint> points;
			for (size_t i = first; i + 2 <= n.Count(); i += 2)
				points.push_back(n.Point(i, where));
			if (stroke)
				StrokePolygon(points.data(), (int32)points.size(), n[0] != 0, p);
			else
				FillPolygon(points.data(), (int32)points.size(), p);
			break;
		}
		case BPrivate::kPicStrokeBezier:
		case BPrivate::kPicFillBezier: {
			BPoint curve[4];
			for (int i = 0; i < 4; i++)
				curve[i] = n.Point(2 * i, where);
			if (op.code == BPrivate::kPicStrokeBezier)
				StrokeBezier(curve, p);
			else
				FillBezier(curve, p);
			break;
		}
		case BPrivate::kPicStrokeShape:
		case BPrivate::kPicFillShape: {
			BShape* shape = recorded_shape(op, where);
			if (op.code == BPrivate::kPicStrokeShape)
				StrokeShape(shape, p);
			else
				FillShape(shape, p);
			delete shape;
			break;
		}
		case BPrivate::kPicDrawString:
			DrawString(op.text.c_str(), (int32)op.text.size(), n.Point(0, where));
			break;
		case BPrivate::kPicLineArray: {
			size_t count = std::min(n.Count() / 4, op.bytes.size() / 4);
			BeginLineArray((int32)count);
			for (size_t i = 0; i < count; i++)
				AddLine(n.Point(4 * i, where), n.Point(4 * i + 2, where), n.Color(4 * i));
			EndLineArray();
			break;
		}
		case BPrivate::kPicDrawBitmap: {
			float width = n[8], height = n[9];
			if (!(width >= 1 && height >= 1 && width <= 32768 && height <= 32768))
				break;
			// Only the colour spaces a bitmap can be made in.
			color_space space = B_NO_COLOR_SPACE;
			for (color_space known : {B_RGB32, B_RGBA32, B_RGB24, B_RGB16, B_RGB15, B_RGBA15,
			                          B_CMAP8, B_GRAY8, B_GRAY1}) {
				if (n.Int(11) == (int32)known)
					space = known;
			}
			BRect source = n.Rect(0, B_ORIGIN);
			if (space == B_NO_COLOR_SPACE || !(source.left >= 0 && source.top >= 0 &&
			                                   source.right < width && source.bottom < height))
				break;
			BBitmap bitmap(BRect(0, 0, floorf(width) - 1, floorf(height) - 1), space);
			if (bitmap.InitCheck() != B_OK || bitmap.BytesPerRow() != n.Int(10) ||
			    (size_t)bitmap.BitsLength() != op.bytes.size())
				break;
			memcpy(bitmap.Bits(), op.bytes.data(), op.bytes.size());
			DrawBitmapAsync(&bitmap, source, n.Rect(4, where));
			break;
		}
		case BPrivate::kPicFillRegion: {
			BRegion region;
			for (size_t i = 0; i + 4 <= n.Count(); i += 4)
				region.Include(n.Rect(i, where));
			FillRegion(&region, p);
			break;
		}
		default:
			break;
		}
	}
	while ((int32)fData->savedStates.size() >= depth)
		PopState();
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	if (bitmap == NULL || !srcRect.IsValid() || !dstRect.IsValid())
		return;
	if (PictureOp* op = _Record(BPrivate::kPicDrawBitmap)) {
		BRect b = bitmap->Bounds();
		op->numbers = {srcRect.left,
		               srcRect.top,
		               srcRect.right,
		               srcRect.bottom,
		               dstRect.left,
		               dstRect.top,
		               dstRect.right,
		               dstRect.bottom,
		               b.Width() + 1,
		               b.Height() + 1,
		               (float)bitmap->BytesPerRow(),
		               (float)bitmap->ColorSpace()};
		const uint8* bits = (const uint8*)bitmap->Bits();
		if (bits != NULL)
			op->bytes.assign(bits, bits + bitmap->BitsLength());
		return;
	}
	if (!_PrepareDraw())
		return;
	dstRect = _ToWindow(dstRect);
	fData->window->fWindowData->canvas.DrawBitmap(bitmap, srcRect, dstRect, fData->state.draw);
	_Drawn(dstRect);
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BRect dstRect)
{
	if (bitmap != NULL)
		DrawBitmapAsync(bitmap, bitmap->Bounds(), dstRect);
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	BRect bounds = bitmap->Bounds();
	DrawBitmapAsync(bitmap, bounds, bounds.OffsetToCopy(where.x, where.y));
}

void BView::DrawBitmapAsync(const BBitmap* bitmap)
{
	DrawBitmapAsync(bitmap, fData->state.pen);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	DrawBitmapAsync(bitmap, srcRect, dstRect);
}

void BView::DrawBitmap(const BBitmap* bitmap, BRect dstRect)
{
	DrawBitmapAsync(bitmap, dstRect);
}

void BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	DrawBitmapAsync(bitmap, where);
}

void BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmapAsync(bitmap);
}

void BView::DrawChar(char aChar)
{
	DrawString(&aChar, 1);
}

void BView::DrawChar(char aChar, BPoint location)
{
	DrawString(&aChar, 1, location);
}

void BView::DrawString(const char* string, escapement_delta* delta)
{
	if (string != NULL)
		DrawString(string, (int32)strlen(string), fData->state.pen, delta);
}

void BView::DrawString(const char* string, BPoint location, escapement_delta* delta)
{
	if (string != NULL)
		DrawString(string, (int32)strlen(string), location, delta);
}

void BView::DrawString(const char* string, int32 length, escapement_delta* delta)
{
	DrawString(string, length, fData->state.pen, delta);
}

void BView::DrawString(const char* string, int32 length, BPoint location, escapement_delta* delta)
{
	(void)delta;
	if (string == NULL || length <= 0)
		return;
	length = (int32)strnlen(string, length);
	const BFont& font = fData->state.font;
	float width = font.StringWidth(string, length);
	fData->state.pen.Set(location.x + width, location.y);
	if (PictureOp* op = _Record(BPrivate::kPicDrawString)) {
		op->numbers = {location.x, location.y};
		op->text.assign(string, length);
		return;
	}
	// Text placed that far off is on no screen; the font engine works in
	// whole pixels from there.
	if (!(fabsf(location.x) < 1e6f && fabsf(location.y) < 1e6f))
		return;
	if (!_PrepareDraw())
		return;
	BPoint o;
	float s;
	_DrawTransform(&o, &s);
	BPoint at(o.x + location.x * s, o.y + location.y * s);
	if (!(fabsf(at.x) < 1e6f && fabsf(at.y) < 1e6f) || !std::isfinite(font.Size() * s))
		return;
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	bool antialiased = (font.Flags() & B_DISABLE_ANTIALIASING) == 0 && !fData->forceAliasing;
	FontEngine::Default().DrawString(fData->window->fWindowData->canvas, family, style,
	                                 font.Size() * s, antialiased, string, length, at.x, at.y,
	                                 fData->state.draw);
	font_height height;
	font.GetHeight(&height);
	_Drawn(BRect(at.x - 2, at.y - height.ascent * s - 2, at.x + width * s + 2,
	             at.y + height.descent * s + 2));
}

void BView::_InvalidateInWindow(BRect windowRect)
{
	if (fData->window != NULL)
		fData->window->_AddDirty(windowRect);
}

void BView::Invalidate(BRect invalRect)
{
	if (fData->window == NULL || !invalRect.IsValid())
		return;
	BRect r = invalRect.OffsetByCopy(_WindowOrigin());
	r = r & _VisibleInWindow();
	if (r.IsValid())
		_InvalidateInWindow(r);
}

// #pragma mark - copying, view bitmaps, rect tracking

void BView::CopyBits(BRect src, BRect dst)
{
	if (!src.IsValid() || !dst.IsValid() || !fData->recording.empty() || !_PrepareDraw())
		return;
	BRect from = _ToWindow(src), to = _ToWindow(dst);
	// Only what this view shows is copied; the rest of dst is left as it was.
	fData->window->fWindowData->canvas.CopyPixels(pixel_rect(from), pixel_rect(to),
	                                              pixel_rect(_VisibleInWindow()));
	_Drawn(to);
}

void BView::SetViewBitmap(const BBitmap* bitmap, BRect srcRect, BRect dstRect, uint32 followFlags,
                          uint32 options)
{
	ClearViewBitmap();
	if (bitmap == NULL || bitmap->Bits() == NULL || !srcRect.IsValid() || !dstRect.IsValid())
		return;
	// The view keeps its own copy: the caller may delete the bitmap.
	BBitmap* copy = new BBitmap(bitmap->Bounds(), bitmap->ColorSpace());
	if (copy->InitCheck() != B_OK || copy->BitsLength() != bitmap->BitsLength()) {
		delete copy;
		return;
	}
	memcpy(copy->Bits(), bitmap->Bits(), bitmap->BitsLength());
	fData->viewBitmap = copy;
	fData->viewBitmapSource = srcRect;
	fData->viewBitmapPlace = dstRect;
	fData->viewBitmapWidth = fData->frame.Width();
	fData->viewBitmapHeight = fData->frame.Height();
	fData->viewBitmapFollow = followFlags;
	fData->viewBitmapOptions = options;
	if (fData->window != NULL)
		Invalidate();
}

void BView::SetViewBitmap(const BBitmap* bitmap, uint32 followFlags, uint32 options)
{
	if (bitmap == NULL) {
		ClearViewBitmap();
		return;
	}
	BRect bounds = bitmap->Bounds();
	SetViewBitmap(bitmap, bounds, bounds.OffsetToCopy(B_ORIGIN), followFlags, options);
}

void BView::ClearViewBitmap()
{
	if (fData->viewBitmap == NULL)
		return;
	delete fData->viewBitmap;
	fData->viewBitmap = NULL;
	if (fData->window != NULL)
		Invalidate();
}

// Where a side of the view bitmap goes once the view grew by delta: a
// B_FOLLOW_* code of the side it is tied to.
static float followed(float side, uint32 code, float delta)
{
	switch (code) {
	case _VIEW_RIGHT_:
	case _VIEW_BOTTOM_:
		return side + delta;
	case _VIEW_CENTER_:
		return side + delta / 2;
	default:
		return side;
	}
}

void BView::Private::DrawViewBitmap()
{
	Data* data = fView->fData;
	if (data->viewBitmap == NULL || data->window == NULL)
		return;
	uint32 follow = data->viewBitmapFollow;
	float dw = data->frame.Width() - data->viewBitmapWidth;
	float dh = data->frame.Height() - data->viewBitmapHeight;
	BRect place = data->viewBitmapPlace;
	place = BRect(followed(place.left, (follow >> 8) & 0xf, dw),
	              followed(place.top, (follow >> 12) & 0xf, dh),
	              followed(place.right, follow & 0xf, dw),
	              followed(place.bottom, (follow >> 4) & 0xf, dh));
	if (!place.IsValid())
		return;
	BRect bounds = fView->Bounds();
	float stepX = place.Width() + 1, stepY = place.Height() + 1;
	// Tiles repeat the placed rectangle across the bounds in their direction.
	float firstX = place.left, lastX = place.left, firstY = place.top, lastY = place.top;
	if (data->viewBitmapOptions & B_TILE_BITMAP_X) {
		firstX = place.left - ceilf((place.left - bounds.left) / stepX) * stepX;
		lastX = bounds.right;
	}
	if (data->viewBitmapOptions & B_TILE_BITMAP_Y) {
		firstY = place.top - ceilf((place.top - bounds.top) / stepY) * stepY;
		lastY = bounds.bottom;
	}
	BPrivate::DrawState state;
	BPoint o = fView->_WindowOrigin();
	Canvas& canvas = data->window->fWindowData->canvas;
	for (float y = firstY; y <= lastY; y += stepY) {
		for (float x = firstX; x <= lastX; x += stepX) {
			BRect tile = place.OffsetToCopy(x, y);
			if (tile.Intersects(bounds))
				canvas.DrawBitmap(data->viewBitmap, data->viewBitmapSource, tile.OffsetByCopy(o),
				                  state);
		}
	}
}

// Inverts the outline of a rectangle in window coordinates over the whole
// window, as the pointer's feedback does on the platform.
static void invert_outline(Canvas& canvas, IntRect* presentArea, BRect rect)
{
	IntRect r = pixel_rect(normalized(rect));
	if (!r.IsValid())
		return;
	canvas.SetClip(IntRect(0, 0, canvas.Width() - 1, canvas.Height() - 1));
	canvas.InvertRect(IntRect(r.left, r.top, r.right, r.top));
	if (r.bottom > r.top)
		canvas.InvertRect(IntRect(r.left, r.bottom, r.right, r.bottom));
	if (r.bottom - r.top > 1) {
		canvas.InvertRect(IntRect(r.left, r.top + 1, r.left, r.bottom - 1));
		if (r.right > r.left)
			canvas.InvertRect(IntRect(r.right, r.top + 1, r.right, r.bottom - 1));
	}
	*presentArea = *presentArea | r;
}

// The outline goes over the whole window; the next view to draw sets the
// canvas' clip for itself again.
void BView::_InvertOutline(BRect windowRect)
{
	BWindow::Data* w = fData->window->fWindowData;
	invert_outline(w->canvas, &w->presentArea, windowRect);
	w->clipView = NULL;
}

void BView::BeginRectTracking(BRect startRect, uint32 style)
{
	BWindow* window = fData->window;
	if (window == NULL || !startRect.IsValid())
		return;
	EndRectTracking();
	BWindow::Data* w = window->fWindowData;
	fData->tracking = true;
	fData->trackingStyle = style;
	fData->trackingStart = startRect.OffsetByCopy(_WindowOrigin());
	{
		std::lock_guard<std::mutex> guard(w->pointerLock);
		fData->trackingAnchor = w->pointer;
	}
	fData->trackingDrawn = fData->trackingStart;
	w->rectTracker = this;
	_InvertOutline(fData->trackingDrawn);
	window->Flush();
}

void BView::EndRectTracking()
{
	if (!fData->tracking)
		return;
	fData->tracking = false;
	if (fData->window == NULL)
		return;
	if (fData->window->fWindowData->rectTracker == this)
		fData->window->fWindowData->rectTracker = NULL;
	_InvertOutline(fData->trackingDrawn);
	fData->window->Flush();
}

void BView::Private::FollowRectTracking(BPoint where)
{
	Data* data = fView->fData;
	if (!data->tracking || data->window == NULL)
		return;
	BRect next = data->trackingStart;
	if (data->trackingStyle == B_TRACK_RECT_CORNER) {
		next.right = where.x;
		next.bottom = where.y;
	} else {
		next.OffsetBy(where - data->trackingAnchor);
	}
	if (next == data->trackingDrawn)
		return;
	fView->_InvertOutline(data->trackingDrawn);
	data->trackingDrawn = next;
	fView->_InvertOutline(next);
	data->window->Flush();
}

void BView::SetViewCursor(const BCursor* cursor, bool /*sync*/)
{
	// The display is told at once, so sync has nothing to wait for.
	fData->hasCursor = cursor != NULL;
	if (cursor != NULL) {
		static_assert(sizeof(fData->cursorData) == sizeof(cursor->fData), "cursor data");
		fData->cursorDefault = cursor->fDefault;
		memcpy(fData->cursorData, cursor->fData, sizeof(fData->cursorData));
	}
	// The pointer may be over this view already.
	BWindow* window = fData->window;
	if (window != NULL)
		Private::ShowCursorFor(window->fWindowData->lastMouseMoved);
}

namespace {

// Whether a view's cursor replaced the application's, which one that was,
// for every window of the team: the pointer goes from one to another.
std::mutex sViewCursorLock;
bool sViewCursorShown = false;
BPrivate::CursorState sApplicationCursor;

} // namespace

void BView::Private::ShowCursorFor(BView* under)
{
	const BView* owner = under;
	while (owner != NULL && !owner->fData->hasCursor)
		owner = owner->fData->parent;
	std::lock_guard<std::mutex> guard(sViewCursorLock);
	if (owner == NULL) {
		if (sViewCursorShown) {
			sViewCursorShown = false;
			BPrivate::set_cursor(sApplicationCursor.isDefault ? NULL : sApplicationCursor.data);
		}
		return;
	}
	BPrivate::CursorState shown = BPrivate::current_cursor();
	if (!sViewCursorShown) {
		sApplicationCursor = shown;
		sViewCursorShown = true;
	}
	const Data* data = owner->fData;
	if (data->cursorDefault
	        ? shown.isDefault
	        : !shown.isDefault && memcmp(shown.data, data->cursorData, sizeof(shown.data)) == 0)
		return;
	BPrivate::set_cursor(data->cursorDefault ? NULL : data->cursorData);
}

bool BView::IsPrinting() const
{
	// The layer has no printing; a view draws to its window or bitmap only.
	return false;
}

void BView::ForceFontAliasing(bool enable)
{
	fData->forceAliasing = enable;
}

void BView::Invalidate()
{
	Invalidate(Bounds());
}

void BView::Flush() const
{
	if (fData->window != NULL)
		fData->window->Flush();
}

void BView::Sync() const
{
	if (fData->window != NULL)
		fData->window->Sync();
}

// #pragma mark - messages and scripting

namespace {

// The view suite, as the platform publishes it.
property_info sViewProperties[] = {
    {"Frame",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the view's frame rectangle.",
     0,
     {B_RECT_TYPE},
     {},
     {}},
    {"Frame",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the view's frame rectangle.",
     0,
     {B_RECT_TYPE},
     {},
     {}},
    {"Hidden",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns true if the view is hidden; false otherwise.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Hidden",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Hides or shows the view.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Shelf",
     {0},
     {B_DIRECT_SPECIFIER, 0},
     "Directs the scripting message to the shelf.",
     0,
     {},
     {},
     {}},
    {"View",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the number of child views.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"View",
     {0},
     {B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, B_NAME_SPECIFIER, 0},
     "Directs the scripting message to the specified view.",
     0,
     {},
     {},
     {}},
    {}};

void reply_error(BMessage* message, status_t error, const char* text)
{
	BPrivate::reply_not_understood(message, error, text);
}

} // namespace

void BView::MessageReceived(BMessage* message)
{
	// An archived view dropped or sent on a view that carries a shelf is
	// the shelf's: it becomes a replicant there.
	if (message->what == B_ARCHIVED_OBJECT && fData->shelf != NULL) {
		int32 current = -1;
		message->GetCurrentSpecifier(&current);
		if (current < 0) {
			fData->shelf->MessageReceived(message);
			return;
		}
	}
	// "About" in a dragger's menu, for a view that does not answer it: the
	// kit says what little it knows.
	if (message->what == B_ABOUT_REQUESTED && message->HasBool("be:dragger")) {
		BMessage archive;
		const char* signature = NULL;
		if (Archive(&archive, false) != B_OK || archive.FindString("add_on", &signature) != B_OK)
			signature = NULL;
		std::string title = std::string("About ") + (Name() != NULL ? Name() : "");
		std::string text = std::string(Name() != NULL ? Name() : "") + "\n\n";
		text += signature != NULL ? std::string("A replicant of ") + signature + "."
		                          : std::string("A replicant.");
		(new BAlert(title.c_str(), text.c_str(), "OK"))->Go(NULL);
		return;
	}
	if (!message->HasSpecifiers()) {
		BHandler::MessageReceived(message);
		return;
	}
	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
	    property == NULL) {
		BHandler::MessageReceived(message);
		return;
	}
	BMessage reply(B_REPLY);
	status_t error = B_OK;
	bool handled = true;
	if (strcmp(property, "Frame") == 0 && form == B_DIRECT_SPECIFIER) {
		if (message->what == B_GET_PROPERTY) {
			reply.AddRect("result", Frame());
		} else if (message->what == B_SET_PROPERTY) {
			BRect frame;
			if (message->FindRect("data", &frame) == B_OK) {
				MoveTo(frame.LeftTop());
				ResizeTo(frame.Width(), frame.Height());
			} else {
				error = B_BAD_VALUE;
			}
		} else {
			handled = false;
		}
	} else if (strcmp(property, "Hidden") == 0 && form == B_DIRECT_SPECIFIER) {
		if (message->what == B_GET_PROPERTY) {
			reply.AddBool("result", IsHidden());
		} else if (message->what == B_SET_PROPERTY) {
			bool hide;
			if (message->FindBool("data", &hide) == B_OK) {
				if (hide && fData->hideLevel == 0)
					Hide();
				else if (!hide && fData->hideLevel > 0)
					Show();
			} else {
				error = B_BAD_VALUE;
			}
		} else {
			handled = false;
		}
	} else if (strcmp(property, "View") == 0 && form == B_DIRECT_SPECIFIER &&
	           message->what == B_COUNT_PROPERTIES) {
		reply.AddInt32("result", CountChildren());
	} else {
		handled = false;
	}
	if (!handled) {
		BHandler::MessageReceived(message);
		return;
	}
	reply.AddInt32("error", error);
	message->SendReply(&reply);
}

BHandler* BView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                  const char* property)
{
	if (property == NULL)
		return BHandler::ResolveSpecifier(message, index, specifier, form, property);
	if ((strcmp(property, "Frame") == 0 || strcmp(property, "Hidden") == 0) &&
	    form == B_DIRECT_SPECIFIER)
		return this;
	if (strcmp(property, "View") == 0) {
		BView* target = NULL;
		switch (form) {
		case B_DIRECT_SPECIFIER:
			if (message->what == B_COUNT_PROPERTIES)
				return this;
			break;
		case B_INDEX_SPECIFIER:
		case B_REVERSE_INDEX_SPECIFIER: {
			int32 i;
			if (specifier->FindInt32("index", &i) != B_OK)
				break;
			if (form == B_REVERSE_INDEX_SPECIFIER)
				i = CountChildren() - i;
			target = ChildAt(i);
			if (target == NULL) {
				reply_error(message, B_BAD_INDEX, "View index out of range");
				return NULL;
			}
			break;
		}
		case B_NAME_SPECIFIER: {
			const char* name;
			if (specifier->FindString("name", &name) != B_OK)
				break;
			target = _FindInSubtree(name);
			if (target == NULL) {
				reply_error(message, B_BAD_INDEX, "No view by that name");
				return NULL;
			}
			break;
		}
		default:
			break;
		}
		if (target != NULL) {
			message->PopSpecifier();
			return target;
		}
	}
	if (strcmp(property, "Shelf") == 0 && form == B_DIRECT_SPECIFIER) {
		if (fData->shelf == NULL) {
			reply_error(message, B_NAME_NOT_FOUND, "This view has no shelf");
			return NULL;
		}
		message->PopSpecifier();
		return fData->shelf;
	}
	return BHandler::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BView::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, "suite/vnd.Be-view", sViewProperties);
	return status == B_OK ? BHandler::GetSupportedSuites(data) : status;
}

// #pragma mark - BView::Private

void BView::Private::SetShelf(BHandler* shelf)
{
	fView->fData->shelf = shelf;
}

BHandler* BView::Private::Shelf() const
{
	return fView->fData->shelf;
}

void BView::Private::SetScrollBar(orientation posture, BScrollBar* bar)
{
	fView->fData->scrollBars[posture == B_HORIZONTAL ? 0 : 1] = bar;
}

void BView::Private::ReleaseMouseGrab()
{
	BWindow* window = fView->fData->window;
	if (window != NULL && window->fWindowData->mouseGrab == fView)
		window->fWindowData->mouseGrab = NULL;
}

BPoint BView::Private::WindowOrigin() const
{
	return fView->_WindowOrigin();
}
