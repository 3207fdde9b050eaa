/*
 * Ends a run by exception, unwinding to the frame around the module.
 */
#include "runtime/run_end.hpp"

#include "runtime/run.hpp"

namespace zant {

void end_program(Run& run) {
  // With no error code set, end_sequence skips the key prompt.
  run.state.error_code = ErrorCode::none;
  throw EndRequested{};
}

void module_end(Run& run) {
  end_program(run);
}

}  // namespace zant
