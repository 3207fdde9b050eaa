/*
 * Copies standard output into a buffer from the switch to graphics mode until a video mode is set,
 * then writes the buffer out again.
 */
#include "host/common/console_replay.hpp"

namespace zant::host {

void ReplayingConsole::start_keeping() {
  // Output redirected to a file or pipe is not kept, or it would hold the text twice.
  keeping_ = inner().standard_output_is_console();
  kept_.clear();
}

void ReplayingConsole::replay() {
  keeping_ = false;
  if (!kept_.empty()) (void)inner().write_standard_output(kept_);
  kept_.clear();
}

std::optional<DeviceError> ReplayingConsole::write_standard_output(std::string_view bytes) {
  const auto failure = inner().write_standard_output(bytes);
  if (keeping_ && !failure) kept_ += bytes;
  return failure;
}

void ReplayingDisplay::enter_graphics_mode() {
  inner().enter_graphics_mode();
  console_.start_keeping();
}

void ReplayingDisplay::set_video_mode(const VideoState& state) {
  inner().set_video_mode(state);
  // Replays only after the inner display has changed mode, so the text lands on the screen that
  // stays.
  console_.replay();
}

}  // namespace zant::host
