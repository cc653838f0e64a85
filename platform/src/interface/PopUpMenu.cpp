#include <PopUpMenu.h>

#include <Application.h>
#include <Looper.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "interface/private/MenuPrivate.h"
#include "interface/private/MenuTracking.h"
#include "interface/private/MenuWindow.h"

namespace menu_session = BPrivate::menu_session;

BPopUpMenu::BPopUpMenu(const char* title, bool radioMode, bool autoRename, menu_layout layout)
    : BMenu(title, layout), fUseWhere(false), fAutoDestruct(false)
{
	if (radioMode)
		SetRadioMode(true);
	if (autoRename)
		SetLabelFromMarked(true);
}

BPopUpMenu::BPopUpMenu(BMessage* data) : BMenu(data), fUseWhere(false), fAutoDestruct(false) {}

BPopUpMenu::~BPopUpMenu() {}

status_t BPopUpMenu::Archive(BMessage* data, bool deep) const
{
	return BMenu::Archive(data, deep);
}

BArchivable* BPopUpMenu::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BPopUpMenu"))
		return NULL;
	return new BPopUpMenu(data);
}

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, bool async)
{
	return _Go(where, deliversMessage, openAnyway, NULL, async);
}

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen,
                          bool async)
{
	return _Go(where, deliversMessage, openAnyway, &clickToOpen, async);
}

BMenuItem* BPopUpMenu::_Go(BPoint where, bool deliversMessage, bool openAnyway,
                           const BRect* clickToOpen, bool async)
{
	// A menu already on the screen, or another menu in use, cannot open.
	if (Window() != NULL || menu_session::active())
		return NULL;
	BPrivate::MenuSessionOptions options;
	// Nobody waits for an asynchronous menu: its choice is always delivered.
	options.deliversMessage = deliversMessage || async;
	options.openAnyway = openAnyway;
	if (clickToOpen != NULL && clickToOpen->IsValid()) {
		options.hasClickToOpen = true;
		options.clickToOpen = *clickToOpen;
	}
	options.start = where;
	options.waits = !async;
	options.autoDestruct = async && fAutoDestruct;
	BLooper* caller = BLooper::LooperForThread(find_thread(NULL));
	options.defaultTarget = caller != NULL ? BMessenger(caller) : be_app_messenger;

	fWhere = where;
	fUseWhere = true;
	BPrivate::MenuWindow* window = new BPrivate::MenuWindow(this, ScreenLocation());
	fUseWhere = false;
	if (!menu_session::begin(this, BMessenger(this, window), window->Frame(), options)) {
		window->DetachMenu();
		window->Quit();
		return NULL;
	}
	window->Show();
	if (async)
		return NULL;
	// Called from a window's own thread (a MouseDown), that window goes on
	// drawing while the user chooses.
	BWindow* callerWindow = dynamic_cast<BWindow*>(caller);
	if (callerWindow != NULL && !callerWindow->IsLocked())
		callerWindow = NULL;
	return menu_session::wait(callerWindow);
}

BPoint BPopUpMenu::ScreenLocation()
{
	if (fUseWhere)
		return fWhere;
	// Under a bar's title that shows its marked item, the menu opens with
	// that item right over the title.
	BMenu* super = Supermenu();
	BMenuItem* superitem = Superitem();
	BMenuItem* marked = IsLabelFromMarked() ? FindMarked() : NULL;
	if (super != NULL && superitem != NULL && marked != NULL && super->Window() != NULL &&
	    dynamic_cast<BMenuBar*>(super) != NULL) {
		GetPreferredSize(NULL, NULL);
		BPoint where = super->ConvertToScreen(superitem->Frame().LeftTop());
		return BPoint(where.x, where.y - marked->Frame().top);
	}
	return BMenu::ScreenLocation();
}

void BPopUpMenu::SetAsyncAutoDestruct(bool state)
{
	fAutoDestruct = state;
}

bool BPopUpMenu::AsyncAutoDestruct() const
{
	return fAutoDestruct;
}

void BPopUpMenu::MessageReceived(BMessage* message)
{
	BMenu::MessageReceived(message);
}

void BPopUpMenu::MouseDown(BPoint where)
{
	BMenu::MouseDown(where);
}

void BPopUpMenu::MouseUp(BPoint where)
{
	BMenu::MouseUp(where);
}

void BPopUpMenu::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BMenu::MouseMoved(where, code, dragMessage);
}

void BPopUpMenu::AttachedToWindow()
{
	BMenu::AttachedToWindow();
}

void BPopUpMenu::DetachedFromWindow()
{
	BMenu::DetachedFromWindow();
}

void BPopUpMenu::FrameMoved(BPoint newPosition)
{
	BMenu::FrameMoved(newPosition);
}

void BPopUpMenu::FrameResized(float newWidth, float newHeight)
{
	BMenu::FrameResized(newWidth, newHeight);
}

BHandler* BPopUpMenu::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                       int32 form, const char* property)
{
	return BMenu::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BPopUpMenu::GetSupportedSuites(BMessage* data)
{
	return BMenu::GetSupportedSuites(data);
}

status_t BPopUpMenu::Perform(perform_code code, void* arg)
{
	return BMenu::Perform(code, arg);
}

void BPopUpMenu::ResizeToPreferred()
{
	BMenu::ResizeToPreferred();
}

void BPopUpMenu::GetPreferredSize(float* width, float* height)
{
	BMenu::GetPreferredSize(width, height);
}

void BPopUpMenu::MakeFocus(bool state)
{
	BMenu::MakeFocus(state);
}

void BPopUpMenu::AllAttached()
{
	BMenu::AllAttached();
}

void BPopUpMenu::AllDetached()
{
	BMenu::AllDetached();
}
