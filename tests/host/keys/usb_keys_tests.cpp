#include <gtest/gtest.h>

#include <set>

#include "host/keys/usb_keys.hpp"
#include "runtime/key_polling.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {
namespace {

using zant::testing::ks;

struct WindowKeyCase {
  WindowKey key;
  std::optional<Keystroke> expected;
  const char* what;
};

// USB positions (SDL's scancodes) as PC keystrokes. A wrong position here is a key
// that the program sees as its neighbour: the letters and digits start at an odd
// place in the USB order, the four arrows come as Right, Left, Down, Up, and the
// keypad's digits and the cursor block give the same scan codes in different forms.
TEST(UsbKeys, GiveTheEnhancedKeyboardsKeystrokesByPosition) {
  const WindowKeyCase cases[] = {
      {{.usage = 0x04}, ks('a', 0x1E), "the first letter, a"},
      {{.usage = 0x1D}, ks('z', 0x2C), "the last letter, z"},
      {{.usage = 0x04, .modifiers = {.shift = true}}, ks('A', 0x1E), "Shift+A"},
      {{.usage = 0x04, .modifiers = {.caps_lock = true}}, ks('A', 0x1E), "CapsLock a"},
      {{.usage = 0x06, .modifiers = {.ctrl = true}}, ks(3, 0x2E), "Ctrl+C is a key, code 3"},
      {{.usage = 0x04, .modifiers = {.alt = true}}, ks(0, 0x1E), "Alt+A"},
      {{.usage = 0x1E}, ks('1', 0x02), "the first digit, 1"},
      {{.usage = 0x27}, ks('0', 0x0B), "the last digit, 0"},
      {{.usage = 0x28}, ks(13, 0x1C), "Enter"},
      {{.usage = 0x29}, ks(27, 0x01), "Esc"},
      {{.usage = 0x2B, .modifiers = {.shift = true}}, ks(0, 0x0F), "Shift+Tab"},
      {{.usage = 0x32}, ks('\\', 0x2B), "the ISO key beside Enter"},
      {{.usage = 0x3A}, ks(0, 0x3B), "F1"},
      {{.usage = 0x45}, ks(0, 0x86), "F12"},
      {{.usage = 0x4F}, ks(224, 0x4D), "Right"},
      {{.usage = 0x50}, ks(224, 0x4B), "Left"},
      {{.usage = 0x51}, ks(224, 0x50), "Down"},
      {{.usage = 0x52}, ks(224, 0x48), "Up: the cursor block reports code 224"},
      {{.usage = 0x52, .modifiers = {.ctrl = true}}, ks(224, 0x8D), "Ctrl+Up"},
      {{.usage = 0x4A}, ks(224, 0x47), "Home"},
      {{.usage = 0x4C}, ks(224, 0x53), "Delete"},
      {{.usage = 0x60}, ks(0, 0x48), "keypad 8 with NumLock off: code 0"},
      {{.usage = 0x60, .modifiers = {.num_lock = true}}, ks('8', 0x48), "keypad 8 with NumLock on"},
      {{.usage = 0x60, .modifiers = {.ctrl = true}}, ks(0, 0x8D), "Ctrl+keypad 8"},
      {{.usage = 0x5D}, ks(0, 0x4C), "keypad 5 with NumLock off"},
      {{.usage = 0x5D, .modifiers = {.num_lock = true}}, ks('5', 0x4C), "keypad 5 with NumLock on"},
      {{.usage = 0x58}, ks(13, 0xE0), "keypad Enter"},
      {{.usage = 0x48, .modifiers = {.ctrl = true}}, ks(0, 0), "Ctrl+Pause is Ctrl+Break"},
      {{.usage = 0x48}, std::nullopt, "Pause alone gives no keystroke"},
      {{.usage = 0xE0, .modifiers = {.ctrl = true}}, std::nullopt, "a modifier alone"},
      {{.usage = 0x64}, std::nullopt, "the ISO layout's 102nd key, which a PC lacks"},
      {{.usage = 0x39}, std::nullopt, "CapsLock itself"},
  };
  for (const WindowKeyCase& c : cases) {
    EXPECT_EQ(pc_keystroke_for_window_key(c.key), c.expected) << c.what;
  }
}

// What the program makes of the window's keys, with the enhanced functions in use:
// codes 224 count as 0. A window whose keys took another form would end the wait on a
// key that must be dropped, or drop one that must end it.
TEST(UsbKeys, EndTheWaitOrAreDroppedAsOnAnEnhancedKeyboard) {
  const auto reported = [](const WindowKey& key) {
    const std::optional<Keystroke> keystroke = pc_keystroke_for_window_key(key);
    if (!keystroke) return false;
    if (keystroke->character != 0 && keystroke->character != 224) return true;
    return is_recognised_extended_key(keystroke->scan);
  };
  EXPECT_TRUE(reported({.usage = 0x52})) << "Up";
  EXPECT_TRUE(reported({.usage = 0x3A})) << "F1";
  EXPECT_TRUE(reported({.usage = 0x50, .modifiers = {.ctrl = true}})) << "Ctrl+Left";
  EXPECT_FALSE(reported({.usage = 0x5D})) << "keypad 5, NumLock off";
  EXPECT_FALSE(reported({.usage = 0x52, .modifiers = {.ctrl = true}})) << "Ctrl+Up";
  EXPECT_FALSE(reported({.usage = 0x51, .modifiers = {.ctrl = true}})) << "Ctrl+Down";
  EXPECT_FALSE(reported({.usage = 0x28, .modifiers = {.alt = true}})) << "Alt+Enter";
}

// The window can type every key of the PC keyboard, each from one position only but
// for the two backslash positions of the US and ISO layouts.
TEST(UsbKeys, ReachEveryPcKey) {
  std::multiset<int> reached;
  for (int usage = 0; usage < 0x100; ++usage) {
    if (const std::optional<PcKey> key = pc_key_at_usage(static_cast<std::uint16_t>(usage))) {
      reached.insert(static_cast<int>(*key));
    }
  }
  for (int key = 0; key < kPcKeyCount; ++key) {
    const std::size_t wanted = static_cast<PcKey>(key) == PcKey::backslash ? 2 : 1;
    EXPECT_EQ(reached.count(key), wanted) << "PcKey number " << key;
  }
}

}  // namespace
}  // namespace zant::host
