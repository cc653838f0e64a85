#ifndef _SLIDER_H
#define _SLIDER_H

#include <Control.h>

enum hash_mark_location {
	B_HASH_MARKS_NONE = 0,
	B_HASH_MARKS_TOP = 1,
	B_HASH_MARKS_LEFT = 1,
	B_HASH_MARKS_BOTTOM = 2,
	B_HASH_MARKS_RIGHT = 2,
	B_HASH_MARKS_BOTH = 3
};

enum thumb_style { B_BLOCK_THUMB, B_TRIANGLE_THUMB };

// A control whose value the user picks from a range by dragging a thumb
// along a bar, or with the arrow keys.
class BSlider : public BControl {
public:
	BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
	        int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
	BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
	        int32 maxValue, orientation posture, thumb_style thumbType = B_TRIANGLE_THUMB,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
	BSlider(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BSlider();

	virtual void WindowActivated(bool active);
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void AllDetached();
	virtual void DetachedFromWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float width, float height);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void Pulse();

	virtual void SetLabel(const char* label);
	virtual void SetLimitLabels(const char* minLabel, const char* maxLabel);
	const char* MinLimitLabel() const;
	const char* MaxLimitLabel() const;
	virtual void SetValue(int32 value);
	virtual int32 ValueForPoint(BPoint point) const;
	virtual void SetPosition(float position);
	float Position() const;
	virtual void SetEnabled(bool on);
	void GetLimits(int32* minimum, int32* maximum);

	virtual void Draw(BRect updateRect);
	virtual void DrawSlider();
	virtual void DrawBar();
	virtual void DrawHashMarks();
	virtual void DrawThumb();
	virtual void DrawFocusMark();
	virtual void DrawText();
	virtual char* UpdateText() const;

	virtual BRect BarFrame() const;
	virtual BRect HashMarksFrame() const;
	virtual BRect ThumbFrame() const;

	virtual void SetFlags(uint32 flags);
	virtual void SetResizingMode(uint32 mode);

	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

	virtual status_t Invoke(BMessage* message = NULL);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);

	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	virtual void SetSnoozeAmount(int32 microseconds);
	int32 SnoozeAmount() const;

	virtual void SetKeyIncrementValue(int32 value);
	int32 KeyIncrementValue() const;

	virtual void SetHashMarkCount(int32 count);
	int32 HashMarkCount() const;

	virtual void SetHashMarks(hash_mark_location where);
	hash_mark_location HashMarks() const;

	virtual void SetStyle(thumb_style style);
	thumb_style Style() const;

	virtual void SetBarColor(rgb_color color);
	rgb_color BarColor() const;
	virtual void UseFillColor(bool useFill, const rgb_color* color = NULL);
	bool FillColor(rgb_color* color) const;

	BView* OffscreenView() const;

	orientation Orientation() const;
	virtual void SetOrientation(orientation posture);

	float BarThickness() const;
	virtual void SetBarThickness(float thickness);

	virtual void SetFont(const BFont* font, uint32 properties = B_FONT_ALL);

private:
	BSlider(const BSlider&);
	BSlider& operator=(const BSlider&);

	float _TextHeight() const;
	float _LabelArea() const;
	float _ThumbHalf() const;
	void _SetValueFromPoint(BPoint where, bool notify);

	struct Data;
	Data* fData;
};

#endif // _SLIDER_H
