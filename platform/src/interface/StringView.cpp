#include <StringView.h>

#include <Message.h>
#include <Window.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

BStringView::BStringView(BRect bounds, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(bounds, name, resizingMode, flags | B_WILL_DRAW),
      fText(text != NULL ? strdup(text) : NULL), fAlign(B_ALIGN_LEFT)
{
}

BStringView::BStringView(BMessage* data) : BView(data), fText(NULL), fAlign(B_ALIGN_LEFT)
{
	const char* text = NULL;
	int32 align = B_ALIGN_LEFT;
	if (data != NULL) {
		data->FindString("_text", &text);
		data->FindInt32("_align", &align);
	}
	fText = text != NULL ? strdup(text) : NULL;
	if (align == B_ALIGN_LEFT || align == B_ALIGN_RIGHT || align == B_ALIGN_CENTER)
		fAlign = (alignment)align;
}

BStringView::~BStringView()
{
	free(fText);
}

BArchivable* BStringView::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BStringView"))
		return NULL;
	return new BStringView(data);
}

status_t BStringView::Archive(BMessage* data, bool deep) const
{
	status_t status = BView::Archive(data, deep);
	if (status == B_OK && fText != NULL)
		status = data->AddString("_text", fText);
	if (status == B_OK && fAlign != B_ALIGN_LEFT)
		status = data->AddInt32("_align", (int32)fAlign);
	return status;
}

void BStringView::SetText(const char* text)
{
	if ((text == NULL && fText == NULL) ||
	    (text != NULL && fText != NULL && strcmp(text, fText) == 0))
		return;
	free(fText);
	fText = text != NULL ? strdup(text) : NULL;
	if (Window() != NULL)
		Invalidate();
}

const char* BStringView::Text() const
{
	return fText;
}

void BStringView::SetAlignment(alignment flag)
{
	fAlign = flag;
	if (Window() != NULL)
		Invalidate();
}

alignment BStringView::Alignment() const
{
	return fAlign;
}

void BStringView::AttachedToWindow()
{
	// It sits on its parent's background.
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	BView::AttachedToWindow();
}

void BStringView::Draw(BRect)
{
	if (fText == NULL)
		return;
	font_height fh;
	GetFontHeight(&fh);
	BRect bounds = Bounds();
	float width = StringWidth(fText);
	float x = bounds.left;
	if (fAlign == B_ALIGN_RIGHT)
		x = bounds.right + 1 - width;
	else if (fAlign == B_ALIGN_CENTER)
		x = floorf(bounds.left + (bounds.Width() + 1 - width) / 2);
	float y = bounds.top + ceilf(fh.ascent);
	SetLowColor(ViewColor());
	DrawString(fText, BPoint(x, y));
}

void BStringView::GetPreferredSize(float* width, float* height)
{
	font_height fh;
	GetFontHeight(&fh);
	if (width != NULL)
		*width = fText != NULL ? ceilf(StringWidth(fText)) : 0;
	if (height != NULL)
		*height = ceilf(fh.ascent + fh.descent + fh.leading);
}

void BStringView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	// The frame's width and height are a pixel less than what it covers.
	ResizeTo(width > 0 ? width - 1 : 0, height > 0 ? height - 1 : 0);
}

void BStringView::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void BStringView::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}

void BStringView::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BStringView::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BStringView::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BStringView::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BStringView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	if (fAlign != B_ALIGN_LEFT)
		Invalidate();
}

BHandler* BStringView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                        int32 form, const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

void BStringView::MakeFocus(bool state)
{
	BView::MakeFocus(state);
}

void BStringView::AllAttached()
{
	BView::AllAttached();
}

void BStringView::AllDetached()
{
	BView::AllDetached();
}

status_t BStringView::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}

status_t BStringView::Perform(perform_code code, void* arg)
{
	return BView::Perform(code, arg);
}
