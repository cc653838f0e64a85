#ifndef _CHANNEL_CONTROL_H
#define _CHANNEL_CONTROL_H

#include <Control.h>

// A control with one value per channel (the left and right of a stereo
// volume, say), each with its own limits; one channel is the current one.
// Derived classes draw it and take its input.
class BChannelControl : public BControl {
public:
	BChannelControl(BRect frame, const char* name, const char* label, BMessage* model,
	                int32 channelCount = 1, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                uint32 flags = B_WILL_DRAW);
	BChannelControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BChannelControl();

	virtual void Draw(BRect updateRect) = 0;
	virtual void MouseDown(BPoint where) = 0;
	virtual void KeyDown(const char* bytes, int32 numBytes) = 0;

	virtual void FrameResized(float width, float height);
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height) = 0;

	virtual void MessageReceived(BMessage* message);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual status_t Invoke(BMessage* message = NULL);
	// Sends a copy of message (or the control's) with the current channel,
	// the values of the channels from fromChannel on, and which of them
	// changed (inMask, all when NULL).
	virtual status_t InvokeChannel(BMessage* message = NULL, int32 fromChannel = 0,
	                               int32 channelCount = -1, const bool* inMask = NULL);
	status_t InvokeNotifyChannel(BMessage* message = NULL, uint32 kind = B_CONTROL_INVOKED,
	                             int32 fromChannel = 0, int32 channelCount = -1,
	                             const bool* inMask = NULL);

	virtual void SetValue(int32 value);
	virtual status_t SetCurrentChannel(int32 channel);
	int32 CurrentChannel() const;

	virtual int32 CountChannels() const;
	virtual int32 MaxChannelCount() const = 0;
	virtual status_t SetChannelCount(int32 channelCount);

	int32 ValueFor(int32 channel) const;
	virtual int32 GetValue(int32* outValues, int32 fromChannel, int32 channelCount) const;
	status_t SetValueFor(int32 channel, int32 value);
	virtual status_t SetValue(int32 fromChannel, int32 channelCount, const int32* inValues);
	status_t SetAllValue(int32 values);

	status_t SetLimitsFor(int32 channel, int32 minimum, int32 maximum);
	status_t GetLimitsFor(int32 channel, int32* minimum, int32* maximum) const;
	virtual status_t SetLimitsFor(int32 fromChannel, int32 channelCount, const int32* minimum,
	                              const int32* maximum);
	virtual status_t GetLimitsFor(int32 fromChannel, int32 channelCount, int32* minimum,
	                              int32* maximum) const;
	status_t SetLimits(int32 minimum, int32 maximum);
	status_t GetLimits(int32* minimum, int32* maximum) const;

	virtual bool SupportsIndividualLimits() const = 0;
	virtual status_t SetLimitLabels(const char* minLabel, const char* maxLabel);
	const char* MinLimitLabel() const;
	const char* MaxLimitLabel() const;

protected:
	// The values, one per channel.
	const int32* Values() const;

private:
	BChannelControl(const BChannelControl&);
	BChannelControl& operator=(const BChannelControl&);

	bool _ValidRange(int32 fromChannel, int32 channelCount) const;

	struct Data;
	Data* fData;
};

#endif // _CHANNEL_CONTROL_H
