// Real arithmetic of the program: Singles, sums and products in the wider format,
// rounding to Integer, exact comparison, and the loop rule of the module's loops.
//
// The helpers check for the faults that stop a run themselves (invalid operation,
// division by zero, overflow); underflow and inexact results are silent.
#pragma once

#include <compare>

#include "pc/types.hpp"
#include "system/call_site.hpp"

namespace zant {

struct SystemServices;

// Sums and products of two Singles in the wider format: always exact there.
constexpr Wide wide_sum(Single a, Single b) {
  return static_cast<Wide>(a) + static_cast<Wide>(b);
}
constexpr Wide wide_product(Single a, Single b) {
  return static_cast<Wide>(a) * static_cast<Wide>(b);
}
// A quotient in the wider format; error 11 for a zero divisor, error 6 for 0/0 or an
// overflowing result.
Wide wide_quotient(SystemServices& run, CallSite site, Wide dividend, Wide divisor);

// Stores a wide value as a Single, rounding to nearest, ties to even. Error 6 when the
// value is not a number or lies beyond the largest Single.
Single store_single(SystemServices& run, CallSite site, Wide value);

// Rounds a wide value to the nearest Integer, ties to even (2.5 gives 2, 3.5 gives 4).
// Error 6 when the result lies outside -32768 to 32767 or the value is not a number.
Integer round_to_integer(SystemServices& run, CallSite site, Wide value);

// Compares two reals at their exact values. A value that is not a number is an invalid
// operation: error 6.
std::strong_ordering compare_reals(SystemServices& run, CallSite site, Wide first, Wide second);

// The loop rule: `variable` is set to `start` and tested before the first pass; the body
// runs while it is not greater than `limit`; after the body the step is added in the
// wider format and the sum stored as a Single, then compared again.
template <typename Body>
void run_loop(SystemServices& run, CallSite site, Single& variable, Single start, Single limit,
              Single step, Body&& body) {
  for (variable = start; compare_reals(run, site, variable, limit) != std::strong_ordering::greater;
       variable = store_single(run, site, wide_sum(variable, step))) {
    body();
  }
}

}  // namespace zant
