// What must be given back before a fatal signal ends the process: the terminal's
// settings and, while the run has the terminal's screen, that screen, followed by the
// console text that must stay readable.
//
// This is the one place of process-wide state in zant. A signal handler can reach
// nothing else, so the terminal's owners (TerminalSession, TerminalScreen, the console
// transcript) record here what to undo while they have it changed, and withdraw it once
// they have undone it themselves. On SIGTERM, SIGHUP, SIGINT or SIGQUIT the handler
// writes the bytes that give the screen back (leave the alternate screen, show the
// cursor), writes the kept console text again, puts the saved settings back and ends
// the process by the same signal with its default action, so that whoever started
// zant sees the true cause. On SIGTSTP it gives the screen and the settings back the
// same way and stops; continued, it takes them again and asks for the page to be drawn
// anew, as a resize does. A picture written meanwhile (write_control_string()) has its
// control string ended first, before anything else is written, and the rest of it is
// not written after a stop: it would be text outside any control string. It also notes SIGWINCH as
// a byte on a pipe, which the terminal's reader waits on and takes the resize from. Everything the
// handler touches is fixed-size and written before it is marked valid, and it calls only
// async-signal-safe functions.
//
// Implements [x] fatal-signal restore [x] resize notice   Pairs with TerminalSession,
// TerminalScreen and TerminalReader.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace zant::host::signal_guard {

// Installs the handlers; later calls do nothing.
void install();

// The terminal settings to put back on `fd`, until forgotten; and the raw ones to take
// again after a stop.
void keep_settings(int fd, const termios& original);
void keep_raw_settings(const termios& raw);
void forget_settings();

// The bytes that give the screen back on `fd` (leave the alternate screen, show the
// cursor), until forgotten. Longer byte strings are cut to the guard's buffer.
void keep_screen_exit(int fd, std::string_view bytes);
// The bytes that take the screen again after a stop (enter the alternate screen, hide the
// cursor), forgotten with the exit's.
void keep_screen_return(int fd, std::string_view bytes);
void forget_screen_exit();

// Writes `bytes`, a picture's control string and what goes with it, on `fd`. Should a
// signal stop or end the process meanwhile, `end` (what ends the control string,
// wherever it was cut) is written before anything else; after a stop nothing more of
// `bytes` is written, and false is returned (the stop asks for the page anew). SIGTSTP
// waits while each piece of at most kControlStringPieceBytes is written, so that a stop
// always comes between two pieces. True when all of it was written.
inline constexpr std::size_t kControlStringPieceBytes = 16384;
bool write_control_string(int fd, std::string_view bytes, std::string_view end);

// The console text to write again on `fd` after the screen is given back, until
// forgotten; a longer text is cut to the guard's buffer.
void keep_console_text(int fd, std::string_view bytes);
void forget_console_text();
// Likewise the diagnostics (standard error's reports), written after the console text.
void keep_diagnostic_text(int fd, std::string_view bytes);
void forget_diagnostic_text();

// A descriptor that becomes readable when the terminal is resized (or the process is
// continued after a stop), for poll(); -1 when the handlers are not installed.
int resize_notice_fd();
// Reads every notice on it; whether there was any.
bool drain_resize_notices();

}  // namespace zant::host::signal_guard
