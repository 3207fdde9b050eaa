#include "calendar/calendar.hpp"

namespace zant {

void key_wait(Run& /*run*/) {}

}  // namespace zant
