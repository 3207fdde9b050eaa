/*
 * Turns the bytes a terminal sends into a queue of keystrokes. The polling and the blocking call
 * both go through gather(), which waits once, reads, feeds the decoder and queues what it decoded;
 * once closed_ is set, it stays set and nothing more is read.
 */
#include "host/posix/terminal_keyboard.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace zant::host {

TerminalKeyboard::TerminalKeyboard(std::shared_ptr<TerminalSession> session)
    : session_(std::move(session)), closed_(session_ == nullptr) {}

bool TerminalKeyboard::usable() {
  if (closed_) return false;
  if (!session_->raw() && !session_->make_raw()) closed_ = true;
  return !closed_;
}

bool TerminalKeyboard::gather(int timeout_ms) {
  if (!usable()) return false;
  // With bytes held in the decoder, the wait is cut to what remains of the 50 ms: slices of 30 ms
  // wait 30, then min(30, 50 - 30) = 20, and the held bytes are resolved.
  if (decoder_.pending()) timeout_ms = std::min(timeout_ms, kEscapeTimeoutMs - silent_ms_);
  pollfd watch{session_->fd(), POLLIN, 0};
  const int ready = poll(&watch, 1, std::max(timeout_ms, 0));
  // An interrupted wait returns true without adding a key, so callers check keys_ again.
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if (ready == 0) {
    if (decoder_.pending()) {
      silent_ms_ += timeout_ms;
      if (silent_ms_ >= kEscapeTimeoutMs) {
        decoder_.resolve_pending(decoded_);
        silent_ms_ = 0;
      }
    }
  } else {
    if ((watch.revents & POLLIN) == 0) {
      closed_ = true;  // hung up, or no longer a terminal
      return false;
    }
    std::uint8_t bytes[256];
    const ssize_t got = read(session_->fd(), bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
      closed_ = true;
      return false;
    }
    silent_ms_ = 0;
    decoder_.feed(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(got)), decoded_);
  }
  keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
  return true;
}

KeyAvailability TerminalKeyboard::keystroke_waiting() {
  if (keys_.empty() && !gather(kKeyPollSliceMs)) {
    return keys_.empty() ? KeyAvailability::closed : KeyAvailability::waiting;
  }
  return keys_.empty() ? KeyAvailability::none : KeyAvailability::waiting;
}

// Needs a non-empty queue: front() on an empty deque is undefined.
Keystroke TerminalKeyboard::take_keystroke() {
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyboard::flush() {
  keys_.clear();
  // A half-received sequence is dropped too, or it would combine with the next key's bytes.
  decoder_ = TerminalKeyDecoder{};
  silent_ms_ = 0;
  if (usable()) (void)tcflush(session_->fd(), TCIFLUSH);
}

std::optional<Keystroke> TerminalKeyboard::wait_keystroke() {
  while (keys_.empty()) {
    if (!gather(kKeyPollSliceMs)) return std::nullopt;
  }
  return take_keystroke();
}

}  // namespace zant::host
