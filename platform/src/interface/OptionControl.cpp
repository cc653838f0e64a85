#include <OptionControl.h>

#include <Message.h>

#include "support/private/ArchivableClasses.h"

#include <string.h>

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredOptionControl =
    BPrivate::register_archivable_class("BOptionControl", BOptionControl::Instantiate);

} // namespace

BOptionControl::BOptionControl(BRect frame, const char* name, const char* label, BMessage* message,
                               uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BOptionControl::BOptionControl(BMessage* archive) : BControl(archive) {}

BArchivable* BOptionControl::Instantiate(BMessage* archive)
{
	// The options are kept by the derived class, which makes the object.
	validate_instantiation(archive, "BOptionControl");
	return NULL;
}

status_t BOptionControl::Archive(BMessage* archive, bool deep) const
{
	return BControl::Archive(archive, deep);
}

BOptionControl::~BOptionControl() {}

void BOptionControl::MessageReceived(BMessage* message)
{
	int32 value;
	if (message->what == B_OPTION_CONTROL_VALUE && message->FindInt32("be:value", &value) == B_OK) {
		if (SelectOptionFor(value) == B_OK)
			Invoke();
		return;
	}
	BControl::MessageReceived(message);
}

status_t BOptionControl::AddOption(const char* name, int32 value)
{
	return AddOptionAt(name, value, CountOptions());
}

status_t BOptionControl::SelectOptionFor(int32 value)
{
	const char* name;
	int32 optionValue;
	for (int32 i = 0; GetOptionAt(i, &name, &optionValue); i++) {
		if (optionValue == value) {
			SetValue(value);
			return B_OK;
		}
	}
	return B_BAD_INDEX;
}

status_t BOptionControl::SelectOptionFor(const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	const char* optionName;
	int32 value;
	for (int32 i = 0; GetOptionAt(i, &optionName, &value); i++) {
		if (optionName != NULL && strcmp(optionName, name) == 0) {
			SetValue(value);
			return B_OK;
		}
	}
	return B_BAD_INDEX;
}

BMessage* BOptionControl::MakeValueMessage(int32 value)
{
	BMessage* message = new BMessage(B_OPTION_CONTROL_VALUE);
	message->AddInt32("be:value", value);
	return message;
}
