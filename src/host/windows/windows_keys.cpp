/*
 * Turns what Windows reports about keys and typed characters into PC keystrokes. A console event
 * is sorted into releases, the break key, characters without a key and ordinary presses; an
 * ordinary press tries the layout's character first and falls back to the scan-code table. The
 * lParam decoding and the layout test also stand alone, for callers that receive key and character
 * separately. Nothing is remembered between calls.
 */
#include "host/windows/windows_keys.hpp"

#include "host/page/cp437.hpp"

namespace zant::host {

namespace {

bool is_cursor_block_key(WORD virtual_key) {
  switch (virtual_key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      return true;
    default:
      return false;
  }
}

// DEL (127) and the control codes fail this test, so Enter or Tab gets its keystroke from the
// scan-code table.
bool is_printable(wchar_t character) {
  return character >= 32 && character <= 126;
}

}  // namespace

std::optional<Keystroke> keystroke_of_typed_character(wchar_t character,
                                                      std::optional<std::uint8_t> scan) {
  if (is_printable(character)) {
    const auto code = static_cast<std::uint8_t>(character);
    // A scan code of 0 still counts as given: the character keeps scan 0 and the US key lookup
    // below is skipped.
    if (scan) return Keystroke{code, *scan};
    const std::optional<PcKeyPress> press = pc_key_for_character(code);
    if (!press) return std::nullopt;
    PcModifiers modifiers;
    modifiers.shift = press->shift;
    return pc_keystroke(press->key, modifiers);
  }
  // The key's scan code is dropped here: é (U+00E9) is 0x82 in code page 437 and becomes {0x82,
  // 0}.
  if (const std::optional<std::uint8_t> code =
          cp437_high_code_of(static_cast<char32_t>(character))) {
    return Keystroke{*code, 0};
  }
  return std::nullopt;
}

// For example, lParam 0x01480001 gives scan 0x48 with bit 24 set, the extended Up arrow.
ScanCodeKey scan_code_key_of_message(LPARAM lparam) {
  const auto bits = static_cast<std::uint64_t>(lparam);
  ScanCodeKey key;
  key.scan = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
  key.extended = ((bits >> 24) & 1) != 0;
  return key;
}

bool layout_types_character(const ScanCodeKey& key) {
  if (key.modifiers.ctrl != key.modifiers.alt) return false;  // Ctrl or Alt alone; both is AltGr
  // Ctrl and Alt are cleared so that an AltGr combination is judged by the key's plain character.
  ScanCodeKey plain = key;
  plain.modifiers.ctrl = false;
  plain.modifiers.alt = false;
  const std::optional<Keystroke> keystroke = pc_keystroke_for_scan_code(plain);
  return keystroke && keystroke->character > 32 && keystroke->character <= 126;
}

std::optional<Keystroke> keystroke_of_console_key(const KEY_EVENT_RECORD& record,
                                                  ConsoleKeyQuirks quirks) {
  const wchar_t character = record.uChar.UnicodeChar;
  if (record.bKeyDown == 0) {
    // Releasing Alt after keypad digits delivers the character typed by number.
    if (record.wVirtualKeyCode == VK_MENU && character != 0) {
      return keystroke_of_typed_character(character, std::uint8_t{0});
    }
    return std::nullopt;
  }
  // Ctrl+Break reaches the program as the console's break signal instead.
  if (record.wVirtualKeyCode == VK_CANCEL) return std::nullopt;

  const DWORD state = record.dwControlKeyState;
  ScanCodeKey key;
  key.scan = static_cast<std::uint8_t>(record.wVirtualScanCode);
  // With the quirk, the virtual key alone marks a cursor key as extended.
  key.extended = (state & ENHANCED_KEY) != 0 || (quirks.cursor_keys_lack_enhanced_flag &&
                                                 is_cursor_block_key(record.wVirtualKeyCode));
  key.modifiers = PcModifiers{.shift = (state & SHIFT_PRESSED) != 0,
                              .ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0,
                              .alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0,
                              .caps_lock = (state & CAPSLOCK_ON) != 0,
                              .num_lock = (state & NUMLOCK_ON) != 0};

  // A character without a key (pasted, or one the console knows no key for).
  if (record.wVirtualScanCode == 0 || record.wVirtualScanCode > 0xFF) {
    if (character == 0) return std::nullopt;
    return keystroke_of_typed_character(character, std::nullopt);
  }
  // On a German layout the key with scan 0x2C types y where the US table has z, so the result is y
  // with scan 0x2C.
  if (character != 0 && layout_types_character(key)) {
    const std::optional<Keystroke> typed = keystroke_of_typed_character(character, key.scan);
    if (typed) return typed;
  }
  if (character >= 128 && key.modifiers.ctrl == key.modifiers.alt) {
    // A character of the layout beyond ASCII (an é key), as the PC's driver gives it.
    if (const auto typed = keystroke_of_typed_character(character, std::nullopt)) return typed;
  }
  // Reached by function and cursor keys, by Ctrl or Alt alone with a key, and by typed characters
  // the PC's set lacks.
  return pc_keystroke_for_scan_code(key);
}

}  // namespace zant::host
