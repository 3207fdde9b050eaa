// One run of the program: every record the services keep, in one object passed by
// reference, so that a process can run the program any number of times.
#pragma once

#include "platform/platform.hpp"
#include "screen/graphics_screen.hpp"
#include "system/run_time_state.hpp"
#include "system/temporary_strings.hpp"
#include "system/types.hpp"

namespace zant {

struct Run {
  explicit Run(Platform& p) : platform(p) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Platform& platform;
  RunTimeState state{};
  GraphicsScreen screen{};
  DrawingState drawing{};
  TemporaryStrings strings{};
  // The result slot of parse_number; the next call overwrites it.
  Double parsed_number = 0.0;
};

}  // namespace zant
