#include "calendar/calendar.hpp"

namespace zant {

void day_cell_walk(Run& /*run*/, CalendarVariables& /*variables*/) {}

}  // namespace zant
