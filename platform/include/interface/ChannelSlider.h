#ifndef _CHANNEL_SLIDER_H
#define _CHANNEL_SLIDER_H

#include <ChannelControl.h>

class BBitmap;

// A slider per channel, side by side: the grooves of a mixer's faders.
class BChannelSlider : public BChannelControl {
public:
	// Vertical when the frame is taller than wide, horizontal otherwise.
	BChannelSlider(BRect area, const char* name, const char* label, BMessage* model,
	               int32 channels = 1, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	               uint32 flags = B_WILL_DRAW);
	BChannelSlider(BRect area, const char* name, const char* label, BMessage* model,
	               orientation posture, int32 channels = 1,
	               uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
	BChannelSlider(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BChannelSlider();

	virtual orientation Orientation() const;
	void SetOrientation(orientation posture);

	virtual int32 MaxChannelCount() const;
	virtual bool SupportsIndividualLimits() const;

	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void WindowActivated(bool active);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void FrameResized(float width, float height);
	virtual void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	virtual void MakeFocus(bool focusState = true);
	virtual void SetEnabled(bool on);
	virtual void GetPreferredSize(float* width, float* height);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void DrawChannel(BView* into, int32 channel, BRect area, bool pressed);
	virtual void DrawGroove(BView* into, int32 channel, BPoint leftTop, BPoint rightBottom);
	virtual void DrawThumb(BView* into, int32 channel, BPoint where, bool pressed);
	virtual const BBitmap* ThumbFor(int32 channel, bool pressed);
	virtual bool ThumbFrameFor(int32 channel, BRect* outFrame);
	virtual float ThumbDeltaFor(int32 channel);
	virtual float ThumbRangeFor(int32 channel);

private:
	BChannelSlider(const BChannelSlider&);
	BChannelSlider& operator=(const BChannelSlider&);

	BRect _ChannelArea(int32 channel) const;
	BRect _Track(int32 channel) const;
	int32 _ValueAt(int32 channel, BPoint where) const;
	float _TextHeight() const;

	orientation fOrientation;
	int32 fTracked;
	int32 fValueAtPress;
};

#endif // _CHANNEL_SLIDER_H
