#include <gtest/gtest.h>

#include "host/windows/windows_keys.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {
namespace {

using zant::testing::ks;

KEY_EVENT_RECORD record(WORD virtual_key, WORD scan, wchar_t character, DWORD state = 0,
                        bool down = true) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtual_key;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

struct ConsoleCase {
  KEY_EVENT_RECORD key;
  bool wine = false;
  std::optional<Keystroke> expected;
  const char* what;
};

// Console key events as Windows (and wine) report them. A wrong translation is a key
// the program takes for another: the cursor block and the keypad differ only in
// ENHANCED_KEY (which wine's console leaves out), the layout's character must win over
// the US legend, releases must not count, and Ctrl+Break must not come twice.
TEST(ConsoleKeys, GiveThePcKeystrokeOfEachKeyEvent) {
  const ConsoleCase cases[] = {
      {record('A', 0x1E, L'a'), false, ks('a', 0x1E), "a"},
      {record('A', 0x1E, L'A', SHIFT_PRESSED), false, ks('A', 0x1E), "Shift+A"},
      {record('A', 0x1E, L'a', 0, false), false, std::nullopt, "a released"},
      {record('Q', 0x10, L'a'), false, ks('a', 0x10), "a on an AZERTY layout: its character"},
      {record('C', 0x2E, 3, LEFT_CTRL_PRESSED), false, ks(3, 0x2E), "Ctrl+C, a key of code 3"},
      {record('X', 0x2D, 0, LEFT_ALT_PRESSED), false, ks(0, 0x2D), "Alt+X"},
      {record(VK_UP, 0x48, 0, ENHANCED_KEY), false, ks(224, 0x48), "Up of the cursor block"},
      {record(VK_UP, 0x48, 0), false, ks(0, 0x48), "keypad 8 with NumLock off"},
      {record(VK_UP, 0x48, 0), true, ks(224, 0x48), "Up from wine's console"},
      {record(VK_UP, 0x48, 0, LEFT_CTRL_PRESSED), true, ks(224, 0x8D), "Ctrl+Up from wine"},
      {record(VK_NUMPAD8, 0x48, L'8', NUMLOCK_ON), false, ks('8', 0x48), "keypad 8, NumLock"},
      {record(VK_RETURN, 0x1C, 13, ENHANCED_KEY), false, ks(13, 0xE0), "keypad Enter"},
      {record(VK_ESCAPE, 0x01, 0), false, ks(27, 0x01), "Esc, whose character wine leaves out"},
      {record(VK_F1, 0x3B, 0), false, ks(0, 0x3B), "F1"},
      {record(VK_CANCEL, 0x46, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY), false, std::nullopt,
       "Ctrl+Break, which comes as the console's break event"},
      {record(VK_SHIFT, 0x2A, 0, SHIFT_PRESSED), false, std::nullopt, "Shift alone"},
      {record(0, 0, L'\u00E9'), false, ks(0x82, 0), "é without a key: typed by number"},
      {record(VK_MENU, 0x38, L'\u00E9', 0, false), false, ks(0x82, 0),
       "Alt released after keypad digits"},
      {record(VK_MENU, 0x38, 0, 0, false), false, std::nullopt, "Alt released alone"},
      {record('E', 0x12, L'\u20AC', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED), false, ks(0, 0x12),
       "AltGr+E, whose euro sign the PC's set lacks: Alt+E, Alt being looked at first"},
  };
  for (const ConsoleCase& c : cases) {
    EXPECT_EQ(keystroke_of_console_key(c.key, ConsoleKeyQuirks{c.wine}), c.expected) << c.what;
  }
}

// wine's console leaves ENHANCED_KEY out for the whole cursor block: each of its ten
// keys is still the cursor block's (code 224) there, and without that quirk the same
// event is the keypad's key with NumLock off (code 0). A wrong quirk table forgets a key
// (Insert, Delete or Page Down read as the keypad's), and the program sees another key.
TEST(ConsoleKeys, WinesQuirkCoversTheWholeCursorBlock) {
  const struct {
    WORD virtual_key;
    std::uint8_t scan;
    const char* what;
  } keys[] = {
      {VK_INSERT, 0x52, "Insert"}, {VK_DELETE, 0x53, "Delete"}, {VK_HOME, 0x47, "Home"},
      {VK_END, 0x4F, "End"},       {VK_PRIOR, 0x49, "Page Up"}, {VK_NEXT, 0x51, "Page Down"},
      {VK_UP, 0x48, "Up"},         {VK_DOWN, 0x50, "Down"},     {VK_LEFT, 0x4B, "Left"},
      {VK_RIGHT, 0x4D, "Right"},
  };
  for (const auto& key : keys) {
    const KEY_EVENT_RECORD event = record(key.virtual_key, key.scan, 0);
    EXPECT_EQ(keystroke_of_console_key(event, ConsoleKeyQuirks{true}), ks(224, key.scan))
        << key.what << " from wine's console";
    EXPECT_EQ(keystroke_of_console_key(event, ConsoleKeyQuirks{false}), ks(0, key.scan))
        << key.what << " without ENHANCED_KEY elsewhere: the keypad's";
  }
}

// The window's key messages carry the make code in bits 16 to 23 and E0 in bit 24; a
// shift one bit off reads every key as another, or the cursor block as the keypad.
TEST(WindowKeyMessages, ReadTheMakeCodeAndTheE0Flag) {
  const auto lparam = [](unsigned scan, bool extended) {
    return static_cast<LPARAM>(1U | scan << 16 | (extended ? 1U << 24 : 0U));
  };
  const ScanCodeKey up = scan_code_key_of_message(lparam(0x48, true));
  EXPECT_EQ(up.scan, 0x48);
  EXPECT_TRUE(up.extended);
  const ScanCodeKey a = scan_code_key_of_message(lparam(0x1E, false) | (LPARAM{1} << 30));
  EXPECT_EQ(a.scan, 0x1E);
  EXPECT_FALSE(a.extended);
}

// Which keys wait for WM_CHAR: printable ones without Ctrl or Alt alone. Waiting for
// Enter or Ctrl+C would lose them (their WM_CHAR is a control character); not waiting
// for a letter would give the US legend on every layout.
TEST(WindowKeyMessages, WaitForTheCharacterOfPrintableKeysOnly) {
  EXPECT_TRUE(layout_types_character({.scan = 0x1E}));
  EXPECT_TRUE(layout_types_character({.scan = 0x02, .modifiers = {.shift = true}}));
  EXPECT_TRUE(layout_types_character({.scan = 0x12, .modifiers = {.ctrl = true, .alt = true}}));
  EXPECT_FALSE(layout_types_character({.scan = 0x2E, .modifiers = {.ctrl = true}}));
  EXPECT_FALSE(layout_types_character({.scan = 0x1E, .modifiers = {.alt = true}}));
  EXPECT_FALSE(layout_types_character({.scan = 0x1C}));
  EXPECT_FALSE(layout_types_character({.scan = 0x39}));
  EXPECT_FALSE(layout_types_character({.scan = 0x48, .extended = true}));
  EXPECT_EQ(keystroke_of_typed_character(L'q', std::uint8_t{0x1E}), ks('q', 0x1E));
  EXPECT_EQ(keystroke_of_typed_character(L'!', std::nullopt), ks('!', 0x02));
  EXPECT_EQ(keystroke_of_typed_character(L'\u00FC', std::uint8_t{0}), ks(0x81, 0));
  EXPECT_EQ(keystroke_of_typed_character(L'\u20AC', std::uint8_t{0}), std::nullopt);
}

}  // namespace
}  // namespace zant::host
