// The console (CONIN$ and CONOUT$) that the console display and the console keyboard
// share, whatever the standard handles are.
//
// The session changes the console only when a user of it first asks, and records what
// it found first: the keyboard makes the input raw (no line editing, no echo, Ctrl+C a
// key rather than a signal); the display enters its screen (virtual-terminal sequences
// on, UTF-8 output, the alternate screen, the cursor hidden). Destroying the session
// puts back the modes, the code page, the cursor and the screen; the console guard
// knows them in the meantime, so that closing the console window gives them back too.
//
// Implements [x] CONIN$/CONOUT$ [x] raw input and its undoing [x] the page's screen
// and its undoing   Pairs with ConsoleDisplay, ConsoleKeyboard.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "host/windows/console_guard.hpp"

namespace zant::host {

class ConsoleSession {
 public:
  // The session of the process's console, or nothing when it has none.
  static std::shared_ptr<ConsoleSession> open();

  ConsoleSession(HANDLE input, HANDLE output);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  HANDLE input() const { return input_; }
  HANDLE output() const { return output_; }

  // Makes the input raw. False when the console refuses, which leaves it as it was.
  bool make_raw();
  bool raw() const { return restore_.keyboard_raw; }
  // Enters the page's screen; false when the console has no virtual-terminal
  // sequences, which leaves it as it was.
  bool enter_screen();
  // Leaves it: the console's own screen, cursor, output mode and code page again.
  void leave_screen();
  bool in_screen() const { return restore_.screen_entered; }

  // Writes bytes to the console's screen as they are.
  void write(std::string_view bytes);

 private:
  void record();

  HANDLE input_;
  HANDLE output_;
  console_guard::Restore restore_;
};

// Whether the virtual-terminal sequences can be turned on for a console screen; the
// mode is left as it was.
bool console_has_terminal_sequences(HANDLE output);

}  // namespace zant::host
