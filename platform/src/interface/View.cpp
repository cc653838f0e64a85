#include <View.h>

#include <Bitmap.h>
#include <Looper.h>
#include <Message.h>
#include <PropertyInfo.h>
#include <ScrollBar.h>
#include <String.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"
#include "private/FontEngine.h"
#include "private/ViewData.h"
#include "private/ViewPrivate.h"
#include "private/WindowData.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>

using BPrivate::Canvas;
using BPrivate::FontEngine;
using BPrivate::IntRect;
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
}

BView::~BView()
{
	// Scroll bars that outlive their target must not keep pointing at it.
	for (BScrollBar* bar : fData->scrollBars) {
		if (bar != NULL)
			bar->SetTarget((BView*)NULL);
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
	child->SetNextHandler(this);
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
	child->SetNextHandler(NULL);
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
		SetNextHandler(fData->parent == window->fWindowData->topView
		                   ? static_cast<BHandler*>(window)
		                   : static_cast<BHandler*>(fData->parent));
	}
	// A shelf answers in its view's window.
	if (fData->shelf != NULL && fData->shelf->Looper() == NULL)
		window->AddHandler(fData->shelf);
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
}

void BView::MovePenTo(float x, float y)
{
	fData->state.pen.Set(x, y);
}

void BView::MovePenBy(float x, float y)
{
	fData->state.pen.x += x;
	fData->state.pen.y += y;
}

BPoint BView::PenLocation() const
{
	return fData->state.pen;
}

void BView::SetPenSize(float size)
{
	fData->state.penSize = size;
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

void BView::SetHighColor(rgb_color color)
{
	fData->state.draw.high = color;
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
}

drawing_mode BView::DrawingMode() const
{
	return fData->state.draw.mode;
}

void BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	fData->state.draw.srcAlpha = srcAlpha;
	fData->state.draw.alphaFunc = alphaFunc;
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
	fData->savedStates.push_back(fData->state);
}

void BView::PopState()
{
	if (fData->savedStates.empty())
		return;
	fData->state = fData->savedStates.back();
	fData->savedStates.pop_back();
}

void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	BFont& mine = fData->state.font;
	if (mask == B_FONT_ALL) {
		mine = *font;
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
}

void BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fData->state.font;
}

void BView::SetFontSize(float size)
{
	fData->state.font.SetSize(size);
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
	BPoint o = _WindowOrigin();
	fData->state.draw.originX = (int32)floorf(o.x + 0.5f);
	fData->state.draw.originY = (int32)floorf(o.y + 0.5f);
	if (w->clipView == this && w->clipGeneration == w->generation)
		return true;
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
	w->canvas.SetClip(clip);
	w->clipView = this;
	w->clipGeneration = w->generation;
	return true;
}

// Notes that pixels changed, so the next present shows them.
void BView::_Drawn(BRect windowRect)
{
	BWindow::Data* w = fData->window->fWindowData;
	IntRect area = pixel_rect(windowRect) & pixel_rect(_VisibleInWindow());
	if (area.IsValid())
		w->presentArea = w->presentArea | area;
}

static inline BRect normalized(BRect r)
{
	if (r.left > r.right)
		std::swap(r.left, r.right);
	if (r.top > r.bottom)
		std::swap(r.top, r.bottom);
	return r;
}

void BView::StrokeLine(BPoint toPoint, pattern p)
{
	StrokeLine(fData->state.pen, toPoint, p);
}

void BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	fData->state.pen = end;
	if (!_PrepareDraw())
		return;
	BPoint o = _WindowOrigin();
	BPoint a = start + o, b = end + o;
	fData->window->fWindowData->canvas.StrokeLine(
	    (int32)floorf(a.x + 0.5f), (int32)floorf(a.y + 0.5f), (int32)floorf(b.x + 0.5f),
	    (int32)floorf(b.y + 0.5f), p, fData->state.draw);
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
	if (!_PrepareDraw())
		return;
	BPoint o = _WindowOrigin();
	for (const Data::Line& line : lines) {
		BPoint a = line.start + o, b = line.end + o;
		fData->window->fWindowData->canvas.LineColor(
		    (int32)floorf(a.x + 0.5f), (int32)floorf(a.y + 0.5f), (int32)floorf(b.x + 0.5f),
		    (int32)floorf(b.y + 0.5f), line.color, fData->state.draw);
		_Drawn(normalized(BRect(a, b)));
	}
}

void BView::StrokeRect(BRect rect, pattern p)
{
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect.OffsetBy(_WindowOrigin());
	fData->window->fWindowData->canvas.StrokeRect(pixel_rect(rect), p, fData->state.draw);
	_Drawn(rect);
}

void BView::FillRect(BRect rect, pattern p)
{
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect.OffsetBy(_WindowOrigin());
	fData->window->fWindowData->canvas.FillRect(pixel_rect(rect), p, fData->state.draw);
	_Drawn(rect);
}

void BView::InvertRect(BRect rect)
{
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect.OffsetBy(_WindowOrigin());
	fData->window->fWindowData->canvas.InvertRect(pixel_rect(rect));
	_Drawn(rect);
}

void BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	if (!rect.IsValid())
		return;
	float rx = std::min(xRadius, rect.Width() / 2), ry = std::min(yRadius, rect.Height() / 2);
	if (rx < 1 || ry < 1) {
		StrokeRect(rect, p);
		return;
	}
	BPoint pen = fData->state.pen;
	StrokeLine(BPoint(rect.left + rx, rect.top), BPoint(rect.right - rx, rect.top), p);
	StrokeLine(BPoint(rect.left + rx, rect.bottom), BPoint(rect.right - rx, rect.bottom), p);
	StrokeLine(BPoint(rect.left, rect.top + ry), BPoint(rect.left, rect.bottom - ry), p);
	StrokeLine(BPoint(rect.right, rect.top + ry), BPoint(rect.right, rect.bottom - ry), p);
	// Corners as quarter ellipses, one pixel wide.
	if (_PrepareDraw()) {
		BPoint o = _WindowOrigin();
		Canvas& canvas = fData->window->fWindowData->canvas;
		for (int i = 0; i < 4; i++) {
			bool left = i % 2 == 0, top = i < 2;
			BRect box(left ? rect.left : rect.right - 2 * rx, top ? rect.top : rect.bottom - 2 * ry,
			          left ? rect.left + 2 * rx : rect.right,
			          top ? rect.top + 2 * ry : rect.bottom);
			BRect quarter(left ? box.left : box.left + rx, top ? box.top : box.top + ry,
			              left ? box.left + rx : box.right, top ? box.top + ry : box.bottom);
			IntRect limit = pixel_rect(quarter.OffsetByCopy(o));
			canvas.StrokeEllipse(box.OffsetByCopy(o), p, fData->state.draw, &limit);
		}
		_Drawn(rect.OffsetByCopy(o));
	}
	fData->state.pen = pen;
}

void BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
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
	StrokeEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::StrokeEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect.OffsetBy(_WindowOrigin());
	fData->window->fWindowData->canvas.StrokeEllipse(rect, p, fData->state.draw);
	_Drawn(rect);
}

void BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	FillEllipse(
	    BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius, center.y + yRadius), p);
}

void BView::FillEllipse(BRect rect, pattern p)
{
	if (!rect.IsValid() || !_PrepareDraw())
		return;
	rect.OffsetBy(_WindowOrigin());
	fData->window->fWindowData->canvas.FillEllipse(rect, p, fData->state.draw);
	_Drawn(rect);
}

void BView::StrokeTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p)
{
	BPoint pen = fData->state.pen;
	StrokeLine(pt1, pt2, p);
	StrokeLine(pt2, pt3, p);
	StrokeLine(pt3, pt1, p);
	fData->state.pen = pen;
}

void BView::FillTriangle(BPoint pt1, BPoint pt2, BPoint pt3, pattern p)
{
	if (!_PrepareDraw())
		return;
	BPoint o = _WindowOrigin();
	fData->window->fWindowData->canvas.FillTriangle(pt1 + o, pt2 + o, pt3 + o, p,
	                                                fData->state.draw);
	BRect bounds(std::min({pt1.x, pt2.x, pt3.x}), std::min({pt1.y, pt2.y, pt3.y}),
	             std::max({pt1.x, pt2.x, pt3.x}), std::max({pt1.y, pt2.y, pt3.y}));
	_Drawn(bounds.OffsetByCopy(o));
}

void BView::DrawBitmapAsync(const BBitmap* bitmap, BRect srcRect, BRect dstRect)
{
	if (bitmap == NULL || !srcRect.IsValid() || !dstRect.IsValid() || !_PrepareDraw())
		return;
	dstRect.OffsetBy(_WindowOrigin());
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
	if (!_PrepareDraw())
		return;
	BPoint o = _WindowOrigin();
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	bool antialiased = (font.Flags() & B_DISABLE_ANTIALIASING) == 0;
	FontEngine::Default().DrawString(fData->window->fWindowData->canvas, family, style, font.Size(),
	                                 antialiased, string, length, location.x + o.x,
	                                 location.y + o.y, fData->state.draw);
	font_height height;
	font.GetHeight(&height);
	_Drawn(BRect(location.x + o.x - 2, location.y + o.y - height.ascent - 2,
	             location.x + o.x + width + 2, location.y + o.y + height.descent + 2));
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
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = BPrivate::add_suite(data, "suite/vnd.Be-view", sViewProperties);
	if (status != B_OK)
		return status;
	return BHandler::GetSupportedSuites(data);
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
