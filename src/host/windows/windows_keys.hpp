// The keys Windows reports, as PC keystrokes: a console's key events and a window's
// key messages. Both carry the key's set-1 make code and its E0 flag, which go through
// the host's one PC key table; the character Windows typed for a key (the keyboard
// layout's, or one composed with Alt and the keypad digits) takes the place of the
// table's character, as the PC's keyboard driver for that layout gave it.
//
// Implements [x] KEY_EVENT_RECORD -> Keystroke [x] WM_KEYDOWN lParam -> key
//            [x] typed character -> Keystroke [ ] devices
// Pairs with ConsoleKeyboard and the window.
#pragma once

#include <windows.h>

#include <optional>

#include "host/keys/scan_codes.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// What a console's key reports need besides the record itself.
struct ConsoleKeyQuirks {
  // The console reports the cursor block without ENHANCED_KEY (wine's console on a
  // terminal), so that its virtual keys stand for the cursor block.
  bool cursor_keys_lack_enhanced_flag = false;
};

// The keystroke of one console key event, or nothing (a key release, a modifier, a key
// the PC's keyboard service gives nothing for). A press repeated counts once here.
std::optional<Keystroke> keystroke_of_console_key(const KEY_EVENT_RECORD& record,
                                                  ConsoleKeyQuirks quirks);

// The key of a window's WM_KEYDOWN or WM_SYSKEYDOWN: the make code in bits 16 to 23 of
// lParam, the E0 flag in bit 24. The modifiers are left unset.
ScanCodeKey scan_code_key_of_message(LPARAM lparam);

// Whether the table's keystroke for this key is a printable character that the keyboard
// layout may type differently: the window then takes the character from WM_CHAR.
bool layout_types_character(const ScanCodeKey& key);

// The keystroke for a character Windows typed: printable ASCII with the key's scan
// code (or, with no key, the US layout's), a character of the PC's set beyond ASCII
// with scan code 0, as the PC gives a character typed by number; nothing for others.
std::optional<Keystroke> keystroke_of_typed_character(wchar_t character,
                                                      std::optional<std::uint8_t> scan);

}  // namespace zant::host
