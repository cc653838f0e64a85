#include <ListItem.h>

#include <Font.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <View.h>

#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredStringItem =
    BPrivate::register_archivable_class("BStringItem", BStringItem::Instantiate);

} // namespace

BListItem::BListItem(uint32 outlineLevel, bool expanded)
    : fWidth(0), fHeight(0), fLevel(outlineLevel), fSelected(false), fEnabled(true),
      fExpanded(expanded), fUpdated(false)
{
}

BListItem::BListItem(BMessage* data)
    : BArchivable(data), fWidth(0), fHeight(0), fLevel(0), fSelected(false), fEnabled(true),
      fExpanded(true), fUpdated(false)
{
	if (data == NULL)
		return;
	// Archive() writes the field only for an expanded item.
	fExpanded = false;
	bool flag;
	if (data->FindBool("_sel", &flag) == B_OK)
		fSelected = flag;
	if (data->FindBool("_disable", &flag) == B_OK)
		fEnabled = !flag;
	if (data->FindBool("_li_expanded", &flag) == B_OK)
		fExpanded = flag;
	int32 level;
	if (data->FindInt32("_lioutline", &level) == B_OK && level >= 0)
		fLevel = static_cast<uint32>(level);
}

BListItem::~BListItem() {}

status_t BListItem::Archive(BMessage* data, bool deep) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = BArchivable::Archive(data, deep);
	if (status == B_OK && fSelected)
		status = data->AddBool("_sel", true);
	if (status == B_OK && !fEnabled)
		status = data->AddBool("_disable", true);
	if (status == B_OK && fExpanded)
		status = data->AddBool("_li_expanded", true);
	if (status == B_OK && fLevel != 0)
		status = data->AddInt32("_lioutline", static_cast<int32>(fLevel));
	return status;
}

status_t BListItem::Perform(perform_code code, void* arg)
{
	return BArchivable::Perform(code, arg);
}

float BListItem::Height() const
{
	return fHeight;
}

float BListItem::Width() const
{
	return fWidth;
}

bool BListItem::IsSelected() const
{
	return fSelected;
}

void BListItem::Select()
{
	fSelected = true;
}

void BListItem::Deselect()
{
	fSelected = false;
}

void BListItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
}

bool BListItem::IsEnabled() const
{
	return fEnabled;
}

void BListItem::SetHeight(float height)
{
	fHeight = height;
}

void BListItem::SetWidth(float width)
{
	fWidth = width;
}

void BListItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	if (owner != NULL)
		SetWidth(owner->Bounds().Width());
	SetHeight(ceil(static_cast<double>(height.ascent) + height.descent + height.leading));
}

bool BListItem::IsExpanded() const
{
	return fExpanded;
}

void BListItem::SetExpanded(bool expanded)
{
	fExpanded = expanded;
}

uint32 BListItem::OutlineLevel() const
{
	return fLevel;
}

// #pragma mark - BStringItem

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
    : BListItem(outlineLevel, expanded), fText(NULL), fBaselineOffset(0)
{
	SetText(text);
}

BStringItem::BStringItem(BMessage* data) : BListItem(data), fText(NULL), fBaselineOffset(0)
{
	const char* text;
	if (data != NULL && data->FindString("_label", &text) == B_OK)
		SetText(text);
}

BArchivable* BStringItem::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BStringItem"))
		return NULL;
	return new BStringItem(data);
}

BStringItem::~BStringItem()
{
	free(fText);
}

status_t BStringItem::Archive(BMessage* data, bool deep) const
{
	status_t status = BListItem::Archive(data, deep);
	if (status == B_OK && fText != NULL)
		status = data->AddString("_label", fText);
	return status;
}

void BStringItem::DrawItem(BView* owner, BRect frame, bool complete)
{
	if (owner == NULL)
		return;
	rgb_color low = owner->ViewColor();
	rgb_color background = low;
	if (IsSelected())
		background = tint_color(low, B_DARKEN_2_TINT);
	if (IsSelected() || complete) {
		owner->SetLowColor(background);
		owner->FillRect(frame, B_SOLID_LOW);
	} else {
		owner->SetLowColor(background);
	}

	rgb_color black = {0, 0, 0, 255};
	owner->SetHighColor(IsEnabled() ? black : tint_color(background, B_DISABLED_LABEL_TINT));
	// Outline levels indent by a fixed step.
	owner->MovePenTo(frame.left + 4 + OutlineLevel() * 10.0f, frame.bottom - fBaselineOffset);
	if (fText != NULL)
		owner->DrawString(fText);
}

void BStringItem::SetText(const char* text)
{
	free(fText);
	fText = text != NULL ? strdup(text) : NULL;
}

const char* BStringItem::Text() const
{
	return fText;
}

void BStringItem::Update(BView* owner, const BFont* font)
{
	font_height height;
	font->GetHeight(&height);
	if (fText != NULL)
		SetWidth(font->StringWidth(fText) + 4 + OutlineLevel() * 10.0f);
	else if (owner != NULL)
		SetWidth(owner->Bounds().Width());
	SetHeight(ceil(static_cast<double>(height.ascent) + height.descent + height.leading));
	fBaselineOffset = ceil(height.descent + height.leading * 0.5f);
}

status_t BStringItem::Perform(perform_code code, void* arg)
{
	return BListItem::Perform(code, arg);
}
