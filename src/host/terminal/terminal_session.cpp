#include "host/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/posix/signal_guard.hpp"

namespace zant::host {

int TerminalSession::open_controlling_terminal() {
  return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

TerminalSession::~TerminalSession() {
  give_back_settings();
  (void)::close(fd_);
}

void TerminalSession::give_back_settings() {
  if (!saved_) return;
  (void)tcsetattr(fd_, TCSANOW, &original_);
  signal_guard::forget_settings();
  saved_ = false;
}

bool TerminalSession::make_raw() {
  termios now{};
  if (tcgetattr(fd_, &now) != 0) return false;
  if (!saved_) {
    signal_guard::install();
    original_ = now;
    signal_guard::keep_settings(fd_, original_);
    saved_ = true;
  }
  now.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  now.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  now.c_cc[VMIN] = 0;
  now.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &now) != 0) return false;
  signal_guard::keep_raw_settings(now);
  return true;
}

void TerminalSession::type_back(std::string_view keys) {
  if (keys.empty() || !saved_) return;
  int unread_bytes = 0;
  if (ioctl(fd_, FIONREAD, &unread_bytes) != 0 ||
      keys.size() + static_cast<std::size_t>(std::max(unread_bytes, 0)) > kTypeBackCapacity) {
    return;
  }
  // The first byte tells whether the system lets a program type into its terminal
  // (TIOCSTI; Linux may forbid it): where it does not, nothing else is touched. It goes
  // in behind whatever is still unread, so all of that is read, the byte given back
  // dropped, and everything typed again in order.
  if (ioctl(fd_, TIOCSTI, &keys.front()) != 0) return;
  std::string unread;
  char bytes[256];
  for (ssize_t got; (got = ::read(fd_, bytes, sizeof bytes)) > 0;) {
    unread.append(bytes, static_cast<std::size_t>(got));
  }
  if (!unread.empty()) unread.pop_back();
  std::string again(keys);
  again += unread;
  for (const char byte : again) {
    if (ioctl(fd_, TIOCSTI, &byte) != 0) return;
  }
}

}  // namespace zant::host
