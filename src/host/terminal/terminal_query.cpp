#include "host/terminal/terminal_query.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "host/posix/deadline.hpp"
#include "host/posix/linux_os.hpp"
#include "host/vt/graphics_query.hpp"
#include "host/vt/tmux.hpp"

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

QueryOutcome query_terminal(TerminalSession& session, std::string_view question, int bound_ms) {
  QueryOutcome outcome;
  if (!session.raw() && !session.make_raw()) return outcome;
  const DeadlineClock::time_point deadline = deadline_after_ms(bound_ms);
  if (write_all(session.fd(), question) != 0) return outcome;
  TerminalReplyReader reader;
  std::vector<std::uint8_t> key_bytes;
  while (!reader.question_over() && wait_for_byte(session.fd(), deadline)) {
    std::uint8_t byte = 0;
    const ssize_t got = read(session.fd(), &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // hung up
    reader.feed(std::span<const std::uint8_t>(&byte, 1), key_bytes);
  }
  session.keep_key_bytes(key_bytes);
  outcome.answers = reader.answers();
  outcome.over = reader.question_over();
  if (!outcome.over) session.expect_late_answers(reader);
  return outcome;
}

QueryOutcome ask_graphics_question(TerminalSession& session, bool through_tmux, int bound_ms) {
  const DeadlineClock::time_point deadline = deadline_after_ms(bound_ms);
  const auto wrapped = [through_tmux](const std::string& question) {
    return through_tmux ? tmux_passthrough(question) : question;
  };
  QueryOutcome outcome = query_terminal(session, wrapped(graphics_query()), bound_ms);
  if (!outcome.over) return outcome;
  const std::optional<std::string> follow_up = sixel_area_query(outcome.answers);
  if (!follow_up) return outcome;
  const QueryOutcome sixel =
      query_terminal(session, wrapped(*follow_up), milliseconds_until(deadline));
  outcome.answers.sixel_area = sixel.answers.sixel_area;
  outcome.over = sixel.over;
  return outcome;
}

}  // namespace zant::host
