// The Calendar: one fixed page, September 2009, drawn on the two-colour graphics
// screen, with "Today" beside the day of the month of the system date; it waits for
// any key and ends.
#pragma once

#include <string_view>

#include "pc/types.hpp"
#include "runtime/run.hpp"
#include "runtime/start_up.hpp"

namespace zant {

// The module's variables, 0 when the sequence starts.
struct CalendarVariables {
  Single sweep = 0;
  Single column_sweep = 0;
  Single day_counter = 0;
};

// The texts of the page.
inline constexpr std::string_view kPromptText = "PRESS ANY KEY TO CONTINUE";
inline constexpr std::string_view kHeaderText =
    "Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009";
inline constexpr std::string_view kTodayText = "Today";
inline constexpr std::string_view kLaborDayText = "Labor Day";
inline constexpr std::string_view kEmptyText = "";
inline constexpr std::string_view kAutumnText = "Autumn";

// The sixteen steps of the page, top to bottom. Never returns.
[[noreturn]] void calendar_main(Run& run);

// Steps 6 to 8: the frame and the twelve grid lines.
void draw_frame_and_grid(Run& run, CalendarVariables& variables);
// Step 10: the 35 day cells with their numbers and the "Today" marker.
void day_cell_walk(Run& run, CalendarVariables& variables);
// Step 15: polls the keyboard until a key arrives.
void key_wait(Run& run);

inline constexpr Module kCalendarModule{"ZANT    ", &calendar_main};

}  // namespace zant
