#include <TabView.h>

#include <Message.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const float kUsualTabWidth = 100;
// The room around a label in a tab sized to it.
const float kLabelPadding = 20;
// The raised border round the container.
const float kBorder = 3;

} // namespace

// #pragma mark - BTab

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredTab = BPrivate::register_archivable_class("BTab", BTab::Instantiate);
const bool sRegisteredTabView =
    BPrivate::register_archivable_class("BTabView", BTabView::Instantiate);

} // namespace

BTab::BTab(BView* tabView)
    : fEnabled(true), fSelected(false), fFocus(false), fView(tabView), fLabel(NULL)
{
	if (tabView != NULL && tabView->Name() != NULL)
		fLabel = strdup(tabView->Name());
}

BTab::BTab(BMessage* archive)
    : BArchivable(archive), fEnabled(true), fSelected(false), fFocus(false), fView(NULL),
      fLabel(NULL)
{
	if (archive == NULL)
		return;
	const char* label;
	if (archive->FindString("_label", &label) == B_OK)
		fLabel = strdup(label);
	bool flag;
	if (archive->FindBool("_disable", &flag) == B_OK && flag)
		fEnabled = false;
	if (archive->FindBool("_sel", &flag) == B_OK)
		fSelected = flag;
	BMessage viewArchive;
	if (archive->FindMessage("_view", &viewArchive) == B_OK) {
		BArchivable* object = instantiate_object(&viewArchive);
		fView = dynamic_cast<BView*>(object);
		if (fView == NULL)
			delete object;
	}
}

BArchivable* BTab::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTab"))
		return NULL;
	return new BTab(archive);
}

status_t BTab::Archive(BMessage* archive, bool deep) const
{
	status_t status = BArchivable::Archive(archive, deep);
	if (status == B_OK && fLabel != NULL)
		status = archive->AddString("_label", fLabel);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool("_disable", true);
	if (status == B_OK && fSelected)
		status = archive->AddBool("_sel", true);
	if (status == B_OK && deep && fView != NULL) {
		BMessage viewArchive;
		status = fView->Archive(&viewArchive, true);
		if (status == B_OK)
			status = archive->AddMessage("_view", &viewArchive);
	}
	return status;
}

BTab::~BTab()
{
	if (fView != NULL) {
		fView->RemoveSelf();
		delete fView;
	}
	free(fLabel);
}

status_t BTab::Perform(perform_code d, void* arg)
{
	return BArchivable::Perform(d, arg);
}

const char* BTab::Label() const
{
	return fLabel;
}

void BTab::SetLabel(const char* label)
{
	char* copy = label != NULL ? strdup(label) : NULL;
	free(fLabel);
	fLabel = copy;
	if (fView != NULL && fView->Window() != NULL && fView->Parent() != NULL &&
	    fView->Parent()->Parent() != NULL)
		fView->Parent()->Parent()->Invalidate();
}

bool BTab::IsSelected() const
{
	return fSelected;
}

void BTab::Select(BView* owner)
{
	fSelected = true;
	if (owner == NULL || fView == NULL)
		return;
	if (fView->Parent() != owner) {
		fView->RemoveSelf();
		owner->AddChild(fView);
	}
	fView->Show();
}

void BTab::Deselect()
{
	fSelected = false;
	if (fView != NULL)
		fView->RemoveSelf();
}

void BTab::SetEnabled(bool on)
{
	fEnabled = on;
}

bool BTab::IsEnabled() const
{
	return fEnabled;
}

void BTab::MakeFocus(bool inFocus)
{
	fFocus = inFocus;
}

bool BTab::IsFocus() const
{
	return fFocus;
}

void BTab::SetView(BView* view)
{
	if (view == fView)
		return;
	BView* parent = fView != NULL ? fView->Parent() : NULL;
	if (fView != NULL) {
		fView->RemoveSelf();
		delete fView;
	}
	fView = view;
	if (fView != NULL && parent != NULL && fSelected)
		parent->AddChild(fView);
}

BView* BTab::View() const
{
	return fView;
}

void BTab::DrawFocusMark(BView* owner, BRect tabFrame)
{
	if (fLabel == NULL)
		return;
	float width = ceilf(owner->StringWidth(fLabel));
	float x = floorf(tabFrame.left + (tabFrame.Width() + 1 - width) / 2);
	owner->SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
	owner->StrokeLine(BPoint(x, tabFrame.bottom - 3), BPoint(x + width - 1, tabFrame.bottom - 3));
}

void BTab::DrawLabel(BView* owner, BRect tabFrame)
{
	if (fLabel == NULL || fLabel[0] == '\0')
		return;
	font_height height;
	owner->GetFontHeight(&height);
	float width = ceilf(owner->StringWidth(fLabel));
	float x = floorf(tabFrame.left + (tabFrame.Width() + 1 - width) / 2);
	float text = ceilf(height.ascent + height.descent);
	float y =
	    floorf(tabFrame.top + (tabFrame.Height() + 1 - text) / 2) + floorf(height.ascent + 0.5f);
	rgb_color base = owner->ViewColor();
	rgb_color black = {0, 0, 0, 255};
	owner->SetLowColor(base);
	owner->SetHighColor(fEnabled ? black : tint_color(base, B_DISABLED_LABEL_TINT));
	owner->DrawString(fLabel, BPoint(x, y));
}

// A tab is raised like the box below it: lit on the left and the top, its
// upper corners cut, shaded on the right. The front tab opens into the box.
void BTab::DrawTab(BView* owner, BRect tabFrame, tab_position position, bool full)
{
	rgb_color base = owner->ViewColor();
	rgb_color white = {255, 255, 255, 255};
	rgb_color shade = tint_color(base, B_DARKEN_2_TINT);
	rgb_color dark = tint_color(base, B_DARKEN_4_TINT);
	BRect f = tabFrame;
	owner->SetHighColor(base);
	owner->FillRect(BRect(f.left + 1, f.top + 2, f.right - 1, f.bottom));
	owner->FillRect(BRect(f.left + 2, f.top + 1, f.right - 2, f.top + 1));
	owner->BeginLineArray(5);
	owner->AddLine(BPoint(f.left, f.bottom), BPoint(f.left, f.top + 2), white);
	owner->AddLine(BPoint(f.left + 1, f.top + 1), BPoint(f.left + 1, f.top + 1), white);
	owner->AddLine(BPoint(f.left + 2, f.top), BPoint(f.right - 2, f.top), white);
	owner->AddLine(BPoint(f.right - 1, f.top + 1), BPoint(f.right - 1, f.bottom), shade);
	owner->AddLine(BPoint(f.right, f.top + 2), BPoint(f.right, f.bottom), dark);
	owner->EndLineArray();
	if (position != B_TAB_FRONT) {
		// Behind the front one, a tab stands on the box's lit edge.
		owner->SetHighColor(white);
		owner->StrokeLine(BPoint(f.left, f.bottom), BPoint(f.right, f.bottom));
	}
	if (full)
		DrawLabel(owner, tabFrame);
}

// #pragma mark - BTabView

struct BTabView::Data {
	std::vector<BTab*> tabs;
	BView* container = NULL;
	int32 selection = -1;
	int32 focus = -1;
	button_width width = B_WIDTH_AS_USUAL;
	float tabHeight = 0;
};

BTabView::BTabView(BRect frame, const char* name, button_width width, uint32 resizingMode,
                   uint32 flags)
    : BView(frame, name, resizingMode, flags), fData(new Data)
{
	fData->width = width;
	font_height height;
	GetFontHeight(&height);
	fData->tabHeight = ceilf(height.ascent + height.descent) + 8;
	fData->container = new BView(BRect(0, 0, 1, 1), "view container", B_FOLLOW_ALL, B_WILL_DRAW);
	AddChild(fData->container);
	_LayOutContainer();
}

BTabView::BTabView(BMessage* archive) : BView(archive), fData(new Data)
{
	font_height height;
	GetFontHeight(&height);
	fData->tabHeight = ceilf(height.ascent + height.descent) + 8;
	fData->container = new BView(BRect(0, 0, 1, 1), "view container", B_FOLLOW_ALL, B_WILL_DRAW);
	AddChild(fData->container);
	if (archive != NULL) {
		int32 width;
		if (archive->FindInt32("_but_width", &width) == B_OK && width >= B_WIDTH_AS_USUAL &&
		    width <= B_WIDTH_FROM_LABEL)
			fData->width = (button_width)width;
		float tabHeight;
		if (archive->FindFloat("_tab_height", &tabHeight) == B_OK)
			SetTabHeight(tabHeight);
	}
	_LayOutContainer();
	if (archive == NULL)
		return;
	BMessage tabArchive;
	for (int32 i = 0; archive->FindMessage("_l_tabs", i, &tabArchive) == B_OK; i++) {
		BArchivable* object = instantiate_object(&tabArchive);
		BTab* tab = dynamic_cast<BTab*>(object);
		if (tab == NULL) {
			delete object;
			continue;
		}
		// Which tab is in front is the view's to say.
		if (tab->IsSelected())
			tab->Deselect();
		AddTab(NULL, tab);
	}
	int32 selection;
	if (archive->FindInt32("_sel", &selection) == B_OK)
		Select(selection);
}

BArchivable* BTabView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTabView"))
		return NULL;
	return new BTabView(archive);
}

status_t BTabView::Archive(BMessage* archive, bool deep) const
{
	// The container and the view in front are the tabs' to archive.
	status_t status = BView::Archive(archive, false);
	if (status == B_OK)
		status = archive->AddInt32("_but_width", (int32)fData->width);
	if (status == B_OK)
		status = archive->AddFloat("_tab_height", fData->tabHeight);
	for (size_t i = 0; status == B_OK && i < fData->tabs.size(); i++) {
		BMessage tabArchive;
		status = fData->tabs[i]->Archive(&tabArchive, deep);
		if (status == B_OK)
			status = archive->AddMessage("_l_tabs", &tabArchive);
	}
	if (status == B_OK && fData->selection >= 0)
		status = archive->AddInt32("_sel", fData->selection);
	return status;
}

BTabView::~BTabView()
{
	for (BTab* tab : fData->tabs)
		delete tab;
	delete fData;
}

// The container fills the box under the tabs, inside its border.
void BTabView::_LayOutContainer()
{
	BRect bounds = Bounds();
	BRect inside(bounds.left + kBorder, bounds.top + fData->tabHeight + kBorder,
	             bounds.right - kBorder, bounds.bottom - kBorder);
	if (!inside.IsValid())
		inside = BRect(bounds.left, bounds.top, bounds.left, bounds.top);
	BView* container = fData->container;
	container->MoveTo(inside.LeftTop());
	container->ResizeTo(inside.Width(), inside.Height());
	for (int32 i = 0; i < container->CountChildren(); i++) {
		BView* child = container->ChildAt(i);
		child->MoveTo(0, 0);
		child->ResizeTo(inside.Width(), inside.Height());
	}
}

void BTabView::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	if (IsFocus())
		Invalidate();
}

void BTabView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	fData->container->SetViewColor(ViewColor());
	if (fData->selection < 0 && !fData->tabs.empty())
		Select(0);
}

void BTabView::AllAttached()
{
	BView::AllAttached();
}

void BTabView::AllDetached()
{
	BView::AllDetached();
}

void BTabView::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BTabView::MessageReceived(BMessage* message)
{
	BView::MessageReceived(message);
}

void BTabView::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BTabView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	_LayOutContainer();
	Invalidate();
}

void BTabView::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 count = CountTabs();
	switch (bytes[0]) {
	case B_LEFT_ARROW:
		if (count > 0)
			SetFocusTab((fData->focus - 1 + count) % count, true);
		break;
	case B_RIGHT_ARROW:
		if (count > 0)
			SetFocusTab((fData->focus + 1) % count, true);
		break;
	case B_SPACE:
	case B_ENTER:
		if (fData->focus >= 0)
			Select(fData->focus);
		break;
	default:
		BView::KeyDown(bytes, numBytes);
		break;
	}
}

void BTabView::MouseDown(BPoint where)
{
	for (int32 i = 0; i < CountTabs(); i++) {
		if (TabFrame(i).Contains(where)) {
			Select(i);
			return;
		}
	}
	BView::MouseDown(where);
}

void BTabView::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BTabView::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BTabView::Pulse() {}

void BTabView::Select(int32 index)
{
	BTab* tab = TabAt(index);
	if (tab == NULL || !tab->IsEnabled() || index == fData->selection)
		return;
	BTab* current = TabAt(fData->selection);
	if (current != NULL)
		current->Deselect();
	fData->selection = index;
	tab->Select(fData->container);
	_LayOutContainer();
	SetFocusTab(index, true);
	Invalidate();
}

int32 BTabView::Selection() const
{
	return fData->selection;
}

void BTabView::MakeFocus(bool focusState)
{
	BView::MakeFocus(focusState);
	if (focusState && fData->focus < 0)
		fData->focus = fData->selection;
	Invalidate();
}

void BTabView::SetFocusTab(int32 tab, bool focusState)
{
	if (tab < 0 || tab >= CountTabs())
		return;
	if (focusState) {
		BTab* previous = TabAt(fData->focus);
		if (previous != NULL)
			previous->MakeFocus(false);
		fData->focus = tab;
		TabAt(tab)->MakeFocus(true);
	} else if (tab == fData->focus) {
		TabAt(tab)->MakeFocus(false);
		fData->focus = -1;
	}
	Invalidate();
}

int32 BTabView::FocusTab() const
{
	return fData->focus;
}

void BTabView::Draw(BRect)
{
	BRect selected = DrawTabs();
	DrawBox(selected);
	// The front tab goes over the box's top edge.
	BTab* front = TabAt(fData->selection);
	if (front != NULL) {
		front->DrawTab(this, selected, B_TAB_FRONT, true);
		if (IsFocus() && fData->focus == fData->selection)
			front->DrawFocusMark(this, selected);
	}
}

BRect BTabView::DrawTabs()
{
	BRect selected;
	for (int32 i = 0; i < CountTabs(); i++) {
		BRect frame = TabFrame(i);
		if (i == fData->selection) {
			selected = frame;
			continue;
		}
		fData->tabs[i]->DrawTab(this, frame, i == 0 ? B_TAB_FIRST : B_TAB_ANY, true);
		if (IsFocus() && i == fData->focus)
			fData->tabs[i]->DrawFocusMark(this, frame);
	}
	return selected;
}

void BTabView::DrawBox(BRect)
{
	BRect bounds = Bounds();
	BRect box(bounds.left, bounds.top + fData->tabHeight, bounds.right, bounds.bottom);
	rgb_color base = ViewColor();
	rgb_color white = {255, 255, 255, 255};
	BeginLineArray(6);
	AddLine(box.LeftBottom(), box.LeftTop(), white);
	AddLine(box.LeftTop(), box.RightTop(), white);
	AddLine(box.RightTop() + BPoint(0, 1), box.RightBottom(), tint_color(base, B_DARKEN_4_TINT));
	AddLine(box.RightBottom(), box.LeftBottom() + BPoint(1, 0), tint_color(base, B_DARKEN_4_TINT));
	BRect inner = box.InsetByCopy(1, 1);
	AddLine(inner.RightTop() + BPoint(0, 1), inner.RightBottom(),
	        tint_color(base, B_DARKEN_2_TINT));
	AddLine(inner.RightBottom(), inner.LeftBottom() + BPoint(1, 0),
	        tint_color(base, B_DARKEN_2_TINT));
	EndLineArray();
}

BRect BTabView::TabFrame(int32 tabIndex) const
{
	if (tabIndex < 0 || tabIndex >= CountTabs())
		return BRect();
	float widest = 0;
	if (fData->width == B_WIDTH_FROM_WIDEST) {
		for (BTab* tab : fData->tabs) {
			if (tab->Label() != NULL)
				widest = fmaxf(widest, ceilf(StringWidth(tab->Label())));
		}
	}
	float left = Bounds().left + 4;
	for (int32 i = 0; i <= tabIndex; i++) {
		float width = kUsualTabWidth;
		if (fData->width == B_WIDTH_FROM_WIDEST)
			width = widest + kLabelPadding;
		else if (fData->width == B_WIDTH_FROM_LABEL)
			width = (fData->tabs[i]->Label() != NULL ? ceilf(StringWidth(fData->tabs[i]->Label()))
			                                         : 0) +
			        kLabelPadding;
		if (i == tabIndex)
			return BRect(left, Bounds().top, left + width - 1, Bounds().top + fData->tabHeight);
		left += width;
	}
	return BRect();
}

void BTabView::SetFlags(uint32 flags)
{
	BView::SetFlags(flags);
}

void BTabView::SetResizingMode(uint32 mode)
{
	BView::SetResizingMode(mode);
}

void BTabView::GetPreferredSize(float* width, float* height)
{
	BRect last = TabFrame(CountTabs() - 1);
	float tabs = last.IsValid() ? last.right + 4 : 0;
	if (width != NULL)
		*width = fmaxf(tabs, 2 * kBorder + 20);
	if (height != NULL)
		*height = fData->tabHeight + 2 * kBorder + 20;
}

void BTabView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

BHandler* BTabView::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 form, const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BTabView::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}

void BTabView::AddTab(BView* tabContents, BTab* tab)
{
	if (tab == NULL)
		tab = new BTab(tabContents);
	else if (tabContents != NULL)
		tab->SetView(tabContents);
	fData->tabs.push_back(tab);
	// The first tab of a view on screen shows at once.
	if (fData->selection < 0 && Window() != NULL)
		Select(0);
	Invalidate();
}

BTab* BTabView::RemoveTab(int32 tabIndex)
{
	BTab* tab = TabAt(tabIndex);
	if (tab == NULL)
		return NULL;
	if (tabIndex == fData->selection) {
		tab->Deselect();
		fData->selection = -1;
	} else if (tabIndex < fData->selection) {
		fData->selection--;
	}
	if (fData->focus >= tabIndex && fData->focus > 0)
		fData->focus--;
	fData->tabs.erase(fData->tabs.begin() + tabIndex);
	if (fData->focus >= CountTabs())
		fData->focus = CountTabs() - 1;
	// Another tab comes to the front of one that was removed.
	if (fData->selection < 0 && CountTabs() > 0)
		Select(tabIndex < CountTabs() ? tabIndex : CountTabs() - 1);
	Invalidate();
	return tab;
}

BTab* BTabView::TabAt(int32 tabIndex) const
{
	if (tabIndex < 0 || tabIndex >= (int32)fData->tabs.size())
		return NULL;
	return fData->tabs[tabIndex];
}

void BTabView::SetTabWidth(button_width width)
{
	fData->width = width;
	Invalidate();
}

button_width BTabView::TabWidth() const
{
	return fData->width;
}

void BTabView::SetTabHeight(float height)
{
	if (!(height >= 4))
		return;
	fData->tabHeight = roundf(fminf(height, 1000));
	_LayOutContainer();
	Invalidate();
}

float BTabView::TabHeight() const
{
	return fData->tabHeight;
}

BView* BTabView::ContainerView() const
{
	return fData->container;
}

int32 BTabView::CountTabs() const
{
	return (int32)fData->tabs.size();
}

BView* BTabView::ViewForTab(int32 tabIndex) const
{
	BTab* tab = TabAt(tabIndex);
	return tab != NULL ? tab->View() : NULL;
}
