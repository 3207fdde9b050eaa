// The keys of the window as PC keystrokes.
//
// The window system names a key by where it sits on the keyboard: its USB HID usage
// (keyboard page), which is also what SDL's scancodes are. A PC keyboard names keys
// the same way, by position, so the translation goes from usage and modifiers to the
// enhanced keyboard's character code and scan code, through the host's one PC key
// table.
//
// Implements [x] USB usage + modifiers -> Keystroke [ ] window events (the window
// module reads them)
#pragma once

#include <cstdint>
#include <optional>

#include "host/keys/pc_keyboard.hpp"
#include "platform/platform.hpp"

namespace zant::host {

struct WindowKey {
  std::uint16_t usage = 0;  // USB HID usage of the key, keyboard page
  PcModifiers modifiers = {};
};

// The translation as the window module receives it.
using WindowKeyTranslation = std::optional<Keystroke> (*)(const WindowKey& key);

// The PC key at a USB keyboard position, or nothing for a key the PC keyboard does not
// have (or a modifier, which is not a key of its own there).
std::optional<PcKey> pc_key_at_usage(std::uint16_t usage);

// The keystroke a PC's enhanced keyboard gives for this key with its modifiers, or
// nothing where it gives none.
std::optional<Keystroke> pc_keystroke_for_window_key(const WindowKey& key);

// The usages the window treats specially, besides the table.
namespace usage {
inline constexpr std::uint16_t kEnter = 0x28;
inline constexpr std::uint16_t kKeypadEnter = 0x58;
}  // namespace usage

}  // namespace zant::host
