#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/ViewPrivate.h"

namespace menu_session = BPrivate::menu_session;

BMenuBar::BMenuBar(BRect frame, const char* title, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(frame, title, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout, resizeToFit),
      fBorder(B_BORDER_FRAME)
{
}

BMenuBar::BMenuBar(BMessage* data) : BMenu(data), fBorder(B_BORDER_FRAME)
{
	int32 border;
	if (data != NULL && data->FindInt32("_border", &border) == B_OK && border >= B_BORDER_FRAME &&
	    border <= B_BORDER_EACH_ITEM)
		fBorder = (menu_bar_border)border;
}

BMenuBar::~BMenuBar() {}

BArchivable* BMenuBar::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BMenuBar"))
		return NULL;
	return new BMenuBar(data);
}

status_t BMenuBar::Archive(BMessage* data, bool deep) const
{
	status_t status = BMenu::Archive(data, deep);
	if (status == B_OK && fBorder != B_BORDER_FRAME)
		status = data->AddInt32("_border", (int32)fBorder);
	return status;
}

void BMenuBar::SetBorder(menu_bar_border border)
{
	fBorder = border;
	if (Window() != NULL)
		Invalidate();
}

menu_bar_border BMenuBar::Border() const
{
	return fBorder;
}

namespace {

void draw_bevel(BView* view, BRect r)
{
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	view->SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
	view->StrokeLine(r.LeftBottom(), r.LeftTop());
	view->StrokeLine(r.LeftTop(), r.RightTop());
	view->SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	view->StrokeLine(r.RightTop() + BPoint(0, 1), r.RightBottom());
	view->StrokeLine(r.RightBottom(), r.LeftBottom() + BPoint(1, 0));
}

} // namespace

void BMenuBar::Draw(BRect updateRect)
{
	BMenu::Draw(updateRect);
	switch (fBorder) {
	case B_BORDER_FRAME:
		draw_bevel(this, Bounds());
		break;
	case B_BORDER_CONTENTS:
		if (CountItems() > 0) {
			BRect contents = ItemAt(0)->Frame() | ItemAt(CountItems() - 1)->Frame();
			draw_bevel(this, contents.InsetByCopy(-1, -1));
		}
		break;
	case B_BORDER_EACH_ITEM:
		for (int32 i = 0; i < CountItems(); i++)
			draw_bevel(this, ItemAt(i)->Frame());
		break;
	}
}

void BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	// The first bar of a window is the one its shortcuts come from.
	if (Window()->KeyMenuBar() == NULL)
		Window()->SetKeyMenuBar(this);
}

void BMenuBar::DetachedFromWindow()
{
	if (menu_session::root() == this) {
		BMenu::Private(this).EndSession();
		menu_session::finish(NULL);
	}
	if (Window() != NULL && Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(NULL);
	BMenu::DetachedFromWindow();
}

void BMenuBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case BPrivate::kMenuEndSession: {
		if (menu_session::root() != this)
			return;
		BMenu::Private(this).EndSession();
		// The release of the press that opened the bar may have gone to the
		// menu, which held the pointer.
		BView::Private(this).ReleaseMouseGrab();
		menu_session::finish(NULL);
		return;
	}
	case BPrivate::kMenuBarStep: {
		int32 step = 0;
		message->FindInt32("step", &step);
		BMenu::Private menu(this);
		if (!menu_session::is_open(this)) {
			if (step != 0 || Window() == NULL || CountItems() == 0)
				return;
			BPrivate::MenuSessionOptions options;
			options.openAnyway = true;
			options.defaultTarget = BMessenger(Window());
			if (!menu_session::begin(this, BMessenger(this), ConvertToScreen(Bounds()), options))
				return;
		}
		menu.SetKeyboardMode(true);
		int32 count = CountItems();
		int32 index = menu.Selected() != NULL ? IndexOf(menu.Selected()) : -1;
		for (int32 tries = 0; tries < count; tries++) {
			index = step == 0 ? tries : ((index + (step < 0 ? -1 : 1)) % count + count) % count;
			BMenuItem* item = ItemAt(index);
			if (item->IsEnabled()) {
				menu.Select(NULL);
				menu.OpenItem(item, true);
				break;
			}
		}
		Invalidate();
		return;
	}
	default:
		BMenu::MessageReceived(message);
		return;
	}
}

void BMenuBar::MouseDown(BPoint where)
{
	if (Window() == NULL || !IsEnabled())
		return;
	if (!menu_session::is_open(this)) {
		BPrivate::MenuSessionOptions options;
		options.start = ConvertToScreen(where);
		options.defaultTarget = BMessenger(Window());
		if (!menu_session::begin(this, BMessenger(this), ConvertToScreen(Bounds()), options))
			return;
	}
	// The rest of the press comes here wherever the pointer goes; the bar
	// passes it on to the menu under it.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	BMenu::MouseDown(where);
}

void BMenuBar::StartMenuBar(int32 menuIndex, bool sticky, bool showMenu, BRect* specialRect)
{
	if (Window() == NULL || !IsEnabled() || menuIndex < 0 || menuIndex >= CountItems() ||
	    menu_session::active())
		return;
	BMenuItem* item = ItemAt(menuIndex);
	if (!item->IsEnabled())
		return;
	BPrivate::MenuSessionOptions options;
	options.openAnyway = sticky;
	if (specialRect != NULL && specialRect->IsValid()) {
		options.hasClickToOpen = true;
		options.clickToOpen = *specialRect;
	}
	options.start = ConvertToScreen(item->Frame().LeftTop());
	options.defaultTarget = BMessenger(Window());
	if (!menu_session::begin(this, BMessenger(this), ConvertToScreen(Bounds()), options))
		return;
	BMenu::Private menu(this);
	if (showMenu)
		menu.OpenItem(item, false);
	else
		menu.Select(item);
	Invalidate();
}

void BMenuBar::WindowActivated(bool state)
{
	BMenu::WindowActivated(state);
}

void BMenuBar::MouseUp(BPoint where)
{
	BMenu::MouseUp(where);
}

void BMenuBar::FrameMoved(BPoint newPosition)
{
	if (menu_session::is_open(this))
		menu_session::set_frame(this, ConvertToScreen(Bounds()));
	BMenu::FrameMoved(newPosition);
}

void BMenuBar::FrameResized(float newWidth, float newHeight)
{
	if (menu_session::is_open(this))
		menu_session::set_frame(this, ConvertToScreen(Bounds()));
	BMenu::FrameResized(newWidth, newHeight);
	Invalidate();
}

void BMenuBar::Show()
{
	BView::Show();
}

void BMenuBar::Hide()
{
	BView::Hide();
}

BHandler* BMenuBar::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 form, const char* property)
{
	return BMenu::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BMenuBar::GetSupportedSuites(BMessage* data)
{
	return BMenu::GetSupportedSuites(data);
}

void BMenuBar::ResizeToPreferred()
{
	BMenu::ResizeToPreferred();
}

void BMenuBar::GetPreferredSize(float* width, float* height)
{
	BMenu::GetPreferredSize(width, height);
}

void BMenuBar::MakeFocus(bool state)
{
	BMenu::MakeFocus(state);
}

void BMenuBar::AllAttached()
{
	BMenu::AllAttached();
}

void BMenuBar::AllDetached()
{
	BMenu::AllDetached();
}

status_t BMenuBar::Perform(perform_code code, void* arg)
{
	return BMenu::Perform(code, arg);
}
