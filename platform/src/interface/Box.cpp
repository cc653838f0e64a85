#include <Box.h>

#include <Message.h>
#include <Window.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Room between the box's left edge and its label.
const float kLabelLeft = 10;

} // namespace

BBox::BBox(BRect bounds, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(bounds, name, resizingMode, flags | B_WILL_DRAW | B_FRAME_EVENTS), fLabel(NULL),
      fLabelView(NULL), fStyle(border)
{
	SetFont(be_bold_font);
}

BBox::BBox(BMessage* data) : BView(data), fLabel(NULL), fLabelView(NULL), fStyle(B_FANCY_BORDER)
{
	if (data == NULL)
		return;
	const char* label;
	if (data->FindString("_label", &label) == B_OK)
		fLabel = strdup(label);
	int32 style;
	if (data->FindInt32("_style", &style) == B_OK && style >= B_PLAIN_BORDER &&
	    style <= B_NO_BORDER)
		fStyle = (border_style)style;
	SetFont(be_bold_font);
	// A label view comes back as the box's first child.
	bool hasLabelView;
	BMessage viewArchive;
	if (data->FindBool("_lblview", &hasLabelView) == B_OK && hasLabelView &&
	    data->FindMessage("_views", 0, &viewArchive) == B_OK) {
		BView* view = dynamic_cast<BView*>(instantiate_object(&viewArchive));
		if (view != NULL)
			SetLabel(view);
	}
}

BBox::~BBox()
{
	free(fLabel);
}

BArchivable* BBox::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BBox"))
		return NULL;
	return new BBox(data);
}

status_t BBox::Archive(BMessage* data, bool deep) const
{
	status_t status = BView::Archive(data, deep);
	if (status != B_OK)
		return status;
	if (fLabel != NULL)
		data->AddString("_label", fLabel);
	if (fStyle != B_FANCY_BORDER)
		data->AddInt32("_style", (int32)fStyle);
	if (fLabelView != NULL && deep)
		data->AddBool("_lblview", true);
	return B_OK;
}

void BBox::SetBorder(border_style style)
{
	fStyle = style;
	if (Window() != NULL)
		Invalidate();
}

border_style BBox::Border() const
{
	return fStyle;
}

void BBox::SetLabel(const char* label)
{
	if (fLabelView != NULL) {
		BView* old = fLabelView;
		fLabelView = NULL;
		RemoveChild(old);
		delete old;
	}
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	if (Window() != NULL)
		Invalidate();
}

status_t BBox::SetLabel(BView* viewLabel)
{
	SetLabel((const char*)NULL);
	if (viewLabel == NULL)
		return B_OK;
	if (viewLabel->Parent() != NULL || viewLabel->Window() != NULL)
		return B_BAD_VALUE;
	fLabelView = viewLabel;
	// The label view stands in the top edge, where a label string would.
	viewLabel->MoveTo(kLabelLeft, 0);
	AddChild(viewLabel, ChildAt(0));
	return B_OK;
}

const char* BBox::Label() const
{
	return fLabel;
}

BView* BBox::LabelView() const
{
	return fLabelView;
}

float BBox::_TopOfBorder()
{
	if (fLabelView != NULL)
		return floorf(fLabelView->Bounds().Height() / 2);
	if (fLabel == NULL)
		return 0;
	font_height fh;
	GetFontHeight(&fh);
	return floorf(ceilf(fh.ascent + fh.descent) / 2);
}

void BBox::_DrawFrame(BRect frame)
{
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};
	rgb_color dark = tint_color(base, B_DARKEN_2_TINT);
	switch (fStyle) {
	case B_FANCY_BORDER:
		// A groove: a dark line inside a light one.
		SetHighColor(dark);
		StrokeRect(BRect(frame.left, frame.top, frame.right - 1, frame.bottom - 1));
		SetHighColor(white);
		StrokeLine(BPoint(frame.left + 1, frame.top + 1), BPoint(frame.right - 2, frame.top + 1));
		StrokeLine(BPoint(frame.left + 1, frame.top + 1), BPoint(frame.left + 1, frame.bottom - 2));
		StrokeLine(BPoint(frame.right, frame.top), BPoint(frame.right, frame.bottom));
		StrokeLine(BPoint(frame.left, frame.bottom), BPoint(frame.right, frame.bottom));
		break;
	case B_PLAIN_BORDER:
		// Raised by one pixel, lit from the top left.
		SetHighColor(white);
		StrokeLine(frame.LeftBottom(), frame.LeftTop());
		StrokeLine(frame.LeftTop(), frame.RightTop());
		SetHighColor(dark);
		StrokeLine(frame.RightTop() + BPoint(0, 1), frame.RightBottom());
		StrokeLine(frame.RightBottom(), frame.LeftBottom() + BPoint(1, 0));
		break;
	case B_NO_BORDER:
		break;
	}
}

void BBox::Draw(BRect)
{
	BRect bounds = Bounds();
	BRect frame(bounds.left, bounds.top + _TopOfBorder(), bounds.right, bounds.bottom);
	_DrawFrame(frame);
	if (fLabel == NULL || fLabelView != NULL)
		return;
	font_height fh;
	GetFontHeight(&fh);
	float width = ceilf(StringWidth(fLabel));
	// The border stops for the label, with a pixel of room either side.
	SetHighColor(ViewColor());
	FillRect(BRect(kLabelLeft - 1, bounds.top, kLabelLeft + width,
	               bounds.top + ceilf(fh.ascent + fh.descent)));
	SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
	SetLowColor(ViewColor());
	DrawString(fLabel, BPoint(kLabelLeft, bounds.top + ceilf(fh.ascent)));
}

void BBox::AttachedToWindow()
{
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	BView::AttachedToWindow();
}

void BBox::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BBox::AllAttached()
{
	BView::AllAttached();
}

void BBox::AllDetached()
{
	BView::AllDetached();
}

void BBox::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	// The border follows the edges: redraw where they were and are.
	Invalidate();
}

void BBox::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void BBox::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}

void BBox::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BBox::WindowActivated(bool active)
{
	BView::WindowActivated(active);
}

void BBox::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BBox::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

BHandler* BBox::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                 const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

void BBox::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BBox::GetPreferredSize(float* width, float* height)
{
	// Room for the label and the border around nothing.
	float w = 0, h = 0;
	if (fLabelView != NULL) {
		w = kLabelLeft + fLabelView->Bounds().Width() + 1 + kLabelLeft;
		h = fLabelView->Bounds().Height() + 1 + 2;
	} else if (fLabel != NULL) {
		font_height fh;
		GetFontHeight(&fh);
		w = kLabelLeft + ceilf(StringWidth(fLabel)) + kLabelLeft;
		h = ceilf(fh.ascent + fh.descent) + 2;
	} else {
		w = 3;
		h = 3;
	}
	if (width != NULL)
		*width = w;
	if (height != NULL)
		*height = h;
}

void BBox::MakeFocus(bool state)
{
	BView::MakeFocus(state);
}

status_t BBox::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}

status_t BBox::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}
