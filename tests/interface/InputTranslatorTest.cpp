// The input translator every backend feeds: neutral events in, the
// platform's messages out, with the counts it keeps (clicks, repeats, keys
// held, modifiers).
#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "interface/private/InputTranslator.h"

#include "MessageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BPrivate::InputEvent;
using BPrivate::InputMessage;
using BPrivate::InputTranslator;

const int kWindowA = 1;
const int kWindowB = 2;

InputEvent mouse(InputEvent::Kind kind, bigtime_t when, BPoint where, uint32 buttons = 0,
                 uint32 modifiers = 0)
{
	InputEvent event;
	event.kind = kind;
	event.when = when;
	event.where = where;
	event.screenWhere = where + BPoint(100, 50);
	event.buttons = buttons;
	event.modifiers = modifiers;
	return event;
}

InputEvent key(InputEvent::Kind kind, int32 code, const char* bytes, int32 rawChar,
               uint32 modifiers = 0)
{
	InputEvent event;
	event.kind = kind;
	event.when = 1000;
	event.key = code;
	event.bytes = bytes;
	event.rawChar = rawChar;
	event.modifiers = modifiers;
	return event;
}

// The states field with the given keys held.
std::string states(std::initializer_list<int32> held)
{
	uint8 bits[16] = {};
	for (int32 k : held)
		bits[k / 8] |= (uint8)(0x80 >> (k % 8));
	std::string hex;
	char buffer[4];
	for (uint8 b : bits) {
		snprintf(buffer, sizeof(buffer), "%02x", b);
		hex += buffer;
	}
	return hex;
}

class InputTranslatorTest : public testing::Test {
protected:
	// The messages one event makes, as text, "when" left out.
	std::vector<std::string> Translate(const InputEvent& event, int window = kWindowA)
	{
		std::vector<InputMessage> out;
		fTranslator.Translate(event, reinterpret_cast<const void*>((intptr_t)window), &out);
		std::vector<std::string> texts;
		fToFocus.clear();
		for (const InputMessage& m : out) {
			texts.push_back(kesto::message_text(m.message, {"when"}));
			fToFocus.push_back(m.toFocus);
		}
		return texts;
	}
	int32 Clicks(bigtime_t when, BPoint where, int window = kWindowA)
	{
		std::vector<InputMessage> out;
		fTranslator.Translate(mouse(InputEvent::kMouseDown, when, where, B_PRIMARY_MOUSE_BUTTON),
		                      reinterpret_cast<const void*>((intptr_t)window), &out);
		if (out.size() != 1)
			return -1;
		return out[0].message.FindInt32("clicks");
	}

	InputTranslator fTranslator;
	std::vector<bool> fToFocus;
};

TEST_F(InputTranslatorTest, MouseEventsCarryThePlatformsFields)
{
	const std::string down = "'_MDN' buttons=0x1 clicks=0x1 modifiers=0x101 screen_where=(110,70) "
	                         "where=(10,20)";
	EXPECT_EQ(std::vector<std::string>{down},
	          Translate(mouse(InputEvent::kMouseDown, 1000, BPoint(10, 20), B_PRIMARY_MOUSE_BUTTON,
	                          B_SHIFT_KEY | B_LEFT_SHIFT_KEY)));
	EXPECT_EQ(std::vector<bool>{false}, fToFocus);
	// The buttons still held after the release; no count.
	EXPECT_EQ(std::vector<std::string>{"'_MUP' buttons=0x0 modifiers=0x0 screen_where=(111,71) "
	                                   "where=(11,21)"},
	          Translate(mouse(InputEvent::kMouseUp, 2000, BPoint(11, 21))));
	EXPECT_EQ(
	    std::vector<std::string>{"'_MMV' buttons=0x2 modifiers=0x0 screen_where=(130,90) "
	                             "where=(30,40)"},
	    Translate(mouse(InputEvent::kMouseMoved, 3000, BPoint(30, 40), B_SECONDARY_MOUSE_BUTTON)));
	InputEvent wheel = mouse(InputEvent::kMouseWheel, 4000, BPoint(5, 6));
	wheel.wheelDeltaY = 1;
	EXPECT_EQ(std::vector<std::string>{"'_MWC' be:wheel_delta_x=0 be:wheel_delta_y=1 where=(5,6)"},
	          Translate(wheel));
	// The pointer's events tell the modifiers without a message of their own.
	EXPECT_EQ(0u, fTranslator.Modifiers());
}

TEST_F(InputTranslatorTest, ClicksCountWithinTheClickSpeedAndNearTheLastClick)
{
	const bigtime_t speed = InputTranslator::kDefaultClickSpeed;
	struct Row {
		bigtime_t after; // since the press before
		BPoint where;
		int window;
		int32 clicks;
	};
	const Row rows[] = {
	    {0, BPoint(50, 50), kWindowA, 1},
	    {speed, BPoint(50, 50), kWindowA, 2},     // just within the speed
	    {1000, BPoint(54, 46), kWindowA, 3},      // four pixels off counts
	    {speed + 1, BPoint(54, 46), kWindowA, 1}, // too late
	    {1000, BPoint(59, 46), kWindowA, 1},      // five pixels off does not
	    {1000, BPoint(59, 46), kWindowB, 1},      // another window starts afresh
	    {1000, BPoint(59, 46), kWindowB, 2},
	};
	bigtime_t when = 1000000;
	for (const Row& row : rows) {
		when += row.after;
		EXPECT_EQ(row.clicks, Clicks(when, row.where, row.window))
		    << "press " << (&row - rows) << " at " << row.where.x << "," << row.where.y;
	}
	// A slower click speed lets a later press count.
	fTranslator.SetClickSpeed(2 * speed);
	EXPECT_EQ(3, Clicks(when + speed + 1, BPoint(59, 46), kWindowB));
}

TEST_F(InputTranslatorTest, KeysCarryTheirBytesRawCharCodeAndTheKeysHeld)
{
	struct Row {
		InputEvent event;
		std::vector<std::string> messages;
	};
	const Row rows[] = {
	    {key(InputEvent::kKeyDown, 0x3c, "a", 'a'),
	     {"'_KYD' byte=97 bytes=\"a\" key=0x3c modifiers=0x0 raw_char=0x61 states=" +
	      states({0x3c})}},
	    // Held down: the same key again is a repeat, counted.
	    {key(InputEvent::kKeyDown, 0x3c, "a", 'a'),
	     {"'_KYD' be:key_repeat=0x1 byte=97 bytes=\"a\" key=0x3c modifiers=0x0 raw_char=0x61 "
	      "states=" +
	      states({0x3c})}},
	    {key(InputEvent::kKeyDown, 0x3c, "a", 'a'),
	     {"'_KYD' be:key_repeat=0x2 byte=97 bytes=\"a\" key=0x3c modifiers=0x0 raw_char=0x61 "
	      "states=" +
	      states({0x3c})}},
	    {key(InputEvent::kKeyUp, 0x3c, "a", 'a'),
	     {"'_KYU' byte=97 bytes=\"a\" key=0x3c modifiers=0x0 raw_char=0x61 states=" + states({})}},
	    // Shift: a message of its own, then the shifted letter with its
	    // modifier-independent raw char.
	    {key(InputEvent::kKeyDown, 0x4b, "", 0, B_SHIFT_KEY | B_LEFT_SHIFT_KEY),
	     {"'_MCH' be:old_modifiers=0x0 modifiers=0x101 states=" + states({0x4b})}},
	    {key(InputEvent::kKeyDown, 0x4b, "", 0, B_SHIFT_KEY | B_LEFT_SHIFT_KEY), {}},
	    {key(InputEvent::kKeyDown, 0x3c, "A", 'a', B_SHIFT_KEY | B_LEFT_SHIFT_KEY),
	     {"'_KYD' byte=65 bytes=\"A\" key=0x3c modifiers=0x101 raw_char=0x61 states=" +
	      states({0x3c, 0x4b})}},
	    {key(InputEvent::kKeyUp, 0x3c, "A", 'a', B_SHIFT_KEY | B_LEFT_SHIFT_KEY),
	     {"'_KYU' byte=65 bytes=\"A\" key=0x3c modifiers=0x101 raw_char=0x61 states=" +
	      states({0x4b})}},
	    {key(InputEvent::kKeyUp, 0x4b, "", 0, 0),
	     {"'_MCH' be:old_modifiers=0x101 modifiers=0x0 states=" + states({})}},
	    // A character of several bytes, and a B_* code.
	    {key(InputEvent::kKeyDown, 0, "\xc3\xa9", 0),
	     {"'_KYD' byte=-61,-87 bytes=\"\xc3\xa9\" key=0x0 modifiers=0x0 raw_char=0x0 states=" +
	      states({})}},
	    {key(InputEvent::kKeyDown, 0x62, "\x1f", B_DOWN_ARROW),
	     {"'_KYD' byte=31 bytes=\"\x1f\" key=0x62 modifiers=0x0 raw_char=0x1f states=" +
	      states({0x62})}},
	    // A key that types nothing.
	    {key(InputEvent::kKeyDown, 0x10, "", 0),
	     {"'_UKD' key=0x10 modifiers=0x0 states=" + states({0x10, 0x62})}},
	    {key(InputEvent::kKeyUp, 0x10, "", 0),
	     {"'_UKU' key=0x10 modifiers=0x0 states=" + states({0x62})}},
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.messages, Translate(row.event)) << "row " << (&row - rows);
}

TEST_F(InputTranslatorTest, ModifierAndUnmappedKeyMessagesGoToTheFocusView)
{
	Translate(key(InputEvent::kKeyDown, 0x5d, "", 0, B_COMMAND_KEY | B_LEFT_COMMAND_KEY));
	EXPECT_EQ(std::vector<bool>{true}, fToFocus);
	EXPECT_EQ(uint32(B_COMMAND_KEY | B_LEFT_COMMAND_KEY), fTranslator.Modifiers());
	Translate(key(InputEvent::kKeyDown, 0x10, "", 0));
	EXPECT_EQ(std::vector<bool>{true}, fToFocus);
	Translate(key(InputEvent::kKeyDown, 0x3c, "a", 'a'));
	EXPECT_EQ(std::vector<bool>{false}, fToFocus);
	// Told outright, the modifiers always make a message, even unchanged.
	InputEvent told;
	told.kind = InputEvent::kModifiersChanged;
	told.modifiers = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	EXPECT_EQ(std::vector<std::string>{"'_MCH' be:old_modifiers=0x402 modifiers=0x402 states=" +
	                                   states({0x10, 0x3c, 0x5d})},
	          Translate(told));
	EXPECT_EQ(std::vector<bool>{true}, fToFocus);
}

TEST_F(InputTranslatorTest, ANonModifierKeysModifiersLastForThatKeyOnly)
{
	Translate(key(InputEvent::kKeyDown, 0x4e, "c", 'c', B_COMMAND_KEY));
	EXPECT_EQ(0u, fTranslator.Modifiers());
}

TEST(InputTranslatorTeam, KeyInfoAndClickSpeedAreTheTeams)
{
	bigtime_t speed = 0;
	ASSERT_EQ(B_OK, get_click_speed(&speed));
	EXPECT_EQ(InputTranslator::kDefaultClickSpeed, speed);
	ASSERT_EQ(B_OK, set_click_speed(250000));
	ASSERT_EQ(B_OK, get_click_speed(&speed));
	EXPECT_EQ(250000, speed);
	ASSERT_EQ(B_OK, set_click_speed(InputTranslator::kDefaultClickSpeed));
	EXPECT_EQ(B_BAD_VALUE, get_click_speed(NULL));

	key_info info;
	ASSERT_EQ(B_OK, get_key_info(&info));
	EXPECT_EQ(modifiers(), info.modifiers);
	for (uint8 byte : info.key_states)
		EXPECT_EQ(0, byte);
	EXPECT_EQ(B_BAD_VALUE, get_key_info(NULL));
}

} // namespace
