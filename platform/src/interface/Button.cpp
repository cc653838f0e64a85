#include <Button.h>

#include <Message.h>
#include <Window.h>

#include <math.h>

namespace {

// The room a default button's extra ring takes on every side.
const float kDefaultRing = 3;

struct ButtonColors {
	rgb_color frame;
	rgb_color lightEdge;
	rgb_color darkEdge;
	rgb_color innerDarkEdge;
	rgb_color face;
	rgb_color label;
};

ButtonColors colors_for(bool enabled, bool pressed)
{
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color white = {255, 255, 255, 255};
	rgb_color black = {0, 0, 0, 255};
	ButtonColors colors;
	if (!enabled) {
		colors.frame = tint_color(base, B_DARKEN_2_TINT);
		colors.lightEdge = white;
		colors.darkEdge = tint_color(base, B_DARKEN_1_TINT);
		colors.innerDarkEdge = tint_color(base, B_LIGHTEN_2_TINT);
		colors.face = tint_color(base, B_LIGHTEN_1_TINT);
		colors.label = tint_color(base, B_DISABLED_LABEL_TINT);
	} else if (pressed) {
		// A pressed button turns dark, its bevel reversed.
		colors.frame = tint_color(base, B_DARKEN_4_TINT);
		colors.lightEdge = tint_color(base, B_DARKEN_4_TINT);
		colors.darkEdge = tint_color(base, B_DARKEN_2_TINT);
		colors.innerDarkEdge = tint_color(base, B_DARKEN_3_TINT);
		colors.face = tint_color(base, B_DARKEN_3_TINT);
		colors.label = white;
	} else {
		colors.frame = tint_color(base, B_DARKEN_4_TINT);
		colors.lightEdge = white;
		colors.darkEdge = tint_color(base, B_DARKEN_2_TINT);
		colors.innerDarkEdge = tint_color(base, B_DARKEN_1_TINT);
		colors.face = tint_color(base, B_LIGHTEN_1_TINT);
		colors.label = black;
	}
	return colors;
}

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW),
      fDrawAsDefault(false)
{
}

BButton::BButton(BMessage* archive) : BControl(archive), fDrawAsDefault(false)
{
	bool isDefault;
	if (archive != NULL && archive->FindBool("_default", &isDefault) == B_OK)
		fDrawAsDefault = isDefault;
}

BArchivable* BButton::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BButton"))
		return NULL;
	return new BButton(archive);
}

status_t BButton::Archive(BMessage* archive, bool deep) const
{
	status_t status = BControl::Archive(archive, deep);
	if (status == B_OK && fDrawAsDefault)
		status = archive->AddBool("_default", true);
	return status;
}

BButton::~BButton() {}

void BButton::Draw(BRect)
{
	BRect bounds = Bounds();
	bool enabled = IsEnabled();
	ButtonColors colors = colors_for(enabled, Value() == B_CONTROL_ON);
	rgb_color background = ViewColor();

	if (fDrawAsDefault)
		bounds = _DrawDefault(bounds, enabled);

	// The dark frame, its corners rounded off by the background.
	SetHighColor(colors.frame);
	StrokeRect(bounds);
	SetHighColor(background);
	StrokeLine(bounds.LeftTop(), bounds.LeftTop());
	StrokeLine(bounds.RightTop(), bounds.RightTop());
	StrokeLine(bounds.LeftBottom(), bounds.LeftBottom());
	StrokeLine(bounds.RightBottom(), bounds.RightBottom());

	// Two bevel lines: lit from the top left.
	BRect ring = bounds.InsetByCopy(1, 1);
	if (ring.IsValid()) {
		SetHighColor(colors.lightEdge);
		StrokeLine(ring.LeftBottom(), ring.LeftTop());
		StrokeLine(ring.LeftTop(), ring.RightTop());
		SetHighColor(colors.darkEdge);
		StrokeLine(ring.RightTop() + BPoint(0, 1), ring.RightBottom());
		StrokeLine(ring.RightBottom(), ring.LeftBottom() + BPoint(1, 0));
	}
	BRect face = bounds.InsetByCopy(2, 2);
	if (face.IsValid()) {
		SetHighColor(colors.face);
		FillRect(face);
		SetHighColor(colors.innerDarkEdge);
		StrokeLine(face.RightTop() + BPoint(0, 1), face.RightBottom());
		StrokeLine(face.RightBottom(), face.LeftBottom() + BPoint(1, 0));
	}

	const char* label = Label();
	if (label == NULL || label[0] == '\0')
		return;

	font_height fontHeight;
	GetFontHeight(&fontHeight);
	float width = StringWidth(label);
	float x = floorf(bounds.left + (bounds.Width() + 1 - width) / 2);
	float textHeight = ceilf(fontHeight.ascent + fontHeight.descent);
	float top = floorf(bounds.top + (bounds.Height() + 1 - textHeight) / 2);
	float y = top + floorf(fontHeight.ascent + 0.5f);

	SetDrawingMode(B_OP_COPY);
	SetLowColor(colors.face);
	SetHighColor(colors.label);
	DrawString(label, BPoint(x, y));

	// The focus mark: a line in the navigation colour under the label.
	if (enabled && IsFocus()) {
		SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		float lineY = y + 2;
		if (lineY > face.bottom)
			lineY = face.bottom;
		StrokeLine(BPoint(x, lineY), BPoint(x + ceilf(width) - 1, lineY));
	}
}

void BButton::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	(void)where;
	SetTracking(true);
	SetValue(B_CONTROL_ON);
	// The rest of the press comes to MouseMoved() and MouseUp(), wherever the
	// pointer goes.
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// A button is always as tall as its font needs.
	float width, height;
	GetPreferredSize(&width, &height);
	if (Bounds().Height() != height)
		ResizeTo(Bounds().Width(), height);
	if (fDrawAsDefault && Window() != NULL)
		Window()->SetDefaultButton(this);
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
		if (IsEnabled())
			Invoke();
		return;
	}
	// Not BControl's: a button has no value to toggle.
	BView::KeyDown(bytes, numBytes);
}

void BButton::MakeDefault(bool isDefault)
{
	if (isDefault == fDrawAsDefault)
		return;
	fDrawAsDefault = isDefault;
	BWindow* window = Window();
	if (window != NULL) {
		if (isDefault)
			window->SetDefaultButton(this);
		else if (window->DefaultButton() == this)
			window->SetDefaultButton(NULL);
		Invalidate();
	}
}

void BButton::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}

bool BButton::IsDefault() const
{
	return fDrawAsDefault;
}

void BButton::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

void BButton::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
}

void BButton::MouseUp(BPoint where)
{
	if (!IsTracking())
		return;
	SetTracking(false);
	bool inside = Bounds().Contains(where);
	SetValue(B_CONTROL_OFF);
	if (inside && IsEnabled())
		Invoke();
}

void BButton::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking()) {
		BControl::MouseMoved(where, code, dragMessage);
		return;
	}
	SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BButton::DetachedFromWindow()
{
	SetTracking(false);
	BControl::DetachedFromWindow();
}

void BButton::SetValue(int32 value)
{
	BControl::SetValue(value);
}

void BButton::GetPreferredSize(float* width, float* height)
{
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	float labelWidth = Label() != NULL ? ceilf(StringWidth(Label())) : 0;
	float preferredWidth = 20 + labelWidth;
	if (preferredWidth < 75)
		preferredWidth = 75;
	float preferredHeight = 12 + ceil(static_cast<double>(fontHeight.ascent) + fontHeight.descent);
	if (fDrawAsDefault) {
		preferredWidth += 2 * kDefaultRing;
		preferredHeight += 2 * kDefaultRing;
	}
	if (width != NULL)
		*width = preferredWidth;
	if (height != NULL)
		*height = preferredHeight;
}

void BButton::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

status_t BButton::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

void BButton::FrameMoved(BPoint newLocation)
{
	BControl::FrameMoved(newLocation);
}

void BButton::FrameResized(float newWidth, float newHeight)
{
	BControl::FrameResized(newWidth, newHeight);
	Invalidate();
}

void BButton::MakeFocus(bool focused)
{
	BControl::MakeFocus(focused);
}

void BButton::AllAttached()
{
	BControl::AllAttached();
}

void BButton::AllDetached()
{
	BControl::AllDetached();
}

BHandler* BButton::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                    const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BButton::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

BRect BButton::_DrawDefault(BRect bounds, bool enabled)
{
	// A default button wears a second frame, a panel-coloured gap apart.
	rgb_color base = ui_color(B_PANEL_BACKGROUND_COLOR);
	SetHighColor(enabled ? tint_color(base, B_DARKEN_4_TINT) : tint_color(base, B_DARKEN_2_TINT));
	StrokeRect(bounds);
	SetHighColor(base);
	StrokeRect(bounds.InsetByCopy(1, 1));
	StrokeRect(bounds.InsetByCopy(2, 2));
	return bounds.InsetByCopy(kDefaultRing, kDefaultRing);
}
