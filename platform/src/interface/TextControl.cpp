#include <TextControl.h>

#include <Message.h>
#include <Window.h>

#include "interface/private/TextViewPrivate.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>

class BTextControl::Private {
public:
	static void Modified(BTextControl* control);
	static void Enter(BTextControl* control);
	static void Left(BTextControl* control);
};

namespace {

// Room between the control's bevel and its text view, and between the view
// and its text.
const float kBevel = 2;
const float kTextInset = 2;

// The control's text view: one line that invokes the control on Enter and
// when the focus leaves it changed.
class TextInput : public BTextView {
public:
	TextInput(BRect frame, BRect textRect)
	    : BTextView(frame, "_input_", textRect, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	                B_WILL_DRAW | B_PULSE_NEEDED)
	{
		SetWordWrap(false);
		BPrivate::set_text_view_navigates(this, true);
	}

	BTextControl* Control() const { return dynamic_cast<BTextControl*>(Parent()); }

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_ENTER) {
			BTextControl* control = Control();
			if (control != NULL && control->IsEnabled()) {
				BTextControl::Private::Enter(control);
				SelectAll();
			}
			return;
		}
		BTextView::KeyDown(bytes, numBytes);
	}

	void MakeFocus(bool focus) override
	{
		if (focus == IsFocus())
			return;
		BTextView::MakeFocus(focus);
		BTextControl* control = Control();
		if (control == NULL)
			return;
		if (focus)
			SelectAll();
		else
			BTextControl::Private::Left(control);
		control->Invalidate();
	}

protected:
	void InsertText(const char* text, int32 length, int32 offset,
	                const text_run_array* runs) override
	{
		// One line: breaks pasted in become spaces.
		std::string line(text, (size_t)length);
		std::replace(line.begin(), line.end(), '\n', ' ');
		BTextView::InsertText(line.c_str(), length, offset, runs);
		if (!BPrivate::text_view_is_setting(this))
			BTextControl::Private::Modified(Control());
	}
	void DeleteText(int32 from, int32 to) override
	{
		BTextView::DeleteText(from, to);
		if (!BPrivate::text_view_is_setting(this))
			BTextControl::Private::Modified(Control());
	}
};

float line_height(const BFont& font)
{
	font_height fh;
	font.GetHeight(&fh);
	return ceilf(fh.ascent + fh.descent + fh.leading);
}

} // namespace

void BTextControl::Private::Modified(BTextControl* control)
{
	if (control == NULL)
		return;
	control->fChanged = true;
	if (control->fModificationMessage != NULL)
		control->Invoke(control->fModificationMessage);
}

void BTextControl::Private::Enter(BTextControl* control)
{
	control->fChanged = false;
	control->Invoke();
}

void BTextControl::Private::Left(BTextControl* control)
{
	if (control->fChanged && control->IsEnabled()) {
		control->fChanged = false;
		control->Invoke();
	}
}

BTextControl::BTextControl(BRect frame, const char* name, const char* label,
                           const char* initialText, BMessage* message, uint32 resizingMode,
                           uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fText(NULL),
      fModificationMessage(NULL), fLabelAlign(B_ALIGN_LEFT), fDivider(0), fChanged(false)
{
	if (label != NULL && label[0] != '\0')
		fDivider = ceilf(StringWidth(label)) + 4;
	_Init(initialText);
}

BTextControl::BTextControl(BMessage* archive)
    : BControl(archive), fText(NULL), fModificationMessage(NULL), fLabelAlign(B_ALIGN_LEFT),
      fDivider(0), fChanged(false)
{
	const char* text = NULL;
	int32 labelAlign = B_ALIGN_LEFT, textAlign = B_ALIGN_LEFT;
	BTextView* archived = NULL;
	if (archive != NULL) {
		archive->FindString("_text", &text);
		archive->FindInt32("_a_label", &labelAlign);
		archive->FindInt32("_a_text", &textAlign);
		archive->FindFloat("_divide", &fDivider);
		BMessage modification;
		if (archive->FindMessage("_mod_msg", &modification) == B_OK)
			fModificationMessage = new BMessage(modification);
		// A deep archive brought the text view back as a plain one: its
		// text is taken and the control's own made in its place.
		archived = dynamic_cast<BTextView*>(FindView("_input_"));
	}
	std::string initial = text != NULL ? text : "";
	if (archived != NULL) {
		if (text == NULL)
			initial = archived->Text();
		RemoveChild(archived);
		delete archived;
	}
	_Init(initial.c_str());
	if (labelAlign >= B_ALIGN_LEFT && labelAlign <= B_ALIGN_CENTER)
		fLabelAlign = (alignment)labelAlign;
	if (textAlign >= B_ALIGN_LEFT && textAlign <= B_ALIGN_CENTER)
		fText->SetAlignment((alignment)textAlign);
	if (!IsEnabled())
		SetEnabled(false);
}

BTextControl::~BTextControl()
{
	delete fModificationMessage;
}

void BTextControl::_Init(const char* initialText)
{
	BRect bounds = Bounds();
	BFont font;
	GetFont(&font);
	float height = line_height(font) + 2 * (kBevel + kTextInset);
	if (bounds.Height() + 1 < height)
		ResizeTo(bounds.Width(), height - 1);
	fText = new TextInput(BRect(0, 0, 10, 10), BRect(0, 0, 10, 10));
	fText->SetFontAndColor(&font);
	AddChild(fText);
	_LayoutTextView();
	BPrivate::set_text_view_setting(fText, true);
	fText->SetText(initialText != NULL ? initialText : "");
	BPrivate::set_text_view_setting(fText, false);
}

void BTextControl::_LayoutTextView()
{
	BRect bounds = Bounds();
	BFont font;
	fText->GetFontAndColor(0, &font);
	float lineHeight = line_height(font);
	BRect frame(fDivider + kBevel, kBevel, bounds.right - kBevel, bounds.bottom - kBevel);
	if (frame.right < frame.left)
		frame.right = frame.left;
	fText->MoveTo(frame.LeftTop());
	fText->ResizeTo(frame.Width(), frame.Height());
	float top = floorf((frame.Height() + 1 - lineHeight) / 2);
	fText->SetTextRect(BRect(kTextInset, top, frame.Width() - kTextInset, top + lineHeight - 1));
}

BArchivable* BTextControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BTextControl"))
		return NULL;
	return new BTextControl(archive);
}

status_t BTextControl::Archive(BMessage* archive, bool deep) const
{
	status_t status = BControl::Archive(archive, deep);
	if (status != B_OK)
		return status;
	alignment label, text;
	GetAlignment(&label, &text);
	archive->AddString("_text", Text());
	archive->AddInt32("_a_label", (int32)label);
	archive->AddInt32("_a_text", (int32)text);
	archive->AddFloat("_divide", fDivider);
	if (fModificationMessage != NULL)
		archive->AddMessage("_mod_msg", fModificationMessage);
	return B_OK;
}

void BTextControl::SetText(const char* text)
{
	BPrivate::set_text_view_setting(fText, true);
	fText->SetText(text != NULL ? text : "");
	BPrivate::set_text_view_setting(fText, false);
	fChanged = false;
	if (fText->IsFocus())
		fText->SelectAll();
}

const char* BTextControl::Text() const
{
	return fText->Text();
}

void BTextControl::SetValue(int32 value)
{
	BControl::SetValue(value);
}

status_t BTextControl::Invoke(BMessage* message)
{
	return BControl::Invoke(message);
}

BTextView* BTextControl::TextView() const
{
	return fText;
}

void BTextControl::SetModificationMessage(BMessage* message)
{
	if (message == fModificationMessage)
		return;
	delete fModificationMessage;
	fModificationMessage = message;
}

BMessage* BTextControl::ModificationMessage() const
{
	return fModificationMessage;
}

void BTextControl::SetAlignment(alignment label, alignment text)
{
	if (label >= B_ALIGN_LEFT && label <= B_ALIGN_CENTER)
		fLabelAlign = label;
	fText->SetAlignment(text);
	Invalidate();
}

void BTextControl::GetAlignment(alignment* label, alignment* text) const
{
	if (label != NULL)
		*label = fLabelAlign;
	if (text != NULL)
		*text = fText->Alignment();
}

void BTextControl::SetDivider(float dividingLine)
{
	fDivider = std::max(0.0f, floorf(dividingLine + 0.5f));
	_LayoutTextView();
	Invalidate();
}

float BTextControl::Divider() const
{
	return fDivider;
}

void BTextControl::Draw(BRect updateRect)
{
	(void)updateRect;
	BRect bounds = Bounds();
	rgb_color panel = ViewColor();
	bool enabled = IsEnabled();
	bool focused = fText->IsFocus() && Window() != NULL && Window()->IsActive();

	// The sunken bevel around the text: shaded above and to the left, lit
	// below and to the right; the inner ring in the navigation colour while
	// the text has the focus.
	BRect frame(fDivider, 0, bounds.right, bounds.bottom);
	rgb_color shade1 = tint_color(panel, enabled ? B_DARKEN_1_TINT : B_DARKEN_1_TINT);
	rgb_color shade2 = tint_color(panel, enabled ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);
	rgb_color light = tint_color(panel, B_LIGHTEN_MAX_TINT);
	rgb_color inner = panel;
	if (focused) {
		shade2 = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
		inner = shade2;
	}
	BeginLineArray(8);
	AddLine(frame.LeftBottom(), frame.LeftTop(), shade1);
	AddLine(frame.LeftTop(), frame.RightTop(), shade1);
	AddLine(BPoint(frame.left + 1, frame.bottom), frame.RightBottom(), light);
	AddLine(BPoint(frame.right, frame.top + 1), frame.RightBottom(), light);
	frame.InsetBy(1, 1);
	AddLine(frame.LeftBottom(), frame.LeftTop(), shade2);
	AddLine(frame.LeftTop(), frame.RightTop(), shade2);
	AddLine(BPoint(frame.left + 1, frame.bottom), frame.RightBottom(), inner);
	AddLine(BPoint(frame.right, frame.top + 1), frame.RightBottom(), inner);
	EndLineArray();

	const char* label = Label();
	if (label != NULL && label[0] != '\0') {
		font_height fh;
		GetFontHeight(&fh);
		BFont font;
		fText->GetFontAndColor(0, &font);
		float lineHeight = line_height(font);
		BRect textFrame = fText->Frame();
		float top = textFrame.top + fText->TextRect().top;
		float baseline =
		    top + ceilf(fh.ascent) + floorf((lineHeight - ceilf(fh.ascent + fh.descent)) / 2);
		float width = StringWidth(label);
		float x = 0;
		if (fLabelAlign == B_ALIGN_RIGHT)
			x = fDivider - width - 3;
		else if (fLabelAlign == B_ALIGN_CENTER)
			x = floorf((fDivider - width) / 2);
		SetHighColor(enabled ? ui_color(B_PANEL_TEXT_COLOR)
		                     : tint_color(panel, B_DISABLED_LABEL_TINT));
		SetLowColor(panel);
		DrawString(label, BPoint(std::max(0.0f, x), baseline));
	}
}

void BTextControl::MouseDown(BPoint where)
{
	if (!fText->IsFocus())
		fText->MakeFocus(true);
	BControl::MouseDown(where);
}

void BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
	if (Parent() != NULL) {
		SetViewColor(Parent()->ViewColor());
		SetLowColor(Parent()->ViewColor());
	}
	_LayoutTextView();
}

void BTextControl::MakeFocus(bool focus)
{
	// The focus goes to the text, which selects it all.
	if (focus != fText->IsFocus())
		fText->MakeFocus(focus);
}

void BTextControl::SetEnabled(bool enabled)
{
	if (enabled == IsEnabled() && fText != NULL && fText->IsEditable() == enabled)
		return;
	BControl::SetEnabled(enabled);
	fText->MakeEditable(enabled);
	fText->MakeSelectable(enabled);
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color background =
	    enabled ? rgb_color{255, 255, 255, 255} : tint_color(panel, B_LIGHTEN_2_TINT);
	rgb_color text = enabled ? rgb_color{0, 0, 0, 255} : tint_color(panel, B_DISABLED_LABEL_TINT);
	fText->SetViewColor(background);
	fText->SetLowColor(background);
	BPrivate::set_text_view_setting(fText, true);
	fText->SetFontAndColor(0, fText->TextLength(), NULL, 0, &text);
	BPrivate::set_text_view_setting(fText, false);
	if (!enabled && fText->IsFocus())
		fText->MakeFocus(false);
	fText->Invalidate();
	Invalidate();
}

void BTextControl::FrameMoved(BPoint newPosition)
{
	BControl::FrameMoved(newPosition);
}

void BTextControl::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
	_LayoutTextView();
	Invalidate();
}

void BTextControl::WindowActivated(bool active)
{
	BControl::WindowActivated(active);
	if (fText->IsFocus())
		Invalidate();
}

void BTextControl::GetPreferredSize(float* width, float* height)
{
	BFont font;
	fText->GetFontAndColor(0, &font);
	if (height != NULL)
		*height = line_height(font) + 2 * (kBevel + kTextInset) - 1;
	if (width != NULL) {
		// The label, and room for a few characters of text.
		float text = ceilf(font.StringWidth("W") * 10);
		*width = std::max(Bounds().Width(), fDivider + text + 2 * (kBevel + kTextInset));
	}
}

void BTextControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BTextControl::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}

BHandler* BTextControl::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                         int32 form, const char* property)
{
	return BControl::ResolveSpecifier(message, index, specifier, form, property);
}

void BTextControl::MouseUp(BPoint where)
{
	BControl::MouseUp(where);
}

void BTextControl::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BControl::MouseMoved(where, code, dragMessage);
}

void BTextControl::DetachedFromWindow()
{
	BControl::DetachedFromWindow();
}

void BTextControl::AllAttached()
{
	BControl::AllAttached();
}

void BTextControl::AllDetached()
{
	BControl::AllDetached();
}

status_t BTextControl::GetSupportedSuites(BMessage* data)
{
	return BControl::GetSupportedSuites(data);
}

void BTextControl::SetFlags(uint32 flags)
{
	BControl::SetFlags(flags);
}

status_t BTextControl::Perform(perform_code code, void* arg)
{
	return BControl::Perform(code, arg);
}
