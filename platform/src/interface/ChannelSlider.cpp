#include <ChannelSlider.h>

#include <Bitmap.h>
#include <Message.h>
#include <Window.h>

#include "support/private/ArchivableClasses.h"

#include "interface/private/SliderTrack.h"

#include <math.h>

namespace {

// Each channel's strip across the sliders, and the thumb's half length
// along them and half breadth across.
const float kStrip = 16;
const float kThumbHalfLength = 3;
const float kThumbHalfBreadth = 5;
const int32 kMaxChannels = 32;

// Made from an archive by class name, with no symbol look-up.
const bool sRegisteredChannelSlider =
    BPrivate::register_archivable_class("BChannelSlider", BChannelSlider::Instantiate);

} // namespace

BChannelSlider::BChannelSlider(BRect area, const char* name, const char* label, BMessage* model,
                               int32 channels, uint32 resizingMode, uint32 flags)
    : BChannelSlider(area, name, label, model,
                     area.Height() > area.Width() ? B_VERTICAL : B_HORIZONTAL, channels,
                     resizingMode, flags)
{
}

BChannelSlider::BChannelSlider(BRect area, const char* name, const char* label, BMessage* model,
                               orientation posture, int32 channels, uint32 resizingMode,
                               uint32 flags)
    : BChannelControl(area, name, label, model, channels > kMaxChannels ? kMaxChannels : channels,
                      resizingMode, flags),
      fOrientation(posture), fTracked(-1), fValueAtPress(0)
{
}

BChannelSlider::BChannelSlider(BMessage* archive)
    : BChannelControl(archive), fOrientation(B_HORIZONTAL), fTracked(-1), fValueAtPress(0)
{
	int32 posture;
	if (archive != NULL && archive->FindInt32("_orient", &posture) == B_OK &&
	    (posture == B_HORIZONTAL || posture == B_VERTICAL))
		fOrientation = (orientation)posture;
	if (CountChannels() > kMaxChannels)
		SetChannelCount(kMaxChannels);
}

BArchivable* BChannelSlider::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BChannelSlider"))
		return NULL;
	return new BChannelSlider(archive);
}

status_t BChannelSlider::Archive(BMessage* archive, bool deep) const
{
	status_t status = BChannelControl::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddInt32("_orient", (int32)fOrientation);
	return status;
}

BChannelSlider::~BChannelSlider() {}

orientation BChannelSlider::Orientation() const
{
	return fOrientation;
}

void BChannelSlider::SetOrientation(orientation posture)
{
	fOrientation = posture;
	Invalidate();
}

int32 BChannelSlider::MaxChannelCount() const
{
	return kMaxChannels;
}

bool BChannelSlider::SupportsIndividualLimits() const
{
	return false;
}

void BChannelSlider::AttachedToWindow()
{
	BChannelControl::AttachedToWindow();
}

void BChannelSlider::AllAttached()
{
	BChannelControl::AllAttached();
}

void BChannelSlider::DetachedFromWindow()
{
	fTracked = -1;
	BChannelControl::DetachedFromWindow();
}

void BChannelSlider::AllDetached()
{
	BChannelControl::AllDetached();
}

void BChannelSlider::MessageReceived(BMessage* message)
{
	BChannelControl::MessageReceived(message);
}

float BChannelSlider::_TextHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent + height.descent);
}

// A channel's strip: a column of a vertical slider, a row of a horizontal
// one, below the label and between the limit labels.
BRect BChannelSlider::_ChannelArea(int32 channel) const
{
	BRect bounds = Bounds();
	float text = _TextHeight();
	float top = bounds.top + ((Label() != NULL && Label()[0] != '\0') ? text + 4 : 0);
	float count = CountChannels();
	if (fOrientation == B_VERTICAL) {
		if (MaxLimitLabel() != NULL)
			top += text + 2;
		float bottom = bounds.bottom - (MinLimitLabel() != NULL ? text + 2 : 0);
		float left = floorf(bounds.left + (bounds.Width() + 1 - count * kStrip) / 2);
		return BRect(left + channel * kStrip, top, left + (channel + 1) * kStrip - 1, bottom);
	}
	float bottom =
	    bounds.bottom - ((MinLimitLabel() != NULL || MaxLimitLabel() != NULL) ? text + 2 : 0);
	float first = floorf(top + (bottom - top + 1 - count * kStrip) / 2);
	return BRect(bounds.left, first + channel * kStrip, bounds.right,
	             first + (channel + 1) * kStrip - 1);
}

// The line the thumb's centre runs along, from the minimum to the maximum.
BRect BChannelSlider::_Track(int32 channel) const
{
	BRect area = _ChannelArea(channel);
	if (fOrientation == B_VERTICAL) {
		float x = floorf((area.left + area.right) / 2);
		return BRect(x, area.top + kThumbHalfLength, x, area.bottom - kThumbHalfLength);
	}
	float y = floorf((area.top + area.bottom) / 2);
	return BRect(area.left + kThumbHalfBreadth, y, area.right - kThumbHalfBreadth, y);
}

int32 BChannelSlider::_ValueAt(int32 channel, BPoint where) const
{
	// The thumb travels ThumbRangeFor() pixels from the track's start.
	BRect track = _Track(channel);
	float range = const_cast<BChannelSlider*>(this)->ThumbRangeFor(channel);
	if (fOrientation == B_VERTICAL)
		track.top = track.bottom - range;
	else
		track.right = track.left + range;
	float position = BPrivate::track_position(track, where, fOrientation);
	int32 minimum, maximum;
	GetLimitsFor(channel, &minimum, &maximum);
	return BPrivate::value_at_position(position, minimum, maximum);
}

void BChannelSlider::Draw(BRect)
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float ascent = floorf(height.ascent + 0.5f);
	rgb_color base = ViewColor();
	rgb_color black = {0, 0, 0, 255};
	SetLowColor(base);
	SetHighColor(IsEnabled() ? black : tint_color(base, B_DISABLED_LABEL_TINT));
	if (Label() != NULL && Label()[0] != '\0')
		DrawString(Label(), BPoint(bounds.left, bounds.top + ascent));
	float text = _TextHeight();
	BRect first = _ChannelArea(0);
	if (fOrientation == B_VERTICAL) {
		if (MaxLimitLabel() != NULL)
			DrawString(MaxLimitLabel(), BPoint(bounds.left, first.top - 2 - text + ascent));
		if (MinLimitLabel() != NULL)
			DrawString(MinLimitLabel(), BPoint(bounds.left, bounds.bottom - ceilf(height.descent)));
	} else {
		float y = bounds.bottom - ceilf(height.descent);
		if (MinLimitLabel() != NULL)
			DrawString(MinLimitLabel(), BPoint(bounds.left, y));
		if (MaxLimitLabel() != NULL)
			DrawString(MaxLimitLabel(),
			           BPoint(bounds.right + 1 - ceilf(StringWidth(MaxLimitLabel())), y));
	}
	for (int32 i = 0; i < CountChannels(); i++)
		DrawChannel(this, i, _ChannelArea(i), i == fTracked);
}

void BChannelSlider::DrawChannel(BView* into, int32 channel, BRect, bool pressed)
{
	BRect track = _Track(channel);
	DrawGroove(into, channel, track.LeftTop(), track.RightBottom());
	BRect thumb;
	if (ThumbFrameFor(channel, &thumb))
		DrawThumb(
		    into, channel,
		    BPoint(floorf((thumb.left + thumb.right) / 2), floorf((thumb.top + thumb.bottom) / 2)),
		    pressed);
	if (IsFocus() && channel == CurrentChannel() && IsEnabled()) {
		into->SetHighColor(ui_color(B_KEYBOARD_NAVIGATION_COLOR));
		into->StrokeRect(thumb.InsetByCopy(-2, -2));
	}
}

// A groove two pixels wide, sunk into the panel.
void BChannelSlider::DrawGroove(BView* into, int32, BPoint leftTop, BPoint rightBottom)
{
	rgb_color base = into->ViewColor();
	rgb_color white = {255, 255, 255, 255};
	rgb_color dark = tint_color(base, IsEnabled() ? B_DARKEN_4_TINT : B_DARKEN_2_TINT);
	into->BeginLineArray(2);
	if (fOrientation == B_VERTICAL) {
		into->AddLine(BPoint(leftTop.x - 1, leftTop.y), BPoint(leftTop.x - 1, rightBottom.y), dark);
		into->AddLine(BPoint(leftTop.x, leftTop.y), BPoint(leftTop.x, rightBottom.y), white);
	} else {
		into->AddLine(BPoint(leftTop.x, leftTop.y - 1), BPoint(rightBottom.x, leftTop.y - 1), dark);
		into->AddLine(BPoint(leftTop.x, leftTop.y), BPoint(rightBottom.x, leftTop.y), white);
	}
	into->EndLineArray();
}

// A raised block across the groove, darker while it is dragged.
void BChannelSlider::DrawThumb(BView* into, int32 channel, BPoint where, bool pressed)
{
	// A derived slider that has a picture for its thumb has it drawn there.
	const BBitmap* picture = ThumbFor(channel, pressed);
	if (picture != NULL) {
		BRect size = picture->Bounds();
		into->PushState();
		into->SetDrawingMode(B_OP_OVER);
		into->DrawBitmap(picture, BPoint(where.x - floorf(size.Width() / 2),
		                                 where.y - floorf(size.Height() / 2)));
		into->PopState();
		return;
	}
	rgb_color base = into->ViewColor();
	rgb_color white = {255, 255, 255, 255};
	float halfX = fOrientation == B_VERTICAL ? kThumbHalfBreadth : kThumbHalfLength;
	float halfY = fOrientation == B_VERTICAL ? kThumbHalfLength : kThumbHalfBreadth;
	BRect thumb(where.x - halfX, where.y - halfY, where.x + halfX, where.y + halfY);
	into->SetHighColor(tint_color(base, IsEnabled() ? B_DARKEN_4_TINT : B_DARKEN_2_TINT));
	into->StrokeRect(thumb);
	BRect face = thumb.InsetByCopy(1, 1);
	into->SetHighColor(pressed ? tint_color(base, B_DARKEN_1_TINT)
	                           : tint_color(base, B_LIGHTEN_1_TINT));
	into->FillRect(face);
	into->BeginLineArray(2);
	into->AddLine(face.LeftBottom(), face.LeftTop(), white);
	into->AddLine(face.LeftTop(), face.RightTop(), white);
	into->EndLineArray();
}

// Thumbs are drawn, not copied from bitmaps.
const BBitmap* BChannelSlider::ThumbFor(int32, bool)
{
	return NULL;
}

bool BChannelSlider::ThumbFrameFor(int32 channel, BRect* outFrame)
{
	if (outFrame == NULL || channel < 0 || channel >= CountChannels())
		return false;
	BRect track = _Track(channel);
	float delta = ThumbDeltaFor(channel);
	if (fOrientation == B_VERTICAL) {
		float y = track.bottom - delta;
		*outFrame = BRect(track.left - kThumbHalfBreadth, y - kThumbHalfLength,
		                  track.left + kThumbHalfBreadth, y + kThumbHalfLength);
	} else {
		float x = track.left + delta;
		*outFrame = BRect(x - kThumbHalfLength, track.top - kThumbHalfBreadth, x + kThumbHalfLength,
		                  track.top + kThumbHalfBreadth);
	}
	return true;
}

// How far along its range the channel's value puts the thumb.
float BChannelSlider::ThumbDeltaFor(int32 channel)
{
	if (channel < 0 || channel >= CountChannels())
		return 0;
	int32 minimum, maximum;
	GetLimitsFor(channel, &minimum, &maximum);
	double range = double(maximum) - minimum;
	float position = range > 0 ? float((double(ValueFor(channel)) - minimum) / range) : 0;
	return floorf(position * ThumbRangeFor(channel) + 0.5f);
}

float BChannelSlider::ThumbRangeFor(int32 channel)
{
	BRect track = _Track(channel);
	return fOrientation == B_VERTICAL ? track.Height() : track.Width();
}

void BChannelSlider::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	for (int32 i = 0; i < CountChannels(); i++) {
		if (!_ChannelArea(i).Contains(where))
			continue;
		fTracked = i;
		fValueAtPress = ValueFor(i);
		SetCurrentChannel(i);
		SetValueFor(i, _ValueAt(i, where));
		if (ValueFor(i) != fValueAtPress && ModificationMessage() != NULL)
			InvokeChannel(ModificationMessage(), i, 1);
		SetTracking(true);
		SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
		return;
	}
}

void BChannelSlider::MouseUp(BPoint where)
{
	if (!IsTracking() || fTracked < 0)
		return;
	int32 channel = fTracked;
	SetValueFor(channel, _ValueAt(channel, where));
	SetTracking(false);
	fTracked = -1;
	Invalidate();
	if (ValueFor(channel) != fValueAtPress)
		InvokeChannel(NULL, channel, 1);
}

void BChannelSlider::MouseMoved(BPoint where, uint32 code, const BMessage* dragMessage)
{
	if (!IsTracking() || fTracked < 0) {
		BChannelControl::MouseMoved(where, code, dragMessage);
		return;
	}
	int32 before = ValueFor(fTracked);
	SetValueFor(fTracked, _ValueAt(fTracked, where));
	if (ValueFor(fTracked) != before && ModificationMessage() != NULL)
		InvokeChannel(ModificationMessage(), fTracked, 1);
}

void BChannelSlider::WindowActivated(bool active)
{
	BChannelControl::WindowActivated(active);
}

void BChannelSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes != 1 || !IsEnabled()) {
		BView::KeyDown(bytes, numBytes);
		return;
	}
	int32 channel = CurrentChannel();
	bool vertical = fOrientation == B_VERTICAL;
	int32 step = 0;
	switch (bytes[0]) {
	case B_UP_ARROW:
		if (vertical)
			step = 1;
		else
			SetCurrentChannel(channel > 0 ? channel - 1 : channel);
		break;
	case B_DOWN_ARROW:
		if (vertical)
			step = -1;
		else
			SetCurrentChannel(channel + 1 < CountChannels() ? channel + 1 : channel);
		break;
	case B_RIGHT_ARROW:
		if (!vertical)
			step = 1;
		else
			SetCurrentChannel(channel + 1 < CountChannels() ? channel + 1 : channel);
		break;
	case B_LEFT_ARROW:
		if (!vertical)
			step = -1;
		else
			SetCurrentChannel(channel > 0 ? channel - 1 : channel);
		break;
	default:
		BView::KeyDown(bytes, numBytes);
		return;
	}
	if (step == 0)
		return;
	int32 before = ValueFor(channel);
	SetValueFor(channel, (int32)(int64(before) + step < INT32_MIN   ? INT32_MIN
	                             : int64(before) + step > INT32_MAX ? INT32_MAX
	                                                                : before + step));
	if (ValueFor(channel) != before)
		InvokeChannel(NULL, channel, 1);
}

void BChannelSlider::KeyUp(const char* bytes, int32 numBytes)
{
	BChannelControl::KeyUp(bytes, numBytes);
}

void BChannelSlider::FrameResized(float width, float height)
{
	BChannelControl::FrameResized(width, height);
}

void BChannelSlider::SetFont(const BFont* font, uint32 mask)
{
	BChannelControl::SetFont(font, mask);
	Invalidate();
}

void BChannelSlider::MakeFocus(bool focusState)
{
	BChannelControl::MakeFocus(focusState);
}

void BChannelSlider::SetEnabled(bool on)
{
	BChannelControl::SetEnabled(on);
}

void BChannelSlider::GetPreferredSize(float* width, float* height)
{
	float text = _TextHeight();
	float labels = (Label() != NULL && Label()[0] != '\0') ? text + 4 : 0;
	float limits = (MinLimitLabel() != NULL ? text + 2 : 0) +
	               (fOrientation == B_VERTICAL && MaxLimitLabel() != NULL ? text + 2 : 0);
	float across = CountChannels() * kStrip;
	float along = 100;
	if (fOrientation == B_VERTICAL) {
		if (width != NULL)
			*width = fmaxf(across, Label() != NULL ? ceilf(StringWidth(Label())) : 0);
		if (height != NULL)
			*height = labels + limits + along;
	} else {
		if (width != NULL)
			*width = fmaxf(along, Label() != NULL ? ceilf(StringWidth(Label())) : 0);
		if (height != NULL)
			*height = labels + across + limits;
	}
}

BHandler* BChannelSlider::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                           int32 form, const char* property)
{
	return BChannelControl::ResolveSpecifier(message, index, specifier, form, property);
}

status_t BChannelSlider::GetSupportedSuites(BMessage* data)
{
	return BChannelControl::GetSupportedSuites(data);
}
