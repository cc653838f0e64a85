#include <MultiChannelControl.h>

#include "support/private/ArchivableClasses.h"
namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredMultiChannelControl =
    BPrivate::register_archivable_class("BMultiChannelControl", BMultiChannelControl::Instantiate);

} // namespace

BMultiChannelControl::BMultiChannelControl(BRect frame, const char* name, const char* label,
                                           BMessage* model, int32 channelCount, uint32 resizingMode,
                                           uint32 flags)
    : BChannelControl(frame, name, label, model, channelCount, resizingMode, flags)
{
}

BMultiChannelControl::BMultiChannelControl(BMessage* archive) : BChannelControl(archive) {}

BArchivable* BMultiChannelControl::Instantiate(BMessage* archive)
{
	// Abstract as BChannelControl is: the derived class makes the object.
	validate_instantiation(archive, "BMultiChannelControl");
	return NULL;
}

status_t BMultiChannelControl::Archive(BMessage* archive, bool deep) const
{
	return BChannelControl::Archive(archive, deep);
}

BMultiChannelControl::~BMultiChannelControl() {}

int32 BMultiChannelControl::GetValues(int32* outValues, int32 fromChannel, int32 channelCount) const
{
	return GetValue(outValues, fromChannel, channelCount);
}

status_t BMultiChannelControl::SetValues(int32 fromChannel, int32 channelCount,
                                         const int32* inValues)
{
	return SetValue(fromChannel, channelCount, inValues);
}

status_t BMultiChannelControl::SetAllValues(int32 values)
{
	return SetAllValue(values);
}

status_t BMultiChannelControl::SetLimits(int32 fromChannel, int32 channelCount,
                                         const int32* minimum, const int32* maximum)
{
	return SetLimitsFor(fromChannel, channelCount, minimum, maximum);
}

status_t BMultiChannelControl::GetLimits(int32 fromChannel, int32 channelCount, int32* minimum,
                                         int32* maximum) const
{
	return GetLimitsFor(fromChannel, channelCount, minimum, maximum);
}

status_t BMultiChannelControl::SetLimits(int32 minimum, int32 maximum)
{
	return BChannelControl::SetLimits(minimum, maximum);
}

status_t BMultiChannelControl::GetLimits(int32* minimum, int32* maximum) const
{
	return BChannelControl::GetLimits(minimum, maximum);
}
