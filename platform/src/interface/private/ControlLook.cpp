#include "interface/private/ControlLook.h"

#include <InterfaceDefs.h>
#include <Window.h>

#include <math.h>

namespace BPrivate {

BRect mark_frame(BRect bounds)
{
	float top = floorf(bounds.top + (bounds.Height() + 1 - kMarkSize) / 2);
	return BRect(bounds.left + 1, top, bounds.left + kMarkSize, top + kMarkSize - 1);
}

void mark_control_size(BView* view, const char* label, float* width, float* height)
{
	font_height fontHeight;
	view->GetFontHeight(&fontHeight);
	float text = ceilf(fontHeight.ascent + fontHeight.descent);
	float labelWidth = label != NULL ? ceilf(view->StringWidth(label)) : 0;
	if (width != NULL)
		*width = kLabelLeft + labelWidth + 2;
	if (height != NULL)
		*height = fmaxf(text + 4, kMarkSize + 2);
}

MarkRim mark_rim(rgb_color base, bool enabled)
{
	rgb_color white = {255, 255, 255, 255};
	return MarkRim{tint_color(base, B_DARKEN_1_TINT), enabled ? white : base,
	               tint_color(base, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT), base};
}

rgb_color mark_face_color(rgb_color base, bool enabled, bool pressed)
{
	if (!enabled)
		return tint_color(base, B_LIGHTEN_1_TINT);
	if (pressed)
		return tint_color(base, B_DARKEN_1_TINT);
	rgb_color white = {255, 255, 255, 255};
	return white;
}

rgb_color mark_color(rgb_color base, bool enabled)
{
	return tint_color(base, enabled ? B_DARKEN_4_TINT : B_DISABLED_MARK_TINT);
}

void press_mark(BControl* control, bool* pressed)
{
	*pressed = true;
	control->Invalidate();
	control->SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void follow_mark(BControl* control, BPoint where, bool* pressed)
{
	bool inside = control->Bounds().Contains(where);
	if (inside != *pressed) {
		*pressed = inside;
		control->Invalidate();
	}
}

bool release_mark(BControl* control, BPoint where, bool* pressed)
{
	*pressed = false;
	return control->Bounds().Contains(where) && control->IsEnabled();
}

void draw_mark_label(BView* view, const char* label, bool enabled, bool focused)
{
	if (label == NULL || label[0] == '\0')
		return;
	BRect bounds = view->Bounds();
	font_height fontHeight;
	view->GetFontHeight(&fontHeight);
	float text = ceilf(fontHeight.ascent + fontHeight.descent);
	float top = floorf(bounds.top + (bounds.Height() + 1 - text) / 2);
	float y = top + floorf(fontHeight.ascent + 0.5f);
	float x = bounds.left + kLabelLeft;
	rgb_color base = view->ViewColor();
	rgb_color black = {0, 0, 0, 255};
	view->SetDrawingMode(B_OP_COPY);
	view->SetLowColor(base);
	view->SetHighColor(enabled ? black : tint_color(base, B_DISABLED_LABEL_TINT));
	view->DrawString(label, BPoint(x, y));
	if (enabled && focused) {
		float width = ceilf(view->StringWidth(label));
		float lineY = fminf(y + 2, bounds.bottom);
		view->SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		view->StrokeLine(BPoint(x, lineY), BPoint(x + width - 1, lineY));
	}
}

int32 count_siblings(const BView* view)
{
	if (view->Parent() != NULL)
		return view->Parent()->CountChildren();
	return view->Window() != NULL ? view->Window()->CountChildren() : 0;
}

BView* sibling_at(const BView* view, int32 index)
{
	if (view->Parent() != NULL)
		return view->Parent()->ChildAt(index);
	return view->Window() != NULL ? view->Window()->ChildAt(index) : NULL;
}

} // namespace BPrivate
