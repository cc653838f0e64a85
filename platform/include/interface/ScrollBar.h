#ifndef _SCROLL_BAR_H
#define _SCROLL_BAR_H

#include <InterfaceDefs.h>
#include <View.h>

#ifndef B_V_SCROLL_BAR_WIDTH
#define B_V_SCROLL_BAR_WIDTH 14.0f
#endif
#ifndef B_H_SCROLL_BAR_HEIGHT
#define B_H_SCROLL_BAR_HEIGHT 14.0f
#endif

// A bar that scrolls its target view between a minimum and a maximum.
class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	           orientation direction);
	BScrollBar(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BScrollBar();

	virtual void AttachedToWindow();
	void SetValue(float value);
	float Value() const;
	void SetProportion(float proportion);
	float Proportion() const;
	virtual void ValueChanged(float newValue);

	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	void SetTarget(const char* targetName);
	BView* Target() const;
	orientation Orientation() const;

	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float newWidth, float newHeight);

private:
	BScrollBar(const BScrollBar&);
	BScrollBar& operator=(const BScrollBar&);

	BRect _TroughFrame() const;
	BRect _KnobFrame() const;
	void _DrawArrow(BRect frame, bool decrement, bool pressed);
	// Called by the target when it scrolls by itself, so the bar follows
	// without scrolling the target again.
	void _TargetScrolled(float value);
	static void _FollowTarget(BScrollBar* bar, float value);
	void _SetValue(float value, bool scrollTarget);

	float fMin;
	float fMax;
	float fValue;
	float fProportion;
	float fSmallStep;
	float fLargeStep;
	BView* fTarget;
	char* fTargetName;
	orientation fOrientation;
	// Mouse tracking: 0 none, 1 decrement arrow, 2 increment arrow,
	// 3 knob, 4 page up/left, 5 page down/right.
	int32 fTracking;
	float fGrabOffset;
	bool fSettingValue;
};

#endif // _SCROLL_BAR_H
