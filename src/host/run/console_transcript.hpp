// Keeps what the program writes to the console while the run has the terminal's screen
// to itself (an alternate screen), and writes it again once that screen is left: a
// report raised there would otherwise vanish with it. The same for what it writes to a
// diagnostic stream that is the terminal too (standard error).
//
// The transcript (ConsoleTranscript) keeps the text; the display that owns the run's
// screen starts the keeping when it enters the screen and has the text written again
// when it leaves it. The operating system that writes it (TranscribingOperatingSystem)
// wraps the host's and hands the transcript what goes to a standard output that is the
// console. A host that must write the text again from a signal handler watches it as
// it grows.
//
// Implements [x] the transcript [x] OperatingSystem, as a wrapper that passes every call
// on and writes the transcript   Pairs with the terminal displays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forwarding.hpp"

namespace zant::host {

class ConsoleTranscript {
 public:
  // `write_again` writes the kept text to the console when the screen is left;
  // `write_diagnostics_again`, where the diagnostic stream is the console too (a
  // terminal's standard error), the kept diagnostics after it. Without it diagnostics
  // are not kept: they went where nobody's screen hides them.
  explicit ConsoleTranscript(std::function<void(std::string_view)> write_again,
                             std::function<void(std::string_view)> write_diagnostics_again = {})
      : write_again_(std::move(write_again)),
        write_diagnostics_again_(std::move(write_diagnostics_again)) {}

  // Told all of the kept text, and all of the kept diagnostics, each time they grow.
  void watch(std::function<void(std::string_view kept)> watcher) { watcher_ = std::move(watcher); }
  void watch_diagnostics(std::function<void(std::string_view kept)> watcher) {
    diagnostics_watcher_ = std::move(watcher);
  }

  // From now on console output is kept; nothing kept before is lost.
  void start_keeping() { keeping_ = true; }
  void keep(std::string_view bytes);
  void keep_diagnostic(std::string_view bytes);
  // Writes what was kept again, the console text first, and keeps no more.
  void write_again();

 private:
  std::function<void(std::string_view)> write_again_;
  std::function<void(std::string_view)> write_diagnostics_again_;
  std::function<void(std::string_view)> watcher_;
  std::function<void(std::string_view)> diagnostics_watcher_;
  bool keeping_ = false;
  std::string kept_;
  std::string kept_diagnostics_;
};

// Passes every call on; what reaches a standard output that is the console, and every
// diagnostic (a report that the standard output refused), is handed to the transcript too.
class TranscribingOperatingSystem final : public ForwardingOperatingSystem {
 public:
  TranscribingOperatingSystem(OperatingSystem& os, ConsoleTranscript& transcript)
      : ForwardingOperatingSystem(os), transcript_(transcript) {}

  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view bytes) override;

 private:
  ConsoleTranscript& transcript_;
  std::optional<bool> output_is_console_;
};

}  // namespace zant::host
