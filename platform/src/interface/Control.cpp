#include <Control.h>

#include <Message.h>
#include <OS.h>
#include <PropertyInfo.h>
#include <Window.h>

#include "app/private/SuiteInfo.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char* const kControlSuite = "suite/vnd.Be-control";

// Both ResolveSpecifier() and MessageReceived() ask this, so they agree on which properties belong
// to the control. A name added here also needs its own branch in MessageReceived(), whose final
// branches treat whatever is left as "Value".
bool is_control_property(const char* property)
{
	return property != NULL && (strcmp(property, "Enabled") == 0 ||
	                            strcmp(property, "Label") == 0 || strcmp(property, "Value") == 0);
}

// The control suite, as the platform publishes it.
property_info sControlProperties[] = {{"Enabled",
                                       {B_GET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Returns true if control is enabled; false otherwise.",
                                       0,
                                       {B_BOOL_TYPE},
                                       {},
                                       {}},
                                      {"Enabled",
                                       {B_SET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Enables or disables the control.",
                                       0,
                                       {B_BOOL_TYPE},
                                       {},
                                       {}},
                                      {"Label",
                                       {B_GET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Returns the string label of the control.",
                                       0,
                                       {B_STRING_TYPE},
                                       {},
                                       {}},
                                      {"Label",
                                       {B_SET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Sets the label of the control.",
                                       0,
                                       {B_STRING_TYPE},
                                       {},
                                       {}},
                                      {"Value",
                                       {B_GET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Returns the value of the control.",
                                       0,
                                       {B_INT32_TYPE},
                                       {},
                                       {}},
                                      {"Value",
                                       {B_SET_PROPERTY, 0},
                                       {B_DIRECT_SPECIFIER, 0},
                                       "Sets the value of the control.",
                                       0,
                                       {B_INT32_TYPE},
                                       {},
                                       {}},
                                      {}};

} // namespace

// No target is given to BInvoker here; AttachedToWindow() fills in the window later if none has
// been set by then. The label is copied, so the caller keeps its own string, and a NULL label
// stays NULL.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, NULL, NULL),
      fLabel(label != NULL ? strdup(label) : NULL), fValue(B_CONTROL_OFF), fEnabled(true),
      fFocusChanging(false), fTracking(false), fWantsNav((flags & B_NAVIGABLE) != 0)
{
}

BControl::BControl(BMessage* archive)
    : BView(archive), BInvoker(), fLabel(NULL), fValue(B_CONTROL_OFF), fEnabled(true),
      fFocusChanging(false), fTracking(false), fWantsNav((Flags() & B_NAVIGABLE) != 0)
{
	if (archive == NULL)
		return;
	const char* label = NULL;
	if (archive->FindString("_label", &label) == B_OK && label != NULL)
		fLabel = strdup(label);
	int32 value;
	if (archive->FindInt32("_val", &value) == B_OK)
		fValue = value;
	bool disabled;
	if (archive->FindBool("_disable", &disabled) == B_OK && disabled)
		fEnabled = false;
	BMessage* message = new BMessage;
	if (archive->FindMessage("_msg", message) == B_OK)
		SetMessage(message);
	else
		delete message;
}

BArchivable* BControl::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BControl"))
		return NULL;
	return new BControl(archive);
}

status_t BControl::Archive(BMessage* archive, bool deep) const
{
	status_t status = BView::Archive(archive, deep);
	if (status == B_OK && fLabel != NULL)
		status = archive->AddString("_label", fLabel);
	if (status == B_OK && fValue != B_CONTROL_OFF)
		status = archive->AddInt32("_val", fValue);
	if (status == B_OK && !fEnabled)
		status = archive->AddBool("_disable", true);
	if (status == B_OK && Message() != NULL)
		status = archive->AddMessage("_msg", Message());
	return status;
}

BControl::~BControl()
{
	// The label comes from strdup(), so it goes back through free(), which accepts NULL.
	free(fLabel);
}

void BControl::WindowActivated(bool active)
{
	BView::WindowActivated(active);
	// The focus mark is shown only in the active window.
	if (IsFocus())
		Invalidate();
}

void BControl::AttachedToWindow()
{
	BView::AttachedToWindow();
	// A control takes on its parent's colours, and sends to its window unless
	// told otherwise.
	if (Parent() != NULL) {
		rgb_color color = Parent()->ViewColor();
		SetViewColor(color);
		// The low colour follows the view colour so that text drawn over the background blends
		// with it.
		SetLowColor(color);
	}
	// A target set before the control was attached is still valid here and is kept.
	if (!Messenger().IsValid())
		SetTarget(Window());
}

void BControl::MessageReceived(BMessage* message)
{
	int32 index;
	BMessage specifier;
	int32 form;
	const char* property;
	bool scripting = message->what == B_GET_PROPERTY || message->what == B_SET_PROPERTY;
	// The order of these tests matters: property is filled in by GetCurrentSpecifier(), so it may
	// be looked at after that call has succeeded and not before.
	if (!scripting || message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK ||
	    !is_control_property(property)) {
		BView::MessageReceived(message);
		return;
	}
	// The three properties are plain values, so an index, name or range specifier makes no sense
	// for them and is answered with a syntax error.
	if (form != B_DIRECT_SPECIFIER) {
		BPrivate::reply_not_understood(message, B_BAD_SCRIPT_SYNTAX,
		                               "Didn't understand the specifier(s)");
		return;
	}

	BMessage reply(B_REPLY);
	status_t error = B_OK;
	if (message->what == B_GET_PROPERTY) {
		// A get answers with "result" next to the "error" field added below. A missing label is
		// reported as an empty string, since AddString() needs a real one.
		if (strcmp(property, "Enabled") == 0)
			reply.AddBool("result", IsEnabled());
		else if (strcmp(property, "Label") == 0)
			reply.AddString("result", Label() != NULL ? Label() : "");
		else
			reply.AddInt32("result", Value());
	} else if (strcmp(property, "Enabled") == 0) {
		// Each set reads "data" with the type the property needs. If it is absent or of another
		// type, the state stays as it was and the lookup's error goes back in the reply.
		bool enabled;
		error = message->FindBool("data", &enabled);
		if (error == B_OK)
			SetEnabled(enabled);
	} else if (strcmp(property, "Label") == 0) {
		const char* label;
		error = message->FindString("data", &label);
		if (error == B_OK)
			SetLabel(label);
	} else {
		int32 value;
		error = message->FindInt32("data", &value);
		if (error == B_OK)
			SetValue(value);
	}
	reply.AddInt32("error", error);
	message->SendReply(&reply);
}

void BControl::MakeFocus(bool focused)
{
	if (focused == IsFocus())
		return;
	// IsFocusChanging() answers true from here until the redraw has been asked for, so code called
	// in between can tell a focus change from another update.
	fFocusChanging = true;
	BView::MakeFocus(focused);
	// The control draws its own focus mark.
	if (Window() != NULL)
		Invalidate();
	fFocusChanging = false;
}

void BControl::KeyDown(const char* bytes, int32 numBytes)
{
	// Testing for a single byte keeps longer key sequences out. A disabled control passes Space
	// and Enter on to BView like other keys.
	if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER) && IsEnabled()) {
		// The value changes before the message goes out, so a receiver that asks for it sees the
		// new state. Whatever is not B_CONTROL_OFF counts as on: a value of 5 turns to
		// B_CONTROL_OFF, not to B_CONTROL_ON.
		SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
		Invoke();
		return;
	}
	BView::KeyDown(bytes, numBytes);
}

void BControl::MouseDown(BPoint where)
{
	BView::MouseDown(where);
}

void BControl::MouseUp(BPoint where)
{
	BView::MouseUp(where);
}

void BControl::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	BView::MouseMoved(where, code, dragMessage);
}

void BControl::DetachedFromWindow()
{
	// A press cut short by removal from the window must not leave the control marked as tracking
	// when it is attached again.
	fTracking = false;
	BView::DetachedFromWindow();
}

void BControl::SetLabel(const char* label)
{
	// The pointer test also covers both being NULL, which strcmp() could not take.
	if (label == fLabel || (label != NULL && fLabel != NULL && strcmp(label, fLabel) == 0))
		return;
	// The copy is made before the old label is freed, because the argument may point into it, as
	// in SetLabel(Label() + 1).
	char* copy = label != NULL ? strdup(label) : NULL;
	free(fLabel);
	fLabel = copy;
	if (Window() != NULL)
		Invalidate();
}

const char* BControl::Label() const
{
	return fLabel;
}

void BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	fValue = value;
	if (Window() != NULL)
		Invalidate();
}

int32 BControl::Value() const
{
	return fValue;
}

void BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	// A disabled control cannot be reached by keyboard navigation; it gets
	// its place back when enabled again.
	if (enabled) {
		if (fWantsNav)
			SetFlags(Flags() | B_NAVIGABLE);
	} else {
		// The flag is read before it is cleared, so a control that was not navigable when disabled
		// does not become so when enabled again.
		fWantsNav = (Flags() & B_NAVIGABLE) != 0;
		SetFlags(Flags() & ~B_NAVIGABLE);
		if (IsFocus())
			MakeFocus(false);
	}
	if (Window() != NULL)
		Invalidate();
}

bool BControl::IsEnabled() const
{
	return fEnabled;
}

void BControl::GetPreferredSize(float* width, float* height)
{
	// Height is ascent plus descent without leading, rounded up: 9.2 and 2.1 give 12. Without a
	// label the width is 0. Either pointer may be NULL if that size is not wanted.
	font_height fontHeight;
	GetFontHeight(&fontHeight);
	if (width != NULL)
		*width = fLabel != NULL ? ceilf(StringWidth(fLabel)) : 0;
	if (height != NULL)
		*height = ceilf(fontHeight.ascent + fontHeight.descent);
}

void BControl::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

status_t BControl::Invoke(BMessage* message)
{
	bool notify = false;
	uint32 kind = InvokeKind(&notify);
	if (message == NULL)
		message = Message();
	// With no message to send, a pure notification counts as done, while an ordinary invocation is
	// an error.
	if (message == NULL)
		return notify ? B_OK : B_BAD_VALUE;

	// The fields go into a copy; added to the control's own message, they would pile up with each
	// invocation.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	if (notify && kind != B_CONTROL_INVOKED)
		copy.AddInt32("be:notify", static_cast<int32>(kind));
	return BInvoker::Invoke(&copy);
}

BHandler* BControl::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 form, const char* property)
{
	// The specifier is left in place, since MessageReceived() reads it again through
	// GetCurrentSpecifier(). Its form is not checked here; a wrong one gets its error reply there.
	if (is_control_property(property) &&
	    (message->what == B_GET_PROPERTY || message->what == B_SET_PROPERTY))
		return this;
	return BView::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BControl::GetSupportedSuites(BMessage* data)
{
	status_t status = BPrivate::add_suite(data, kControlSuite, sControlProperties);
	return status == B_OK ? BView::GetSupportedSuites(data) : status;
}

bool BControl::IsFocusChanging() const
{
	return fFocusChanging;
}

bool BControl::IsTracking() const
{
	return fTracking;
}

void BControl::SetTracking(bool tracking)
{
	fTracking = tracking;
}

// Stores the value without asking for a redraw, so what is on screen stays as it is until
// something else invalidates the view.
void BControl::SetValueNoUpdate(int32 value)
{
	fValue = value;
}
