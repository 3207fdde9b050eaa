/*
 * Gathers console text and diagnostics in two separate buffers while keeping is on; write_again()
 * ends the keeping, writes both out and empties them. The operating system wrapper feeds the
 * buffers after passing each write on.
 */
#include "host/run/console_transcript.hpp"

namespace zant::host {

void ConsoleTranscript::keep(std::string_view bytes) {
  if (!keeping_ || bytes.empty()) return;
  kept_ += bytes;
  if (watcher_) watcher_(kept_);
}

void ConsoleTranscript::keep_diagnostic(std::string_view bytes) {
  if (!keeping_ || bytes.empty() || !write_diagnostics_again_) return;
  kept_diagnostics_ += bytes;
  if (diagnostics_watcher_) diagnostics_watcher_(kept_diagnostics_);
}

void ConsoleTranscript::write_again() {
  keeping_ = false;
  if (!kept_.empty() && write_again_) write_again_(kept_);
  // No check for a missing writer is needed: keep_diagnostic() stores nothing without one.
  if (!kept_diagnostics_.empty()) write_diagnostics_again_(kept_diagnostics_);
  kept_.clear();
  kept_diagnostics_.clear();
  // The watchers are told of empty text only after the rewriting is done.
  if (watcher_) watcher_({});
  if (diagnostics_watcher_) diagnostics_watcher_({});
}

std::optional<DeviceError> TranscribingOperatingSystem::write_standard_output(
    std::string_view bytes) {
  const auto failure = inner().write_standard_output(bytes);
  if (!output_is_console_) output_is_console_ = inner().standard_output_is_console();
  if (!failure && *output_is_console_) transcript_.keep(bytes);
  return failure;
}

void TranscribingOperatingSystem::write_diagnostic(std::string_view bytes) {
  inner().write_diagnostic(bytes);
  transcript_.keep_diagnostic(bytes);
}

}  // namespace zant::host
