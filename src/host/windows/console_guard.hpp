// What the console's control events must give back or deliver: the console's input
// mode and its own screen when the console window is closed (or the user logs off, or
// the system shuts down), and Ctrl+C and Ctrl+Break as keys while the keyboard is raw.
//
// This is the one place of process-wide state in the Windows host. Windows calls a
// console control handler on a thread of its own, and it can reach nothing else, so
// the console's owner (ConsoleSession) records here what to undo while it has the
// console changed, and withdraws it once it has undone it itself. On CTRL_CLOSE_EVENT,
// CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT the handler gives the console back and lets
// Windows end the process; so it does on Ctrl+C or Ctrl+Break while the keyboard is not
// raw. While it is raw, Ctrl+Break (which Windows always delivers as a control event) is
// the PC's Ctrl+Break keystroke (0, 0), and Ctrl+C, where a console delivers it as an
// event in spite of the raw mode (wine's does), the key it is (3, 2E).
//
// Implements [x] restore on the console's control events [x] Ctrl+C and Ctrl+Break as
// keys   Pairs with ConsoleSession and ConsoleKeyboard.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/platform.hpp"

namespace zant::host::console_guard {

// What to put back on the console.
struct Restore {
  HANDLE input = nullptr;
  HANDLE output = nullptr;  // the console's own screen
  DWORD input_mode = 0;
  bool keyboard_raw = false;
  bool screen_entered = false;  // the page's screen is the active one
};

// Installs the handler; later calls do nothing.
void install();

// The console state to give back, until forgotten; each call replaces the last.
void keep(const Restore& restore);
void forget();

// Puts back everything `restore` records, as the handler does.
void give_back(const Restore& restore);

// A keystroke that came as a control event, if one is waiting, and the event handle
// that is set whenever one arrives.
std::optional<Keystroke> take_key();
HANDLE key_arrived();

}  // namespace zant::host::console_guard
