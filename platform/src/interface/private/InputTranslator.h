#ifndef _INPUT_TRANSLATOR_H
#define _INPUT_TRANSLATOR_H

#include <Message.h>
#include <Point.h>
#include <Window.h>

#include <string>
#include <vector>

namespace BPrivate {

// What the user did, as any display backend (or the test injector) sees it,
// in the platform's terms but before it is a message.
struct InputEvent {
	enum Kind {
		kMouseDown,
		kMouseUp,
		kMouseMoved,
		kMouseWheel,
		kKeyDown,
		kKeyUp,
		// The modifier keys held are now `modifiers`, with no key named.
		kModifiersChanged
	};

	Kind kind = kMouseMoved;
	bigtime_t when = 0;
	BPoint where;       // window coordinates
	BPoint screenWhere; // screen coordinates
	// Mouse buttons held after the event (B_PRIMARY_MOUSE_BUTTON...).
	uint32 buttons = 0;
	// Modifiers held after the event: a modifier key's own press or
	// release is in it.
	uint32 modifiers = 0;
	// The platform's code of the physical key; 0 for a key it has none for.
	int32 key = 0;
	// What the key types, in UTF-8 or as a B_* code (B_LEFT_ARROW...);
	// empty for a key that types nothing.
	std::string bytes;
	// The key's character with no modifier held (0: none).
	int32 rawChar = 0;
	float wheelDeltaX = 0;
	float wheelDeltaY = 0;
};

// One message an event makes, and where it goes.
struct InputMessage {
	BMessage message;
	// To the window's preferred handler (its focus view) rather than to the
	// window's own dispatch of mouse and key messages.
	bool toFocus = false;
};

// Turns input events into the platform's messages (B_MOUSE_DOWN with its
// click count, B_KEY_DOWN with its repeat count and key states,
// B_MODIFIERS_CHANGED, B_UNMAPPED_KEY_DOWN...). It keeps what the messages
// are counted from: the last click, the keys held, the modifiers. Not
// locked: one thread at a time.
class InputTranslator {
public:
	static constexpr bigtime_t kDefaultClickSpeed = 500000;
	// How far a click may land from the one before and still count with it.
	static constexpr int32 kClickSlop = 4;

	// Appends event's messages to out. window tells windows apart: a click
	// in another window than the last starts a new count.
	void Translate(const InputEvent& event, const void* window, std::vector<InputMessage>* out);

	// The modifiers as the last event left them.
	uint32 Modifiers() const { return fModifiers; }
	// Takes the modifiers learned elsewhere, telling nobody.
	void SetModifiers(uint32 modifiers) { fModifiers = modifiers; }
	// The keys held, a bit each, as key_info and the "states" field hold them.
	void GetKeyStates(uint8 states[16]) const;
	bigtime_t ClickSpeed() const { return fClickSpeed; }
	void SetClickSpeed(bigtime_t speed) { fClickSpeed = speed; }

	// The platform's modifier keys: they change the modifiers and type
	// nothing (B_MODIFIERS_CHANGED, no key message).
	static bool IsModifierKey(int32 key);

private:
	int32 _CountClick(const InputEvent& event, const void* window);
	void _AddMouseFields(BMessage* message, const InputEvent& event) const;
	void _AddKeyFields(BMessage* message, const InputEvent& event) const;
	// B_MODIFIERS_CHANGED, from the modifiers before event to its own.
	void _ModifiersChanged(const InputEvent& event, InputMessage* result);
	void _SetKeyState(int32 key, bool down);
	bool _KeyIsDown(int32 key) const;

	uint32 fModifiers = 0;
	uint8 fKeyStates[16] = {};
	// The key that went down last and how often it has repeated since.
	int32 fRepeatKey = 0;
	int32 fRepeats = 0;

	bigtime_t fClickSpeed = kDefaultClickSpeed;
	const void* fClickWindow = NULL;
	bigtime_t fClickTime = 0;
	BPoint fClickWhere;
	int32 fClicks = 0;
};

// The team's translator, fed by every backend and by the test injector:
// posts the event's messages to window and keeps what modifiers() and
// BView::GetMouse() answer in step with it.
status_t post_input(BWindow* window, const InputEvent& event);
// What get_key_info(), get_click_speed() and set_click_speed() answer.
void get_team_key_states(uint8 states[16]);
bigtime_t team_click_speed();
void set_team_click_speed(bigtime_t speed);

} // namespace BPrivate

#endif // _INPUT_TRANSLATOR_H
