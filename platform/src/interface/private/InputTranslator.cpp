#include "interface/private/InputTranslator.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include "interface/private/WindowPrivate.h"

#include <math.h>

#include <mutex>

namespace BPrivate {

namespace {

// Key codes of the platform's modifier keys: the shifts, controls, commands
// (Alt), options (the Windows keys), the menu key and the three locks.
const int32 kModifierKeys[] = {0x4b, 0x56, 0x5c, 0x60, 0x5d, 0x5f,
                               0x66, 0x67, 0x68, 0x3b, 0x22, 0x0f};

bool is_mouse(InputEvent::Kind kind)
{
	return kind == InputEvent::kMouseDown || kind == InputEvent::kMouseUp ||
	       kind == InputEvent::kMouseMoved || kind == InputEvent::kMouseWheel;
}

} // namespace

bool InputTranslator::IsModifierKey(int32 key)
{
	for (int32 modifier : kModifierKeys) {
		if (key == modifier)
			return true;
	}
	return false;
}

void InputTranslator::GetKeyStates(uint8 states[16]) const
{
	for (int i = 0; i < 16; i++)
		states[i] = fKeyStates[i];
}

// As key_info holds them: key k is bit 7 - k % 8 of byte k / 8.
void InputTranslator::_SetKeyState(int32 key, bool down)
{
	if (key <= 0 || key >= 128)
		return;
	const uint8 bit = (uint8)(0x80 >> (key % 8));
	if (down)
		fKeyStates[key / 8] |= bit;
	else
		fKeyStates[key / 8] &= (uint8)~bit;
}

bool InputTranslator::_KeyIsDown(int32 key) const
{
	return key > 0 && key < 128 && (fKeyStates[key / 8] & (0x80 >> (key % 8))) != 0;
}

int32 InputTranslator::_CountClick(const InputEvent& event, const void* window)
{
	if (fClicks > 0 && window == fClickWindow && event.when - fClickTime <= fClickSpeed &&
	    fabsf(event.where.x - fClickWhere.x) <= kClickSlop &&
	    fabsf(event.where.y - fClickWhere.y) <= kClickSlop)
		fClicks++;
	else
		fClicks = 1;
	fClickWindow = window;
	fClickTime = event.when;
	fClickWhere = event.where;
	return fClicks;
}

void InputTranslator::_AddMouseFields(BMessage* message, const InputEvent& event) const
{
	message->AddInt64("when", event.when);
	message->AddPoint("where", event.where);
	message->AddPoint("screen_where", event.screenWhere);
	message->AddInt32("buttons", (int32)event.buttons);
	message->AddInt32("modifiers", (int32)event.modifiers);
}

void InputTranslator::_AddKeyFields(BMessage* message, const InputEvent& event) const
{
	message->AddInt32("modifiers", (int32)event.modifiers);
	message->AddInt32("key", event.key);
	message->AddData("states", B_UINT8_TYPE, fKeyStates, sizeof(fKeyStates));
	if (event.bytes.empty())
		return;
	message->AddInt32("raw_char", event.rawChar);
	for (char c : event.bytes)
		message->AddInt8("byte", (int8)c);
	message->AddString("bytes", event.bytes.c_str());
}

void InputTranslator::_ModifiersChanged(const InputEvent& event, InputMessage* result)
{
	BMessage& message = result->message;
	message.what = B_MODIFIERS_CHANGED;
	message.AddInt64("when", event.when);
	message.AddInt32("modifiers", (int32)event.modifiers);
	message.AddInt32("be:old_modifiers", (int32)fModifiers);
	message.AddData("states", B_UINT8_TYPE, fKeyStates, sizeof(fKeyStates));
	fModifiers = event.modifiers;
	result->toFocus = true;
}

void InputTranslator::Translate(const InputEvent& event, const void* window,
                                std::vector<InputMessage>* out)
{
	// The pointer's events carry the whole keyboard state: modifiers()
	// follows them without a message.
	if (is_mouse(event.kind))
		fModifiers = event.modifiers;

	InputMessage result;
	BMessage& message = result.message;
	switch (event.kind) {
	case InputEvent::kMouseDown:
		message.what = B_MOUSE_DOWN;
		_AddMouseFields(&message, event);
		message.AddInt32("clicks", _CountClick(event, window));
		break;
	case InputEvent::kMouseUp:
		message.what = B_MOUSE_UP;
		_AddMouseFields(&message, event);
		break;
	case InputEvent::kMouseMoved:
		message.what = B_MOUSE_MOVED;
		_AddMouseFields(&message, event);
		break;
	case InputEvent::kMouseWheel:
		message.what = B_MOUSE_WHEEL_CHANGED;
		message.AddInt64("when", event.when);
		message.AddFloat("be:wheel_delta_x", event.wheelDeltaX);
		message.AddFloat("be:wheel_delta_y", event.wheelDeltaY);
		message.AddPoint("where", event.where);
		break;
	case InputEvent::kKeyDown:
	case InputEvent::kKeyUp: {
		const bool down = event.kind == InputEvent::kKeyDown;
		// A press of the key already down is the key repeating.
		int32 repeats = 0;
		if (down) {
			if (event.key != 0 && event.key == fRepeatKey && _KeyIsDown(event.key)) {
				repeats = ++fRepeats;
			} else {
				fRepeatKey = event.key;
				fRepeats = 0;
			}
		} else if (event.key == fRepeatKey) {
			fRepeatKey = 0;
			fRepeats = 0;
		}
		_SetKeyState(event.key, down);
		if (IsModifierKey(event.key)) {
			if (event.modifiers == fModifiers)
				return;
			_ModifiersChanged(event, &result);
			break;
		}
		// A key that types nothing has messages of its own, which no hook
		// takes: they go to the focus view.
		if (event.bytes.empty()) {
			message.what = down ? B_UNMAPPED_KEY_DOWN : B_UNMAPPED_KEY_UP;
			result.toFocus = true;
		} else {
			message.what = down ? B_KEY_DOWN : B_KEY_UP;
		}
		message.AddInt64("when", event.when);
		if (repeats > 0)
			message.AddInt32("be:key_repeat", repeats);
		_AddKeyFields(&message, event);
		break;
	}
	case InputEvent::kModifiersChanged:
		_ModifiersChanged(event, &result);
		break;
	}
	out->push_back(std::move(result));
}

// #pragma mark - the team's input

namespace {

// Every window's input passes here, from the display's event thread and
// from tests, so the counts (clicks, repeats) and the key states are the
// team's, as on the platform.
std::mutex sInputLock;
InputTranslator sTranslator;

} // namespace

status_t post_input(BWindow* window, const InputEvent& event)
{
	if (window == NULL)
		return B_BAD_VALUE;
	std::vector<InputMessage> messages;
	std::lock_guard<std::mutex> guard(sInputLock);
	// modifiers() is the team's truth: a backend that learned the keyboard
	// afresh (its window got the focus back) set it directly.
	sTranslator.SetModifiers(modifiers());
	sTranslator.Translate(event, window, &messages);
	set_modifiers_state(sTranslator.Modifiers());
	if (event.kind == InputEvent::kMouseDown || event.kind == InputEvent::kMouseUp ||
	    event.kind == InputEvent::kMouseMoved)
		set_pointer_state(window, event.where, event.buttons);
	// Posted under the lock, so that two threads' events reach the window
	// in the order they were counted.
	status_t status = B_OK;
	for (InputMessage& posted : messages) {
		status_t result = window->PostMessage(&posted.message, posted.toFocus ? NULL : window);
		if (status == B_OK)
			status = result;
	}
	return status;
}

void get_team_key_states(uint8 states[16])
{
	std::lock_guard<std::mutex> guard(sInputLock);
	sTranslator.GetKeyStates(states);
}

bigtime_t team_click_speed()
{
	std::lock_guard<std::mutex> guard(sInputLock);
	return sTranslator.ClickSpeed();
}

void set_team_click_speed(bigtime_t speed)
{
	std::lock_guard<std::mutex> guard(sInputLock);
	sTranslator.SetClickSpeed(speed);
}

} // namespace BPrivate
