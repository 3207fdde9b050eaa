// The controlling terminal (/dev/tty) that the terminal display and the terminal
// keyboard share, whatever the standard input and output are.
//
// The session puts the terminal in raw mode when a user of it first asks (no echo, no
// line editing, Ctrl+C and Ctrl+\ as keys rather than signals, no flow control) and
// puts the settings it found back when it is destroyed; the exit guard knows them in
// the meantime, so that a fatal signal gives them back too. Keys that were read and not
// taken can be typed into the terminal's input again before that (type_back()), for the
// shell, where the system lets a program do so (TIOCSTI).
//
// Implements [x] /dev/tty [x] raw mode and its undoing [x] typing keys back
// Pairs with TerminalReader, which reads the terminal, and the terminal's screen.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace zant::host {

// The most bytes the terminal's input holds, typed back or typed: Linux's line
// discipline keeps 4096 and one of them free. A byte typed back beyond them is dropped,
// though the system says it was taken.
inline constexpr std::size_t kTypeBackCapacity = 4095;

class TerminalSession {
 public:
  // The descriptor of the controlling terminal, or -1 when the process has none.
  static int open_controlling_terminal();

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
  // Types `keys` into the terminal's input again, ahead of what is unread there, where
  // the system allows it and all of it fits (kTypeBackCapacity); only while the terminal
  // is raw, as the keys were read. Where it would not all fit, nothing is typed back and
  // what is unread stays as it is: the keys are lost rather than the end of what was typed
  // after them.
  void type_back(std::string_view keys);
  // Puts the settings that the first make_raw() found back, as the end of the session
  // does; the next make_raw() starts anew.
  void give_back_settings();

 private:
  int fd_;
  bool saved_ = false;
  termios original_{};
};

}  // namespace zant::host
