#include "system/reals.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "system/run_time_error.hpp"

namespace zant {

namespace {

constexpr int kWideSignificandBits = 64;
constexpr int kWideMinimumExponent = -16382;

// The value rounded to the x87 format's 64-bit significand, to nearest, ties to even.
// Where long double is that format this is the value itself; where it is wider
// (binary128, 113 bits), a quotient computed in it is first made "rounded to odd" (the
// lowest bit set when the division was inexact), which makes the second rounding give
// the bits of a single rounding of the exact quotient. Below the smallest normal the
// x87's denormals keep the quantum 2^-16445.
Wide rounded_quotient(Wide quotient, Wide dividend, Wide divisor) {
  if constexpr (std::numeric_limits<Wide>::digits <= kWideSignificandBits) {
    return quotient;
  } else {
    if (quotient == 0 || std::isinf(quotient)) return quotient;
    const Wide remainder = std::fma(-quotient, divisor, dividend);
    const int exponent = std::max(std::ilogb(quotient), kWideMinimumExponent);
    const int unit_exponent = exponent - (std::numeric_limits<Wide>::digits - 1);
    const bool even_last_bit = std::fmod(std::ldexp(quotient, -unit_exponent), Wide{2}) == 0;
    if (remainder != 0 && even_last_bit) {
      const bool exact_is_larger = (remainder > 0) == (divisor > 0);
      quotient = std::nextafter(quotient, exact_is_larger ? std::numeric_limits<Wide>::infinity()
                                                          : -std::numeric_limits<Wide>::infinity());
    }
    const int shift = kWideSignificandBits - 1 - exponent;
    return std::ldexp(std::nearbyint(std::ldexp(quotient, shift)), -shift);
  }
}

}  // namespace

Wide wide_quotient(SystemServices& run, CallSite site, Wide dividend, Wide divisor) {
  if (std::isnan(dividend) || std::isnan(divisor)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  if (divisor == 0) {
    raise_run_time_error(run, site,
                         dividend == 0 ? ErrorCode::overflow : ErrorCode::division_by_zero);
  }
  const Wide quotient = rounded_quotient(dividend / divisor, dividend, divisor);
  if (std::isinf(quotient) && !std::isinf(dividend)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return quotient;
}

Single store_single(SystemServices& run, CallSite site, Wide value) {
  if (std::isnan(value)) raise_run_time_error(run, site, ErrorCode::overflow);
  const auto stored = static_cast<Single>(value);
  if (std::isinf(stored) && !std::isinf(value)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return stored;
}

Integer round_to_integer(SystemServices& run, CallSite site, Wide value) {
  if (std::isnan(value) || std::fabs(value) > Wide{65536}) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  // Below 2^16 the truncated whole part and the fraction are exact in the wider format.
  auto whole = static_cast<std::int32_t>(value);
  const Wide fraction = value - static_cast<Wide>(whole);
  const Wide half{0.5};
  if (fraction > half || (fraction == half && (whole & 1) != 0)) {
    ++whole;
  } else if (fraction < -half || (fraction == -half && (whole & 1) != 0)) {
    --whole;
  }
  if (whole < std::numeric_limits<Integer>::min() || whole > std::numeric_limits<Integer>::max()) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return static_cast<Integer>(whole);
}

std::strong_ordering compare_reals(SystemServices& run, CallSite site, Wide first, Wide second) {
  if (std::isnan(first) || std::isnan(second)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  if (first < second) return std::strong_ordering::less;
  if (first > second) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

}  // namespace zant
