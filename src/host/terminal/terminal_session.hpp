// The controlling terminal (/dev/tty) that the terminal display and the terminal
// keyboard share, whatever the standard input and output are.
//
// The session puts the terminal in raw mode when a user of it first asks (no echo, no
// line editing, Ctrl+C and Ctrl+\ as keys rather than signals, no flow control) and
// puts the settings it found back when it is destroyed; the exit guard knows them in
// the meantime, so that a fatal signal gives them back too.
//
// It also carries what the display read from the terminal while it waited for the
// answers to its graphics question: the key bytes typed meanwhile, which the keyboard
// takes, in order, before it reads the terminal itself; and, when the terminal had not
// finished answering in time, the reader of those answers, through which the keyboard
// passes what it reads until the last answer (DA1's) has come, so that a late answer
// never becomes keys. Kept key bytes the keyboard did not take are typed into the
// terminal's input again when the session ends, for the shell, where the system lets a
// program do so (TIOCSTI).
//
// Implements [x] /dev/tty [x] raw mode and its undoing [x] the key bytes and answers
// read for the keyboard   Pairs with TerminalDisplay, TerminalKeyboard.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "host/run/host_platform.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::host {

class TerminalSession final : public HostSession {
 public:
  // The session of the controlling terminal, or nothing when the process has none.
  static std::unique_ptr<TerminalSession> open();

  explicit TerminalSession(int fd) : fd_(fd) {}
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int fd() const { return fd_; }
  // Makes the terminal raw: the first call records the settings to give back; every
  // call takes the terminal's settings as they are now (a terminal library may have
  // changed them) and turns input processing off again. False when the terminal
  // cannot be set, which leaves it as it was.
  bool make_raw();
  bool raw() const { return saved_; }
  // Puts the settings that the first make_raw() found back, as the end of the session
  // does; the next make_raw() starts anew.
  void give_back_settings();

  // Key bytes read for the keyboard; it takes them, oldest first, before reading.
  void keep_key_bytes(std::span<const std::uint8_t> bytes);
  std::optional<std::uint8_t> take_kept_key_byte();
  bool has_kept_key_bytes() const { return !kept_key_bytes_.empty(); }
  void drop_kept_key_bytes() { kept_key_bytes_.clear(); }

  // The reader of answers still on their way, while there is one; it goes once its
  // question is over.
  void expect_late_answers(const TerminalReplyReader& reader) { late_answers_ = reader; }
  TerminalReplyReader* late_answers() { return late_answers_ ? &*late_answers_ : nullptr; }
  void stop_expecting_late_answers() { late_answers_.reset(); }

  // A descriptor whose becoming readable ends the keyboard's wait, once: something the
  // display waits for (tmux's answer) has come, and the page is shown again.
  void wake_when_readable(int fd) { wake_fd_ = fd; }
  void stop_waking() { wake_fd_ = -1; }
  int wake_fd() const { return wake_fd_; }

 private:
  // Types the kept key bytes into the terminal's input again, ahead of what is unread
  // there, where the system allows it.
  void give_back_kept_key_bytes();

  int fd_;
  bool saved_ = false;
  termios original_{};
  std::deque<std::uint8_t> kept_key_bytes_;
  std::optional<TerminalReplyReader> late_answers_;
  int wake_fd_ = -1;
};

}  // namespace zant::host
