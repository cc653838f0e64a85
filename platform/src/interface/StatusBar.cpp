#include <StatusBar.h>

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

#include <math.h>
#include <string.h>

#include <string>

namespace {

const float kDefaultBarHeight = 16;
// Between the line of text and the bar.
const float kTextGap = 3;

} // namespace

struct BStatusBar::Data {
	std::string label;
	std::string trailingLabel;
	std::string text;
	std::string trailingText;
	float value = 0;
	float max = 100;
	float barHeight = kDefaultBarHeight;
	rgb_color barColor = {50, 150, 255, 255};
};

namespace {

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredStatusBar =
    BPrivate::register_archivable_class("BStatusBar", BStatusBar::Instantiate);

} // namespace

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fData(new Data)
{
	if (label != NULL)
		fData->label = label;
	if (trailingLabel != NULL)
		fData->trailingLabel = trailingLabel;
}

BStatusBar::BStatusBar(BMessage* archive) : BView(archive), fData(new Data)
{
	if (archive == NULL)
		return;
	const char* string;
	if (archive->FindString("_label", &string) == B_OK)
		fData->label = string;
	if (archive->FindString("_tlabel", &string) == B_OK)
		fData->trailingLabel = string;
	if (archive->FindString("_text", &string) == B_OK)
		fData->text = string;
	if (archive->FindString("_ttext", &string) == B_OK)
		fData->trailingText = string;
	float number;
	if (archive->FindFloat("_high", &number) == B_OK)
		SetMaxValue(number);
	if (archive->FindFloat("_bar_height", &number) == B_OK)
		SetBarHeight(number);
	if (archive->FindFloat("_val", &number) == B_OK && isfinite(number))
		fData->value = fminf(fmaxf(number, 0), fData->max);
	const void* data;
	ssize_t size;
	if (archive->FindData("_bcolor", B_RGB_COLOR_TYPE, &data, &size) == B_OK &&
	    size == sizeof(rgb_color))
		memcpy(&fData->barColor, data, sizeof(rgb_color));
}

BArchivable* BStatusBar::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BStatusBar"))
		return NULL;
	return new BStatusBar(archive);
}

status_t BStatusBar::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && !fData->label.empty())
		status = archive->AddString("_label", fData->label.c_str());
	if (status == B_OK && !fData->trailingLabel.empty())
		status = archive->AddString("_tlabel", fData->trailingLabel.c_str());
	if (status == B_OK && !fData->text.empty())
		status = archive->AddString("_text", fData->text.c_str());
	if (status == B_OK && !fData->trailingText.empty())
		status = archive->AddString("_ttext", fData->trailingText.c_str());
	if (status == B_OK)
		status = archive->AddFloat("_high", fData->max);
	if (status == B_OK)
		status = archive->AddFloat("_val", fData->value);
	if (status == B_OK)
		status = archive->AddFloat("_bar_height", fData->barHeight);
	if (status == B_OK)
		status = archive->AddData("_bcolor", B_RGB_COLOR_TYPE, &fData->barColor, sizeof(rgb_color));
	return status;
}

BStatusBar::~BStatusBar()
{
	delete fData;
}

void BStatusBar::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	// The height is what the text and the bar need; the width is the one
	// it was given.
	float width, height;
	GetPreferredSize(&width, &height);
	if (Bounds().Height() != height)
		ResizeTo(Bounds().Width(), height);
}

void BStatusBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case B_UPDATE_STATUS_BAR: {
		float delta = 0;
		const char* text = NULL;
		const char* trailing = NULL;
		message->FindFloat("delta", &delta);
		message->FindString("text", &text);
		message->FindString("trailing_text", &trailing);
		Update(delta, text, trailing);
		break;
	}
	case B_RESET_STATUS_BAR: {
		const char* label = NULL;
		const char* trailing = NULL;
		message->FindString("label", &label);
		message->FindString("trailing_label", &trailing);
		Reset(label, trailing);
		break;
	}
	default:
		BView::MessageReceived(message);
		break;
	}
}

float BStatusBar::_TextHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent + height.descent);
}

BRect BStatusBar::_BarFrame() const
{
	BRect bounds = Bounds();
	float top = bounds.top + _TextHeight() + kTextGap;
	return BRect(bounds.left, top, bounds.right, top + fData->barHeight - 1);
}

void BStatusBar::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color base = ViewColor();
	rgb_color black = {0, 0, 0, 255};
	rgb_color white = {255, 255, 255, 255};

	// The line of text: label and text from the left, trailing text and
	// trailing label from the right.
	font_height height;
	GetFontHeight(&height);
	float baseline = bounds.top + floorf(height.ascent + 0.5f);
	SetLowColor(base);
	SetHighColor(black);
	float space = StringWidth(" ");
	float x = bounds.left;
	if (!fData->label.empty()) {
		DrawString(fData->label.c_str(), BPoint(x, baseline));
		x += ceilf(StringWidth(fData->label.c_str()) + space);
	}
	if (!fData->text.empty())
		DrawString(fData->text.c_str(), BPoint(x, baseline));
	float right = bounds.right + 1;
	if (!fData->trailingLabel.empty()) {
		right -= ceilf(StringWidth(fData->trailingLabel.c_str()));
		DrawString(fData->trailingLabel.c_str(), BPoint(right, baseline));
		right -= ceilf(space);
	}
	if (!fData->trailingText.empty()) {
		right -= ceilf(StringWidth(fData->trailingText.c_str()));
		DrawString(fData->trailingText.c_str(), BPoint(right, baseline));
	}

	// The bar: sunk into the panel, dark inside its rim, filled from the
	// left as far as the value has come.
	BRect bar = _BarFrame();
	BeginLineArray(8);
	AddLine(bar.LeftBottom(), bar.LeftTop(), tint_color(base, B_DARKEN_1_TINT));
	AddLine(bar.LeftTop(), bar.RightTop(), tint_color(base, B_DARKEN_1_TINT));
	AddLine(bar.RightTop() + BPoint(0, 1), bar.RightBottom(), white);
	AddLine(bar.RightBottom(), bar.LeftBottom() + BPoint(1, 0), white);
	BRect rim = bar.InsetByCopy(1, 1);
	rgb_color dark = tint_color(base, B_DARKEN_4_TINT);
	AddLine(rim.LeftBottom(), rim.LeftTop(), dark);
	AddLine(rim.LeftTop(), rim.RightTop(), dark);
	AddLine(rim.RightTop() + BPoint(0, 1), rim.RightBottom(), dark);
	AddLine(rim.RightBottom(), rim.LeftBottom() + BPoint(1, 0), dark);
	EndLineArray();
	BRect inside = rim.InsetByCopy(1, 1);
	if (!inside.IsValid())
		return;
	float filled = 0;
	if (fData->max > 0)
		filled = floorf((inside.Width() + 1) * fData->value / fData->max + 0.5f);
	if (filled > 0) {
		SetHighColor(fData->barColor);
		FillRect(BRect(inside.left, inside.top, inside.left + filled - 1, inside.bottom));
	}
	if (inside.left + filled <= inside.right) {
		SetHighColor(white);
		FillRect(BRect(inside.left + filled, inside.top, inside.right, inside.bottom));
	}
}

void BStatusBar::SetBarColor(rgb_color color)
{
	fData->barColor = color;
	Invalidate();
}

void BStatusBar::SetBarHeight(float height)
{
	if (!(height >= 3))
		height = 3;
	fData->barHeight = roundf(height);
	if (Window() != NULL) {
		float width, preferred;
		GetPreferredSize(&width, &preferred);
		ResizeTo(Bounds().Width(), preferred);
		Invalidate();
	}
}

void BStatusBar::SetText(const char* string)
{
	fData->text = string != NULL ? string : "";
	Invalidate();
}

void BStatusBar::SetTrailingText(const char* string)
{
	fData->trailingText = string != NULL ? string : "";
	Invalidate();
}

void BStatusBar::SetMaxValue(float max)
{
	// A maximum that is not a positive number would make every value full
	// or none; the bar keeps the one it had.
	if (!(max > 0))
		return;
	fData->max = max;
	if (fData->value > max)
		fData->value = max;
	Invalidate();
}

void BStatusBar::Update(float delta, const char* mainText, const char* trailingText)
{
	float value = fData->value + (isfinite(delta) ? delta : 0);
	fData->value = fminf(fmaxf(value, 0), fData->max);
	if (mainText != NULL)
		fData->text = mainText;
	if (trailingText != NULL)
		fData->trailingText = trailingText;
	Invalidate();
}

void BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	fData->value = 0;
	fData->max = 100;
	fData->text.clear();
	fData->trailingText.clear();
	fData->label = label != NULL ? label : "";
	fData->trailingLabel = trailingLabel != NULL ? trailingLabel : "";
	Invalidate();
}

float BStatusBar::CurrentValue() const
{
	return fData->value;
}

float BStatusBar::MaxValue() const
{
	return fData->max;
}

rgb_color BStatusBar::BarColor() const
{
	return fData->barColor;
}

float BStatusBar::BarHeight() const
{
	return fData->barHeight;
}

const char* BStatusBar::Text() const
{
	return fData->text.c_str();
}

const char* BStatusBar::TrailingText() const
{
	return fData->trailingText.c_str();
}

const char* BStatusBar::Label() const
{
	return fData->label.c_str();
}

const char* BStatusBar::TrailingLabel() const
{
	return fData->trailingLabel.c_str();
}

void BStatusBar::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}

void BStatusBar::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BStatusBar::WindowActivated(bool active)
{
	BView::WindowActivated(active);
}

void BStatusBar::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BStatusBar::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}

void BStatusBar::FrameMoved(BPoint newPosition)
{
	BView::FrameMoved(newPosition);
}

void BStatusBar::FrameResized(float newWidth, float newHeight)
{
	BView::FrameResized(newWidth, newHeight);
	Invalidate();
}

BHandler* BStatusBar::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                       int32 form, const char* property)
{
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

void BStatusBar::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BStatusBar::GetPreferredSize(float* width, float* height)
{
	if (width != NULL) {
		float text = StringWidth(fData->label.c_str()) + StringWidth(fData->text.c_str()) +
		             StringWidth(fData->trailingText.c_str()) +
		             StringWidth(fData->trailingLabel.c_str()) + 2 * StringWidth(" ");
		*width = fmaxf(Bounds().Width(), ceilf(text));
	}
	if (height != NULL)
		*height = _TextHeight() + kTextGap + fData->barHeight - 1;
}

void BStatusBar::MakeFocus(bool focused)
{
	BView::MakeFocus(focused);
}

void BStatusBar::AllAttached()
{
	BView::AllAttached();
}

void BStatusBar::AllDetached()
{
	BView::AllDetached();
}

status_t BStatusBar::GetSupportedSuites(BMessage* data)
{
	return BView::GetSupportedSuites(data);
}
