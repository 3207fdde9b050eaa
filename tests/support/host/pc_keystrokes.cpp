/*
 * Answers by lookup: the first call tries each key with the 32 combinations of five modifiers and
 * marks the resulting keystrokes in a bit set, and later calls only test one bit.
 */
#include "support/host/pc_keystrokes.hpp"

#include <bitset>
#include <cstddef>

#include "host/keys/pc_keyboard.hpp"

namespace zant::host {

namespace {

// The character is the high byte and the scan code the low one, so 'a' (0x61) with scan code 0x1E
// gives 0x611E, and no index reaches 65536.
std::size_t index_of(Keystroke keystroke) {
  return static_cast<std::size_t>(keystroke.character) << 8 | keystroke.scan;
}

// Every keystroke of every key under every combination of the modifiers.
const std::bitset<65536>& all_keystrokes() {
  static const std::bitset<65536> all = [] {
    std::bitset<65536> set;
    for (int key = 0; key < kPcKeyCount; ++key) {
      for (unsigned combination = 0; combination < 32; ++combination) {
        const PcModifiers modifiers{.shift = (combination & 1u) != 0,
                                    .ctrl = (combination & 2u) != 0,
                                    .alt = (combination & 4u) != 0,
                                    .caps_lock = (combination & 8u) != 0,
                                    .num_lock = (combination & 16u) != 0};
        // Combinations for which the key gives no keystroke leave the set unchanged.
        if (const auto keystroke = pc_keystroke(static_cast<PcKey>(key), modifiers)) {
          set.set(index_of(*keystroke));
        }
      }
    }
    return set;
  }();
  return all;
}

}  // namespace

bool is_pc_keystroke(Keystroke keystroke) {
  if (keystroke.character >= 128 && keystroke.scan == 0) return true;
  return all_keystrokes().test(index_of(keystroke));
}

}  // namespace zant::host
