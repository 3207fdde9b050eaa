// Keystrokes written the way the key tables read: a character code and a scan code.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"

namespace zant::testing {

inline Keystroke ks(int character, int scan) {
  return Keystroke{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
}

}  // namespace zant::testing
