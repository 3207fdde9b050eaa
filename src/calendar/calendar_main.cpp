// The sixteen steps of the page, in their fixed order.
#include "calendar/calendar.hpp"
#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "screen/screen_mode.hpp"
#include "screen/text_output.hpp"

namespace zant {

// Draws the page, waits for a key and ends the run. The grid and the day cells share one set of
// variables, so the second starts from what the first left.
void calendar_main(Run& run) {
  CalendarVariables variables{};

  clear_screen(run);
  set_screen_mode(run, here(), kGraphicsScreenMode);
  clear_screen(run);
  locate(run, here(), 25, 1);
  print_string(run, here(), kPromptText);

  draw_frame_and_grid(run, variables);

  locate(run, here(), 1, 1);
  print_string(run, here(), kHeaderText);

  day_cell_walk(run, variables);

  // Column 13 is the first inside Monday's cell, after the rule in column 12.
  locate(run, here(), 9, 13);
  print_string(run, here(), kLaborDayText);
  locate(run, here(), 23, 4);
  print_string(run, here(), kEmptyText);
  locate(run, here(), 18, 26);
  print_string(run, here(), kAutumnText);
  locate(run, here(), 9, 1);

  key_wait(run);

  // Must not return, since calendar_main is noreturn.
  end_program(run);
}

}  // namespace zant
