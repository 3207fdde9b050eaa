/*
 * Keeps console output that was written without failure, and writes it out again in one piece when
 * replay() ends the keeping.
 */
#include "host/run/console_replay.hpp"

namespace zant::host {

void ConsoleReplay::keep(std::string_view bytes) {
  if (!keeping_ || bytes.empty()) return;
  kept_ += bytes;
  if (watcher_) watcher_(kept_);
}

void ConsoleReplay::replay() {
  keeping_ = false;
  if (!kept_.empty() && write_again_) write_again_(kept_);
  kept_.clear();
  if (watcher_) watcher_({});
}

std::optional<DeviceError> ReplayingConsole::write_standard_output(std::string_view bytes) {
  const auto failure = inner().write_standard_output(bytes);
  // Asked once, after the first write, and remembered for later ones.
  if (!output_is_console_) output_is_console_ = inner().standard_output_is_console();
  if (!failure && *output_is_console_) replay_->keep(bytes);
  return failure;
}

}  // namespace zant::host
