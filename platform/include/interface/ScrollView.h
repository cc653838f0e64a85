#ifndef _SCROLL_VIEW_H
#define _SCROLL_VIEW_H

#include <InterfaceDefs.h>
#include <ScrollBar.h>
#include <View.h>

// A frame around a target view with optional scroll bars that control it.
class BScrollView : public BView {
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	            uint32 flags = 0, bool horizontal = false, bool vertical = false,
	            border_style border = B_FANCY_BORDER);
	BScrollView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;
	virtual ~BScrollView();

	virtual void Draw(BRect updateRect);
	virtual void AttachedToWindow();
	virtual void FrameResized(float newWidth, float newHeight);

	BScrollBar* ScrollBar(orientation direction) const;

	virtual void SetBorder(border_style border);
	border_style Border() const;

	virtual bool SetBorderHighlighted(bool highlighted);
	bool IsBorderHighlighted() const;

	void SetTarget(BView* target);
	BView* Target() const;

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);

private:
	BScrollView(const BScrollView&);
	BScrollView& operator=(const BScrollView&);

	static BRect _ComputeFrame(BRect targetFrame, bool horizontal, bool vertical,
	                           border_style border);
	static float _BorderSize(border_style border);

	BView* fTarget;
	BScrollBar* fHorizontalBar;
	BScrollBar* fVerticalBar;
	border_style fBorder;
	bool fHighlighted;
};

#endif // _SCROLL_VIEW_H
