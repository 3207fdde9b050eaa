// Raising a numbered run-time error: the one way a failing service stops the run.
#pragma once

#include "platform/platform.hpp"
#include "system/call_site.hpp"
#include "system/error_code.hpp"

namespace zant {

struct SystemServices;

// Thrown by raise_run_time_error; the code and call site are already in the
// RunTimeState. Only the frame that start_up sets around the module catches it.
struct RunTimeErrorRaised {};

// Raises a numbered run-time error: records it with the call site of the module's
// failing call, releases the temporary strings and unwinds to the start-up frame, which
// writes the report, gives the key prompt and ends the run. Never returns.
[[noreturn]] void raise_run_time_error(SystemServices& run, CallSite site, ErrorCode code);

// The run-time error for a failed read or write of a redirected standard handle.
ErrorCode error_for_device(DeviceError error);

}  // namespace zant
