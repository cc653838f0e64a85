#include <Dragger.h>

#include <Alert.h>
#include <AppDefs.h>
#include <Bitmap.h>
#include <MenuItem.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <PopUpMenu.h>
#include <Roster.h>
#include <Shelf.h>
#include <Window.h>

#include "interface/private/DraggerPrivate.h"
#include "interface/private/ShelfPrivate.h"
#include "interface/private/WindowPrivate.h"
#include "storage/private/StorageUtils.h"
#include "support/private/RuntimeDirs.h"

#include <fcntl.h>
#include <math.h>

#include <algorithm>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// To the dragger: a press held still long enough opens the menu.
const uint32 kHoldExpired = '_DHX';
// How long a press must be held still, and how far the pointer may move
// before the press is a drag.
const bigtime_t kHoldTime = 750000;
const float kDragSlop = 2;

// The setting, one word in the settings folder: "shown" or "hidden".
const char* kSettingName = "Draggers";

std::string setting_path()
{
	std::string dir;
	if (BPrivate::settings_dir_path(&dir) != B_OK)
		return std::string();
	return dir + "/" + kSettingName;
}

status_t set_draggers_shown(bool shown)
{
	std::string path = setting_path();
	if (path.empty())
		return B_ENTRY_NOT_FOUND;
	const char* word = shown ? "shown\n" : "hidden\n";
	status_t status = BPrivate::write_file_atomically(path, word, strlen(word));
	if (status != B_OK)
		return status;
	// Every running application of the user is told, this one too.
	BMessage changed(_SHOW_DRAG_HANDLES_);
	changed.AddBool("show", shown);
	if (be_roster != NULL)
		be_roster->Broadcast(&changed);
	return B_OK;
}

// The striped handle: diagonal dark stripes over a light square, its right
// and bottom edges dark.
void draw_handle(BView* view, BRect handle)
{
	const rgb_color light = {255, 255, 255, 255};
	const rgb_color stripe = {96, 96, 96, 255};
	const rgb_color edge = {0, 0, 0, 255};
	view->PushState();
	view->SetDrawingMode(B_OP_COPY);
	float left = floorf(handle.left), top = floorf(handle.top);
	// The inside light, striped down to the left where (x + y) % 3 == 0,
	// edged in black on the right and at the bottom; a few calls, not one
	// a pixel (a shelf redraws its handles with their replicants).
	const int32 last = (int32)BPrivate::kDraggerSize - 1;
	view->SetHighColor(light);
	view->FillRect(BRect(left, top, left + last, top + last));
	view->SetHighColor(stripe);
	for (int32 sum = 0; sum <= 2 * last; sum += 3) {
		int32 fromX = std::min(sum, last), toX = std::max(0, sum - last);
		view->StrokeLine(BPoint(left + fromX, top + sum - fromX),
		                 BPoint(left + toX, top + sum - toX));
	}
	view->SetHighColor(edge);
	view->FillRect(BRect(left + last + 1, top, left + last + 1, top + last + 1));
	view->FillRect(BRect(left, top + last + 1, left + last, top + last + 1));
	view->PopState();
}

} // namespace

BDragger::BDragger(BRect bounds, BView* target, uint32 resizingMode, uint32 flags)
    : BView(bounds, "_dragger_", resizingMode, flags), fTarget(target), fRelation(TARGET_UNKNOWN),
      fShelf(NULL), fTransition(false), fShown(true), fPressed(false), fDragging(false),
      fMoving(false), fHoldRunner(NULL), fPopUp(NULL)
{
	// Only the handle is drawn: what lies under the rest shows through.
	SetViewColor(B_TRANSPARENT_COLOR);
}

BDragger::BDragger(BMessage* data)
    : BView(data), fTarget(NULL), fRelation(TARGET_UNKNOWN), fShelf(NULL), fTransition(false),
      fShown(true), fPressed(false), fDragging(false), fMoving(false), fHoldRunner(NULL),
      fPopUp(NULL)
{
	SetViewColor(B_TRANSPARENT_COLOR);
	BMessage menu;
	if (data != NULL && data->FindMessage("_popup", &menu) == B_OK) {
		BPopUpMenu* popUp = dynamic_cast<BPopUpMenu*>(instantiate_object(&menu));
		if (popUp != NULL)
			fPopUp = popUp;
	}
}

BDragger::~BDragger()
{
	delete fHoldRunner;
	delete fPopUp;
}

BArchivable* BDragger::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BDragger"))
		return NULL;
	return new BDragger(data);
}

status_t BDragger::Archive(BMessage* data, bool deep) const
{
	status_t status = BView::Archive(data, deep);
	if (status != B_OK)
		return status;
	if (fPopUp != NULL) {
		BMessage menu;
		if (fPopUp->Archive(&menu, true) == B_OK)
			data->AddMessage("_popup", &menu);
	}
	// A dragger that holds its target is the replicant's top view: the
	// shelf finds the provider's code by the target's "add_on".
	if (deep && !data->HasString("add_on")) {
		BMessage child;
		const char* signature = NULL;
		for (int32 i = 0; data->FindMessage("_views", i, &child) == B_OK; i++) {
			if (child.FindString("add_on", &signature) == B_OK) {
				data->AddString("add_on", signature);
				break;
			}
		}
	}
	return B_OK;
}

void BDragger::AttachedToWindow()
{
	_FindRelation();
	bool shown = AreDraggersDrawn();
	fShown = true;
	if (!shown)
		_SetVisible(false);
}

void BDragger::DetachedFromWindow()
{
	delete fHoldRunner;
	fHoldRunner = NULL;
	fPressed = fMoving = fDragging = false;
}

void BDragger::Draw(BRect)
{
	if (!fShown)
		return;
	BRect bounds = Bounds();
	draw_handle(this, BRect(bounds.right - BPrivate::kDraggerSize,
	                        bounds.bottom - BPrivate::kDraggerSize, bounds.right, bounds.bottom));
}

void BDragger::MouseDown(BPoint where)
{
	if (!fShown)
		return;
	_FindRelation();
	int32 buttons = B_PRIMARY_MOUSE_BUTTON;
	if (Window() != NULL && Window()->CurrentMessage() != NULL)
		Window()->CurrentMessage()->FindInt32("buttons", &buttons);
	if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0) {
		_ShowPopUp(ConvertToScreen(where));
		return;
	}
	fPressed = true;
	fMoving = false;
	fDragging = false;
	fPressWhere = where;
	fLastScreen = ConvertToScreen(where);
	SetMouseEventMask(B_POINTER_EVENTS);
	delete fHoldRunner;
	BMessage hold(kHoldExpired);
	fHoldRunner = new BMessageRunner(BMessenger(this), &hold, kHoldTime, 1);
}

void BDragger::MouseUp(BPoint)
{
	delete fHoldRunner;
	fHoldRunner = NULL;
	bool moved = fMoving;
	fPressed = fMoving = fDragging = false;
	if (moved && fShelf != NULL)
		BShelf::Private(fShelf).ReplicantMoved(_ReplicantView());
}

void BDragger::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	(void)code;
	if (!fPressed || dragMessage != NULL)
		return;
	BPoint screen = ConvertToScreen(where);
	if (!fMoving) {
		BPoint pressed = ConvertToScreen(fPressWhere);
		if (fabsf(screen.x - pressed.x) <= kDragSlop && fabsf(screen.y - pressed.y) <= kDragSlop)
			return;
		delete fHoldRunner;
		fHoldRunner = NULL;
		if (fShelf == NULL) {
			// Out of its window: the replicant goes with the drag.
			fPressed = false;
			fDragging = true;
			_StartDrag();
			return;
		}
		// A shelf that allows no dragging keeps its replicants where they are.
		if (!fShelf->AllowsDragging()) {
			fPressed = false;
			return;
		}
		fMoving = true;
	}
	// On its shelf the handle moves the replicant with the pointer.
	BPoint delta = screen - fLastScreen;
	fLastScreen = screen;
	BView* replicant = _ReplicantView();
	if (replicant == NULL)
		return;
	replicant->MoveBy(delta.x, delta.y);
	if (fRelation == TARGET_IS_SIBLING)
		MoveBy(delta.x, delta.y);
}

void BDragger::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kHoldExpired:
		delete fHoldRunner;
		fHoldRunner = NULL;
		if (fPressed && !fMoving) {
			fPressed = false;
			_ShowPopUp(ConvertToScreen(fPressWhere));
		}
		break;
	case _SHOW_DRAG_HANDLES_: {
		bool show = true;
		if (message->FindBool("show", &show) == B_OK)
			_SetVisible(show);
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}

void BDragger::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BDragger::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
}

status_t BDragger::ShowAllDraggers()
{
	return set_draggers_shown(true);
}

status_t BDragger::HideAllDraggers()
{
	return set_draggers_shown(false);
}

bool BDragger::AreDraggersDrawn()
{
	// Shown unless the user turned them off.
	std::string path = setting_path();
	if (path.empty())
		return true;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return true;
	char word[16] = {};
	ssize_t got = read(fd, word, sizeof(word) - 1);
	close(fd);
	return !(got >= 6 && strncmp(word, "hidden", 6) == 0);
}

BHandler* BDragger::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 form, const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BDragger::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}

status_t BDragger::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}

void BDragger::ResizeToPreferred()
{
	BView::ResizeToPreferred();
}

void BDragger::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = BPrivate::kDraggerSize;
	if (height != NULL)
		*height = BPrivate::kDraggerSize;
}

void BDragger::MakeFocus(bool state)
{
	BView::MakeFocus(state);
}

void BDragger::AllAttached()
{
	_FindRelation();
	BView::AllAttached();
}

void BDragger::AllDetached()
{
	BView::AllDetached();
}

status_t BDragger::SetPopUp(BPopUpMenu* contextMenu)
{
	if (contextMenu == fPopUp)
		return B_OK;
	delete fPopUp;
	fPopUp = contextMenu;
	return B_OK;
}

BPopUpMenu* BDragger::PopUp() const
{
	return fPopUp;
}

bool BDragger::InShelf() const
{
	return fShelf != NULL;
}

BView* BDragger::Target() const
{
	const_cast<BDragger*>(this)->_FindRelation();
	return fTarget;
}

BBitmap* BDragger::DragBitmap(BPoint* offset, drawing_mode* mode)
{
	(void)offset;
	(void)mode;
	return NULL;
}

bool BDragger::IsVisibilityChanging() const
{
	return fTransition;
}

void BDragger::_FindRelation()
{
	if (fTarget == NULL) {
		// Made from an archive: the view it holds, else the one it sits in.
		if (CountChildren() > 0)
			fTarget = ChildAt(0);
		else if (Parent() != NULL)
			fTarget = Parent();
	}
	if (fTarget == NULL) {
		fRelation = TARGET_UNKNOWN;
		return;
	}
	if (fTarget == Parent())
		fRelation = TARGET_IS_PARENT;
	else if (fTarget->Parent() == this)
		fRelation = TARGET_IS_CHILD;
	else if (Parent() != NULL && fTarget->Parent() == Parent())
		fRelation = TARGET_IS_SIBLING;
	else
		fRelation = TARGET_UNKNOWN;
}

void BDragger::_ShowPopUp(BPoint where)
{
	if (fPopUp != NULL) {
		fPopUp->SetAsyncAutoDestruct(false);
		fPopUp->Go(where, true, true, true);
		return;
	}
	_FindRelation();
	BPopUpMenu* menu = new BPopUpMenu("Shelf", false, false);
	std::string about = "About ";
	about += fTarget != NULL && fTarget->Name() != NULL ? fTarget->Name() : "Replicant";
	BMessage* aboutMessage = new BMessage(B_ABOUT_REQUESTED);
	aboutMessage->AddBool("be:dragger", true);
	BMenuItem* aboutItem = new BMenuItem(about.c_str(), aboutMessage);
	if (fTarget != NULL)
		aboutItem->SetTarget(fTarget);
	else
		aboutItem->SetEnabled(false);
	menu->AddItem(aboutItem);
	if (fShelf != NULL) {
		menu->AddSeparatorItem();
		BMessage* remove = new BMessage(BPrivate::kRemoveReplicant);
		remove->AddPointer("be:view", _ReplicantView());
		BMenuItem* removeItem = new BMenuItem("Remove Replicant", remove);
		removeItem->SetTarget(fShelf);
		menu->AddItem(removeItem);
	}
	menu->SetAsyncAutoDestruct(true);
	menu->Go(where, true, true, true);
}

void BDragger::_StartDrag()
{
	_FindRelation();
	BView* replicant = _ReplicantView();
	if (replicant == NULL || Window() == NULL)
		return;
	BMessage archive(B_ARCHIVED_OBJECT);
	status_t status;
	if (fRelation == TARGET_IS_SIBLING) {
		status = fTarget->Archive(&archive, true);
		BMessage widget;
		if (status == B_OK)
			status = Archive(&widget, false);
		if (status == B_OK)
			status = archive.AddMessage("__widget", &widget);
	} else
		status = replicant->Archive(&archive, true);
	if (status != B_OK)
		return;
	archive.what = B_ARCHIVED_OBJECT;

	BRect frame = replicant->ConvertToScreen(replicant->Bounds());
	BPoint offset = ConvertToScreen(fPressWhere) - frame.LeftTop();
	drawing_mode mode = B_OP_COPY;
	BPoint ownOffset = offset;
	BBitmap* picture = DragBitmap(&ownOffset, &mode);
	if (picture != NULL) {
		DragMessage(&archive, picture, mode, ownOffset, this);
		return;
	}
	picture = BPrivate::window_picture(Window(), Window()->ConvertFromScreen(frame));
	if (picture != NULL)
		DragMessage(&archive, picture, B_OP_COPY, offset, this);
	else
		DragMessage(&archive, ConvertFromScreen(frame), this);
}

void BDragger::_SetVisible(bool shown)
{
	if (shown == fShown)
		return;
	fShown = shown;
	if (fRelation == TARGET_IS_CHILD || fRelation == TARGET_UNKNOWN) {
		// Hiding a dragger that holds its target would hide the target:
		// only the handle goes.
		Invalidate();
		return;
	}
	fTransition = true;
	if (shown)
		Show();
	else
		Hide();
	fTransition = false;
}

BView* BDragger::_ReplicantView() const
{
	switch (fRelation) {
	case TARGET_IS_CHILD:
		return const_cast<BDragger*>(this);
	case TARGET_IS_PARENT:
	case TARGET_IS_SIBLING:
		return fTarget;
	default:
		return NULL;
	}
}

// #pragma mark - BDragger::Private

void BDragger::Private::SetShelf(BShelf* shelf)
{
	fDragger->fShelf = shelf;
}

void BDragger::Private::SetTarget(BView* target)
{
	fDragger->fTarget = target;
	fDragger->_FindRelation();
}

BView* BDragger::Private::ReplicantView() const
{
	fDragger->_FindRelation();
	return fDragger->_ReplicantView();
}

void BDragger::Private::SetShown(bool shown)
{
	fDragger->_SetVisible(shown);
}

// #pragma mark -

namespace BPrivate {

namespace {

void follow_setting(BView* view, bool shown)
{
	for (int32 i = 0; i < view->CountChildren(); i++) {
		BView* child = view->ChildAt(i);
		follow_setting(child, shown);
		if (BDragger* dragger = dynamic_cast<BDragger*>(child))
			BDragger::Private(dragger).SetShown(shown);
	}
}

} // namespace

void draggers_shown_changed(BWindow* window, BMessage* message)
{
	bool shown = true;
	if (message->FindBool("show", &shown) != B_OK)
		shown = BDragger::AreDraggersDrawn();
	for (int32 i = 0; i < window->CountChildren(); i++) {
		BView* child = window->ChildAt(i);
		follow_setting(child, shown);
		if (BDragger* dragger = dynamic_cast<BDragger*>(child))
			BDragger::Private(dragger).SetShown(shown);
	}
}

} // namespace BPrivate
