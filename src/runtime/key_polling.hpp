// Taking one key without waiting: from the keyboard service, or byte by byte from a
// redirected standard input.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "system/call_site.hpp"
#include "system/temporary_strings.hpp"

namespace zant {

struct Run;

// Whether an extended key (character code 0) with this scan code is reported; all
// others are dropped.
bool is_recognised_extended_key(std::uint8_t scan);

// Whether poll_key reports a keystroke as a key, on an enhanced keyboard or not; every
// other keystroke it takes and drops, and the program's wait goes on as before.
bool poll_key_reports(const Keystroke& key, bool enhanced_keyboard);

// One key as a text: empty when none is waiting (or the key taken is dropped), one
// character for a character key, code 0 and the scan code for an extended key. On a
// redirected standard input it reads one byte, waiting for it, and its end ends the
// run like end_program. Shows the raster first, since the program is waiting.
Text poll_key(Run& run, CallSite site);

}  // namespace zant
