#ifndef _BOX_H
#define _BOX_H

#include <InterfaceDefs.h>
#include <View.h>

// A border around a group of views, with a label string or a label view
// set into its top edge.
class BBox : public BView {
public:
	BBox(BRect bounds, const char* name = NULL, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	     uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
	     border_style border = B_FANCY_BORDER);
	virtual ~BBox();

	BBox(BMessage* data);
	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void SetBorder(border_style style);
	border_style Border() const;

	void SetLabel(const char* label);
	status_t SetLabel(BView* viewLabel);
	const char* Label() const;
	BView* LabelView() const;

	virtual void Draw(BRect updateRect);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void AllAttached();
	virtual void AllDetached();
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void WindowActivated(bool active);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void FrameMoved(BPoint newPosition);

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool state = true);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual status_t Perform(perform_code code, void* arg);

private:
	BBox(const BBox&);
	BBox& operator=(const BBox&);

	float _TopOfBorder();
	void _DrawFrame(BRect frame);

	char* fLabel;
	BView* fLabelView;
	border_style fStyle;
};

#endif // _BOX_H
