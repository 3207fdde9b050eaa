/*
 * Turns the bytes a terminal sends into a queue of keystrokes. Both keystroke_waiting() and
 * wait_keystroke() fill the queue through gather(), which puts the terminal in raw mode before it
 * reads. Once closed_ is set it stays set and nothing more is read, but keys already queued can
 * still be taken.
 */
#include "platform/host/terminal_keyboard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zant::host {

namespace {
constexpr int kPollSliceMs = 5;
}

TerminalKeyboard::TerminalKeyboard() {
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) closed_ = true;
}

TerminalKeyboard::~TerminalKeyboard() {
  if (raw_) (void)tcsetattr(fd_, TCSAFLUSH, &saved_);
  if (fd_ >= 0) close(fd_);
}

bool TerminalKeyboard::ensure_raw() {
  if (closed_) return false;
  if (raw_) return true;
  if (tcgetattr(fd_, &saved_) != 0) {
    closed_ = true;
    return false;
  }
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // With both at zero, a read returns at once with whatever is there; the waiting is left to
  // poll().
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
    closed_ = true;
    return false;
  }
  raw_ = true;
  return true;
}

bool TerminalKeyboard::gather(int timeout_ms) {
  if (!ensure_raw()) return false;
  pollfd watch{fd_, POLLIN, 0};
  const int ready = poll(&watch, 1, timeout_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  // A hang-up with input still pending is not yet the end: the last bytes are read first.
  if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (watch.revents & POLLIN) == 0) {
    closed_ = true;
    return false;
  }
  unsigned char bytes[64];
  const ssize_t got = read(fd_, bytes, sizeof bytes);
  if (got <= 0) {
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    closed_ = true;
    return false;
  }
  for (ssize_t i = 0; i < got; ++i) keys_.push_back(Keystroke{bytes[i], 0});
  return true;
}

KeyAvailability TerminalKeyboard::keystroke_waiting() {
  if (keys_.empty() && !gather(kPollSliceMs)) {
    return keys_.empty() ? KeyAvailability::closed : KeyAvailability::waiting;
  }
  return keys_.empty() ? KeyAvailability::none : KeyAvailability::waiting;
}

// The queue must not be empty, since front() has no defined result then: call this after
// keystroke_waiting() has answered `waiting`.
Keystroke TerminalKeyboard::take_keystroke() {
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyboard::flush() {
  keys_.clear();
  if (ensure_raw()) (void)tcflush(fd_, TCIFLUSH);
}

std::optional<Keystroke> TerminalKeyboard::wait_keystroke() {
  while (keys_.empty()) {
    // A timeout or an interrupted poll gives true and the loop waits again, so a quiet terminal
    // does not end the wait.
    if (!gather(100)) return std::nullopt;
  }
  return take_keystroke();
}

}  // namespace zant::host
