/*
 * Opens the controlling terminal, switches it to raw input and restores the first settings found
 * on destruction, sharing them with the signal guard meanwhile. It also queues key bytes, handed
 * back first in, first out.
 */
#include "host/posix/terminal_session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "host/posix/signal_guard.hpp"

namespace zant::host {

std::shared_ptr<TerminalSession> TerminalSession::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_shared<TerminalSession>(fd);
}

TerminalSession::~TerminalSession() {
  if (saved_) {
    // Keys typed ahead and not read stay for whoever reads the terminal next.
    (void)tcsetattr(fd_, TCSANOW, &original_);
    // Withdrawn only after the restore, so a fatal signal in between still finds settings to put
    // back.
    signal_guard::forget_settings();
  }
  (void)::close(fd_);
}

bool TerminalSession::make_raw() {
  termios now{};
  if (tcgetattr(fd_, &now) != 0) return false;
  // Only the first call records: later ones would save raw settings as the original. The guard has
  // them before the terminal changes.
  if (!saved_) {
    signal_guard::install();
    original_ = now;
    signal_guard::keep_settings(fd_, original_);
    saved_ = true;
  }
  now.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  now.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  // With both zero, read() returns at once, even with no input.
  now.c_cc[VMIN] = 0;
  now.c_cc[VTIME] = 0;
  return tcsetattr(fd_, TCSANOW, &now) == 0;
}

void TerminalSession::keep_key_bytes(std::span<const std::uint8_t> bytes) {
  kept_key_bytes_.insert(kept_key_bytes_.end(), bytes.begin(), bytes.end());
}

std::optional<std::uint8_t> TerminalSession::take_kept_key_byte() {
  if (kept_key_bytes_.empty()) return std::nullopt;
  const std::uint8_t byte = kept_key_bytes_.front();
  kept_key_bytes_.pop_front();
  return byte;
}

}  // namespace zant::host
