#include <ScrollView.h>

#include <Window.h>

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
                         bool horizontal, bool vertical, border_style border)
    : BView(_ComputeFrame(target != NULL ? target->Frame() : BRect(0, 0, 16, 16), horizontal,
                          vertical, border),
            name, resizingMode, flags | B_FRAME_EVENTS | B_WILL_DRAW),
      fTarget(target), fHorizontalBar(NULL), fVerticalBar(NULL), fBorder(border),
      fHighlighted(false)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());

	float inset = _BorderSize(border);
	BRect targetFrame(inset, inset, inset, inset);
	if (fTarget != NULL) {
		// The target keeps its place in the parent: it moves into the frame
		// by exactly as much as the frame grew on the left and the top.
		BRect frame = fTarget->Frame();
		if (fTarget->Parent() != NULL)
			fTarget->RemoveSelf();
		fTarget->MoveTo(inset, inset);
		targetFrame = BRect(inset, inset, inset + frame.Width(), inset + frame.Height());
		AddChild(fTarget);
	}

	if (vertical) {
		BRect bar(targetFrame.right + 1, targetFrame.top - 1,
		          targetFrame.right + 1 + B_V_SCROLL_BAR_WIDTH, targetFrame.bottom + 1);
		fVerticalBar = new BScrollBar(bar, "_VSB_", fTarget, 0, 1000, B_VERTICAL);
		AddChild(fVerticalBar);
	}
	if (horizontal) {
		BRect bar(targetFrame.left - 1, targetFrame.bottom + 1, targetFrame.right + 1,
		          targetFrame.bottom + 1 + B_H_SCROLL_BAR_HEIGHT);
		fHorizontalBar = new BScrollBar(bar, "_HSB_", fTarget, 0, 1000, B_HORIZONTAL);
		AddChild(fHorizontalBar);
	}

	if (fTarget != NULL)
		fTarget->TargetedByScrollView(this);
}

BScrollView::BScrollView(BMessage* archive)
    : BView(archive), fTarget(NULL), fHorizontalBar(NULL), fVerticalBar(NULL),
      fBorder(B_FANCY_BORDER), fHighlighted(false)
{
	int32 border;
	if (archive != NULL && archive->FindInt32("_style", &border) == B_OK &&
	    (border == B_PLAIN_BORDER || border == B_FANCY_BORDER || border == B_NO_BORDER))
		fBorder = (border_style)border;
	// The children came back with the view (a deep archive): the bars by
	// their names, the target as the one other child.
	for (int32 i = 0; i < CountChildren(); i++) {
		BView* child = ChildAt(i);
		BScrollBar* bar = dynamic_cast<BScrollBar*>(child);
		if (bar != NULL && bar->Orientation() == B_VERTICAL && fVerticalBar == NULL)
			fVerticalBar = bar;
		else if (bar != NULL && bar->Orientation() == B_HORIZONTAL && fHorizontalBar == NULL)
			fHorizontalBar = bar;
		else if (fTarget == NULL)
			fTarget = child;
	}
	if (fVerticalBar != NULL)
		fVerticalBar->SetTarget(fTarget);
	if (fHorizontalBar != NULL)
		fHorizontalBar->SetTarget(fTarget);
}

BArchivable* BScrollView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BScrollView"))
		return NULL;
	return new BScrollView(archive);
}

status_t BScrollView::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("_style", (int32)fBorder);
	return status;
}

BScrollView::~BScrollView()
{
	// Unlink the bars while both they and the target are alive; the base
	// deletes the children afterwards, in any order.
	if (fVerticalBar != NULL)
		fVerticalBar->SetTarget(static_cast<BView*>(NULL));
	if (fHorizontalBar != NULL)
		fHorizontalBar->SetTarget(static_cast<BView*>(NULL));
}

void BScrollView::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color frame = tint_color(base, B_DARKEN_4_TINT);
	rgb_color white = {255, 255, 255, 255};

	if (fHorizontalBar != NULL && fVerticalBar != NULL) {
		// The corner between the two bars.
		BRect corner(fVerticalBar->Frame().left, fHorizontalBar->Frame().top,
		             fVerticalBar->Frame().right, fHorizontalBar->Frame().bottom);
		SetHighColor(base);
		FillRect(corner);
		SetHighColor(frame);
		StrokeRect(corner);
	}

	switch (fBorder) {
	case B_FANCY_BORDER: {
		// An engraved outer line, then the dark frame around the target
		// and its bars, in the navigation colour while the target has the
		// focus.
		SetHighColor(tint_color(base, B_DARKEN_2_TINT));
		StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
		StrokeLine(bounds.LeftTop(), bounds.RightTop());
		SetHighColor(white);
		StrokeLine(bounds.RightTop() + BPoint(0, 1), bounds.RightBottom());
		StrokeLine(bounds.RightBottom(), bounds.LeftBottom() + BPoint(1, 0));
		SetHighColor(fHighlighted ? ui_color(B_KEYBOARD_NAVIGATION_COLOR) : frame);
		StrokeRect(bounds.InsetByCopy(1, 1));
		break;
	}
	case B_PLAIN_BORDER:
		SetHighColor(frame);
		StrokeRect(bounds);
		break;
	case B_NO_BORDER:
		break;
	}
}

void BScrollView::AttachedToWindow()
{
	BView::AttachedToWindow();
}

void BScrollView::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	Invalidate();
}

BScrollBar* BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVerticalBar : fHorizontalBar;
}

void BScrollView::SetBorder(border_style border)
{
	if (border == fBorder)
		return;
	// The frame grows or shrinks around its contents, which stay where they
	// are on screen.
	float delta = _BorderSize(border) - _BorderSize(fBorder);
	fBorder = border;
	MoveBy(-delta, -delta);
	ResizeBy(2 * delta, 2 * delta);
	for (int32 i = 0; i < CountChildren(); i++)
		ChildAt(i)->MoveBy(delta, delta);
	Invalidate();
}

border_style BScrollView::Border() const
{
	return fBorder;
}

bool BScrollView::SetBorderHighlighted(bool highlighted)
{
	if (fBorder != B_FANCY_BORDER)
		return false;
	if (highlighted == fHighlighted)
		return true;
	fHighlighted = highlighted;
	BRect bounds = Bounds();
	Invalidate(BRect(bounds.left, bounds.top, bounds.right, bounds.top + 1));
	Invalidate(BRect(bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom));
	Invalidate(BRect(bounds.left, bounds.top, bounds.left + 1, bounds.bottom));
	Invalidate(BRect(bounds.right - 1, bounds.top, bounds.right, bounds.bottom));
	return true;
}

bool BScrollView::IsBorderHighlighted() const
{
	return fHighlighted;
}

void BScrollView::SetTarget(BView* target)
{
	if (target == fTarget)
		return;
	fTarget = target;
	if (fVerticalBar != NULL)
		fVerticalBar->SetTarget(target);
	if (fHorizontalBar != NULL)
		fHorizontalBar->SetTarget(target);
	if (fTarget != NULL)
		fTarget->TargetedByScrollView(this);
}

BView* BScrollView::Target() const
{
	return fTarget;
}

void BScrollView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BScrollView::GetPreferredSize(float* width, float* height)
{
	float targetWidth = 16, targetHeight = 16;
	if (fTarget != NULL)
		fTarget->GetPreferredSize(&targetWidth, &targetHeight);
	BRect frame = _ComputeFrame(BRect(0, 0, targetWidth, targetHeight), fHorizontalBar != NULL,
	                            fVerticalBar != NULL, fBorder);
	if (width != NULL)
		*width = frame.Width();
	if (height != NULL)
		*height = frame.Height();
}

BRect BScrollView::_ComputeFrame(BRect frame, bool horizontal, bool vertical, border_style border)
{
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	float inset = _BorderSize(border);
	frame.InsetBy(-inset, -inset);
	return frame;
}

float BScrollView::_BorderSize(border_style border)
{
	switch (border) {
	case B_FANCY_BORDER:
		return 2;
	case B_PLAIN_BORDER:
		return 1;
	default:
		return 0;
	}
}
