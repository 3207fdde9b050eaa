// What must be given back before a fatal signal ends the process: the terminal's
// settings and, while the page is shown, the screen.
//
// This is the one place of process-wide state in zant. A signal handler can reach
// nothing else, so the terminal's owners (TerminalSession, TerminalDisplay) record
// here what to undo while they have it changed, and withdraw it once they have undone
// it themselves. On SIGTERM, SIGHUP, SIGINT or SIGQUIT the handler writes the bytes
// that leave the alternate screen and show the cursor, puts the saved settings back
// and ends the process by the same signal with its default action, so that whoever
// started zant sees the true cause. It also notes SIGWINCH for the displays to read.
// Everything the handler touches is fixed-size and written before it is marked
// valid, and it calls only async-signal-safe functions.
//
// Implements [x] fatal-signal restore [x] resize notice   Pairs with TerminalSession.
#pragma once

#include <termios.h>

#include <string_view>

namespace zant::host::exit_guard {

// Installs the handlers; later calls do nothing.
void install();

// The terminal settings to put back on `fd`, until forgotten.
void keep_settings(int fd, const termios& original);
void forget_settings();

// The bytes that give the screen back on `fd` (leave the alternate screen, show the
// cursor), until forgotten. Longer byte strings are cut to the guard's buffer.
void keep_screen_exit(int fd, std::string_view bytes);
void forget_screen_exit();

// Whether the terminal was resized since the last call.
bool take_resize();

}  // namespace zant::host::exit_guard
