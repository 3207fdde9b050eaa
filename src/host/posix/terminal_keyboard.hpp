// The keyboard of the controlling terminal (/dev/tty), whatever the standard input and
// output are: the bytes the terminal sends for keys, as PC keystrokes.
//
// The terminal goes raw at the first use of the keyboard, so Ctrl+C is a key (code 3)
// and not a signal. Waiting for a key blocks in poll() up to kKeyPollSliceMs at a
// time; a key (or a resize, for the display) wakes it at once, so the slice costs no
// delay, and the program's polling loop wakes so seldom that it costs about 1 ms of
// processor time a second (a wake-up costs some 30 us on a virtual machine). An ESC that the
// terminal sends alone is the Esc key once the terminal has been silent for
// kEscapeTimeoutMs; a sequence that comes whole is never split.
//
// Implements [x] KeyboardService   Pairs with every display but the window, and with
// the window display as the keyboard outside the window.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "host/common/terminal_key_decoder.hpp"
#include "host/posix/terminal_session.hpp"
#include "platform/platform.hpp"

namespace zant::host {

inline constexpr int kKeyPollSliceMs = 30;
inline constexpr int kEscapeTimeoutMs = 50;

class TerminalKeyboard final : public KeyboardService {
 public:
  // A keyboard without a session is a closed one: the process has no terminal.
  explicit TerminalKeyboard(std::shared_ptr<TerminalSession> session);

  bool enhanced() override { return true; }
  KeyAvailability keystroke_waiting() override;
  Keystroke take_keystroke() override;
  void flush() override;
  std::optional<Keystroke> wait_keystroke() override;

 private:
  bool usable();
  // Reads what the terminal sends within `timeout_ms` into the key queue; false when
  // the terminal is gone.
  bool gather(int timeout_ms);

  std::shared_ptr<TerminalSession> session_;
  bool closed_ = false;
  TerminalKeyDecoder decoder_;
  int silent_ms_ = 0;  // how long the decoder has held bytes with nothing more coming
  std::vector<Keystroke> decoded_;
  std::deque<Keystroke> keys_;
};

}  // namespace zant::host
