/*
 * Keeps the dates and the redirected-output answer of one run, then hands the dates, in the order
 * read, to a second run.
 */
#include "host/run/console_view.hpp"

#include <utility>

namespace zant::host {

CalendarDate RecordingOperatingSystem::today() {
  const CalendarDate date = ForwardingOperatingSystem::today();
  dates_.push_back(date);
  return date;
}

bool RecordingOperatingSystem::standard_output_is_console() {
  const bool console = ForwardingOperatingSystem::standard_output_is_console();
  if (!console) output_was_redirected_ = true;
  return console;
}

ConsoleView::ConsoleView(OperatingSystem& os, std::vector<CalendarDate> dates,
                         const DisplayFacts& display)
    : os_(os, std::move(dates)), display_(display) {}

CalendarDate ConsoleView::Console::today() {
  if (dates_.empty()) return os_.today();
  const CalendarDate date = dates_[next_date_];
  // The index stops at the last date: with two dates kept, the third call still gets dates_[1].
  if (next_date_ + 1 < dates_.size()) ++next_date_;
  return date;
}

}  // namespace zant::host
