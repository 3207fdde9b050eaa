// The keyboard of the controlling terminal (/dev/tty), whatever the standard input and
// output are.
//
// The terminal is put in raw mode on first use (no echo, no line editing, no signals
// from Ctrl+C) and given back as it was when the keyboard is destroyed.
//
// Implements [x] KeyboardService   Pairs with every display but the window.
#pragma once

#include <termios.h>

#include <deque>

#include "platform/platform.hpp"

namespace zant::host {

class TerminalKeyboard final : public KeyboardService {
 public:
  TerminalKeyboard();
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool enhanced() override { return true; }
  KeyAvailability keystroke_waiting() override;
  Keystroke take_keystroke() override;
  void flush() override;
  std::optional<Keystroke> wait_keystroke() override;

 private:
  bool ensure_raw();
  // Reads what the terminal has sent within `timeout_ms` into the key queue; false when
  // the terminal is gone.
  bool gather(int timeout_ms);

  int fd_ = -1;
  bool raw_ = false;
  bool closed_ = false;
  termios saved_{};
  std::deque<Keystroke> keys_;
};

}  // namespace zant::host
