#include <Menu.h>

#include <Application.h>
#include <Looper.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PropertyInfo.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"
#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/MenuWindow.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>

using BPrivate::MenuMetrics;
namespace menu_session = BPrivate::menu_session;

namespace {

const char* const kMenuSuite = "suite/vnd.Be-menu";

// The menu suite, as the platform publishes it.
property_info sMenuProperties[] = {
    {"Enabled",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns true if menu or menu item is enabled; false otherwise.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Enabled",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Enables or disables menu or menu item.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Label",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns the string label of the menu or menu item.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"Label",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Sets the string label of the menu or menu item.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {"Mark",
     {B_GET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Returns true if the menu item or the menu's superitem is marked; false otherwise.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Mark",
     {B_SET_PROPERTY, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Marks or unmarks the menu item or the menu's superitem.",
     0,
     {B_BOOL_TYPE},
     {},
     {}},
    {"Menu",
     {B_CREATE_PROPERTY, 0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Adds a new menu item at the specified index with the text label found in \"data\" and the "
     "int32 command found in \"what\" (used as the what field in the BMessage sent by the item).",
     0,
     {},
     {},
     {}},
    {"Menu",
     {B_DELETE_PROPERTY, 0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Removes the selected menu or menus.",
     0,
     {},
     {},
     {}},
    {"Menu",
     {0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Directs scripting message to the specified menu, first popping the current specifier off "
     "the stack.",
     0,
     {},
     {},
     {}},
    {"MenuItem",
     {B_COUNT_PROPERTIES, 0},
     {B_DIRECT_SPECIFIER, 0},
     "Counts the number of menu items in the specified menu.",
     0,
     {B_INT32_TYPE},
     {},
     {}},
    {"MenuItem",
     {B_CREATE_PROPERTY, 0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Adds a new menu item at the specified index with the text label found in \"data\" and the "
     "int32 command found in \"what\" (used as the what field in the BMessage sent by the item).",
     0,
     {},
     {},
     {}},
    {"MenuItem",
     {B_DELETE_PROPERTY, 0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Removes the specified menu item from its parent menu.",
     0,
     {},
     {},
     {}},
    {"MenuItem",
     {B_EXECUTE_PROPERTY, 0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Invokes the specified menu item.",
     0,
     {},
     {},
     {}},
    {"MenuItem",
     {0},
     {B_NAME_SPECIFIER, B_INDEX_SPECIFIER, B_REVERSE_INDEX_SPECIFIER, 0},
     "Directs scripting message to the specified menu, first popping the current specifier off "
     "the stack.",
     0,
     {},
     {},
     {}},
    {}};

bool is_menu_property(const char* property)
{
	return property != NULL && (strcmp(property, "Enabled") == 0 ||
	                            strcmp(property, "Label") == 0 || strcmp(property, "Mark") == 0 ||
	                            strcmp(property, "Menu") == 0 || strcmp(property, "MenuItem") == 0);
}

std::mutex sMenuInfoLock;
bool sMenuInfoSet = false;
menu_info sMenuInfo;

menu_info default_menu_info()
{
	menu_info info;
	memset(&info, 0, sizeof(info));
	info.font_size = be_plain_font->Size();
	be_plain_font->GetFamilyAndStyle(&info.f_family, &info.f_style);
	info.background_color = ui_color(B_MENU_BACKGROUND_COLOR);
	info.separator = 0;
	info.click_to_open = true;
	info.triggers_always_shown = false;
	return info;
}

} // namespace

status_t get_menu_info(menu_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sMenuInfoLock);
	*info = sMenuInfoSet ? sMenuInfo : default_menu_info();
	return B_OK;
}

status_t set_menu_info(menu_info* info)
{
	if (info == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> guard(sMenuInfoLock);
	sMenuInfo = *info;
	sMenuInfoSet = true;
	return B_OK;
}

namespace BPrivate {

MenuMetrics menu_item_margins(menu_layout layout)
{
	switch (layout) {
	case B_ITEMS_IN_ROW:
		return MenuMetrics{8, 2, 8, 2};
	case B_ITEMS_IN_COLUMN:
		return MenuMetrics{14, 2, 10, 2};
	default:
		return MenuMetrics{0, 0, 0, 0};
	}
}

} // namespace BPrivate

// #pragma mark - construction

BMenu::BMenu(const char* title, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), title, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fFixedWidth(0),
      fFixedHeight(0), fLayout(layout), fResizeToFit(true)
{
	_InitData(NULL);
}

BMenu::BMenu(const char* title, float width, float height)
    : BView(BRect(0, 0, width, height), title, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fFixedWidth(width), fFixedHeight(height), fLayout(B_ITEMS_IN_MATRIX), fResizeToFit(true)
{
	_InitData(NULL);
}

BMenu::BMenu(BRect frame, const char* viewName, uint32 resizingMode, uint32 flags,
             menu_layout layout, bool resizeToFit)
    : BView(frame, viewName, resizingMode, flags | B_WILL_DRAW), fFixedWidth(frame.Width()),
      fFixedHeight(frame.Height()), fLayout(layout), fResizeToFit(resizeToFit)
{
	_InitData(NULL);
}

BMenu::BMenu(BMessage* data) : BView(data), fFixedWidth(0), fFixedHeight(0)
{
	int32 layout = B_ITEMS_IN_COLUMN;
	if (data != NULL)
		data->FindInt32("_layout", &layout);
	if (layout < B_ITEMS_IN_ROW || layout > B_ITEMS_IN_MATRIX)
		layout = B_ITEMS_IN_COLUMN;
	fLayout = (menu_layout)layout;
	bool resize = true;
	if (data != NULL)
		data->FindBool("_rsize_to_fit", &resize);
	fResizeToFit = resize;
	if (fLayout == B_ITEMS_IN_MATRIX) {
		fFixedWidth = Bounds().Width();
		fFixedHeight = Bounds().Height();
	}
	_InitData(data);
}

void BMenu::_InitData(BMessage* archive)
{
	fSuperitem = NULL;
	fSuper = NULL;
	fSelected = NULL;
	fOpenSubmenu = NULL;
	MenuMetrics m = BPrivate::menu_item_margins(fLayout);
	fPad[0] = m.left;
	fPad[1] = m.top;
	fPad[2] = m.right;
	fPad[3] = m.bottom;
	fMaxContentWidth = 0;
	fTrackingHook = NULL;
	fTrackingState = NULL;
	fUseCachedMenuLayout = false;
	fEnabled = true;
	fRadioMode = false;
	fTriggerEnabled = true;
	fLabelFromMarked = false;
	fRedrawAfterSticky = false;
	fKeyboardMode = false;
	fMoved = false;
	fPressed = false;
	SetViewColor(ui_color(B_MENU_BACKGROUND_COLOR));
	SetLowColor(ui_color(B_MENU_BACKGROUND_COLOR));
	// Menus made after the menu settings changed use their font.
	bool infoSet;
	menu_info info;
	{
		std::lock_guard<std::mutex> guard(sMenuInfoLock);
		infoSet = sMenuInfoSet;
		info = sMenuInfo;
	}
	if (infoSet) {
		BFont font(be_plain_font);
		if (font.SetFamilyAndStyle(info.f_family, info.f_style) != B_OK)
			font = *be_plain_font;
		if (info.font_size > 0)
			font.SetSize(info.font_size);
		SetFont(&font);
	}
	if (archive == NULL)
		return;
	bool value;
	if (archive->FindBool("_enable", &value) == B_OK)
		fEnabled = value;
	if (archive->FindBool("_radio", &value) == B_OK)
		fRadioMode = value;
	if (archive->FindBool("_trig_disabled", &value) == B_OK)
		fTriggerEnabled = !value;
	if (archive->FindBool("_dyn_label", &value) == B_OK)
		fLabelFromMarked = value;
	float maxWidth;
	if (archive->FindFloat("_maxwidth", &maxWidth) == B_OK && maxWidth >= 0)
		fMaxContentWidth = maxWidth;
	BMessage itemArchive;
	for (int32 i = 0; archive->FindMessage("_items", i, &itemArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&itemArchive);
		BMenuItem* item = dynamic_cast<BMenuItem*>(object);
		if (item == NULL) {
			delete object;
			continue;
		}
		BRect frame;
		if (fLayout == B_ITEMS_IN_MATRIX && archive->FindRect("_i_frames", i, &frame) == B_OK)
			AddItem(item, frame);
		else
			AddItem(item);
	}
}

BMenu::~BMenu()
{
	if (menu_session::is_open(this))
		menu_session::remove(this);
	while (fItems.CountItems() > 0) {
		BMenuItem* item = static_cast<BMenuItem*>(fItems.RemoveItem(fItems.CountItems() - 1));
		item->fSuper = NULL;
		delete item;
	}
}

BArchivable* BMenu::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BMenu"))
		return NULL;
	return new BMenu(data);
}

status_t BMenu::Archive(BMessage* data, bool deep) const
{
	status_t status = BView::Archive(data, deep);
	if (status != B_OK)
		return status;
	data->AddInt32("_layout", (int32)fLayout);
	data->AddBool("_rsize_to_fit", fResizeToFit);
	if (!fEnabled)
		data->AddBool("_enable", false);
	if (fRadioMode)
		data->AddBool("_radio", true);
	if (!fTriggerEnabled)
		data->AddBool("_trig_disabled", true);
	if (fLabelFromMarked)
		data->AddBool("_dyn_label", true);
	if (fMaxContentWidth > 0)
		data->AddFloat("_maxwidth", fMaxContentWidth);
	if (deep) {
		for (int32 i = 0; i < CountItems(); i++) {
			BMessage itemArchive;
			BMenuItem* item = ItemAt(i);
			if (item->Archive(&itemArchive, true) != B_OK)
				continue;
			data->AddMessage("_items", &itemArchive);
			if (fLayout == B_ITEMS_IN_MATRIX)
				data->AddRect("_i_frames", item->fFrame);
		}
	}
	return B_OK;
}

// #pragma mark - hooks

void BMenu::AttachedToWindow()
{
	BView::AttachedToWindow();
	_Layout();
}

void BMenu::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BMenu::AllAttached()
{
	BView::AllAttached();
}

void BMenu::AllDetached()
{
	BView::AllDetached();
}

void BMenu::MakeFocus(bool state)
{
	BView::MakeFocus(state);
}

void BMenu::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BMenu::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
}

status_t BMenu::Perform(perform_code code, void* arg)
{
	return BHandler::Perform(code, arg);
}

// #pragma mark - items

bool BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
	// Items at given places belong to a matrix; a matrix takes only those.
	if (item == NULL || fLayout == B_ITEMS_IN_MATRIX || item->fSuper != NULL)
		return false;
	if (!fItems.AddItem(item, index))
		return false;
	item->_SetSuper(this);
	if (item->IsMarked() && fRadioMode)
		_ItemMarked(item);
	InvalidateLayout();
	return true;
}

bool BMenu::AddItem(BMenuItem* item, BRect frame)
{
	if (item == NULL || fLayout != B_ITEMS_IN_MATRIX || item->fSuper != NULL)
		return false;
	if (!fItems.AddItem(item))
		return false;
	item->fFrame = frame;
	item->_SetSuper(this);
	InvalidateLayout();
	return true;
}

bool BMenu::AddItem(BMenu* menu)
{
	return AddItem(menu, CountItems());
}

bool BMenu::AddItem(BMenu* menu, int32 index)
{
	if (menu == NULL || menu->fSuperitem != NULL)
		return false;
	BMenuItem* item = new BMenuItem(menu);
	if (!AddItem(item, index)) {
		item->fSubmenu = NULL;
		menu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}

bool BMenu::AddItem(BMenu* menu, BRect frame)
{
	if (menu == NULL || menu->fSuperitem != NULL)
		return false;
	BMenuItem* item = new BMenuItem(menu);
	if (!AddItem(item, frame)) {
		item->fSubmenu = NULL;
		menu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}

bool BMenu::AddList(BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > CountItems())
		return false;
	for (int32 i = 0; i < list->CountItems(); i++) {
		if (!AddItem(static_cast<BMenuItem*>(list->ItemAt(i)), index + i))
			return false;
	}
	return true;
}

bool BMenu::AddSeparatorItem()
{
	BMenuItem* separator = new BSeparatorItem;
	if (!AddItem(separator)) {
		delete separator;
		return false;
	}
	return true;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
	if (item == NULL || !fItems.HasItem(item))
		return false;
	return RemoveItem(IndexOf(item)) != NULL;
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
	BMenuItem* item = ItemAt(index);
	if (item == NULL)
		return NULL;
	if (item == fSelected)
		_Select(NULL, false);
	fItems.RemoveItem(index);
	item->_SetSuper(NULL);
	InvalidateLayout();
	return item;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}

bool BMenu::RemoveItem(BMenu* menu)
{
	int32 index = IndexOf(menu);
	if (index < 0)
		return false;
	BMenuItem* item = RemoveItem(index);
	// The menu goes on; only the item that held it is gone.
	item->fSubmenu = NULL;
	menu->fSuperitem = NULL;
	menu->fSuper = NULL;
	delete item;
	return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
	return static_cast<BMenuItem*>(fItems.ItemAt(index));
}

BMenu* BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}

int32 BMenu::CountItems() const
{
	return fItems.CountItems();
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
	return fItems.IndexOf(item);
}

int32 BMenu::IndexOf(BMenu* menu) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->Submenu() == menu && menu != NULL)
			return i;
	}
	return -1;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->Submenu() != NULL) {
			BMenuItem* found = item->Submenu()->FindItem(command);
			if (found != NULL)
				return found;
		} else if (item->Message() != NULL && item->Command() == command) {
			return item;
		}
	}
	return NULL;
}

BMenuItem* BMenu::FindItem(const char* name) const
{
	if (name == NULL)
		return NULL;
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->Label() != NULL && strcmp(item->Label(), name) == 0)
			return item;
		if (item->Submenu() != NULL) {
			BMenuItem* found = item->Submenu()->FindItem(name);
			if (found != NULL)
				return found;
		}
	}
	return NULL;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
	status_t result = B_OK;
	for (int32 i = 0; i < CountItems(); i++) {
		status_t status = ItemAt(i)->SetTarget(target);
		if (status != B_OK)
			result = status;
	}
	return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
	for (int32 i = 0; i < CountItems(); i++)
		ItemAt(i)->SetTarget(messenger);
	return B_OK;
}

// #pragma mark - state

void BMenu::SetEnabled(bool state)
{
	if (fEnabled == state)
		return;
	fEnabled = state;
	if (fSuperitem != NULL && fSuperitem->fSuper != NULL && fSuperitem->fSuper->Window() != NULL)
		fSuperitem->fSuper->Invalidate(fSuperitem->fFrame);
	if (Window() != NULL)
		Invalidate();
}

void BMenu::SetRadioMode(bool state)
{
	fRadioMode = state;
	// A radio menu has one marked item at most.
	if (state) {
		BMenuItem* marked = FindMarked();
		if (marked != NULL)
			_ItemMarked(marked);
	}
}

void BMenu::SetTriggersEnabled(bool state)
{
	fTriggerEnabled = state;
	if (Window() != NULL)
		Invalidate();
}

void BMenu::SetMaxContentWidth(float maxWidth)
{
	fMaxContentWidth = maxWidth;
	InvalidateLayout();
}

void BMenu::SetLabelFromMarked(bool on)
{
	fLabelFromMarked = on;
	if (on)
		SetRadioMode(true);
	_UpdateSuperLabel();
}

bool BMenu::IsLabelFromMarked()
{
	return fLabelFromMarked;
}

bool BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	return fSuper == NULL || fSuper->IsEnabled();
}

bool BMenu::IsRadioMode() const
{
	return fRadioMode;
}

bool BMenu::AreTriggersEnabled() const
{
	return fTriggerEnabled;
}

bool BMenu::IsRedrawAfterSticky() const
{
	return fRedrawAfterSticky;
}

float BMenu::MaxContentWidth() const
{
	return fMaxContentWidth;
}

BMenuItem* BMenu::FindMarked()
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemAt(i)->IsMarked())
			return ItemAt(i);
	}
	return NULL;
}

BMenu* BMenu::Supermenu() const
{
	return fSuper;
}

BMenuItem* BMenu::Superitem() const
{
	return fSuperitem;
}

void BMenu::SetTrackingHook(menu_tracking_hook hook, void* state)
{
	fTrackingHook = hook;
	fTrackingState = state;
}

void BMenu::SetItemMargins(float left, float top, float right, float bottom)
{
	fPad[0] = left;
	fPad[1] = top;
	fPad[2] = right;
	fPad[3] = bottom;
	InvalidateLayout();
}

void BMenu::GetItemMargins(float* left, float* top, float* right, float* bottom) const
{
	if (left != NULL)
		*left = fPad[0];
	if (top != NULL)
		*top = fPad[1];
	if (right != NULL)
		*right = fPad[2];
	if (bottom != NULL)
		*bottom = fPad[3];
}

menu_layout BMenu::Layout() const
{
	return fLayout;
}

// Marking one item of a radio menu unmarks the others.
void BMenu::_ItemMarked(BMenuItem* item)
{
	if (fRadioMode && item->IsMarked()) {
		for (int32 i = 0; i < CountItems(); i++) {
			BMenuItem* other = ItemAt(i);
			if (other != item && other->fMarked) {
				other->fMarked = false;
				if (Window() != NULL)
					Invalidate(other->fFrame);
			}
		}
	}
	_UpdateSuperLabel();
}

void BMenu::_UpdateSuperLabel()
{
	if (!fLabelFromMarked || fSuperitem == NULL)
		return;
	BMenuItem* marked = FindMarked();
	if (marked != NULL && marked->Label() != NULL)
		fSuperitem->SetLabel(marked->Label());
}

// #pragma mark - layout

void BMenu::InvalidateLayout()
{
	fUseCachedMenuLayout = false;
	if (Window() != NULL) {
		_Layout();
		Invalidate();
	}
}

void BMenu::_ChooseTriggers()
{
	// A trigger is a character of the label no other item of the menu uses:
	// the one the item asks for, else the first free letter or digit.
	bool used[256] = {};
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		item->fTriggerIndex = -1;
		if (item->fUserTrigger == 0 || item->Label() == NULL)
			continue;
		const char* found = strchr(item->Label(), item->fUserTrigger);
		if (found == NULL) {
			for (const char* p = item->Label(); *p != '\0'; p++) {
				if (tolower((unsigned char)*p) == tolower((unsigned char)item->fUserTrigger)) {
					found = p;
					break;
				}
			}
		}
		if (found != NULL) {
			item->fTriggerIndex = int32(found - item->Label());
			used[tolower((unsigned char)*found)] = true;
		}
	}
	if (!fTriggerEnabled)
		return;
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->fTriggerIndex >= 0 || item->fUserTrigger != 0 || item->Label() == NULL ||
		    dynamic_cast<BSeparatorItem*>(item) != NULL)
			continue;
		for (const char* p = item->Label(); *p != '\0'; p++) {
			unsigned char c = (unsigned char)*p;
			if (c >= 0x80 || !isalnum(c) || used[tolower(c)])
				continue;
			item->fTriggerIndex = int32(p - item->Label());
			used[tolower(c)] = true;
			break;
		}
	}
}

void BMenu::_Layout()
{
	_ChooseTriggers();
	font_height fh;
	GetFontHeight(&fh);
	float textHeight = ceilf(fh.ascent + fh.descent);
	float width = 0, height = 0;
	switch (fLayout) {
	case B_ITEMS_IN_COLUMN: {
		bool extra = false;
		float widest = 0;
		float y = 1;
		for (int32 i = 0; i < CountItems(); i++) {
			BMenuItem* item = ItemAt(i);
			float w = 0, h = 0;
			item->GetContentSize(&w, &h);
			if (fMaxContentWidth > 0 && w > fMaxContentWidth)
				w = fMaxContentWidth;
			float itemWidth = fPad[0] + w + fPad[2];
			if (item->Submenu() != NULL) {
				itemWidth += BPrivate::kMenuArrowWidth;
				extra = true;
			} else if (item->fShortcut != 0) {
				char text[2] = {(char)toupper((unsigned char)item->fShortcut), 0};
				itemWidth += BPrivate::kMenuShortcutGap + 10 + ceilf(StringWidth(text));
				extra = true;
			}
			widest = std::max(widest, itemWidth);
			float itemHeight = h + fPad[1] + fPad[3];
			item->fFrame = BRect(1, y, 1, y + itemHeight - 1);
			y += itemHeight;
		}
		(void)extra;
		if (CountItems() == 0) {
			widest = fPad[0] + fPad[2];
			y += textHeight + fPad[1] + fPad[3];
		}
		width = widest + 1;
		height = y;
		for (int32 i = 0; i < CountItems(); i++)
			ItemAt(i)->fFrame.right = width - 1;
		break;
	}
	case B_ITEMS_IN_ROW: {
		float x = 1;
		float tallest = textHeight;
		for (int32 i = 0; i < CountItems(); i++) {
			float w = 0, h = 0;
			ItemAt(i)->GetContentSize(&w, &h);
			tallest = std::max(tallest, h);
		}
		float itemHeight = tallest + fPad[1] + fPad[3];
		for (int32 i = 0; i < CountItems(); i++) {
			BMenuItem* item = ItemAt(i);
			float w = 0, h = 0;
			item->GetContentSize(&w, &h);
			float itemWidth = fPad[0] + w + fPad[2];
			item->fFrame = BRect(x, 1, x + itemWidth - 1, itemHeight);
			x += itemWidth;
		}
		width = x;
		height = itemHeight + 1;
		break;
	}
	case B_ITEMS_IN_MATRIX:
		width = fFixedWidth;
		height = fFixedHeight;
		for (int32 i = 0; i < CountItems(); i++) {
			BRect f = ItemAt(i)->fFrame;
			width = std::max(width, f.right);
			height = std::max(height, f.bottom);
		}
		break;
	}
	fUseCachedMenuLayout = true;
	if (fResizeToFit && Window() != NULL && fLayout != B_ITEMS_IN_ROW &&
	    (Bounds().Width() != width || Bounds().Height() != height))
		ResizeTo(width, height);
	if (fLayout == B_ITEMS_IN_ROW) {
		// Across a window the titles take the bar's height; the bar the
		// height its font needs.
		// One that does not follow its parent's width fits its titles too.
		bool spans = (ResizingMode() & 0x0f0f) == (B_FOLLOW_LEFT_RIGHT & 0x0f0f);
		float fitWidth = spans ? Bounds().Width() : width;
		if (fResizeToFit && Window() != NULL &&
		    (Bounds().Height() != height || Bounds().Width() != fitWidth))
			ResizeTo(fitWidth, height);
		for (int32 i = 0; i < CountItems(); i++)
			ItemAt(i)->fFrame.bottom =
			    Bounds().Height() - 1 > 1 ? Bounds().Height() - 1 : height - 1;
	}
}

void BMenu::GetPreferredSize(float* width, float* height)
{
	_Layout();
	float w = 0, h = 0;
	switch (fLayout) {
	case B_ITEMS_IN_COLUMN: {
		for (int32 i = 0; i < CountItems(); i++)
			w = std::max(w, ItemAt(i)->fFrame.right + 1);
		if (CountItems() == 0)
			w = fPad[0] + fPad[2] + 1;
		h = CountItems() > 0 ? ItemAt(CountItems() - 1)->fFrame.bottom + 1 : 0;
		if (CountItems() == 0) {
			font_height fh;
			GetFontHeight(&fh);
			h = 1 + ceilf(fh.ascent + fh.descent) + fPad[1] + fPad[3];
		}
		break;
	}
	case B_ITEMS_IN_ROW: {
		font_height fh;
		GetFontHeight(&fh);
		float tallest = ceilf(fh.ascent + fh.descent);
		for (int32 i = 0; i < CountItems(); i++) {
			float iw = 0, ih = 0;
			ItemAt(i)->GetContentSize(&iw, &ih);
			tallest = std::max(tallest, ih);
		}
		w = CountItems() > 0 ? ItemAt(CountItems() - 1)->fFrame.right + 1 : 1;
		h = tallest + fPad[1] + fPad[3] + 1;
		break;
	}
	case B_ITEMS_IN_MATRIX:
		w = fFixedWidth;
		h = fFixedHeight;
		for (int32 i = 0; i < CountItems(); i++) {
			w = std::max(w, ItemAt(i)->fFrame.right);
			h = std::max(h, ItemAt(i)->fFrame.bottom);
		}
		break;
	}
	if (width != NULL)
		*width = w;
	if (height != NULL)
		*height = h;
}

void BMenu::ResizeToPreferred()
{
	float w, h;
	GetPreferredSize(&w, &h);
	ResizeTo(w, h);
}

// #pragma mark - drawing

void BMenu::Draw(BRect updateRect)
{
	if (!fUseCachedMenuLayout)
		_Layout();
	DrawBackground(updateRect);
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->fFrame.Intersects(updateRect))
			item->Draw();
	}
}

void BMenu::DrawBackground(BRect updateRect)
{
	(void)updateRect;
	BRect bounds = Bounds();
	rgb_color background = ui_color(B_MENU_BACKGROUND_COLOR);
	if (fLayout == B_ITEMS_IN_COLUMN) {
		// Lit from the top left, as every raised surface of the platform.
		SetHighColor(tint_color(background, B_LIGHTEN_MAX_TINT));
		StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
		StrokeLine(bounds.LeftTop(), bounds.RightTop());
		SetHighColor(tint_color(background, B_DARKEN_2_TINT));
		StrokeLine(bounds.RightTop() + BPoint(0, 1), bounds.RightBottom());
		StrokeLine(bounds.RightBottom(), bounds.LeftBottom() + BPoint(1, 0));
	}
}

// #pragma mark - tracking

bool BMenu::AddDynamicItem(add_state state)
{
	(void)state;
	return false;
}

void BMenu::_AddDynamicItems()
{
	// Everything is added before the menu is shown, so the user can never
	// close it half filled and B_ABORT is never needed.
	if (!AddDynamicItem(B_INITIAL_ADD))
		return;
	while (AddDynamicItem(B_PROCESSING)) {
	}
	InvalidateLayout();
}

BMenuItem* BMenu::Track(bool startOpened, BRect* clickToOpen)
{
	// Only a menu of its own can be tracked: one already on the screen, or
	// another menu in use, cannot open again.
	if (Window() != NULL || menu_session::active())
		return NULL;
	BPrivate::MenuSessionOptions options;
	// The caller decides what the chosen item does.
	options.deliversMessage = false;
	options.openAnyway = startOpened;
	if (clickToOpen != NULL && clickToOpen->IsValid()) {
		options.hasClickToOpen = true;
		options.clickToOpen = *clickToOpen;
	}
	options.waits = true;
	BLooper* caller = BLooper::LooperForThread(find_thread(NULL));
	options.defaultTarget = caller != NULL ? BMessenger(caller) : be_app_messenger;
	BPrivate::MenuWindow* window = new BPrivate::MenuWindow(this, ScreenLocation());
	options.start = window->Frame().LeftTop();
	if (!menu_session::begin(this, BMessenger(this, window), window->Frame(), options)) {
		window->DetachMenu();
		window->Quit();
		return NULL;
	}
	window->Show();
	BWindow* callerWindow = dynamic_cast<BWindow*>(caller);
	if (callerWindow != NULL && !callerWindow->IsLocked())
		callerWindow = NULL;
	return menu_session::wait(callerWindow);
}

BPoint BMenu::ScreenLocation()
{
	if (fSuper == NULL || fSuperitem == NULL || fSuper->Window() == NULL)
		return BPoint(0, 0);
	BRect itemFrame = fSuperitem->fFrame;
	if (fSuper->fLayout == B_ITEMS_IN_ROW)
		return fSuper->ConvertToScreen(BPoint(itemFrame.left, fSuper->Bounds().bottom + 1));
	// A submenu opens beside its item, its first item level with it.
	BPoint where = fSuper->ConvertToScreen(BPoint(fSuper->Bounds().right + 1, itemFrame.top - 1));
	return where;
}

void BMenu::Show()
{
	Show(false);
}

void BMenu::Show(bool selectFirstItem)
{
	if (Window() != NULL) {
		BView::Show();
		return;
	}
	// On its own, a menu opens at its screen location as a session of its own.
	BPrivate::MenuWindow* window = new BPrivate::MenuWindow(this, ScreenLocation());
	BPrivate::MenuSessionOptions options;
	options.deliversMessage = true;
	options.openAnyway = true;
	options.start = window->Frame().LeftTop();
	if (!menu_session::begin(this, BMessenger(this, window), window->Frame(), options)) {
		window->DetachMenu();
		window->Quit();
		return;
	}
	if (selectFirstItem) {
		fKeyboardMode = true;
		_SelectNext(1);
	}
	window->Show();
}

void BMenu::Hide()
{
	BPrivate::MenuWindow* window = dynamic_cast<BPrivate::MenuWindow*>(Window());
	if (window == NULL) {
		BView::Hide();
		return;
	}
	if (menu_session::root() == this)
		menu_session::end(NULL);
}

BMenuItem* BMenu::_ItemAt(BPoint where) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->fFrame.Contains(where))
			return item;
	}
	return NULL;
}

void BMenu::_Select(BMenuItem* item, bool openSubmenu)
{
	if (item != NULL && (!item->IsEnabled() || dynamic_cast<BSeparatorItem*>(item) != NULL))
		item = NULL;
	if (item == fSelected) {
		if (openSubmenu && item != NULL && item->Submenu() != NULL &&
		    fOpenSubmenu != item->Submenu())
			_OpenSubmenu(item, false);
		return;
	}
	if (fOpenSubmenu != NULL)
		_CloseSubmenu();
	if (fSelected != NULL) {
		fSelected->fSelected = false;
		fSelected->Highlight(false);
	}
	fSelected = item;
	if (item != NULL) {
		item->fSelected = true;
		item->Highlight(true);
		if (openSubmenu && item->Submenu() != NULL)
			_OpenSubmenu(item, false);
	}
	if (fTrackingHook != NULL)
		fTrackingHook(this, fTrackingState);
}

void BMenu::_SelectNext(int32 direction)
{
	int32 count = CountItems();
	if (count == 0)
		return;
	int32 start = fSelected != NULL ? IndexOf(fSelected) : (direction > 0 ? -1 : count);
	for (int32 step = 1; step <= count; step++) {
		int32 index = ((start + direction * step) % count + count) % count;
		BMenuItem* item = ItemAt(index);
		if (item->IsEnabled() && dynamic_cast<BSeparatorItem*>(item) == NULL) {
			_Select(item, false);
			return;
		}
	}
}

void BMenu::_OpenSubmenu(BMenuItem* item, bool selectFirst)
{
	BMenu* submenu = item->Submenu();
	if (submenu == NULL || submenu->Window() != NULL || !menu_session::active())
		return;
	submenu->fKeyboardMode = fKeyboardMode;
	BPrivate::MenuWindow* window = new BPrivate::MenuWindow(submenu, submenu->ScreenLocation());
	menu_session::push(submenu, BMessenger(submenu, window), window->Frame());
	fOpenSubmenu = submenu;
	if (selectFirst)
		submenu->_SelectNext(1);
	window->Show();
}

void BMenu::_CloseSubmenu()
{
	BMenu* submenu = fOpenSubmenu;
	if (submenu == NULL)
		return;
	fOpenSubmenu = NULL;
	BPrivate::MenuWindow* window = dynamic_cast<BPrivate::MenuWindow*>(submenu->Window());
	menu_session::remove(submenu);
	if (window == NULL)
		return;
	// Only ever down the chain: the submenu's thread never locks this window.
	if (!window->Lock())
		return;
	submenu->_CloseSubmenu();
	submenu->_Select(NULL, false);
	window->DetachMenu();
	window->Quit();
}

void BMenu::_ChooseItem(BMenuItem* item)
{
	if (item == NULL || !item->IsEnabled() || item->Submenu() != NULL ||
	    dynamic_cast<BSeparatorItem*>(item) != NULL)
		return;
	menu_session::end(item);
}

// A pointer event that belongs to another menu of the session goes there;
// true when it was sent on.
bool BMenu::_Route(BMessage* message, BPoint screen)
{
	BMessenger target;
	BMenu* owner = menu_session::menu_at(screen, &target);
	if (owner == NULL || owner == this)
		return false;
	BMessage forward(BPrivate::kMenuMouse);
	forward.AddInt32("event", (int32)message->what);
	forward.AddPoint("screen", screen);
	// Never waits: the menu it goes to may be closing this one.
	target.SendMessage(&forward, (BHandler*)NULL, 0);
	return true;
}

void BMenu::MouseDown(BPoint where)
{
	BMessage event(B_MOUSE_DOWN);
	BPoint screen = ConvertToScreen(where);
	if (!menu_session::is_open(this)) {
		BView::MouseDown(where);
		return;
	}
	if (_Route(&event, screen))
		return;
	BMenu::Private(this).HandleMouse(B_MOUSE_DOWN, screen);
}

void BMenu::MouseUp(BPoint where)
{
	BMessage event(B_MOUSE_UP);
	BPoint screen = ConvertToScreen(where);
	if (!menu_session::is_open(this)) {
		BView::MouseUp(where);
		return;
	}
	if (_Route(&event, screen))
		return;
	BMenu::Private(this).HandleMouse(B_MOUSE_UP, screen);
}

void BMenu::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BMessage event(B_MOUSE_MOVED);
	BPoint screen = ConvertToScreen(where);
	if (!menu_session::is_open(this)) {
		BView::MouseMoved(where, code, dragMessage);
		return;
	}
	if (_Route(&event, screen))
		return;
	BMenu::Private(this).HandleMouse(B_MOUSE_MOVED, screen);
}

void BMenu::Private::HandleMouse(uint32 what, BPoint screen)
{
	BMenu* menu = fMenu;
	BPoint where = menu->ConvertFromScreen(screen);
	bool inside = menu->Bounds().Contains(where);
	BMenuItem* item = inside ? menu->_ItemAt(where) : NULL;
	bool isBar = dynamic_cast<BMenuBar*>(menu) != NULL;
	switch (what) {
	case B_MOUSE_MOVED:
		menu_session::note_moved(screen);
		if (!inside)
			return;
		if (menu->fKeyboardMode) {
			menu->fKeyboardMode = false;
			menu->Invalidate();
		}
		if (item != NULL)
			menu->_Select(item, true);
		else if (menu->fOpenSubmenu == NULL)
			menu->_Select(NULL, false);
		break;
	case B_MOUSE_DOWN:
		if (!inside) {
			// A press outside every menu of the session closes them all.
			menu_session::end(NULL);
			return;
		}
		menu->fPressed = true;
		if (isBar && item != NULL && item == menu->fSelected && menu->fOpenSubmenu != NULL &&
		    menu_session::root() == menu) {
			// A second press on the open title closes it.
			menu_session::end(NULL);
			return;
		}
		menu->_Select(item, true);
		break;
	case B_MOUSE_UP: {
		if (!inside) {
			if (!menu_session::keeps_open_on_release(screen))
				menu_session::end(NULL);
			return;
		}
		bool chooses = menu->fPressed || menu_session::moved();
		menu->fPressed = false;
		if (item != NULL && chooses && item->Submenu() == NULL)
			menu->_ChooseItem(item);
		break;
	}
	}
}

void BMenu::KeyDown(const char* bytes, int32 numBytes)
{
	if (!menu_session::is_open(this) || numBytes < 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	// Worked from the keyboard, the menu shows its triggers.
	if (!fKeyboardMode) {
		fKeyboardMode = true;
		Invalidate();
	}
	bool row = fLayout == B_ITEMS_IN_ROW;
	BMenuBar* bar = dynamic_cast<BMenuBar*>(fSuper);
	switch (bytes[0]) {
	case B_ESCAPE:
		menu_session::end(NULL);
		return;
	case B_UP_ARROW:
	case B_DOWN_ARROW:
		if (row) {
			if (fSelected != NULL && fSelected->Submenu() != NULL)
				_OpenSubmenu(fSelected, true);
		} else {
			_SelectNext(bytes[0] == B_DOWN_ARROW ? 1 : -1);
		}
		return;
	case B_RIGHT_ARROW:
		if (row) {
			_SelectNext(1);
		} else if (fSelected != NULL && fSelected->Submenu() != NULL) {
			_OpenSubmenu(fSelected, true);
		} else if (bar != NULL) {
			BMessage step(BPrivate::kMenuBarStep);
			step.AddInt32("step", 1);
			menu_session::messenger_for(bar).SendMessage(&step, (BHandler*)NULL, 0);
		}
		return;
	case B_LEFT_ARROW:
		if (row) {
			_SelectNext(-1);
		} else if (bar != NULL) {
			BMessage step(BPrivate::kMenuBarStep);
			step.AddInt32("step", -1);
			menu_session::messenger_for(bar).SendMessage(&step, (BHandler*)NULL, 0);
		} else if (fSuper != NULL) {
			BMessage close(BPrivate::kMenuCloseSubmenu);
			menu_session::messenger_for(fSuper).SendMessage(&close, (BHandler*)NULL, 0);
		}
		return;
	case B_ENTER:
	case B_SPACE:
		if (fSelected != NULL) {
			if (fSelected->Submenu() != NULL)
				_OpenSubmenu(fSelected, true);
			else
				_ChooseItem(fSelected);
		}
		return;
	default:
		break;
	}
	// A trigger chooses its item, or opens its submenu.
	if (numBytes == 1 && fTriggerEnabled) {
		int c = tolower((unsigned char)bytes[0]);
		for (int32 i = 0; i < CountItems(); i++) {
			BMenuItem* item = ItemAt(i);
			if (item->fTriggerIndex < 0 || !item->IsEnabled())
				continue;
			if (tolower((unsigned char)item->Label()[item->fTriggerIndex]) != c)
				continue;
			_Select(item, false);
			if (item->Submenu() != NULL)
				_OpenSubmenu(item, true);
			else
				_ChooseItem(item);
			return;
		}
	}
}

void BMenu::Private::OpenItem(BMenuItem* item, bool selectFirst)
{
	fMenu->_Select(item, false);
	if (item != NULL && item->Submenu() != NULL && fMenu->fOpenSubmenu == NULL)
		fMenu->_OpenSubmenu(item, selectFirst);
}

void BMenu::Private::EndSession()
{
	fMenu->_CloseSubmenu();
	fMenu->_Select(NULL, false);
	fMenu->fKeyboardMode = false;
	fMenu->fPressed = false;
}

status_t BMenu::Private::Invoke(BMenuItem* item, const BMessenger& fallback)
{
	if (item->Messenger().IsValid() || !fallback.IsValid())
		return item->Invoke();
	BMessage* model = item->Message();
	if (model == NULL)
		return B_BAD_VALUE;
	BMessage copy(*model);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", item);
	copy.AddInt32("index", item->Menu() != NULL ? item->Menu()->IndexOf(item) : -1);
	return fallback.SendMessage(&copy, item->HandlerForReply(), item->Timeout());
}

// #pragma mark - messages and scripting

void BMenu::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case BPrivate::kMenuMouse: {
		int32 event;
		BPoint screen;
		if (message->FindInt32("event", &event) == B_OK &&
		    message->FindPoint("screen", &screen) == B_OK && menu_session::is_open(this))
			BMenu::Private(this).HandleMouse((uint32)event, screen);
		return;
	}
	case BPrivate::kMenuCloseSubmenu:
		_CloseSubmenu();
		return;
	case BPrivate::kMenuEndSession: {
		// The root of a session in a window of its own: close everything,
		// then the window, then say what was chosen.
		if (menu_session::root() != this)
			return;
		BMenu::Private(this).EndSession();
		BPrivate::MenuWindow* window = dynamic_cast<BPrivate::MenuWindow*>(Window());
		if (window != NULL)
			window->DetachMenu();
		BMenuItem* chosen = NULL;
		BPrivate::MenuSessionOptions options = menu_session::finish(&chosen);
		// Nothing of the menu may be touched now: a waiting Go() has it back.
		if (options.autoDestruct)
			delete this;
		if (window != NULL)
			window->Quit();
		return;
	}
	default:
		break;
	}
	if (message->HasSpecifiers() && _Script(message))
		return;
	BView::MessageReceived(message);
}

BHandler* BMenu::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                  const char* property)
{
	// The menu walks the rest of the specifiers itself: its items and
	// submenus are not handlers of a looper.
	if (is_menu_property(property))
		return this;
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BMenu::GetSupportedSuites(BMessage* data)
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = BPrivate::add_suite(data, kMenuSuite, sMenuProperties);
	if (status != B_OK)
		return status;
	return BView::GetSupportedSuites(data);
}

namespace {

// The item a specifier names in the menu, or NULL.
BMenuItem* item_for_specifier(BMenu* menu, BMessage* specifier, int32 form, int32* indexOut)
{
	int32 index = -1;
	switch (form) {
	case B_INDEX_SPECIFIER:
	case B_REVERSE_INDEX_SPECIFIER:
		if (specifier->FindInt32("index", &index) != B_OK)
			return NULL;
		if (form == B_REVERSE_INDEX_SPECIFIER)
			index = menu->CountItems() - index;
		break;
	case B_NAME_SPECIFIER: {
		const char* name;
		if (specifier->FindString("name", &name) != B_OK)
			return NULL;
		for (int32 i = 0; i < menu->CountItems(); i++) {
			const char* label = menu->ItemAt(i)->Label();
			if (label != NULL && strcmp(label, name) == 0) {
				index = i;
				break;
			}
		}
		break;
	}
	default:
		return NULL;
	}
	if (indexOut != NULL)
		*indexOut = index;
	return menu->ItemAt(index);
}

} // namespace

bool BMenu::_Script(BMessage* message)
{
	BMenu* menu = this;
	BMenuItem* item = NULL;
	BMessage reply(B_REPLY);
	for (;;) {
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
		    property == NULL)
			return false;
		bool last = index == 0;
		bool isMenu = strcmp(property, "Menu") == 0;
		bool isItem = strcmp(property, "MenuItem") == 0;
		if (!isMenu && !isItem) {
			if (!_ApplyProperty(message, menu, item, property, &reply))
				return false;
			message->SendReply(&reply);
			return true;
		}
		if (item != NULL) {
			BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX,
			                               "A menu item holds no menus or items.");
			return true;
		}
		uint32 verb = message->what;
		if (last && isItem && verb == B_COUNT_PROPERTIES && form == B_DIRECT_SPECIFIER) {
			reply.AddInt32("result", menu->CountItems());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return true;
		}
		if (last && verb == B_CREATE_PROPERTY) {
			const char* label;
			if (message->FindString("data", &label) != B_OK)
				label = isMenu ? "New Menu" : "New Item";
			int32 at = menu->CountItems();
			if (form == B_INDEX_SPECIFIER || form == B_REVERSE_INDEX_SPECIFIER) {
				if (specifier.FindInt32("index", &at) != B_OK)
					at = menu->CountItems();
				if (form == B_REVERSE_INDEX_SPECIFIER)
					at = menu->CountItems() - at;
			}
			if (at < 0 || at > menu->CountItems()) {
				BPrivate::reply_not_understood(message, B_BAD_INDEX,
				                               "The index is outside the menu.");
				return true;
			}
			bool added;
			if (isMenu) {
				BMenu* submenu = new BMenu(label);
				added = menu->AddItem(submenu, at);
				if (!added)
					delete submenu;
			} else {
				int32 what = 0;
				message->FindInt32("what", &what);
				BMenuItem* created = new BMenuItem(label, new BMessage((uint32)what));
				added = menu->AddItem(created, at);
				if (!added)
					delete created;
			}
			reply.AddInt32("error", added ? B_OK : B_ERROR);
			message->SendReply(&reply);
			return true;
		}
		int32 found = -1;
		BMenuItem* target = item_for_specifier(menu, &specifier, form, &found);
		if (target == NULL || (isMenu && target->Submenu() == NULL)) {
			BPrivate::reply_not_understood(message, B_BAD_INDEX,
			                               isMenu ? "The specified menu does not exist."
			                                      : "The specified menu item does not exist.");
			return true;
		}
		if (last && verb == B_DELETE_PROPERTY) {
			menu->RemoveItem(target);
			delete target;
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return true;
		}
		if (last && isItem && verb == B_EXECUTE_PROPERTY) {
			status_t status = BMenu::Private::Invoke(target, BMessenger());
			if (status == B_OK && target->Menu() != NULL && target->Menu()->IsRadioMode())
				target->SetMarked(true);
			reply.AddInt32("error", status);
			message->SendReply(&reply);
			return true;
		}
		if (last) {
			BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX,
			                               "Didn't understand the request for the menu.");
			return true;
		}
		message->PopSpecifier();
		if (isMenu)
			menu = target->Submenu();
		else
			item = target;
	}
}

bool BMenu::_ApplyProperty(BMessage* message, BMenu* menu, BMenuItem* item, const char* property,
                           BMessage* reply)
{
	bool get = message->what == B_GET_PROPERTY;
	bool set = message->what == B_SET_PROPERTY;
	if (!get && !set)
		return false;
	// A menu's label and mark are those of the item that holds it.
	BMenuItem* subject = item != NULL ? item : menu->Superitem();
	status_t error = B_OK;
	if (strcmp(property, "Enabled") == 0) {
		bool value;
		if (get)
			reply->AddBool("result", item != NULL ? item->IsEnabled() : menu->IsEnabled());
		else if (message->FindBool("data", &value) != B_OK)
			error = B_BAD_VALUE;
		else if (item != NULL)
			item->SetEnabled(value);
		else
			menu->SetEnabled(value);
	} else if (strcmp(property, "Label") == 0) {
		const char* value;
		if (get) {
			const char* label = subject != NULL ? subject->Label() : menu->Name();
			reply->AddString("result", label != NULL ? label : "");
		} else if (message->FindString("data", &value) != B_OK) {
			error = B_BAD_VALUE;
		} else if (subject != NULL) {
			subject->SetLabel(value);
		} else {
			menu->SetName(value);
		}
	} else if (strcmp(property, "Mark") == 0) {
		bool value;
		if (get)
			reply->AddBool("result", subject != NULL && subject->IsMarked());
		else if (message->FindBool("data", &value) != B_OK)
			error = B_BAD_VALUE;
		else if (subject != NULL)
			subject->SetMarked(value);
		else
			error = B_BAD_VALUE;
	} else {
		return false;
	}
	reply->AddInt32("error", error);
	return true;
}
