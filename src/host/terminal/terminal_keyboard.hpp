// The keyboard of the controlling terminal (/dev/tty), whatever the standard input and
// output are: the keys the terminal's reader reads, as PC keystrokes.
//
// The terminal goes raw at the first use of the keyboard, so Ctrl+C is a key (code 3)
// and not a signal. A look for a key sleeps until something happens (a key, a resize,
// tmux's reply where the display waits for it, the terminal hanging up, a signal), as the
// reader waits; the keys read while the terminal was asked its graphics query come first.
//
// Implements [x] KeyboardService   Pairs with every display but the window, and with
// the window display as the keyboard outside the window.
#pragma once

#include <optional>

#include "host/keys/queued_keyboard.hpp"
#include "host/terminal/terminal_reader.hpp"

namespace zant::host {

class TerminalKeyboard final : public QueuedKeyboard {
 public:
  // A keyboard without a reader is a closed one: the process has no terminal. A look
  // for a key waits until something happens, or at most `longest_look_ms` when given.
  // The reader outlives the keyboard.
  explicit TerminalKeyboard(TerminalReader* reader,
                            std::optional<int> longest_look_ms = std::nullopt)
      : reader_(reader), longest_look_ms_(longest_look_ms) {}

 private:
  bool gather_keys() override {
    return reader_ != nullptr && reader_->read_keys(longest_look_ms_.value_or(-1), keys());
  }
  void discard_device_input() override {
    if (reader_ != nullptr) reader_->drop_keys();
  }

  TerminalReader* reader_;
  std::optional<int> longest_look_ms_;
};

}  // namespace zant::host
