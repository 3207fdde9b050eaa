#include "host/terminal/terminal_keyboard.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "host/posix/deadline.hpp"
#include "host/posix/signal_guard.hpp"

namespace zant::host {

TerminalKeyboard::TerminalKeyboard(TerminalSession* session, std::optional<int> longest_look_ms)
    : session_(session), longest_look_ms_(longest_look_ms), closed_(session_ == nullptr) {}

bool TerminalKeyboard::usable() {
  if (closed_) return false;
  if (!session_->raw() && !session_->make_raw()) closed_ = true;
  return !closed_;
}

void TerminalKeyboard::decode(std::uint8_t byte) {
  TerminalReplyReader* late = session_->late_answers();
  if (late == nullptr) {
    decoder_.feed(std::span<const std::uint8_t>(&byte, 1), decoded_);
    return;
  }
  // A possible answer that the terminal paused in is held on, not taken for keys.
  if (DeadlineClock::now() - last_byte_at_ >= std::chrono::milliseconds(kEscapeTimeoutMs)) {
    late->stall();
  }
  key_bytes_.clear();
  late->feed(std::span<const std::uint8_t>(&byte, 1), key_bytes_);
  if (late->question_over()) session_->stop_expecting_late_answers();
  decoder_.feed(key_bytes_, decoded_);
}

bool TerminalKeyboard::holding() {
  const TerminalReplyReader* late = session_->late_answers();
  return decoder_.pending() || (late != nullptr && late->holding_lone_escape());
}

void TerminalKeyboard::resolve_held() {
  // Only a lone ESC of the late answers' may be a key; an answer begun waits for its end.
  if (TerminalReplyReader* late = session_->late_answers(); late && late->holding_lone_escape()) {
    key_bytes_.clear();
    late->release_pending(key_bytes_);
    decoder_.feed(key_bytes_, decoded_);
  }
  decoder_.resolve_pending(decoded_);
}

bool TerminalKeyboard::take_kept_to_next_key() {
  bool took = false;
  while (const auto byte = session_->take_kept_key_byte()) {
    took = true;
    silent_ms_ = 0;
    decoder_.feed(std::span<const std::uint8_t>(&*byte, 1), decoded_);
    if (!decoded_.empty()) break;
  }
  return took;
}

bool TerminalKeyboard::read_to_next_key() {
  for (bool first = true;; first = false) {
    std::uint8_t byte = 0;
    const ssize_t got = read(session_->fd(), &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // Nothing at all where poll() saw something to read: the terminal hung up.
    if (got < 0 || (got == 0 && first)) {
      closed_ = true;
      return false;
    }
    if (got == 0) return true;  // nothing more for now
    silent_ms_ = 0;
    decode(byte);
    last_byte_at_ = DeadlineClock::now();
    if (!decoded_.empty()) return true;
  }
}

bool TerminalKeyboard::gather(int timeout_ms) {
  if (!usable()) return false;
  if (take_kept_to_next_key()) {
    keys().insert(keys().end(), decoded_.begin(), decoded_.end());
    decoded_.clear();
    return true;
  }
  if (longest_look_ms_) {
    timeout_ms = timeout_ms < 0 ? *longest_look_ms_ : std::min(timeout_ms, *longest_look_ms_);
  }
  if (holding()) {
    const int escape_left = kEscapeTimeoutMs - silent_ms_;
    timeout_ms = timeout_ms < 0 ? escape_left : std::min(timeout_ms, escape_left);
  }
  timeout_ms = std::max(timeout_ms, -1);
  // The terminal, the resize notice and what the display waits for, where there is one;
  // a descriptor of -1 is left out by poll().
  pollfd watch[3] = {{session_->fd(), POLLIN, 0},
                     {signal_guard::resize_notice_fd(), POLLIN, 0},
                     {session_->wake_fd(), POLLIN, 0}};
  const int ready = poll(watch, 3, timeout_ms);
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if ((watch[1].revents & POLLIN) != 0) signal_guard::drain_resize_notices();
  // Once: the display takes what came when the page is shown again.
  if (watch[2].revents != 0) session_->stop_waking();
  if (ready == 0 && holding()) {
    silent_ms_ += std::max(timeout_ms, 0);
    if (silent_ms_ >= kEscapeTimeoutMs) {
      resolve_held();
      silent_ms_ = 0;
    }
  }
  if (watch[0].revents != 0) {
    if ((watch[0].revents & POLLIN) == 0 || (watch[0].revents & POLLHUP) != 0) {
      closed_ = true;  // hung up, or no longer a terminal
      return false;
    }
    if (!read_to_next_key()) return false;
  }
  keys().insert(keys().end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
  return true;
}

void TerminalKeyboard::discard_device_input() {
  decoder_ = TerminalKeyDecoder{};
  silent_ms_ = 0;
  if (session_) session_->drop_kept_key_bytes();
  if (usable()) (void)tcflush(session_->fd(), TCIFLUSH);
}

}  // namespace zant::host
