// The frame around the module: start-up, the end of the run and the error reports.
//
// start_up checks the system, records what the end must give back, finds whether the
// display can show the graphics mode and enters the module inside a frame. Every way
// out of the module (end_program, the end of redirected input, a run-time error)
// unwinds to that frame, which writes the report where one is due and runs
// end_sequence; its exit status is what start_up returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zant {

struct Run;

struct Module {
  // Eight bytes, printed in every report exactly as stored.
  std::string_view name;
  void (*entry)(Run& run);
};

// Exit statuses of a run.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitAfterReport = 1;
inline constexpr int kExitLowLevelFailure = 255;

// Runs a module from start to end on a platform; returns the exit status.
int start_up(Platform& platform, const Module& module);

// Gives back what the run took over, in order, and returns the exit status to end with.
int end_sequence(Run& run, int exit_status);

// The text of the run-time error report for the run's error code and call site.
std::string run_time_error_report(const Run& run, std::string_view module_name);

// Low-level failures of the start-up support, reported without the key prompt.
enum class LowLevelFailure : std::uint8_t {
  floating_point_not_loaded,  // R6002
  integer_divide_by_zero,     // R6003
};
std::string low_level_report(LowLevelFailure failure);

inline constexpr std::string_view kKeyPrompt = "Hit any key to return to system";

}  // namespace zant
