// Every public member of the menu classes and of BAlert, named as a program
// names them: each hook overridden and passed on to the class it came from,
// each call made once. It is built, and linked, but never run.
#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Invoker.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <PopUpMenu.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

namespace {

const uint32 kPick = 'pick';

class FolderMenu : public BMenu {
public:
	FolderMenu(const char* title) : BMenu(title), fAdded(0) {}
	FolderMenu(BRect frame)
	    : BMenu(frame, "folder", B_FOLLOW_NONE, B_WILL_DRAW, B_ITEMS_IN_COLUMN, true), fAdded(0)
	{
	}

	virtual void AttachedToWindow() { BMenu::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BMenu::DetachedFromWindow(); }
	virtual status_t SetTargetForItems(BHandler* target)
	{
		return BMenu::SetTargetForItems(target);
	}
	virtual status_t SetTargetForItems(BMessenger messenger)
	{
		return BMenu::SetTargetForItems(messenger);
	}
	virtual void SetEnabled(bool state) { BMenu::SetEnabled(state); }
	virtual void SetRadioMode(bool state) { BMenu::SetRadioMode(state); }
	virtual void SetTriggersEnabled(bool state) { BMenu::SetTriggersEnabled(state); }
	virtual void SetMaxContentWidth(float width) { BMenu::SetMaxContentWidth(width); }
	virtual void MessageReceived(BMessage* message) { BMenu::MessageReceived(message); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BMenu::KeyDown(bytes, numBytes); }
	virtual void Draw(BRect updateRect) { BMenu::Draw(updateRect); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BMenu::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BMenu::ResizeToPreferred(); }
	virtual void FrameMoved(BPoint where) { BMenu::FrameMoved(where); }
	virtual void FrameResized(float width, float height) { BMenu::FrameResized(width, height); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BMenu::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data) { return BMenu::GetSupportedSuites(data); }
	virtual status_t Perform(perform_code code, void* arg) { return BMenu::Perform(code, arg); }
	virtual void MakeFocus(bool state) { BMenu::MakeFocus(state); }
	virtual void AllAttached() { BMenu::AllAttached(); }
	virtual void AllDetached() { BMenu::AllDetached(); }
	virtual status_t Archive(BMessage* data, bool deep) const { return BMenu::Archive(data, deep); }

	// The protected part, for a menu of one's own.
	virtual BPoint ScreenLocation() { return BMenu::ScreenLocation(); }
	virtual void Show() { BMenu::Show(); }
	virtual bool AddDynamicItem(add_state state)
	{
		if (state == B_ABORT)
			return false;
		if (state == B_INITIAL_ADD) {
			fAdded = 0;
			return true;
		}
		char label[32];
		sprintf(label, "File %ld", (long)++fAdded);
		AddItem(new BMenuItem(label, new BMessage(kPick)));
		return fAdded < 3;
	}
	virtual void DrawBackground(BRect updateRect) { BMenu::DrawBackground(updateRect); }

	void UseProtectedCalls()
	{
		float left, top, right, bottom;
		SetItemMargins(4, 2, 4, 2);
		GetItemMargins(&left, &top, &right, &bottom);
		menu_layout layout = Layout();
		(void)layout;
		BMenu::Show(true);
		Hide();
		BRect clickToOpen(0, 0, 10, 10);
		BMenuItem* chosen = Track(false, &clickToOpen);
		(void)chosen;
	}

private:
	int32 fAdded;
};

class CheckItem : public BMenuItem {
public:
	CheckItem(const char* label, BMessage* message) : BMenuItem(label, message, 'K', B_SHIFT_KEY) {}
	CheckItem(BMenu* submenu) : BMenuItem(submenu, new BMessage(kPick)) {}
	CheckItem(BMessage* archive) : BMenuItem(archive) {}

	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BMenuItem::Archive(data, deep);
	}
	virtual void SetLabel(const char* name) { BMenuItem::SetLabel(name); }
	virtual void SetEnabled(bool state) { BMenuItem::SetEnabled(state); }
	virtual void SetMarked(bool state) { BMenuItem::SetMarked(state); }
	virtual void SetTrigger(char ch) { BMenuItem::SetTrigger(ch); }
	virtual void SetShortcut(char ch, uint32 modifiers) { BMenuItem::SetShortcut(ch, modifiers); }
	virtual status_t Invoke(BMessage* message) { return BMenuItem::Invoke(message); }

protected:
	virtual void GetContentSize(float* width, float* height)
	{
		BMenuItem::GetContentSize(width, height);
	}
	virtual void TruncateLabel(float maxWidth, char* newLabel)
	{
		BMenuItem::TruncateLabel(maxWidth, newLabel);
	}
	virtual void DrawContent()
	{
		BPoint where = ContentLocation();
		(void)where;
		BMenuItem::DrawContent();
	}
	virtual void Draw() { BMenuItem::Draw(); }
	virtual void Highlight(bool on)
	{
		if (IsSelected() != on)
			return;
		BMenuItem::Highlight(on);
	}
};

class Line : public BSeparatorItem {
public:
	Line() : BSeparatorItem() {}
	Line(BMessage* archive) : BSeparatorItem(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BSeparatorItem::Archive(data, deep);
	}
	virtual void SetEnabled(bool state) { BSeparatorItem::SetEnabled(state); }

protected:
	virtual void GetContentSize(float* width, float* height)
	{
		BSeparatorItem::GetContentSize(width, height);
	}
	virtual void Draw() { BSeparatorItem::Draw(); }
};

class ContextMenu : public BPopUpMenu {
public:
	ContextMenu() : BPopUpMenu("context", false, false, B_ITEMS_IN_COLUMN) {}
	ContextMenu(BMessage* archive) : BPopUpMenu(archive) {}

	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BPopUpMenu::Archive(data, deep);
	}
	virtual void MessageReceived(BMessage* message) { BPopUpMenu::MessageReceived(message); }
	virtual void MouseDown(BPoint where) { BPopUpMenu::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BPopUpMenu::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BPopUpMenu::MouseMoved(where, code, dragMessage);
	}
	virtual void AttachedToWindow() { BPopUpMenu::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BPopUpMenu::DetachedFromWindow(); }
	virtual void FrameMoved(BPoint where) { BPopUpMenu::FrameMoved(where); }
	virtual void FrameResized(float width, float height)
	{
		BPopUpMenu::FrameResized(width, height);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BPopUpMenu::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BPopUpMenu::GetSupportedSuites(data);
	}
	virtual status_t Perform(perform_code code, void* arg)
	{
		return BPopUpMenu::Perform(code, arg);
	}
	virtual void ResizeToPreferred() { BPopUpMenu::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BPopUpMenu::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool state) { BPopUpMenu::MakeFocus(state); }
	virtual void AllAttached() { BPopUpMenu::AllAttached(); }
	virtual void AllDetached() { BPopUpMenu::AllDetached(); }

protected:
	virtual BPoint ScreenLocation() { return BPopUpMenu::ScreenLocation(); }
};

class TopBar : public BMenuBar {
public:
	TopBar(BRect frame)
	    : BMenuBar(frame, "bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true)
	{
	}
	TopBar(BMessage* archive) : BMenuBar(archive) {}

	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BMenuBar::Archive(data, deep);
	}
	virtual void SetBorder(menu_bar_border border) { BMenuBar::SetBorder(border); }
	virtual void Draw(BRect updateRect) { BMenuBar::Draw(updateRect); }
	virtual void AttachedToWindow() { BMenuBar::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BMenuBar::DetachedFromWindow(); }
	virtual void MessageReceived(BMessage* message) { BMenuBar::MessageReceived(message); }
	virtual void MouseDown(BPoint where) { BMenuBar::MouseDown(where); }
	virtual void WindowActivated(bool state) { BMenuBar::WindowActivated(state); }
	virtual void MouseUp(BPoint where) { BMenuBar::MouseUp(where); }
	virtual void FrameMoved(BPoint where) { BMenuBar::FrameMoved(where); }
	virtual void FrameResized(float width, float height) { BMenuBar::FrameResized(width, height); }
	virtual void Show() { BMenuBar::Show(); }
	virtual void Hide() { BMenuBar::Hide(); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BMenuBar::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BMenuBar::GetSupportedSuites(data);
	}
	virtual void ResizeToPreferred() { BMenuBar::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BMenuBar::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool state) { BMenuBar::MakeFocus(state); }
	virtual void AllAttached() { BMenuBar::AllAttached(); }
	virtual void AllDetached() { BMenuBar::AllDetached(); }
	virtual status_t Perform(perform_code code, void* arg) { return BMenuBar::Perform(code, arg); }

	void OpenFirst()
	{
		BRect title = ItemAt(0)->Frame();
		StartMenuBar(0, true, true, &title);
		StartMenuBar(0);
	}
};

class SizeField : public BMenuField {
public:
	SizeField(BRect frame, BMenu* menu) : BMenuField(frame, "size", "Size:", menu) {}
	SizeField(BRect frame, BMenu* menu, bool fixed)
	    : BMenuField(frame, "size", "Size:", menu, fixed, B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                 B_WILL_DRAW | B_NAVIGABLE)
	{
	}
	SizeField(BMessage* archive) : BMenuField(archive) {}

	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BMenuField::Archive(data, deep);
	}
	virtual void Draw(BRect updateRect) { BMenuField::Draw(updateRect); }
	virtual void AttachedToWindow() { BMenuField::AttachedToWindow(); }
	virtual void AllAttached() { BMenuField::AllAttached(); }
	virtual void MouseDown(BPoint where) { BMenuField::MouseDown(where); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BMenuField::KeyDown(bytes, numBytes);
	}
	virtual void MakeFocus(bool state) { BMenuField::MakeFocus(state); }
	virtual void MessageReceived(BMessage* message) { BMenuField::MessageReceived(message); }
	virtual void WindowActivated(bool state) { BMenuField::WindowActivated(state); }
	virtual void MouseUp(BPoint where) { BMenuField::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BMenuField::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BMenuField::DetachedFromWindow(); }
	virtual void AllDetached() { BMenuField::AllDetached(); }
	virtual void FrameMoved(BPoint where) { BMenuField::FrameMoved(where); }
	virtual void FrameResized(float width, float height)
	{
		BMenuField::FrameResized(width, height);
	}
	virtual void SetLabel(const char* label) { BMenuField::SetLabel(label); }
	virtual void SetEnabled(bool on) { BMenuField::SetEnabled(on); }
	virtual void SetAlignment(alignment label) { BMenuField::SetAlignment(label); }
	virtual void SetDivider(float divider) { BMenuField::SetDivider(divider); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BMenuField::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BMenuField::GetSupportedSuites(data);
	}
	virtual void ResizeToPreferred() { BMenuField::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BMenuField::GetPreferredSize(width, height);
	}
	virtual status_t Perform(perform_code code, void* arg)
	{
		return BMenuField::Perform(code, arg);
	}
};

class QuestionAlert : public BAlert {
public:
	QuestionAlert()
	    : BAlert("Question", "Save the changes?", "Cancel", "Don't Save", "Save", B_WIDTH_AS_USUAL,
	             B_OFFSET_SPACING, B_WARNING_ALERT)
	{
	}
	QuestionAlert(BMessage* archive) : BAlert(archive) {}

	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BAlert::Archive(data, deep);
	}
	virtual void MessageReceived(BMessage* message) { BAlert::MessageReceived(message); }
	virtual void FrameResized(float width, float height) { BAlert::FrameResized(width, height); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BAlert::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data) { return BAlert::GetSupportedSuites(data); }
	virtual void DispatchMessage(BMessage* message, BHandler* handler)
	{
		BAlert::DispatchMessage(message, handler);
	}
	virtual void Quit() { BAlert::Quit(); }
	virtual bool QuitRequested() { return BAlert::QuitRequested(); }
	virtual status_t Perform(perform_code code, void* arg) { return BAlert::Perform(code, arg); }
};

bool track_menu(BMenu* menu, void* state)
{
	(void)menu;
	return state != NULL;
}

void use_menus(BWindow* window)
{
	menu_info info;
	get_menu_info(&info);
	info.font_size = 12;
	info.triggers_always_shown = true;
	set_menu_info(&info);

	FolderMenu* menu = new FolderMenu("File");
	BMenu* sized = new BMenu("Grid", 100, 60);
	BMenu* row = new BMenu("Row", B_ITEMS_IN_ROW);
	FolderMenu* framed = new FolderMenu(BRect(0, 0, 99, 99));
	CheckItem* open = new CheckItem("Open", new BMessage(kPick));
	menu->AddItem(open);
	menu->AddItem(new CheckItem("Close", new BMessage(kPick)), 0);
	sized->AddItem(new BMenuItem("Cell", new BMessage(kPick)), BRect(0, 0, 49, 19));
	sized->AddItem(new BMenu("Sub"), BRect(50, 0, 99, 19));
	menu->AddItem(row);
	menu->AddItem(new BMenu("Recent"), 1);
	menu->AddItem(new Line);
	menu->AddSeparatorItem();
	BList more;
	more.AddItem(new BMenuItem("Print", new BMessage(kPick), 'P'));
	menu->AddList(&more, 2);
	menu->AddItem(new CheckItem(sized));
	menu->RemoveItem(open);
	delete open;
	delete menu->RemoveItem((int32)0);
	menu->RemoveItems(0, 1, true);
	menu->RemoveItem(row);
	delete row;
	BMenuItem* item = menu->ItemAt(0);
	BMenu* submenu = menu->SubmenuAt(0);
	int32 count = menu->CountItems();
	int32 index = menu->IndexOf(item) + menu->IndexOf(submenu);
	item = menu->FindItem(kPick);
	item = menu->FindItem("Print");
	menu->SetTargetForItems(window);
	menu->SetTargetForItems(BMessenger(window));
	menu->SetEnabled(true);
	menu->SetRadioMode(false);
	menu->SetTriggersEnabled(true);
	menu->SetMaxContentWidth(200);
	menu->SetLabelFromMarked(false);
	bool flags = menu->IsLabelFromMarked() && menu->IsEnabled() && menu->IsRadioMode() &&
	             menu->AreTriggersEnabled() && menu->IsRedrawAfterSticky();
	float width = menu->MaxContentWidth();
	item = menu->FindMarked();
	BMenu* super = menu->Supermenu();
	BMenuItem* superitem = menu->Superitem();
	menu->InvalidateLayout();
	menu->SetTrackingHook(track_menu, NULL);
	BMessage archive;
	menu->Archive(&archive, true);
	delete BMenu::Instantiate(&archive);
	BMenu fromArchive(&archive);
	printf("%ld %ld %d %g %p %p %p\n", (long)count, (long)index, flags, width, (void*)item,
	       (void*)super, (void*)superitem);
	delete framed;

	if (item != NULL) {
		item->SetLabel("Print...");
		item->SetEnabled(true);
		item->SetMarked(false);
		item->SetTrigger('r');
		item->SetShortcut('P', B_COMMAND_KEY | B_SHIFT_KEY);
		uint32 modifiers;
		printf("%s %d %d %c %c %p %p %g\n", item->Label(), item->IsEnabled(), item->IsMarked(),
		       item->Trigger(), item->Shortcut(&modifiers), (void*)item->Submenu(),
		       (void*)item->Menu(), item->Frame().Width());
		BMessage itemArchive;
		item->Archive(&itemArchive, true);
		delete BMenuItem::Instantiate(&itemArchive);
		CheckItem copy(&itemArchive);
		copy.Invoke(NULL);
		BMessage lineArchive;
		BSeparatorItem line;
		line.Archive(&lineArchive, true);
		delete BSeparatorItem::Instantiate(&lineArchive);
		Line lineCopy(&lineArchive);
		lineCopy.SetEnabled(true);
	}
	delete menu;

	ContextMenu* context = new ContextMenu;
	context->AddItem(new BMenuItem("About", new BMessage(kPick)));
	context->SetAsyncAutoDestruct(false);
	bool autoDestruct = context->AsyncAutoDestruct();
	BPoint where(100, 100);
	BMenuItem* chosen = context->Go(where, false, false, false);
	chosen = context->Go(where, true, true, BRect(90, 90, 110, 110), false);
	BMessage contextArchive;
	context->Archive(&contextArchive, true);
	delete BPopUpMenu::Instantiate(&contextArchive);
	ContextMenu contextCopy(&contextArchive);
	printf("%d %p\n", autoDestruct, (void*)chosen);
	delete context;

	TopBar* bar = new TopBar(BRect(0, 0, 199, 18));
	bar->AddItem(new BMenu("Edit"));
	bar->SetBorder(B_BORDER_EACH_ITEM);
	bar->OpenFirst();
	menu_bar_border border = bar->Border();
	window->AddChild(bar);
	window->SetKeyMenuBar(bar);
	BMenuBar* keyBar = window->KeyMenuBar();
	BMessage barArchive;
	bar->Archive(&barArchive, true);
	delete BMenuBar::Instantiate(&barArchive);
	printf("%d %p\n", (int)border, (void*)keyBar);

	BPopUpMenu* sizes = new BPopUpMenu("sizes");
	sizes->AddItem(new BMenuItem("10", new BMessage(kPick)));
	SizeField* field = new SizeField(BRect(10, 30, 150, 50), sizes);
	SizeField* fixed = new SizeField(BRect(10, 60, 150, 80), new BPopUpMenu("fixed"), true);
	window->AddChild(field);
	window->AddChild(fixed);
	field->SetLabel("Size:");
	field->SetEnabled(true);
	field->SetAlignment(B_ALIGN_RIGHT);
	field->SetDivider(40);
	field->ShowPopUpMarker();
	field->HidePopUpMarker();
	printf("%p %p %p %s %d %d %g\n", (void*)field->Menu(), (void*)field->MenuBar(),
	       (void*)field->MenuItem(), field->Label(), field->IsEnabled(), (int)field->Alignment(),
	       field->Divider());
	BMessage fieldArchive;
	field->Archive(&fieldArchive, true);
	delete BMenuField::Instantiate(&fieldArchive);
}

void use_alerts()
{
	BAlert* plain = new BAlert("Note", "Done.", "OK");
	plain->SetShortcut(0, B_ESCAPE);
	char key = plain->Shortcut(0);
	BButton* button = plain->ButtonAt(0);
	BPoint where = BAlert::AlertPosition(300, 100);
	BMessage archive;
	plain->Archive(&archive, true);
	delete BAlert::Instantiate(&archive);
	printf("%c %p %g\n", key, (void*)button, where.x);
	int32 which = plain->Go();

	QuestionAlert* question = new QuestionAlert;
	BInvoker* invoker = new BInvoker(new BMessage(kPick), be_app);
	status_t status = question->Go(invoker);
	printf("%ld %ld\n", (long)which, (long)status);
	BAlert* stop =
	    new BAlert("Stop", "Stopped.", "OK", NULL, NULL, B_WIDTH_FROM_WIDEST, B_STOP_ALERT);
	stop->Go(NULL);
}

} // namespace

int main()
{
	BApplication app("application/x-vnd.kesto-sample-menus-surface");
	BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Surface", B_TITLED_WINDOW, 0);
	window->Lock();
	use_menus(window);
	window->Unlock();
	use_alerts();
	window->Lock();
	window->Quit();
	return 0;
}
