#include "TrayShelf.h"

#include <Dragger.h>
#include <View.h>

#include "interface/private/ShelfPrivate.h"

namespace {

const float kMargin = 3;
const float kGap = 3;

} // namespace

const float TrayShelf::kItemHeight = 16;

// The tray keeps its own order: a handle does not move an item.
TrayShelf::TrayShelf(BView* view) : BShelf(view, false) {}

void TrayShelf::Arrange()
{
	BView* tray = BShelf::Private(this).ContainerView();
	BPoint at(kMargin, kMargin);
	for (int32 i = 0; i < CountReplicants(); i++) {
		BView* view = NULL;
		ReplicantAt(i, &view);
		if (view == NULL || view->Parent() == NULL)
			continue;
		BPoint place = NextPlace(&at, view->Bounds().Width() + 1);
		BPoint delta = place - view->Frame().LeftTop();
		view->MoveTo(place);
		// A handle beside its view goes with it.
		for (int32 j = 0; tray != NULL && j < tray->CountChildren(); j++) {
			BDragger* dragger = dynamic_cast<BDragger*>(tray->ChildAt(j));
			if (dragger != NULL && dragger->Target() == view)
				dragger->MoveBy(delta.x, delta.y);
		}
	}
}

bool TrayShelf::CanAcceptReplicantView(BRect frame, BView* view, BMessage* archive) const
{
	(void)frame;
	(void)archive;
	// Every item is one row high; a wide one is cut to the tray's width.
	BView* tray = BShelf::Private(const_cast<TrayShelf*>(this)).ContainerView();
	float width = view->Bounds().Width();
	if (tray != NULL && width > tray->Bounds().Width() - 2 * kMargin)
		width = tray->Bounds().Width() - 2 * kMargin;
	view->ResizeTo(width, kItemHeight - 1);
	return true;
}

BPoint TrayShelf::AdjustReplicantBy(BRect frame, BMessage* archive) const
{
	(void)archive;
	return PlaceAfterLiveViews(frame.Width() + 1) - frame.LeftTop();
}

void TrayShelf::ReplicantDeleted(int32 index, const BMessage* archive, const BView* replicant)
{
	(void)index;
	(void)archive;
	(void)replicant;
	Arrange();
}

BPoint TrayShelf::NextPlace(BPoint* at, float width) const
{
	BView* tray = BShelf::Private(const_cast<TrayShelf*>(this)).ContainerView();
	float right = tray != NULL ? tray->Bounds().right - kMargin : at->x + width;
	if (at->x > kMargin && at->x + width - 1 > right) {
		at->x = kMargin;
		at->y += kItemHeight + kGap;
	}
	BPoint place = *at;
	at->x += width + kGap;
	return place;
}

BPoint TrayShelf::PlaceAfterLiveViews(float width) const
{
	BPoint at(kMargin, kMargin);
	for (int32 i = 0; i < CountReplicants(); i++) {
		BView* view = NULL;
		ReplicantAt(i, &view);
		if (view != NULL && view->Parent() != NULL)
			NextPlace(&at, view->Bounds().Width() + 1);
	}
	return NextPlace(&at, width);
}
