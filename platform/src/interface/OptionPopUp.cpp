#include <OptionPopUp.h>

#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

#include <math.h>

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredOptionPopUp =
    BPrivate::register_archivable_class("BOptionPopUp", BOptionPopUp::Instantiate);

// The value an option's item stands for, from the message it sends.
bool item_value(BMenuItem* item, int32* value)
{
	return item != NULL && item->Message() != NULL &&
	       item->Message()->FindInt32("be:value", value) == B_OK;
}

} // namespace

BOptionPopUp::BOptionPopUp(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BOptionControl(frame, name, label, message, resizingMode, flags), fMenuField(NULL),
      fFixed(false)
{
	_Init(false);
}

BOptionPopUp::BOptionPopUp(BRect frame, const char* name, const char* label, BMessage* message,
                           bool fixed, uint32 resizingMode, uint32 flags)
    : BOptionControl(frame, name, label, message, resizingMode, flags), fMenuField(NULL),
      fFixed(fixed)
{
	_Init(fixed);
}

BOptionPopUp::BOptionPopUp(BMessage* archive)
    : BOptionControl(archive), fMenuField(NULL), fFixed(false)
{
	if (archive != NULL)
		archive->FindBool("_fixed", &fFixed);
	_Init(fFixed);
	if (archive == NULL)
		return;
	float divider;
	if (archive->FindFloat("_divide", &divider) == B_OK && isfinite(divider))
		SetDivider(divider);
	// Adding the first option chooses it: the archived choice is made again
	// once all are back.
	int32 chosen = Value();
	const char* name;
	int32 value;
	for (int32 i = 0; archive->FindString("_opt_name", i, &name) == B_OK &&
	                  archive->FindInt32("_opt_value", i, &value) == B_OK;
	     i++)
		AddOptionAt(name, value, CountOptions());
	SetValue(chosen);
}

// The field fills the control; it and its menu are the control's own.
void BOptionPopUp::_Init(bool fixed)
{
	BPopUpMenu* menu = new BPopUpMenu("", true, true);
	fMenuField = new BMenuField(Bounds(), "_menu_field", Label(), menu, fixed, B_FOLLOW_ALL,
	                            B_WILL_DRAW | B_NAVIGABLE);
	if (!IsEnabled())
		fMenuField->SetEnabled(false);
	AddChild(fMenuField);
}

BArchivable* BOptionPopUp::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BOptionPopUp"))
		return NULL;
	return new BOptionPopUp(archive);
}

status_t BOptionPopUp::Archive(BMessage* archive, bool /*deep*/) const
{
	// The options stand for the field and its menu, which are made again.
	status_t status = BOptionControl::Archive(archive, false);
	if (status == B_OK && fFixed)
		status = archive->AddBool("_fixed", true);
	if (status == B_OK)
		status = archive->AddFloat("_divide", fMenuField->Divider());
	BMenu* menu = fMenuField->Menu();
	for (int32 i = 0; status == B_OK && i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		int32 value;
		if (!item_value(item, &value))
			continue;
		status = archive->AddString("_opt_name", item->Label() != NULL ? item->Label() : "");
		if (status == B_OK)
			status = archive->AddInt32("_opt_value", value);
	}
	return status;
}

BOptionPopUp::~BOptionPopUp() {}

BMenuField* BOptionPopUp::MenuField()
{
	return fMenuField;
}

bool BOptionPopUp::GetOptionAt(int32 index, const char** outName, int32* outValue)
{
	BMenuItem* item = fMenuField->Menu()->ItemAt(index);
	int32 value;
	if (!item_value(item, &value))
		return false;
	if (outName != NULL)
		*outName = item->Label();
	if (outValue != NULL)
		*outValue = value;
	return true;
}

void BOptionPopUp::RemoveOptionAt(int32 index)
{
	BMenu* menu = fMenuField->Menu();
	BMenuItem* item = menu->ItemAt(index);
	if (item == NULL)
		return;
	bool wasMarked = item->IsMarked();
	menu->RemoveItem(index);
	delete item;
	// The field goes on showing a choice while there is one.
	if (wasMarked) {
		int32 value;
		if (item_value(menu->ItemAt(0), &value))
			SetValue(value);
	}
}

int32 BOptionPopUp::CountOptions() const
{
	return fMenuField->Menu()->CountItems();
}

status_t BOptionPopUp::AddOptionAt(const char* name, int32 value, int32 index)
{
	BMenu* menu = fMenuField->Menu();
	if (name == NULL || index < 0 || index > menu->CountItems())
		return B_BAD_VALUE;
	BMenuItem* item = new BMenuItem(name, MakeValueMessage(value));
	if (!menu->AddItem(item, index)) {
		delete item;
		return B_NO_MEMORY;
	}
	if (Window() != NULL)
		item->SetTarget(this);
	// The first option is the choice until another is made; one of the
	// control's value is chosen as it comes.
	if (menu->FindMarked() == NULL || value == Value())
		SetValue(value);
	return B_OK;
}

void BOptionPopUp::AllAttached()
{
	BOptionControl::AllAttached();
	// The options' messages come back to the control, which then sends its
	// own.
	fMenuField->Menu()->SetTargetForItems(this);
}

void BOptionPopUp::MessageReceived(BMessage* message)
{
	BOptionControl::MessageReceived(message);
}

void BOptionPopUp::SetLabel(const char* text)
{
	BOptionControl::SetLabel(text);
	fMenuField->SetLabel(text);
}

void BOptionPopUp::SetValue(int32 value)
{
	BOptionControl::SetValue(value);
	_MarkValue();
}

// Marks the option of the control's value, or none when none has it.
void BOptionPopUp::_MarkValue()
{
	BMenu* menu = fMenuField->Menu();
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		int32 value;
		if (item_value(item, &value) && value == Value()) {
			if (!item->IsMarked())
				item->SetMarked(true);
			return;
		}
	}
	if (BMenuItem* marked = menu->FindMarked())
		marked->SetMarked(false);
}

void BOptionPopUp::SetEnabled(bool on)
{
	BOptionControl::SetEnabled(on);
	fMenuField->SetEnabled(on);
}

void BOptionPopUp::GetPreferredSize(float* width, float* height)
{
	float fieldWidth, fieldHeight;
	fMenuField->GetPreferredSize(&fieldWidth, &fieldHeight);
	// Wide enough for the widest option, not only for the one chosen.
	BMenuItem* title = fMenuField->MenuItem();
	BMenu* menu = fMenuField->Menu();
	float shown = 0;
	if (title != NULL && title->Label() != NULL)
		shown = ceilf(fMenuField->MenuBar()->StringWidth(title->Label()));
	float widest = 0;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		const char* label = menu->ItemAt(i)->Label();
		if (label != NULL)
			widest = fmaxf(widest, ceilf(fMenuField->MenuBar()->StringWidth(label)));
	}
	if (width != NULL)
		*width = fieldWidth - shown + widest;
	if (height != NULL)
		*height = fieldHeight;
}

void BOptionPopUp::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

int32 BOptionPopUp::SelectedOption(const char** outName, int32* outValue) const
{
	BMenu* menu = fMenuField->Menu();
	BMenuItem* marked = menu->FindMarked();
	int32 value;
	if (!item_value(marked, &value))
		return -1;
	if (outName != NULL)
		*outName = marked->Label();
	if (outValue != NULL)
		*outValue = value;
	return menu->IndexOf(marked);
}

void BOptionPopUp::SetDivider(float dividingLine)
{
	fMenuField->SetDivider(dividingLine);
}

float BOptionPopUp::Divider() const
{
	return fMenuField->Divider();
}
