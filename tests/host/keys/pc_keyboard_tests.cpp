/*
 * Pins down the table that turns a key and its modifiers into the pair of character and scan code
 * a PC keyboard reports. Tables of cases go through pc_keystroke, and the scan codes it gives are
 * then put to the program's own test for extended keys. The reverse lookup from a character to a
 * key is checked by sending its answer back through pc_keystroke. The last test asks
 * is_pc_keystroke about finished pairs. The tests share constants but no changing state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include "host/keys/pc_keyboard.hpp"
#include "runtime/key_polling.hpp"
#include "support/host/pc_keystrokes.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {
namespace {

// Members not named here keep their defaults, and the rows rely on those meaning "off": a plain A
// key must give 'a', not 'A'.
constexpr PcModifiers kPlain{};
constexpr PcModifiers kShift{.shift = true};
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kAlt{.alt = true};

struct KeyCase {
  PcKey key;
  PcModifiers modifiers;
  // An empty value means the press gives no keystroke. That differs from a keystroke of (0, 0),
  // which Ctrl+Break does give.
  std::optional<Keystroke> expected;
  const char* what;
};

using zant::testing::ks;

// The enhanced keyboard's codes. A wrong row here is a key that the program sees as
// another key, or drops although the PC would report it.
TEST(PcKeyboard, GivesTheEnhancedKeyboardsKeystrokes) {
  // Both halves of a pair matter: the cursor block's Up is (224, 0x48) and the keypad's is (0,
  // 0x48), so only the character tells them apart, while Enter and keypad Enter share character 13
  // and differ in scan.
  const KeyCase cases[] = {
      {PcKey::a, kPlain, ks('a', 0x1E), "a"},
      {PcKey::a, kShift, ks('A', 0x1E), "Shift+A"},
      {PcKey::a, {.caps_lock = true}, ks('A', 0x1E), "CapsLock a"},
      {PcKey::a, {.shift = true, .caps_lock = true}, ks('a', 0x1E), "CapsLock Shift+A"},
      {PcKey::c, kCtrl, ks(3, 0x2E), "Ctrl+C is the character 3"},
      {PcKey::z, kCtrl, ks(26, 0x2C), "Ctrl+Z"},
      {PcKey::q, kAlt, ks(0, 0x10), "Alt+Q"},
      {PcKey::m, {.ctrl = true, .alt = true}, ks(0, 0x32), "Alt is looked at before Ctrl"},
      {PcKey::digit_1, kShift, ks('!', 0x02), "Shift+1"},
      {PcKey::digit_2, kCtrl, ks(0, 0x03), "Ctrl+2 is NUL"},
      {PcKey::digit_1, kCtrl, std::nullopt, "Ctrl+1 gives nothing"},
      {PcKey::digit_0, kAlt, ks(0, 0x81), "Alt+0"},
      {PcKey::equals, kAlt, ks(0, 0x83), "Alt+="},
      {PcKey::semicolon, kCtrl, std::nullopt, "Ctrl+; gives nothing"},
      {PcKey::enter, kPlain, ks(13, 0x1C), "Enter"},
      {PcKey::enter, kCtrl, ks(10, 0x1C), "Ctrl+Enter"},
      {PcKey::escape, kPlain, ks(27, 0x01), "Esc"},
      {PcKey::backspace, kPlain, ks(8, 0x0E), "Backspace"},
      {PcKey::tab, kPlain, ks(9, 0x0F), "Tab"},
      {PcKey::tab, kShift, ks(0, 0x0F), "Shift+Tab"},
      {PcKey::space, kCtrl, ks(' ', 0x39), "Ctrl+Space"},
      {PcKey::f1, kPlain, ks(0, 0x3B), "F1"},
      {PcKey::f10, kShift, ks(0, 0x5D), "Shift+F10"},
      {PcKey::f5, kCtrl, ks(0, 0x62), "Ctrl+F5"},
      {PcKey::f1, kAlt, ks(0, 0x68), "Alt+F1"},
      {PcKey::f11, kPlain, ks(0, 0x85), "F11"},
      {PcKey::f12, kAlt, ks(0, 0x8C), "Alt+F12"},
      {PcKey::up, kPlain, ks(224, 0x48), "the cursor block's Up"},
      {PcKey::up, kShift, ks(224, 0x48), "Shift+Up"},
      {PcKey::up, kCtrl, ks(224, 0x8D), "Ctrl+Up"},
      {PcKey::left, kCtrl, ks(224, 0x73), "Ctrl+Left"},
      {PcKey::page_up, kCtrl, ks(224, 0x84), "Ctrl+PgUp"},
      {PcKey::del, kAlt, ks(0, 0xA3), "Alt+Del"},
      {PcKey::keypad_8, kPlain, ks(0, 0x48), "keypad Up, NumLock off"},
      {PcKey::keypad_8, {.num_lock = true}, ks('8', 0x48), "keypad 8, NumLock on"},
      {PcKey::keypad_8, {.shift = true, .num_lock = true}, ks(0, 0x48), "Shift undoes NumLock"},
      {PcKey::keypad_5, kPlain, ks(0, 0x4C), "keypad 5, NumLock off"},
      {PcKey::keypad_7, kAlt, std::nullopt, "Alt+keypad digit types by number"},
      {PcKey::keypad_enter, kPlain, ks(13, 0xE0), "keypad Enter"},
      {PcKey::keypad_slash, kPlain, ks('/', 0xE0), "keypad /"},
      {PcKey::print_screen, kPlain, std::nullopt, "Print Screen"},
      {PcKey::print_screen, kCtrl, ks(0, 0x72), "Ctrl+PrtSc"},
      {PcKey::pause, kCtrl, ks(0, 0), "Ctrl+Break"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(pc_keystroke(c.key, c.modifiers), c.expected) << c.what;
}

// The program drops some extended keys and keeps others by scan code; the table's
// codes must land on the right side of that line.
TEST(PcKeyboard, ExtendedKeysFallWhereTheProgramExpectsThem) {
  struct Case {
    PcKey key;
    PcModifiers modifiers;
    // Whether is_recognised_extended_key accepts the scan code that this press gives.
    bool recognised;
  };
  const Case cases[] = {
      {PcKey::f1, kPlain, true},
      {PcKey::f12, kCtrl, true},
      {PcKey::a, kAlt, true},
      {PcKey::digit_5, kAlt, true},
      {PcKey::tab, kShift, true},
      {PcKey::home, kCtrl, true},
      {PcKey::right, kCtrl, true},
      {PcKey::up, kCtrl, false},
      {PcKey::down, kCtrl, false},
      {PcKey::escape, kAlt, false},
      {PcKey::enter, kAlt, false},
      {PcKey::keypad_5, kPlain, false},
      {PcKey::left_bracket, kAlt, false},
  };
  for (const Case& c : cases) {
    const auto keystroke = pc_keystroke(c.key, c.modifiers);
    // Must come before the dereferences below; a press without a keystroke ends the test here.
    ASSERT_TRUE(keystroke.has_value());
    // Only the scan code is passed on, so a first half of 0 or 224 makes no difference: Ctrl+Up,
    // (224, 0x8D), is refused by its 0x8D alone.
    EXPECT_EQ(is_recognised_extended_key(keystroke->scan), c.recognised)
        << "key " << static_cast<int>(c.key) << " scan " << int{keystroke->scan};
  }
}

// Every printable character has a key that types it, and that key types exactly it.
TEST(PcKeyboard, EveryPrintableCharacterHasTheKeyThatTypesIt) {
  for (int ch = 32; ch <= 126; ++ch) {
    const auto press = pc_key_for_character(static_cast<std::uint8_t>(ch));
    ASSERT_TRUE(press.has_value()) << ch;
    // Shift is the only modifier handed back, so the key must work without the locks. For '8', an
    // answer of keypad_8 would fail, because with NumLock off it gives (0, 0x48).
    const auto keystroke = pc_keystroke(press->key, PcModifiers{.shift = press->shift});
    ASSERT_TRUE(keystroke.has_value()) << ch;
    EXPECT_EQ(keystroke->character, ch);
  }
  // 31 and 127 are the neighbours just outside the printable range of 32 to 126.
  EXPECT_FALSE(pc_key_for_character(31).has_value());
  EXPECT_FALSE(pc_key_for_character(127).has_value());
}

TEST(PcKeyboard, KnowsWhichKeystrokesAPcKeyboardCanGive) {
  EXPECT_TRUE(is_pc_keystroke(ks('a', 0x1E)));
  EXPECT_TRUE(is_pc_keystroke(ks(224, 0x8D)));
  // Scan code 0 goes with a character typed by number; the last check below shows that 'a' is not
  // accepted that way.
  EXPECT_TRUE(is_pc_keystroke(ks(0x82, 0)));  // é typed by number
  // The pair is judged as a whole: 'a' belongs with 0x1E, so a scan code one higher is refused.
  EXPECT_FALSE(is_pc_keystroke(ks('a', 0x1F)));
  EXPECT_FALSE(is_pc_keystroke(ks(0, 0xFF)));
  EXPECT_FALSE(is_pc_keystroke(ks('a', 0)));
}

}  // namespace
}  // namespace zant::host
