// The console (CONIN$ and CONOUT$) that the console display and the console keyboard
// share, whatever the standard handles are.
//
// The session changes the console only when a user of it first asks, and records what
// it found first: the keyboard makes the input raw (no line editing, no echo, Ctrl+C a
// key rather than a signal); the display enters the page's screen, a screen buffer of
// its own made active in place of the console's (the console's alternate screen, which
// leaves what the console showed untouched), its cursor hidden. Destroying the session
// makes the console's own screen active again and puts the input mode back; the
// console guard knows them in the meantime, so that closing the console window gives
// them back too. The code pages are never changed: the page is written in UTF-16.
//
// Implements [x] CONIN$/CONOUT$ [x] raw input and its undoing [x] the page's screen
// and its undoing   Pairs with ConsoleDisplay, ConsoleKeyboard.
#pragma once

#include <windows.h>

#include <memory>

#include "host/run/host_platform.hpp"
#include "host/windows/console_guard.hpp"

namespace zant::host {

class ConsoleSession final : public HostSession {
 public:
  // The session of the process's console, or nothing when it has none.
  static std::unique_ptr<ConsoleSession> open();

  ConsoleSession(HANDLE input, HANDLE output);
  ~ConsoleSession();

  HANDLE input() const { return input_; }
  // The console's own screen.
  HANDLE output() const { return output_; }
  // The page's screen while it is entered, else nothing.
  HANDLE page_screen() const { return page_screen_; }

  // Makes the input raw. False when the console refuses, which leaves it as it was.
  bool make_raw();
  bool raw() const { return restore_.keyboard_raw; }
  // Enters the page's screen; false when the console cannot make one.
  bool enter_screen();
  // Leaves it: the console's own screen, as it was, is shown again.
  void leave_screen();
  bool in_screen() const { return restore_.screen_entered; }

 private:
  void record();

  HANDLE input_;
  HANDLE output_;
  HANDLE page_screen_ = nullptr;
  console_guard::Restore restore_;
};

}  // namespace zant::host
