// The keyboard of the controlling terminal (/dev/tty), whatever the standard input and
// output are: the bytes the terminal sends for keys, as PC keystrokes.
//
// The terminal goes raw at the first use of the keyboard, so Ctrl+C is a key (code 3)
// and not a signal. Looking for a key sleeps in poll() until something happens: a byte
// from the terminal, a resize of it (the exit guard's notice, which ends the look so
// that the display can redraw), what the display waits for (the session's wake
// descriptor: tmux's answer about the pane), the terminal hanging up, or a signal; no
// timer wakes it while nothing does. An ESC that the terminal sends alone is the Esc key once the
// terminal has been silent for kEscapeTimeoutMs; a sequence that comes whole is never
// split. Bytes are read only as far as the next key, so that keys typed ahead and not
// taken by the program stay with the terminal for whoever reads it next (the shell).
// The key bytes the display read while it asked the terminal its graphics question come
// first; answers that arrive after the question's time ran out are passed over.
//
// Implements [x] KeyboardService   Pairs with every display but the window, and with
// the window display as the keyboard outside the window.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "host/keys/queued_keyboard.hpp"
#include "host/posix/deadline.hpp"
#include "host/terminal/terminal_session.hpp"
#include "host/vt/terminal_key_decoder.hpp"
#include "platform/platform.hpp"

namespace zant::host {

inline constexpr int kEscapeTimeoutMs = 50;

class TerminalKeyboard final : public QueuedKeyboard {
 public:
  // A keyboard without a session is a closed one: the process has no terminal. A look
  // for a key waits until something happens, or at most `longest_look_ms` when given.
  // The session outlives the keyboard.
  explicit TerminalKeyboard(TerminalSession* session,
                            std::optional<int> longest_look_ms = std::nullopt);

 private:
  bool gather_keys() override { return gather(-1); }
  void discard_device_input() override;
  bool usable();
  // Waits for the terminal up to `timeout_ms` (-1: until something happens) and reads
  // what it sent, as far as the next key, into the key queue; false when the terminal
  // is gone.
  bool gather(int timeout_ms);
  // Reads byte by byte until a key is complete or nothing more is there; false when
  // the terminal is gone.
  bool read_to_next_key();
  // Decodes the key bytes the display kept, as far as the next key; false when there
  // were none.
  bool take_kept_to_next_key();
  // One byte from the terminal to the decoder, through the session's reader of late
  // answers while it has one.
  void decode(std::uint8_t byte);
  // Whether bytes are held that may still go on (a key's, a late answer's).
  bool holding();
  // The terminal stayed silent: what is held is keys after all.
  void resolve_held();

  TerminalSession* session_;
  std::optional<int> longest_look_ms_;
  bool closed_ = false;
  TerminalKeyDecoder decoder_;
  int silent_ms_ = 0;  // how long the decoder has held bytes with nothing more coming
  DeadlineClock::time_point last_byte_at_{};  // when the terminal's last byte was read
  std::vector<Keystroke> decoded_;
  std::vector<std::uint8_t> key_bytes_;  // what the reader of late answers let through
};

}  // namespace zant::host
