#ifndef _COLOR_CONTROL_H
#define _COLOR_CONTROL_H

#include <Control.h>

enum color_control_layout {
	B_CELLS_4x64 = 4,
	B_CELLS_8x32 = 8,
	B_CELLS_16x16 = 16,
	B_CELLS_32x8 = 32,
	B_CELLS_64x4 = 64
};

// Picks a colour: on an 8-bit screen from a grid of the 256 system colours,
// on a deeper one from ramps of grey, red, green and blue. The value is the
// colour as (red << 24) | (green << 16) | (blue << 8).
class BColorControl : public BControl {
public:
	BColorControl(BPoint start, color_control_layout layout, float cellSize, const char* name,
	              BMessage* message = NULL, bool useOffscreen = false);
	BColorControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BColorControl();

	virtual void SetValue(int32 colorValue);
	void SetValue(rgb_color color);
	rgb_color ValueAsColor();

	virtual void SetEnabled(bool state);
	virtual void AttachedToWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetCellSize(float size);
	float CellSize() const;
	virtual void SetLayout(color_control_layout layout);
	color_control_layout Layout() const;

	virtual void WindowActivated(bool active);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void DetachedFromWindow();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual status_t Invoke(BMessage* message = NULL);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual void MakeFocus(bool focused = true);
	virtual void AllAttached();
	virtual void AllDetached();

private:
	BColorControl(const BColorControl&);
	BColorControl& operator=(const BColorControl&);

	int32 _Columns() const;
	int32 _Rows() const;
	BRect _Inner() const;
	bool _TakeValueAt(BPoint where);
	void _DrawRamps(BRect inner);
	void _DrawCells(BRect inner);

	color_control_layout fLayout;
	float fCellSize;
	bool fEightBit;
	// The ramp a press began in (grey, red, green, blue), or -1.
	int32 fRamp;
	int32 fValueAtPress;
};

#endif // _COLOR_CONTROL_H
