#ifndef _DRAGGER_H
#define _DRAGGER_H

#include <View.h>

class BBitmap;
class BMessage;
class BMessageRunner;
class BPopUpMenu;
class BShelf;

// The small handle by which the user drags a view (the dragger's target) out
// of its window, as a replicant, or moves it on a shelf. The target is the
// dragger's parent (the dragger sits in the target, usually in its
// bottom-right corner), its child (the dragger holds the target) or its
// sibling (both in one parent, the target added first). A drag of the handle
// carries the target's archive, with the dragger, and a picture of the
// target; a right click, or a press held still, opens the dragger's menu.
//
// Whether handles are drawn is one setting for all the user's applications,
// kept across restarts: ShowAllDraggers() and HideAllDraggers() change it and
// tell every running application.
class BDragger : public BView {
public:
	BDragger(BRect bounds, BView* target, uint32 resizingMode = B_FOLLOW_NONE,
	         uint32 flags = B_WILL_DRAW);
	BDragger(BMessage* data);
	virtual ~BDragger();

	static BArchivable* Instantiate(BMessage* data);
	virtual status_t Archive(BMessage* data, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage);
	virtual void MessageReceived(BMessage* message);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);

	static status_t ShowAllDraggers();
	static status_t HideAllDraggers();
	static bool AreDraggersDrawn();

	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property);
	virtual status_t GetSupportedSuites(BMessage* data);
	virtual status_t Perform(perform_code code, void* arg);

	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void MakeFocus(bool state = true);
	virtual void AllAttached();
	virtual void AllDetached();

	// The menu the handle opens in place of its own; the dragger owns it.
	status_t SetPopUp(BPopUpMenu* contextMenu);
	BPopUpMenu* PopUp() const;

	bool InShelf() const;
	BView* Target() const;

	// The picture a drag of the handle shows, or NULL for the layer's own
	// (a picture of the target); the caller's from then on.
	virtual BBitmap* DragBitmap(BPoint* offset, drawing_mode* mode);

	class Private;

protected:
	// True while the dragger is being shown or hidden because handles were
	// turned on or off for every application.
	bool IsVisibilityChanging() const;

private:
	friend class Private;

	BDragger(const BDragger&);
	BDragger& operator=(const BDragger&);

	enum relation { TARGET_UNKNOWN, TARGET_IS_CHILD, TARGET_IS_PARENT, TARGET_IS_SIBLING };

	void _FindRelation();
	void _ShowPopUp(BPoint where);
	void _StartDrag();
	void _SetVisible(bool shown);
	BView* _ReplicantView() const;

	BView* fTarget;
	relation fRelation;
	BShelf* fShelf;
	bool fTransition;
	bool fShown;
	bool fPressed;
	bool fDragging;
	bool fMoving;
	BPoint fPressWhere;
	BPoint fLastScreen;
	BMessageRunner* fHoldRunner;
	BPopUpMenu* fPopUp;
	uint32 _reserved[4];
};

#endif // _DRAGGER_H
