// Sets the processor's real arithmetic up for the program: the wider format with its
// 64-bit significand (the x87's extended precision), rounding to nearest, ties to even,
// every fault masked (the program's helpers look for the faults that stop a run
// themselves). The same on every host: a C library or a system that starts programs in
// another precision (53 bits, as some Windows runtimes do) is overruled.
//
// Implements [x] x87 precision and rounding, without the C library's floating-point
// environment functions [ ] anything else of the operating system
#pragma once

namespace zant::host {

// False when the wider format of this build is not the 64-bit-significand one, or the
// setting did not take.
bool set_up_x87();

}  // namespace zant::host
