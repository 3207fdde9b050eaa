// The 35 day cells, walked week by week and from Sunday to Saturday. The cell
// positions come from Single loop variables rounded to text rows and columns; the
// day counter starts at -2 so that day 1 falls on the Tuesday of the first week.
#include <compare>

#include "calendar/calendar.hpp"
#include "runtime/run.hpp"
#include "screen/text_output.hpp"
#include "system/reals.hpp"
#include "system/string_functions.hpp"

namespace zant {

namespace {

constexpr Single kCounterStart = -2.0f;
constexpr Single kCounterStep = 1.0f;
constexpr Single kFirstDay = 1.0f;
constexpr Single kLastDay = 30.0f;
constexpr Single kWeekStart = 3.0f;
constexpr Single kWeekLimit = 26.0f;
constexpr Single kWeekStep = 4.8f;
constexpr Single kWeekdayStart = 0.3f;
constexpr Single kWeekdayLimit = 7.3f;
constexpr Single kWeekdayStep = 1.14f;
constexpr Single kColumnFactor = 9.7f;
constexpr Single kTodayOffset = 4.0f;

void one_cell(Run& run, CalendarVariables& v) {
  const Integer row = round_to_integer(run, here(), v.sweep);
  const Integer column = round_to_integer(run, here(), wide_product(v.column_sweep, kColumnFactor));
  locate(run, here(), row, column);
  v.day_counter = store_single(run, here(), wide_sum(v.day_counter, kCounterStep));
  const Double today =
      parse_number(run, here(), substring(run, here(), date_string(run, here()), 4, 2));
  if (compare_reals(run, here(), v.day_counter, today) == std::strong_ordering::equal) {
    // Both positions are computed again from the unchanged loop variables.
    locate(
        run, here(), round_to_integer(run, here(), v.sweep),
        round_to_integer(run, here(), wide_product(v.column_sweep, kColumnFactor) + kTodayOffset));
    print_string(run, here(), kTodayText);
    locate(run, here(), round_to_integer(run, here(), v.sweep),
           round_to_integer(run, here(), wide_product(v.column_sweep, kColumnFactor)));
  }
  if (compare_reals(run, here(), v.day_counter, kFirstDay) != std::strong_ordering::less &&
      compare_reals(run, here(), v.day_counter, kLastDay) != std::strong_ordering::greater) {
    print_number(run, here(), v.day_counter);
  }
}

}  // namespace

void day_cell_walk(Run& run, CalendarVariables& v) {
  v.day_counter = kCounterStart;
  run_loop(run, here(), v.sweep, kWeekStart, kWeekLimit, kWeekStep, [&] {
    run_loop(run, here(), v.column_sweep, kWeekdayStart, kWeekdayLimit, kWeekdayStep,
             [&] { one_cell(run, v); });
  });
}

}  // namespace zant
