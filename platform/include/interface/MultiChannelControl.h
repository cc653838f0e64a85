#ifndef _MULTI_CHANNEL_CONTROL_H
#define _MULTI_CHANNEL_CONTROL_H

#include <ChannelControl.h>

// A channel control whose values are read and set as a set: the same
// channels and limits under the plural names.
class BMultiChannelControl : public BChannelControl {
public:
	BMultiChannelControl(BRect frame, const char* name, const char* label, BMessage* model,
	                     int32 channelCount = 1, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                     uint32 flags = B_WILL_DRAW);
	BMultiChannelControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BMultiChannelControl();

	virtual int32 GetValues(int32* outValues, int32 fromChannel, int32 channelCount) const;
	virtual status_t SetValues(int32 fromChannel, int32 channelCount, const int32* inValues);
	status_t SetAllValues(int32 values);

	virtual status_t SetLimits(int32 fromChannel, int32 channelCount, const int32* minimum,
	                           const int32* maximum);
	virtual status_t GetLimits(int32 fromChannel, int32 channelCount, int32* minimum,
	                           int32* maximum) const;
	status_t SetLimits(int32 minimum, int32 maximum);
	status_t GetLimits(int32* minimum, int32* maximum) const;

private:
	BMultiChannelControl(const BMultiChannelControl&);
	BMultiChannelControl& operator=(const BMultiChannelControl&);
};

#endif // _MULTI_CHANNEL_CONTROL_H
