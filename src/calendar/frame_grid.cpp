#include "calendar/calendar.hpp"

namespace zant {

// The frame and the grid are drawn by the line service; until it exists the page has
// only its texts.
void draw_frame_and_grid(Run& /*run*/, CalendarVariables& /*variables*/) {}

}  // namespace zant
