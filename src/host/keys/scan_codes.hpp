// The PC's own key numbers, the set-1 scan codes, as PC keys.
//
// A PC keyboard names a key by its make code: one byte, with an E0 prefix for the
// keys that the enhanced keyboard added or doubled (the separate cursor block, keypad
// Enter and /, the right Ctrl and Alt). Windows reports exactly that pair for every key
// (a console's KEY_EVENT_RECORD: wVirtualScanCode and ENHANCED_KEY; a window's
// WM_KEYDOWN: bits 16 to 24 of lParam), with two changes of its own: Pause comes as 45
// without the prefix and NumLock as 45 with it, and Ctrl+Pause (Break) as E0 46.
//
// Implements [x] scan code + E0 + modifiers -> Keystroke, through the one PC key table
//            [ ] devices
// Pairs with the Windows console keyboard and the Windows window.
#pragma once

#include <cstdint>
#include <optional>

#include "host/keys/pc_keyboard.hpp"
#include "platform/platform.hpp"

namespace zant::host {

struct ScanCodeKey {
  std::uint8_t scan = 0;  // the make code, without the E0 prefix
  bool extended = false;  // the E0 prefix
  PcModifiers modifiers = {};
};

// The PC key with this make code, or nothing for a modifier, a lock key or a key the
// PC's 101/102-key keyboard does not have.
std::optional<PcKey> pc_key_at_scan_code(std::uint8_t scan, bool extended);

// The keystroke the PC's keyboard service gives for the key with its modifiers, or
// nothing where it gives none.
std::optional<Keystroke> pc_keystroke_for_scan_code(const ScanCodeKey& key);

}  // namespace zant::host
