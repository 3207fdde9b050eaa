// A deadline for the bounded waits of the host (the terminal's replies, tmux's reply),
// as poll() takes it.
//
// Implements [x] the time left until a deadline, in whole milliseconds
#pragma once

#include <chrono>

namespace zant::host {

using DeadlineClock = std::chrono::steady_clock;

inline DeadlineClock::time_point deadline_after_ms(int bound_ms) {
  return DeadlineClock::now() + std::chrono::milliseconds(bound_ms);
}

// What is left until `deadline`, rounded up to a whole millisecond; 0 once it has passed.
inline int milliseconds_until(DeadlineClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DeadlineClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace zant::host
