/*
 * Writes the run's screen sequences to the terminal and keeps the signal guard told how to leave
 * and re-enter that screen. take_and_clear() begins this and give_back() ends it; in between, the
 * cursor flag and the graphics bytes decide what keep_exit() stores.
 */
#include "host/terminal/terminal_screen.hpp"

#include <sys/ioctl.h>

#include <string>

#include "host/posix/linux_os.hpp"
#include "host/posix/signal_guard.hpp"

namespace zant::host {

namespace {

// Where the terminal database has nothing to say: the xterm sequences every terminal
// emulator of today understands.
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kErase = "\x1b[2J";
// String Terminator: ends a DCS (sixel, tmux's passthrough) or an APC (kitty) wherever it
// was cut.
constexpr std::string_view kStringTerminator = "\x1b\\";

}  // namespace

TerminalScreen::TerminalScreen(int fd, TerminalDescription&& description,
                               ConsoleTranscript* transcript)
    : fd_(fd), description_(std::move(description)), transcript_(transcript) {}

TerminalScreen::~TerminalScreen() {
  give_back();
}

void TerminalScreen::write(std::string_view bytes) const {
  (void)write_all(fd_, bytes);
}

void TerminalScreen::write_picture(std::string_view bytes) const {
  (void)signal_guard::write_control_string(fd_, bytes, kStringTerminator);
}

WindowSize TerminalScreen::size() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
}

// Builds both sequences anew from the present state. The exit undoes the graphics, then the
// cursor, then the alternate screen; the return enters that screen before hiding the cursor.
void TerminalScreen::keep_exit() const {
  std::string exit_bytes = graphics_exit_;
  if (cursor_hidden_) exit_bytes += description_.show_cursor();
  exit_bytes += description_.leave_alternate_screen();
  signal_guard::keep_screen_exit(fd_, exit_bytes);
  std::string return_bytes = description_.enter_alternate_screen();
  if (cursor_hidden_) return_bytes += description_.hide_cursor();
  signal_guard::keep_screen_return(fd_, return_bytes);
}

void TerminalScreen::take_and_clear() {
  if (!taken_) {
    signal_guard::install();
    taken_ = true;
    if (transcript_) transcript_->start_keeping();
    // Kept before the switch, so that a signal between the two still finds the way out.
    keep_exit();
    write(description_.enter_alternate_screen());
  }
  clear();
}

std::string TerminalScreen::clear_bytes() const {
  const std::string& clear = description_.clear();
  // Erasing with ESC [2J does not move the cursor, hence the home sequence with it.
  return clear.empty() ? std::string(kHome) + std::string(kErase) : clear;
}

void TerminalScreen::clear() const {
  write(clear_bytes());
}

void TerminalScreen::keep_graphics_exit(std::string bytes) {
  graphics_exit_ = std::move(bytes);
  // Before the screen is taken the bytes just wait here; take_and_clear() passes them on.
  if (taken_) keep_exit();
}

void TerminalScreen::hide_cursor() {
  if (cursor_hidden_ || description_.hide_cursor().empty()) return;
  // Set first because keep_exit() reads it: the exit then shows the cursor even if a signal comes
  // before the write.
  cursor_hidden_ = true;
  keep_exit();
  write(description_.hide_cursor());
}

void TerminalScreen::show_cursor() {
  if (!cursor_hidden_) return;
  cursor_hidden_ = false;
  if (taken_) keep_exit();
  write(description_.show_cursor());
}

void TerminalScreen::give_back() {
  if (!taken_) return;
  write(graphics_exit_);
  show_cursor();
  if (description_.leave_alternate_screen().empty()) {
    clear();
  } else {
    write(description_.leave_alternate_screen());
  }
  // Cleared so that the destructor's call does nothing after an explicit one.
  taken_ = false;
  signal_guard::forget_screen_exit();
  if (transcript_) transcript_->write_again();
}

}  // namespace zant::host
