// What start-up records about the machine and the run, for the services to go by and
// for the end of the run to give back.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "system/call_site.hpp"
#include "system/error_code.hpp"

namespace zant {

struct RunTimeState {
  ErrorCode error_code = ErrorCode::none;
  CallSite error_site{};

  bool enhanced_keyboard = false;

  bool equipment_recorded = false;
  std::uint8_t equipment_byte = 0;

  VideoState start_up_video{};
  DisplayKind display{};
  bool graphics_mode_available = false;

  // Settled at start-up; until then the prompt after a report is always given.
  bool redirection_known = false;
  bool standard_input_is_console = true;
  bool standard_output_is_console = true;

  // Set by the first screen operation of the run.
  bool screen_taken_over = false;
};

}  // namespace zant
