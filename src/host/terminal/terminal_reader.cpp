#include "host/terminal/terminal_reader.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "host/posix/linux_os.hpp"
#include "host/posix/signal_guard.hpp"

namespace zant::host {

namespace {

// Waits for a byte until `deadline`; false when none comes in time or the terminal is
// gone.
bool wait_for_byte(int fd, DeadlineClock::time_point deadline) {
  for (;;) {
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, milliseconds_until(deadline));
    if (ready < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return ready > 0 && (watch.revents & POLLIN) != 0;
  }
}

}  // namespace

TerminalReader::~TerminalReader() {
  give_back_keys();
}

bool TerminalReader::usable() {
  if (closed_) return false;
  if (!session_.raw() && !session_.make_raw()) closed_ = true;
  return !closed_;
}

QueryOutcome TerminalReader::query(std::string_view query, int bound_ms) {
  QueryOutcome outcome;
  if (!session_.raw() && !session_.make_raw()) return outcome;
  const DeadlineClock::time_point deadline = deadline_after_ms(bound_ms);
  if (write_all(session_.fd(), query) != 0) return outcome;
  decoder_.expect_replies();
  std::array<std::uint8_t, kLongestReply> bytes{};
  for (bool waited = false; decoder_.expects_replies() && !holds_more_than_fits_back();) {
    const ssize_t got = ::read(session_.fd(), bytes.data(), query_read_size());
    if (got < 0 && errno == EINTR) continue;
    // Nothing at all where poll() saw something to read: the terminal hung up.
    if (got < 0 || (got == 0 && waited)) break;
    if (got == 0) {
      if (!wait_for_byte(session_.fd(), deadline)) break;
      waited = true;
      continue;
    }
    waited = false;
    take_query_bytes(std::span<const std::uint8_t>(bytes.data(), static_cast<std::size_t>(got)),
                     outcome.replies);
  }
  // The pauses that count come after the query: its last byte is as good as now.
  last_byte_at_ = DeadlineClock::now();
  outcome.over = !decoder_.expects_replies();
  // The bound cut what is held of a reply: it is held on as after a pause.
  if (!outcome.over) decoder_.stall();
  return outcome;
}

std::size_t TerminalReader::query_read_size() const {
  // A byte alone where nothing of a reply is held: it may be a key, and keys are taken
  // one at a time, so that no more of them are held than fit back.
  if (decoder_.reply_bytes_held() == 0) return 1;
  return decoder_.least_bytes_to_query_end();
}

void TerminalReader::take_query_bytes(std::span<const std::uint8_t> bytes,
                                      TerminalReplies& replies) {
  std::vector<TerminalInput> pieces;
  unread_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  decoder_.feed(bytes, pieces);
  for (const TerminalInput& piece : pieces) {
    std::string piece_bytes = bytes_of(piece);
    if (piece.kind == TerminalInput::Kind::key) {
      kept_bytes_ += piece_bytes.size();
      kept_.push_back(KeptKey{piece.key, std::move(piece_bytes)});
    } else if (piece.kind == TerminalInput::Kind::reply) {
      record_reply(piece.reply, piece_bytes, replies);
    }
  }
}

bool TerminalReader::holds_more_than_fits_back() const {
  if (kept_.empty()) return false;
  int unread = 0;
  if (ioctl(session_.fd(), FIONREAD, &unread) != 0) unread = 0;
  return kept_bytes_ + unread_.size() + static_cast<std::size_t>(std::max(unread, 0)) >=
         kTypeBackCapacity;
}

std::string TerminalReader::bytes_of(const TerminalInput& piece) {
  std::string bytes = unread_.substr(0, piece.length);
  unread_.erase(0, piece.length);
  return bytes;
}

void TerminalReader::take_keystrokes(const std::vector<TerminalInput>& pieces,
                                     std::deque<Keystroke>& keys) {
  for (const TerminalInput& piece : pieces) {
    unread_.erase(0, piece.length);
    if (piece.kind == TerminalInput::Kind::key && piece.key) keys.push_back(*piece.key);
  }
}

bool TerminalReader::take_kept_to_next_key(std::deque<Keystroke>& keys) {
  if (kept_.empty()) return false;
  while (!kept_.empty()) {
    const std::optional<Keystroke> key = kept_.front().key;
    kept_bytes_ -= kept_.front().bytes.size();
    kept_.pop_front();
    silent_ms_ = 0;
    if (key) {
      keys.push_back(*key);
      break;
    }
  }
  return true;
}

void TerminalReader::decode(std::uint8_t byte, std::vector<TerminalInput>& pieces) {
  // A possible reply that the terminal paused in is held on, not taken for keys.
  if (DeadlineClock::now() - last_byte_at_ >= std::chrono::milliseconds(kEscapeTimeoutMs)) {
    decoder_.stall();
  }
  unread_.push_back(static_cast<char>(byte));
  decoder_.feed(std::span<const std::uint8_t>(&byte, 1), pieces);
  last_byte_at_ = DeadlineClock::now();
}

bool TerminalReader::read_to_next_key(std::deque<Keystroke>& keys) {
  std::vector<TerminalInput> pieces;
  for (bool first = true;; first = false) {
    std::uint8_t byte = 0;
    const ssize_t got = ::read(session_.fd(), &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // Nothing at all where poll() saw something to read: the terminal hung up.
    if (got < 0 || (got == 0 && first)) {
      closed_ = true;
      return false;
    }
    if (got == 0) return true;  // nothing more for now
    silent_ms_ = 0;
    pieces.clear();
    decode(byte, pieces);
    const std::size_t before = keys.size();
    take_keystrokes(pieces, keys);
    if (keys.size() > before) return true;
  }
}

bool TerminalReader::read_keys(int timeout_ms, std::deque<Keystroke>& keys) {
  if (!usable()) return false;
  if (take_kept_to_next_key(keys)) return true;
  if (decoder_.waits_for_silence()) {
    const int escape_left = kEscapeTimeoutMs - silent_ms_;
    timeout_ms = timeout_ms < 0 ? escape_left : std::min(timeout_ms, escape_left);
  }
  timeout_ms = std::max(timeout_ms, -1);
  // The terminal, the resize notice and tmux, while its reply is awaited; a descriptor
  // of -1 is left out by poll().
  pollfd watch[3] = {{session_.fd(), POLLIN, 0},
                     {signal_guard::resize_notice_fd(), POLLIN, 0},
                     {watching_tmux_ && tmux_query_ ? tmux_query_->fd() : -1, POLLIN, 0}};
  const int ready = poll(watch, 3, timeout_ms);
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if ((watch[1].revents & POLLIN) != 0) {
    signal_guard::drain_resize_notices();
    resized_ = true;
  }
  // Once: the display asks for tmux's reply when the page is shown again.
  if (watch[2].revents != 0) watching_tmux_ = false;
  if (ready == 0 && decoder_.waits_for_silence()) {
    silent_ms_ += std::max(timeout_ms, 0);
    if (silent_ms_ >= kEscapeTimeoutMs) {
      std::vector<TerminalInput> pieces;
      decoder_.resolve_pending(pieces);
      take_keystrokes(pieces, keys);
      silent_ms_ = 0;
    }
  }
  if (watch[0].revents != 0) {
    if ((watch[0].revents & POLLIN) == 0 || (watch[0].revents & POLLHUP) != 0) {
      closed_ = true;  // hung up, or no longer a terminal
      return false;
    }
    if (!read_to_next_key(keys)) return false;
  }
  return true;
}

void TerminalReader::drop_keys() {
  kept_.clear();
  kept_bytes_ = 0;
  unread_.erase(0, decoder_.key_bytes_held());
  decoder_.drop_key();
  silent_ms_ = 0;
  if (usable()) (void)tcflush(session_.fd(), TCIFLUSH);
}

bool TerminalReader::take_resize() {
  const bool noticed = signal_guard::drain_resize_notices();
  const bool resized = resized_ || noticed;
  resized_ = false;
  return resized;
}

bool TerminalReader::ask_tmux_about_pane(const std::optional<std::string>& pane_id) {
  tmux_query_.reset();
  if (std::optional<TmuxPaneQuery> started = TmuxPaneQuery::start(pane_id)) {
    tmux_query_.emplace(std::move(*started));
  }
  watching_tmux_ = false;
  return tmux_query_.has_value();
}

TmuxPaneReply TerminalReader::tmux_pane_reply() {
  if (!tmux_query_) return TmuxPaneReply{.done = true, .pane = std::nullopt};
  TmuxPaneReply reply = tmux_query_->reply_if_done();
  watching_tmux_ = !reply.done;
  if (reply.done) tmux_query_.reset();
  return reply;
}

void TerminalReader::give_back_keys() {
  std::string keys;
  for (const KeptKey& kept : kept_) keys += kept.bytes;
  // A key begun: the first of the bytes held, ahead of a reply's.
  keys += unread_.substr(0, decoder_.key_bytes_held());
  kept_.clear();
  kept_bytes_ = 0;
  unread_.erase(0, decoder_.key_bytes_held());
  decoder_.drop_key();
  session_.type_back(keys);
}

}  // namespace zant::host
