/*
 * Asks the terminal its graphics query and, where the replies call for it, a second one for the
 * sixel area, joining both into one outcome.
 */
#include "host/terminal/terminal_query.hpp"

#include <optional>
#include <string>

#include "host/posix/deadline.hpp"
#include "host/vt/graphics_query.hpp"
#include "host/vt/tmux.hpp"

namespace zant::host {

QueryOutcome ask_graphics_query(TerminalReader& reader, bool through_tmux, int bound_ms,
                                bool sixel_area_at_once) {
  // Set before the first query, so the second gets only the rest: of 1000 ms, 300 used leave about
  // 700.
  const DeadlineClock::time_point deadline = deadline_after_ms(bound_ms);
  const auto wrapped = [through_tmux](const std::string& query) {
    return through_tmux ? tmux_passthrough(query) : query;
  };
  QueryOutcome outcome = reader.query(wrapped(graphics_query(sixel_area_at_once)), bound_ms);
  if (!outcome.over || sixel_area_at_once) return outcome;
  const std::optional<std::string> follow_up = sixel_area_query(outcome.replies);
  if (!follow_up) return outcome;
  const QueryOutcome sixel = reader.query(wrapped(*follow_up), milliseconds_until(deadline));
  // Only the area is taken over; the first query's other replies stay.
  outcome.replies.sixel_area = sixel.replies.sixel_area;
  outcome.over = sixel.over;
  return outcome;
}

}  // namespace zant::host
