// Every public member of the controls, boxes, lists and tabs, named as a
// program names them: each hook overridden and passed on to the class it
// came from, each call made once. It is built, and linked, but never run.
#include <Application.h>
#include <Bitmap.h>
#include <Box.h>
#include <ChannelControl.h>
#include <ChannelSlider.h>
#include <CheckBox.h>
#include <ColorControl.h>
#include <ListItem.h>
#include <ListView.h>
#include <MenuField.h>
#include <MultiChannelControl.h>
#include <OptionControl.h>
#include <OptionPopUp.h>
#include <OutlineListView.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TabView.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

namespace {

const uint32 kChanged = 'chng';

class GroupBox : public BBox {
public:
	GroupBox(BRect frame)
	    : BBox(frame, "group", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW, B_PLAIN_BORDER)
	{
	}
	GroupBox(BMessage* archive) : BBox(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const { return BBox::Archive(data, deep); }
	virtual void SetBorder(border_style style) { BBox::SetBorder(style); }
	virtual void Draw(BRect updateRect) { BBox::Draw(updateRect); }
	virtual void AttachedToWindow() { BBox::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BBox::DetachedFromWindow(); }
	virtual void AllAttached() { BBox::AllAttached(); }
	virtual void AllDetached() { BBox::AllDetached(); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BBox::FrameResized(newWidth, newHeight);
	}
	virtual void MessageReceived(BMessage* message) { BBox::MessageReceived(message); }
	virtual void MouseDown(BPoint where) { BBox::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BBox::MouseUp(where); }
	virtual void WindowActivated(bool active) { BBox::WindowActivated(active); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BBox::MouseMoved(where, code, dragMessage);
	}
	virtual void FrameMoved(BPoint newPosition) { BBox::FrameMoved(newPosition); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BBox::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual void ResizeToPreferred() { BBox::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BBox::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool state) { BBox::MakeFocus(state); }
	virtual status_t GetSupportedSuites(BMessage* data) { return BBox::GetSupportedSuites(data); }
	virtual status_t Perform(perform_code code, void* arg) { return BBox::Perform(code, arg); }
};

class Caption : public BStringView {
public:
	Caption(BRect frame)
	    : BStringView(frame, "caption", "Ready", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
	}
	Caption(BMessage* archive) : BStringView(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BStringView::Archive(data, deep);
	}
	virtual void AttachedToWindow() { BStringView::AttachedToWindow(); }
	virtual void Draw(BRect updateRect) { BStringView::Draw(updateRect); }
	virtual void MessageReceived(BMessage* message) { BStringView::MessageReceived(message); }
	virtual void MouseDown(BPoint where) { BStringView::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BStringView::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BStringView::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BStringView::DetachedFromWindow(); }
	virtual void FrameMoved(BPoint newPosition) { BStringView::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BStringView::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BStringView::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual void ResizeToPreferred() { BStringView::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BStringView::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool state) { BStringView::MakeFocus(state); }
	virtual void AllAttached() { BStringView::AllAttached(); }
	virtual void AllDetached() { BStringView::AllDetached(); }
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BStringView::GetSupportedSuites(data);
	}
	virtual status_t Perform(perform_code code, void* arg)
	{
		return BStringView::Perform(code, arg);
	}
};

class Option : public BCheckBox {
public:
	Option(BRect frame) : BCheckBox(frame, "option", "Option", new BMessage(kChanged)) {}
	Option(BMessage* archive) : BCheckBox(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BCheckBox::Archive(archive, deep);
	}
	virtual void Draw(BRect updateRect) { BCheckBox::Draw(updateRect); }
	virtual void AttachedToWindow() { BCheckBox::AttachedToWindow(); }
	virtual void MouseDown(BPoint where) { BCheckBox::MouseDown(where); }
	virtual void MessageReceived(BMessage* message) { BCheckBox::MessageReceived(message); }
	virtual void WindowActivated(bool active) { BCheckBox::WindowActivated(active); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BCheckBox::KeyDown(bytes, numBytes); }
	virtual void MouseUp(BPoint where) { BCheckBox::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BCheckBox::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BCheckBox::DetachedFromWindow(); }
	virtual void SetValue(int32 value) { BCheckBox::SetValue(value); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BCheckBox::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BCheckBox::ResizeToPreferred(); }
	virtual status_t Invoke(BMessage* message) { return BCheckBox::Invoke(message); }
	virtual void FrameMoved(BPoint newPosition) { BCheckBox::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BCheckBox::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BCheckBox::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BCheckBox::GetSupportedSuites(data);
	}
	virtual void MakeFocus(bool focused) { BCheckBox::MakeFocus(focused); }
	virtual void AllAttached() { BCheckBox::AllAttached(); }
	virtual void AllDetached() { BCheckBox::AllDetached(); }
};

class Choice : public BRadioButton {
public:
	Choice(BRect frame) : BRadioButton(frame, "choice", "Choice", new BMessage(kChanged)) {}
	Choice(BMessage* archive) : BRadioButton(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BRadioButton::Archive(archive, deep);
	}
	virtual void Draw(BRect updateRect) { BRadioButton::Draw(updateRect); }
	virtual void AttachedToWindow() { BRadioButton::AttachedToWindow(); }
	virtual void MouseDown(BPoint where) { BRadioButton::MouseDown(where); }
	virtual void MessageReceived(BMessage* message) { BRadioButton::MessageReceived(message); }
	virtual void WindowActivated(bool active) { BRadioButton::WindowActivated(active); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BRadioButton::KeyDown(bytes, numBytes);
	}
	virtual void MouseUp(BPoint where) { BRadioButton::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BRadioButton::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BRadioButton::DetachedFromWindow(); }
	virtual void SetValue(int32 value) { BRadioButton::SetValue(value); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BRadioButton::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BRadioButton::ResizeToPreferred(); }
	virtual status_t Invoke(BMessage* message) { return BRadioButton::Invoke(message); }
	virtual void FrameMoved(BPoint newPosition) { BRadioButton::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BRadioButton::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BRadioButton::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BRadioButton::GetSupportedSuites(data);
	}
	virtual void MakeFocus(bool focused) { BRadioButton::MakeFocus(focused); }
	virtual void AllAttached() { BRadioButton::AllAttached(); }
	virtual void AllDetached() { BRadioButton::AllDetached(); }
};

class Volume : public BSlider {
public:
	Volume(BRect frame) : BSlider(frame, "volume", "Volume", new BMessage(kChanged), 0, 100) {}
	Volume(BRect frame, orientation posture)
	    : BSlider(frame, "balance", "Balance", new BMessage(kChanged), -10, 10, posture,
	              B_TRIANGLE_THUMB)
	{
	}
	Volume(BMessage* archive) : BSlider(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BSlider::Archive(archive, deep);
	}
	virtual void WindowActivated(bool active) { BSlider::WindowActivated(active); }
	virtual void AttachedToWindow() { BSlider::AttachedToWindow(); }
	virtual void AllAttached() { BSlider::AllAttached(); }
	virtual void AllDetached() { BSlider::AllDetached(); }
	virtual void DetachedFromWindow() { BSlider::DetachedFromWindow(); }
	virtual void MessageReceived(BMessage* message) { BSlider::MessageReceived(message); }
	virtual void FrameMoved(BPoint newPosition) { BSlider::FrameMoved(newPosition); }
	virtual void FrameResized(float width, float height) { BSlider::FrameResized(width, height); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BSlider::KeyDown(bytes, numBytes); }
	virtual void MouseDown(BPoint where) { BSlider::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BSlider::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BSlider::MouseMoved(where, code, dragMessage);
	}
	virtual void Pulse() { BSlider::Pulse(); }
	virtual void SetLabel(const char* label) { BSlider::SetLabel(label); }
	virtual void SetLimitLabels(const char* minLabel, const char* maxLabel)
	{
		BSlider::SetLimitLabels(minLabel, maxLabel);
	}
	virtual void SetValue(int32 value) { BSlider::SetValue(value); }
	virtual int32 ValueForPoint(BPoint point) const { return BSlider::ValueForPoint(point); }
	virtual void SetPosition(float position) { BSlider::SetPosition(position); }
	virtual void SetEnabled(bool on) { BSlider::SetEnabled(on); }
	virtual void Draw(BRect updateRect) { BSlider::Draw(updateRect); }
	virtual void DrawSlider() { BSlider::DrawSlider(); }
	virtual void DrawBar() { BSlider::DrawBar(); }
	virtual void DrawHashMarks() { BSlider::DrawHashMarks(); }
	virtual void DrawThumb() { BSlider::DrawThumb(); }
	virtual void DrawFocusMark() { BSlider::DrawFocusMark(); }
	virtual void DrawText() { BSlider::DrawText(); }
	virtual char* UpdateText() const { return BSlider::UpdateText(); }
	virtual BRect BarFrame() const { return BSlider::BarFrame(); }
	virtual BRect HashMarksFrame() const { return BSlider::HashMarksFrame(); }
	virtual BRect ThumbFrame() const { return BSlider::ThumbFrame(); }
	virtual void SetFlags(uint32 flags) { BSlider::SetFlags(flags); }
	virtual void SetResizingMode(uint32 mode) { BSlider::SetResizingMode(mode); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BSlider::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BSlider::ResizeToPreferred(); }
	virtual status_t Invoke(BMessage* message) { return BSlider::Invoke(message); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BSlider::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BSlider::GetSupportedSuites(data);
	}
	virtual void SetModificationMessage(BMessage* message)
	{
		BSlider::SetModificationMessage(message);
	}
	virtual void SetSnoozeAmount(int32 microseconds) { BSlider::SetSnoozeAmount(microseconds); }
	virtual void SetKeyIncrementValue(int32 value) { BSlider::SetKeyIncrementValue(value); }
	virtual void SetHashMarkCount(int32 count) { BSlider::SetHashMarkCount(count); }
	virtual void SetHashMarks(hash_mark_location where) { BSlider::SetHashMarks(where); }
	virtual void SetStyle(thumb_style style) { BSlider::SetStyle(style); }
	virtual void SetBarColor(rgb_color color) { BSlider::SetBarColor(color); }
	virtual void UseFillColor(bool useFill, const rgb_color* color)
	{
		BSlider::UseFillColor(useFill, color);
	}
	virtual void SetOrientation(orientation posture) { BSlider::SetOrientation(posture); }
	virtual void SetBarThickness(float thickness) { BSlider::SetBarThickness(thickness); }
	virtual void SetFont(const BFont* font, uint32 properties)
	{
		BSlider::SetFont(font, properties);
	}
};

class Swatch : public BColorControl {
public:
	Swatch(BPoint where)
	    : BColorControl(where, B_CELLS_32x8, 8, "swatch", new BMessage(kChanged), false)
	{
	}
	Swatch(BMessage* archive) : BColorControl(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BColorControl::Archive(archive, deep);
	}
	virtual void SetValue(int32 colorValue) { BColorControl::SetValue(colorValue); }
	virtual void SetEnabled(bool state) { BColorControl::SetEnabled(state); }
	virtual void AttachedToWindow() { BColorControl::AttachedToWindow(); }
	virtual void MessageReceived(BMessage* message) { BColorControl::MessageReceived(message); }
	virtual void Draw(BRect updateRect) { BColorControl::Draw(updateRect); }
	virtual void MouseDown(BPoint where) { BColorControl::MouseDown(where); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BColorControl::KeyDown(bytes, numBytes);
	}
	virtual void SetCellSize(float size) { BColorControl::SetCellSize(size); }
	virtual void SetLayout(color_control_layout layout) { BColorControl::SetLayout(layout); }
	virtual void WindowActivated(bool active) { BColorControl::WindowActivated(active); }
	virtual void MouseUp(BPoint where) { BColorControl::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BColorControl::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BColorControl::DetachedFromWindow(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BColorControl::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BColorControl::ResizeToPreferred(); }
	virtual status_t Invoke(BMessage* message) { return BColorControl::Invoke(message); }
	virtual void FrameMoved(BPoint newPosition) { BColorControl::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BColorControl::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BColorControl::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BColorControl::GetSupportedSuites(data);
	}
	virtual void MakeFocus(bool focused) { BColorControl::MakeFocus(focused); }
	virtual void AllAttached() { BColorControl::AllAttached(); }
	virtual void AllDetached() { BColorControl::AllDetached(); }
};

class Progress : public BStatusBar {
public:
	Progress(BRect frame) : BStatusBar(frame, "progress", "Copying", "0 of 10") {}
	Progress(BMessage* archive) : BStatusBar(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BStatusBar::Archive(archive, deep);
	}
	virtual void AttachedToWindow() { BStatusBar::AttachedToWindow(); }
	virtual void MessageReceived(BMessage* message) { BStatusBar::MessageReceived(message); }
	virtual void Draw(BRect updateRect) { BStatusBar::Draw(updateRect); }
	virtual void SetBarColor(rgb_color color) { BStatusBar::SetBarColor(color); }
	virtual void SetBarHeight(float height) { BStatusBar::SetBarHeight(height); }
	virtual void SetText(const char* string) { BStatusBar::SetText(string); }
	virtual void SetTrailingText(const char* string) { BStatusBar::SetTrailingText(string); }
	virtual void SetMaxValue(float max) { BStatusBar::SetMaxValue(max); }
	virtual void Update(float delta, const char* mainText, const char* trailingText)
	{
		BStatusBar::Update(delta, mainText, trailingText);
	}
	virtual void Reset(const char* label, const char* trailingLabel)
	{
		BStatusBar::Reset(label, trailingLabel);
	}
	virtual void MouseDown(BPoint where) { BStatusBar::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BStatusBar::MouseUp(where); }
	virtual void WindowActivated(bool active) { BStatusBar::WindowActivated(active); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BStatusBar::MouseMoved(where, code, dragMessage);
	}
	virtual void DetachedFromWindow() { BStatusBar::DetachedFromWindow(); }
	virtual void FrameMoved(BPoint newPosition) { BStatusBar::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BStatusBar::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BStatusBar::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual void ResizeToPreferred() { BStatusBar::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BStatusBar::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool focused) { BStatusBar::MakeFocus(focused); }
	virtual void AllAttached() { BStatusBar::AllAttached(); }
	virtual void AllDetached() { BStatusBar::AllDetached(); }
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BStatusBar::GetSupportedSuites(data);
	}
};

class Toggle : public BPictureButton {
public:
	Toggle(BRect frame, BPicture* off, BPicture* on)
	    : BPictureButton(frame, "toggle", off, on, new BMessage(kChanged), B_TWO_STATE_BUTTON)
	{
	}
	Toggle(BMessage* archive) : BPictureButton(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BPictureButton::Archive(archive, deep);
	}
	virtual void Draw(BRect updateRect) { BPictureButton::Draw(updateRect); }
	virtual void MouseDown(BPoint where) { BPictureButton::MouseDown(where); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BPictureButton::KeyDown(bytes, numBytes);
	}
	virtual void SetEnabledOn(BPicture* on) { BPictureButton::SetEnabledOn(on); }
	virtual void SetEnabledOff(BPicture* off) { BPictureButton::SetEnabledOff(off); }
	virtual void SetDisabledOn(BPicture* on) { BPictureButton::SetDisabledOn(on); }
	virtual void SetDisabledOff(BPicture* off) { BPictureButton::SetDisabledOff(off); }
	virtual void SetBehavior(uint32 behavior) { BPictureButton::SetBehavior(behavior); }
	virtual void MessageReceived(BMessage* message) { BPictureButton::MessageReceived(message); }
	virtual void MouseUp(BPoint where) { BPictureButton::MouseUp(where); }
	virtual void WindowActivated(bool active) { BPictureButton::WindowActivated(active); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BPictureButton::MouseMoved(where, code, dragMessage);
	}
	virtual void AttachedToWindow() { BPictureButton::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BPictureButton::DetachedFromWindow(); }
	virtual void SetValue(int32 value) { BPictureButton::SetValue(value); }
	virtual status_t Invoke(BMessage* message) { return BPictureButton::Invoke(message); }
	virtual void FrameMoved(BPoint newPosition) { BPictureButton::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BPictureButton::FrameResized(newWidth, newHeight);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BPictureButton::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BPictureButton::GetSupportedSuites(data);
	}
	virtual void ResizeToPreferred() { BPictureButton::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BPictureButton::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool focused) { BPictureButton::MakeFocus(focused); }
	virtual void AllAttached() { BPictureButton::AllAttached(); }
	virtual void AllDetached() { BPictureButton::AllDetached(); }
};

class Page : public BTab {
public:
	Page(BView* view) : BTab(view) {}
	Page(BMessage* archive) : BTab(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BTab::Archive(archive, deep);
	}
	virtual status_t Perform(perform_code d, void* arg) { return BTab::Perform(d, arg); }
	virtual void SetLabel(const char* label) { BTab::SetLabel(label); }
	virtual void Select(BView* owner) { BTab::Select(owner); }
	virtual void Deselect() { BTab::Deselect(); }
	virtual void SetEnabled(bool on) { BTab::SetEnabled(on); }
	virtual void SetView(BView* view) { BTab::SetView(view); }
	virtual void DrawFocusMark(BView* owner, BRect tabFrame)
	{
		BTab::DrawFocusMark(owner, tabFrame);
	}
	virtual void DrawLabel(BView* owner, BRect tabFrame) { BTab::DrawLabel(owner, tabFrame); }
	virtual void DrawTab(BView* owner, BRect tabFrame, tab_position position, bool full)
	{
		BTab::DrawTab(owner, tabFrame, position, full);
	}
};

class Pages : public BTabView {
public:
	Pages(BRect frame) : BTabView(frame, "pages", B_WIDTH_FROM_LABEL) {}
	Pages(BMessage* archive) : BTabView(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BTabView::Archive(archive, deep);
	}
	virtual void WindowActivated(bool active) { BTabView::WindowActivated(active); }
	virtual void AttachedToWindow() { BTabView::AttachedToWindow(); }
	virtual void AllAttached() { BTabView::AllAttached(); }
	virtual void AllDetached() { BTabView::AllDetached(); }
	virtual void DetachedFromWindow() { BTabView::DetachedFromWindow(); }
	virtual void MessageReceived(BMessage* message) { BTabView::MessageReceived(message); }
	virtual void FrameMoved(BPoint newPosition) { BTabView::FrameMoved(newPosition); }
	virtual void FrameResized(float width, float height) { BTabView::FrameResized(width, height); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BTabView::KeyDown(bytes, numBytes); }
	virtual void MouseDown(BPoint where) { BTabView::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BTabView::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BTabView::MouseMoved(where, code, dragMessage);
	}
	virtual void Pulse() { BTabView::Pulse(); }
	virtual void Select(int32 tab) { BTabView::Select(tab); }
	virtual void MakeFocus(bool focusState) { BTabView::MakeFocus(focusState); }
	virtual void SetFocusTab(int32 tab, bool focusState) { BTabView::SetFocusTab(tab, focusState); }
	virtual void Draw(BRect updateRect) { BTabView::Draw(updateRect); }
	virtual BRect DrawTabs() { return BTabView::DrawTabs(); }
	virtual void DrawBox(BRect selectedTabFrame) { BTabView::DrawBox(selectedTabFrame); }
	virtual BRect TabFrame(int32 tabIndex) const { return BTabView::TabFrame(tabIndex); }
	virtual void SetFlags(uint32 flags) { BTabView::SetFlags(flags); }
	virtual void SetResizingMode(uint32 mode) { BTabView::SetResizingMode(mode); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BTabView::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BTabView::ResizeToPreferred(); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BTabView::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BTabView::GetSupportedSuites(data);
	}
	virtual void AddTab(BView* tabContents, BTab* tab) { BTabView::AddTab(tabContents, tab); }
	virtual BTab* RemoveTab(int32 tabIndex) { return BTabView::RemoveTab(tabIndex); }
	virtual BTab* TabAt(int32 tabIndex) const { return BTabView::TabAt(tabIndex); }
	virtual void SetTabWidth(button_width width) { BTabView::SetTabWidth(width); }
	virtual void SetTabHeight(float height) { BTabView::SetTabHeight(height); }
};

class Files : public BListView {
public:
	Files(BRect frame) : BListView(frame, "files", B_MULTIPLE_SELECTION_LIST) {}
	Files(BMessage* archive) : BListView(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BListView::Archive(archive, deep);
	}
	virtual void Draw(BRect updateRect) { BListView::Draw(updateRect); }
	virtual void MessageReceived(BMessage* message) { BListView::MessageReceived(message); }
	virtual void MouseDown(BPoint where) { BListView::MouseDown(where); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BListView::KeyDown(bytes, numBytes); }
	virtual void MakeFocus(bool focused) { BListView::MakeFocus(focused); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BListView::FrameResized(newWidth, newHeight);
	}
	virtual void TargetedByScrollView(BScrollView* scrollView)
	{
		BListView::TargetedByScrollView(scrollView);
	}
	virtual void AttachedToWindow() { BListView::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BListView::DetachedFromWindow(); }
	virtual void SetFont(const BFont* font, uint32 mask) { BListView::SetFont(font, mask); }
	virtual bool AddItem(BListItem* item) { return BListView::AddItem(item); }
	virtual bool AddItem(BListItem* item, int32 index) { return BListView::AddItem(item, index); }
	virtual bool AddList(BList* items) { return BListView::AddList(items); }
	virtual bool AddList(BList* items, int32 index) { return BListView::AddList(items, index); }
	virtual bool RemoveItem(BListItem* item) { return BListView::RemoveItem(item); }
	virtual BListItem* RemoveItem(int32 index) { return BListView::RemoveItem(index); }
	virtual bool RemoveItems(int32 index, int32 count)
	{
		return BListView::RemoveItems(index, count);
	}
	virtual void SetSelectionMessage(BMessage* message) { BListView::SetSelectionMessage(message); }
	virtual void SetInvocationMessage(BMessage* message)
	{
		BListView::SetInvocationMessage(message);
	}
	virtual void SetListType(list_view_type type) { BListView::SetListType(type); }
	virtual void MakeEmpty() { BListView::MakeEmpty(); }
	virtual status_t Invoke(BMessage* message) { return BListView::Invoke(message); }
	virtual void SelectionChanged() { BListView::SelectionChanged(); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BListView::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BListView::GetSupportedSuites(data);
	}
	virtual void ResizeToPreferred() { BListView::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BListView::GetPreferredSize(width, height);
	}
	virtual void MouseUp(BPoint where) { BListView::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BListView::MouseMoved(where, code, dragMessage);
	}
	virtual void WindowActivated(bool active) { BListView::WindowActivated(active); }
	virtual void FrameMoved(BPoint newPosition) { BListView::FrameMoved(newPosition); }
	virtual void AllAttached() { BListView::AllAttached(); }
	virtual void AllDetached() { BListView::AllDetached(); }
	virtual status_t Perform(perform_code code, void* arg) { return BListView::Perform(code, arg); }
	virtual void ScrollTo(BPoint where) { BListView::ScrollTo(where); }

protected:
	virtual bool InitiateDrag(BPoint where, int32 index, bool wasSelected)
	{
		return BListView::InitiateDrag(where, index, wasSelected);
	}
};

class ColorItem : public BListItem {
public:
	ColorItem(uint32 level) : BListItem(level, false) {}
	ColorItem(BMessage* archive) : BListItem(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BListItem::Archive(data, deep);
	}
	virtual status_t Perform(perform_code code, void* arg) { return BListItem::Perform(code, arg); }
	virtual void SetEnabled(bool enabled) { BListItem::SetEnabled(enabled); }
	virtual void Update(BView* owner, const BFont* font) { BListItem::Update(owner, font); }
	virtual void DrawItem(BView* owner, BRect frame, bool complete)
	{
		if (complete || IsSelected())
			owner->FillRect(frame, IsEnabled() ? B_SOLID_HIGH : B_MIXED_COLORS);
	}
};

class NameItem : public BStringItem {
public:
	NameItem(const char* text) : BStringItem(text, 1, true) {}
	NameItem(BMessage* archive) : BStringItem(archive) {}
	virtual status_t Archive(BMessage* data, bool deep) const
	{
		return BStringItem::Archive(data, deep);
	}
	virtual void DrawItem(BView* owner, BRect frame, bool complete)
	{
		BStringItem::DrawItem(owner, frame, complete);
	}
	virtual void SetText(const char* text) { BStringItem::SetText(text); }
	virtual void Update(BView* owner, const BFont* font) { BStringItem::Update(owner, font); }
	virtual status_t Perform(perform_code code, void* arg)
	{
		return BStringItem::Perform(code, arg);
	}
};

class Tree : public BOutlineListView {
public:
	Tree(BRect frame) : BOutlineListView(frame, "tree") {}
	Tree(BMessage* archive) : BOutlineListView(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BOutlineListView::Archive(archive, deep);
	}
	virtual void MouseDown(BPoint where) { BOutlineListView::MouseDown(where); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BOutlineListView::KeyDown(bytes, numBytes);
	}
	virtual void FrameMoved(BPoint newPosition) { BOutlineListView::FrameMoved(newPosition); }
	virtual void FrameResized(float newWidth, float newHeight)
	{
		BOutlineListView::FrameResized(newWidth, newHeight);
	}
	virtual void MouseUp(BPoint where) { BOutlineListView::MouseUp(where); }
	virtual void Draw(BRect updateRect) { BOutlineListView::Draw(updateRect); }
	virtual bool AddUnder(BListItem* item, BListItem* underItem)
	{
		return BOutlineListView::AddUnder(item, underItem);
	}
	virtual bool AddItem(BListItem* item) { return BOutlineListView::AddItem(item); }
	virtual bool AddItem(BListItem* item, int32 fullListIndex)
	{
		return BOutlineListView::AddItem(item, fullListIndex);
	}
	virtual bool AddList(BList* newItems) { return BOutlineListView::AddList(newItems); }
	virtual bool AddList(BList* newItems, int32 fullListIndex)
	{
		return BOutlineListView::AddList(newItems, fullListIndex);
	}
	virtual bool RemoveItem(BListItem* item) { return BOutlineListView::RemoveItem(item); }
	virtual BListItem* RemoveItem(int32 fullListIndex)
	{
		return BOutlineListView::RemoveItem(fullListIndex);
	}
	virtual bool RemoveItems(int32 fullListIndex, int32 count)
	{
		return BOutlineListView::RemoveItems(fullListIndex, count);
	}
	virtual void MakeEmpty() { BOutlineListView::MakeEmpty(); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BOutlineListView::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BOutlineListView::GetSupportedSuites(data);
	}
	virtual void ResizeToPreferred() { BOutlineListView::ResizeToPreferred(); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BOutlineListView::GetPreferredSize(width, height);
	}
	virtual void MakeFocus(bool focused) { BOutlineListView::MakeFocus(focused); }
	virtual void AllAttached() { BOutlineListView::AllAttached(); }
	virtual void AllDetached() { BOutlineListView::AllDetached(); }
	virtual void DetachedFromWindow() { BOutlineListView::DetachedFromWindow(); }

protected:
	virtual void ExpandOrCollapse(BListItem* underItem, bool expand)
	{
		BOutlineListView::ExpandOrCollapse(underItem, expand);
	}
	virtual void DrawLatch(BRect itemRect, int32 level, bool collapsed, bool highlighted,
	                       bool misTracked)
	{
		BOutlineListView::DrawLatch(itemRect, level, collapsed, highlighted, misTracked);
	}
};

// A meter of its own on BChannelControl: the parts it leaves to the
// derived class.
class Meter : public BChannelControl {
public:
	Meter(BRect frame) : BChannelControl(frame, "meter", "Meter", new BMessage(kChanged), 2) {}
	Meter(BMessage* archive) : BChannelControl(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BChannelControl::Archive(archive, deep);
	}
	virtual void FrameResized(float width, float height)
	{
		BChannelControl::FrameResized(width, height);
	}
	virtual void SetFont(const BFont* font, uint32 mask) { BChannelControl::SetFont(font, mask); }
	virtual void AttachedToWindow() { BChannelControl::AttachedToWindow(); }
	virtual void DetachedFromWindow() { BChannelControl::DetachedFromWindow(); }
	virtual void ResizeToPreferred() { BChannelControl::ResizeToPreferred(); }
	virtual void MessageReceived(BMessage* message) { BChannelControl::MessageReceived(message); }
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BChannelControl::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BChannelControl::GetSupportedSuites(data);
	}
	virtual void SetModificationMessage(BMessage* message)
	{
		BChannelControl::SetModificationMessage(message);
	}
	virtual status_t Invoke(BMessage* message) { return BChannelControl::Invoke(message); }
	virtual void SetValue(int32 value) { BChannelControl::SetValue(value); }
	virtual status_t SetCurrentChannel(int32 channel)
	{
		return BChannelControl::SetCurrentChannel(channel);
	}
	virtual int32 CountChannels() const { return BChannelControl::CountChannels(); }
	virtual status_t SetChannelCount(int32 channelCount)
	{
		return BChannelControl::SetChannelCount(channelCount);
	}
	virtual int32 GetValue(int32* outValues, int32 fromChannel, int32 channelCount) const
	{
		return BChannelControl::GetValue(outValues, fromChannel, channelCount);
	}
	virtual status_t SetValue(int32 fromChannel, int32 channelCount, const int32* inValues)
	{
		return BChannelControl::SetValue(fromChannel, channelCount, inValues);
	}
	virtual status_t SetLimitsFor(int32 fromChannel, int32 channelCount, const int32* minimum,
	                              const int32* maximum)
	{
		return BChannelControl::SetLimitsFor(fromChannel, channelCount, minimum, maximum);
	}
	virtual status_t GetLimitsFor(int32 fromChannel, int32 channelCount, int32* minimum,
	                              int32* maximum) const
	{
		return BChannelControl::GetLimitsFor(fromChannel, channelCount, minimum, maximum);
	}
	virtual status_t SetLimitLabels(const char* minLabel, const char* maxLabel)
	{
		return BChannelControl::SetLimitLabels(minLabel, maxLabel);
	}
	virtual void Draw(BRect updateRect)
	{
		const int32* values = Values();
		(void)values;
		FillRect(updateRect);
	}
	virtual void MouseDown(BPoint where) { SetValueFor(CurrentChannel(), (int32)where.y); }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BControl::KeyDown(bytes, numBytes); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		*width = 20;
		*height = 100;
	}
	virtual int32 MaxChannelCount() const { return 8; }
	virtual bool SupportsIndividualLimits() const { return true; }
};

class Faders : public BChannelSlider {
public:
	Faders(BRect frame) : BChannelSlider(frame, "faders", "Faders", new BMessage(kChanged), 2) {}
	Faders(BRect frame, orientation posture)
	    : BChannelSlider(frame, "faders", "Faders", new BMessage(kChanged), posture, 2)
	{
	}
	Faders(BMessage* archive) : BChannelSlider(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BChannelSlider::Archive(archive, deep);
	}
	virtual orientation Orientation() const { return BChannelSlider::Orientation(); }
	virtual int32 MaxChannelCount() const { return BChannelSlider::MaxChannelCount(); }
	virtual bool SupportsIndividualLimits() const
	{
		return BChannelSlider::SupportsIndividualLimits();
	}
	virtual void AttachedToWindow() { BChannelSlider::AttachedToWindow(); }
	virtual void AllAttached() { BChannelSlider::AllAttached(); }
	virtual void DetachedFromWindow() { BChannelSlider::DetachedFromWindow(); }
	virtual void AllDetached() { BChannelSlider::AllDetached(); }
	virtual void MessageReceived(BMessage* message) { BChannelSlider::MessageReceived(message); }
	virtual void Draw(BRect updateRect) { BChannelSlider::Draw(updateRect); }
	virtual void MouseDown(BPoint where) { BChannelSlider::MouseDown(where); }
	virtual void MouseUp(BPoint where) { BChannelSlider::MouseUp(where); }
	virtual void MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
	{
		BChannelSlider::MouseMoved(where, code, dragMessage);
	}
	virtual void WindowActivated(bool active) { BChannelSlider::WindowActivated(active); }
	virtual void KeyDown(const char* bytes, int32 numBytes)
	{
		BChannelSlider::KeyDown(bytes, numBytes);
	}
	virtual void KeyUp(const char* bytes, int32 numBytes)
	{
		BChannelSlider::KeyUp(bytes, numBytes);
	}
	virtual void FrameResized(float width, float height)
	{
		BChannelSlider::FrameResized(width, height);
	}
	virtual void SetFont(const BFont* font, uint32 mask) { BChannelSlider::SetFont(font, mask); }
	virtual void MakeFocus(bool focusState) { BChannelSlider::MakeFocus(focusState); }
	virtual void SetEnabled(bool on) { BChannelSlider::SetEnabled(on); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BChannelSlider::GetPreferredSize(width, height);
	}
	virtual BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
	                                   int32 form, const char* property)
	{
		return BChannelSlider::ResolveSpecifier(message, index, specifier, form, property);
	}
	virtual status_t GetSupportedSuites(BMessage* data)
	{
		return BChannelSlider::GetSupportedSuites(data);
	}
	virtual void DrawChannel(BView* into, int32 channel, BRect area, bool pressed)
	{
		BChannelSlider::DrawChannel(into, channel, area, pressed);
	}
	virtual void DrawGroove(BView* into, int32 channel, BPoint leftTop, BPoint rightBottom)
	{
		BChannelSlider::DrawGroove(into, channel, leftTop, rightBottom);
	}
	virtual void DrawThumb(BView* into, int32 channel, BPoint where, bool pressed)
	{
		BChannelSlider::DrawThumb(into, channel, where, pressed);
	}
	virtual const BBitmap* ThumbFor(int32 channel, bool pressed)
	{
		return BChannelSlider::ThumbFor(channel, pressed);
	}
	virtual bool ThumbFrameFor(int32 channel, BRect* outFrame)
	{
		return BChannelSlider::ThumbFrameFor(channel, outFrame);
	}
	virtual float ThumbDeltaFor(int32 channel) { return BChannelSlider::ThumbDeltaFor(channel); }
	virtual float ThumbRangeFor(int32 channel) { return BChannelSlider::ThumbRangeFor(channel); }
};

class Mixer : public BMultiChannelControl {
public:
	Mixer(BRect frame) : BMultiChannelControl(frame, "mixer", "Mixer", new BMessage(kChanged), 4) {}
	Mixer(BMessage* archive) : BMultiChannelControl(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BMultiChannelControl::Archive(archive, deep);
	}
	virtual int32 GetValues(int32* outValues, int32 fromChannel, int32 channelCount) const
	{
		return BMultiChannelControl::GetValues(outValues, fromChannel, channelCount);
	}
	virtual status_t SetValues(int32 fromChannel, int32 channelCount, const int32* inValues)
	{
		return BMultiChannelControl::SetValues(fromChannel, channelCount, inValues);
	}
	virtual status_t SetLimits(int32 fromChannel, int32 channelCount, const int32* minimum,
	                           const int32* maximum)
	{
		return BMultiChannelControl::SetLimits(fromChannel, channelCount, minimum, maximum);
	}
	virtual status_t GetLimits(int32 fromChannel, int32 channelCount, int32* minimum,
	                           int32* maximum) const
	{
		return BMultiChannelControl::GetLimits(fromChannel, channelCount, minimum, maximum);
	}
	virtual void Draw(BRect updateRect) { FillRect(updateRect); }
	virtual void MouseDown(BPoint where) { (void)where; }
	virtual void KeyDown(const char* bytes, int32 numBytes) { BControl::KeyDown(bytes, numBytes); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		*width = 80;
		*height = 100;
	}
	virtual int32 MaxChannelCount() const { return 4; }
	virtual bool SupportsIndividualLimits() const { return false; }
};

// A set of options shown as radio buttons, on BOptionControl.
class RadioOptions : public BOptionControl {
public:
	RadioOptions(BRect frame) : BOptionControl(frame, "options", "Options", new BMessage(kChanged))
	{
	}
	RadioOptions(BMessage* archive) : BOptionControl(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BOptionControl::Archive(archive, deep);
	}
	virtual void MessageReceived(BMessage* message) { BOptionControl::MessageReceived(message); }
	virtual status_t SelectOptionFor(int32 value) { return BOptionControl::SelectOptionFor(value); }
	virtual status_t SelectOptionFor(const char* name)
	{
		return BOptionControl::SelectOptionFor(name);
	}
	virtual bool GetOptionAt(int32 index, const char** outName, int32* outValue)
	{
		if (index < 0 || index >= fNames.CountItems())
			return false;
		*outName = (const char*)fNames.ItemAt(index);
		*outValue = index;
		return true;
	}
	virtual void RemoveOptionAt(int32 index) { fNames.RemoveItem(index); }
	virtual int32 CountOptions() const { return fNames.CountItems(); }
	virtual status_t AddOptionAt(const char* name, int32 value, int32 index)
	{
		(void)value;
		return fNames.AddItem((void*)name, index) ? B_OK : B_BAD_INDEX;
	}
	virtual int32 SelectedOption(const char** name, int32* outValue) const
	{
		if (name != NULL)
			*name = (const char*)fNames.ItemAt(Value());
		if (outValue != NULL)
			*outValue = Value();
		BMessage* message = const_cast<RadioOptions*>(this)->MakeValueMessage(Value());
		delete message;
		return Value();
	}

private:
	BList fNames;
};

class Sizes : public BOptionPopUp {
public:
	Sizes(BRect frame) : BOptionPopUp(frame, "sizes", "Size:", new BMessage(kChanged)) {}
	Sizes(BRect frame, bool fixed)
	    : BOptionPopUp(frame, "sizes", "Size:", new BMessage(kChanged), fixed)
	{
	}
	Sizes(BMessage* archive) : BOptionPopUp(archive) {}
	virtual status_t Archive(BMessage* archive, bool deep) const
	{
		return BOptionPopUp::Archive(archive, deep);
	}
	virtual bool GetOptionAt(int32 index, const char** outName, int32* outValue)
	{
		return BOptionPopUp::GetOptionAt(index, outName, outValue);
	}
	virtual void RemoveOptionAt(int32 index) { BOptionPopUp::RemoveOptionAt(index); }
	virtual int32 CountOptions() const { return BOptionPopUp::CountOptions(); }
	virtual status_t AddOptionAt(const char* name, int32 value, int32 index)
	{
		return BOptionPopUp::AddOptionAt(name, value, index);
	}
	virtual void AllAttached() { BOptionPopUp::AllAttached(); }
	virtual void MessageReceived(BMessage* message) { BOptionPopUp::MessageReceived(message); }
	virtual void SetLabel(const char* text) { BOptionPopUp::SetLabel(text); }
	virtual void SetValue(int32 value) { BOptionPopUp::SetValue(value); }
	virtual void SetEnabled(bool on) { BOptionPopUp::SetEnabled(on); }
	virtual void GetPreferredSize(float* width, float* height)
	{
		BOptionPopUp::GetPreferredSize(width, height);
	}
	virtual void ResizeToPreferred() { BOptionPopUp::ResizeToPreferred(); }
	virtual int32 SelectedOption(const char** outName, int32* outValue) const
	{
		return BOptionPopUp::SelectedOption(outName, outValue);
	}
	virtual void SetDivider(float dividingLine) { BOptionPopUp::SetDivider(dividingLine); }
};

template <class T> void round_trip(T* object)
{
	BMessage archive;
	object->Archive(&archive, true);
	delete T::Instantiate(&archive);
}

void use_boxes(BWindow* window)
{
	GroupBox* box = new GroupBox(BRect(0, 0, 99, 99));
	window->AddChild(box);
	box->SetBorder(B_FANCY_BORDER);
	box->SetLabel("Settings");
	box->SetLabel(new BStringView(BRect(0, 0, 50, 12), "label", "Settings"));
	printf("%d %s %p\n", (int)box->Border(), box->Label() != NULL ? box->Label() : "",
	       (void*)box->LabelView());
	round_trip<BBox>(box);

	Caption* caption = new Caption(BRect(0, 0, 99, 14));
	box->AddChild(caption);
	caption->SetText("Done");
	caption->SetAlignment(B_ALIGN_CENTER);
	printf("%s %d\n", caption->Text(), (int)caption->Alignment());
	round_trip<BStringView>(caption);
}

void use_controls(BWindow* window)
{
	Option* option = new Option(BRect(0, 0, 99, 19));
	Choice* first = new Choice(BRect(0, 20, 99, 39));
	Choice* second = new Choice(BRect(0, 40, 99, 59));
	window->AddChild(option);
	window->AddChild(first);
	window->AddChild(second);
	option->SetValue(B_CONTROL_ON);
	first->SetValue(B_CONTROL_ON);
	second->SetValue(B_CONTROL_ON);
	round_trip<BCheckBox>(option);
	round_trip<BRadioButton>(first);

	Volume* volume = new Volume(BRect(0, 60, 199, 99));
	Volume* balance = new Volume(BRect(0, 100, 39, 199), B_VERTICAL);
	window->AddChild(volume);
	window->AddChild(balance);
	volume->SetLimitLabels("Quiet", "Loud");
	volume->SetModificationMessage(new BMessage(kChanged));
	volume->SetSnoozeAmount(20000);
	volume->SetKeyIncrementValue(5);
	volume->SetHashMarkCount(11);
	volume->SetHashMarks(B_HASH_MARKS_BOTH);
	volume->SetStyle(B_BLOCK_THUMB);
	rgb_color blue = {50, 150, 255, 255};
	volume->SetBarColor(blue);
	volume->UseFillColor(true, &blue);
	volume->SetOrientation(B_HORIZONTAL);
	volume->SetBarThickness(8);
	volume->SetPosition(0.5);
	int32 minimum, maximum;
	volume->GetLimits(&minimum, &maximum);
	rgb_color fill;
	printf("%s %s %g %p %ld %ld %ld %d %d %d %p %d %g %ld\n", volume->MinLimitLabel(),
	       volume->MaxLimitLabel(), volume->Position(), (void*)volume->ModificationMessage(),
	       (long)volume->SnoozeAmount(), (long)volume->KeyIncrementValue(),
	       (long)volume->HashMarkCount(), (int)volume->HashMarks(), (int)volume->Style(),
	       volume->FillColor(&fill), (void*)volume->OffscreenView(), (int)volume->Orientation(),
	       volume->BarThickness(), (long)(minimum + maximum + volume->BarColor().red));
	round_trip<BSlider>(volume);

	Swatch* swatch = new Swatch(BPoint(0, 200));
	window->AddChild(swatch);
	swatch->BColorControl::SetValue(blue);
	swatch->SetValue(0x3296ff00);
	rgb_color picked = swatch->ValueAsColor();
	swatch->SetCellSize(6);
	swatch->SetLayout(B_CELLS_16x16);
	printf("%d %g %d\n", picked.red, swatch->CellSize(), (int)swatch->Layout());
	round_trip<BColorControl>(swatch);

	Progress* progress = new Progress(BRect(0, 260, 199, 299));
	window->AddChild(progress);
	progress->SetBarColor(blue);
	progress->SetBarHeight(12);
	progress->SetText("file");
	progress->SetTrailingText("1 of 10");
	progress->SetMaxValue(10);
	progress->Update(1, "file", "2 of 10");
	progress->Reset("Copying", "0 of 10");
	printf("%g %g %d %g %s %s %s %s\n", progress->CurrentValue(), progress->MaxValue(),
	       progress->BarColor().blue, progress->BarHeight(), progress->Text(),
	       progress->TrailingText(), progress->Label(), progress->TrailingLabel());
	round_trip<BStatusBar>(progress);

	BView* canvas = window->ChildAt(0);
	canvas->BeginPicture(new BPicture);
	canvas->FillRect(BRect(0, 0, 19, 19));
	BPicture* off = canvas->EndPicture();
	BPicture* on = new BPicture(*off);
	Toggle* toggle = new Toggle(BRect(200, 0, 219, 19), off, on);
	window->AddChild(toggle);
	toggle->SetEnabledOn(new BPicture(*on));
	toggle->SetEnabledOff(new BPicture(*off));
	toggle->SetDisabledOn(new BPicture(*on));
	toggle->SetDisabledOff(new BPicture(*off));
	toggle->SetBehavior(B_ONE_STATE_BUTTON);
	printf("%p %p %p %p %lu\n", (void*)toggle->EnabledOn(), (void*)toggle->EnabledOff(),
	       (void*)toggle->DisabledOn(), (void*)toggle->DisabledOff(),
	       (unsigned long)toggle->Behavior());
	round_trip<BPictureButton>(toggle);
}

void use_tabs(BWindow* window)
{
	Pages* pages = new Pages(BRect(220, 0, 399, 199));
	window->AddChild(pages);
	Page* page = new Page(new BView(BRect(0, 0, 10, 10), "one", B_FOLLOW_ALL, 0));
	pages->AddTab(page->View(), page);
	pages->AddTab(new BView(BRect(0, 0, 10, 10), "two", B_FOLLOW_ALL, 0), NULL);
	page->SetLabel("One");
	page->SetEnabled(true);
	page->MakeFocus(false);
	printf("%s %d %d %d %p\n", page->Label(), page->IsSelected(), page->IsEnabled(),
	       page->IsFocus(), (void*)page->View());
	round_trip<BTab>(page);
	pages->Select(1);
	pages->SetFocusTab(0, true);
	pages->SetTabWidth(B_WIDTH_AS_USUAL);
	pages->SetTabHeight(20);
	BTab* second = pages->RemoveTab(1);
	delete second;
	printf("%ld %ld %p %d %g %p %ld %p\n", (long)pages->Selection(), (long)pages->FocusTab(),
	       (void*)pages->TabAt(0), (int)pages->TabWidth(), pages->TabHeight(),
	       (void*)pages->ContainerView(), (long)pages->CountTabs(), (void*)pages->ViewForTab(0));
	round_trip<BTabView>(pages);
}

bool print_item(BListItem* item)
{
	printf("%g\n", item->Height());
	return false;
}

bool print_item_with(BListItem* item, void* prefix)
{
	printf("%s %g\n", (const char*)prefix, item->Width());
	return false;
}

BListItem* count_item(BListItem* item, void* count)
{
	(void)item;
	(*(int32*)count)++;
	return NULL;
}

int compare_items(const void* a, const void* b)
{
	const BStringItem* first = *(const BStringItem* const*)a;
	const BStringItem* second = *(const BStringItem* const*)b;
	return strcmp(first->Text(), second->Text());
}

int compare_outline_items(const BListItem* a, const BListItem* b)
{
	return strcmp(((const BStringItem*)a)->Text(), ((const BStringItem*)b)->Text());
}

void use_lists(BWindow* window)
{
	Files* files = new Files(BRect(0, 300, 199, 399));
	window->AddChild(files);
	NameItem* name = new NameItem("b");
	files->AddItem(name);
	files->AddItem(new BStringItem("a"), 0);
	BList more;
	more.AddItem(new BStringItem("c"));
	files->AddList(&more);
	BList evenMore;
	evenMore.AddItem(new ColorItem(1));
	files->AddList(&evenMore, 1);
	files->SetSelectionMessage(new BMessage(kChanged));
	files->SetInvocationMessage(new BMessage(kChanged));
	files->SetListType(B_SINGLE_SELECTION_LIST);
	files->Select(0);
	files->Select(0, 1, true);
	files->DeselectExcept(0, 0);
	files->Deselect(0);
	files->DeselectAll();
	files->InvalidateItem(0);
	files->ScrollToSelection();
	BListView* list = files;
	list->ScrollTo(0, 0);
	files->ScrollTo(BPoint(0, 0));
	files->SortItems(compare_items);
	files->SwapItems(0, 1);
	files->MoveItem(0, 2);
	files->DoForEach(print_item);
	files->DoForEach(print_item_with, (void*)"item");
	files->ReplaceItem(3, new BStringItem("d"));
	printf("%p %lu %p %lu %d %p %ld %ld %p %p %d %ld %d %d %ld %p %g\n",
	       (void*)files->SelectionMessage(), (unsigned long)files->SelectionCommand(),
	       (void*)files->InvocationMessage(), (unsigned long)files->InvocationCommand(),
	       (int)files->ListType(), (void*)files->ItemAt(0), (long)files->IndexOf(BPoint(1, 1)),
	       (long)files->IndexOf(name), (void*)files->FirstItem(), (void*)files->LastItem(),
	       files->HasItem(name), (long)files->CountItems(), files->IsEmpty(),
	       files->IsItemSelected(0), (long)files->CurrentSelection(0), (void*)files->Items(),
	       files->ItemFrame(0).Height());
	files->Invoke(NULL);
	round_trip<BListView>(files);
	files->RemoveItem(name);
	delete name;
	delete files->RemoveItem((int32)0);
	files->RemoveItems(0, 1);
	files->MakeEmpty();

	ColorItem color(1);
	color.SetHeight(12);
	color.SetWidth(100);
	color.Select();
	color.Deselect();
	color.SetEnabled(false);
	color.SetExpanded(true);
	printf("%g %g %d %d %d %lu\n", color.Height(), color.Width(), color.IsSelected(),
	       color.IsEnabled(), color.IsExpanded(), (unsigned long)color.OutlineLevel());
	BMessage itemArchive;
	color.Archive(&itemArchive, true);
	NameItem label("label");
	label.SetText("renamed");
	printf("%s\n", label.Text());
	round_trip<BStringItem>(&label);

	Tree* tree = new Tree(BRect(200, 300, 399, 399));
	window->AddChild(tree);
	BStringItem* root = new BStringItem("root");
	tree->AddItem(root);
	tree->AddUnder(new BStringItem("leaf", 1), root);
	tree->AddItem(new BStringItem("second"), 1);
	BList trees;
	trees.AddItem(new BStringItem("third"));
	tree->AddList(&trees);
	BList fourth;
	fourth.AddItem(new BStringItem("fourth"));
	tree->AddList(&fourth, 0);
	tree->Collapse(root);
	tree->Expand(root);
	tree->FullListDoForEach(print_item);
	tree->FullListDoForEach(print_item_with, (void*)"row");
	tree->FullListSortItems(compare_outline_items);
	tree->SortItemsUnder(root, true, compare_outline_items);
	int32 counted = 0;
	tree->EachItemUnder(root, false, count_item, &counted);
	printf("%p %ld %ld %p %p %d %ld %ld %d %p %d %ld %p\n", (void*)tree->FullListItemAt(0),
	       (long)tree->FullListIndexOf(BPoint(1, 1)), (long)tree->FullListIndexOf(root),
	       (void*)tree->FullListFirstItem(), (void*)tree->FullListLastItem(),
	       tree->FullListHasItem(root), (long)tree->FullListCountItems(),
	       (long)tree->FullListCurrentSelection(0), tree->FullListIsEmpty(),
	       (void*)tree->Superitem(root), tree->IsExpanded(0),
	       (long)tree->CountItemsUnder(root, true), (void*)tree->ItemUnderAt(root, true, 0));
	round_trip<BOutlineListView>(tree);
	tree->RemoveItem(root);
	delete root;
	delete tree->RemoveItem((int32)0);
	tree->RemoveItems(0, 1);
	tree->MakeEmpty();
}

void use_channels(BWindow* window)
{
	Meter* meter = new Meter(BRect(0, 400, 19, 499));
	window->AddChild(meter);
	int32 values[2] = {10, 20};
	int32 minima[2] = {0, 0};
	int32 maxima[2] = {100, 100};
	bool mask[2] = {true, false};
	meter->SetModificationMessage(new BMessage(kChanged));
	meter->SetChannelCount(2);
	meter->SetCurrentChannel(1);
	meter->SetValueFor(0, 5);
	meter->SetValue(0, 2, values);
	meter->SetAllValue(50);
	BChannelControl* control = meter;
	control->SetLimitsFor(0, 0, 100);
	meter->SetLimitsFor(0, 2, minima, maxima);
	meter->SetLimits(0, 100);
	meter->SetLimitLabels("Min", "Max");
	control->GetLimitsFor(0, &minima[0], &maxima[0]);
	meter->GetLimitsFor(0, 2, minima, maxima);
	meter->GetLimits(&minima[0], &maxima[0]);
	meter->GetValue(values, 0, 2);
	meter->InvokeChannel(NULL, 0, 2, mask);
	meter->InvokeNotifyChannel(NULL, B_CONTROL_MODIFIED, 0, 1, NULL);
	printf("%p %ld %ld %ld %s %s\n", (void*)meter->ModificationMessage(),
	       (long)meter->CurrentChannel(), (long)meter->CountChannels(), (long)meter->ValueFor(0),
	       meter->MinLimitLabel(), meter->MaxLimitLabel());
	round_trip<BChannelControl>(meter);

	Faders* faders = new Faders(BRect(20, 400, 99, 499));
	Faders* across = new Faders(BRect(100, 400, 199, 439), B_HORIZONTAL);
	window->AddChild(faders);
	window->AddChild(across);
	faders->SetOrientation(B_VERTICAL);
	round_trip<BChannelSlider>(faders);

	Mixer* mixer = new Mixer(BRect(200, 400, 279, 499));
	window->AddChild(mixer);
	int32 levels[4] = {1, 2, 3, 4};
	int32 low[4] = {0, 0, 0, 0};
	int32 high[4] = {9, 9, 9, 9};
	mixer->SetValues(0, 4, levels);
	mixer->SetAllValues(5);
	mixer->GetValues(levels, 0, 4);
	mixer->SetLimits(0, 4, low, high);
	mixer->GetLimits(0, 4, low, high);
	BMultiChannelControl* multi = mixer;
	multi->SetLimits(0, 9);
	multi->GetLimits(&low[0], &high[0]);
	round_trip<BMultiChannelControl>(mixer);
}

void use_options(BWindow* window)
{
	RadioOptions* options = new RadioOptions(BRect(0, 500, 99, 599));
	window->AddChild(options);
	options->AddOption("Small", 0);
	options->AddOption("Large", 1);
	options->SelectOptionFor(1);
	options->SelectOptionFor("Small");

	Sizes* sizes = new Sizes(BRect(100, 500, 299, 519));
	Sizes* fixed = new Sizes(BRect(100, 520, 299, 539), true);
	window->AddChild(sizes);
	window->AddChild(fixed);
	sizes->AddOption("10", 10);
	sizes->AddOptionAt("9", 9, 0);
	const char* name;
	int32 value;
	sizes->GetOptionAt(0, &name, &value);
	sizes->RemoveOptionAt(0);
	sizes->SetDivider(40);
	printf("%p %ld %ld %g\n", (void*)sizes->MenuField(), (long)sizes->CountOptions(),
	       (long)sizes->SelectedOption(&name, &value), sizes->Divider());
	round_trip<BOptionPopUp>(sizes);
}

} // namespace

int main()
{
	BApplication app("application/x-vnd.kesto-sample-controls-surface");
	BWindow* window = new BWindow(BRect(100, 100, 499, 699), "Surface", B_TITLED_WINDOW, 0);
	window->Lock();
	use_boxes(window);
	use_controls(window);
	use_tabs(window);
	use_lists(window);
	use_channels(window);
	use_options(window);
	window->Quit();
	return 0;
}
