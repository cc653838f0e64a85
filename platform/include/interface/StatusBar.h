#ifndef _STATUS_BAR_H
#define _STATUS_BAR_H

#include <View.h>

// Shows how far some work has gone: a bar that fills from the left, with a
// label and a text above it on the left and a trailing text and label on
// the right.
class BStatusBar : public BView {
public:
	BStatusBar(BRect frame, const char* name, const char* label = NULL,
	           const char* trailingLabel = NULL);
	BStatusBar(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BStatusBar();

	virtual void AttachedToWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);

	virtual void SetBarColor(rgb_color color);
	virtual void SetBarHeight(float height);
	virtual void SetText(const char* string);
	virtual void SetTrailingText(const char* string);
	virtual void SetMaxValue(float max);

	virtual void Update(float delta, const char* mainText = NULL, const char* trailingText = NULL);
	virtual void Reset(const char* label = NULL, const char* trailingLabel = NULL);

	float CurrentValue() const;
	float MaxValue() const;
	rgb_color BarColor() const;
	float BarHeight() const;
	const char* Text() const;
	const char* TrailingText() const;
	const char* Label() const;
	const char* TrailingLabel() const;

	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void WindowActivated(bool active);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool focused = true);
	virtual void AllAttached();
	virtual void AllDetached();
	virtual status_t GetSupportedSuites(BMessage* data);

private:
	BStatusBar(const BStatusBar&);
	BStatusBar& operator=(const BStatusBar&);

	float _TextHeight() const;
	BRect _BarFrame() const;

	struct Data;
	Data* fData;
};

#endif // _STATUS_BAR_H
