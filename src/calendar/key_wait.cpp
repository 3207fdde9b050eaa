#include "calendar/calendar.hpp"
#include "runtime/key_polling.hpp"
#include "runtime/run.hpp"
#include "system/string_functions.hpp"

namespace zant {

// Polls without any delay of its own; the keyboard service's poll is what keeps the
// loop from burning the processor.
void key_wait(Run& run) {
  while (strings_equal(run, poll_key(run, here()), kEmptyText)) {
  }
}

}  // namespace zant
