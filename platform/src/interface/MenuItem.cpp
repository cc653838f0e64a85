#include <MenuItem.h>

#include <Application.h>
#include <Menu.h>
#include <Message.h>
#include <String.h>
#include <Window.h>

#include "interface/private/MenuPrivate.h"

#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

rgb_color text_color(bool enabled, bool highlighted)
{
	if (!enabled)
		return tint_color(ui_color(B_MENU_BACKGROUND_COLOR), B_DISABLED_LABEL_TINT);
	return ui_color(highlighted ? B_MENU_SELECTED_ITEM_TEXT_COLOR : B_MENU_ITEM_TEXT_COLOR);
}

} // namespace

// #pragma mark - construction

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, NULL, NULL)
{
	_Init(label);
	fShortcut = shortcut;
	fModifiers = shortcut != 0 ? (modifiers | B_COMMAND_KEY) : 0;
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message) : BInvoker(message, NULL, NULL)
{
	_Init(menu != NULL ? menu->Name() : NULL);
	fSubmenu = menu;
	if (menu != NULL) {
		menu->fSuperitem = this;
		// A menu that takes its label from its marked item shows it at once.
		menu->_UpdateSuperLabel();
	}
}

BMenuItem::BMenuItem(BMessage* data) : BArchivable(data), BInvoker()
{
	const char* label = NULL;
	if (data != NULL)
		data->FindString("_label", &label);
	_Init(label);
	if (data == NULL)
		return;
	BMessage model;
	if (data->FindMessage("_msg", &model) == B_OK)
		SetMessage(new BMessage(model));
	bool value;
	if (data->FindBool("_disable", &value) == B_OK)
		fEnabled = !value;
	if (data->FindBool("_marked", &value) == B_OK)
		fMarked = value;
	int32 number;
	if (data->FindInt32("_user_trig", &number) == B_OK)
		fUserTrigger = (char)number;
	if (data->FindInt32("_shortcut", &number) == B_OK) {
		fShortcut = (char)number;
		int32 mods = 0;
		data->FindInt32("_mods", &mods);
		fModifiers = fShortcut != 0 ? ((uint32)mods | B_COMMAND_KEY) : 0;
	}
	BMessage submenuArchive;
	if (data->FindMessage("_submenu", &submenuArchive) == B_OK) {
		BArchivable* object = instantiate_object(&submenuArchive);
		BMenu* menu = dynamic_cast<BMenu*>(object);
		if (menu != NULL) {
			fSubmenu = menu;
			menu->fSuperitem = this;
		} else {
			delete object;
		}
	}
}

void BMenuItem::_Init(const char* label)
{
	fLabel = label != NULL ? strdup(label) : NULL;
	fSubmenu = NULL;
	fSuper = NULL;
	fModifiers = 0;
	fShortcut = 0;
	fUserTrigger = 0;
	fTriggerIndex = -1;
	fEnabled = true;
	fMarked = false;
	fSelected = false;
}

BMenuItem::~BMenuItem()
{
	if (fSuper != NULL)
		fSuper->RemoveItem(this);
	if (fSubmenu != NULL) {
		fSubmenu->fSuperitem = NULL;
		fSubmenu->fSuper = NULL;
		delete fSubmenu;
	}
	free(fLabel);
}

BArchivable* BMenuItem::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BMenuItem"))
		return NULL;
	return new BMenuItem(data);
}

status_t BMenuItem::Archive(BMessage* data, bool deep) const
{
	status_t status = BArchivable::Archive(data, deep);
	if (status != B_OK)
		return status;
	if (fLabel != NULL)
		data->AddString("_label", fLabel);
	if (Message() != NULL)
		data->AddMessage("_msg", Message());
	if (!fEnabled)
		data->AddBool("_disable", true);
	if (fMarked)
		data->AddBool("_marked", true);
	if (fUserTrigger != 0)
		data->AddInt32("_user_trig", fUserTrigger);
	if (fShortcut != 0) {
		data->AddInt32("_shortcut", fShortcut);
		data->AddInt32("_mods", (int32)fModifiers);
	}
	if (deep && fSubmenu != NULL) {
		BMessage submenuArchive;
		if (fSubmenu->Archive(&submenuArchive, true) == B_OK)
			data->AddMessage("_submenu", &submenuArchive);
	}
	return B_OK;
}

// #pragma mark - state

void BMenuItem::_SetSuper(BMenu* super)
{
	fSuper = super;
	if (fSubmenu != NULL)
		fSubmenu->fSuper = super;
	fSelected = false;
}

void BMenuItem::SetLabel(const char* name)
{
	if (name != NULL && fLabel != NULL && strcmp(name, fLabel) == 0)
		return;
	free(fLabel);
	fLabel = name != NULL ? strdup(name) : NULL;
	if (fSuper != NULL)
		fSuper->InvalidateLayout();
}

void BMenuItem::SetEnabled(bool state)
{
	if (fSubmenu != NULL)
		fSubmenu->SetEnabled(state);
	if (fEnabled == state)
		return;
	fEnabled = state;
	if (fSuper != NULL && fSuper->Window() != NULL)
		fSuper->Invalidate(fFrame);
}

void BMenuItem::SetMarked(bool state)
{
	fMarked = state;
	if (fSuper != NULL) {
		if (state)
			fSuper->_ItemMarked(this);
		if (fSuper->Window() != NULL)
			fSuper->Invalidate(fFrame);
	}
}

void BMenuItem::SetTrigger(char ch)
{
	fUserTrigger = ch;
	if (fSuper != NULL)
		fSuper->InvalidateLayout();
}

void BMenuItem::SetShortcut(char ch, uint32 modifiers)
{
	fShortcut = ch;
	fModifiers = ch != 0 ? (modifiers | B_COMMAND_KEY) : 0;
	if (fSuper != NULL)
		fSuper->InvalidateLayout();
}

const char* BMenuItem::Label() const
{
	return fLabel;
}

bool BMenuItem::IsEnabled() const
{
	// The item of a submenu is as enabled as the submenu; every item of a
	// disabled menu is disabled.
	if (fSubmenu != NULL)
		return fSubmenu->fEnabled && (fSuper == NULL || fSuper->IsEnabled());
	return fEnabled && (fSuper == NULL || fSuper->IsEnabled());
}

bool BMenuItem::IsMarked() const
{
	return fMarked;
}

char BMenuItem::Trigger() const
{
	return fUserTrigger;
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}

BMenu* BMenuItem::Submenu() const
{
	return fSubmenu;
}

BMenu* BMenuItem::Menu() const
{
	return fSuper;
}

BRect BMenuItem::Frame() const
{
	return fFrame;
}

bool BMenuItem::IsSelected() const
{
	return fSelected;
}

BPoint BMenuItem::ContentLocation() const
{
	float left = 0, top = 0;
	if (fSuper != NULL)
		fSuper->GetItemMargins(&left, &top, NULL, NULL);
	return BPoint(fFrame.left + left, fFrame.top + top);
}

// #pragma mark - drawing

void BMenuItem::GetContentSize(float* width, float* height)
{
	font_height fh = {0, 0, 0};
	float w = 0;
	if (fSuper != NULL) {
		fSuper->GetFontHeight(&fh);
		w = fLabel != NULL ? ceilf(fSuper->StringWidth(fLabel)) : 0;
	} else {
		be_plain_font->GetHeight(&fh);
		w = fLabel != NULL ? ceilf(be_plain_font->StringWidth(fLabel)) : 0;
	}
	if (width != NULL)
		*width = w;
	if (height != NULL)
		*height = ceilf(fh.ascent + fh.descent);
}

void BMenuItem::TruncateLabel(float maxWidth, char* newLabel)
{
	if (newLabel == NULL)
		return;
	BString label(fLabel != NULL ? fLabel : "");
	if (fSuper != NULL)
		fSuper->TruncateString(&label, B_TRUNCATE_END, maxWidth);
	strcpy(newLabel, label.String());
}

void BMenuItem::Highlight(bool on)
{
	(void)on;
	if (fSuper != NULL && fSuper->Window() != NULL)
		fSuper->Invalidate(fFrame);
}

void BMenuItem::Draw()
{
	BMenu* menu = fSuper;
	if (menu == NULL)
		return;
	bool enabled = IsEnabled();
	bool highlighted = fSelected && enabled;
	rgb_color background =
	    ui_color(highlighted ? B_MENU_SELECTION_BACKGROUND_COLOR : B_MENU_BACKGROUND_COLOR);
	menu->SetDrawingMode(B_OP_COPY);
	menu->SetHighColor(background);
	menu->FillRect(fFrame);
	menu->SetLowColor(background);
	menu->SetHighColor(text_color(enabled, highlighted));
	menu->MovePenTo(ContentLocation());
	DrawContent();
	if (menu->Layout() != B_ITEMS_IN_ROW) {
		if (fMarked)
			_DrawMark();
		if (fSubmenu != NULL)
			_DrawSubmenuArrow();
		else if (fShortcut != 0)
			_DrawShortcut();
	}
}

void BMenuItem::DrawContent()
{
	BMenu* menu = fSuper;
	if (menu == NULL || fLabel == NULL)
		return;
	font_height fh;
	menu->GetFontHeight(&fh);
	BPoint where = menu->PenLocation();
	where.y += floorf(fh.ascent + 0.5f);
	float left = 0, right = 0;
	menu->GetItemMargins(&left, NULL, &right, NULL);
	float room = fFrame.right - where.x - right + 1;
	if (menu->Layout() == B_ITEMS_IN_COLUMN) {
		if (fSubmenu != NULL)
			room -= BPrivate::kMenuArrowWidth;
		else if (fShortcut != 0)
			room -= BPrivate::kMenuShortcutGap + 10 + 8;
	}
	const char* text = fLabel;
	char* truncated = NULL;
	if (menu->StringWidth(fLabel) > room && room > 0) {
		truncated = (char*)malloc(strlen(fLabel) + 4);
		if (truncated != NULL) {
			TruncateLabel(room, truncated);
			text = truncated;
		}
	}
	menu->DrawString(text, where);
	// The trigger is underlined while the menu is worked from the keyboard.
	menu_info info;
	get_menu_info(&info);
	if (fTriggerIndex >= 0 && text == fLabel && menu->AreTriggersEnabled() &&
	    (menu->fKeyboardMode || info.triggers_always_shown)) {
		float x0 = where.x + menu->StringWidth(fLabel, fTriggerIndex);
		float x1 = where.x + menu->StringWidth(fLabel, fTriggerIndex + 1) - 1;
		menu->StrokeLine(BPoint(floorf(x0), where.y + 1), BPoint(ceilf(x1) - 1, where.y + 1));
	}
	free(truncated);
}

void BMenuItem::_DrawMark()
{
	BMenu* menu = fSuper;
	float cy = floorf((fFrame.top + fFrame.bottom) / 2);
	float x = fFrame.left + 3;
	// A check: a short stroke down and a long one up, two pixels thick.
	for (int i = 0; i < 2; i++) {
		menu->StrokeLine(BPoint(x, cy + i - 1), BPoint(x + 2, cy + i + 1));
		menu->StrokeLine(BPoint(x + 2, cy + i + 1), BPoint(x + 7, cy + i - 4));
	}
}

void BMenuItem::_DrawSubmenuArrow()
{
	BMenu* menu = fSuper;
	float cy = floorf((fFrame.top + fFrame.bottom) / 2);
	float x = fFrame.right - 9;
	menu->FillTriangle(BPoint(x, cy - 3), BPoint(x, cy + 3), BPoint(x + 3, cy));
}

void BMenuItem::_DrawShortcut()
{
	BMenu* menu = fSuper;
	char text[2] = {(char)toupper((unsigned char)fShortcut), 0};
	float right = 0;
	menu->GetItemMargins(NULL, NULL, &right, NULL);
	float width = ceilf(menu->StringWidth(text));
	float x = fFrame.right - right - width + 1;
	font_height fh;
	menu->GetFontHeight(&fh);
	float baseline = ContentLocation().y + floorf(fh.ascent + 0.5f);
	menu->DrawString(text, BPoint(x, baseline));
	// The Command key: a small key cap before the character.
	BRect cap(x - 10, baseline - 7, x - 3, baseline);
	menu->StrokeRect(cap);
	if ((fModifiers & B_SHIFT_KEY) != 0)
		menu->StrokeLine(BPoint(cap.left - 5, cap.bottom), BPoint(cap.left - 3, cap.top));
}

status_t BMenuItem::Invoke(BMessage* message)
{
	if (!IsEnabled())
		return B_ERROR;
	BMessage* model = message != NULL ? message : Message();
	if (model == NULL)
		return B_BAD_VALUE;
	BMessage copy(*model);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fSuper != NULL ? fSuper->IndexOf(this) : -1);
	BMessenger target = Messenger();
	if (!target.IsValid()) {
		// Without a target the message goes to the window of the menus.
		BMenu* top = fSuper;
		while (top != NULL && top->Supermenu() != NULL)
			top = top->Supermenu();
		BWindow* window = top != NULL ? top->Window() : NULL;
		target = window != NULL ? BMessenger(window) : be_app_messenger;
	}
	return target.SendMessage(&copy, HandlerForReply(), Timeout());
}

// #pragma mark - separator

BSeparatorItem::BSeparatorItem() : BMenuItem("", NULL)
{
	fEnabled = false;
}

BSeparatorItem::BSeparatorItem(BMessage* data) : BMenuItem(data)
{
	fEnabled = false;
}

BSeparatorItem::~BSeparatorItem() {}

status_t BSeparatorItem::Archive(BMessage* data, bool deep) const
{
	return BMenuItem::Archive(data, deep);
}

BArchivable* BSeparatorItem::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BSeparatorItem"))
		return NULL;
	return new BSeparatorItem(data);
}

void BSeparatorItem::SetEnabled(bool)
{
	// A separator is never enabled.
}

void BSeparatorItem::GetContentSize(float* width, float* height)
{
	if (width != NULL)
		*width = 0;
	if (height != NULL)
		*height = 4;
}

void BSeparatorItem::Draw()
{
	BMenu* menu = Menu();
	if (menu == NULL)
		return;
	BRect frame = Frame();
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	menu->SetDrawingMode(B_OP_COPY);
	menu->SetHighColor(background);
	menu->FillRect(frame);
	// A groove: a dark line over a light one.
	float y = floorf((frame.top + frame.bottom) / 2);
	menu->SetHighColor(tint_color(background, B_DARKEN_2_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, y), BPoint(frame.right - 1, y));
	menu->SetHighColor(tint_color(background, B_LIGHTEN_2_TINT));
	menu->StrokeLine(BPoint(frame.left + 1, y + 1), BPoint(frame.right - 1, y + 1));
}
