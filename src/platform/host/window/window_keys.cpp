/*
 * Maps a key's usage number and its modifier state to the character and scan code of a PC
 * keystroke. Letters take their scan code from a table, a run of ten usages is mapped by offset,
 * and a few keys have a case of their own; other keys give nothing.
 */
#include "platform/host/window/window_keys.hpp"

#include <array>

namespace zant::host {

namespace {

// PROVISIONAL: stands in for the host's PC key table until it lands.
struct KeyForms {
  std::uint8_t scan;
  char normal;
  char shifted;
};

std::optional<Keystroke> letter(std::uint8_t scan, char lower, const WindowKey& key) {
  // Shift and Caps Lock cancel out: with both on, the letter is lower case.
  const bool upper = key.shift != key.caps_lock;
  // Alt is tested first, so it wins over Ctrl. Ctrl with `c` gives 99 - 97 + 1 = 3.
  if (key.alt) return Keystroke{0, scan};
  if (key.ctrl) return Keystroke{static_cast<std::uint8_t>(lower - 'a' + 1), scan};
  return Keystroke{static_cast<std::uint8_t>(upper ? lower - 'a' + 'A' : lower), scan};
}

}  // namespace

std::optional<Keystroke> pc_keystroke_for_window_key(const WindowKey& key) {
  static constexpr std::array<std::uint8_t, 26> kLetterScans{
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  const std::uint16_t u = key.usage;
  if (u >= 0x04 && u <= 0x1D) {
    return letter(kLetterScans[u - 0x04U], static_cast<char>('a' + (u - 0x04)), key);
  }
  switch (u) {
    case 0x28:
      return Keystroke{key.alt ? std::uint8_t{0} : std::uint8_t{13}, 0x1C};
    case 0x29:
      return Keystroke{27, 0x01};
    case 0x48:
      if (key.ctrl) return Keystroke{0, 0};
      return std::nullopt;
    case 0x52:
      return key.ctrl ? Keystroke{0, 0x8D} : Keystroke{224, 0x48};
    case 0x51:
      return key.ctrl ? Keystroke{0, 0x91} : Keystroke{224, 0x50};
    case 0x5D:
      return key.num_lock ? Keystroke{'5', 0x4C} : Keystroke{0, 0x4C};
    default:
      break;
  }
  // Consecutive usages have consecutive scan codes: 0x3C gives 0x3B + 2 = 0x3D.
  if (u >= 0x3A && u <= 0x43) return Keystroke{0, static_cast<std::uint8_t>(0x3B + (u - 0x3A))};
  return std::nullopt;
}

}  // namespace zant::host
