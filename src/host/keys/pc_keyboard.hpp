// The PC keyboard of the host's back ends: the keys of an enhanced (101/102-key) PC
// keyboard, the modifiers held with them, and the one table that gives, for every
// combination, the keystroke the PC's keyboard service reports (character code and
// scan code), enhanced functions in use.
//
// Every back end that takes keys from the user (the terminal's byte stream, the
// window's key events) names them as a PcKey plus PcModifiers and asks pc_keystroke();
// nothing else in the host makes a Keystroke from a key.
//
// The table follows the enhanced keyboard:
//   - Alt is looked at first, then Ctrl, then Shift, as the PC's keyboard service does.
//   - The separate cursor block (Insert, Delete, Home, End, Page Up, Page Down, the
//     four arrows) reports character code 224 with its scan code, its Ctrl forms too;
//     the same keys on the numeric keypad (NumLock off) report code 0.
//   - Combinations the PC gives no keystroke for (Ctrl+1, Alt with a keypad digit,
//     Print Screen alone, ...) give nothing.
//
// Implements [x] key + modifiers -> Keystroke [x] US-layout characters -> key [ ] devices
// Pairs with TerminalInputDecoder (terminal bytes -> keys) and the window's key events.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/platform.hpp"

namespace zant::host {

enum class PcKey : std::uint8_t {
  // The main block, by their US legends.
  a,
  b,
  c,
  d,
  e,
  f,
  g,
  h,
  i,
  j,
  k,
  l,
  m,
  n,
  o,
  p,
  q,
  r,
  s,
  t,
  u,
  v,
  w,
  x,
  y,
  z,
  digit_1,
  digit_2,
  digit_3,
  digit_4,
  digit_5,
  digit_6,
  digit_7,
  digit_8,
  digit_9,
  digit_0,
  minus,
  equals,
  left_bracket,
  right_bracket,
  semicolon,
  apostrophe,
  grave,
  backslash,
  comma,
  period,
  slash,
  space,
  escape,
  backspace,
  tab,
  enter,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  // The separate cursor block.
  insert,
  del,
  home,
  end,
  page_up,
  page_down,
  up,
  down,
  left,
  right,
  // The numeric keypad.
  keypad_0,
  keypad_1,
  keypad_2,
  keypad_3,
  keypad_4,
  keypad_5,
  keypad_6,
  keypad_7,
  keypad_8,
  keypad_9,
  keypad_period,
  keypad_slash,
  keypad_star,
  keypad_minus,
  keypad_plus,
  keypad_enter,
  print_screen,
  pause,
};

inline constexpr int kPcKeyCount = static_cast<int>(PcKey::pause) + 1;

struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;  // letters only
  bool num_lock = false;   // the keypad's digits
  friend bool operator==(const PcModifiers&, const PcModifiers&) = default;
};

// The keystroke the PC's keyboard service reports for a key pressed with those
// modifiers, or nothing when it reports none.
std::optional<Keystroke> pc_keystroke(PcKey key, PcModifiers modifiers);

// The key of the US layout that types a printable ASCII character (32 to 126), and
// whether Shift is held for it: 'a' is (a, no shift), 'A' (a, shift), '!' (1, shift).
struct PcKeyPress {
  PcKey key = PcKey::space;
  bool shift = false;
  friend bool operator==(const PcKeyPress&, const PcKeyPress&) = default;
};
std::optional<PcKeyPress> pc_key_for_character(std::uint8_t character);

}  // namespace zant::host
