// The controlling terminal (/dev/tty) that the terminal display and the terminal
// keyboard share, whatever the standard input and output are.
//
// The session puts the terminal in raw mode when a user of it first asks (no echo, no
// line editing, Ctrl+C and Ctrl+\ as keys rather than signals, no flow control) and
// puts the settings it found back when it is destroyed; the exit guard knows them in
// the meantime, so that a fatal signal gives them back too.
//
// Implements [x] /dev/tty [x] raw mode and its undoing   Pairs with TerminalDisplay,
// TerminalKeyboard.
#pragma once

#include <termios.h>

#include <memory>

namespace zant::host {

class TerminalSession {
 public:
  // The session of the controlling terminal, or nothing when the process has none.
  static std::shared_ptr<TerminalSession> open();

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

 private:
  int fd_;
  bool saved_ = false;
  termios original_{};
};

}  // namespace zant::host
