// Whether a PC keyboard can deliver a keystroke at all: one that the key table gives
// for some key and modifiers, or a character 128 to 255 typed by number (scan code 0).
// For the tests and fuzzers of what turns outside keys into PC keystrokes.
#pragma once

#include "platform/platform.hpp"

namespace zant::host {

bool is_pc_keystroke(Keystroke keystroke);

}  // namespace zant::host
