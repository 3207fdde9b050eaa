// The normal ways a run stops before its module returns. Each is thrown to the frame
// that start_up sets around the module, which finishes the run through end_sequence.
#pragma once

namespace zant {

struct Run;

// end_program, module_end, or the end of redirected standard input.
struct EndRequested {};

// Ends the run normally (error code 0, exit status 0). Never returns.
[[noreturn]] void end_program(Run& run);
// Placed after the module's last statement; ends the run like end_program.
[[noreturn]] void module_end(Run& run);

}  // namespace zant
