// The ways a run stops before its module returns. Each is thrown to the frame that
// start_up sets around the module, which finishes the run through end_sequence.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "system/call_site.hpp"
#include "system/error_code.hpp"

namespace zant {

struct Run;

// A failing service: the code and call site are already in the RunTimeState.
struct RunTimeErrorRaised {};

// end_program, module_end, or the end of redirected standard input.
struct EndRequested {};

// Raises a numbered run-time error: records it with the call site of the module's
// failing call, releases the temporary strings and unwinds to the start-up frame, which
// writes the report, gives the key prompt and ends the run. Never returns.
[[noreturn]] void raise_run_time_error(Run& run, CallSite site, ErrorCode code);

// The run-time error for a failed read or write of a redirected standard handle.
ErrorCode error_for_device(DeviceError error);

// Ends the run normally (error code 0, exit status 0). Never returns.
[[noreturn]] void end_program(Run& run);
// Placed after the module's last statement; ends the run like end_program.
[[noreturn]] void module_end(Run& run);

}  // namespace zant
