#include <Alert.h>

#include <Button.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <String.h>
#include <TextView.h>
#include <View.h>

#include "interface/private/Display.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

const uint32 kButtonChosen = '_abc';

// The panel's geometry: an icon strip on the left, the text beside it, the
// buttons along the bottom, right-aligned.
const float kMinWidth = 310;
const float kIconStripWidth = 30;
const float kIconLeft = 18;
const float kIconTop = 6;
const float kIconSize = 32;
const float kTextLeftWithIcon = 55;
const float kTextLeft = 10;
const float kTextTop = 6;
const float kEdge = 10;
const float kButtonSpacing = 10;
const float kOffsetSpacing = 20;

// Where Go() waits for the answer; shared with the window, which may go
// first.
struct Answer {
	std::mutex lock;
	std::condition_variable changed;
	bool done = false;
	int32 which = -1;
};

// The picture of each alert type: the layer's own, drawn with the view's
// primitives in the platform's colours.
void draw_icon(BView* view, alert_type type, BPoint at)
{
	BRect box(at.x, at.y, at.x + kIconSize - 1, at.y + kIconSize - 1);
	rgb_color black = {0, 0, 0, 255};
	rgb_color white = {255, 255, 255, 255};
	switch (type) {
	case B_INFO_ALERT: {
		rgb_color blue = {0, 0, 229, 255};
		view->SetHighColor(blue);
		view->FillEllipse(box.InsetByCopy(2, 2));
		view->SetHighColor(white);
		view->FillRect(BRect(box.left + 14, box.top + 7, box.left + 17, box.top + 10));
		view->FillRect(BRect(box.left + 14, box.top + 13, box.left + 17, box.top + 25));
		break;
	}
	case B_IDEA_ALERT: {
		rgb_color yellow = {255, 203, 0, 255};
		rgb_color grey = {152, 152, 152, 255};
		view->SetHighColor(yellow);
		view->FillEllipse(BRect(box.left + 6, box.top + 1, box.left + 25, box.top + 20));
		view->FillRect(BRect(box.left + 11, box.top + 18, box.left + 20, box.top + 23));
		view->SetHighColor(grey);
		view->FillRect(BRect(box.left + 11, box.top + 24, box.left + 20, box.top + 29));
		view->SetHighColor(black);
		view->StrokeEllipse(BRect(box.left + 6, box.top + 1, box.left + 25, box.top + 20));
		view->StrokeRect(BRect(box.left + 11, box.top + 24, box.left + 20, box.top + 29));
		break;
	}
	case B_WARNING_ALERT: {
		rgb_color yellow = {255, 203, 0, 255};
		view->SetHighColor(yellow);
		view->FillTriangle(BPoint(box.left + 15, box.top + 1), BPoint(box.left + 1, box.bottom - 1),
		                   BPoint(box.right - 1, box.bottom - 1));
		view->SetHighColor(black);
		view->StrokeTriangle(BPoint(box.left + 15, box.top + 1),
		                     BPoint(box.left + 1, box.bottom - 1),
		                     BPoint(box.right - 1, box.bottom - 1));
		view->FillRect(BRect(box.left + 14, box.top + 10, box.left + 17, box.top + 21));
		view->FillRect(BRect(box.left + 14, box.top + 24, box.left + 17, box.top + 27));
		break;
	}
	case B_STOP_ALERT: {
		rgb_color red = {229, 0, 0, 255};
		view->SetHighColor(red);
		view->FillEllipse(box.InsetByCopy(1, 1));
		view->SetHighColor(white);
		view->FillRect(BRect(box.left + 7, box.top + 13, box.right - 7, box.top + 18));
		break;
	}
	default:
		break;
	}
}

// The alert's background and icon; its text is a text view on it.
class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type)
	    : BView(frame, "TAlertView", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fType(type)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		SetLowColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}

	void Draw(BRect) override
	{
		rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
		if (fType != B_EMPTY_ALERT) {
			SetHighColor(tint_color(panel, B_DARKEN_1_TINT));
			FillRect(BRect(0, 0, kIconStripWidth - 1, Bounds().bottom));
			draw_icon(this, fType, BPoint(kIconLeft, kIconTop));
		}
	}

private:
	alert_type fType;
};

} // namespace

struct BAlert::Data {
	std::string text;
	alert_type type = B_INFO_ALERT;
	button_width width = B_WIDTH_AS_USUAL;
	button_spacing spacing = B_EVEN_SPACING;
	AlertView* view = NULL;
	BTextView* textView = NULL;
	BButton* buttons[3] = {NULL, NULL, NULL};
	char shortcuts[3] = {0, 0, 0};
	int32 count = 0;
	std::shared_ptr<Answer> answer;
	BInvoker* invoker = NULL;
	bool finished = false;
};

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
               const char* button3, button_width width, alert_type type)
    : BWindow(BRect(0, 0, kMinWidth - 1, 99), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE |
                  B_ASYNCHRONOUS_CONTROLS),
      fAlertData(new Data)
{
	_Init(text, button1, button2, button3, width, B_EVEN_SPACING, type);
}

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
               const char* button3, button_width width, button_spacing spacing, alert_type type)
    : BWindow(BRect(0, 0, kMinWidth - 1, 99), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE |
                  B_ASYNCHRONOUS_CONTROLS),
      fAlertData(new Data)
{
	_Init(text, button1, button2, button3, width, spacing, type);
}

BAlert::BAlert(BMessage* data)
    : BWindow(BRect(0, 0, kMinWidth - 1, 99), "", B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE |
                  B_ASYNCHRONOUS_CONTROLS),
      fAlertData(new Data)
{
	const char* title = NULL;
	const char* text = NULL;
	const char* labels[3] = {NULL, NULL, NULL};
	int32 type = B_INFO_ALERT, width = B_WIDTH_AS_USUAL, spacing = B_EVEN_SPACING;
	if (data != NULL) {
		data->FindString("_title", &title);
		data->FindString("_text", &text);
		data->FindInt32("_atype", &type);
		data->FindInt32("_but_width", &width);
		data->FindInt32("_but_spacing", &spacing);
		for (int32 i = 0; i < 3; i++)
			data->FindString("_but_lbl", i, &labels[i]);
	}
	if (title != NULL)
		SetTitle(title);
	if (type < B_EMPTY_ALERT || type > B_STOP_ALERT)
		type = B_INFO_ALERT;
	if (width < B_WIDTH_AS_USUAL || width > B_WIDTH_FROM_LABEL)
		width = B_WIDTH_AS_USUAL;
	_Init(text, labels[0] != NULL ? labels[0] : "OK", labels[1], labels[2], (button_width)width,
	      spacing == B_OFFSET_SPACING ? B_OFFSET_SPACING : B_EVEN_SPACING, (alert_type)type);
	for (int32 i = 0; data != NULL && i < fAlertData->count; i++) {
		int32 key;
		if (data->FindInt32("_but_key", i, &key) == B_OK)
			SetShortcut(i, (char)key);
	}
}

BAlert::~BAlert()
{
	delete fAlertData->invoker;
	delete fAlertData;
}

void BAlert::_Init(const char* text, const char* button1, const char* button2, const char* button3,
                   button_width width, button_spacing spacing, alert_type type)
{
	Data* d = fAlertData;
	d->text = text != NULL ? text : "";
	d->type = type;
	d->width = width;
	d->spacing = spacing;

	d->view = new AlertView(Bounds(), type);
	AddChild(d->view);

	const char* labels[3] = {button1, button2, button3};
	for (const char* label : labels) {
		if (label == NULL)
			break;
		BMessage* message = new BMessage(kButtonChosen);
		message->AddInt32("which", d->count);
		BButton* button = new BButton(BRect(0, 0, 10, 10), "_b_", label, message,
		                              B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		d->buttons[d->count++] = button;
	}

	// Button widths: each its usual one, all the widest one's, or each just
	// as wide as its label needs.
	float widths[3] = {0, 0, 0};
	float height = 0, widest = 0;
	for (int32 i = 0; i < d->count; i++) {
		float w, h;
		d->buttons[i]->GetPreferredSize(&w, &h);
		if (width == B_WIDTH_FROM_LABEL)
			w = 20 + ceilf(d->buttons[i]->StringWidth(d->buttons[i]->Label()));
		widths[i] = w;
		widest = std::max(widest, w);
		height = std::max(height, h);
	}
	if (width == B_WIDTH_FROM_WIDEST) {
		for (int32 i = 0; i < d->count; i++)
			widths[i] = widest;
	}
	// The default button is wider by its ring.
	float total = 0;
	for (int32 i = 0; i < d->count; i++)
		total += widths[i];
	total += kButtonSpacing * (d->count - 1);
	if (spacing == B_OFFSET_SPACING && d->count > 1)
		total += kOffsetSpacing;

	float textLeft = type == B_EMPTY_ALERT ? kTextLeft : kTextLeftWithIcon;
	float windowWidth = std::max(kMinWidth, textLeft + total + kEdge + 6);

	// The text, wrapped to the room beside the icon; as tall as its lines.
	float textWidth = windowWidth - textLeft - kEdge;
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color ink = ui_color(B_PANEL_TEXT_COLOR);
	d->textView =
	    new BTextView(BRect(textLeft, kTextTop, textLeft + textWidth - 1, kTextTop + 9), "_tv_",
	                  BRect(0, 0, textWidth - 1, 9), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	d->textView->SetViewColor(panel);
	d->textView->SetLowColor(panel);
	d->textView->SetFontAndColor(be_plain_font, B_FONT_ALL, &ink);
	d->textView->SetWordWrap(true);
	d->textView->SetText(d->text.c_str());
	d->textView->MakeEditable(false);
	d->textView->MakeSelectable(false);
	float textHeight = d->textView->TextHeight(0, d->textView->CountLines() - 1);
	d->textView->ResizeTo(textWidth - 1, textHeight - 1);
	d->view->AddChild(d->textView);
	float textBottom = kTextTop + textHeight;
	if (type != B_EMPTY_ALERT)
		textBottom = std::max(textBottom, kIconTop + kIconSize);
	float buttonTop = textBottom + kEdge;
	float windowHeight = buttonTop + height + 6 + kEdge;
	ResizeTo(windowWidth - 1, windowHeight - 1);

	// Right to left, the default button last added on the right.
	float right = windowWidth - kEdge;
	for (int32 i = d->count - 1; i >= 0; i--) {
		BButton* button = d->buttons[i];
		float w = widths[i];
		if (i == d->count - 1) {
			button->MakeDefault(true);
			w += 6;
		}
		float top = i == d->count - 1 ? buttonTop : buttonTop + 3;
		if (spacing == B_OFFSET_SPACING && i == 0 && d->count > 1) {
			// The first button stands apart, at the left of the panel.
			button->MoveTo(textLeft, top);
		} else {
			button->MoveTo(right - w, top);
		}
		button->ResizeTo(w - 1, button->Bounds().Height());
		right -= w + kButtonSpacing;
		d->view->AddChild(button);
	}

	BPoint where = AlertPosition(Bounds().Width() + 1, Bounds().Height() + 1);
	MoveTo(where);
}

BArchivable* BAlert::Instantiate(BMessage* data)
{
	if (!validate_instantiation(data, "BAlert"))
		return NULL;
	return new BAlert(data);
}

status_t BAlert::Archive(BMessage* data, bool deep) const
{
	if (data == NULL)
		return B_BAD_VALUE;
	status_t status = BArchivable::Archive(data, deep);
	if (status != B_OK)
		return status;
	data->AddString("_title", Title());
	data->AddString("_text", fAlertData->text.c_str());
	data->AddInt32("_atype", (int32)fAlertData->type);
	data->AddInt32("_but_width", (int32)fAlertData->width);
	data->AddInt32("_but_spacing", (int32)fAlertData->spacing);
	for (int32 i = 0; i < fAlertData->count; i++) {
		data->AddString("_but_lbl", fAlertData->buttons[i]->Label());
		data->AddInt32("_but_key", fAlertData->shortcuts[i]);
	}
	return B_OK;
}

BPoint BAlert::AlertPosition(float width, float height)
{
	// Centred across the screen, a quarter of the way down.
	BRect screen = BPrivate::Display::Default()->ScreenFrame();
	float x = floorf(screen.left + (screen.Width() + 1 - width) / 2);
	float y = floorf(screen.top + (screen.Height() + 1 - height) / 4);
	return BPoint(x, y);
}

void BAlert::SetShortcut(int32 buttonIndex, char key)
{
	if (buttonIndex >= 0 && buttonIndex < fAlertData->count)
		fAlertData->shortcuts[buttonIndex] = key;
}

char BAlert::Shortcut(int32 buttonIndex) const
{
	if (buttonIndex >= 0 && buttonIndex < fAlertData->count)
		return fAlertData->shortcuts[buttonIndex];
	return 0;
}

BTextView* BAlert::TextView() const
{
	return fAlertData->textView;
}

BButton* BAlert::ButtonAt(int32 index) const
{
	if (index >= 0 && index < fAlertData->count)
		return fAlertData->buttons[index];
	return NULL;
}

int32 BAlert::Go()
{
	std::shared_ptr<Answer> answer = std::make_shared<Answer>();
	fAlertData->answer = answer;
	// Who calls from a window's thread (a MessageReceived) keeps that
	// window drawn while the alert is up.
	BWindow* caller = dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	if (caller != NULL && !caller->IsLocked())
		caller = NULL;
	Show();
	std::unique_lock<std::mutex> guard(answer->lock);
	while (!answer->done) {
		if (caller == NULL) {
			answer->changed.wait(guard);
			continue;
		}
		answer->changed.wait_for(guard, std::chrono::milliseconds(30));
		if (answer->done)
			break;
		guard.unlock();
		caller->UpdateIfNeeded();
		guard.lock();
	}
	return answer->which;
}

status_t BAlert::Go(BInvoker* invoker)
{
	delete fAlertData->invoker;
	fAlertData->invoker = invoker;
	Show();
	return B_OK;
}

void BAlert::_Finish(int32 which)
{
	Data* d = fAlertData;
	if (d->finished)
		return;
	d->finished = true;
	if (d->invoker != NULL) {
		BMessage* model = d->invoker->Message();
		BMessage copy(model != NULL ? *model : BMessage());
		copy.AddInt32("which", which);
		d->invoker->Invoke(&copy);
	}
	if (d->answer != NULL) {
		std::lock_guard<std::mutex> guard(d->answer->lock);
		d->answer->which = which;
		d->answer->done = true;
		d->answer->changed.notify_all();
	}
}

void BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kButtonChosen) {
		int32 which = -1;
		message->FindInt32("which", &which);
		_Finish(which);
		Quit();
		return;
	}
	BWindow::MessageReceived(message);
}

void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message != NULL && message->what == B_KEY_DOWN) {
		const char* bytes;
		int32 modifiers = 0;
		message->FindInt32("modifiers", &modifiers);
		if (message->FindString("bytes", &bytes) == B_OK && bytes[0] != '\0' && bytes[1] == '\0' &&
		    (modifiers & B_COMMAND_KEY) == 0) {
			// A button's own key chooses it; Enter the default button.
			for (int32 i = 0; i < fAlertData->count; i++) {
				if (fAlertData->shortcuts[i] != 0 && fAlertData->shortcuts[i] == bytes[0]) {
					fAlertData->buttons[i]->Invoke();
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void BAlert::FrameResized(float newWidth, float newHeight)
{
	BWindow::FrameResized(newWidth, newHeight);
}

BHandler* BAlert::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                                   const char* property)
{
	return BWindow::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BAlert::GetSupportedSuites(BMessage* data)
{
	return BWindow::GetSupportedSuites(data);
}

void BAlert::Quit()
{
	// Gone without a choice: a waiting Go() hears -1.
	_Finish(-1);
	BWindow::Quit();
}

bool BAlert::QuitRequested()
{
	return BWindow::QuitRequested();
}

status_t BAlert::Perform(perform_code code, void* arg)
{
	return BWindow::Perform(code, arg);
}
