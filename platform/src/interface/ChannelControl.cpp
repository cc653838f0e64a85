#include <ChannelControl.h>

#include <Message.h>
#include <OS.h>

#include "support/private/ArchivableClasses.h"

#include <string>
#include <vector>

namespace {

// Past this a channel count is a mistake, not a mixer.
const int32 kChannelLimit = 1024;

} // namespace

struct BChannelControl::Data {
	std::vector<int32> values;
	std::vector<int32> minimums;
	std::vector<int32> maximums;
	int32 current = 0;
	BMessage* modification = NULL;
	std::string minLabel;
	std::string maxLabel;
	bool hasMinLabel = false;
	bool hasMaxLabel = false;

	// count channels, held to 1..kChannelLimit, each at 0 in 0..100; returns
	// the count held.
	int32 SetChannels(int32 count)
	{
		if (count < 1)
			count = 1;
		if (count > kChannelLimit)
			count = kChannelLimit;
		values.assign(count, 0);
		minimums.assign(count, 0);
		maximums.assign(count, 100);
		return count;
	}
};

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredChannelControl =
    BPrivate::register_archivable_class("BChannelControl", BChannelControl::Instantiate);

} // namespace

BChannelControl::BChannelControl(BRect frame, const char* name, const char* label, BMessage* model,
                                 int32 channelCount, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, model, resizingMode, flags), fData(new Data)
{
	fData->SetChannels(channelCount);
}

BChannelControl::BChannelControl(BMessage* archive) : BControl(archive), fData(new Data)
{
	int32 count = 0;
	type_code type;
	if (archive == NULL || archive->GetInfo("_chan_val", &type, &count) != B_OK ||
	    type != B_INT32_TYPE)
		count = 1;
	count = fData->SetChannels(count);
	if (archive == NULL)
		return;
	for (int32 i = 0; i < count; i++) {
		int32 minimum, maximum, value;
		if (archive->FindInt32("_chan_min", i, &minimum) == B_OK &&
		    archive->FindInt32("_chan_max", i, &maximum) == B_OK && minimum <= maximum) {
			fData->minimums[i] = minimum;
			fData->maximums[i] = maximum;
		}
		if (archive->FindInt32("_chan_val", i, &value) == B_OK) {
			fData->values[i] = value < fData->minimums[i]   ? fData->minimums[i]
			                   : value > fData->maximums[i] ? fData->maximums[i]
			                                                : value;
		}
	}
	int32 current;
	if (archive->FindInt32("_chan_cur", &current) == B_OK && current >= 0 && current < count)
		fData->current = current;
	BControl::SetValue(fData->values[fData->current]);
	const char* minLabel = NULL;
	const char* maxLabel = NULL;
	archive->FindString("_minlbl", &minLabel);
	archive->FindString("_maxlbl", &maxLabel);
	SetLimitLabels(minLabel, maxLabel);
	BMessage* modification = new BMessage;
	if (archive->FindMessage("_mod_msg", modification) == B_OK)
		fData->modification = modification;
	else
		delete modification;
}

BArchivable* BChannelControl::Instantiate(BMessage* archive)
{
	// The class leaves its drawing and input to the classes derived from
	// it: an archive of one is made by the derived class's own Instantiate.
	validate_instantiation(archive, "BChannelControl");
	return NULL;
}

status_t BChannelControl::Archive(BMessage* archive, bool deep) const
{
	status_t status = BControl::Archive(archive, deep);
	for (int32 i = 0; status == B_OK && i < CountChannels(); i++) {
		status = archive->AddInt32("_chan_val", fData->values[i]);
		if (status == B_OK)
			status = archive->AddInt32("_chan_min", fData->minimums[i]);
		if (status == B_OK)
			status = archive->AddInt32("_chan_max", fData->maximums[i]);
	}
	if (status == B_OK)
		status = archive->AddInt32("_chan_cur", fData->current);
	if (status == B_OK && fData->hasMinLabel)
		status = archive->AddString("_minlbl", fData->minLabel.c_str());
	if (status == B_OK && fData->hasMaxLabel)
		status = archive->AddString("_maxlbl", fData->maxLabel.c_str());
	if (status == B_OK && fData->modification != NULL)
		status = archive->AddMessage("_mod_msg", fData->modification);
	return status;
}

BChannelControl::~BChannelControl()
{
	delete fData->modification;
	delete fData;
}

void BChannelControl::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
	Invalidate();
}

void BChannelControl::SetFont(const BFont* font, uint32 mask)
{
	BControl::SetFont(font, mask);
}

void BChannelControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
}

void BChannelControl::DetachedFromWindow()
{
	BControl::DetachedFromWindow();
}

void BChannelControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BChannelControl::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

BHandler* BChannelControl::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                            int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BChannelControl::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BChannelControl::SetModificationMessage(BMessage* message)
{
	if (message == fData->modification)
		return;
	delete fData->modification;
	fData->modification = message;
}

BMessage* BChannelControl::ModificationMessage() const
{
	return fData->modification;
}

status_t BChannelControl::Invoke(BMessage* message)
{
	return InvokeChannel(message, 0, -1, NULL);
}

status_t BChannelControl::InvokeChannel(BMessage* message, int32 fromChannel, int32 channelCount,
                                        const bool* inMask)
{
	return InvokeNotifyChannel(message, B_CONTROL_INVOKED, fromChannel, channelCount, inMask);
}

status_t BChannelControl::InvokeNotifyChannel(BMessage* message, uint32 kind, int32 fromChannel,
                                              int32 channelCount, const bool* inMask)
{
	if (channelCount < 0)
		channelCount = CountChannels() - fromChannel;
	if (!_ValidRange(fromChannel, channelCount))
		return B_BAD_VALUE;
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	BMessage copy(*message);
	copy.AddInt32("be:current_channel", fData->current);
	for (int32 i = fromChannel; i < fromChannel + channelCount; i++) {
		copy.AddInt32("be:value", fData->values[i]);
		copy.AddBool("be:channel_changed", inMask == NULL || inMask[i - fromChannel]);
	}
	// BControl's Invoke adds "when" and "source"; the kind goes as BInvoker
	// would send it.
	if (kind != B_CONTROL_INVOKED)
		copy.AddInt32("be:notify", (int32)kind);
	return BControl::Invoke(&copy);
}

void BChannelControl::SetValue(int32 value)
{
	SetValueFor(fData->current, value);
}

status_t BChannelControl::SetCurrentChannel(int32 channel)
{
	if (channel < 0 || channel >= CountChannels())
		return B_BAD_INDEX;
	fData->current = channel;
	BControl::SetValue(fData->values[channel]);
	Invalidate();
	return B_OK;
}

int32 BChannelControl::CurrentChannel() const
{
	return fData->current;
}

int32 BChannelControl::CountChannels() const
{
	return (int32)fData->values.size();
}

status_t BChannelControl::SetChannelCount(int32 channelCount)
{
	if (channelCount < 1 || channelCount > MaxChannelCount() || channelCount > kChannelLimit)
		return B_BAD_VALUE;
	// New channels start with the limits and the value of the last one.
	int32 last = CountChannels() - 1;
	fData->values.resize(channelCount, fData->values[last]);
	fData->minimums.resize(channelCount, fData->minimums[last]);
	fData->maximums.resize(channelCount, fData->maximums[last]);
	if (fData->current >= channelCount)
		SetCurrentChannel(channelCount - 1);
	Invalidate();
	return B_OK;
}

int32 BChannelControl::ValueFor(int32 channel) const
{
	if (channel < 0 || channel >= CountChannels())
		return 0;
	return fData->values[channel];
}

int32 BChannelControl::GetValue(int32* outValues, int32 fromChannel, int32 channelCount) const
{
	if (outValues == NULL || !_ValidRange(fromChannel, channelCount))
		return 0;
	for (int32 i = 0; i < channelCount; i++)
		outValues[i] = fData->values[fromChannel + i];
	return channelCount;
}

status_t BChannelControl::SetValueFor(int32 channel, int32 value)
{
	return SetValue(channel, 1, &value);
}

status_t BChannelControl::SetValue(int32 fromChannel, int32 channelCount, const int32* inValues)
{
	if (inValues == NULL || !_ValidRange(fromChannel, channelCount))
		return B_BAD_VALUE;
	for (int32 i = 0; i < channelCount; i++) {
		int32 channel = fromChannel + i;
		int32 value = inValues[i];
		if (value < fData->minimums[channel])
			value = fData->minimums[channel];
		if (value > fData->maximums[channel])
			value = fData->maximums[channel];
		fData->values[channel] = value;
	}
	if (fData->current >= fromChannel && fData->current < fromChannel + channelCount)
		BControl::SetValue(fData->values[fData->current]);
	Invalidate();
	return B_OK;
}

status_t BChannelControl::SetAllValue(int32 values)
{
	std::vector<int32> all(CountChannels(), values);
	return SetValue(0, CountChannels(), all.data());
}

status_t BChannelControl::SetLimitsFor(int32 channel, int32 minimum, int32 maximum)
{
	return SetLimitsFor(channel, 1, &minimum, &maximum);
}

status_t BChannelControl::GetLimitsFor(int32 channel, int32* minimum, int32* maximum) const
{
	return GetLimitsFor(channel, 1, minimum, maximum);
}

status_t BChannelControl::SetLimitsFor(int32 fromChannel, int32 channelCount, const int32* minimum,
                                       const int32* maximum)
{
	if (minimum == NULL || maximum == NULL || !_ValidRange(fromChannel, channelCount))
		return B_BAD_VALUE;
	for (int32 i = 0; i < channelCount; i++) {
		if (minimum[i] > maximum[i])
			return B_BAD_VALUE;
	}
	for (int32 i = 0; i < channelCount; i++) {
		int32 channel = fromChannel + i;
		fData->minimums[channel] = minimum[i];
		fData->maximums[channel] = maximum[i];
		// A value outside its new limits moves inside them.
		int32 value = fData->values[channel];
		SetValueFor(channel, value);
	}
	Invalidate();
	return B_OK;
}

status_t BChannelControl::GetLimitsFor(int32 fromChannel, int32 channelCount, int32* minimum,
                                       int32* maximum) const
{
	if (minimum == NULL || maximum == NULL || !_ValidRange(fromChannel, channelCount))
		return B_BAD_VALUE;
	for (int32 i = 0; i < channelCount; i++) {
		minimum[i] = fData->minimums[fromChannel + i];
		maximum[i] = fData->maximums[fromChannel + i];
	}
	return B_OK;
}

status_t BChannelControl::SetLimits(int32 minimum, int32 maximum)
{
	std::vector<int32> minimums(CountChannels(), minimum), maximums(CountChannels(), maximum);
	return SetLimitsFor(0, CountChannels(), minimums.data(), maximums.data());
}

status_t BChannelControl::GetLimits(int32* minimum, int32* maximum) const
{
	return GetLimitsFor(0, minimum, maximum);
}

status_t BChannelControl::SetLimitLabels(const char* minLabel, const char* maxLabel)
{
	fData->hasMinLabel = minLabel != NULL;
	fData->hasMaxLabel = maxLabel != NULL;
	fData->minLabel = minLabel != NULL ? minLabel : "";
	fData->maxLabel = maxLabel != NULL ? maxLabel : "";
	Invalidate();
	return B_OK;
}

const char* BChannelControl::MinLimitLabel() const
{
	return fData->hasMinLabel ? fData->minLabel.c_str() : NULL;
}

const char* BChannelControl::MaxLimitLabel() const
{
	return fData->hasMaxLabel ? fData->maxLabel.c_str() : NULL;
}

const int32* BChannelControl::Values() const
{
	return fData->values.data();
}

bool BChannelControl::_ValidRange(int32 fromChannel, int32 channelCount) const
{
	return fromChannel >= 0 && channelCount >= 0 && fromChannel <= CountChannels() &&
	       channelCount <= CountChannels() - fromChannel;
}
