#include <MenuField.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Window.h>

#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuTracking.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Room the pop-up marker takes at the right of the title.
const float kMarkerRoom = 12;
// Room above the title's text.
const float kTitleTop = 2;

// The field's bar: one title in a bevelled box with the pop-up marker. It
// is never its window's key menu bar.
class MenuFieldBar : public BMenuBar {
public:
	MenuFieldBar(BRect frame, bool fixedSize)
	    : BMenuBar(frame, "_mc_mb_", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, !fixedSize),
	      fShowMarker(true)
	{
		SetBorder(B_BORDER_EACH_ITEM);
		SetItemMargins(8, kTitleTop, 8 + kMarkerRoom, 2);
	}

	void AttachedToWindow() override { BMenu::AttachedToWindow(); }

	void DetachedFromWindow() override { BMenu::DetachedFromWindow(); }

	void SetMarker(bool show)
	{
		fShowMarker = show;
		SetItemMargins(8, kTitleTop, show ? 8 + kMarkerRoom : 8, 2);
	}

	void Draw(BRect updateRect) override
	{
		BMenuBar::Draw(updateRect);
		if (!fShowMarker || CountItems() == 0)
			return;
		BRect frame = ItemAt(0)->Frame();
		float cy = floorf((frame.top + frame.bottom) / 2);
		float x = frame.right - 8 - kMarkerRoom / 2;
		// A small triangle pointing down: a menu is behind it.
		SetHighColor(IsEnabled()
		                 ? ui_color(B_MENU_ITEM_TEXT_COLOR)
		                 : tint_color(ui_color(B_MENU_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT));
		FillTriangle(BPoint(x - 3, cy - 1), BPoint(x + 3, cy - 1), BPoint(x, cy + 2));
	}

private:
	bool fShowMarker;
};

} // namespace

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
                       uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags | B_WILL_DRAW)
{
	_Init(label, menu, false);
}

BMenuField::BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
                       bool fixedSize, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags | B_WILL_DRAW)
{
	_Init(label, menu, fixedSize);
}

BMenuField::BMenuField(BMessage* data) : BView(data)
{
	const char* label = NULL;
	BMenu* menu = NULL;
	bool fixed = false;
	if (data != NULL) {
		data->FindString("_label", &label);
		data->FindBool("_fixed", &fixed);
		BMessage menuArchive;
		if (data->FindMessage("_menu", &menuArchive) == B_OK)
			menu = dynamic_cast<BMenu*>(instantiate_object(&menuArchive));
	}
	if (menu == NULL)
		menu = new BPopUpMenu("");
	_Init(label, menu, fixed);
	if (data == NULL)
		return;
	int32 align;
	if (data->FindInt32("_align", &align) == B_OK &&
	    (align == B_ALIGN_LEFT || align == B_ALIGN_RIGHT || align == B_ALIGN_CENTER))
		fAlign = (alignment)align;
	float divider;
	if (data->FindFloat("_divide", &divider) == B_OK)
		SetDivider(divider);
	bool disabled;
	if (data->FindBool("_disable", &disabled) == B_OK && disabled)
		SetEnabled(false);
}

void BMenuField::_Init(const char* label, BMenu* menu, bool fixedSize)
{
	fLabel = label != NULL ? strdup(label) : NULL;
	fMenu = menu;
	fAlign = B_ALIGN_LEFT;
	fEnabled = true;
	fFixedSize = fixedSize;
	fDivider = fLabel != NULL ? floorf(StringWidth(fLabel) + 5) : 0;
	BRect bounds = Bounds();
	fMenuBar = new MenuFieldBar(BRect(fDivider + 1, 0, bounds.right, bounds.bottom), fixedSize);
	if (menu != NULL)
		fMenuBar->AddItem(menu);
	AddChild(fMenuBar);
}

BMenuField::~BMenuField()
{
	free(fLabel);
}

BArchivable* BMenuField::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BMenuField"))
		return NULL;
	return new BMenuField(data);
}

status_t BMenuField::Archive(BMessage* data, bool deep) const
{
	// The bar is the field's own: the menu is archived instead.
	status_t status = BView::Archive(data, false);
	if (status != B_OK)
		return status;
	if (fLabel != NULL)
		data->AddString("_label", fLabel);
	if (fFixedSize)
		data->AddBool("_fixed", true);
	if (fAlign != B_ALIGN_LEFT)
		data->AddInt32("_align", (int32)fAlign);
	data->AddFloat("_divide", fDivider);
	if (!fEnabled)
		data->AddBool("_disable", true);
	if (deep && fMenu != NULL) {
		BMessage menuArchive;
		if (fMenu->Archive(&menuArchive, true) == B_OK)
			data->AddMessage("_menu", &menuArchive);
	}
	return B_OK;
}

void BMenuField::_PlaceBar()
{
	BRect bounds = Bounds();
	fMenuBar->MoveTo(fDivider + 1, 0);
	if (fFixedSize)
		fMenuBar->ResizeTo(bounds.right - fDivider - 1, fMenuBar->Bounds().Height());
	else
		fMenuBar->ResizeToPreferred();
}

void BMenuField::Draw(BRect)
{
	if (fLabel == NULL)
		return;
	font_height fh;
	GetFontHeight(&fh);
	float width = StringWidth(fLabel);
	float x = 0;
	if (fAlign == B_ALIGN_RIGHT)
		x = fDivider - width - 3;
	else if (fAlign == B_ALIGN_CENTER)
		x = floorf((fDivider - width) / 2);
	// On the baseline of the title beside it.
	const float top = kTitleTop;
	float y = fMenuBar->Frame().top + 1 + top + floorf(fh.ascent + 0.5f);
	rgb_color base = ViewColor();
	SetHighColor(fEnabled ? ui_color(B_PANEL_TEXT_COLOR) : tint_color(base, B_DISABLED_LABEL_TINT));
	SetLowColor(base);
	DrawString(fLabel, BPoint(x, y));
}

void BMenuField::AttachedToWindow()
{
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	BView::AttachedToWindow();
}

void BMenuField::AllAttached()
{
	_PlaceBar();
	// The field is as tall as its bar.
	if (Bounds().Height() < fMenuBar->Frame().bottom)
		ResizeTo(Bounds().Width(), fMenuBar->Frame().bottom);
	BView::AllAttached();
}

void BMenuField::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}

void BMenuField::KeyDown(const char* bytes, int32 numBytes)
{
	// Space and Down open the menu, as a click would.
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_DOWN_ARROW) && fEnabled) {
		BMessage open(BPrivate::kMenuBarStep);
		open.AddInt32("step", 0);
		fMenuBar->MessageReceived(&open);
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BMenuField::MakeFocus(bool state)
{
	BView::MakeFocus(state);
	if (Window() != NULL)
		Invalidate();
}

void BMenuField::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void BMenuField::WindowActivated(bool state)
{
	BView::WindowActivated(state);
}

void BMenuField::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BMenuField::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BMenuField::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BMenuField::AllDetached()
{
	BView::AllDetached();
}

void BMenuField::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BMenuField::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	if (fFixedSize)
		_PlaceBar();
}

BMenu* BMenuField::Menu() const
{
	return fMenu;
}

BMenuBar* BMenuField::MenuBar() const
{
	return fMenuBar;
}

BMenuItem* BMenuField::MenuItem() const
{
	return fMenuBar->ItemAt(0);
}

void BMenuField::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	if (Window() != NULL)
		Invalidate();
}

const char* BMenuField::Label() const
{
	return fLabel;
}

void BMenuField::SetEnabled(bool on)
{
	if (fEnabled == on)
		return;
	fEnabled = on;
	fMenuBar->SetEnabled(on);
	if (Window() != NULL) {
		Invalidate();
		fMenuBar->Invalidate();
	}
}

bool BMenuField::IsEnabled() const
{
	return fEnabled;
}

void BMenuField::SetAlignment(alignment label)
{
	fAlign = label;
	if (Window() != NULL)
		Invalidate();
}

alignment BMenuField::Alignment() const
{
	return fAlign;
}

void BMenuField::SetDivider(float dividingLine)
{
	fDivider = floorf(dividingLine + 0.5f);
	if (Window() != NULL) {
		_PlaceBar();
		Invalidate();
	} else {
		fMenuBar->MoveTo(fDivider + 1, 0);
	}
}

float BMenuField::Divider() const
{
	return fDivider;
}

void BMenuField::ShowPopUpMarker()
{
	static_cast<MenuFieldBar*>(fMenuBar)->SetMarker(true);
}

void BMenuField::HidePopUpMarker()
{
	static_cast<MenuFieldBar*>(fMenuBar)->SetMarker(false);
}

BHandler* BMenuField::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                       int32 form, const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BMenuField::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}

void BMenuField::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BMenuField::GetPreferredSize(float* width, float* height)
{
	float barWidth, barHeight;
	fMenuBar->GetPreferredSize(&barWidth, &barHeight);
	if (width != NULL)
		*width = fDivider + 1 + barWidth;
	if (height != NULL)
		*height = barHeight;
}

status_t BMenuField::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}
